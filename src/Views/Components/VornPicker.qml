import QtQuick
import QtQuick.Controls.Basic
import VornStudio.Theme

// A drop-down choice in the app's dark look: the chosen entry in the accent,
// the list in a rounded dark panel with the app's fonts. `caption` names it
// for screen readers; each entry is read by its text. Choices arrive as
// activated(index), as from any ComboBox. Entries are strings, or objects
// read through textRole.
ComboBox {
    id: picker

    property string caption

    padding: 8
    font: VornTheme.font(VornFonts.Default, Font.Normal, 15)
    Accessible.name: caption

    background: VornPanel {
        radius: 10
        fillColor: Qt.rgba(0, 0, 0, 0.3)
    }
    VornFocusRing { cornerRadius: 10 }
    contentItem: VornText {
        leftPadding: 4
        rightPadding: 24
        text: picker.displayText
        size: 15
        color: VornTheme.accent
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    indicator: VornSymbol {
        x: picker.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.up.chevron.down"
        size: 13
        color: VornTheme.accent
    }

    // A button rather than Qt's list entry, whose role offers a screen
    // reader nothing to press.
    delegate: AbstractButton {
        id: entry

        required property var modelData
        required property int index
        readonly property bool isChosen: index === picker.currentIndex
        readonly property bool isHighlighted: index === picker.highlightedIndex

        width: ListView.view ? ListView.view.width : picker.width
        padding: 10
        hoverEnabled: true
        text: picker.textRole ? modelData[picker.textRole] : modelData
        Accessible.name: text
        Accessible.onPressAction: entry.clicked() // the list takes a click as the choice
        Accessible.selectable: true
        Accessible.selected: isChosen

        contentItem: VornText {
            text: entry.text
            size: 15
            weight: entry.isChosen ? Font.DemiBold : Font.Normal
            color: entry.isChosen ? VornTheme.accent : VornTheme.ink
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        background: VornPanel {
            radius: 8
            fillColor: entry.isHighlighted || entry.down ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        }
    }

    popup: Popup {
        y: picker.height + 4
        width: picker.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
        padding: 6

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: picker.popup.visible ? picker.delegateModel : null
            currentIndex: picker.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: VornPanel {
            radius: 12
            fillColor: VornTheme.composite(VornTheme.bgCard, VornTheme.bg) // opaque: the page must not show through
            strokeColor: VornTheme.hairline
            strokeWidth: 1
        }
    }
}
