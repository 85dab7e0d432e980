#include "ProfileCsv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray number(const QJsonValue& value)
{
    return value.isDouble() ? QByteArray::number(value.toDouble(), 'g', 8) : QByteArray();
}

// One table: its header, then a row per point that has both values.
QByteArray table(const QJsonArray& points, const QByteArray& header, const char* x, const char* y)
{
    QByteArray csv = header + "\r\n";
    for (const QJsonValue& point : points) {
        const QByteArray a = number(point.toObject().value(QLatin1String(x)));
        const QByteArray b = number(point.toObject().value(QLatin1String(y)));
        if (!a.isEmpty() && !b.isEmpty())
            csv += a + ',' + b + "\r\n";
    }
    return csv;
}

} // namespace

namespace ProfileCsv {

QByteArray fromRecord(const QByteArray& record)
{
    const QJsonObject profile = QJsonDocument::fromJson(record).object().value(QStringLiteral("profile")).toObject();
    QByteArray csv = table(profile.value(QStringLiteral("bands")).toArray(), "Frecuencia (Hz),Nivel (dB)", "freq",
                           "db");
    const QJsonArray fine = profile.value(QStringLiteral("fineCurve")).toArray();
    if (!fine.isEmpty())
        csv += "\r\n" + table(fine, "Frecuencia (Hz),Curva fina (dB)", "freq", "db");
    const QJsonArray reverberation = profile.value(QStringLiteral("reverberation")).toArray();
    if (!reverberation.isEmpty())
        csv += "\r\n" + table(reverberation, "Octava (Hz),RT60 (s)", "freq", "seconds");
    return csv;
}

} // namespace ProfileCsv
