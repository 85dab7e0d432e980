#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The desktop's network settings, which the studio screen offers when the
// link fails for want of a network.
namespace NetworkSettings {

struct Command {
    QString desktop; // the desktop it belongs to; empty for any desktop
    QString program;
    QStringList arguments;

    bool operator==(const Command&) const = default;
};

// The settings programs known, in the order they are tried.
const QList<Command>& knownCommands();

// The first known command whose program is installed, those of the current
// desktops (XDG_CURRENT_DESKTOP's names) before the others; none when no
// program is installed.
std::optional<Command> choose(const QStringList& currentDesktops,
                              const std::function<bool(const QString& program)>& isInstalled);

// The status line after a press: what went wrong, empty when it opened.
QString statusAfterOpening(const std::optional<Command>& chosen, bool started);

} // namespace NetworkSettings
