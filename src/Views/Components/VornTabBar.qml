import QtQuick

// Floating bottom bar: one item per tab; a tap on another item selects it.
Rectangle {
    id: bar

    property var tabs: []
    property real selectedTab: 0
    signal tapped(int index)

    implicitHeight: 76
    radius: 28
    color: Qt.rgba(0, 0, 0, 0.5)
    border.width: 1.2
    border.color: Qt.rgba(1, 1, 1, 0.12)

    Accessible.role: Accessible.PageTabList
    Accessible.name: "Navegación principal"

    Row {
        anchors.fill: parent
        anchors.margins: 8
        anchors.topMargin: 10
        anchors.bottomMargin: 10

        Repeater {
            model: bar.tabs

            delegate: Item {
                id: item
                required property int index
                required property var modelData
                readonly property bool selected: index === bar.selectedTab

                width: parent.width / bar.tabs.length
                height: parent.height

                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Accessible.selected: selected

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 52
                    height: 36
                    radius: 14
                    color: Qt.rgba(0.725, 0.745, 0.78, 0.18)
                    visible: item.selected
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    text: item.modelData.label
                    font.pixelSize: 10
                    font.bold: item.selected
                    color: item.selected ? "#B9BEC7" : Qt.rgba(1, 1, 1, 0.62)
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: bar.tapped(item.index)
                }
            }
        }
    }
}
