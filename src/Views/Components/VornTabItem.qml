import QtQuick
import VornStudio.Theme

// One tab bar item: a 52 × 36 icon area, highlighted when selected, over the
// tab's label. The whole rectangle takes taps.
Item {
    id: item

    property string icon
    property string label
    property bool isSelected
    property bool eased
    signal tapped()

    // 1 when selected, 0 otherwise: drives the highlight's fade and scale,
    // sprung after a tap, eased after the demo rotation.
    property real sprung: isSelected ? 1 : 0
    Behavior on sprung {
        enabled: !VornTheme.reduceMotion
        SpringAnimation { spring: VornTheme.tabSpring.spring; damping: VornTheme.tabSpring.damping }
    }
    property real easedEmphasis: isSelected ? 1 : 0
    Behavior on easedEmphasis {
        enabled: !VornTheme.reduceMotion
        NumberAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: VornTheme.easeInOut }
    }
    readonly property real emphasis: eased ? easedEmphasis : sprung

    implicitHeight: column.implicitHeight
    onIsSelectedChanged: if (!VornTheme.reduceMotion) bounce.restart()

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.selectable: true
    Accessible.selected: isSelected
    Accessible.onPressAction: item.tapped()
    activeFocusOnTab: true
    Keys.forwardTo: [ring]

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 4

        Item {
            width: 52
            height: 36
            anchors.horizontalCenter: parent.horizontalCenter

            Item {
                anchors.fill: parent
                opacity: item.emphasis
                scale: item.emphasis
                visible: opacity > 0.01

                // The shadow of a fill at 0.18 is as translucent as the fill.
                VornShadow {
                    anchors.fill: parent
                    anchors.margins: -margin
                    cornerRadius: 14
                    color: VornTheme.withOpacity(VornTheme.accent, 0.18)
                    blurRadius: 10
                }
                VornPanel {
                    anchors.fill: parent
                    radius: 14
                    fillColor: VornTheme.withOpacity(VornTheme.accent, 0.18)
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
        VornText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.label
            design: VornFonts.Rounded
            weight: item.isSelected ? Font.Bold : Font.Medium
            size: 10
            color: item.isSelected ? VornTheme.accent : Qt.rgba(1, 1, 1, 0.62)
            Accessible.ignored: true
        }
    }

    VornFocusRing {
        id: ring
        cornerRadius: 14
        onActivated: item.tapped()
    }
    MouseArea {
        anchors.fill: parent
        onClicked: item.tapped()
    }
}
