#pragma once

#include "Services/Audio/AudioEngineService.h"
#include "Services/Correction/RoomCorrection.h"
#include "Services/Motion/MotionService.h"
#include "Services/Room/MeasurementHistory.h"
#include "Services/Studio/StudioService.h"
#include "Views/LaunchOptions.h"
#include "Views/Leveler/MonitorLevelerModel.h"
#include "Views/Mix/MixAssistantModel.h"
#include "Views/Room/RoomModel.h"
#include "Views/Studio/StudioLinkModel.h"
#include "Views/Support/DonationModel.h"

#include <QObject>
#include <QSize>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

class DataFolder;
class Haptics;
class HttpSession;
class KeyValueStore;
class MotionSource;
class Pasteboard;
class ServiceBrowser;
class RepeatingTimer;
class Scheduler;
class UrlOpener;
class DesktopPrograms;
class WindowCapture;

// The root view's logic: owns the services, the tab table and the
// selected tab, and runs the launch options and the reconnect timer.
class ContentViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made once by the app")
    Q_PROPERTY(MotionService* motionService READ motionService CONSTANT)
    Q_PROPERTY(AudioEngineService* audioService READ audioService CONSTANT)
    Q_PROPERTY(StudioService* studioService READ studioService CONSTANT)
    Q_PROPERTY(MeasurementHistory* measurementHistory READ measurementHistory CONSTANT)
    Q_PROPERTY(RoomCorrection* roomCorrection READ roomCorrection CONSTANT)
    Q_PROPERTY(qint64 selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(int screen READ screen NOTIFY selectedTabChanged)
    // The last change of the tab came from the demo rotation, which eases the
    // tab bar's highlight over 0.35 s; a tap springs it.
    Q_PROPERTY(bool selectionEased READ selectionEased NOTIFY selectedTabChanged)
    Q_PROPERTY(QVariantList tabs READ tabsForView CONSTANT)

public:
    struct Platform {
        Scheduler& scheduler;
        Haptics& haptics;
        MotionSource& motionSource;
        WindowCapture& windowCapture;
        HttpSession& httpSession;
        ServiceBrowser& serviceBrowser;
        KeyValueStore& settings;
        QStringList arguments;
        AudioEngineService::Backends audio;
        UrlOpener& urlOpener;
        Pasteboard& pasteboard;
        DesktopPrograms& desktopPrograms;
        StudioService::Interfaces interfaces = HostDiscovery::localScanInterfaces;
        QString calibrationFolder = CalibrationStore::defaultFolder();     // imported microphone calibrations
        QString measurementFolder = RoomMeasurementStore::defaultFolder(); // the room's measurement history
    };

    struct Tab {
        const char* icon;
        const char* label;
    };
    static constexpr std::array<Tab, 5> tabs{{
        {"gyroscope", "Nivelador"},
        {"waveform.path.ecg", "Sala"},
        {"music.note.list", "Mezcla"},
        {"desktopcomputer", "Estudio"},
        {"heart.fill", "Apoyar"},
    }};
    enum Screen { Leveler, Room, Mix, Studio, Support };
    Q_ENUM(Screen)

    static constexpr double reconnectInterval = 10.0;
    static constexpr double demoRotationInterval = 6.0;
    static constexpr double qaShotDelay = 2.0;
    // The smallest window at which no screen's parts overlap.
    static constexpr QSize minimumWindowSize{360, 640};

    explicit ContentViewModel(Platform platform, QObject* parent = nullptr);
    ~ContentViewModel() override;

    MotionService* motionService() const { return motionService_.get(); }
    AudioEngineService* audioService() const { return audioService_.get(); }
    StudioService* studioService() const { return studioService_.get(); }
    MeasurementHistory* measurementHistory() const { return measurementHistory_.get(); }
    RoomCorrection* roomCorrection() const { return roomCorrection_.get(); }

    qint64 selectedTab() const { return selectedTab_; }
    void setSelectedTab(qint64 tab);
    // 0–3 pick their own screen; every other tab shows the support screen.
    static Screen screenFor(qint64 tab);
    int screen() const { return screenFor(selectedTab_); }
    bool selectionEased() const { return selectionEased_; }
    // The tab after `tab` in the demo rotation, truncating remainder by 5.
    static qint64 nextDemoTab(qint64 tab);

    QVariantList tabsForView() const;

    // A tap on tab item `index`: another item gets a light haptic and becomes
    // selected; the selected one does nothing.
    Q_INVOKABLE void tapTab(int index);

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    // The models of newly created screens, owned by `screen`, made with the
    // shared services.
    Q_INVOKABLE MonitorLevelerModel* makeLevelerModel(QObject* screen);
    Q_INVOKABLE RoomModel* makeRoomModel(QObject* screen);
    Q_INVOKABLE MixAssistantModel* makeMixModel(QObject* screen);
    Q_INVOKABLE StudioLinkModel* makeStudioModel(QObject* screen);
    Q_INVOKABLE DonationModel* makeSupportModel(QObject* screen);

signals:
    void selectedTabChanged();

private:
    // What the studio's profile carries beside the measurement.
    QJsonObject studioProfileAdditions() const;
    void select(qint64 tab, bool eased);
    void reconnectTick();

    Platform platform_;
    LaunchOptions options_;
    std::unique_ptr<MotionService> motionService_;
    std::unique_ptr<AudioEngineService> audioService_;
    std::unique_ptr<StudioService> studioService_;
    std::unique_ptr<DataFolder> measurementFolder_;
    std::unique_ptr<MeasurementHistory> measurementHistory_;
    std::unique_ptr<RoomCorrection> roomCorrection_;
    qint64 selectedTab_;
    bool selectionEased_ = false;
    std::shared_ptr<RepeatingTimer> reconnectTimer_;
};
