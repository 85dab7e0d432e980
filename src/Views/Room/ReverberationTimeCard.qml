import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// The room's reverberation time per octave from the last sweep's impulse
// response, or why the recording gave none. Each band is read on its own
// ("500 Hz: 0.42 s", "500 Hz: sin datos"), the chart as a whole by its summary.
LiquidGlass {
    id: card

    required property RoomSweep sweep
    required property MeasurementHistory measurements
    required property MeasurementExporter exporter
    // The figures belong to this run's latest sweep: another measurement shown hides them.
    readonly property bool hasFigures: sweep.hasImpulseResponse && measurements.showsLatestSweep

    visible: hasFigures || (sweep.impulseResponseError !== "" && measurements.showsLatestSweep)
    cornerRadius: 16

    ColumnLayout {
        width: parent.width
        spacing: 8

        VornCardTitle {
            emoji: "⏱️"
            text: "Tiempo de reverberación"
            size: 12
        }
        RoomNotice {
            objectName: "impulseResponseError"
            text: card.sweep.impulseResponseError
        }
        ReverberationTimeBarsChart {
            id: chart
            objectName: "reverberationBars"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            visible: card.hasFigures
            bands: card.sweep.reverberationBands
            Accessible.role: Accessible.Graphic
            Accessible.name: summary

            // One element per band over its bar, for a screen reader to step through.
            Row {
                anchors.fill: parent
                Repeater {
                    model: chart.spokenBands
                    delegate: Item {
                        required property string modelData
                        width: chart.width / Math.max(1, chart.spokenBands.length)
                        height: chart.height
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData
                    }
                }
            }
        }
        VornActionButton {
            objectName: "exportImpulseResponseButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            visible: card.hasFigures
            title: "EXPORTAR IR"
            icon: "arrow.up.right"
            kind: VornButtonKind.Secondary
            onAction: card.exporter.startImpulseResponse()
        }
    }
}
