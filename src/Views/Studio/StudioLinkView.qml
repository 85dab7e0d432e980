import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VornStudio.Theme
import VornStudio.Screens

// Tab 3: the link to the desktop studio server. The status card reads the
// shared network service; the buttons start a search, connect to a typed
// address, forget the saved server or open the settings.
VornScreen {
    id: view

    required property ContentViewModel shell
    readonly property string screenName: "StudioLinkView"
    readonly property StudioLinkModel studio: shell.makeStudioModel(view)
    readonly property StudioService network: studio.network

    spacing: 20

    header: VornScreenHeader {
        title: "ESTUDIO MAC & AU PLUGIN"
        subtitle: ""
    }

    // A text field on a dark well, in the monospaced face.
    component WellField: TextField {
        padding: 12
        font: VornTheme.font(VornFonts.Monospaced, Font.Normal, 14)
        color: VornTheme.ink
        placeholderTextColor: VornTheme.inkDim
        selectByMouse: true
        background: VornPanel {
            radius: 10
            fillColor: Qt.rgba(0, 0, 0, 0.4)
        }
        // Return in either field connects, as the button below does.
        onAccepted: view.studio.connectNow()
        VornFocusRing { cornerRadius: 10 }
    }

    LiquidGlass {
        objectName: "statusCard"
        Layout.fillWidth: true
        cornerRadius: 20
        isGlowing: view.network.isConnected
        glowColor: VornTheme.success

        ColumnLayout {
            width: parent.width
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item {
                    implicitWidth: 12
                    implicitHeight: 12
                    VornShadow {
                        anchors.fill: parent
                        anchors.margins: -margin
                        cornerRadius: 6
                        color: view.studio.statusColour
                        blurRadius: 8
                    }
                    Rectangle {
                        objectName: "statusDot"
                        anchors.fill: parent
                        radius: 6
                        color: view.studio.statusColour
                    }
                }
                VornText {
                    objectName: "statusTitle"
                    text: view.studio.statusTitle
                    design: VornFonts.Monospaced
                    size: 14
                    weight: Font.Bold
                }
                Item { Layout.fillWidth: true }
                Item {
                    objectName: "latencyBadge"
                    visible: view.network.isConnected
                    implicitWidth: latency.implicitWidth + 16
                    implicitHeight: latency.implicitHeight + 6
                    Accessible.role: Accessible.StaticText
                    Accessible.name: latency.text
                    VornPanel {
                        anchors.fill: parent
                        radius: height / 2
                        fillColor: VornTheme.withOpacity(VornTheme.accent, 0.15)
                    }
                    VornText {
                        id: latency
                        anchors.centerIn: parent
                        text: view.studio.latencyText
                        design: VornFonts.Monospaced
                        size: 11
                        weight: Font.Bold
                        color: VornTheme.accent
                        Accessible.ignored: true
                    }
                }
            }

            VornText {
                objectName: "statusMessage"
                Layout.fillWidth: true
                text: view.network.statusMessage
                design: VornFonts.Monospaced
                size: 12
                color: view.network.isConnected ? VornTheme.withOpacity(VornTheme.success, 0.9) : VornTheme.inkMuted
                wrapMode: Text.WordWrap
            }

            VornPlainButton {
                objectName: "settingsButton"
                Layout.fillWidth: true
                visible: view.studio.showsSettingsButton
                title: "ABRIR AJUSTES DE RED LOCAL"
                icon: "gearshape.fill"
                design: VornFonts.Monospaced
                size: 12
                radius: 10
                verticalPadding: 10
                fillStart: VornTheme.warning
                onTapped: view.studio.openSettings()
            }

            VornText {
                objectName: "settingsStatus"
                Layout.fillWidth: true
                visible: view.studio.showsSettingsButton && text.length > 0
                text: view.studio.settingsStatus
                design: VornFonts.Monospaced
                size: 11
                color: VornTheme.warning
                wrapMode: Text.WordWrap
            }

            Row {
                objectName: "hintRow"
                Layout.fillWidth: true
                visible: view.studio.showsHint
                spacing: 6
                VornSymbol {
                    name: "exclamationmark.triangle.fill"
                    size: 11
                    color: VornTheme.warning
                }
                VornText {
                    objectName: "hint"
                    width: parent.width - x
                    text: view.studio.hint
                    design: VornFonts.Monospaced
                    size: 11
                    color: VornTheme.withOpacity(VornTheme.warning, 0.9)
                    wrapMode: Text.WordWrap
                }
            }

            VornText {
                objectName: "readyText"
                Layout.fillWidth: true
                Layout.topMargin: 2
                visible: view.network.isConnected
                text: "✅ Listo para calibrar monitores y transmitir EQ al plugin AU de Logic Pro / Ableton."
                size: 11
                color: VornTheme.withOpacity(VornTheme.success, 0.9)
                wrapMode: Text.WordWrap
            }

            Rectangle {
                Layout.fillWidth: true
                visible: view.network.hasRemoteServerInfo
                implicitHeight: 1
                color: Qt.rgba(1, 1, 1, 0.1)
            }
            ColumnLayout {
                objectName: "remoteReport"
                Layout.fillWidth: true
                visible: view.network.hasRemoteServerInfo
                spacing: 4
                VornText {
                    text: "EL MAC REPORTA"
                    design: VornFonts.Monospaced
                    size: 9
                    weight: Font.Bold
                    color: VornTheme.inkMuted
                }
                VornText {
                    objectName: "remoteSummary"
                    Layout.fillWidth: true
                    text: view.network.remoteSummary
                    design: VornFonts.Monospaced
                    size: 11
                    color: view.network.seesIPhone ? VornTheme.withOpacity(VornTheme.success, 0.9) : VornTheme.inkMuted
                    wrapMode: Text.WordWrap
                }
            }

            VornText {
                objectName: "bonjourLine"
                Layout.fillWidth: true
                visible: view.studio.bonjourText !== ""
                text: view.studio.bonjourText
                design: VornFonts.Monospaced
                size: 10
                color: VornTheme.withOpacity(VornTheme.accent, 0.8)
                wrapMode: Text.WordWrap
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10

        VornPlainButton {
            objectName: "searchButton"
            Layout.fillWidth: true
            enabled: !view.network.isSearching
            title: view.studio.searchTitle
            icon: "antenna.radiowaves.left.and.right"
            design: VornFonts.Default
            textColour: VornTheme.ink
            radius: 12
            fillStart: Qt.rgba(1, 1, 1, view.network.isSearching ? 0.04 : 0.08)
            borderColour: Qt.rgba(1, 1, 1, 0.15)
            onTapped: view.studio.search()
        }
        VornText {
            Layout.alignment: Qt.AlignHCenter
            text: "Bonjour (_vorn._tcp) + barrido de tu subred Wi-Fi"
            design: VornFonts.Monospaced
            size: 10
            color: VornTheme.inkMuted
        }
    }

    LiquidGlass {
        Layout.fillWidth: true
        cornerRadius: 20

        ColumnLayout {
            width: parent.width
            spacing: 14

            VornCardTitle {
                emoji: "⚙️"
                text: "Dirección del Mac (IP o nombre .local)"
                size: 13
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                WellField {
                    id: hostField
                    objectName: "hostField"
                    Layout.fillWidth: true
                    placeholderText: view.studio.addressPlaceholder
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    Accessible.name: "Dirección del Mac"
                    onTextEdited: view.studio.inputHost = text
                    Binding on text { value: view.studio.inputHost }
                }
                WellField {
                    objectName: "portField"
                    Layout.preferredWidth: 80 + 24
                    placeholderText: "8080"
                    inputMethodHints: Qt.ImhDigitsOnly
                    Accessible.name: "Puerto"
                    onTextEdited: view.studio.inputPort = text
                    Binding on text { value: view.studio.inputPort }
                }
            }
            VornPlainButton {
                objectName: "connectButton"
                Layout.fillWidth: true
                title: "CONECTAR AHORA"
                design: VornFonts.Default
                radius: 12
                verticalPadding: 14
                fillStart: VornTheme.accent
                shadowColour: VornTheme.withOpacity(VornTheme.accent, 0.4)
                shadowRadius: 10
                onTapped: view.studio.connectNow()
            }
            RowLayout {
                objectName: "usingRow"
                Layout.fillWidth: true
                visible: view.network.serverHost !== ""
                VornText {
                    Layout.fillWidth: true
                    text: view.studio.usingText
                    design: VornFonts.Monospaced
                    size: 10
                    color: VornTheme.inkMuted
                    elide: Text.ElideRight
                }
                VornPlainButton {
                    objectName: "forgetButton"
                    title: "OLVIDAR"
                    design: VornFonts.Monospaced
                    size: 10
                    textColour: VornTheme.warning
                    verticalPadding: 4
                    onTapped: view.studio.forget()
                }
            }
        }
    }

    Item {
        Layout.preferredHeight: 12
    }

    Component.onCompleted: studio.appear()
}
