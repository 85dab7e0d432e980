/*
 * Keeps a peaking-filter correction in step with the latest sweep and the settings. The
 * constructor ties the sweep's and the history's signals to refit. refit reads the twelfth-octave
 * fine response, runs CorrectionFitter with the current settings, and emits changed. Each setter
 * changes one setting and refits only when the value actually changes. The getters turn the stored
 * result into display lines, into curves limited to the settings' range, and into a JSON section.
 * exportEq writes two files under free names and reports the outcome through exportMessage.
 */
#include "Services/Correction/RoomCorrection.h"

#include "Platform/WholeFile.h"
#include "Services/Correction/CorrectionExport.h"
#include "Services/Correction/CorrectionTexts.h"
#include "Services/Room/MeasurementExport.h"
#include "Services/Room/MeasurementHistory.h"
#include "Services/Room/RoomSweep.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

// Index of the smoothing in the impulse analysis's fineResponses that refit reads.
constexpr std::size_t twelfthOctave = 2; // in RoomImpulseAnalysis::smoothings

// Keeps points with lowHz ≤ frequency ≤ highHz, both ends included, in input order, as {freq, db}
// maps; an empty input or a range with no points gives an empty list.
QVariantList curveOf(const std::vector<FineResponse::Point>& points, double lowHz, double highHz)
{
    QVariantList curve;
    for (const FineResponse::Point& point : points)
        if (point.frequency >= lowHz && point.frequency <= highHz)
            curve.append(QVariantMap{{QStringLiteral("freq"), point.frequency}, {QStringLiteral("db"), point.db}});
    return curve;
}

// Rounds to one decimal place for the JSON, e.g. 12.34 becomes 12.3; hundredths likewise keeps two
// places, so a Q of 1.416 becomes 1.42.
double tenths(double value) { return std::round(value * 10) / 10; }
double hundredths(double value) { return std::round(value * 100) / 100; }

// `folder`/`stem` + `suffix`, or with " (2)", " (3)"… before the suffix when taken.
QString freeName(const QDir& folder, const QString& stem, const QString& suffix)
{
    QString name = stem + suffix;
    // Tries " (2)", " (3)" and so on until the name is free; with "Sala EQ.txt" and "Sala (2)
    // EQ.txt" present it returns the path of "Sala (3) EQ.txt".
    for (int n = 2; folder.exists(name); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    return folder.filePath(name);
}

} // namespace

RoomCorrection::RoomCorrection(RoomSweep& sweep, MeasurementHistory& history, QObject* parent)
    : QObject(parent)
    , sweep_(sweep)
    , history_(history)
{
    // Both a new impulse response and a change of shown measurement re-run the fit; the call below
    // fills the state at construction rather than waiting for a first signal.
    connect(&sweep_, &RoomSweep::impulseResponseChanged, this, &RoomCorrection::refit);
    connect(&history_, &MeasurementHistory::shownChanged, this, &RoomCorrection::refit);
    refit();
}

void RoomCorrection::refit()
{
    // The fine response belongs to this run's latest sweep only.
    available_ = history_.showsLatestSweep() && sweep_.hasImpulseResponse();
    // When unavailable, measured_ and result_ are reset to empty, so every getter sees no curve
    // and a default result.
    measured_ = available_ ? sweep_.impulse().fineResponses[twelfthOctave] : std::vector<FineResponse::Point>();
    result_ = available_ ? CorrectionFitter::fit(measured_, settings_) : CorrectionFitter::Result{};
    emit changed();
}

void RoomCorrection::setHighHz(double hz)
{
    // Keeps the top at least twice lowHz and at most highestHz; with lowHz at 20, a request of 25
    // becomes 40.
    const double high = std::clamp(hz, 2 * settings_.lowHz, CorrectionFitter::highestHz);
    // Non-finite requests are ignored, as is a value that clamps to the current top, so no refit
    // or changed signal fires without a real change.
    if (std::isfinite(hz) && high != settings_.highHz) {
        settings_.highHz = high;
        refit();
    }
}

void RoomCorrection::setTilt(double dbPerOctave)
{
    if (std::isfinite(dbPerOctave) && dbPerOctave != settings_.target.tiltDbPerOctave) {
        // Only the tilt changes; the corner is always houseCurveCornerHz.
        settings_.target = {dbPerOctave, houseCurveCornerHz};
        refit();
    }
}

void RoomCorrection::setMaxFilters(int count)
{
    // Counts below 1 are ignored.
    if (count >= 1 && count != settings_.maxFilters) {
        settings_.maxFilters = count;
        refit();
    }
}

QStringList RoomCorrection::filterLines() const
{
    QStringList lines;
    for (std::size_t i = 0; i < result_.filters.size(); ++i)
        lines.append(CorrectionTexts::filterLine(static_cast<int>(i) + 1, result_.filters[i]));
    return lines;
}

QString RoomCorrection::deviationText() const
{
    // Only a Fitted outcome has a deviation line; every other outcome gives an empty string.
    return result_.outcome == CorrectionFitter::Outcome::Fitted ? CorrectionTexts::deviationLine(result_) : QString();
}

