#include "Platform/DiskDataFolder.h"

#include "Platform/WholeFile.h"

#include <QDir>
#include <QFile>

DiskDataFolder::DiskDataFolder(QString path)
    : path_(std::move(path))
{
}

QString DiskDataFolder::filePath(const QString& name) const { return QDir(path_).filePath(name); }

QStringList DiskDataFolder::fileNames(const QString& suffix) const
{
    if (path_.isEmpty())
        return {};
    return QDir(path_).entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name);
}

bool DiskDataFolder::exists(const QString& name) const { return !path_.isEmpty() && QFile::exists(filePath(name)); }

std::optional<QByteArray> DiskDataFolder::read(const QString& name, qsizetype limit) const
{
    QFile file(filePath(name));
    if (path_.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> DiskDataFolder::write(const QString& name, const QByteArray& bytes)
{
    if (path_.isEmpty())
        return QStringLiteral("no data folder");
    if (!QDir().mkpath(path_))
        return QStringLiteral("the folder cannot be created");
    return WholeFile::write(filePath(name), bytes);
}

std::optional<QString> DiskDataFolder::rename(const QString& from, const QString& to)
{
    QFile file(filePath(from));
    if (path_.isEmpty() || !file.rename(filePath(to)))
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> DiskDataFolder::remove(const QString& name)
{
    QFile file(filePath(name));
    if (path_.isEmpty() || !file.remove())
        return file.errorString();
    return std::nullopt;
}
