#include "MotionBoard.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

std::optional<double> angle(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble() || !std::isfinite(value.toDouble()) || std::abs(value.toDouble()) > 180)
        return std::nullopt;
    return value.toDouble();
}

} // namespace

QJsonObject MotionSample::toJson() const
{
    return {
        {QStringLiteral("speaker"), speaker},
        {QStringLiteral("pitch"), pitch},
        {QStringLiteral("roll"), roll},
        {QStringLiteral("yaw"), yaw},
        {QStringLiteral("isLocked"), isLocked},
        {QStringLiteral("device"), device},
        {QStringLiteral("clientIp"), clientAddress},
        {QStringLiteral("receivedAt"), receivedAtMs},
    };
}

std::variant<MotionSample, QString> MotionBoard::parse(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return QStringLiteral("se esperaba un objeto JSON");
    const QJsonObject object = document.object();
    MotionSample sample;
    sample.speaker = object.value(QStringLiteral("speaker")).toString();
    if (sample.speaker != QLatin1String("left") && sample.speaker != QLatin1String("right"))
        return QStringLiteral("\"speaker\" debe ser \"left\" o \"right\"");
    const std::optional<double> pitch = angle(object, QStringLiteral("pitch"));
    const std::optional<double> roll = angle(object, QStringLiteral("roll"));
    if (!pitch || !roll)
        return QStringLiteral("\"pitch\" y \"roll\" deben ser grados entre -180 y 180");
    sample.pitch = *pitch;
    sample.roll = *roll;
    sample.yaw = angle(object, QStringLiteral("yaw")).value_or(0);
    sample.isLocked = object.value(QStringLiteral("isLocked")).toBool();
    return sample;
}

void MotionBoard::record(const MotionSample& sample)
{
    std::lock_guard lock(m_mutex);
    (sample.speaker == QLatin1String("left") ? m_left : m_right) = sample;
}

std::vector<MotionSample> MotionBoard::latest() const
{
    std::lock_guard lock(m_mutex);
    std::vector<MotionSample> samples;
    for (const std::optional<MotionSample>& sample : {m_left, m_right})
        if (sample)
            samples.push_back(*sample);
    return samples;
}

std::optional<MotionSample> MotionBoard::newest() const
{
    std::lock_guard lock(m_mutex);
    if (m_left && m_right)
        return m_left->receivedAtMs > m_right->receivedAtMs ? m_left : m_right;
    return m_left ? m_left : m_right;
}
