import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// Tab 1: the room sweep with its progress and measured response, the live
// input spectrum, the measurement microphone and live monitoring. Every
// action is a call on the shared audio service; while shown, the screen
// monitors the microphone.
VornScreen {
    id: view

    required property ContentViewModel shell
    readonly property string screenName: "AcousticSweepView"
    readonly property AcousticSweepModel room: shell.makeRoomModel(view)
    readonly property AudioEngineService audio: room.audio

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
        enabled: !view.audio.isRecording
        onAction: view.room.startSweep()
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
                width: parent.width * Math.max(0, Math.min(1, view.audio.sweepProgress))
                height: parent.height
                radius: 2
                color: VornTheme.success
            }
        }
        VornText {
            id: progressText
            objectName: "progressText"
            Layout.alignment: Qt.AlignHCenter
            text: view.room.progressText
            design: VornFonts.Monospaced
            size: 11
            color: VornTheme.inkMuted
        }
    }

    LiquidGlass {
        id: responseCard
        objectName: "responseCard"
        Layout.fillWidth: true
        visible: view.shell.roomMeasurements.hasShown
        cornerRadius: 16

        ColumnLayout {
            width: parent.width
            spacing: 6
            VornText {
                text: "📈 Respuesta Medida (normalizada a 1kHz)"
                size: 12
                weight: Font.Bold
            }
            Flickable {
                Layout.fillWidth: true
                Layout.preferredHeight: response.implicitHeight
                contentWidth: response.implicitWidth
                contentHeight: response.implicitHeight
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ResponseBarsChart {
                    id: response
                    objectName: "responseBars"
                    width: implicitWidth
                    height: implicitHeight
                    curve: view.shell.roomMeasurements.shownCurve
                    comparisonCurve: view.shell.roomMeasurements.comparisonCurve
                    comparisonLabel: view.shell.roomMeasurements.comparisonLabel
                    Accessible.role: Accessible.Graphic
                    Accessible.name: summary
                }
            }
        }
    }

    MeasurementActions {
        Layout.fillWidth: true
        measurements: view.shell.roomMeasurements
        exporter: exporter
    }
    MeasurementsCard {
        Layout.fillWidth: true
        measurements: view.shell.roomMeasurements
        exporter: exporter
    }
    MeasurementExporter {
        id: exporter
        measurements: view.shell.roomMeasurements
        card: responseCard
    }

    SpectrumVisualizerView {
        Layout.fillWidth: true
        audioService: view.audio
    }

    LiquidGlass {
        Layout.fillWidth: true
        cornerRadius: 20

        ColumnLayout {
            width: parent.width
            spacing: 10
            VornText {
                text: "🎙️ Configuración de Micrófono"
                size: 13
                weight: Font.Bold
            }
            ComboBox {
                id: picker
                objectName: "micPicker"
                Layout.fillWidth: true
                model: view.room.micOptions
                currentIndex: model.indexOf(view.room.selectedMic)
                onActivated: index => view.room.selectedMic = model[index]
                padding: 8
                font: VornTheme.font(VornFonts.Default, Font.Normal, 15)
                Accessible.name: "Micrófono"

                background: VornPanel {
                    radius: 10
                    fillColor: Qt.rgba(0, 0, 0, 0.3)
                }
                VornFocusRing { cornerRadius: 10 }
                contentItem: VornText {
                    leftPadding: 4
                    text: picker.displayText
                    size: 15
                    color: VornTheme.accent
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                indicator: VornSymbol {
                    x: picker.width - width - 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.up.chevron.down"
                    size: 13
                    color: VornTheme.accent
                }
            }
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
