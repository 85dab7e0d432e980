import QtQuick
import QtQuick.Shapes
import VornStudio.Theme

// A capsule with a glowing dot (or a symbol) and a short monospaced text.
// `pulsing` only picks the stronger glow. Its baseline is the text's.
Item {
    id: pill

    property string text
    property color tint: VornTheme.accent
    property string icon
    property bool pulsing

    readonly property real glowRadius: pulsing ? 7 : 4

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    baselineOffset: row.y + label.y + label.baselineOffset

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    VornPanel {
        anchors.fill: parent
        radius: height / 2
        fillColor: VornTheme.ultraThinMaterial
        strokeColor: VornTheme.withOpacity(pill.tint, 0.32)
        strokeWidth: 1
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        VornSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.icon !== ""
            name: pill.icon
            size: 10
            color: "white"
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.icon === ""
            width: 8
            height: 8

            // The dot's glow: its colour at 0.85 fading out over the radius.
            Shape {
                id: glow
                readonly property real extent: 4 + pill.glowRadius
                x: 4 - extent
                y: 4 - extent
                width: 2 * extent
                height: 2 * extent
                ShapePath {
                    strokeWidth: -1
                    fillGradient: RadialGradient {
                        centerX: glow.extent; centerY: glow.extent; centerRadius: glow.extent
                        focalX: glow.extent; focalY: glow.extent; focalRadius: 3
                        GradientStop { position: 0; color: VornTheme.withOpacity(pill.tint, 0.85) }
                        GradientStop { position: 1; color: VornTheme.withOpacity(pill.tint, 0) }
                    }
                    PathLine { x: glow.width; y: 0 }
                    PathLine { x: glow.width; y: glow.height }
                    PathLine { x: 0; y: glow.height }
                    PathLine { x: 0; y: 0 }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: pill.tint
            }
        }
        VornText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            design: VornFonts.Monospaced
            weight: Font.Bold
            size: 10
            maximumLineCount: 1
            Accessible.ignored: true
        }
    }
}
