import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// The sound level at the room's microphone: the Fast level and the Leq since
// monitoring began, in dB SPL once its offset is known (else in dBFS, and it
// says so), the weighting, a reset of the Leq, a calibrator run that measures
// the offset and the offset's removal.
LiquidGlass {
    id: card

    required property RoomModel room
    readonly property LiveSoundLevel level: room.audio.soundLevel

    cornerRadius: 20

    // The figures change with every analysed block: drawn over the card, not
    // in its cached content, which would otherwise be rendered anew (and the
    // window drawn twice) for each of them.
    overlay: Column {
        id: figures
        x: figuresSlot.x
        y: figuresSlot.y
        spacing: 8

        VornText {
            objectName: "soundLevelFigure"
            text: card.room.soundLevelFigure
            design: VornFonts.Monospaced
            size: 28
            weight: Font.Bold
            Accessible.role: Accessible.StaticText
            Accessible.name: "Nivel: " + text
        }
        VornText {
            objectName: "leqFigure"
            text: card.room.leqFigure
            design: VornFonts.Monospaced
            size: 13
            color: VornTheme.inkMuted
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 8

        VornCardTitle {
            emoji: "🔊"
            text: "Nivel de Presión Sonora"
            size: 13
        }
        Item {
            id: figuresSlot
            Layout.fillWidth: true
            implicitHeight: figures.implicitHeight
        }
        VornText {
            objectName: "soundLevelNote"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.level.note
            size: 11
            color: VornTheme.inkMuted
            wrapMode: Text.WordWrap
        }

        VornSegmentedToggle {
            id: weighting
            objectName: "weightingToggle"
            Layout.fillWidth: true
            Layout.topMargin: 4
            options: card.room.weightingOptions
            accessibilityLabel: "Ponderación"
            onChange: value => card.level.weighting = value
        }
        Binding {
            target: weighting
            property: "selection"
            value: card.level.weighting
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8
            VornActionButton {
                objectName: "resetLeqButton"
                height: 40
                title: "Reiniciar Leq"
                icon: "arrow.counterclockwise"
                kind: VornButtonKind.Secondary
                onAction: card.level.resetLeq()
            }
            VornActionButton {
                objectName: "calibrateButton"
                height: 40
                enabled: card.room.canMeasureOffset
                title: card.room.offsetRunTitle
                icon: "tuningfork"
                kind: VornButtonKind.Secondary
                onAction: card.level.measureOffset()
            }
            VornActionButton {
                objectName: "clearOffsetButton"
                height: 40
                visible: card.level.hasMeasuredOffset
                enabled: !card.level.isMeasuringOffset
                title: "Borrar calibración"
                icon: "trash"
                kind: VornButtonKind.Secondary
                onAction: card.level.clearOffset()
            }
        }
        VornText {
            objectName: "offsetRunText"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.level.offsetRunText
            size: 12
            color: VornTheme.inkMuted
            wrapMode: Text.WordWrap
        }
    }
}
