import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Templates as T
import VornStudio.Theme
import VornStudio.Screens

// The save dialog of an export, opened by start(): in ~/Documents/VORN Studio
// on a name from the measurement's label. The name's suffix picks the form:
// ".png" a picture of `card` at twice its size (for the shown measurement
// only), ".txt" the "freq dB" text, else CSV. Opened by
// startImpulseResponse(), it saves the latest sweep's impulse response as a
// WAV with its decay figures. An existing file is replaced only after the
// user says so.
Item {
    id: exporter

    required property MeasurementHistory measurements
    required property Item card
    property string measurementId // empty: the shown measurement
    property bool impulseResponse

    objectName: "measurementExporter"

    function start(id) {
        measurementId = id
        impulseResponse = false
        openOn(measurements.exportFileName(id, true))
    }

    function startImpulseResponse() {
        measurementId = ""
        impulseResponse = true
        openOn(measurements.impulseResponseFileName())
    }

    function openOn(fileName) {
        const folder = measurements.exportFolderUrl().toString()
        saveDialog.currentFolder = folder
        saveDialog.selectedFile = folder + "/" + encodeURIComponent(fileName)
        saveDialog.open()
    }

    function write(replace) {
        const file = saveDialog.selectedFile
        if (impulseResponse)
            measurements.exportImpulseResponse(file, replace)
        else if (measurementId === "" && file.toString().toLowerCase().endsWith(".png"))
            card.grabToImage(result => measurements.exportImage(result.image, file, replace),
                             Qt.size(card.width * 2, card.height * 2))
        else
            measurements.exportMeasurement(measurementId, file, replace)
    }

    FileDialog {
        id: saveDialog
        objectName: "exportDialog"
        parentWindow: exporter.Window.window
        title: exporter.impulseResponse ? "Exportar respuesta al impulso" : "Exportar medición"
        fileMode: FileDialog.SaveFile
        acceptLabel: "Guardar"
        rejectLabel: "Cancelar"
        options: FileDialog.DontConfirmOverwrite
        nameFilters: exporter.impulseResponse ? ["WAV de 32 bits (*.wav)"]
                   : exporter.measurementId === ""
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
