import QtQuick
import QtQuick.Layouts
import VornStudio.Theme

// The shared action button, 48 points tall unless given a height. A
// full-width button fills the width of its layout or of its parent; any
// other is as wide as its content plus 16 points each side. A disabled
// button (enabled: false) is dimmed and takes no taps. Its baseline is the
// title's.
Item {
    id: button

    property string title
    property string icon
    property int kind: VornButtonKind.Primary
    property bool fullWidth
    signal action()

    readonly property var look: VornTheme.buttonLook(kind)
    readonly property real padding: fullWidth ? 0 : 16
    readonly property real symbolPart: symbol.visible ? symbol.implicitWidth + content.spacing : 0

    implicitWidth: symbolPart + titleText.implicitWidth + 2 * padding
    implicitHeight: 48
    // A positioner without a width of its own takes its width from its
    // children: then the button keeps its content width.
    width: fullWidth && parent && parent.width > 0 ? parent.width : implicitWidth
    Layout.fillWidth: fullWidth
    baselineOffset: content.y + titleText.y + titleText.baselineOffset
    opacity: enabled ? 1 : 0.45

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (enabled) press()
    activeFocusOnTab: true
    Keys.forwardTo: [ring]

    function press() {
        VornTheme.tap();
        button.action();
    }

    VornPanel {
        anchors.fill: parent
        radius: 16
        fillColor: button.look.background
        fillGradient: button.look.backgroundGradient
        strokeColor: button.look.border
        strokeWidth: button.look.borderWidth
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8
        opacity: tapArea.pressed ? 0.7 : 1

        VornSymbol {
            id: symbol
            anchors.verticalCenter: parent.verticalCenter
            visible: button.icon !== ""
            name: button.icon
            size: 13
            color: button.look.foreground
        }
        VornText {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            // Shrinks (then truncates) only when the button is narrower than its content.
            width: Math.min(implicitWidth, button.width - 2 * button.padding - button.symbolPart)
            text: button.title
            design: VornFonts.Rounded
            weight: Font.Bold
            size: 13
            color: button.look.foreground
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.ceil(13 * 0.8)
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }

    VornFocusRing {
        id: ring
        cornerRadius: 16
        onActivated: button.press()
    }

    MouseArea {
        id: tapArea
        anchors.fill: parent
        onClicked: button.press()
    }
}
