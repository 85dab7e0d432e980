import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// The loudness card: the delivery target and the reset, the user's own
// target when chosen, the momentary, integrated and true-peak tiles, one
// compact row of short-term, range and maxima, and the short-term history
// of the last minute over the target's line.
LiquidGlass {
    id: card

    required property MixAssistantModel mix
    // The history repaints only while the card is on screen.
    property bool shown: true

    cornerRadius: 20

    // A level typed into a dark well, kept when it reads as a level in range.
    component LevelField: TextField {
        id: field
        required property string shownText
        property var apply
        Layout.fillWidth: true
        text: shownText
        padding: 8
        font: VornTheme.font(VornFonts.Monospaced, Font.Normal, 14)
        color: VornTheme.ink
        selectByMouse: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        background: VornPanel {
            radius: 10
            fillColor: Qt.rgba(0, 0, 0, 0.4)
        }
        onEditingFinished: if (!apply(text)) text = shownText
        VornFocusRing { cornerRadius: 10 }
    }

    // The figures and the history change with every analysed block: drawn
    // over the card, not in its cached content, which would otherwise be
    // rendered anew (and the window drawn twice) for each of them.
    overlay: ColumnLayout {
        id: liveRows
        x: liveSlot.x
        y: liveSlot.y
        width: liveSlot.width
        spacing: 12

        RowLayout {
            objectName: "loudnessReadouts"
            Layout.fillWidth: true
            spacing: 10
            // One tile per figure, kept while the figures change.
            Repeater {
                model: card.mix.readouts.length
                delegate: LufsReadout {
                    required property int index
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    reading: card.mix.readouts[index]
                }
            }
        }
        RowLayout {
            objectName: "compactReadouts"
            Layout.fillWidth: true
            spacing: 6
            // One tile per figure, kept while the figures change.
            Repeater {
                model: card.mix.compactReadouts.length
                delegate: LufsReadout {
                    required property int index
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    reading: card.mix.compactReadouts[index]
                    compact: true
                }
            }
        }
        LoudnessHistoryChart {
            objectName: "loudnessHistory"
            Layout.fillWidth: true
            Layout.preferredHeight: 90
            visible: card.shown
            loudness: card.mix.audio.loudness
            target: card.mix.targetIntegrated
            Accessible.role: Accessible.Graphic
            Accessible.name: "Historial de corto plazo, 60 s"
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12
        VornCardTitle {
            emoji: "📊"
            text: "Medición EBU R128 • LUFS"
            size: 13
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            VornPicker {
                id: targetPicker
                objectName: "targetPicker"
                Layout.fillWidth: true
                caption: "Objetivo: " + displayText
                model: card.mix.targetOptions
                textRole: "label"
                valueRole: "value"
                currentIndex: card.mix.targetOptions.findIndex(option => option.value === card.mix.target)
                onActivated: index => card.mix.target = valueAt(index)
            }
            VornPlainButton {
                objectName: "resetButton"
                title: "REINICIAR"
                icon: "gobackward.circle.fill"
                size: 12
                verticalPadding: 9
                radius: 10
                textColour: VornTheme.ink
                fillStart: Qt.rgba(1, 1, 1, 0.08)
                borderColour: Qt.rgba(1, 1, 1, 0.12)
                onTapped: card.mix.resetLoudness()
            }
        }
        RowLayout {
            objectName: "customTarget"
            Layout.fillWidth: true
            visible: card.mix.isCustomTarget
            spacing: 8
            VornText {
                text: "LUFS-I"
                design: VornFonts.Monospaced
                size: 10
                color: VornTheme.inkMuted
                Accessible.ignored: true
            }
            LevelField {
                objectName: "customIntegrated"
                shownText: card.mix.customIntegrated
                apply: value => card.mix.setCustomIntegrated(value)
                Accessible.name: "Integrado objetivo (LUFS): " + text
            }
            VornText {
                text: "dBTP"
                design: VornFonts.Monospaced
                size: 10
                color: VornTheme.inkMuted
                Accessible.ignored: true
            }
            LevelField {
                objectName: "customCeiling"
                shownText: card.mix.customCeiling
                apply: value => card.mix.setCustomCeiling(value)
                Accessible.name: "Techo True Peak (dBTP): " + text
            }
        }
        Item {
            id: liveSlot
            Layout.fillWidth: true
            implicitHeight: liveRows.implicitHeight
        }
    }
}
