import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens
import "Components"

// Tab 2: the mix visualizers from the live band levels, the loudness card,
// and the buttons that start or stop live analysis and fold the vectorscope
// to mono. Leaving the tab does not stop the analysis.
VornScreen {
    id: view

    required property QtObject shell
    readonly property string screenName: "MixAssistantView"
    readonly property MixAssistantModel mix: shell.makeMixModel(view)

    spacing: 18

    background: Component {
        VornRadialGlow {
            center: Qt.point(width / 2, height)
            startRadius: 30
            endRadius: 400
            color: VornTheme.withOpacity(VornTheme.accentDeep, 0.1)
        }
    }

    header: VornScreenHeader {
        title: "ASISTENTE DE MEZCLA"
        subtitle: ""
        gradient: true
    }

    MixVisualizerView {
        Layout.fillWidth: true
        audioService: view.mix.audio
        isMonoCheck: view.mix.isMonoChecking
    }

    LiquidGlass {
        Layout.fillWidth: true
        cornerRadius: 20

        ColumnLayout {
            width: parent.width
            spacing: 14
            VornText {
                text: "📊 Medición EBU R128 • LUFS"
                size: 13
                weight: Font.Bold
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: view.mix.readouts
                    delegate: LufsReadout {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: modelData.label
                        value: modelData.value
                        unit: modelData.unit
                        colour: modelData.colour
                        judgement: modelData.judgement
                        judgementColour: modelData.judgementColour
                    }
                }
            }
        }
    }

    // A plain button of this screen: no tap haptic, 44 points tall.
    component PlainButton: Item {
        id: button
        property string title
        property string icon
        property color textColour: "black"
        // A left-to-right gradient; a plain fill has both ends alike.
        property color fillStart: "transparent"
        property color fillEnd: fillStart
        property color shadowColour: "transparent"
        property color borderColour: "transparent"
        signal tapped()

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 44
        Accessible.role: Accessible.Button
        Accessible.name: title
        Accessible.onPressAction: button.tapped()

        VornShadow {
            anchors.fill: parent
            anchors.margins: -margin
            cornerRadius: 14
            color: button.shadowColour
            blurRadius: 8
            offsetY: 3
        }
        VornPanel {
            anchors.fill: parent
            radius: 14
            fillGradient: VornTheme.linearGradient([button.fillStart, button.fillEnd], Qt.point(0, 0.5), Qt.point(1, 0.5))
            strokeColor: button.borderColour
            strokeWidth: 1
        }
        Row {
            anchors.centerIn: parent
            spacing: 6
            opacity: tapArea.pressed ? 0.7 : 1
            VornSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: button.icon
                size: 13
                color: button.textColour
            }
            VornText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.title
                design: VornFonts.Rounded
                size: 13
                weight: Font.Bold
                color: button.textColour
                Accessible.ignored: true
            }
        }
        MouseArea {
            id: tapArea
            anchors.fill: parent
            onClicked: button.tapped()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        PlainButton {
            objectName: "analysisButton"
            title: view.mix.analysisTitle
            icon: view.mix.analysisIcon
            fillStart: view.mix.analysisGradientStart
            fillEnd: view.mix.analysisGradientEnd
            shadowColour: view.mix.analysisShadow
            onTapped: view.mix.toggleAnalysis()
        }
        PlainButton {
            objectName: "monoButton"
            title: "CHECK MONO"
            icon: view.mix.monoIcon
            textColour: view.mix.monoText
            fillStart: view.mix.monoBackground
            shadowColour: view.mix.monoShadow
            borderColour: Qt.rgba(1, 1, 1, 0.12)
            onTapped: view.mix.toggleMono()
        }
    }

    Item {
        Layout.preferredHeight: 96
    }
}
