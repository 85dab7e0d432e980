import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// The live input spectrum card: bands 0–39 of the audio service's levels as
// gradient bars on a dark well.
LiquidGlass {
    id: view

    required property AudioEngineService audioService

    cornerRadius: 20

    // Redrawn at every update: over the card, not in its cached content.
    overlay: SpectrumBarsChart {
        objectName: "spectrumBars"
        x: well.x
        y: well.y + 8
        width: well.width
        height: well.height - 16
        levels: view.audioService.liveFftMagnitudes
    }

    ColumnLayout {
        width: parent.width
        spacing: 14

        VornCardTitle {
            emoji: "📊"
            text: "Espectro de Entrada en Tiempo Real"
            size: 13
        }
        VornPanel {
            id: well
            Layout.fillWidth: true
            Layout.preferredHeight: 140 + 16
            radius: 12
            fillColor: Qt.rgba(0, 0, 0, 0.4)
        }
    }
}
