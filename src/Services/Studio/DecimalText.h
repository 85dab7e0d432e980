#pragma once

#include <QString>

#include <optional>

// Whole numbers typed or passed as text, read strictly.
namespace DecimalText {

// An optional single '+' or '-', then ASCII digits only, within 64 bits;
// nothing for any other text.
std::optional<qint64> parseInteger(const QString& text);

} // namespace DecimalText
