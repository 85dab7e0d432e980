#pragma once

#include "Services/Monitors/ArrivalTexts.h"
#include "Services/Monitors/Monitor.h"

#include <QObject>
#include <QString>

#include <optional>

// Each monitor's arrival from its last sweep of its own, and what aligns
// the two. Changes on the main thread only.
class MonitorArrivals : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString leftText READ leftText NOTIFY changed)
    Q_PROPERTY(QString rightText READ rightText NOTIFY changed)
    Q_PROPERTY(QString differenceText READ differenceText NOTIFY changed)
    Q_PROPERTY(bool hasAny READ hasAny NOTIFY changed)
    Q_PROPERTY(bool hasBoth READ hasBoth NOTIFY changed)

public:
    using QObject::QObject;

    const std::optional<MonitorTiming>& left() const { return left_; }
    const std::optional<MonitorTiming>& right() const { return right_; }
    QString leftText() const { return lines_.left; }
    QString rightText() const { return lines_.right; }
    QString differenceText() const { return lines_.difference; }
    bool hasAny() const { return left_ || right_; }
    bool hasBoth() const { return left_ && right_; }

    // A sweep of both monitors at once times neither, and is ignored.
    void record(Monitor monitor, const MonitorTiming& timing);

signals:
    void changed();

private:
    std::optional<MonitorTiming> left_;
    std::optional<MonitorTiming> right_;
    ArrivalTexts::Lines lines_ = ArrivalTexts::lines(std::nullopt, std::nullopt);
};
