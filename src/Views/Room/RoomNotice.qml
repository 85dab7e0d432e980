import QtQuick
import QtQuick.Layouts
import VornStudio.Theme

// A warning line on the room's cards, shown only while it has something to
// say, and read as it is shown.
RowLayout {
    id: notice

    property string text

    Layout.fillWidth: true
    visible: text !== ""
    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    VornSymbol {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 2
        name: "exclamationmark.triangle.fill"
        size: 12
        color: VornTheme.warning
    }
    VornText {
        Layout.fillWidth: true
        text: notice.text
        size: 12
        weight: Font.Medium
        color: VornTheme.warning
        wrapMode: Text.WordWrap
        Accessible.ignored: true
    }
}
