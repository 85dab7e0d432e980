import QtQuick
import VornStudio.Theme

// A content card drawn as liquid glass. The items declared inside are its
// content, inset 16 points on every side; their implicit sizes (or sizes,
// for items without one) give the card its implicit size, so content that
// fills the card does not collapse it. `isGlowing` turns the dark drop
// shadow into a glow of `glowColor` and strengthens the rim, easing over
// 0.35 s.
//
// Drawn in one pass a frame: the still layers (painted once per size or look
// change) and the content (rendered once per change) are composed with the
// highlight band by one shader, which also cuts the card at its rounded
// outline. The band follows `glowState`, the one shared clock, only while
// the card is shown and lit by it: otherwise the card asks for no frames.
// Software rendering has no shaders: no band, and the content is cut at the
// bounding rectangle.
Item {
    id: card

    property real cornerRadius: 20
    property bool isGlowing
    property color glowColor: VornTheme.accent
    property QtObject glowState: GlobalLiquidGlassState.shared
    default property alias content: body.data
    // Items drawn above the glass in the content's coordinates but outside
    // its cached texture: for small things that move every frame, which
    // would otherwise have the whole content re-rendered at each step. They
    // are not cut at the rounded outline, so keep them well inside it.
    property alias overlay: overlaySlot.data

    readonly property bool shaderEffects: GraphicsInfo.api !== GraphicsInfo.Software
                                          && GraphicsInfo.api !== GraphicsInfo.Unknown
    // With reduced motion the band stays away.
    readonly property bool bandLit: !VornTheme.reduceMotion
                                    && GlobalLiquidGlassState.bandTouchesCard(sweep.phase, width, height)

    readonly property size contentSize: {
        let width = 0;
        let height = 0;
        for (let i = 0; i < body.children.length; ++i) {
            const child = body.children[i];
            if (!child.visible)
                continue;
            width = Math.max(width, child.x + (child.implicitWidth > 0 ? child.implicitWidth : child.width));
            height = Math.max(height, child.y + (child.implicitHeight > 0 ? child.implicitHeight : child.height));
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
        window: card.Window.window
        active: card.visible && !VornTheme.reduceMotion
    }

    LiquidGlassSurface {
        id: stillLayers
        anchors.fill: parent
        cornerRadius: card.cornerRadius
        rimAccent: VornTheme.withOpacity(card.glowColor, card.isGlowing ? 0.55 : 0.14)
        rimWidth: card.isGlowing ? 1.6 : 1.0
        shadowColor: card.isGlowing ? VornTheme.withOpacity(card.glowColor, 0.28) : Qt.rgba(0, 0, 0, 0.62)
        shadowRadius: card.isGlowing ? 18 : 14

        Behavior on rimAccent { ColorAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: VornTheme.easeInOut } }
        Behavior on rimWidth { NumberAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: VornTheme.easeInOut } }
        Behavior on shadowColor { ColorAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: VornTheme.easeInOut } }
        Behavior on shadowRadius { NumberAnimation { duration: 350; easing.type: Easing.BezierSpline; easing.bezierCurve: VornTheme.easeInOut } }
    }

    Item {
        id: contentLayer
        anchors.fill: parent

        Item {
            id: body
            anchors.fill: parent
            anchors.margins: 16
        }
    }

    // Where shaders run, the surface and the content are kept as textures
    // (hidden as themselves) and composed with the band by one shader.
    Loader {
        objectName: "glassComposite"
        anchors.fill: parent
        active: card.shaderEffects
        sourceComponent: ShaderEffect {
            readonly property var surface: ShaderEffectSource { sourceItem: stillLayers; hideSource: true }
            readonly property var content: ShaderEffectSource { sourceItem: contentLayer; hideSource: true }
            // Left at rest while the band is away, so nothing changes.
            readonly property real phase: card.bandLit ? sweep.phase : GlobalLiquidGlassState.restPhase
            readonly property real bandOpacity: card.bandLit ? 0.04 : 0
            readonly property real cornerRadius: card.cornerRadius
            readonly property real pixelsPerPoint: Screen.devicePixelRatio
            readonly property size cardSize: Qt.size(width, height)
            fragmentShader: "qrc:/vorn/shaders/GlassCard.frag.qsb"
        }
    }

    Item {
        id: overlaySlot
        anchors.fill: parent
        anchors.margins: 16
    }
}
