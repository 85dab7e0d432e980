import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// The mix screen's two visual cards: the vectorscope with its correlation
// bar (a stereo input's own measurements, else from the live band levels and
// a fixed correlation), and the masking chart from the live band levels.
ColumnLayout {
    id: view

    required property MixAssistantModel mix
    readonly property AudioEngineService audioService: mix.audio

    spacing: 20

    LiquidGlass {
        Layout.fillWidth: true
        cornerRadius: 20

        // Redrawn at every update: over the card, not in its cached content.
        overlay: [
            LissajousChart {
                objectName: "lissajous"
                x: scopeSlot.x
                y: scopeSlot.y
                width: scopeSlot.width
                height: scopeSlot.height
                levels: view.audioService.liveFftMagnitudes
                isMonoChecking: view.audioService.isMonoChecking
                usesSamplePairs: view.mix.showsStereoImage
                samplePairs: view.audioService.vectorscopePoints
            },
            Item {
                objectName: "correlationBar"
                x: correlationSlot.x
                y: correlationSlot.y
                width: correlationSlot.width
                height: correlationSlot.height
                Accessible.role: Accessible.StaticText
                Accessible.name: correlationText.text + (view.mix.correlationEstimated ? " estimado" : "")

                CorrelationBarChart {
                    id: correlationChart
                    anchors.fill: parent
                    correlation: view.mix.correlation
                    estimated: view.mix.correlationEstimated
                }
                VornText {
                    id: correlationText
                    anchors.centerIn: parent
                    text: view.mix.correlationText
                    design: VornFonts.Monospaced
                    size: 10
                    weight: Font.Bold
                    color: correlationChart.colour
                    Accessible.ignored: true
                }
                // Over the value bar, in the bar's colour, the figure would
                // vanish: there it is cut out in the ground's colour.
                Item {
                    x: correlationChart.valueBar.x
                    width: correlationChart.valueBar.width
                    height: parent.height
                    clip: true
                    VornText {
                        x: correlationText.x - parent.x
                        y: correlationText.y
                        text: correlationText.text
                        design: VornFonts.Monospaced
                        size: 10
                        weight: Font.Bold
                        color: VornTheme.bg
                        Accessible.ignored: true
                    }
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                VornCardTitle {
                    Layout.fillWidth: true
                    emoji: "🔮"
                    text: "Vectorscopio • Goniómetro Lissajous"
                    size: 13
                    elide: Text.ElideRight
                }
                Item {
                    id: tag
                    objectName: "stereoTag"
                    readonly property color tint: view.audioService.isMonoChecking ? VornTheme.warning : VornTheme.accent
                    implicitWidth: tagText.implicitWidth + 16
                    implicitHeight: tagText.implicitHeight + 8
                    Accessible.role: Accessible.StaticText
                    Accessible.name: tagText.text

                    VornPanel {
                        anchors.fill: parent
                        radius: height / 2
                        fillColor: VornTheme.withOpacity(tag.tint, 0.12)
                    }
                    VornText {
                        id: tagText
                        anchors.centerIn: parent
                        text: view.audioService.isMonoChecking ? "MONO" : "STEREO"
                        design: VornFonts.Monospaced
                        size: 10
                        weight: Font.Bold
                        color: tag.tint
                        Accessible.ignored: true
                    }
                }
            }
            Item {
                id: scopeSlot
                Layout.fillWidth: true
                Layout.preferredHeight: 180
            }
            Item {
                id: correlationSlot
                Layout.fillWidth: true
                Layout.preferredHeight: 18
            }
            RowLayout {
                Layout.fillWidth: true
                VornText {
                    text: "\u22121.0  Fuera de Fase"
                    design: VornFonts.Monospaced
                    size: 9
                    color: VornTheme.inkMuted
                }
                // The microphone has no stereo image: its figure is an estimate.
                VornText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: view.mix.correlationEstimated ? "estimado" : ""
                    design: VornFonts.Monospaced
                    size: 9
                    color: VornTheme.inkMuted
                    Accessible.ignored: true
                }
                VornText {
                    text: "En Fase  +1.0"
                    design: VornFonts.Monospaced
                    size: 9
                    color: VornTheme.inkMuted
                }
            }
        }
    }

    LiquidGlass {
        Layout.fillWidth: true
        cornerRadius: 20

        // Redrawn at every update: over the card, not in its cached content.
        // Louder than 0 dB, a bar grows above its 90-point frame.
        overlay: BandMaskingChart {
            objectName: "maskingBars"
            x: maskingSlot.x
            y: maskingSlot.y + maskingSlot.height - height
            width: maskingSlot.width
            height: 120
            levels: view.audioService.liveFftMagnitudes
            maskingThreshold: -20
        }

        ColumnLayout {
            width: parent.width
            spacing: 12

            VornCardTitle {
                Layout.fillWidth: true
                emoji: "⚡️"
                text: "Análisis de Enmascaramiento de Frecuencias"
                size: 13
                wrapMode: Text.WordWrap
            }
            Item {
                id: maskingSlot
                Layout.fillWidth: true
                Layout.preferredHeight: 90
            }
            VornText {
                Layout.fillWidth: true
                text: "Las bandas en rojo superan el umbral de enmascaramiento típico. Reduce o corta con sidechain."
                size: 10
                italic: true
                color: VornTheme.inkMuted
                wrapMode: Text.WordWrap
            }
        }
    }
}
