#pragma once

#include "Platform/DataFolder.h"

#include <QMap>

// A folder in memory; `failWrites` makes every change fail as a read-only disk would.
class MemoryDataFolder final : public DataFolder {
public:
    QString path() const override { return QStringLiteral("/memoria/mediciones"); }
    QStringList fileNames(const QString& suffix) const override
    {
        QStringList names;
        for (const QString& name : files.keys())
            if (name.endsWith(suffix))
                names.append(name);
        return names;
    }
    bool exists(const QString& name) const override { return files.contains(name); }
    std::optional<QByteArray> read(const QString& name, qsizetype limit) const override
    {
        if (!files.contains(name))
            return std::nullopt;
        return files.value(name).left(limit + 1);
    }
    std::optional<QString> write(const QString& name, const QByteArray& bytes) override
    {
        if (failWrites)
            return readOnly();
        files.insert(name, bytes);
        return std::nullopt;
    }
    std::optional<QString> rename(const QString& from, const QString& to) override
    {
        if (failWrites)
            return readOnly();
        if (!files.contains(from) || files.contains(to))
            return QStringLiteral("cannot rename");
        files.insert(to, files.take(from));
        return std::nullopt;
    }
    std::optional<QString> remove(const QString& name) override
    {
        if (failWrites)
            return readOnly();
        return files.remove(name) ? std::nullopt : std::optional<QString>(QStringLiteral("no such file"));
    }

    QMap<QString, QByteArray> files;
    bool failWrites = false;

private:
    static QString readOnly() { return QStringLiteral("Read-only file system"); }
};
