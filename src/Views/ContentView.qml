import QtQuick
import VornStudio.Theme
import VornStudio.Screens

// Root view: the selected screen over the background (the window's own
// colour, VornTheme.bg, so no full-window layer is drawn for it), the tab bar
// floating at the bottom. Each tab has its own screen component: a tab switch
// destroys the old screen and creates the new one, so every screen starts
// from its initial state and its appear and disappear actions run.
Item {
    id: root

    required property ContentViewModel shell

    readonly property list<Component> screens: [leveler, room, mix, studio, support]

    Loader {
        objectName: "screenLoader"
        anchors.fill: parent
        sourceComponent: root.screens[root.shell.screen]
    }

    Component {
        id: leveler
        MonitorLevelerView { shell: root.shell }
    }
    Component {
        id: room
        RoomView { shell: root.shell }
    }
    Component {
        id: mix
        MixAssistantView { shell: root.shell }
    }
    Component {
        id: studio
        StudioLinkView { shell: root.shell }
    }
    Component {
        id: support
        DonationView { shell: root.shell }
    }

    VornTabBar {
        objectName: "tabBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.bottomMargin: 2
        tabs: root.shell.tabs
        selectedTab: root.shell.selectedTab
        eased: root.shell.selectionEased
        onTapped: index => root.shell.tapTab(index)
    }

    // Ctrl+1 … Ctrl+5 select the tabs as a tap on the bar does; Ctrl+Q quits.
    Instantiator {
        model: root.shell.tabs.length
        delegate: Shortcut {
            required property int index
            sequence: "Ctrl+" + (index + 1)
            onActivated: root.shell.tapTab(index)
        }
    }
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: Qt.quit()
    }

    Component.onCompleted: shell.appear()
    Component.onDestruction: shell.disappear()
}
