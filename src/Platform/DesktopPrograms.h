#pragma once

#include <QString>
#include <QStringList>

// The desktop's own programs: which ones are installed, and starting one
// directly, never through a shell.
class DesktopPrograms {
public:
    virtual ~DesktopPrograms() = default;
    // The desktop environments the session names (XDG_CURRENT_DESKTOP), as
    // "GNOME" or "KDE"; empty when it names none.
    virtual QStringList currentDesktops() const = 0;
    // Whether `program` is an executable on the search path.
    virtual bool isInstalled(const QString& program) const = 0;
    // Starts it on its own with `arguments`; false when it could not start.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
};
