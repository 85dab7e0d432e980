import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// The room's measurement microphone: the capture device and its channel, the
// microphone profile, and the calibration files imported for it. Every
// choice is the audio service's, which remembers it.
LiquidGlass {
    id: card

    required property AcousticSweepModel room
    readonly property AudioEngineService audio: room.audio

    cornerRadius: 20

    // A file chosen in the import dialog, as a URL.
    function importFile(url) {
        card.audio.importCalibration(url);
    }

    ColumnLayout {
        width: parent.width
        spacing: 8

        VornCardTitle {
            emoji: "🎙️"
            text: "Configuración de Micrófono"
            size: 13
        }

        RoomCaption { text: "Entrada" }
        VornPicker {
            objectName: "inputPicker"
            Layout.fillWidth: true
            caption: "Entrada"
            model: card.audio.inputDevices
            textRole: "label"
            valueRole: "id"
            currentIndex: card.audio.inputDevices.findIndex(device => device.id === card.audio.inputDevice)
            onActivated: index => card.audio.inputDevice = valueAt(index)
        }
        RoomNotice {
            objectName: "inputStatus"
            text: card.audio.inputStatus
        }

        RoomCaption {
            text: "Canal"
            visible: channelPicker.visible
        }
        VornPicker {
            id: channelPicker
            objectName: "channelPicker"
            Layout.fillWidth: true
            visible: card.audio.inputChannelCount > 1
            caption: "Canal"
            model: card.audio.inputChannelNames
            currentIndex: card.audio.inputChannel
            onActivated: index => card.audio.inputChannel = index
        }

        RoomCaption { text: "Micrófono" }
        VornPicker {
            objectName: "micPicker"
            Layout.fillWidth: true
            caption: "Micrófono"
            model: card.audio.microphoneProfiles
            currentIndex: card.audio.microphoneProfiles.indexOf(card.audio.selectedMicProfile)
            onActivated: index => card.audio.selectedMicProfile = model[index]
        }

        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 8
            VornActionButton {
                objectName: "importCalibrationButton"
                height: 40
                title: "Importar calibración…"
                icon: "doc.badge.plus"
                kind: VornButtonKind.Secondary
                onAction: calibrationDialog.open()
            }
            VornActionButton {
                objectName: "removeCalibrationButton"
                height: 40
                visible: card.room.canRemoveProfile
                title: "Quitar"
                icon: "trash"
                kind: VornButtonKind.Secondary
                onAction: card.audio.removeCalibration(card.audio.selectedMicProfile)
            }
        }
        RoomNotice {
            objectName: "calibrationError"
            text: card.audio.calibrationError
        }
    }

    FileDialog {
        id: calibrationDialog
        objectName: "calibrationDialog"
        title: "Importar calibración"
        acceptLabel: "Importar"
        rejectLabel: "Cancelar"
        // Found by itself only when the card is already in the window as it
        // is made, which a screen loaded into the shell is not.
        parentWindow: card.Window.window
        nameFilters: ["Calibraciones (*.txt *.cal *.frd *.csv)", "Todos los archivos (*)"]
        onAccepted: card.importFile(selectedFile)
    }
}
