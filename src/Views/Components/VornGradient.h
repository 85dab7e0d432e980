#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QVariantList>

// A linear gradient whose colours are spread evenly from its start point to its
// end point. Points are unit points of the shape's own bounds: x to the right,
// y downwards, (0, 0) the top-leading corner.
class VornGradient {
    Q_GADGET
    Q_PROPERTY(QVariantList colors READ colorList CONSTANT)
    Q_PROPERTY(QList<qreal> positions READ positions CONSTANT)
    Q_PROPERTY(QPointF startPoint MEMBER startPoint CONSTANT)
    Q_PROPERTY(QPointF endPoint MEMBER endPoint CONSTANT)

public:
    struct UnitPoint {
        static constexpr QPointF topLeading{0, 0};
        static constexpr QPointF top{0.5, 0};
        static constexpr QPointF topTrailing{1, 0};
        static constexpr QPointF leading{0, 0.5};
        static constexpr QPointF trailing{1, 0.5};
        static constexpr QPointF bottom{0.5, 1};
        static constexpr QPointF bottomTrailing{1, 1};
    };

    VornGradient() = default;
    VornGradient(QList<QColor> colors, QPointF start, QPointF end)
        : colors(std::move(colors))
        , startPoint(start)
        , endPoint(end)
    {
    }

    // Stop positions: 0 and 1 for two colours, 0, 0.5 and 1 for three, and so on.
    QList<qreal> positions() const
    {
        QList<qreal> result;
        const qsizetype last = colors.size() - 1;
        for (qsizetype i = 0; i <= last; ++i)
            result.append(last > 0 ? static_cast<qreal>(i) / static_cast<qreal>(last) : 0.0);
        return result;
    }

    QVariantList colorList() const
    {
        QVariantList result;
        for (const QColor& color : colors)
            result.append(color);
        return result;
    }

    bool operator==(const VornGradient&) const = default;

    QList<QColor> colors;
    QPointF startPoint;
    QPointF endPoint;
};
Q_DECLARE_METATYPE(VornGradient)
