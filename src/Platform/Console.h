#pragma once

#include <QString>

#include <cstdio>

// Developer diagnostics: one plain line on standard output, flushed at once so
// that it interleaves correctly with other processes' output.
inline void printConsoleLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
