import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// Matching the two monitors' levels: pink noise on the left or the right
// monitor while the measurement microphone reads it (C weighted, Slow), each
// monitor's last level, which one to turn down, and how far each is from the
// chosen reference level. Every text is the monitors' levels' own.
LiquidGlass {
    id: card

    required property MonitorLevels levels

    cornerRadius: 20
    Accessible.role: Accessible.Grouping
    Accessible.name: "NIVEL DE MONITORES"

    // The levels change with every analysed block while the noise plays:
    // drawn over the card, not in its cached content.
    overlay: Column {
        id: figures
        x: figuresSlot.x
        y: figuresSlot.y
        width: figuresSlot.width
        spacing: 4

        VornText {
            objectName: "leftLevelText"
            width: parent.width
            text: card.levels.leftText
            design: VornFonts.Monospaced
            size: 12
            weight: card.levels.playingMonitor === "left" ? Font.Bold : Font.Normal
            wrapMode: Text.WordWrap
        }
        VornText {
            objectName: "rightLevelText"
            width: parent.width
            text: card.levels.rightText
            design: VornFonts.Monospaced
            size: 12
            weight: card.levels.playingMonitor === "right" ? Font.Bold : Font.Normal
            wrapMode: Text.WordWrap
        }
        VornText {
            objectName: "levelDifferenceText"
            width: parent.width
            text: card.levels.differenceText
            size: 12
            weight: Font.Medium
            color: VornTheme.accent
            wrapMode: Text.WordWrap
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 8

        VornCardTitle {
            emoji: "🎚️"
            text: "NIVEL DE MONITORES"
            size: 13
        }
        VornText {
            objectName: "monitorLevelsStatus"
            Layout.fillWidth: true
            text: card.levels.statusText
            size: 11
            color: VornTheme.inkMuted
            wrapMode: Text.WordWrap
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [{key: "left", title: "Izquierdo"}, {key: "right", title: "Derecho"}]
                VornActionButton {
                    required property var modelData
                    objectName: modelData.key + "NoiseButton"
                    height: 40
                    title: modelData.title
                    icon: "speaker.wave.2.fill"
                    kind: card.levels.playingMonitor === modelData.key ? VornButtonKind.Primary
                                                                       : VornButtonKind.Secondary
                    onAction: card.levels.playMonitor(modelData.key)
                }
            }
            VornActionButton {
                objectName: "stopNoiseButton"
                height: 40
                enabled: card.levels.isPlaying
                title: "DETENER"
                icon: "stop.fill"
                kind: VornButtonKind.Secondary
                onAction: card.levels.stop()
            }
        }
        Item {
            id: figuresSlot
            Layout.fillWidth: true
            implicitHeight: figures.implicitHeight
        }
        VornText {
            Layout.topMargin: 4
            text: "Nivel de referencia (dB SPL)"
            size: 11
            color: VornTheme.inkMuted
            Accessible.ignored: true
        }
        VornSegmentedToggle {
            id: reference
            objectName: "referenceLevelToggle"
            Layout.fillWidth: true
            options: card.levels.referenceOptions
            accessibilityLabel: "Nivel de referencia (dB SPL)"
            onChange: value => card.levels.referenceLevel = value
        }
        Binding {
            target: reference
            property: "selection"
            value: card.levels.referenceLevel
        }
        RoomNotice {
            objectName: "referenceNote"
            text: card.levels.referenceNote
        }
    }
}
