import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens
import "Components"

// The live input spectrum card: bands 0–39 of the audio service's levels as
// gradient bars on a dark well.
LiquidGlass {
    id: view

    required property QtObject audioService

    cornerRadius: 20

    ColumnLayout {
        width: parent.width
        spacing: 14

        VornText {
            text: "📊 Espectro de Entrada en Tiempo Real"
            size: 13
            weight: Font.Bold
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 140 + 16

            VornPanel {
                anchors.fill: parent
                radius: 12
                fillColor: Qt.rgba(0, 0, 0, 0.4)
            }
            SpectrumBarsChart {
                objectName: "spectrumBars"
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                levels: view.audioService.liveFftMagnitudes
            }
        }
    }
}
