import QtQuick
import VornStudio.Theme
import VornStudio.Screens

// The heart that keeps growing to 1.2 and shrinking back, 1.3 s each way,
// for as long as it is shown.
VornSymbol {
    id: heart

    property bool pulse

    name: "heart.fill"
    color: VornTheme.accentSoft
    transformOrigin: Item.Center
    scale: beat.scale

    // 1.0 ↔ 1.2 while pulsing, at the decoration's pace; it stops with the item.
    HeartPulse {
        id: beat
        clock: GlobalLiquidGlassState.shared
        running: heart.pulse && heart.visible && !VornTheme.reduceMotion
    }

    Component.onCompleted: pulse = true
}
