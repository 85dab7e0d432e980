import QtQuick
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// Tab 0: pick the monitor being aimed and the tool, the bubble reticle with
// its lock button or the angle panel with its target button. While the
// screen exists its model streams the motion to the studio server.
VornScreen {
    id: view

    required property ContentViewModel shell
    readonly property string screenName: "MonitorLevelerView"
    readonly property MonitorLevelerModel leveler: shell.makeLevelerModel(view)

    background: Component {
        AmbientBackground {
            glowCenter: Qt.point(1, 0)
            glowRadius: 500
        }
    }

    header: VornScreenHeader {
        title: "VORN PRO"
        subtitle: ""
        gradient: true
        VornStatusPill {
            objectName: "statusPill"
            text: view.leveler.statusLook.text
            tint: view.leveler.statusLook.tint
            pulsing: view.leveler.statusLook.pulsing
        }
    }

    VornSegmentedToggle {
        id: toolToggle
        objectName: "toolToggle"
        Layout.fillWidth: true
        options: view.leveler.toolOptions
        accessibilityLabel: "Herramienta de nivelación"
        onSelectionChanged: view.leveler.tool = selection
        Binding { target: toolToggle; property: "selection"; value: view.leveler.tool }
    }

    VornSegmentedToggle {
        id: speakerToggle
        objectName: "speakerToggle"
        Layout.fillWidth: true
        options: view.leveler.speakerOptions
        accessibilityLabel: "Monitor a nivelar"
        onChange: value => view.leveler.chooseSpeaker(value)
        Binding { target: speakerToggle; property: "selection"; value: view.leveler.selectedSpeaker }
    }

    // The tool and its button; a new tool fades in.
    Loader {
        id: toolSlot
        objectName: "toolSlot"
        Layout.fillWidth: true
        sourceComponent: !view.leveler.showsTool ? noMotionCard : view.leveler.showsReticle ? reticleTool : angleTool
        onLoaded: if (status === Loader.Ready && fadeIn.armed) fadeIn.restart()

        NumberAnimation {
            id: fadeIn
            property bool armed
            target: toolSlot.item
            property: "opacity"
            from: 0
            to: 1
            duration: VornTheme.reduceMotion ? 0 : 350
            easing.type: Easing.InOutQuad
        }
        Component.onCompleted: fadeIn.armed = true
    }

    VornText {
        objectName: "hint"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 4
        text: view.leveler.hint
        design: VornFonts.Rounded
        size: 11
        color: VornTheme.inkDim
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    Component {
        id: noMotionCard
        LiquidGlass {
            objectName: "noMotionCard"
            cornerRadius: 20

            ColumnLayout {
                width: parent.width
                spacing: 10
                RowLayout {
                    spacing: 8
                    VornSymbol { name: "exclamationmark.triangle.fill"; size: 16; color: VornTheme.warning }
                    VornText {
                        objectName: "noMotionTitle"
                        text: view.leveler.noMotionTitle
                        design: VornFonts.Rounded
                        weight: Font.Bold
                        size: 15
                    }
                }
                VornText {
                    objectName: "noMotionHint"
                    Layout.fillWidth: true
                    text: view.leveler.noMotionHint
                    size: 12
                    color: VornTheme.inkMuted
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    Component {
        id: reticleTool
        ColumnLayout {
            spacing: 16
            GyroReticleView {
                objectName: "reticle"
                Layout.fillWidth: true
                motion: view.leveler.motion
                selectedSpeaker: view.leveler.selectedSpeaker
                span: 15
                tolerance: 1.5
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                VornActionButton {
                    objectName: "lockButton"
                    title: view.leveler.lockLook.title
                    icon: view.leveler.lockLook.icon
                    kind: view.leveler.lockLook.kind
                    fullWidth: true
                    onAction: view.leveler.toggleLock()
                }
            }
        }
    }

    Component {
        id: angleTool
        ColumnLayout {
            spacing: 16
            AngleAdjustView {
                objectName: "anglePanel"
                Layout.fillWidth: true
                motion: view.leveler.motion
                selectedSpeaker: view.leveler.selectedSpeaker
            }
            VornActionButton {
                objectName: "targetButton"
                title: "FIJAR OBJETIVO EN EL ÁNGULO ACTUAL"
                icon: "target"
                kind: VornButtonKind.Primary
                fullWidth: true
                onAction: view.leveler.fixTargetAtCurrentAngle()
            }
        }
    }

    Component.onCompleted: leveler.appear()
    Component.onDestruction: leveler.disappear()
}
