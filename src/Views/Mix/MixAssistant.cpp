#include "Views/Mix/MixAssistant.h"

#include "Views/Charts/Visualizers.h"
#include "Views/Components/VornTheme.h"

#include <cmath>
#include <limits>

namespace MixAssistantView {

const std::array<InputChoice, 2>& inputChoices()
{
    static const std::array<InputChoice, 2> choices{{
        {AudioInput::Microphone, QStringLiteral("microphone"), QStringLiteral("Micrófono")},
        {AudioInput::SystemOutput, QStringLiteral("systemOutput"), QStringLiteral("Salida del sistema")},
    }};
    return choices;
}

AudioInput inputForKey(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QString)
        for (const InputChoice& choice : inputChoices())
            if (choice.key == stored.toString())
                return choice.input;
    return AudioInput::Microphone;
}

QString keyForInput(AudioInput input)
{
    for (const InputChoice& choice : inputChoices())
        if (choice.input == input)
            return choice.key;
    return inputChoices().front().key;
}

bool showsStereoImage(AudioInput input, bool hasStereoImage)
{
    return input == AudioInput::SystemOutput && hasStereoImage;
}

double shownCorrelation(bool showsStereo, double measured) { return showsStereo ? measured : fixedCorrelation; }

namespace {

constexpr double silence = -std::numeric_limits<double>::infinity();

} // namespace

std::array<Readout, 3> readouts(const std::optional<LoudnessMeter::Reading>& reading,
                                const LoudnessTargets::Target& target)
{
    const bool measured = reading && reading->measured;
    const bool heard = reading.has_value(); // momentary runs on across a reset
    const double truePeak = measured ? reading->truePeak : silence;
    return {{
        {QStringLiteral("Momentáneo"), heard ? reading->momentary : silence, QStringLiteral("LUFS-M"),
         VornTheme::accent(), target.momentaryWindow, heard},
        {QStringLiteral("Integrado"), measured ? reading->integrated : silence, QStringLiteral("LUFS-I"),
         VornTheme::accentDeep(), target.integratedWindow, measured},
        {QStringLiteral("True Peak"), truePeak, QStringLiteral("dBTP"),
         truePeakColour(truePeak, target.truePeakCeiling), LoudnessTargets::Window{silence, target.truePeakCeiling},
         measured},
    }};
}

std::array<Readout, 4> compactReadouts(const std::optional<LoudnessMeter::Reading>& reading,
                                       const LoudnessTargets::Target& target)
{
    const bool measured = reading && reading->measured;
    const bool heard = reading.has_value();
    const auto since = [&](double LoudnessMeter::Reading::*figure) { return measured ? (*reading).*figure : silence; };
    return {{
        {QStringLiteral("Corto plazo"), heard ? reading->shortTerm : silence, QStringLiteral("LUFS-S"),
         VornTheme::accent(), target.momentaryWindow, heard},
        {QStringLiteral("LRA"), since(&LoudnessMeter::Reading::range), QStringLiteral("LU"), VornTheme::ink(),
         std::nullopt, measured},
        {QStringLiteral("Máx. M"), since(&LoudnessMeter::Reading::maxMomentary), QStringLiteral("LUFS-M"),
         VornTheme::ink(), std::nullopt, measured},
        {QStringLiteral("Máx. S"), since(&LoudnessMeter::Reading::maxShortTerm), QStringLiteral("LUFS-S"),
         VornTheme::ink(), std::nullopt, measured},
    }};
}

QColor truePeakColour(double truePeak, double ceiling)
{
    return truePeak > ceiling ? VornTheme::danger() : VornTheme::success();
}

bool isJudged(const Readout& readout) { return readout.measured && readout.window.has_value(); }

bool isOnTarget(const Readout& readout) { return isJudged(readout) && readout.window->contains(readout.value); }

QString judgementText(const Readout& readout)
{
    if (!isJudged(readout))
        return {};
    return isOnTarget(readout) ? QStringLiteral("OK") : QStringLiteral("Ajustar");
}

QColor judgementColour(const Readout& readout)
{
    return isOnTarget(readout) ? VornTheme::success() : VornTheme::warning();
}

QString valueText(double value)
{
    if (std::isinf(value) && value < 0)
        return QStringLiteral("\u2212\u221E"); // silence: "−∞", the unit stays beside it
    return QString::asprintf("%.1f", value);
}

QString valueText(const Readout& readout)
{
    return readout.measured ? valueText(readout.value) : QStringLiteral("\u2014");
}

QString spokenText(const Readout& readout)
{
    if (!readout.measured)
        return readout.label + QStringLiteral(": sin medir");
    QString text = readout.label + QStringLiteral(": ") + valueText(readout) + QLatin1Char(' ') + readout.unit;
    if (isJudged(readout))
        text += QStringLiteral(", ") + judgementText(readout);
    return text;
}

QString correlationText(double correlation, bool estimated)
{
    const QString figure = Visualizers::correlationText(correlation);
    return estimated ? QLatin1Char('~') + figure : figure;
}

AnalysisLook analysisLook(bool isRecording)
{
    if (isRecording)
        return {QStringLiteral("DETENER"), QStringLiteral("stop.fill"), VornTheme::warning(), VornTheme::danger(),
                VornTheme::withOpacity(VornTheme::danger(), 0.4)};
    return {QStringLiteral("ANALIZAR"), QStringLiteral("mic.fill"), VornTheme::accent(), VornTheme::accent(),
            VornTheme::withOpacity(VornTheme::accent(), 0.4)};
}

MonoLook monoLook(bool isMonoChecking)
{
    if (isMonoChecking)
        return {QStringLiteral("speaker.wave.2.fill"), Qt::black, VornTheme::warning(),
                VornTheme::withOpacity(VornTheme::warning(), 0.4)};
    return {QStringLiteral("speaker.wave.1"), Qt::white, VornTheme::withOpacity(Qt::white, 0.08), Qt::transparent};
}

} // namespace MixAssistantView
