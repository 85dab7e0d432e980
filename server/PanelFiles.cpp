#include "PanelFiles.h"

#include <QFile>

namespace PanelFiles {

std::optional<File> find(const QString& path)
{
    static const struct {
        const char* path;
        const char* resource;
        const char* contentType;
    } files[] = {
        {"/", ":/panel/index.html", "text/html; charset=utf-8"},
        {"/panel.js", ":/panel/panel.js", "text/javascript; charset=utf-8"},
        {"/panel.css", ":/panel/panel.css", "text/css; charset=utf-8"},
    };
    for (const auto& file : files) {
        if (path != QLatin1String(file.path))
            continue;
        QFile resource(QString::fromLatin1(file.resource));
        if (!resource.open(QIODevice::ReadOnly))
            return std::nullopt;
        return File{resource.readAll(), file.contentType};
    }
    return std::nullopt;
}

} // namespace PanelFiles
