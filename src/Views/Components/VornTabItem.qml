import QtQuick
import Qt5Compat.GraphicalEffects
import VornStudio.Theme

// One tab bar item: a 52 × 36 icon area, highlighted when selected, over the
// tab's label. The whole rectangle takes taps.
Item {
    id: item

    property string icon
    property string label
    property bool isSelected
    property bool shaderEffects
    signal tapped()

    // 1 when selected, 0 otherwise, sprung in between: drives the highlight's
    // fade and scale.
    property real emphasis: isSelected ? 1 : 0
    Behavior on emphasis {
        SpringAnimation { spring: VornTheme.tabSpring.spring; damping: VornTheme.tabSpring.damping }
    }

    implicitHeight: column.implicitHeight
    onIsSelectedChanged: bounce.restart()

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.selectable: true
    Accessible.selected: isSelected
    Accessible.onPressAction: item.tapped()

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 4

        Item {
            width: 52
            height: 36
            anchors.horizontalCenter: parent.horizontalCenter

            VornPanel {
                anchors.fill: parent
                radius: 14
                fillColor: Qt.rgba(VornTheme.accent.r, VornTheme.accent.g, VornTheme.accent.b, 0.18)
                opacity: item.emphasis
                scale: item.emphasis
                visible: opacity > 0.01

                layer.enabled: item.shaderEffects && visible
                layer.effect: DropShadow {
                    color: VornTheme.accent
                    radius: 10
                    samples: 21
                    transparentBorder: true
                }
            }
            VornSymbol {
                id: tabIcon
                anchors.centerIn: parent
                name: item.icon
                size: item.isSelected ? 20 : 18
                color: item.isSelected ? VornTheme.accent : Qt.rgba(1, 1, 1, 0.4)

                // A short bounce each time the item is selected or deselected.
                SequentialAnimation {
                    id: bounce
                    NumberAnimation { target: tabIcon; property: "scale"; to: 1.18; duration: 110; easing.type: Easing.OutQuad }
                    NumberAnimation { target: tabIcon; property: "scale"; to: 1; duration: 240; easing.type: Easing.OutBack }
                }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.label
            font.family: VornTheme.roundedFont
            font.pixelSize: 10
            font.weight: item.isSelected ? Font.Bold : Font.Medium
            color: item.isSelected ? VornTheme.accent : Qt.rgba(1, 1, 1, 0.62)
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: item.tapped()
    }
}
