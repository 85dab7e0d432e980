import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// The "AJUSTE DE ÁNGULO" tool: the current roll against the selected
// speaker's signed toe-in target, the error on a bar with a central zone,
// and the controls that set the target magnitude (half-degree steps, the
// current angle, a 0…45 slider) and reset the tilt reference.
LiquidGlass {
    id: view

    required property MotionService motion
    property string selectedSpeaker: "left"

    cornerRadius: 24
    isGlowing: panel.inAngle
    glowColor: panel.inAngle ? VornTheme.success : VornTheme.accent

    AngleAdjustModel {
        id: panel
        motion: view.motion
        selectedSpeaker: view.selectedSpeaker
    }

    ColumnLayout {
        width: parent.width
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            VornSymbol { name: "angle"; size: 14; color: VornTheme.ink }
            VornText { text: "Ajuste de ángulo"; design: VornFonts.Rounded; weight: Font.Bold; size: 14 }
            Item { Layout.fillWidth: true }
            VornStatusPill {
                objectName: "anglePill"
                text: panel.pillLook.text
                tint: panel.pillLook.tint
                pulsing: panel.pillLook.pulsing
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            VornText {
                objectName: "readout"
                Layout.alignment: Qt.AlignBaseline
                text: panel.readoutText
                design: VornFonts.Rounded
                weight: Font.Black
                size: 46
                color: panel.inAngle ? VornTheme.success : VornTheme.ink
            }
            VornText {
                Layout.alignment: Qt.AlignBaseline
                text: "°"
                design: VornFonts.Rounded
                weight: Font.ExtraBold
                size: 22
                color: VornTheme.inkMuted
                Accessible.ignored: true
            }
            Item { Layout.fillWidth: true }
            Column {
                Layout.alignment: Qt.AlignBaseline
                baselineOffset: objective.baselineOffset
                spacing: 2
                VornText {
                    id: objective
                    anchors.right: parent.right
                    text: "OBJETIVO"
                    design: VornFonts.Monospaced
                    weight: Font.Bold
                    size: 10
                    color: VornTheme.inkMuted
                }
                VornText {
                    objectName: "objectiveValue"
                    anchors.right: parent.right
                    text: panel.targetText
                    design: VornFonts.Monospaced
                    weight: Font.Bold
                    size: 15
                    color: VornTheme.accentSoft
                }
            }
        }

        // The error bar; its caption sits 22 points lower, inside the bar's
        // 18-point bottom inset and beyond.
        Item {
            id: bar
            objectName: "errorBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 14
            Layout.bottomMargin: 18

            VornPanel {
                anchors.fill: parent
                radius: height / 2
                fillColor: Qt.rgba(1, 1, 1, 0.06)
            }
            Rectangle {
                width: panel.zoneWidth(bar.width)
                height: bar.height
                x: (bar.width - width) / 2
                color: VornTheme.withOpacity(VornTheme.success, 0.22)
            }
            Item {
                id: marker
                objectName: "marker"
                readonly property color fill: panel.inAngle ? VornTheme.success : VornTheme.warning
                width: 6
                height: bar.height
                x: { panel.error; return panel.markerCenter(bar.width) - width / 2 }

                VornShadow {
                    anchors.fill: parent
                    anchors.margins: -margin
                    cornerRadius: 3
                    color: VornTheme.withOpacity(marker.fill, 0.7)
                    blurRadius: 6
                }
                VornPanel {
                    anchors.fill: parent
                    radius: 3
                    fillColor: marker.fill
                }
            }
            VornText {
                objectName: "errorCaption"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 22
                text: panel.errorText
                design: VornFonts.Monospaced
                weight: Font.Bold
                size: 11
                color: panel.inAngle ? VornTheme.success : VornTheme.inkMuted
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            VornActionButton {
                objectName: "stepDown"
                Layout.preferredHeight: 42
                title: "\u22120.5°"
                kind: VornButtonKind.Secondary
                onAction: panel.stepDown()
            }
            VornActionButton {
                objectName: "stepUp"
                Layout.preferredHeight: 42
                title: "+0.5°"
                kind: VornButtonKind.Secondary
                onAction: panel.stepUp()
            }
            Item { Layout.fillWidth: true }
            Item {
                id: useCurrent
                objectName: "useCurrentAngle"
                implicitWidth: useCurrentLabel.implicitWidth + 24
                implicitHeight: 42
                Accessible.role: Accessible.Button
                Accessible.name: useCurrentLabel.text
                Accessible.onPressAction: useCurrent.press()
                activeFocusOnTab: true
                Keys.forwardTo: [useCurrentRing]

                function press() {
                    VornTheme.tap();
                    panel.useCurrentAngle();
                }

                VornPanel {
                    anchors.fill: parent
                    radius: 12
                    fillColor: Qt.rgba(1, 1, 1, 0.06)
                    strokeColor: Qt.rgba(1, 1, 1, 0.14)
                    strokeWidth: 1
                }
                VornText {
                    id: useCurrentLabel
                    anchors.centerIn: parent
                    text: "Usar ángulo actual"
                    design: VornFonts.Rounded
                    weight: Font.Bold
                    size: 12
                    Accessible.ignored: true
                }
                VornFocusRing {
                    id: useCurrentRing
                    cornerRadius: 12
                    onActivated: useCurrent.press()
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: useCurrent.press()
                }
            }
        }

        Slider {
            id: slider
            objectName: "targetSlider"
            Layout.fillWidth: true
            from: 0
            to: 45
            stepSize: 0.5
            snapMode: Slider.SnapAlways
            value: view.motion ? view.motion.targetToeIn : 0
            onMoved: panel.setTarget(value)
            Accessible.name: "Ángulo objetivo"
            VornFocusRing { cornerRadius: 8 }

            background: Item {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                Rectangle {
                    anchors.fill: parent
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 0.14)
                }
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: VornTheme.accent
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 24
                height: 24
                radius: 12
                color: VornTheme.accentBright
            }
        }

        VornActionButton {
            objectName: "zeroButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            title: "CALIBRAR 0° (INCLINACIÓN)"
            icon: "gobackward.circle.fill"
            kind: VornButtonKind.Secondary
            fullWidth: true
            onAction: panel.setZero()
        }
    }
}
