// Application entry: wires the platform backends to the shell and shows the
// root view in one phone-sized window.

#include "Platform/AppInstance.h"
#include "Platform/AvahiServiceBrowser.h"
#include "Platform/ClipboardPasteboard.h"
#include "Platform/Console.h"
#include "Platform/DesktopMicrophonePermission.h"
#include "Platform/DesktopUrlOpener.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/IioAccelerometer.h"
#include "Platform/JsonSettingsStore.h"
#include "Platform/MotionSourceChoice.h"
#include "Platform/PortalDesktopMotionSetting.h"
#include "Platform/QtAudioEngine.h"
#include "Platform/QtAudioSession.h"
#include "Platform/QuickWindowCapture.h"
#include "Platform/SilentHaptics.h"
#include "Platform/SocketHttpSession.h"
#include "Platform/SystemDesktopPrograms.h"
#include "Platform/SystemProcessArguments.h"
#include "Platform/ThreadPoolTasks.h"
#include "Views/CommandLine.h"
#include "Views/Components/AppIcon.h"
#include "Views/Components/MotionPreference.h"
#include "Views/Components/VornComponents.h"
#include "Views/Components/VornMotionPreference.h"
#include "Views/Components/VornTheme.h"
#include "Views/Components/WindowGraphics.h"
#include "Views/ContentViewModel.h"
#include "Views/QmlModules.h"
#include "Views/SingleWindow.h"
#include "VornIdentity.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QStandardPaths>

#include <memory>

namespace {

// VORN_MOTION_REPLAY names a file of recorded attitude samples to play
// instead of a sensor, for demonstrations and tests; VORN_IIO_ROOT a folder
// to look for IIO accelerometers in instead of the system's.
MotionSourcePlaces motionSourcePlaces()
{
    const QString iioRoot = qEnvironmentVariable("VORN_IIO_ROOT");
    return {qEnvironmentVariable("VORN_MOTION_REPLAY"),
            iioRoot.isEmpty() ? IioAccelerometer::systemRoot : iioRoot.toStdString()};
}

QStringList argumentList(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    // Named first: the settings file's path in the usage text comes from the names.
    QGuiApplication::setOrganizationName(QStringLiteral("VORN Studio"));
    QGuiApplication::setApplicationName(QStringLiteral("VornStudio"));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(VornIdentity::version));

    // Help and version are answered before Qt starts, so they need no display.
    const CommandLine::Places places{JsonSettingsStore::userFilePath(),
                                     QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    if (const CommandLine::Answer early = CommandLine::answer(argumentList(argc, argv), places); !early.startsApp) {
        printConsoleLine(early.output);
        return early.exitCode;
    }

    QGuiApplication app(argc, argv);
    // Judged on Qt's copy of the list, from which it has taken its own options
    // (-platform NAME, -reverse, …).
    for (const QString& warning : CommandLine::answer(QCoreApplication::arguments(), places).warnings)
        printConsoleWarning(warning);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(VornIdentity::appId));
    QGuiApplication::setWindowIcon(appIcon());

    // Before anything else that costs: a launch that finds the app running
    // only asks it to show its window. The first may still be loading its
    // window, and answers once its event loop runs.
    AppInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                         JsonSettingsStore::userFilePath());
    const SingleWindow::Outcome instanceOutcome =
        SingleWindow::outcome(instance.start(std::chrono::seconds(10)), instance);
    if (!instanceOutcome.warning.isEmpty())
        printConsoleWarning(instanceOutcome.warning);
    if (!instanceOutcome.runsApp) {
        if (!instanceOutcome.output.isEmpty())
            printConsoleLine(instanceOutcome.output);
        return instanceOutcome.exitCode;
    }
    WindowGraphics::choose();

    EventLoopScheduler scheduler;
    SilentHaptics haptics;
    QuickWindowCapture windowCapture;
    SocketHttpSession httpSession;
    AvahiServiceBrowser serviceBrowser(scheduler);
    JsonSettingsStore settings;
    const std::unique_ptr<MotionSource> motionSource = makeMotionSource(motionSourcePlaces());
    QtAudioSession audioSession(scheduler);
    DesktopMicrophonePermission microphone;
    QtAudioEngine audioEngine(audioSession);
    ThreadPoolTasks audioTasks;
    DesktopUrlOpener urlOpener;
    ClipboardPasteboard pasteboard;
    SystemDesktopPrograms desktopPrograms;

    PortalDesktopMotionSetting desktopMotion;
    MotionPreference motion(settings.value(QString::fromLatin1(VornMotionPreference::settingsKey)),
                            qEnvironmentVariable(VornMotionPreference::environmentVariable));
    motion.follow(desktopMotion);
    registerVornComponents(haptics, scheduler, motion);
    ContentViewModel shell(
        {scheduler,
         haptics,
         *motionSource,
         windowCapture,
         httpSession,
         serviceBrowser,
         settings,
         SystemProcessArguments().arguments(),
         {audioSession, microphone, audioEngine, audioTasks},
         urlOpener,
         pasteboard,
         desktopPrograms});

    QQuickView window;
    window.setTitle(QStringLiteral("VORN Studio"));
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.setColor(VornTheme::bg());
    window.setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(&shell)}});
    QObject::connect(window.engine(), &QQmlEngine::quit, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    addVornQmlModules(*window.engine());
    window.setSource(QUrl(QStringLiteral("qrc:/Views/ContentView.qml")));
    if (window.status() != QQuickView::Ready)
        return 1;
    window.setMinimumSize(ContentViewModel::minimumWindowSize);
    window.resize(390, 844);
    SingleWindow::showOnRequest(instance, window);
    window.show();
    return QGuiApplication::exec();
}
