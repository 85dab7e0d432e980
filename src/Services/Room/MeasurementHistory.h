#pragma once

#include "Services/Room/RoomMeasurement.h"
#include "Services/Room/RoomMeasurementStore.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>

class DataFolder;
class MeasurementMicrophone;
class RoomSweep;
class StudioService;

// The room's measurements: every completed sweep is kept in the history with
// what it was measured with; one is shown, another may be drawn behind it
// for comparison (after a sweep of one monitor, the other one's latest);
// they are renamed, deleted, exported and sent to the studio.
//
// Observable properties change on the main thread only.
class MeasurementHistory : public QObject {
    Q_OBJECT
    // The kept measurements, newest first: {id, label, measuredAt} maps,
    // measuredAt as local "dd/MM/yyyy HH:mm".
    Q_PROPERTY(QVariantList history READ history NOTIFY historyChanged)
    // The measurement on screen: the latest sweep, or one shown from the
    // history. It stays when it could not be kept (shownId empty then).
    Q_PROPERTY(bool hasShown READ hasShown NOTIFY shownChanged)
    Q_PROPERTY(QString shownId READ shownId NOTIFY shownChanged)
    Q_PROPERTY(QString shownLabel READ shownLabel NOTIFY shownChanged)
    Q_PROPERTY(QVariantList shownCurve READ shownCurve NOTIFY shownChanged)
    // Whether the shown measurement is this run's latest sweep, the one whose
    // impulse response the sweep holds: not from the next sweep's start.
    Q_PROPERTY(bool showsLatestSweep READ showsLatestSweep NOTIFY shownChanged)
    // The kept measurement drawn behind the shown one; empty for none.
    Q_PROPERTY(QString comparisonId READ comparisonId WRITE setComparison NOTIFY comparisonChanged)
    Q_PROPERTY(QString comparisonLabel READ comparisonLabel NOTIFY comparisonChanged)
    Q_PROPERTY(QVariantList comparisonCurve READ comparisonCurve NOTIFY comparisonChanged)
    // Why the last save, rename or deletion failed; empty after a success.
    Q_PROPERTY(QString storageMessage READ storageMessage NOTIFY storageMessageChanged)
    // Where the save dialog opens: ~/Documents/VORN Studio.
    Q_PROPERTY(QString exportFolder READ exportFolder CONSTANT)
    Q_PROPERTY(QString exportMessage READ exportMessage NOTIFY exportMessageChanged)
    // A measurement is shown, the studio is linked and no upload is in flight.
    Q_PROPERTY(bool canSend READ canSend NOTIFY sendStateChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY sendStateChanged)
    // How the last upload went: "Medición enviada al estudio", or the link's failure.
    Q_PROPERTY(QString sendMessage READ sendMessage NOTIFY sendStateChanged)

public:
    struct Sources {
        RoomSweep& sweep;
        MeasurementMicrophone& microphone; // what each sweep was measured with
        StudioService& link;
        DataFolder& folder; // the history's
        std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    };

    static QString defaultExportFolder();

    explicit MeasurementHistory(Sources sources, QObject* parent = nullptr);

    QVariantList history() const;
    bool hasShown() const { return shown_.has_value(); }
    const std::optional<RoomMeasurement>& shown() const { return shown_; }
    QString shownId() const { return shownId_; }
    QString shownLabel() const { return shown_ ? shown_->label : QString(); }
    QVariantList shownCurve() const;
    bool showsLatestSweep() const { return shown_ && shownIsLatestSweep_; }
    QString comparisonId() const { return comparisonId_; }
    QString comparisonLabel() const;
    QVariantList comparisonCurve() const;
    QString storageMessage() const { return storageMessage_; }
    QString exportFolder() const { return defaultExportFolder(); }
    QString exportMessage() const { return exportMessage_; }
    bool canSend() const;
    bool isSending() const { return isSending_; }
    QString sendMessage() const { return sendMessage_; }

    // Shows a kept measurement; an unknown id is ignored.
    Q_INVOKABLE void show(const QString& id);
    // An unknown id clears the comparison.
    Q_INVOKABLE void setComparison(const QString& id);
    Q_INVOKABLE bool rename(const QString& id, const QString& label);
    Q_INVOKABLE bool remove(const QString& id);

    // The export folder as a URL, made when missing, for the save dialog to open in.
    Q_INVOKABLE QUrl exportFolderUrl() const;
    // The file name a save dialog proposes for a kept measurement, or the
    // shown one for an empty id: its label, ".csv" or ".txt".
    Q_INVOKABLE QString exportFileName(const QString& id, bool csv) const;
    // The file name a save dialog proposes for the latest sweep's impulse
    // response: its label and " IR.wav"; empty while no sweep is shown.
    Q_INVOKABLE QString impulseResponseFileName() const;
    // Whether an export to this path or file URL would replace a file (for a
    // ".wav", the decay figures' CSV beside it too); the screen asks before it does.
    Q_INVOKABLE bool exportWouldReplace(const QString& pathOrUrl) const;
    // Writes a kept measurement, or the shown one for an empty id, as CSV
    // (".csv") or text (anything else). An existing file is replaced only
    // when `replace` is set.
    Q_INVOKABLE bool exportMeasurement(const QString& id, const QString& pathOrUrl, bool replace);
    // Writes a picture of the response (the screen grabs it) as a PNG, on the same terms.
    Q_INVOKABLE bool exportImage(const QImage& image, const QString& pathOrUrl, bool replace);
    // Writes the latest sweep's impulse response as a WAV, with its decay
    // figures as CSV beside it, on the same terms.
    Q_INVOKABLE bool exportImpulseResponse(const QString& pathOrUrl, bool replace);
    // Uploads the shown measurement when canSend.
    Q_INVOKABLE void sendShown();

signals:
    void historyChanged();
    void shownChanged();
    void comparisonChanged();
    void storageMessageChanged();
    void exportMessageChanged();
    void sendStateChanged();

private:
    void keepSweep();
    // A sweep of one monitor is drawn over the other one's latest.
    void compareWithTheOtherMonitor();
    const RoomMeasurement* measurementFor(const QString& id) const;
    // After the history changed: the shown and compared ones follow it.
    void followHistory();
    // After a rename or deletion: its message, and the history when it changed.
    bool storeChanged(const std::optional<QString>& failure);
    void setStorageMessage(const QString& message);
    void setExportMessage(const QString& message);
    bool writeExport(const QString& pathOrUrl, const QByteArray& bytes, bool replace);
    // The target's file name, or none after saying why it cannot be written.
    std::optional<QString> exportTarget(const QString& path, bool replace);
    void finishSend(const QString& message);

    RoomSweep& sweep_;
    MeasurementMicrophone& microphone_;
    StudioService& link_;
    std::function<QDateTime()> clock_;
    RoomMeasurementStore store_;
    std::optional<RoomMeasurement> shown_;
    QString shownId_;
    QString latestSweepId_; // empty when it could not be kept, and from the next sweep's start
    bool shownIsLatestSweep_ = false;
    QString comparisonId_;
    QString storageMessage_;
    QString exportMessage_;
    bool isSending_ = false;
    QString sendMessage_;
};
