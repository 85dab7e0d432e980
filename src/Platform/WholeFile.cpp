#include "Platform/WholeFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace WholeFile {
namespace {

// Never empty, so that callers can tell a failure by its reason.
QString reason(const QString& said) { return said.isEmpty() ? QStringLiteral("unknown error") : said; }

} // namespace

std::optional<QString> write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return reason(file.errorString());
    // flush() hands Qt's buffer to the kernel, where a full disk shows; fsync()
    // makes a file system that allocates late (ext4) say so too. Unless both
    // succeed, the temporary file goes with `file` and the old one stays.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return reason(file.errorString());
    if (::fsync(file.handle()) != 0)
        return reason(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        return reason(file.errorString());
    return std::nullopt;
}

} // namespace WholeFile
