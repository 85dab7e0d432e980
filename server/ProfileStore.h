#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <optional>
#include <variant>

// The room profiles the app sends, one file each in a folder of their own:
//   <id>.json = {"id": …, "receivedAt": ISO-8601 UTC, "from": address, "profile": {…}}
// A profile names itself with "id"; one without gets the hash of its content,
// so a profile sent twice is stored once either way. Every write is whole or
// leaves the old file. Thread-safe.
class ProfileStore {
public:
    struct Saved {
        QString id;
        enum class How { New, Replaced, Unchanged } how = How::New;
    };

    explicit ProfileStore(QString folder);

    // Reads the folder; what could not be read is left where it is, and said.
    QStringList load();
    // The profile kept, or why not (in Spanish).
    std::variant<Saved, QString> save(const QJsonObject& profile, const QDateTime& receivedAt, const QString& from);
    // Summaries, the newest first: id, name, kind, measuredAt, receivedAt, micProfile, monitor, bandCount.
    QJsonArray list() const;
    // The stored record, as in its file.
    std::optional<QByteArray> record(const QString& id) const;
    // Nothing once removed, else why not; an unknown id says so.
    std::optional<QString> remove(const QString& id);

    const QString& folder() const { return m_folder; }

    // Letters, digits, '.', '_' and '-', up to 128, starting with a letter or
    // digit: never a path.
    static bool isValidId(const QString& id);
    // Why the profile's "id" cannot name it; none when it can or is absent.
    static std::optional<QString> idProblem(const QJsonObject& profile);
    static QString contentId(const QJsonObject& profile);

private:
    struct Entry {
        QDateTime receivedAt;
        QString from;
        QJsonObject summary;
        QJsonObject profile;
    };

    QString pathOf(const QString& id) const;

    const QString m_folder;
    mutable std::mutex m_mutex;
    std::map<QString, Entry> m_entries;
};
