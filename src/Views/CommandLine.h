#pragma once

#include <QString>
#include <QStringList>

// What the command line asks before anything starts: the usage text, the
// version, or a normal start that warns about options it does not know.
namespace CommandLine {

// Where the usage text points the reader, resolved for this user.
struct Places {
    QString settingsFile;
    QString documentsFolder;
};

struct Answer {
    // When false, print `output` on standard output and exit with `exitCode`
    // at once: no window, no service.
    bool startsApp = true;
    int exitCode = 0;
    QString output;
    // Lines for standard error, one per unknown option; the app starts anyway.
    QStringList warnings;
};

// `arguments` starts with the program path, which is never an option. The
// first "--help"/"-h" or "--version" decides. An unknown option is an element
// starting with '-' that is neither a known option nor the element after an
// option that takes a value (every occurrence takes one).
Answer answer(const QStringList& arguments, const Places& places);

} // namespace CommandLine
