#pragma once

#include "Platform/AudioTypes.h"
#include "Services/Meters/LoudnessMeter.h"
#include "Views/Mix/LoudnessTargets.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

// The mix assistant screen's decisions: the input to analyse, the loudness
// card's readouts and their judgement, the correlation shown, and the
// looks of the analysis and mono buttons.
namespace MixAssistantView {

// The source list, in order, with the key the settings keep for each.
struct InputChoice {
    AudioInput input;
    QString key;
    QString label;
};
const std::array<InputChoice, 2>& inputChoices();
inline constexpr char inputSettingsKey[] = "mixInputSource";
// The input a stored key names; the microphone for anything else.
AudioInput inputForKey(const QVariant& stored);
QString keyForInput(AudioInput input);

// What the correlation bar shows where nothing measures it (a single
// microphone has no stereo image).
inline constexpr double fixedCorrelation = 0.82;
// The measured stereo image is shown while the system's playback is the
// input and a stereo block of it has been measured.
bool showsStereoImage(AudioInput input, bool hasStereoImage);
double shownCorrelation(bool showsStereo, double measured);

// The loudness card's figures: the main tiles (momentary, integrated, true
// peak) and the compact row (short-term, range, the two maxima), each judged
// against the target's window where it has one. Before anything is measured
// (no reading, or none since a reset) a figure reads "—" and is not judged.
struct Readout {
    QString label;
    double value;
    QString unit;
    QColor colour;
    std::optional<LoudnessTargets::Window> window; // none: shown, never judged
    bool measured;
};
std::array<Readout, 3> readouts(const std::optional<LoudnessMeter::Reading>& reading,
                                const LoudnessTargets::Target& target);
std::array<Readout, 4> compactReadouts(const std::optional<LoudnessMeter::Reading>& reading,
                                       const LoudnessTargets::Target& target);
// danger above the ceiling, success otherwise.
QColor truePeakColour(double truePeak, double ceiling);

// Measured and with a window.
bool isJudged(const Readout& readout);
// Inside the window, both ends included.
bool isOnTarget(const Readout& readout);
// "OK" or "Ajustar"; empty for a figure not judged.
QString judgementText(const Readout& readout);
QColor judgementColour(const Readout& readout);
// One decimal; a meter's -infinity (silence) reads "−∞" (minus sign U+2212,
// infinity U+221E).
QString valueText(double value);
// The figure as shown: "—" (U+2014) before it is measured.
QString valueText(const Readout& readout);
// What a screen reader says: "Integrado: sin medir" before it is measured,
// else "Corto plazo: -23.0 LUFS-S, OK" (without the judgement where none).
QString spokenText(const Readout& readout);

// The correlation bar for the microphone shows the fixed figure, marked as
// an estimate: "~" before it, the bar muted, and the word beside it.
inline constexpr char estimatedText[] = "estimado";
QString correlationText(double correlation, bool estimated);

// The analysis button's title, icon, fill gradient and shadow.
struct AnalysisLook {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor gradientStart MEMBER gradientStart CONSTANT)
    Q_PROPERTY(QColor gradientEnd MEMBER gradientEnd CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)

public:
    QString title;
    QString icon;
    QColor gradientStart;
    QColor gradientEnd;
    QColor shadow;
};
AnalysisLook analysisLook(bool isRecording);

// The mono button's icon, text colour, fill and shadow.
struct MonoLook {
    Q_GADGET
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)

public:
    QString icon;
    QColor text;
    QColor background;
    QColor shadow;
};
MonoLook monoLook(bool isMonoChecking);

} // namespace MixAssistantView
