import QtQuick
import VornStudio.Theme
import "Components"

// Stands in for a screen that is not built yet, named so that nobody takes it
// for the real thing.
VornScreen {
    id: view

    property string screenName
    property string label

    header: VornScreenHeader {
        title: view.label
        subtitle: ""
        gradient: true
    }

    VornText {
        text: view.screenName + " — en construcción"
        color: VornTheme.inkMuted
        design: VornFonts.Monospaced
        size: 12
    }
}
