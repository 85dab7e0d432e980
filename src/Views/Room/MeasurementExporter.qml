import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Templates as T
import VornStudio.Theme
import VornStudio.Screens

// The save dialog of an export, opened by start(): in ~/Documents/VORN Studio
// on a name from the measurement's label. The name's suffix picks the form:
// ".png" a picture of `card` at twice its size (for the shown measurement
// only), ".txt" the "freq dB" text, else CSV. An existing file is replaced
// only after the user says so.
Item {
    id: exporter

    required property RoomMeasurements measurements
    required property Item card
    property string measurementId // empty: the shown measurement

    objectName: "measurementExporter"

    function start(id) {
        measurementId = id
        const folder = measurements.exportFolderUrl().toString()
        saveDialog.currentFolder = folder
        saveDialog.selectedFile = folder + "/" + encodeURIComponent(measurements.exportFileName(id, true))
        saveDialog.open()
    }

    function write(replace) {
        const file = saveDialog.selectedFile
        if (measurementId === "" && file.toString().toLowerCase().endsWith(".png"))
            card.grabToImage(result => measurements.exportImage(result.image, file, replace),
                             Qt.size(card.width * 2, card.height * 2))
        else
            measurements.exportMeasurement(measurementId, file, replace)
    }

    FileDialog {
        id: saveDialog
        objectName: "exportDialog"
        parentWindow: exporter.Window.window
        title: "Exportar medición"
        fileMode: FileDialog.SaveFile
        acceptLabel: "Guardar"
        rejectLabel: "Cancelar"
        options: FileDialog.DontConfirmOverwrite
        nameFilters: exporter.measurementId === ""
                     ? ["CSV (*.csv)", "Texto freq dB (*.txt)", "Imagen PNG (*.png)"]
                     : ["CSV (*.csv)", "Texto freq dB (*.txt)"]
        onAccepted: {
            if (exporter.measurements.exportWouldReplace(selectedFile))
                replaceDialog.open()
            else
                exporter.write(false)
        }
    }

    Dialog {
        id: replaceDialog
        objectName: "replaceDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: "¿Reemplazar el archivo?"
        standardButtons: Dialog.Yes | Dialog.No
        VornText {
            width: 260
            text: "Ya existe un archivo con ese nombre. Si lo reemplazas, se pierde lo que tenía."
            size: 13
            color: "black"
            wrapMode: Text.WordWrap
        }
        onAccepted: exporter.write(true)
    }
}
