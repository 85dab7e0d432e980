#pragma once

#include "LevelBarsChart.h"

// The vectorscope on its dark ground: guide lines and one dot per pair of
// adjacent bands.
class LissajousChart : public LevelBarsChart {
    Q_OBJECT
    Q_PROPERTY(bool isMonoCheck READ isMonoCheck WRITE setMonoCheck NOTIFY appearanceChanged)

public:
    using LevelBarsChart::LevelBarsChart;
    bool isMonoCheck() const { return mono_; }
    void setMonoCheck(bool mono) { assign(mono_, mono); }
    void paint(QPainter* painter) override;

private:
    bool mono_ = false;
};
