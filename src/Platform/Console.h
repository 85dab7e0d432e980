#pragma once

#include <QString>

#include <cstdio>

// Developer diagnostics: one plain line, flushed at once so that it
// interleaves correctly with other processes' output.
inline void printLine(std::FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

inline void printConsoleLine(const QString& line) { printLine(stdout, line); }
inline void printConsoleWarning(const QString& line) { printLine(stderr, line); }
