#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

// A 1 MiB disk of the test's own, mounted over a temporary folder: needs a
// private mount namespace (the loopback-only sandbox gives one). fill() takes
// the room left with a file named `fillerName`.
class SmallDisk {
public:
    static constexpr char fillerName[] = "filler";

    SmallDisk()
    {
        const QByteArray path = QFile::encodeName(dir_.path());
        isMounted_ = dir_.isValid() && ::mount("vorn-small-disk", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                                               "size=1m,mode=0700") == 0;
        if (!isMounted_)
            error_ = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (isMounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return isMounted_; }
    const std::string& error() const { return error_; }
    QString path() const { return dir_.path(); }

    // Writes a file until the disk has no room left.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(QDir(dir_.path()).filePath(QLatin1String(fillerName))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {}
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QTemporaryDir dir_;
    bool isMounted_ = false;
    std::string error_;
};
