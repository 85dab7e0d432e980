import QtQuick
import VornStudio.Theme

// The keyboard's mark on the control that has the focus: a ring 3 points
// outside it, shown only while the focus is there. It also presses the
// control on Space, Return or Enter. A control takes part with
//     activeFocusOnTab: true
//     Keys.forwardTo: [ring]
//     VornFocusRing { id: ring; cornerRadius: …; onActivated: … }
Rectangle {
    id: ring

    property real cornerRadius
    signal activated()

    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.color: VornTheme.accentBright
    border.width: 2
    visible: parent.activeFocus

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true;
            if (!event.isAutoRepeat && ring.parent.enabled)
                ring.activated();
        }
    }
}
