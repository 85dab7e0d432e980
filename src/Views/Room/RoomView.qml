import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// Tab 1: the room sweep with its progress and measured response, the live
// input spectrum, the sound level, the measurement microphone and live
// monitoring. Every action is a call on the shared audio service or its
// children (the sweep, the microphone, the sound level); while
// shown, the screen monitors the microphone.
VornScreen {
    id: view

    required property ContentViewModel shell
    readonly property string screenName: "RoomView"
    readonly property RoomModel room: shell.makeRoomModel(view)
    readonly property AudioEngineService audio: room.audio
    readonly property RoomSweep sweep: audio.sweep
    readonly property MeasurementHistory measurements: shell.measurementHistory

    spacing: 20

    header: VornScreenHeader {
        title: "CALIBRACIÓN ACÚSTICA"
        subtitle: ""
        VornStatusPill {
            objectName: "statusPill"
            text: view.room.statusLook.text
            tint: view.room.statusLook.tint
            pulsing: view.audio.isRecording
        }
    }

    VornActionButton {
        objectName: "sweepButton"
        Layout.preferredHeight: 50
        title: view.room.sweepTitle
        icon: "waveform.badge.magnifyingglass"
        fullWidth: true
        enabled: !view.sweep.isRunning
        onAction: view.room.startSweep()
    }
    VornSegmentedToggle {
        id: monitorChoice
        objectName: "monitorToggle"
        Layout.fillWidth: true
        options: view.room.monitorOptions
        accessibilityLabel: "Monitor del barrido"
        onChange: value => view.sweep.monitor = value
        Binding {
            target: monitorChoice
            property: "selection"
            value: view.sweep.monitor
        }
    }

    ColumnLayout {
        objectName: "sweepProgress"
        Layout.fillWidth: true
        visible: view.room.showsProgress
        spacing: 4

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 4
            Accessible.role: Accessible.ProgressBar
            Accessible.name: progressText.text
            Rectangle {
                anchors.fill: parent
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.12)
            }
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, view.sweep.progress))
                height: parent.height
                radius: 2
                color: VornTheme.success
            }
        }
        VornText {
            id: progressText
            objectName: "progressText"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: view.room.progressText
            design: VornFonts.Monospaced
            size: 11
            color: view.room.sweepRefused ? VornTheme.warning : VornTheme.inkMuted
            wrapMode: Text.WordWrap
        }
    }

    Item {
        objectName: "audioError"
        Layout.fillWidth: true
        visible: view.audio.audioError !== ""
        implicitHeight: errorRow.implicitHeight + 24
        Accessible.role: Accessible.StaticText
        Accessible.name: errorText.text

        VornPanel {
            anchors.fill: parent
            radius: 12
            fillColor: VornTheme.withOpacity(VornTheme.warning, 0.12)
        }
        Row {
            id: errorRow
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 6
            VornSymbol {
                name: "exclamationmark.triangle.fill"
                size: 12
                color: VornTheme.warning
            }
            VornText {
                id: errorText
                width: parent.width - x
                text: view.audio.audioError
                size: 12
                weight: Font.Medium
                color: VornTheme.warning
                wrapMode: Text.WordWrap
                Accessible.ignored: true
            }
        }
    }

    LiquidGlass {
        id: responseCard
        objectName: "responseCard"
        // The fine curve comes from the impulse response of this run's latest sweep.
        readonly property bool fineAvailable: view.sweep.hasImpulseResponse && view.measurements.showsLatestSweep
        readonly property bool showsFine: fineAvailable && chartChoice.selection === "fine"
        Layout.fillWidth: true
        visible: view.measurements.hasShown
        cornerRadius: 16

        ColumnLayout {
            width: parent.width
            spacing: 6
            VornCardTitle {
                emoji: "📈"
                text: "Respuesta Medida (normalizada a 1 kHz)"
                size: 12
            }
            VornSegmentedToggle {
                id: chartChoice
                objectName: "responseChartToggle"
                Layout.fillWidth: true
                visible: responseCard.fineAvailable
                options: view.room.responseChartOptions
                selection: "bars"
                accessibilityLabel: "Gráfica de la respuesta"
            }
            VornSegmentedToggle {
                id: smoothingChoice
                objectName: "fineSmoothingToggle"
                Layout.fillWidth: true
                visible: responseCard.showsFine
                options: view.room.fineSmoothingOptions
                accessibilityLabel: "Suavizado"
                onChange: value => view.sweep.fineResponseSmoothing = value
                Binding {
                    target: smoothingChoice
                    property: "selection"
                    value: view.sweep.fineResponseSmoothing
                }
            }
            Flickable {
                Layout.fillWidth: true
                Layout.preferredHeight: response.implicitHeight
                contentWidth: responseCard.showsFine ? fine.implicitWidth : response.implicitWidth
                contentHeight: response.implicitHeight
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ResponseBarsChart {
                    id: response
                    objectName: "responseBars"
                    width: implicitWidth
                    height: implicitHeight
                    curve: view.measurements.shownCurve
                    comparisonCurve: view.measurements.comparisonCurve
                    comparisonLabel: view.measurements.comparisonLabel
                    visible: !responseCard.showsFine
                    Accessible.role: Accessible.Graphic
                    Accessible.name: summary
                }
                FineResponseChart {
                    id: fine
                    objectName: "fineResponse"
                    width: implicitWidth
                    height: implicitHeight
                    visible: responseCard.showsFine
                    curve: visible ? view.sweep.fineResponseCurve : []
                    smoothing: view.sweep.fineResponseSmoothing
                    Accessible.role: Accessible.Graphic
                    Accessible.name: summary
                }
            }
            // Which bars are which, when another measurement is drawn behind them.
            Flow {
                objectName: "comparisonLegend"
                Layout.fillWidth: true
                visible: !responseCard.showsFine && view.measurements.comparisonId !== ""
                spacing: 12
                Row {
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        color: VornTheme.success
                    }
                    VornText {
                        text: view.measurements.shownLabel
                        size: 11
                    }
                }
                Row {
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        color: "transparent"
                        border.color: VornTheme.withOpacity(VornTheme.ink, 0.7)
                        border.width: 1
                    }
                    VornText {
                        text: "Comparada: " + view.measurements.comparisonLabel
                        size: 11
                        color: VornTheme.inkMuted
                    }
                }
            }
        }
    }

    ReverberationTimeCard {
        objectName: "reverberationCard"
        Layout.fillWidth: true
        sweep: view.sweep
        measurements: view.measurements
        exporter: exporter
    }

    MeasurementActions {
        Layout.fillWidth: true
        measurements: view.measurements
        exporter: exporter
    }
    MonitorsCard {
        objectName: "monitorsCard"
        Layout.fillWidth: true
        sweep: view.sweep
    }

    CorrectionCard {
        objectName: "correctionCard"
        Layout.fillWidth: true
        visible: view.measurements.hasShown
        room: view.room
        correction: view.shell.roomCorrection
        measurements: view.measurements
    }

    MeasurementsCard {
        Layout.fillWidth: true
        measurements: view.measurements
        exporter: exporter
    }
    MeasurementExporter {
        id: exporter
        visible: false // only its dialogs show, so it takes no place in the column
        measurements: view.measurements
        card: responseCard
    }

    SpectrumVisualizerView {
        Layout.fillWidth: true
        audioService: view.audio
    }

    SoundLevelCard {
        objectName: "soundLevelCard"
        Layout.fillWidth: true
        room: view.room
    }

    MonitorLevelsCard {
        objectName: "monitorLevelsCard"
        Layout.fillWidth: true
        levels: view.audio.levels
    }

    MeasurementInputCard {
        objectName: "measurementInputCard"
        Layout.fillWidth: true
        room: view.room
    }

    VornActionButton {
        objectName: "monitoringButton"
        Layout.preferredHeight: 50
        title: view.room.monitoringLook.title
        icon: view.room.monitoringLook.icon
        kind: view.room.monitoringLook.kind
        fullWidth: true
        onAction: view.room.toggleMonitoring()
    }

    Component.onCompleted: room.appear()
    Component.onDestruction: room.disappear()
}
