#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// One folder of the app's own files, by bare file name. Each change is
// whole or not at all; a failure comes back as the system's reason.
class DataFolder {
public:
    virtual ~DataFolder() = default;
    // Where the folder is, for messages.
    virtual QString path() const = 0;
    // The names of the files with `suffix` (".json"), in name order.
    virtual QStringList fileNames(const QString& suffix) const = 0;
    virtual bool exists(const QString& name) const = 0;
    // At most `limit` bytes, plus one, so that an over-long file shows.
    virtual std::optional<QByteArray> read(const QString& name, qsizetype limit) const = 0;
    // Creates the folder when missing, and replaces a file of the same name atomically.
    virtual std::optional<QString> write(const QString& name, const QByteArray& bytes) = 0;
    // Never replaces a file named `to`.
    virtual std::optional<QString> rename(const QString& from, const QString& to) = 0;
    virtual std::optional<QString> remove(const QString& name) = 0;
};
