#pragma once

#include <QString>

// The typefaces that stand in for the system font's three designs, the colour
// emoji and the symbol images. They come from Debian font packages (see
// scripts/setup.sh) and are registered from their installed files.
namespace VornFonts {

QString defaultFamily();    // the default design
QString roundedFamily();    // the rounded design
QString monospacedFamily(); // the monospaced design
QString symbolFamily();     // draws the symbol images, see VornSymbols

// Registers every font file with the application font database and makes the
// default design the application font. Files that are missing are reported
// and skipped; text then falls back to the system font. Returns how many
// files were registered.
int load();

} // namespace VornFonts
