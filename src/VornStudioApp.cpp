// Application entry: wires the platform backends to the shell and shows the
// root view in one phone-sized window.

#include "AvahiServiceBrowser.h"
#include "ClipboardPasteboard.h"
#include "ContentViewModel.h"
#include "DesktopMicrophonePermission.h"
#include "DesktopUrlOpener.h"
#include "EventLoopScheduler.h"
#include "JsonSettingsStore.h"
#include "SocketHttpSession.h"
#include "QtAudioEngine.h"
#include "QtAudioSession.h"
#include "QuickWindowCapture.h"
#include "ReplayMotionSource.h"
#include "ScreenTypes.h"
#include "RotationSensorMotionSource.h"
#include "SilentHaptics.h"
#include "SystemDesktopPrograms.h"
#include "SystemProcessArguments.h"
#include "ThreadPoolTasks.h"
#include "VornComponents.h"
#include "VornMotionPreference.h"
#include "VornTheme.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

#include <memory>

namespace {

// VORN_MOTION_REPLAY names a file of recorded attitude samples to play
// instead of the rotation sensor, for demonstrations and tests.
std::unique_ptr<MotionSource> makeMotionSource()
{
    const QString replay = qEnvironmentVariable("VORN_MOTION_REPLAY");
    if (!replay.isEmpty())
        return std::make_unique<ReplayMotionSource>(replay);
    return std::make_unique<RotationSensorMotionSource>();
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("VORN Studio"));
    QGuiApplication::setApplicationName(QStringLiteral("VornStudio"));

    EventLoopScheduler scheduler;
    SilentHaptics haptics;
    QuickWindowCapture windowCapture;
    SocketHttpSession httpSession;
    AvahiServiceBrowser serviceBrowser(scheduler);
    JsonSettingsStore settings;
    const std::unique_ptr<MotionSource> motionSource = makeMotionSource();
    QtAudioSession audioSession(scheduler);
    DesktopMicrophonePermission microphone;
    QtAudioEngine audioEngine(audioSession);
    ThreadPoolTasks audioTasks;
    DesktopUrlOpener urlOpener;
    ClipboardPasteboard pasteboard;
    SystemDesktopPrograms desktopPrograms;

    registerVornComponents(haptics, scheduler,
                           VornMotionPreference::reduceMotion(
                               settings.value(QString::fromLatin1(VornMotionPreference::settingsKey)),
                               qEnvironmentVariable(VornMotionPreference::environmentVariable)));
    registerScreenTypes();
    ContentViewModel shell({scheduler, haptics, *motionSource, windowCapture, httpSession, serviceBrowser, settings,
                            SystemProcessArguments().arguments(), {audioSession, microphone, audioEngine, audioTasks},
                            urlOpener, pasteboard, desktopPrograms});

    QQuickView window;
    window.setTitle(QStringLiteral("VORN Studio"));
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.setColor(VornTheme::bg());
    window.setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(&shell)}});
    QObject::connect(window.engine(), &QQmlEngine::quit, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.setSource(QUrl(QStringLiteral("qrc:/Views/ContentView.qml")));
    if (window.status() != QQuickView::Ready)
        return 1;
    window.setMinimumSize(ContentViewModel::minimumWindowSize);
    window.resize(390, 844);
    window.show();
    return QGuiApplication::exec();
}
