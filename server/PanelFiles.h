#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The panel's page, script and style, built into the binary: the panel
// needs nothing from outside.
namespace PanelFiles {

struct File {
    QByteArray bytes;
    QByteArray contentType;
};

std::optional<File> find(const QString& path);

} // namespace PanelFiles
