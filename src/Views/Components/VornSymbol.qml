import QtQuick
import VornStudio.Theme

// A system symbol image, by its system name, drawn from the symbol font.
// `size` is the point size of the font the symbol stands in.
Text {
    id: symbol

    property string name
    property real size: 17

    text: VornTheme.symbol(name)
    // Symbol glyphs fill about five sixths of their em square.
    font: VornTheme.symbolFont(Math.round(size * 1.2))
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
