import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// Tab 4: an invitation to support the project through a payment link, with
// preset or typed amounts, the donate button and a copy of the link.
VornScreen {
    id: view

    required property ContentViewModel shell
    readonly property string screenName: "DonationView"
    readonly property DonationModel donation: shell.makeSupportModel(view)

    spacing: 20

    background: Component {
        VornRadialGlow {
            center: Qt.point(width, 0)
            startRadius: 20
            endRadius: 500
            color: VornTheme.withOpacity(VornTheme.accent, 0.08)
        }
    }

    header: RowLayout {
        ShimmerText {
            text: "APOYA EL PROYECTO"
            design: VornFonts.Rounded
            size: 18
            weight: Font.Black
        }
        Item { Layout.fillWidth: true }
        HeartPulseIcon {
            objectName: "heart"
            size: 26
        }
    }

    LiquidGlass {
        Layout.fillWidth: true
        cornerRadius: 22

        ColumnLayout {
            width: parent.width
            spacing: 16
            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 6
                implicitWidth: gift.implicitWidth
                implicitHeight: gift.implicitHeight
                VornShadow {
                    anchors.centerIn: parent
                    width: 44 + 2 * margin
                    height: 44 + 2 * margin
                    cornerRadius: 22
                    color: VornTheme.withOpacity(VornTheme.accent, 0.4)
                    blurRadius: 14
                }
                VornSymbol {
                    id: gift
                    name: "gift.fill"
                    size: 44
                    color: VornTheme.accent
                }
            }
            VornText {
                Layout.alignment: Qt.AlignHCenter
                text: "¿Te resulta útil VORN Studio?"
                design: VornFonts.Rounded
                size: 16
                weight: Font.Bold
            }
            VornText {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                text: "Tu apoyo ayuda a financiar el desarrollo del plugin AU, la calibración acústica y las mejoras de la app. Cualquier cantidad es bienvenida. 🎛️"
                size: 12
                color: VornTheme.inkMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
    }

    LiquidGlass {
        Layout.fillWidth: true
        cornerRadius: 20

        ColumnLayout {
            width: parent.width
            spacing: 14
            VornText {
                text: "ELIGE UN IMPORTE"
                design: VornFonts.Monospaced
                size: 11
                weight: Font.Bold
                color: VornTheme.inkMuted
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: view.donation.chips
                    delegate: AmountChip {
                        required property var modelData
                        objectName: "chip" + modelData.amount
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        amount: modelData.amount
                        label: modelData.label
                        isSelected: view.donation.customAmount === modelData.amount
                        onAction: {
                            view.donation.chooseChip(modelData.amount);
                            VornTheme.tap();
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Item {
                    implicitWidth: 32
                    implicitHeight: 32
                    VornPanel {
                        anchors.fill: parent
                        radius: 8
                        fillColor: Qt.rgba(0, 0, 0, 0.1)
                    }
                    VornSymbol {
                        anchors.centerIn: parent
                        name: "keyboard"
                        size: 12
                        color: VornTheme.inkMuted
                    }
                }
                TextField {
                    id: amountField
                    objectName: "amountField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    padding: 0
                    leftPadding: 12
                    placeholderText: "$0"
                    placeholderTextColor: VornTheme.inkDim
                    font: VornTheme.font(VornFonts.Rounded, Font.Medium, 15)
                    color: VornTheme.ink
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    selectByMouse: true
                    Accessible.name: "Importe"
                    onTextEdited: view.donation.typeAmount(text)
                    Binding on text { value: view.donation.amountText }
                    background: VornPanel {
                        radius: 12
                        fillColor: Qt.rgba(0, 0, 0, 0.3)
                    }
                    VornFocusRing { cornerRadius: 12 }
                }
                VornPlainButton {
                    objectName: "applyButton"
                    implicitWidth: 60
                    implicitHeight: 32
                    title: "Aplicar"
                    size: 12
                    radius: 8
                    fillStart: VornTheme.accent
                    onTapped: {
                        view.donation.applyRounding();
                        VornTheme.tap();
                    }
                }
            }
        }
    }

    Item {
        id: donate
        objectName: "donateButton"
        Layout.fillWidth: true
        implicitHeight: 54
        enabled: view.donation.hasLink
        opacity: enabled ? 1 : 0.5
        Accessible.role: Accessible.Button
        Accessible.name: "Donar con PayPal, " + donateLine.text
        Accessible.onPressAction: if (enabled) view.donation.donate()
        activeFocusOnTab: true
        Keys.forwardTo: [donateRing]

        VornShadow {
            anchors.fill: parent
            anchors.margins: -margin
            cornerRadius: 14
            color: VornTheme.withOpacity(VornTheme.accent, 0.4)
            blurRadius: 12
            offsetY: 6
        }
        VornPanel {
            anchors.fill: parent
            radius: 14
            fillGradient: VornTheme.linearGradient([VornTheme.accentBright, VornTheme.accent],
                                                   Qt.point(0, 0.5), Qt.point(1, 0.5))
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 10
            Item {
                implicitWidth: 28
                implicitHeight: 28
                VornPanel {
                    anchors.fill: parent
                    radius: 6
                    fillColor: VornTheme.accent
                }
                VornSymbol {
                    anchors.centerIn: parent
                    name: "play.fill"
                    size: 16
                    color: "black"
                }
            }
            Column {
                Layout.fillWidth: true
                spacing: 1
                VornText {
                    text: "Donar con PayPal"
                    design: VornFonts.Rounded
                    size: 15
                    weight: Font.Bold
                    color: "black"
                    Accessible.ignored: true
                }
                VornText {
                    id: donateLine
                    objectName: "donateLine"
                    width: parent.width
                    text: view.donation.donateLine
                    design: VornFonts.Monospaced
                    size: 10
                    color: "black"
                    // The whole link, the account's name included, on a second line when it needs one.
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
            VornSymbol {
                name: "arrow.up.right"
                size: 15
                color: "black"
            }
        }
        VornFocusRing {
            id: donateRing
            cornerRadius: 14
            onActivated: view.donation.donate()
        }
        MouseArea {
            anchors.fill: parent
            onClicked: view.donation.donate()
        }
    }

    VornPlainButton {
        objectName: "copyButton"
        Layout.fillWidth: true
        implicitHeight: 40
        enabled: view.donation.hasLink
        title: view.donation.showCopiedToast ? "¡Enlace copiado!" : "Copiar enlace de donación"
        icon: view.donation.showCopiedToast ? "checkmark" : "link"
        size: 12
        radius: 12
        textColour: VornTheme.accent
        fillStart: Qt.rgba(0, 0, 0, 0.2)
        onTapped: view.donation.copyLink()
    }

    LiquidGlass {
        Layout.fillWidth: true
        cornerRadius: 16

        ColumnLayout {
            width: parent.width
            spacing: 8
            Row {
                Layout.topMargin: 16
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                VornSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "heart.fill"
                    size: 12
                    color: VornTheme.accent
                }
                VornText {
                    text: "GRACIAS"
                    design: VornFonts.Monospaced
                    size: 13
                    weight: Font.Black
                    color: VornTheme.accent
                }
            }
            VornText {
                id: credit
                objectName: "creditLine"
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                text: oneLine.advanceWidth <= width ? view.donation.creditLine : view.donation.creditOnTwoLines
                design: VornFonts.Monospaced
                size: 11
                color: VornTheme.inkMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                TextMetrics {
                    id: oneLine
                    font: credit.font
                    text: view.donation.creditLine
                }
            }
        }
    }

    Item {
        Layout.preferredHeight: 96
    }
}
