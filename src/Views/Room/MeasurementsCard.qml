import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// "Mediciones": the kept measurements, newest first, each a button named by
// its label that shows it, with its comparison, rename, export and delete.
LiquidGlass {
    id: card

    required property MeasurementHistory measurements
    required property MeasurementExporter exporter

    objectName: "measurementsCard"
    cornerRadius: 16

    component SmallButton: VornPlainButton {
        size: 10
        verticalPadding: 7
        radius: 8
        textColour: VornTheme.ink
        fillStart: Qt.rgba(1, 1, 1, 0.08)
        borderColour: VornTheme.hairline
        Layout.fillWidth: true
    }

    ColumnLayout {
        width: parent.width
        spacing: 8

        VornText {
            text: "Mediciones"
            size: 13
            weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        VornText {
            objectName: "measurementsEmpty"
            Layout.fillWidth: true
            visible: card.measurements.history.length === 0
            text: "Cada barrido completado se guarda aquí (las 20 últimas mediciones)."
            size: 11
            color: VornTheme.inkMuted
            wrapMode: Text.WordWrap
        }
        VornText {
            objectName: "storageMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.measurements.storageMessage
            size: 11
            color: VornTheme.warning
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Repeater {
            model: card.measurements.history

            ColumnLayout {
                id: entry

                required property var modelData
                readonly property bool shown: card.measurements.shownId === modelData.id
                readonly property bool compared: card.measurements.comparisonId === modelData.id
                property bool renaming
                property bool confirmingDelete

                objectName: "measurement-" + modelData.id
                Layout.fillWidth: true
                spacing: 6

                VornPlainButton {
                    objectName: "showMeasurement"
                    Layout.fillWidth: true
                    title: entry.modelData.label
                    design: VornFonts.Default
                    size: 13
                    radius: 10
                    verticalPadding: 9
                    textColour: entry.shown ? "black" : VornTheme.ink
                    fillStart: entry.shown ? VornTheme.success : Qt.rgba(0, 0, 0, 0.3)
                    borderColour: entry.compared ? VornTheme.ink : "transparent"
                    onTapped: card.measurements.show(entry.modelData.id)
                }
                TextField {
                    id: labelField
                    objectName: "labelField"
                    Layout.fillWidth: true
                    visible: entry.renaming
                    text: entry.modelData.label
                    maximumLength: 80
                    color: VornTheme.ink
                    font: VornTheme.font(VornFonts.Default, Font.Normal, 14)
                    selectByMouse: true
                    Accessible.name: "Nombre de la medición"
                    background: VornPanel {
                        radius: 10
                        fillColor: Qt.rgba(0, 0, 0, 0.4)
                    }
                    onAccepted: if (card.measurements.rename(entry.modelData.id, text)) entry.renaming = false
                    Keys.onEscapePressed: entry.renaming = false
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    SmallButton {
                        objectName: "compareButton"
                        title: entry.compared ? "SIN COMPARAR" : "COMPARAR"
                        onTapped: card.measurements.comparisonId = entry.compared ? "" : entry.modelData.id
                    }
                    SmallButton {
                        objectName: "renameButton"
                        title: entry.renaming ? "GUARDAR" : "RENOMBRAR"
                        onTapped: {
                            if (!entry.renaming) {
                                entry.renaming = true
                                labelField.forceActiveFocus()
                                labelField.selectAll()
                            } else if (card.measurements.rename(entry.modelData.id, labelField.text)) {
                                entry.renaming = false
                            }
                        }
                    }
                    SmallButton {
                        objectName: "exportEntryButton"
                        title: "EXPORTAR"
                        onTapped: card.exporter.start(entry.modelData.id)
                    }
                    SmallButton {
                        objectName: "deleteButton"
                        title: entry.confirmingDelete ? "¿BORRAR?" : "BORRAR"
                        textColour: entry.confirmingDelete ? "black" : VornTheme.ink
                        fillStart: entry.confirmingDelete ? VornTheme.warning : Qt.rgba(1, 1, 1, 0.08)
                        onTapped: {
                            if (entry.confirmingDelete)
                                card.measurements.remove(entry.modelData.id)
                            entry.confirmingDelete = !entry.confirmingDelete
                        }
                    }
                }
            }
        }
    }
}
