import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import VornStudio.Theme

// A screen's header: the title (optionally in the title gradient) over an
// optional subtitle, and an accessory (the items declared inside) at the
// trailing end, all on the first text baseline.
RowLayout {
    id: header

    property string title
    property string subtitle
    property bool gradient
    default property alias accessory: accessorySlot.data

    readonly property bool shaderEffects: GraphicsInfo.api !== GraphicsInfo.Software
                                          && GraphicsInfo.api !== GraphicsInfo.Unknown

    spacing: 12

    Accessible.role: Accessible.Heading
    Accessible.name: subtitle === "" ? title : title + ", " + subtitle

    ColumnLayout {
        Layout.alignment: Qt.AlignBaseline
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        spacing: 3

        Text {
            id: titleText
            Layout.fillWidth: true
            text: header.title
            color: VornTheme.ink
            font.family: VornTheme.roundedFont
            font.pixelSize: 19
            font.weight: Font.Black
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 19 * 0.75
            elide: Text.ElideRight
            Accessible.ignored: true

            // Without shader effects (software rendering) the title keeps the ink colour.
            layer.enabled: header.gradient && header.shaderEffects
            layer.effect: LinearGradient {
                start: Qt.point(0, 0)
                end: Qt.point(titleText.contentWidth, 0)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: VornTheme.ink }
                    GradientStop { position: 1; color: VornTheme.accentSoft }
                }
            }
        }
        Text {
            Layout.fillWidth: true
            visible: header.subtitle !== ""
            text: header.subtitle
            color: VornTheme.inkMuted
            font.family: VornTheme.monospacedFont
            font.pixelSize: 11
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }

    Item {
        Layout.minimumWidth: 8
        Layout.preferredWidth: 8
    }

    Item {
        id: accessorySlot
        Layout.alignment: Qt.AlignBaseline
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        baselineOffset: children.length > 0 ? children[0].baselineOffset : 0
    }
}
