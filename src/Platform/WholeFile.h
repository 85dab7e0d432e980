#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Every file the app saves is written through here: the file at `path` ends
// up holding exactly `bytes`, or it is left as it was.
//
// The bytes go to a temporary file beside it, which is flushed and synced
// and only then renamed over the old one. Qt 6.4's QSaveFile alone is not
// enough: its commit() reports success after the final flush failed on a full
// disk, and renames the truncated file over the old one.
namespace WholeFile {

// None once the new bytes are in place; else the system's reason (in English,
// for the console) and the old file untouched.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

} // namespace WholeFile
