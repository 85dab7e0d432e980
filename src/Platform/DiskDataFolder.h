#pragma once

#include "Platform/DataFolder.h"

// A folder on disk; each file written whole (WholeFile).
class DiskDataFolder final : public DataFolder {
public:
    explicit DiskDataFolder(QString path);

    QString path() const override { return path_; }
    QStringList fileNames(const QString& suffix) const override;
    bool exists(const QString& name) const override;
    std::optional<QByteArray> read(const QString& name, qsizetype limit) const override;
    std::optional<QString> write(const QString& name, const QByteArray& bytes) override;
    std::optional<QString> rename(const QString& from, const QString& to) override;
    std::optional<QString> remove(const QString& name) override;

private:
    QString filePath(const QString& name) const;

    QString path_;
};
