import QtQuick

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
            color: "#F2F0EA"
            font.pixelSize: 28
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.screenName + " — en construcción"
            color: "#A8A59E"
            font.pixelSize: 14
        }
    }
}
