import QtQuick
import VornStudio.Theme

// Equal-width segments, one per option ({value, label}), the one whose value
// equals `selection` highlighted; screen readers find them in a group named
// `accessibilityLabel`. A tap on another segment plays a tap
// haptic, stores its value in `selection`, then emits change(value). A tap
// on the selected segment does nothing. To share the selection with an
// owner both ways, feed it with a Binding element (which the toggle's own
// writes leave in place, unlike `selection: owner.x`) and store it back:
//     Binding { target: toggle; property: "selection"; value: owner.x }
//     onSelectionChanged: owner.x = selection
Item {
    id: toggle

    property var options: []
    property var selection
    property string accessibilityLabel
    signal change(var value)

    implicitHeight: 42
    Accessible.role: Accessible.Grouping
    Accessible.name: accessibilityLabel

    Row {
        id: row
        anchors.fill: parent
        spacing: 8

        Repeater {
            model: toggle.options

            delegate: Item {
                id: segment
                required property var modelData
                readonly property bool isSelected: modelData.value === toggle.selection

                // 1 when selected, 0 otherwise, sprung in between.
                property real emphasis: isSelected ? 1 : 0
                Behavior on emphasis {
                    enabled: !VornTheme.reduceMotion
                    SpringAnimation { spring: VornTheme.toggleSpring.spring; damping: VornTheme.toggleSpring.damping }
                }

                width: (row.width - row.spacing * (toggle.options.length - 1)) / Math.max(1, toggle.options.length)
                height: 42

                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.selectable: true
                Accessible.selected: isSelected
                Accessible.onPressAction: segment.tap()
                activeFocusOnTab: true
                Keys.forwardTo: [ring]

                function tap() {
                    if (isSelected)
                        return;
                    VornTheme.tap();
                    toggle.selection = modelData.value;
                    toggle.change(modelData.value);
                }

                VornPanel {
                    anchors.fill: parent
                    radius: 12
                    fillColor: Qt.rgba(1, 1, 1, 0.05)
                    strokeColor: Qt.rgba(1, 1, 1, 0.12)
                    strokeWidth: 1
                    opacity: 1 - segment.emphasis
                }
                VornPanel {
                    anchors.fill: parent
                    radius: 12
                    fillGradient: VornTheme.accentGradient
                    opacity: segment.emphasis
                }
                VornText {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    text: segment.modelData.label
                    design: VornFonts.Rounded
                    weight: Font.Bold
                    size: 12
                    color: Qt.tint(VornTheme.ink, Qt.rgba(0, 0, 0, Math.max(0, Math.min(1, segment.emphasis))))
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.ceil(12 * 0.8)
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                VornFocusRing {
                    id: ring
                    cornerRadius: 12
                    onActivated: segment.tap()
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: segment.tap()
                }
            }
        }
    }
}