QString RoomCorrection::note() const
{
    if (!available_)
        return QStringLiteral("La corrección se calcula con la curva fina de la última medición de esta sesión: "
                              "mide la sala.");
    // Either note may be empty; removing the empty ones avoids blank lines in the join, and if
    // both are empty the result is an empty string.
    QStringList notes{CorrectionTexts::outcomeNote(result_), CorrectionTexts::narrowDipsNote(result_)};
    notes.removeAll(QString());
    return notes.join(u'\n');
}

QVariantList RoomCorrection::measuredCurve() const { return curveOf(measured_, settings_.lowHz, settings_.highHz); }

QVariantList RoomCorrection::predictedCurve() const
{
    // Without filters no predicted curve is drawn, whatever points result_.predicted holds.
    return result_.filters.empty() ? QVariantList() : curveOf(result_.predicted, settings_.lowHz, settings_.highHz);
}

QVariantList RoomCorrection::targetCurve() const
{
    // Only these two outcomes draw a target; any other gives an empty list.
    if (result_.outcome != CorrectionFitter::Outcome::Fitted &&
        result_.outcome != CorrectionFitter::Outcome::NothingToCorrect)
        return {};
    std::vector<FineResponse::Point> target;
    for (const FineResponse::Point& point : measured_)
        target.push_back({point.frequency, result_.targetLevelDb + settings_.target.shapeDb(point.frequency)});
    return curveOf(target, settings_.lowHz, settings_.highHz);
}

QJsonObject RoomCorrection::studioSection() const
{
    if (result_.outcome != CorrectionFitter::Outcome::Fitted)
        return {};
    QJsonArray filters;
    for (const PeakingFilter& filter : result_.filters)
        filters.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("peaking")},
                                   {QStringLiteral("frequency"), tenths(filter.frequency)},
                                   {QStringLiteral("gainDb"), tenths(filter.gainDb)},
                                   {QStringLiteral("q"), hundredths(filter.q)}});
    return {
        {QStringLiteral("rangeHz"), QJsonArray{tenths(result_.lowHz), tenths(result_.highHz)}},
        {QStringLiteral("tiltDbPerOctave"), settings_.target.tiltDbPerOctave},
        {QStringLiteral("preampDb"), -tenths(CorrectionExport::largestBoostDb(result_.filters, settings_.sampleRate))},
        {QStringLiteral("deviationDb"), QJsonObject{{QStringLiteral("before"), tenths(result_.rmsBeforeDb)},
                                                    {QStringLiteral("after"), tenths(result_.rmsAfterDb)}}},
        {QStringLiteral("filters"), filters},
    };
}

bool RoomCorrection::exportEq(const QString& folderPathOrUrl)
{
    // Also refuses when no measurement is shown, because both file names come from the shown
    // measurement's label.
    if (result_.outcome != CorrectionFitter::Outcome::Fitted || !history_.shown()) {
        setExportMessage(QStringLiteral("No hay filtros que exportar."));
        return false;
    }
    QString error;
    // The PipeWire text is built before any folder or file is touched, so a failure here leaves
    // the disk unchanged.
    const std::optional<QByteArray> dropIn =
        CorrectionExport::pipeWireFilterChain(result_.filters, settings_.sampleRate, &error);
    if (!dropIn) {
        setExportMessage(error);
        return false;
    }
    const QUrl url(folderPathOrUrl);
    // A local-file URL is converted to its path; anything else is used as a path as given.
    const QDir folder(url.isLocalFile() ? url.toLocalFile() : folderPathOrUrl);
    // mkpath(".") creates the folder and any missing parents, and succeeds if the folder already
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        setExportMessage(QStringLiteral("No se puede crear la carpeta %1.").arg(folder.path()));
        return false;
    }
    const QString stem = MeasurementExport::fileStem(history_.shown()->label);
    // Each name is checked for freedom on its own, so the two files may end up with different
    // numbers.
    const QString text = freeName(folder, stem, QStringLiteral(" EQ.txt"));
    const QString pipeWire = freeName(folder, stem, QStringLiteral(" ") + CorrectionExport::pipeWireFileName);
    // The text file is written first; if it fails, the drop-in is not written, but if the drop-in
    // fails, the text file stays.
    for (const auto& [path, bytes] :
         {std::pair{text, CorrectionExport::parametricText(result_.filters, settings_.sampleRate)},
          std::pair{pipeWire, *dropIn}})
        if (const std::optional<QString> failure = WholeFile::write(path, bytes)) {
            setExportMessage(QStringLiteral("No se pudo guardar %1: %2").arg(QFileInfo(path).fileName(), *failure));
            return false;
        }
    setExportMessage(QStringLiteral("Guardados en %1: «%2» (texto paramétrico) y «%3». Para PipeWire, cópialo como "
                                    "~/.config/pipewire/pipewire.conf.d/%4, reinicia PipeWire (systemctl --user "
                                    "restart pipewire) y elige la salida «Corrección VORN Studio».")
                         .arg(QDir::toNativeSeparators(folder.path()), QFileInfo(text).fileName(),
                              QFileInfo(pipeWire).fileName(), QString::fromLatin1(CorrectionExport::pipeWireFileName)));
    return true;
}

void RoomCorrection::setExportMessage(const QString& message)
{
    // The message is replaced and the signal emitted on every call, even when the text is the
    // same.
    exportMessage_ = message;
    emit exportMessageChanged();
}
