#include "Views/Mix/MixAssistantModel.h"

#include "Services/Audio/AudioEngineService.h"
#include "Views/Mix/MixAssistant.h"

#include <QVariantMap>

using namespace MixAssistantView;

MixAssistantModel::MixAssistantModel(AudioEngineService& audio, KeyValueStore& settings, QObject* parent)
    : QObject(parent)
    , audio_(audio)
    , settings_(settings)
    , customIntegrated_(LoudnessTargets::storedLevel(
          settings.value(QString::fromLatin1(LoudnessTargets::customIntegratedKey)), LoudnessTargets::integratedRange,
          LoudnessTargets::defaultCustomIntegrated))
    , customCeiling_(LoudnessTargets::storedLevel(
          settings.value(QString::fromLatin1(LoudnessTargets::customCeilingKey)), LoudnessTargets::ceilingRange,
          LoudnessTargets::defaultCustomCeiling))
    , target_(LoudnessTargets::targetForKey(settings.value(QString::fromLatin1(LoudnessTargets::settingsKey)),
                                            customIntegrated_, customCeiling_))
{
    audio_.setInputSource(inputForKey(settings_.value(QString::fromLatin1(inputSettingsKey))));
    connect(&audio_, &AudioEngineService::isRecordingChanged, this, &MixAssistantModel::recordingChanged);
    connect(audio_.loudness(), &LiveLoudness::readingChanged, this, &MixAssistantModel::readoutsChanged);
    connect(this, &MixAssistantModel::targetChanged, this, &MixAssistantModel::readoutsChanged);
    connect(&audio_, &AudioEngineService::inputSourceChanged, this, &MixAssistantModel::sourceChanged);
    connect(&audio_, &AudioEngineService::inputSourceChanged, this, &MixAssistantModel::stereoImageChanged);
    connect(&audio_, &AudioEngineService::stereoImageChanged, this, &MixAssistantModel::stereoImageChanged);
    connect(&audio_, &AudioEngineService::isMonoCheckingChanged, this, &MixAssistantModel::monoChanged);
    audio_.setMonoChecking(false);
}

QVariantList MixAssistantModel::sourceOptions()
{
    QVariantList options;
    for (const InputChoice& choice : inputChoices())
        options.append(QVariantMap{{QStringLiteral("value"), choice.key}, {QStringLiteral("label"), choice.label}});
    return options;
}

QString MixAssistantModel::source() const { return keyForInput(audio_.inputSource()); }
void MixAssistantModel::setSource(const QString& key)
{
    const AudioInput input = inputForKey(key);
    audio_.setInputSource(input);
    settings_.setValue(QString::fromLatin1(inputSettingsKey), keyForInput(input));
}

bool MixAssistantModel::showsStereoImage() const
{
    return MixAssistantView::showsStereoImage(audio_.inputSource(), audio_.hasStereoImage());
}

double MixAssistantModel::correlation() const
{
    return shownCorrelation(showsStereoImage(), audio_.stereoCorrelation());
}

bool MixAssistantModel::correlationEstimated() const { return !showsStereoImage(); }
QString MixAssistantModel::correlationText() const
{
    return MixAssistantView::correlationText(correlation(), correlationEstimated());
}

namespace {

template <std::size_t count>
QVariantList rowsFor(const std::array<Readout, count>& readouts)
{
    QVariantList rows;
    for (const Readout& readout : readouts)
        rows.append(QVariantMap{{QStringLiteral("label"), readout.label},
                                {QStringLiteral("value"), valueText(readout)},
                                {QStringLiteral("unit"), readout.unit},
                                {QStringLiteral("colour"), readout.colour},
                                {QStringLiteral("judgement"), judgementText(readout)},
                                {QStringLiteral("judgementColour"), judgementColour(readout)},
                                {QStringLiteral("spoken"), spokenText(readout)}});
    return rows;
}

} // namespace

QVariantList MixAssistantModel::readouts() const
{
    return rowsFor(MixAssistantView::readouts(audio_.loudness()->reading(), target_));
}

QVariantList MixAssistantModel::compactReadouts() const
{
    return rowsFor(MixAssistantView::compactReadouts(audio_.loudness()->reading(), target_));
}

QVariantList MixAssistantModel::targetOptions()
{
    QVariantList options;
    for (const LoudnessTargets::Target& target : LoudnessTargets::presets())
        options.append(QVariantMap{{QStringLiteral("value"), target.key}, {QStringLiteral("label"), target.label}});
    options.append(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(LoudnessTargets::customKey)},
                               {QStringLiteral("label"), QString::fromUtf8(LoudnessTargets::customLabel)}});
    return options;
}

void MixAssistantModel::setTarget(const QString& key)
{
    chooseTarget(LoudnessTargets::targetForKey(key, customIntegrated_, customCeiling_));
}

void MixAssistantModel::chooseTarget(const LoudnessTargets::Target& target)
{
    settings_.setValue(QString::fromLatin1(LoudnessTargets::settingsKey), target.key);
    target_ = target;
    emit targetChanged();
}

bool MixAssistantModel::isCustomTarget() const { return target_.key == QLatin1String(LoudnessTargets::customKey); }
QString MixAssistantModel::customIntegrated() const { return valueText(customIntegrated_); }
QString MixAssistantModel::customCeiling() const { return valueText(customCeiling_); }

bool MixAssistantModel::setCustomIntegrated(const QString& text)
{
    const std::optional<double> level = LoudnessTargets::parseLevel(text, LoudnessTargets::integratedRange);
    if (!level)
        return false;
    customIntegrated_ = *level;
    settings_.setValue(QString::fromLatin1(LoudnessTargets::customIntegratedKey), *level);
    chooseTarget(LoudnessTargets::custom(customIntegrated_, customCeiling_));
    return true;
}

bool MixAssistantModel::setCustomCeiling(const QString& text)
{
    const std::optional<double> level = LoudnessTargets::parseLevel(text, LoudnessTargets::ceilingRange);
    if (!level)
        return false;
    customCeiling_ = *level;
    settings_.setValue(QString::fromLatin1(LoudnessTargets::customCeilingKey), *level);
    chooseTarget(LoudnessTargets::custom(customIntegrated_, customCeiling_));
    return true;
}

AnalysisLook MixAssistantModel::analysisLook() const { return MixAssistantView::analysisLook(audio_.isRecording()); }
MonoLook MixAssistantModel::monoLook() const { return MixAssistantView::monoLook(audio_.isMonoChecking()); }

void MixAssistantModel::toggleAnalysis()
{
    if (audio_.isRecording())
        audio_.stopMonitoring();
    else
        audio_.startMixAnalysis();
}

void MixAssistantModel::toggleMono() { audio_.setMonoChecking(!audio_.isMonoChecking()); }
void MixAssistantModel::resetLoudness() { audio_.loudness()->reset(); }
