#pragma once

#include <QQuickPaintedItem>

// A painted item kept as a texture: it repaints only when resized or when a
// property that changes its look is set through assign(), so drawing it costs
// nothing on the frames in between.
class VornPaintedItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit VornPaintedItem(QQuickItem* parent = nullptr);

signals:
    void appearanceChanged();

protected:
    // Sets `field` and repaints when `value` differs; tells whether it did.
    template <typename T>
    bool assign(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        emit appearanceChanged();
        update();
        return true;
    }
};
