import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// Under the response: export the shown measurement, or send it to the
// studio while linked, each with how it went.
ColumnLayout {
    id: actions

    required property MeasurementHistory measurements
    required property MeasurementExporter exporter

    objectName: "measurementActions"
    visible: measurements.hasShown
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        VornActionButton {
            objectName: "exportButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            title: "EXPORTAR"
            icon: "arrow.up.right"
            kind: VornButtonKind.Secondary
            onAction: actions.exporter.start("")
        }
        VornActionButton {
            objectName: "sendButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            title: actions.measurements.isSending ? "ENVIANDO…" : "ENVIAR AL ESTUDIO"
            icon: "antenna.radiowaves.left.and.right"
            enabled: actions.measurements.canSend
            onAction: actions.measurements.sendShown()
        }
    }
    Repeater {
        model: [actions.measurements.exportMessage, actions.measurements.sendMessage]
        VornText {
            required property string modelData
            Layout.fillWidth: true
            visible: modelData !== ""
            text: modelData
            size: 11
            color: VornTheme.inkMuted
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
