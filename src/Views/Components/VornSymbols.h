#pragma once

#include <QString>

#include <span>

// Maps the system symbol names the screens use to glyphs of the symbol font
// (VornFonts::symbolFamily()). The glyphs are the font's ligature names, so
// each text shapes to exactly one icon.
namespace VornSymbols {

struct Mapping {
    const char* systemName;
    const char* glyph;
};

std::span<const Mapping> table();

// The glyph text for `systemName`, or an empty text for an unknown name.
QString glyph(const QString& systemName);

} // namespace VornSymbols
