import QtQuick
import Qt5Compat.GraphicalEffects
import VornStudio.Theme

// A soft neon halo around the items declared inside (usually a headline):
// three shadows without offset, each applied to the result of the one
// before, at opacities 0.45, 0.22 and 0.10 and radii 0.3, 0.7 and 1 times
// `radius`. Software rendering has no shader effects: the content shows
// without the halo. Neither does it where a CPU rasterises the window: the
// effects' cached layers have the window drawn twice for each change of the
// content (a live figure's every update).
Item {
    id: neon

    property color color: "white"
    property real radius: 10
    default property alias content: holder.data

    // Without a radius there is no halo to draw: the effects' cached layers
    // would only cost a render of their own at each change of the content.
    readonly property bool shaderEffects: radius > 0
                                          && GraphicsInfo.api !== GraphicsInfo.Software
                                          && GraphicsInfo.api !== GraphicsInfo.Unknown
                                          && !GlobalLiquidGlassState.wholeWindowOnCpu

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    function shade(opacity) { return Qt.rgba(color.r, color.g, color.b, opacity) }
    function samplesFor(r) { return Math.min(63, 1 + 2 * Math.ceil(r)) }

    Item {
        id: holder
        anchors.fill: parent
        visible: !neon.shaderEffects
    }
    DropShadow {
        id: inner
        anchors.fill: holder
        visible: false
        source: holder
        transparentBorder: true
        cached: true
        color: neon.shade(0.45)
        radius: neon.radius * 0.3
        samples: neon.samplesFor(radius)
    }
    DropShadow {
        id: middle
        anchors.fill: holder
        visible: false
        source: inner
        transparentBorder: true
        cached: true
        color: neon.shade(0.22)
        radius: neon.radius * 0.7
        samples: neon.samplesFor(radius)
    }
    DropShadow {
        anchors.fill: holder
        visible: neon.shaderEffects
        source: middle
        transparentBorder: true
        cached: true
        color: neon.shade(0.10)
        radius: neon.radius
        samples: neon.samplesFor(radius)
    }
}
