import QtQuick
import VornStudio.Theme

// The floating bottom bar: one item per tab, the selected one highlighted
// (none when `selectedTab` is outside the table). A tap reports the item's
// index; the owner decides what it does (ContentViewModel.tapTab). With
// `eased` the highlight moves with a 0.35 s ease-in-out instead of a spring.
Item {
    id: bar

    property var tabs: []
    property real selectedTab: 0
    property bool eased
    signal tapped(int index)

    implicitHeight: row.height + 20

    Accessible.role: Accessible.PageTabList
    Accessible.name: "Navegación principal"

    // The material with a black veil over it, as one fill. Without a blur of
    // what scrolls under the bar, the veil must hide it: at 0.85 the content
    // is a faint shade and the labels stand alone.
    readonly property color fill: VornTheme.composite(Qt.rgba(0, 0, 0, 0.85), VornTheme.ultraThinMaterial)

    // Black at 0.6, as translucent as the background that casts it.
    VornShadow {
        anchors.fill: parent
        anchors.margins: -margin
        cornerRadius: 28
        color: Qt.rgba(0, 0, 0, 0.6 * bar.fill.a)
        blurRadius: 30
        offsetY: -4
    }
    VornPanel {
        anchors.fill: parent
        radius: 28
        fillColor: bar.fill
        strokeWidth: 1.2
        strokeGradient: VornTheme.tabBarRim
    }

    Row {
        id: row
        x: 8
        y: 10
        width: parent.width - 16
        height: childrenRect.height

        Repeater {
            model: bar.tabs

            delegate: VornTabItem {
                required property int index
                required property var modelData

                width: row.width / Math.max(1, bar.tabs.length)
                icon: modelData.icon
                label: modelData.label
                isSelected: index === bar.selectedTab
                eased: bar.eased
                onTapped: bar.tapped(index)
            }
        }
    }
}
