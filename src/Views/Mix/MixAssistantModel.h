#pragma once

#include "Platform/KeyValueStore.h"
#include "Services/Audio/AudioEngineService.h"
#include "Views/Mix/LoudnessTargets.h"
#include "Views/Mix/MixAssistant.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The mix assistant screen's own state and actions: the input analysed, the
// mono check (off on every visit, and folding a stereo input before every
// meter), the loudness card's readouts ("—" until the audio service has
// measured the live input) judged against the delivery target chosen, its
// reset, the stereo image shown, and the analysis and mono buttons with
// their looks. The input and the target are remembered in the settings.
class MixAssistantModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell for each screen")
    Q_PROPERTY(AudioEngineService* audio READ audio CONSTANT)
    // {value, label} per input, and the chosen input's value.
    Q_PROPERTY(QVariantList sourceOptions READ sourceOptions CONSTANT)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    // The vectorscope plots the audio service's sample pairs while this holds,
    // pairs of bands otherwise.
    Q_PROPERTY(bool showsStereoImage READ showsStereoImage NOTIFY stereoImageChanged)
    Q_PROPERTY(double correlation READ correlation NOTIFY stereoImageChanged)
    // The microphone's correlation is the fixed estimate, not a measurement.
    Q_PROPERTY(bool correlationEstimated READ correlationEstimated NOTIFY stereoImageChanged)
    Q_PROPERTY(QString correlationText READ correlationText NOTIFY stereoImageChanged)
    // {label, value, unit, colour, judgement, judgementColour, spoken} per
    // readout: the main tiles, then the compact row.
    Q_PROPERTY(QVariantList readouts READ readouts NOTIFY readoutsChanged)
    Q_PROPERTY(QVariantList compactReadouts READ compactReadouts NOTIFY readoutsChanged)
    // {value, label} per delivery target, and the chosen target's value.
    Q_PROPERTY(QVariantList targetOptions READ targetOptions CONSTANT)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged)
    // The chosen target's integrated loudness (the history's line), and the
    // user's own target and ceiling as shown in their fields.
    Q_PROPERTY(double targetIntegrated READ targetIntegrated NOTIFY targetChanged)
    Q_PROPERTY(bool isCustomTarget READ isCustomTarget NOTIFY targetChanged)
    Q_PROPERTY(QString customIntegrated READ customIntegrated NOTIFY targetChanged)
    Q_PROPERTY(QString customCeiling READ customCeiling NOTIFY targetChanged)
    Q_PROPERTY(MixAssistantView::AnalysisLook analysisLook READ analysisLook NOTIFY recordingChanged)
    Q_PROPERTY(MixAssistantView::MonoLook monoLook READ monoLook NOTIFY monoChanged)

public:
    // The input chosen last, kept in `settings`, is analysed again.
    MixAssistantModel(AudioEngineService& audio, KeyValueStore& settings, QObject* parent = nullptr);

    AudioEngineService* audio() const { return &audio_; }
    static QVariantList sourceOptions();
    QString source() const;
    void setSource(const QString& key);
    bool showsStereoImage() const;
    double correlation() const;
    bool correlationEstimated() const;
    QString correlationText() const;
    QVariantList readouts() const;
    QVariantList compactReadouts() const;
    static QVariantList targetOptions();
    QString target() const { return target_.key; }
    void setTarget(const QString& key);
    double targetIntegrated() const { return target_.integrated; }
    bool isCustomTarget() const;
    QString customIntegrated() const;
    QString customCeiling() const;

    MixAssistantView::AnalysisLook analysisLook() const;
    MixAssistantView::MonoLook monoLook() const;

    // Stops live analysis when it runs, starts it otherwise.
    Q_INVOKABLE void toggleAnalysis();
    Q_INVOKABLE void toggleMono();
    // Clears the integrated loudness, the range, the true peak and the
    // maxima without stopping.
    Q_INVOKABLE void resetLoudness();
    // The user's own target and ceiling as typed: kept and chosen when they
    // read as a level in range; false (and nothing changed) otherwise.
    Q_INVOKABLE bool setCustomIntegrated(const QString& text);
    Q_INVOKABLE bool setCustomCeiling(const QString& text);

signals:
    void sourceChanged();
    void stereoImageChanged();
    void monoChanged();
    void recordingChanged();
    void readoutsChanged();
    void targetChanged();

private:
    AudioEngineService& audio_;
    void chooseTarget(const LoudnessTargets::Target& target);

    KeyValueStore& settings_;
    double customIntegrated_;
    double customCeiling_;
    LoudnessTargets::Target target_;
};
