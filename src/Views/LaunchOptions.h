#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Developer switches read from the process's argument list. Elements match
// exactly and case-sensitively, the program path included; an option with a
// value uses its first occurrence and the element right after it.
class LaunchOptions {
public:
    explicit LaunchOptions(QStringList arguments)
        : arguments_(std::move(arguments))
    {
    }

    bool has(const QString& option) const { return arguments_.contains(option); }
    // The element after the first occurrence; nothing when absent or last.
    std::optional<QString> value(const QString& option) const;

    // "-vornTab": the parsed value, unchecked against the tab count; else 0.
    qint64 initialTab() const;
    // "-vornHost": its value when present and non-empty.
    std::optional<QString> host() const;

private:
    QStringList arguments_;
};
