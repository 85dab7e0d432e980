import QtQuick
import VornStudio.Theme

// A button in a screen's own colours, without the shared button's tap
// haptic: an optional symbol and a title on a fill (a left-to-right
// gradient, or one colour when both ends agree), with an optional border
// and soft shadow. As tall as its text plus `verticalPadding` above and
// below unless given a height; dimmed and deaf while disabled.
Item {
    id: button

    property string title
    property string icon
    property int design: VornFonts.Rounded
    property int weight: Font.Bold
    property real size: 13
    property color textColour: "black"
    property color fillStart: "transparent"
    property color fillEnd: fillStart
    property color borderColour: "transparent"
    property color shadowColour: "transparent"
    property real shadowRadius: 8
    property real shadowOffsetY: 0
    property real radius: 14
    property real verticalPadding: 12
    signal tapped()

    implicitWidth: content.implicitWidth + 24
    implicitHeight: content.implicitHeight + 2 * verticalPadding
    opacity: enabled ? 1 : 0.5

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (enabled) button.tapped()
    activeFocusOnTab: true
    Keys.forwardTo: [ring]

    VornShadow {
        anchors.fill: parent
        anchors.margins: -margin
        visible: button.shadowColour.a > 0
        cornerRadius: button.radius
        color: button.shadowColour
        blurRadius: button.shadowRadius
        offsetY: button.shadowOffsetY
    }
    VornPanel {
        anchors.fill: parent
        radius: button.radius
        fillGradient: VornTheme.linearGradient([button.fillStart, button.fillEnd], Qt.point(0, 0.5), Qt.point(1, 0.5))
        strokeColor: button.borderColour
        strokeWidth: button.borderColour.a > 0 ? 1 : 0
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        opacity: tapArea.pressed ? 0.7 : 1
        VornSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.icon !== ""
            name: button.icon
            size: button.size
            color: button.textColour
        }
        VornText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            design: button.design
            size: button.size
            weight: button.weight
            color: button.textColour
            Accessible.ignored: true
        }
    }
    VornFocusRing {
        id: ring
        cornerRadius: button.radius
        onActivated: button.tapped()
    }
    MouseArea {
        id: tapArea
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
