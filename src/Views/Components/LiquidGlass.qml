import QtQuick
import Qt5Compat.GraphicalEffects
import VornStudio.Theme

// A content card drawn as liquid glass. The items declared inside are its
// content, inset 16 points on every side; their implicit sizes (or sizes,
// for items without one) give the card its implicit size, so content that
// fills the card does not collapse it. The card is clipped to its outline
// (to its bounding rectangle under software rendering, which has no shader
// effects). `isGlowing` turns the dark drop shadow into a glow of
// `glowColor` and strengthens the rim, easing over 0.35 s.
//
// The highlight band follows `glowState`, the one shared clock, only while
// the card is shown: a hidden card asks for no frames. The band is drawn by
// a shader from the phase alone; the still layers are painted once per size
// or look change.
Item {
    id: card

    property real cornerRadius: 20
    property bool isGlowing
    property color glowColor: VornTheme.accent
    property QtObject glowState: GlobalLiquidGlassState.shared
    default property alias content: body.data

    readonly property bool shaderEffects: GraphicsInfo.api !== GraphicsInfo.Software
                                          && GraphicsInfo.api !== GraphicsInfo.Unknown

    readonly property size contentSize: {
        let width = 0;
        let height = 0;
        for (let i = 0; i < body.children.length; ++i) {
            const child = body.children[i];
            width = Math.max(width, child.implicitWidth > 0 ? child.implicitWidth : child.width);
            height = Math.max(height, child.implicitHeight > 0 ? child.implicitHeight : child.height);
        }
        return Qt.size(width, height);
    }
    implicitWidth: contentSize.width + 32
    implicitHeight: contentSize.height + 32
    clip: true

    LiquidGlassSweep {
        id: sweep
        objectName: "glassSweep"
        glowState: card.glowState
        active: card.visible && !VornTheme.reduceMotion
    }

    readonly property var glowEasing: [0.42, 0, 0.58, 1, 1, 1]

    LiquidGlassSurface {
        anchors.fill: parent
        cornerRadius: card.cornerRadius
        rimAccent: VornTheme.withOpacity(card.glowColor, card.isGlowing ? 0.55 : 0.14)
        rimWidth: card.isGlowing ? 1.6 : 1.0
        shadowColor: card.isGlowing ? VornTheme.withOpacity(card.glowColor, 0.28) : Qt.rgba(0, 0, 0, 0.62)
        shadowRadius: card.isGlowing ? 18 : 14

        Behavior on rimAccent { ColorAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: card.glowEasing } }
        Behavior on rimWidth { NumberAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: card.glowEasing } }
        Behavior on shadowColor { ColorAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: card.glowEasing } }
        Behavior on shadowRadius { NumberAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: card.glowEasing } }
    }

    // With reduced motion the band stays away.
    Loader {
        objectName: "glassBand"
        anchors.fill: parent
        active: card.shaderEffects && !VornTheme.reduceMotion
        visible: GlobalLiquidGlassState.bandTouchesCard(sweep.phase, width, height)
        sourceComponent: ShaderEffect {
            readonly property real phase: sweep.phase
            readonly property real cornerRadius: card.cornerRadius
            readonly property real pixelsPerPoint: Screen.devicePixelRatio
            readonly property size cardSize: Qt.size(width, height)
            fragmentShader: "qrc:/vorn/shaders/GlassBand.frag.qsb"
        }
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
