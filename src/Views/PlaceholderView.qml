import QtQuick
import VornStudio.Theme

// Stands in for a screen that is not built yet, named so that nobody takes it
// for the real thing.
Item {
    id: view

    property string screenName
    property string label

    Column {
        anchors.centerIn: parent
        spacing: 8

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.label
            color: VornTheme.ink
            font.pixelSize: 28
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.screenName + " — en construcción"
            color: VornTheme.inkMuted
            font.pixelSize: 14
        }
    }
}
