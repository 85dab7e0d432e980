import QtQuick
import QtQuick.Layouts
import VornStudio.Theme

// The frame of every tab screen: `background` behind everything (none
// unless given: the window's colour is the plain background), and a vertical scroll column inset 16
// points at the sides, 8 at the top and the tab bar's clearance at the
// bottom, `spacing` points between its rows. `header` is the column's first
// row; the items declared inside follow it (the column is a ColumnLayout:
// Layout.fillWidth spans it).
Item {
    id: screen

    property Component background
    property alias header: headerSlot.sourceComponent
    property real spacing: 16
    readonly property alias flickable: scroller
    default property alias content: column.data

    readonly property var insets: VornTheme.vornScreenInsets(8)

    Loader {
        anchors.fill: parent
        sourceComponent: screen.background
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: screen.insets.top + column.implicitHeight + screen.insets.bottom
        boundsBehavior: Flickable.DragOverBounds

        ColumnLayout {
            id: column
            x: 16
            y: screen.insets.top
            width: scroller.width - 32
            spacing: screen.spacing

            Loader {
                id: headerSlot
                Layout.fillWidth: true
                visible: item !== null
            }
        }
    }
}
