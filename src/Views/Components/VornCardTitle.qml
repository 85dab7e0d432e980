import QtQuick
import VornStudio.Theme

// A card's title: its emoji, then its words in bold. The colour emoji face
// draws its pictures smaller than the letters beside them (about 11 pixels
// next to 13-point text), so the emoji has a size of its own, a quarter
// larger, centred on the words' first line. A screen reader reads the whole
// as one text.
Item {
    id: title

    property string emoji
    property string text
    property real size: 13
    property alias wrapMode: words.wrapMode
    property alias elide: words.elide

    implicitWidth: words.x + words.implicitWidth
    implicitHeight: words.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: emoji + " " + text

    FontMetrics {
        id: line
        font: words.font
    }
    VornText {
        id: mark
        y: (line.height - height) / 2
        text: title.emoji
        size: title.size * 1.25
        Accessible.ignored: true
    }
    VornText {
        id: words
        x: mark.implicitWidth + title.size * 0.3
        width: title.width - x
        text: title.text
        size: title.size
        weight: Font.Bold
        Accessible.ignored: true
    }
}
