#pragma once

#include "Services/Correction/CorrectionFitter.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class MeasurementHistory;
class RoomSweep;

// The correction for the measurement on screen: peaking filters fitted to
// the fine response (1/12 octave) of this run's latest sweep, towards a flat
// target or a house curve, over a range from 20 Hz; refitted whenever the
// measurement or a setting changes. "EXPORTAR EQ" writes it as the
// parametric text equalizers read and as a PipeWire drop-in.
//
// Observable properties change on the main thread only.
class RoomCorrection : public QObject {
    Q_OBJECT
    // Whether the measurement on screen has a fine response to correct.
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY changed)
    Q_PROPERTY(QStringList filterLines READ filterLines NOTIFY changed)
    Q_PROPERTY(QString deviationText READ deviationText NOTIFY changed)
    // Why there is no correction, what the fit left alone, or nothing.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // Over the range, as {freq, db} maps: the measured, the predicted and the target.
    Q_PROPERTY(QVariantList measuredCurve READ measuredCurve NOTIFY changed)
    Q_PROPERTY(QVariantList predictedCurve READ predictedCurve NOTIFY changed)
    Q_PROPERTY(QVariantList targetCurve READ targetCurve NOTIFY changed)
    Q_PROPERTY(double lowHz READ lowHz CONSTANT)
    // The range's top: 300 Hz by default, up to 20 kHz.
    Q_PROPERTY(double highHz READ highHz WRITE setHighHz NOTIFY changed)
    // The house curve's tilt above its corner, in dB per octave; 0 is flat.
    Q_PROPERTY(double tilt READ tilt WRITE setTilt NOTIFY changed)
    Q_PROPERTY(int maxFilters READ maxFilters WRITE setMaxFilters NOTIFY changed)
    Q_PROPERTY(QString exportMessage READ exportMessage NOTIFY exportMessageChanged)

public:
    static constexpr double houseCurveCornerHz = 200;

    RoomCorrection(RoomSweep& sweep, MeasurementHistory& history, QObject* parent = nullptr);

    bool isAvailable() const { return available_; }
    const CorrectionFitter::Result& result() const { return result_; }
    QStringList filterLines() const;
    QString deviationText() const;
    QString note() const;
    QVariantList measuredCurve() const;
    QVariantList predictedCurve() const;
    QVariantList targetCurve() const;
    double lowHz() const { return settings_.lowHz; }
    double highHz() const { return settings_.highHz; }
    void setHighHz(double hz);
    double tilt() const { return settings_.target.tiltDbPerOctave; }
    void setTilt(double dbPerOctave);
    int maxFilters() const { return settings_.maxFilters; }
    void setMaxFilters(int count);
    QString exportMessage() const { return exportMessage_; }

    // The filters as the studio's profile carries them; empty without a fit.
    QJsonObject studioSection() const;

    // Writes the parametric text ("… EQ.txt") and the PipeWire drop-in ("…
    // vorn-correction.conf") into `folder`, under the shown measurement's
    // name, never over a file that is there; the message says where, or why not.
    Q_INVOKABLE bool exportEq(const QString& folder);

signals:
    void changed();
    void exportMessageChanged();

private:
    void refit();
    void setExportMessage(const QString& message);

    RoomSweep& sweep_;
    MeasurementHistory& history_;
    CorrectionFitter::Settings settings_;
    bool available_ = false;
    std::vector<FineResponse::Point> measured_;
    CorrectionFitter::Result result_;
    QString exportMessage_;
};
