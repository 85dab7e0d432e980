import QtQuick
import VornStudio.Theme

// Every text of the app: the system font's `design` (VornFonts.Default,
// Rounded or Monospaced) at `weight` (a Font weight), `size` points tall,
// drawn from the installed face that VornFonts maps it to, upright unless
// `italic`. A screen reader
// reads it as itself; a control that names itself after its text sets
// `Accessible.ignored` on it, so the name is read once.
Text {
    property int design: VornFonts.Default
    property int weight: Font.Normal
    property real size: 13
    property bool italic

    font: {
        const face = VornTheme.font(design, weight, size);
        face.italic = italic;
        return face;
    }
    color: VornTheme.ink

    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
