import QtQuick

// Scroll views for the demo's auto-scroll: one that barely overflows
// holding a tall nested one, then a tall one.
Item {
    width: 390
    height: 844

    Flickable {
        objectName: "barelyOverflowing"
        width: parent.width
        height: 400
        contentHeight: 440 // 40 points over: not enough

        Flickable {
            objectName: "nestedTall"
            width: parent.width
            height: 200
            contentHeight: 600
            topMargin: 10
            bottomMargin: 20
        }
    }
    Flickable {
        objectName: "tall"
        y: 400
        width: parent.width
        height: 400
        contentHeight: 1000
    }
}
