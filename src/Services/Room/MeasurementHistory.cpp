/*
 * Keeps the room's measurements and exposes them to the screen. Each time the sweep sets a curve,
 * it is saved with its microphone, device, rate and monitor and becomes the shown measurement.
 * Store ids drive what is shown and compared, and followHistory re-reads both after each store
 * change, so renames show and deleted entries drop out. Exports accept a path or file URL, refuse
 * to overwrite unless asked, and report through exportMessage. Saving, renaming and deleting
 * report through storageMessage, uploads through sendMessage, with isSending blocking a second
 * upload until the first answers.
 */
#include "Services/Room/MeasurementHistory.h"

#include "Platform/Console.h"
#include "Platform/DiskDataFolder.h"
#include "Platform/ObservableValue.h"
#include "Services/Microphone/MeasurementMicrophone.h"
#include "Services/Room/ImpulseResponseFile.h"
#include "Services/Room/MeasurementExport.h"
#include "Services/Room/ResponseCurveView.h"
#include "Services/Room/RoomSweep.h"
#include "Services/Studio/StudioService.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace {

QString localPath(const QString& pathOrUrl)
{
    // A file URL becomes a local path; anything else, a plain path included, is used as given.
    const QUrl url(pathOrUrl);
    return url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
}

// What an export to `path` writes: an impulse response's WAV brings its decay figures.
QStringList exportFiles(const QString& path)
{
    // "Sala.wav" gives "Sala.wav" and "Sala.csv"; any other name gives only itself.
    if (path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
        return {path, ImpulseResponseFile::decayCsvPathFor(path)};
    return {path};
}

// The first of them already on disk.
std::optional<QString> existingExportFile(const QString& path)
{
    // Checked in order, so the WAV is named before its CSV; only the file name is returned, for
    // the message.
    for (const QString& file : exportFiles(path))
        if (QFileInfo::exists(file))
            return QFileInfo(file).fileName();
    return std::nullopt;
}

} // namespace

QString MeasurementHistory::defaultExportFolder()
{
    // Only derived here; exportFolderUrl is what creates it.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/VORN Studio");
}

MeasurementHistory::MeasurementHistory(Sources sources, QObject* parent)
    : QObject(parent)
    , sweep_(sources.sweep)
    , microphone_(sources.microphone)
    , link_(sources.link)
    , clock_(std::move(sources.clock))
    , profileAdditions_(std::move(sources.profileAdditions))
    , store_(sources.folder)
{
    // Every curve change of the sweep, cleared or set, goes through keepSweep. Link state changes
    // re-evaluate canSend.
    connect(&sweep_, &RoomSweep::curveChanged, this, &MeasurementHistory::keepSweep);
    connect(&link_, &StudioService::isConnectedChanged, this, &MeasurementHistory::sendStateChanged);
}

QVariantList MeasurementHistory::history() const
{
    QVariantList history;
    // The store's order is kept. Times are converted to local time for display.
    for (const RoomMeasurementStore::Entry& entry : store_.entries())
        history.append(QVariantMap{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("label"), entry.measurement.label},
            {QStringLiteral("measuredAt"),
             entry.measurement.measuredAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
        });
    return history;
}

QVariantList MeasurementHistory::shownCurve() const { return shown_ ? curveForView(shown_->points) : QVariantList(); }

QString MeasurementHistory::comparisonLabel() const
{
    const RoomMeasurementStore::Entry* entry = store_.find(comparisonId_);
    return entry ? entry->measurement.label : QString();
}

QVariantList MeasurementHistory::comparisonCurve() const
{
    // The id is looked up on each read, so one no longer in the store gives an empty curve.
    const RoomMeasurementStore::Entry* entry = store_.find(comparisonId_);
    return entry ? curveForView(entry->measurement.points) : QVariantList();
}

bool MeasurementHistory::canSend() const { return shown_ && link_.isConnected() && !isSending_; }

void MeasurementHistory::keepSweep()
{
    // A sweep clears the curve when it starts, with the impulse response the
    // last one left, and sets it when it measured something.
    if (sweep_.curve().empty()) {
        latestSweepId_.clear();
        // Drops only the link to the latest sweep: the shown measurement stays on screen, but
        // showsLatestSweep turns false. shownChanged fires only if it was true.
        if (std::exchange(shownIsLatestSweep_, false))
            emit shownChanged();
        return;
    }
    // The clock is read once; UTC is stored and local time names the default label.
    const QDateTime now = clock_().toUTC();
    RoomMeasurement measurement{
        RoomMeasurementFile::defaultLabel(now.toLocalTime(), sweep_.measuredMonitor()),
        now,
        microphone_.measuredProfile(),
        microphone_.device(),
        microphone_.channel(),
        sweep_.sampleRate(),
        sweep_.measuredMonitor(),
        sweep_.curve()};
    // Saved before being moved into shown_. The id is recorded both as shown and as the latest
    // sweep's.
    const RoomMeasurementStore::Saved saved = store_.save(measurement);
    shown_ = std::move(measurement);
    shownId_ = saved.id;
    latestSweepId_ = saved.id;
    shownIsLatestSweep_ = true;
    // A success clears an earlier failure message.
    setStorageMessage(saved.error.value_or(QString()));
    emit shownChanged();
    emit sendStateChanged();
    // Only a kept measurement updates the history, picks a comparison and reloads shown_ from the
    // store. After a failed save it lives only in shown_.
    if (!saved.error) {
        emit historyChanged();
        compareWithTheOtherMonitor();
        followHistory();
    }
}

