#include "Views/Mix/LoudnessHistoryChart.h"

#include "Views/Components/VornTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

LoudnessHistoryChart::LoudnessHistoryChart(QQuickItem* parent)
    : VornPaintedItem(parent)
{
    connect(this, &QQuickItem::visibleChanged, this, [this] {
        if (isVisible())
            update();
    });
}

void LoudnessHistoryChart::setLoudness(LiveLoudness* loudness)
{
    if (loudness_ == loudness)
        return;
    if (loudness_)
        disconnect(loudness_, nullptr, this, nullptr);
    loudness_ = loudness;
    if (loudness_)
        connect(loudness_, &LiveLoudness::historyChanged, this, &LoudnessHistoryChart::historyChanged);
    emit appearanceChanged();
    update();
}

void LoudnessHistoryChart::historyChanged()
{
    const double newest = loudness_->history().back().seconds;
    // Earlier than the last repaint: a new start.
    if (!isVisible() || (newest >= paintedSeconds_ && newest - paintedSeconds_ < repaintSeconds))
        return;
    paintedSeconds_ = newest;
    update();
}

double LoudnessHistoryChart::yFor(double lufs) const
{
    const double top = target_ + spanAbove;
    const double share = (top - lufs) / (spanAbove + spanBelow);
    return std::clamp(share, 0.0, 1.0) * height();
}

void LoudnessHistoryChart::paint(QPainter* painter)
{
    ++paints_;
    emit painted();
    const double w = width();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(boundingRect(), VornTheme::withOpacity(Qt::black, 0.3));
    // A faint line every 6 LU, the target's line dashed, under the bright loudness line.
    painter->setPen(QPen(VornTheme::withOpacity(Qt::white, 0.06), 1));
    for (double lu = -spanBelow; lu <= spanAbove; lu += 6)
        painter->drawLine(QPointF(0, yFor(target_ + lu)), QPointF(w, yFor(target_ + lu)));
    painter->setPen(QPen(VornTheme::accentDeep(), 1.5, Qt::DashLine));
    painter->drawLine(QPointF(0, yFor(target_)), QPointF(w, yFor(target_)));
    if (!loudness_ || loudness_->history().empty())
        return;

    // Newest at the right edge; silence breaks the line.
    const auto& history = loudness_->history();
    const double newest = history.back().seconds;
    QPainterPath line;
    bool drawing = false;
    for (const LiveLoudness::Point& point : history) {
        if (!std::isfinite(point.shortTerm)) {
            drawing = false;
            continue;
        }
        const QPointF at(w * (1.0 - (newest - point.seconds) / LiveLoudness::historySeconds), yFor(point.shortTerm));
        if (drawing)
            line.lineTo(at);
        else
            line.moveTo(at);
        drawing = true;
    }
    painter->setPen(QPen(VornTheme::accentBright(), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(line);
}
