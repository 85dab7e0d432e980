import QtQuick
import Qt5Compat.GraphicalEffects
import VornStudio.Theme

// The floating bottom bar: one item per tab, the selected one highlighted
// (none when `selectedTab` is outside the table). A tap reports the item's
// index; the owner decides what it does (ContentViewModel.tapTab).
Item {
    id: bar

    property var tabs: []
    property real selectedTab: 0
    signal tapped(int index)

    readonly property bool shaderEffects: GraphicsInfo.api !== GraphicsInfo.Software
                                          && GraphicsInfo.api !== GraphicsInfo.Unknown

    implicitHeight: row.height + 20

    Accessible.role: Accessible.PageTabList
    Accessible.name: "Navegación principal"

    Item {
        id: background
        anchors.fill: parent

        layer.enabled: bar.shaderEffects
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, 0.6)
            radius: 30
            samples: 61
            verticalOffset: -4
            transparentBorder: true
        }

        VornPanel {
            anchors.fill: parent
            radius: 28
            fillColor: VornTheme.ultraThinMaterial
        }
        VornPanel {
            anchors.fill: parent
            radius: 28
            fillColor: Qt.rgba(0, 0, 0, 0.5)
            strokeWidth: 1.2
            strokeGradient: VornTheme.tabBarRim
        }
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
                shaderEffects: bar.shaderEffects
                onTapped: bar.tapped(index)
            }
        }
    }
}
