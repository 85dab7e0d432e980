#include "Views/ContentViewModel.h"

#include "Platform/Console.h"
#include "Platform/DiskDataFolder.h"
#include "Platform/Haptics.h"
#include "Platform/KeyValueStore.h"
#include "Platform/Scheduler.h"
#include "Views/DemoAutoScroll.h"
#include "Views/QaCapture.h"

#include <QVariantMap>

#include <limits>

ContentViewModel::ContentViewModel(Platform platform, QObject* parent)
    : QObject(parent)
    , platform_(std::move(platform))
    , options_(platform_.arguments)
    , motionService_(std::make_unique<MotionService>(platform_.motionSource, platform_.haptics, platform_.scheduler,
                                                     platform_.arguments))
    , audioService_(std::make_unique<AudioEngineService>(
          platform_.audio, platform_.scheduler,
          AudioEngineService::Storage{platform_.settings, platform_.calibrationFolder}))
    , studioService_(std::make_unique<StudioService>(
          StudioService::Platform{platform_.httpSession, platform_.scheduler, platform_.serviceBrowser,
                                  platform_.interfaces},
          platform_.settings, true))
    , measurementFolder_(std::make_unique<DiskDataFolder>(platform_.measurementFolder))
    , measurementHistory_(std::make_unique<MeasurementHistory>(MeasurementHistory::Sources{
          *audioService_->sweep(), *audioService_->microphone(), *studioService_, *measurementFolder_,
          [] { return QDateTime::currentDateTimeUtc(); }, [this] { return studioProfileAdditions(); }}))
    , roomCorrection_(std::make_unique<RoomCorrection>(*audioService_->sweep(), *measurementHistory_))
    , selectedTab_(options_.initialTab())
{
}

ContentViewModel::~ContentViewModel() = default;

QJsonObject ContentViewModel::studioProfileAdditions() const
{
    QJsonObject additions;
    // Each monitor's arrival and level in one object.
    QJsonObject monitors = audioService_->sweep()->arrivals()->studioSection();
    const QJsonObject levels = audioService_->levels()->studioSection();
    for (auto level = levels.begin(); level != levels.end(); ++level) {
        QJsonObject monitor = monitors.value(level.key()).toObject();
        const QJsonObject figures = level.value().toObject();
        for (auto figure = figures.begin(); figure != figures.end(); ++figure)
            monitor.insert(figure.key(), figure.value());
        monitors.insert(level.key(), monitor);
    }
    if (!monitors.isEmpty())
        additions.insert(QStringLiteral("monitors"), monitors);
    if (const QJsonObject correction = roomCorrection_->studioSection(); !correction.isEmpty())
        additions.insert(QStringLiteral("correction"), correction);
    return additions;
}

void ContentViewModel::setSelectedTab(qint64 tab) { select(tab, false); }

void ContentViewModel::select(qint64 tab, bool eased)
{
    if (selectedTab_ == tab)
        return;
    selectedTab_ = tab;
    selectionEased_ = eased;
    emit selectedTabChanged();
}

ContentViewModel::Screen ContentViewModel::screenFor(qint64 tab)
{
    switch (tab) {
    case 0: return Leveler;
    case 1: return Room;
    case 2: return Mix;
    case 3: return Studio;
    default: return Support;
    }
}

qint64 ContentViewModel::nextDemoTab(qint64 tab)
{
    constexpr qint64 count = static_cast<qint64>(tabs.size());
    // At the top of the range tab + 1 would overflow; 2^63 leaves 3 when divided by 5.
    if (tab == std::numeric_limits<qint64>::max())
        return (tab % count + 1) % count;
    return (tab + 1) % count;
}

QVariantList ContentViewModel::tabsForView() const
{
    QVariantList rows;
    for (const Tab& tab : tabs)
        rows.append(QVariantMap{{QStringLiteral("icon"), QString::fromUtf8(tab.icon)},
                                {QStringLiteral("label"), QString::fromUtf8(tab.label)}});
    return rows;
}

void ContentViewModel::tapTab(int index)
{
    if (index == selectedTab_)
        return;
    platform_.haptics.lightImpact();
    setSelectedTab(index);
}

void ContentViewModel::appear()
{
    if (const std::optional<QString> host = options_.host()) {
        printConsoleLine(QStringLiteral("[VORN] conectando por argumento a ") + *host);
        studioService_->connect(*host, 8080);
    }

    if (reconnectTimer_)
        reconnectTimer_->invalidate();
    reconnectTimer_ = platform_.scheduler.scheduleRepeating(reconnectInterval, this, [this] { reconnectTick(); });

    if (options_.has(QStringLiteral("-vornShot")))
        scheduleQAShot(platform_.scheduler, platform_.windowCapture, this, qaShotDelay);

    if (options_.has(QStringLiteral("-demo"))) {
        // Both run for the life of the process, like the view model itself.
        startDemoAutoScroll(platform_.scheduler, this);
        platform_.scheduler.scheduleRepeating(demoRotationInterval, this, [this] {
            select(nextDemoTab(selectedTab_), true);
        });
    }
}

void ContentViewModel::disappear()
{
    if (reconnectTimer_)
        reconnectTimer_->invalidate();
}

MonitorLevelerModel* ContentViewModel::makeLevelerModel(QObject* screen)
{
    return new MonitorLevelerModel(
        {*motionService_, *studioService_, platform_.scheduler, platform_.haptics, platform_.arguments}, screen);
}

RoomModel* ContentViewModel::makeRoomModel(QObject* screen)
{
    return new RoomModel({*audioService_, platform_.arguments}, screen);
}

MixAssistantModel* ContentViewModel::makeMixModel(QObject* screen)
{
    return new MixAssistantModel(*audioService_, platform_.settings, screen);
}

StudioLinkModel* ContentViewModel::makeStudioModel(QObject* screen)
{
    return new StudioLinkModel(*studioService_, platform_.desktopPrograms, screen);
}

DonationModel* ContentViewModel::makeSupportModel(QObject* screen)
{
    const auto environment = [](const char* name) { return qEnvironmentVariable(name); };
    return new DonationModel({platform_.urlOpener, platform_.pasteboard, platform_.scheduler,
                              DonationView::Settings::load(platform_.settings, environment)},
                             screen);
}

void ContentViewModel::reconnectTick()
{
    if (studioService_->isConnected() || studioService_->isSearching())
        return;
    studioService_->autoDiscoverMacStudio();
}
