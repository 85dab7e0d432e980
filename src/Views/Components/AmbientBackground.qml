import QtQuick
import QtQuick.Shapes
import VornStudio.Theme

// The layered glow a screen may put behind its content: the background
// colour, a soft radial glow from `glowCenter` (a unit point of the view) out
// to `glowRadius` points, and a faint glow on the bottom-trailing corner.
Item {
    id: background

    property point glowCenter: Qt.point(0.5, 0)
    property real glowRadius: 400

    Rectangle {
        anchors.fill: parent
        color: VornTheme.bg
    }

    component RadialGlow: Shape {
        id: glow
        property point center
        property real startRadius
        property real endRadius
        property color color

        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: glow.center.x; centerY: glow.center.y; centerRadius: glow.endRadius
                focalX: glow.center.x; focalY: glow.center.y; focalRadius: glow.startRadius
                GradientStop { position: 0; color: glow.color }
                GradientStop { position: 1; color: Qt.rgba(glow.color.r, glow.color.g, glow.color.b, 0) }
            }
            PathLine { x: glow.width; y: 0 }
            PathLine { x: glow.width; y: glow.height }
            PathLine { x: 0; y: glow.height }
            PathLine { x: 0; y: 0 }
        }
    }

    RadialGlow {
        center: Qt.point(background.glowCenter.x * width, background.glowCenter.y * height)
        startRadius: 20
        endRadius: background.glowRadius
        color: Qt.rgba(VornTheme.accentDeep.r, VornTheme.accentDeep.g, VornTheme.accentDeep.b, 0.2)
    }
    RadialGlow {
        center: Qt.point(width, height)
        startRadius: 40
        endRadius: 500
        color: Qt.rgba(VornTheme.accent.r, VornTheme.accent.g, VornTheme.accent.b, 0.04)
    }
}
