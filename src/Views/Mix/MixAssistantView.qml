import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// Tab 2: the source, then the buttons that start or stop live analysis and
// fold the input to mono (first, so that they show without scrolling), the
// mix visualizers from the live band levels and the loudness card. Leaving
// the tab does not stop the analysis.
VornScreen {
    id: view

    required property ContentViewModel shell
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

    VornSegmentedToggle {
        id: sourceToggle
        objectName: "sourceToggle"
        Layout.fillWidth: true
        options: view.mix.sourceOptions
        accessibilityLabel: "Fuente de análisis"
        onSelectionChanged: view.mix.source = selection
        Binding { target: sourceToggle; property: "selection"; value: view.mix.source }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        VornPlainButton {
            objectName: "analysisButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: 44
            shadowOffsetY: 3
            title: view.mix.analysisLook.title
            icon: view.mix.analysisLook.icon
            fillStart: view.mix.analysisLook.gradientStart
            fillEnd: view.mix.analysisLook.gradientEnd
            shadowColour: view.mix.analysisLook.shadow
            onTapped: view.mix.toggleAnalysis()
        }
        VornPlainButton {
            objectName: "monoButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: 44
            shadowOffsetY: 3
            title: "CHECK MONO"
            icon: view.mix.monoLook.icon
            textColour: view.mix.monoLook.text
            fillStart: view.mix.monoLook.background
            shadowColour: view.mix.monoLook.shadow
            borderColour: Qt.rgba(1, 1, 1, 0.12)
            onTapped: view.mix.toggleMono()
        }
    }

    MixVisualizerView {
        Layout.fillWidth: true
        mix: view.mix
    }

    LoudnessCard {
        objectName: "loudnessCard"
        Layout.fillWidth: true
        mix: view.mix
        shown: view.visible
    }

    Item {
        Layout.preferredHeight: 96
    }
}
