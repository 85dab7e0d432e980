import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Templates as T
import VornStudio.Theme
import VornStudio.Screens

// The room's measurement microphone: the capture device and its channel, the
// microphone profile, and the calibration files imported for it. Every
// choice is the microphone's, which remembers it; what the import and
// "Quitar" ask first is the room model's.
LiquidGlass {
    id: card

    required property RoomModel room
    readonly property MeasurementMicrophone microphone: room.audio.microphone
    readonly property CalibrationFilesModel files: room.calibrationFiles

    cornerRadius: 20

    // A file chosen in the import dialog, as a URL.
    function importFile(url) {
        card.files.importFile(url);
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
            model: card.microphone.devices
            textRole: "label"
            valueRole: "id"
            currentIndex: card.microphone.devices.findIndex(device => device.id === card.microphone.device)
            onActivated: index => card.microphone.device = valueAt(index)
        }
        RoomNotice {
            objectName: "inputStatus"
            text: card.microphone.status
        }

        RoomCaption {
            text: "Canal"
            visible: channelPicker.visible
        }
        VornPicker {
            id: channelPicker
            objectName: "channelPicker"
            Layout.fillWidth: true
            visible: card.microphone.channelCount > 1
            caption: "Canal"
            model: card.microphone.channelNames
            currentIndex: card.microphone.channel
            onActivated: index => card.microphone.channel = index
        }

        RoomCaption { text: "Micrófono" }
        VornPicker {
            objectName: "micPicker"
            Layout.fillWidth: true
            caption: "Micrófono"
            model: card.microphone.profiles
            currentIndex: card.microphone.profiles.indexOf(card.microphone.selectedProfile)
            onActivated: index => card.microphone.selectedProfile = model[index]
        }
        RoomNotice {
            objectName: "micProfileStatus"
            text: card.microphone.profileStatus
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
                onAction: card.files.removeChosen()
            }
        }
        RoomNotice {
            objectName: "calibrationError"
            text: card.microphone.calibrationError
        }
        VornText {
            objectName: "calibrationNote"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.microphone.calibrationNote
            size: 12
            color: VornTheme.inkMuted
            wrapMode: Text.WordWrap
        }
    }

    // Asked before a stored copy is lost: replaced by an import of the same
    // name, or deleted by "Quitar". Closing it any other way cancels.
    Dialog {
        objectName: "calibrationQuestion"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape
        visible: card.files.isAsking
        title: card.files.questionTitle
        onClosed: card.files.cancel()
        padding: 20
        // The app's own dark card, so that its light buttons read on it.
        background: VornPanel {
            radius: 16
            fillColor: VornTheme.composite(VornTheme.bgCard, VornTheme.bg)
            strokeColor: VornTheme.hairline
            strokeWidth: 1
        }
        header: VornText {
            text: card.files.questionTitle
            size: 17
            weight: Font.Bold
            color: VornTheme.ink
            wrapMode: Text.WordWrap
            padding: 20
            bottomPadding: 0
        }
        Column {
            spacing: 16
            VornText {
                width: 280
                text: card.files.questionText
                size: 13
                color: VornTheme.inkMuted
                wrapMode: Text.WordWrap
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                VornActionButton {
                    objectName: "cancelCalibrationQuestion"
                    height: 40
                    title: "Cancelar"
                    kind: VornButtonKind.Secondary
                    onAction: card.files.cancel()
                }
                VornActionButton {
                    objectName: "confirmCalibrationQuestion"
                    height: 40
                    title: card.files.confirmTitle
                    kind: VornButtonKind.Primary
                    onAction: card.files.confirm()
                }
            }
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
