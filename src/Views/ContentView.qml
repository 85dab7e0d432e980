import QtQuick
import VornStudio.Theme
import "Components"

// Root view: the selected screen over the background, the tab bar floating
// at the bottom.
Item {
    id: root

    required property QtObject shell

    readonly property var screenTitles: ["MonitorLevelerView", "AcousticSweepView", "MixAssistantView",
                                         "MacSyncView", "DonationView"]

    Rectangle {
        anchors.fill: parent
        color: VornTheme.bg
    }

    Loader {
        id: screenLoader
        anchors.fill: parent
        sourceComponent: placeholder
    }

    Component {
        id: placeholder
        PlaceholderView {
            screenName: root.screenTitles[root.shell.screen]
            label: root.shell.tabs[Math.min(root.shell.screen, 4)].label
        }
    }

    VornTabBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.bottomMargin: 2
        tabs: root.shell.tabs
        selectedTab: root.shell.selectedTab
        onTapped: index => root.shell.tapTab(index)
    }

    Component.onCompleted: shell.appear()
    Component.onDestruction: shell.disappear()
}
