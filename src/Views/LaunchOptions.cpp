#include "Views/LaunchOptions.h"

#include "Services/Studio/DecimalText.h"

std::optional<QString> LaunchOptions::value(const QString& option) const
{
    const qsizetype at = arguments_.indexOf(option);
    if (at < 0 || at + 1 >= arguments_.size())
        return std::nullopt;
    return arguments_.at(at + 1);
}

qint64 LaunchOptions::initialTab() const
{
    const std::optional<QString> text = value(QStringLiteral("-vornTab"));
    return text ? DecimalText::parseInteger(*text).value_or(0) : 0;
}

std::optional<QString> LaunchOptions::host() const
{
    std::optional<QString> text = value(QStringLiteral("-vornHost"));
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}
