import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// The correction for the measurement on screen: its target, range and number
// of filters, the measured and predicted responses over the range, the
// filters, the fit's result in words and the export of the EQ.
LiquidGlass {
    id: card

    required property RoomModel room
    required property RoomCorrection correction
    required property MeasurementHistory measurements

    cornerRadius: 16

    ColumnLayout {
        width: parent.width
        spacing: 8

        VornCardTitle {
            emoji: "🎛️"
            text: "Corrección"
            size: 12
        }
        VornSegmentedToggle {
            id: target
            objectName: "correctionTargetToggle"
            Layout.fillWidth: true
            options: card.room.correctionTargetOptions
            accessibilityLabel: "Objetivo de la corrección"
            onChange: value => card.correction.tilt = value
            Binding {
                target: target
                property: "selection"
                value: card.correction.tilt
            }
        }
        VornSegmentedToggle {
            id: range
            objectName: "correctionRangeToggle"
            Layout.fillWidth: true
            options: card.room.correctionRangeOptions
            accessibilityLabel: "Rango de la corrección"
            onChange: value => card.correction.highHz = value
            Binding {
                target: range
                property: "selection"
                value: card.correction.highHz
            }
        }
        VornSegmentedToggle {
            id: filterCount
            objectName: "correctionFilterToggle"
            Layout.fillWidth: true
            options: card.room.correctionFilterOptions
            accessibilityLabel: "Número de filtros"
            onChange: value => card.correction.maxFilters = value
            Binding {
                target: filterCount
                property: "selection"
                value: card.correction.maxFilters
            }
        }

        CorrectionChart {
            objectName: "correctionChart"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            visible: card.correction.isAvailable
            measured: card.correction.measuredCurve
            predicted: card.correction.predictedCurve
            target: card.correction.targetCurve
            lowHz: card.correction.lowHz
            highHz: card.correction.highHz
            Accessible.role: Accessible.Graphic
            Accessible.name: "Respuesta medida y corregida. " + card.correction.deviationText
        }
        Flow {
            Layout.fillWidth: true
            visible: card.correction.isAvailable
            spacing: 12
            Repeater {
                model: [
                    { label: "Medida", color: VornTheme.warning, dashed: false },
                    { label: "Con corrección", color: VornTheme.success, dashed: false },
                    { label: "Objetivo", color: VornTheme.withOpacity(VornTheme.ink, 0.55), dashed: true }
                ]
                delegate: Row {
                    id: entry
                    required property var modelData
                    spacing: 6
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Repeater {
                            model: entry.modelData.dashed ? 3 : 1
                            delegate: Rectangle {
                                width: entry.modelData.dashed ? 4 : 16
                                height: 2
                                color: entry.modelData.color
                            }
                        }
                    }
                    VornText {
                        text: entry.modelData.label
                        size: 11
                        color: VornTheme.inkMuted
                    }
                }
            }
        }
        VornText {
            objectName: "correctionDeviationText"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.correction.deviationText
            size: 13
            weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Repeater {
            model: card.correction.filterLines
            delegate: VornText {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                design: VornFonts.Monospaced
                size: 12
            }
        }
        VornText {
            objectName: "correctionNote"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.correction.note
            size: 11
            color: VornTheme.inkMuted
            wrapMode: Text.WordWrap
        }
        VornActionButton {
            objectName: "exportEqButton"
            Layout.preferredHeight: 40
            enabled: card.correction.filterLines.length > 0
            title: "EXPORTAR EQ"
            icon: "arrow.up.right"
            kind: VornButtonKind.Secondary
            onAction: card.correction.exportEq(card.measurements.exportFolder)
        }
        VornText {
            objectName: "exportEqMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.correction.exportMessage
            size: 11
            color: VornTheme.inkMuted
            wrapMode: Text.WordWrap
        }
    }
}