void MeasurementHistory::compareWithTheOtherMonitor()
{
    // A sweep of both monitors leaves the comparison as it was, and so does finding no entry of
    // the other monitor. A Left sweep takes the newest Right entry.
    if (shown_->monitor == Monitor::Both)
        return;
    const Monitor other = shown_->monitor == Monitor::Left ? Monitor::Right : Monitor::Left;
    for (const RoomMeasurementStore::Entry& entry : store_.entries()) // newest first
        if (entry.measurement.monitor == other) {
            comparisonId_ = entry.id;
            return;
        }
}

// An empty id means the shown measurement, kept or not. The pointer is into shown_ or the store,
// so a later change to either can invalidate it.
const RoomMeasurement* MeasurementHistory::measurementFor(const QString& id) const
{
    if (id.isEmpty())
        return shown_ ? &*shown_ : nullptr;
    const RoomMeasurementStore::Entry* entry = store_.find(id);
    return entry ? &entry->measurement : nullptr;
}

void MeasurementHistory::followHistory()
{
    if (!shownId_.isEmpty()) {
        // A deleted or pruned one stays on screen, no longer kept.
        const RoomMeasurementStore::Entry* entry = store_.find(shownId_);
        // Reloading from the store picks up a rename of the shown measurement.
        if (entry)
            shown_ = entry->measurement;
        else
            shownId_.clear();
        emit shownChanged();
    }
    if (!comparisonId_.isEmpty() && !store_.find(comparisonId_))
        comparisonId_.clear();
    // Emitted on every call, whether the comparison changed or not.
    emit comparisonChanged();
}

void MeasurementHistory::show(const QString& id)
{
    const RoomMeasurementStore::Entry* entry = store_.find(id);
    if (!entry)
        return;
    shown_ = entry->measurement;
    shownId_ = id;
    // Showing the latest sweep's entry again from the history restores showsLatestSweep.
    shownIsLatestSweep_ = id == latestSweepId_;
    emit shownChanged();
    emit sendStateChanged();
}

void MeasurementHistory::setComparison(const QString& id)
{
    // An id not in the store maps to empty, and no signal is sent when nothing changes.
    const QString chosen = store_.find(id) ? id : QString();
    if (chosen == comparisonId_)
        return;
    comparisonId_ = chosen;
    emit comparisonChanged();
}

bool MeasurementHistory::rename(const QString& id, const QString& label)
{
    return storeChanged(store_.rename(id, label));
}

bool MeasurementHistory::remove(const QString& id) { return storeChanged(store_.remove(id)); }

// The store returns a message on failure, none on success. Only a success refreshes the history
// and what is shown and compared.
bool MeasurementHistory::storeChanged(const std::optional<QString>& failure)
{
    setStorageMessage(failure.value_or(QString()));
    if (failure)
        return false;
    emit historyChanged();
    followHistory();
    return true;
}

QString MeasurementHistory::exportFileName(const QString& id, bool csv) const
{
    const RoomMeasurement* measurement = measurementFor(id);
    if (!measurement)
        return QString();
    return MeasurementExport::suggestedFileName(*measurement,
                                                csv ? MeasurementExport::Format::Csv : MeasurementExport::Format::Text);
}

QUrl MeasurementHistory::exportFolderUrl() const
{
    const QString folder = defaultExportFolder();
    // A failure is only logged; the URL is still returned.
    if (!QDir().mkpath(folder))
        printConsoleLine(QStringLiteral("VORN measurements: cannot create the export folder %1").arg(folder));
    return QUrl::fromLocalFile(folder);
}

QString MeasurementHistory::impulseResponseFileName() const
{
    // Empty unless the shown measurement is the latest sweep, the only one whose impulse response
    // the sweep holds.
    return showsLatestSweep() ? MeasurementExport::suggestedImpulseResponseName(*shown_) : QString();
}

bool MeasurementHistory::exportWouldReplace(const QString& pathOrUrl) const
{
    return existingExportFile(localPath(pathOrUrl)).has_value();
}

