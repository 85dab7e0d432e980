import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// Each monitor's arrival from its own sweep, and which one to delay to align
// them; shown once a monitor is chosen for the sweep or has been timed.
LiquidGlass {
    id: card

    required property RoomSweep sweep
    readonly property MonitorArrivals arrivals: sweep.arrivals

    visible: sweep.monitor !== "both" || arrivals.hasAny
    cornerRadius: 16

    ColumnLayout {
        width: parent.width
        spacing: 6

        VornCardTitle {
            emoji: "🎯"
            text: "Monitores"
            size: 12
        }
        VornText {
            objectName: "leftArrivalText"
            Layout.fillWidth: true
            text: card.arrivals.leftText
            design: VornFonts.Monospaced
            size: 13
        }
        VornText {
            objectName: "rightArrivalText"
            Layout.fillWidth: true
            text: card.arrivals.rightText
            design: VornFonts.Monospaced
            size: 13
        }
        VornText {
            objectName: "arrivalDifferenceText"
            Layout.fillWidth: true
            text: card.arrivals.differenceText
            size: 13
            weight: Font.DemiBold
            color: card.arrivals.hasBoth ? VornTheme.ink : VornTheme.inkMuted
            wrapMode: Text.WordWrap
        }
        VornText {
            Layout.fillWidth: true
            text: "Cada monitor suena solo, tras una referencia en el izquierdo: la diferencia no depende de la latencia del sistema. Los tiempos sí la incluyen, así que no dan distancias; 343 m/s a 20 °C."
            size: 11
            color: VornTheme.inkMuted
            wrapMode: Text.WordWrap
        }
    }
}
