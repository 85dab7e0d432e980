import QtQuick
import VornStudio.Theme

// The layered glow a screen may put behind its content: the background
// colour, a soft radial glow from `glowCenter` (a unit point of the view) out
// to `glowRadius` points, and a faint glow on the bottom-trailing corner.
// Both glows are painted once per size and kept.
Item {
    id: background

    property point glowCenter: Qt.point(0.5, 0)
    property real glowRadius: 400

    Rectangle {
        anchors.fill: parent
        color: VornTheme.bg
    }
    VornRadialGlow {
        anchors.fill: parent
        center: Qt.point(background.glowCenter.x * width, background.glowCenter.y * height)
        startRadius: 20
        endRadius: background.glowRadius
        color: VornTheme.withOpacity(VornTheme.accentDeep, 0.2)
    }
    VornRadialGlow {
        anchors.fill: parent
        center: Qt.point(width, height)
        startRadius: 40
        endRadius: 500
        color: VornTheme.withOpacity(VornTheme.accent, 0.04)
    }
}
