import QtQuick
import Qt5Compat.GraphicalEffects
import VornStudio.Theme

// A content card drawn as liquid glass. The items declared inside are its
// content, inset 16 points on every side; the card is clipped to its outline
// (to its bounding rectangle under software rendering, which has no shader
// effects). `isGlowing` turns the dark drop shadow into a glow of
// `glowColor` and strengthens the rim, easing over 0.35 s. The highlight
// band follows `glowState`, the one shared clock.
Item {
    id: card

    property real cornerRadius: 20
    property bool isGlowing
    property color glowColor: VornTheme.accent
    property QtObject glowState: GlobalLiquidGlassState.shared
    default property alias content: body.data

    readonly property bool shaderEffects: GraphicsInfo.api !== GraphicsInfo.Software
                                          && GraphicsInfo.api !== GraphicsInfo.Unknown

    implicitWidth: body.childrenRect.width + 32
    implicitHeight: body.childrenRect.height + 32
    clip: true

    // Sweep progress 0…1, looping every period; restarted on each clock tick
    // and, for a card that appears mid-sweep, started where the clock is.
    property real sweepOffset: 0
    property real sweepProgress: 0
    NumberAnimation on sweepProgress {
        id: sweep
        running: false
        from: 0
        to: 1
        duration: card.glowState.period * 1000
        loops: Animation.Infinite
    }
    Connections {
        target: card.glowState
        function onSweepStarted() {
            card.sweepOffset = 0;
            sweep.restart();
        }
    }
    Component.onCompleted: {
        if (glowState.isSweeping) {
            sweepOffset = glowState.sweepProgress();
            sweep.start();
        }
    }

    readonly property var glowEasing: [0.42, 0, 0.58, 1, 1, 1]

    LiquidGlassSurface {
        anchors.fill: parent
        cornerRadius: card.cornerRadius
        rimAccent: Qt.rgba(card.glowColor.r, card.glowColor.g, card.glowColor.b, card.isGlowing ? 0.55 : 0.14)
        rimWidth: card.isGlowing ? 1.6 : 1.0
        shadowColor: card.isGlowing ? Qt.rgba(card.glowColor.r, card.glowColor.g, card.glowColor.b, 0.28)
                                    : Qt.rgba(0, 0, 0, 0.62)
        shadowRadius: card.isGlowing ? 18 : 14

        Behavior on rimAccent { ColorAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: card.glowEasing } }
        Behavior on rimWidth { NumberAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: card.glowEasing } }
        Behavior on shadowColor { ColorAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: card.glowEasing } }
        Behavior on shadowRadius { NumberAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: card.glowEasing } }
    }

    LiquidGlassBand {
        anchors.fill: parent
        cornerRadius: card.cornerRadius
        phase: card.glowState.isSweeping ? card.glowState.phaseAt(card.sweepProgress + card.sweepOffset)
                                         : card.glowState.restPhase
    }

    // The content, clipped to the card's outline.
    Item {
        anchors.fill: parent
        layer.enabled: card.shaderEffects
        layer.effect: OpacityMask { maskSource: outline }

        Item {
            id: body
            anchors.fill: parent
            anchors.margins: 16
        }
    }
    // The mask: a hidden item must be one the scene graph draws without
    // painting, so a plain rounded rectangle (circular corners) stands in.
    Rectangle {
        id: outline
        anchors.fill: parent
        radius: card.cornerRadius
        antialiasing: true
        color: "black"
        visible: false
    }
}
