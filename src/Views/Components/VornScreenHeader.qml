import QtQuick
import Qt5Compat.GraphicalEffects
import VornStudio.Theme

// A screen's header: the title (optionally in the title gradient) over an
// optional subtitle, and an accessory (the item declared inside) at the
// trailing end. Title and accessory sit on the same first text baseline; an
// accessory without text aligns its bottom edge there.
Item {
    id: header

    property string title
    property string subtitle
    property bool gradient
    default property alias accessory: accessorySlot.data

    readonly property bool shaderEffects: GraphicsInfo.api !== GraphicsInfo.Software
                                          && GraphicsInfo.api !== GraphicsInfo.Unknown
    // The first accessory that is shown; a hidden one takes no room.
    readonly property Item accessoryItem: {
        for (let i = 0; i < accessorySlot.children.length; ++i)
            if (accessorySlot.children[i].visible)
                return accessorySlot.children[i];
        return null;
    }
    readonly property real titleBaseline: titleText.baselineOffset
    readonly property real accessoryBaseline: !accessoryItem ? 0
                                              : accessoryItem.baselineOffset > 0 ? accessoryItem.baselineOffset
                                                                                 : accessoryItem.height
    // Title column, 12 points, a spacer of at least 8 points, 12 points, accessory.
    readonly property real titleRoom: accessoryItem ? width - accessoryItem.width - 32 : width - 20

    baselineOffset: Math.max(titleBaseline, accessoryBaseline)
    implicitWidth: titleText.implicitWidth + (accessoryItem ? accessoryItem.width + 32 : 20)
    implicitHeight: Math.max(column.y + column.height, accessoryItem ? accessorySlot.y + accessoryItem.height : 0)

    // One element for the whole header, the accessory's text included (it
    // is a status pill on every screen), as a screen reader should read it.
    Accessible.role: Accessible.Heading
    Accessible.name: [title, subtitle, accessoryItem ? accessoryItem.Accessible.name : ""]
                     .filter(part => part !== "").join(", ")
    onAccessoryItemChanged: if (accessoryItem) accessoryItem.Accessible.ignored = true

    Column {
        id: column
        y: header.baselineOffset - header.titleBaseline
        width: Math.max(0, header.titleRoom)
        spacing: 3

        VornText {
            id: titleText
            width: parent.width
            text: header.title
            design: VornFonts.Rounded
            weight: Font.Black
            size: 19
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.ceil(19 * 0.75)
            elide: Text.ElideRight
            Accessible.ignored: true

            // Without shader effects (software rendering) the title keeps the ink colour.
            layer.enabled: header.gradient && header.shaderEffects
            layer.effect: LinearGradient {
                cached: true
                start: Qt.point(0, 0)
                end: Qt.point(titleText.contentWidth, 0)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: VornTheme.ink }
                    GradientStop { position: 1; color: VornTheme.accentSoft }
                }
            }
        }
        VornText {
            width: parent.width
            visible: header.subtitle !== ""
            text: header.subtitle
            design: VornFonts.Monospaced
            weight: Font.Medium
            size: 11
            color: VornTheme.inkMuted
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }

    Item {
        id: accessorySlot
        x: header.width - (header.accessoryItem ? header.accessoryItem.width : 0)
        y: header.baselineOffset - header.accessoryBaseline
    }
}