bool MeasurementHistory::exportMeasurement(const QString& id, const QString& pathOrUrl, bool replace)
{
    const RoomMeasurement* measurement = measurementFor(id);
    if (!measurement) {
        setExportMessage(QStringLiteral("No hay ninguna medición que exportar."));
        return false;
    }
    // The format follows the resolved file name, so a ".csv" URL gives CSV.
    const auto format = MeasurementExport::formatFor(QFileInfo(localPath(pathOrUrl)).fileName());
    return writeExport(pathOrUrl, MeasurementExport::encode(*measurement, format), replace);
}

bool MeasurementHistory::exportImage(const QImage& image, const QString& pathOrUrl, bool replace)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The PNG is encoded in memory first, so a null image or a failed encoding stops before
    // anything touches the disk.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        setExportMessage(QStringLiteral("No se pudo hacer la imagen de la respuesta."));
        return false;
    }
    return writeExport(pathOrUrl, bytes, replace);
}

bool MeasurementHistory::exportImpulseResponse(const QString& pathOrUrl, bool replace)
{
    QString path = localPath(pathOrUrl);
    // A name typed without its suffix still makes a file players recognise.
    if (!QFileInfo(path).fileName().isEmpty() && !path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
        path += QStringLiteral(".wav");
    const std::optional<QString> name = exportTarget(path, replace);
    if (!name)
        return false;
    // The sweep writes the files; an empty string means success.
    if (const QString failure = sweep_.exportImpulseResponse(path); !failure.isEmpty()) {
        setExportMessage(failure);
        return false;
    }
    setExportMessage(QStringLiteral("Exportada a «%1» y «%2».")
                         .arg(*name, QFileInfo(ImpulseResponseFile::decayCsvPathFor(path)).fileName()));
    return true;
}

std::optional<QString> MeasurementHistory::exportTarget(const QString& path, bool replace)
{
    const QFileInfo target(path);
    // Refuses an empty name or a directory before checking for existing files.
    if (target.fileName().isEmpty() || target.isDir()) {
        setExportMessage(QStringLiteral("Elige un nombre para el archivo."));
        return std::nullopt;
    }
    // For a ".wav", an existing CSV beside it also blocks the export unless `replace` is set.
    if (const std::optional<QString> existing = existingExportFile(path); existing && !replace) {
        setExportMessage(QStringLiteral("Ya existe «%1»; no se ha reemplazado.").arg(*existing));
        return std::nullopt;
    }
    return target.fileName();
}

bool MeasurementHistory::writeExport(const QString& pathOrUrl, const QByteArray& bytes, bool replace)
{
    const QFileInfo target(localPath(pathOrUrl));
    if (!exportTarget(target.filePath(), replace))
        return false;
    // Writes through a DiskDataFolder rooted at the target's directory. The log gets the full path
    // and reason, the screen only the file name.
    DiskDataFolder folder(target.absolutePath());
    if (const auto failure = folder.write(target.fileName(), bytes)) {
        printConsoleLine(
            QStringLiteral("VORN measurements: cannot export to %1 (%2)").arg(target.absoluteFilePath(), *failure));
        setExportMessage(QStringLiteral("No se pudo exportar a «%1».").arg(target.fileName()));
        return false;
    }
    setExportMessage(QStringLiteral("Exportada a «%1».").arg(target.fileName()));
    return true;
}

void MeasurementHistory::sendShown()
{
    if (!canSend())
        return;
    // isSending_ is set before the request, so canSend is false until finishSend, and the previous
    // message is cleared.
    isSending_ = true;
    sendMessage_.clear();
    emit sendStateChanged();
    QJsonObject profile = MeasurementExport::studioProfile(*shown_);
    const QJsonObject additions = profileAdditions_();
    // Each section of the additions is inserted into the profile, replacing a key of the same
    // name.
    for (auto section = additions.begin(); section != additions.end(); ++section)
        profile.insert(section.key(), section.value());
    // QPointer drops a reply that arrives after this object is gone.
    link_.sendRoomProfile(profile, [self = QPointer(this)](const std::optional<StudioFailure>& failure) {
        if (self)
            self->finishSend(failure ? failure->message() : QStringLiteral("Medición enviada al estudio"));
    });
}

void MeasurementHistory::finishSend(const QString& message)
{
    isSending_ = false;
    sendMessage_ = message;
    emit sendStateChanged();
}

void MeasurementHistory::setStorageMessage(const QString& message)
{
    assignObservable(*this, storageMessage_, message, &MeasurementHistory::storageMessageChanged);
}

void MeasurementHistory::setExportMessage(const QString& message)
{
    assignObservable(*this, exportMessage_, message, &MeasurementHistory::exportMessageChanged);
}
