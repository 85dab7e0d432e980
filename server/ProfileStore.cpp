#include "ProfileStore.h"

#include "Platform/WholeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A record larger than this is not a profile the app sent.
constexpr qint64 largestRecord = 4 * 1024 * 1024;

QString isoTime(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

QJsonObject summaryOf(const QString& id, const QDateTime& receivedAt, const QJsonObject& profile)
{
    QJsonObject summary{
        {QStringLiteral("id"), id},
        {QStringLiteral("receivedAt"), isoTime(receivedAt)},
        {QStringLiteral("bandCount"), profile.value(QStringLiteral("bands")).toArray().size()},
    };
    for (const char* key : {"name", "kind", "measuredAt", "micProfile", "monitor"}) {
        const QJsonValue value = profile.value(QLatin1String(key));
        if (value.isString())
            summary.insert(QLatin1String(key), value);
    }
    return summary;
}

QByteArray recordBytes(const QString& id, const QDateTime& receivedAt, const QString& from, const QJsonObject& profile)
{
    return QJsonDocument(QJsonObject{
                             {QStringLiteral("id"), id},
                             {QStringLiteral("receivedAt"), isoTime(receivedAt)},
                             {QStringLiteral("from"), from},
                             {QStringLiteral("profile"), profile},
                         })
        .toJson(QJsonDocument::Compact);
}

} // namespace

ProfileStore::ProfileStore(QString folder)
    : m_folder(std::move(folder))
{
}

bool ProfileStore::isValidId(const QString& id)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$"));
    return form.match(id).hasMatch() && !id.contains(QLatin1String(".."));
}

std::optional<QString> ProfileStore::idProblem(const QJsonObject& profile)
{
    const QJsonValue named = profile.value(QStringLiteral("id"));
    if (named.isUndefined() || (named.isString() && isValidId(named.toString())))
        return std::nullopt;
    return QStringLiteral("\"id\" debe ser un texto de letras, cifras, '.', '_' o '-' (hasta 128)");
}

QString ProfileStore::contentId(const QJsonObject& profile)
{
    const QByteArray hash =
        QCryptographicHash::hash(QJsonDocument(profile).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
    return QStringLiteral("sha256-") + QString::fromLatin1(hash.toHex().left(32));
}

QString ProfileStore::pathOf(const QString& id) const { return QDir(m_folder).filePath(id + QStringLiteral(".json")); }

QStringList ProfileStore::load()
{
    QStringList problems;
    if (!QDir().mkpath(m_folder))
        return {QStringLiteral("no se puede crear la carpeta de perfiles %1").arg(m_folder)};
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    const QStringList names = QDir(m_folder).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString& name : names) {
        QFile file(QDir(m_folder).filePath(name));
        const QString id = name.chopped(5);
        QJsonObject record;
        if (file.size() <= largestRecord && file.open(QIODevice::ReadOnly))
            record = QJsonDocument::fromJson(file.readAll()).object();
        const QDateTime receivedAt =
            QDateTime::fromString(record.value(QStringLiteral("receivedAt")).toString(), Qt::ISODateWithMs);
        if (!isValidId(id) || record.value(QStringLiteral("id")).toString() != id || !receivedAt.isValid() ||
            !record.value(QStringLiteral("profile")).isObject()) {
            problems << QStringLiteral("%1 no es un perfil legible; se deja donde está").arg(file.fileName());
            continue;
        }
        const QJsonObject profile = record.value(QStringLiteral("profile")).toObject();
        m_entries[id] = {receivedAt, record.value(QStringLiteral("from")).toString(),
                         summaryOf(id, receivedAt, profile), profile};
    }
    return problems;
}

std::variant<ProfileStore::Saved, QString> ProfileStore::save(const QJsonObject& profile, const QDateTime& receivedAt,
                                                              const QString& from)
{
    if (const std::optional<QString> why = idProblem(profile))
        return *why;
    const QJsonValue named = profile.value(QStringLiteral("id"));
    Saved saved{named.isString() ? named.toString() : contentId(profile)};

    std::lock_guard lock(m_mutex);
    const auto known = m_entries.find(saved.id);
    if (known != m_entries.end()) {
        if (known->second.profile == profile)
            return Saved{saved.id, Saved::How::Unchanged};
        saved.how = Saved::How::Replaced;
    }
    if (const std::optional<QString> failure =
            WholeFile::write(pathOf(saved.id), recordBytes(saved.id, receivedAt, from, profile)))
        return QStringLiteral("no se pudo guardar el perfil: %1").arg(*failure);
    m_entries[saved.id] = {receivedAt, from, summaryOf(saved.id, receivedAt, profile), profile};
    return saved;
}

QJsonArray ProfileStore::list() const
{
    std::lock_guard lock(m_mutex);
    std::vector<const std::pair<const QString, Entry>*> entries;
    for (const auto& entry : m_entries)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
        if (a->second.receivedAt != b->second.receivedAt)
            return a->second.receivedAt > b->second.receivedAt;
        return a->first < b->first;
    });
    QJsonArray list;
    for (const auto* entry : entries)
        list.append(entry->second.summary);
    return list;
}

std::optional<QByteArray> ProfileStore::record(const QString& id) const
{
    std::lock_guard lock(m_mutex);
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return std::nullopt;
    return recordBytes(id, entry->second.receivedAt, entry->second.from, entry->second.profile);
}

std::optional<QString> ProfileStore::remove(const QString& id)
{
    std::lock_guard lock(m_mutex);
    if (!m_entries.count(id))
        return QStringLiteral("no hay ningún perfil %1").arg(id);
    if (!QFile::remove(pathOf(id)) && QFile::exists(pathOf(id)))
        return QStringLiteral("no se pudo borrar %1").arg(pathOf(id));
    m_entries.erase(id);
    return std::nullopt;
}
