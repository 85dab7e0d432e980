import QtQuick
import QtQuick.Layouts
import VornStudio.Theme

// The small title over a choice on the room's cards. The choice itself
// carries the same name for screen readers.
VornText {
    Layout.topMargin: 2
    size: 11
    weight: Font.DemiBold
    color: VornTheme.inkMuted
    Accessible.ignored: true
}
