#pragma once

#include <QColor>
#include <QString>

#include <array>

// The mix assistant screen's decisions: the loudness card's three readouts
// and their judgement, and the looks of the analysis and mono buttons.
namespace MixAssistantView {

// The card's figures: nothing measures them.
inline constexpr double initialMomentary = -14.2;
inline constexpr double initialIntegrated = -18.4;
inline constexpr double initialTruePeak = -1.8;

struct Readout {
    QString label;
    double value;
    QString unit;
    double targetMin;
    double targetMax;
    QColor colour;
};
std::array<Readout, 3> readouts(double momentary, double integrated, double truePeak);
// danger above −1 dBTP, success otherwise.
QColor truePeakColour(double truePeak);

// Inside the target window, both ends included.
bool isOnTarget(const Readout& readout);
QString judgementText(const Readout& readout);
QColor judgementColour(const Readout& readout);
// One decimal; a meter's -infinity (silence, nothing measured yet) reads "−∞"
// (minus sign U+2212, infinity U+221E).
QString valueText(double value);

struct AnalysisButton {
    QString title;
    QString icon;
    QColor gradientStart;
    QColor gradientEnd;
    QColor shadow;
};
AnalysisButton analysisButton(bool isRecording);

struct MonoButton {
    QString icon;
    QColor text;
    QColor background;
    QColor shadow;
};
MonoButton monoButton(bool isMonoChecking);

} // namespace MixAssistantView
