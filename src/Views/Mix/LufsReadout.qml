import QtQuick
import VornStudio.Theme

// One loudness figure on a dark tile: its name, the figure with a neon halo,
// the unit, and, where it is judged, a dot with "OK" or "Ajustar" for its
// target window. Smaller and without the halo in the compact row. Read by
// screen readers as one line.
Item {
    id: readout

    // {label, value, unit, colour, judgement, judgementColour, spoken}
    property var reading: ({})
    property bool compact: false
    // Silence: "−∞".
    readonly property bool endless: (reading.value || "").endsWith("\u221E")

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + (compact ? 10 : 16)
    Accessible.role: Accessible.StaticText
    Accessible.name: reading.spoken || ""

    VornPanel {
        anchors.fill: parent
        radius: readout.compact ? 8 : 10
        fillColor: Qt.rgba(0, 0, 0, 0.3)
    }
    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        spacing: readout.compact ? 2 : 4

        VornText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: readout.reading.label || ""
            design: VornFonts.Monospaced
            size: readout.compact ? 8 : 9
            weight: Font.Bold
            color: VornTheme.inkMuted
            Accessible.ignored: true
        }
        NeonGlow {
            anchors.horizontalCenter: parent.horizontalCenter
            color: readout.reading.colour || VornTheme.accent
            radius: readout.compact ? 0 : 6
            Row {
                VornText {
                    id: figure
                    objectName: "figure"
                    text: readout.endless ? readout.reading.value.slice(0, -1) : (readout.reading.value || "")
                    design: VornFonts.Monospaced
                    size: readout.compact ? 13 : 22
                    weight: Font.Black
                    color: readout.reading.colour || VornTheme.accent
                    Accessible.ignored: true
                }
                // The monospaced face draws ∞ at half a digit's height: it
                // gets a larger size of its own, centred on the minus sign,
                // and takes no more height than the digits.
                Item {
                    visible: readout.endless
                    width: infinity.implicitWidth
                    height: figure.height
                    VornText {
                        id: infinity
                        objectName: "infinity"
                        y: figure.baselineOffset - baselineOffset + middleOf(minus) - middleOf(infinityShape)
                        text: "\u221E"
                        design: VornFonts.Monospaced
                        size: figure.size * 1.5
                        weight: Font.Black
                        color: figure.color
                        Accessible.ignored: true
                        // Where a glyph's middle lies above its baseline (negative).
                        function middleOf(metrics) {
                            return metrics.tightBoundingRect.y + metrics.tightBoundingRect.height / 2
                        }
                        TextMetrics {
                            id: minus
                            font: figure.font
                            text: "\u2212"
                        }
                        TextMetrics {
                            id: infinityShape
                            font: infinity.font
                            text: "\u221E"
                        }
                    }
                }
            }
        }
        VornText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: readout.reading.unit || ""
            design: VornFonts.Monospaced
            size: readout.compact ? 7 : 9
            weight: Font.Medium
            color: VornTheme.withOpacity(readout.reading.colour || VornTheme.accent, 0.7)
            Accessible.ignored: true
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2
            // No dot and no word for a figure not judged, or not measured
            // yet; the tile keeps its height so that the row stays even.
            opacity: readout.reading.judgement ? 1 : 0
            Rectangle {
                objectName: "judgementDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 5
                height: 5
                radius: 2.5
                color: readout.reading.judgementColour || VornTheme.success
            }
            VornText {
                text: readout.reading.judgement || ""
                size: 8
                weight: Font.Bold
                color: readout.reading.judgementColour || VornTheme.success
                Accessible.ignored: true
            }
        }
    }
}
