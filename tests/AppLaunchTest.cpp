// Launches the real app the way the run command does (own network namespace,
// Xvfb) and looks at the window it captures with -vornShot, also where no
// OpenGL can be used; asks it for its help and version without any display;
// launches it twice over the same home to see the second give way.

#include "Platform/AppInstance.h"
#include "Services/Studio/SavedServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct Launch {
    QString output;
    QString errors;
    QImage shot;
};

// A home and a runtime folder of the launch's own, so that launches of
// tests run side by side never take each other for a running app.
struct Folders {
    QTemporaryDir home;
    QTemporaryDir runtimeFolder;
    QString runtime = runtimeFolder.path();

    QString settingsFile() const { return home.filePath(QStringLiteral(".config/VORN Studio/VornStudio.json")); }
    // What the app names its lock file after.
    AppInstance instance() const { return AppInstance(runtime, settingsFile()); }
};

// The folders, and no display: the sandbox brings its own when asked to.
QProcessEnvironment environmentIn(const Folders& folders)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folders.home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folders.runtime);
    for (const char* name : {"XDG_CONFIG_HOME", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Reads what the app has written so far until `done` holds or `seconds` pass.
template <typename Done>
void readUntil(QProcess& app, Launch& launch, int seconds, Done done)
{
    for (QDeadlineTimer deadline(seconds * 1000); !done() && !deadline.hasExpired();) {
        app.waitForReadyRead(100);
        launch.output += QString::fromUtf8(app.readAllStandardOutput());
        launch.errors += QString::fromUtf8(app.readAllStandardError());
        if (app.state() == QProcess::NotRunning && !app.bytesAvailable())
            break;
    }
}

Launch launchAndCapture(const QStringList& options, const QList<std::pair<QString, QString>>& variables = {},
                        const Folders& folders = Folders())
{
    const QTemporaryDir& home = folders.home;
    QProcess app;
    QProcessEnvironment environment = environmentIn(folders);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral("bash"),
              QStringList{QStringLiteral(VORN_SANDBOX_SCRIPT), QStringLiteral(VORN_APP_PATH)} + options);

    Launch launch;
    // The capture comes 2 s after the window appears; allow a slow start.
    readUntil(app, launch, 30, [&launch] { return launch.output.contains(u"captura QA"); });
    // Killing the sandbox ends every process inside it, Xvfb included.
    app.kill();
    app.waitForFinished(5000);
    launch.shot.load(QDir(home.path()).filePath(QStringLiteral("Documents/vorn-shot.png")));
    return launch;
}

// Share of pixels close to the given colour.
double shareOf(const QImage& image, QColor colour)
{
    long long near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                24)
                ++near;
        }
    return static_cast<double>(near) / (static_cast<double>(image.width()) * image.height());
}

// Xvfb's OpenGL is Mesa's llvmpipe, a CPU rasteriser: the app draws with Qt
// Quick's software adaptation there, unless the user names a backend. Qt's
// scene graph log (QSG_INFO) tells which one draws.
TEST(AppLaunchTest, ShowsTheRootViewAndCapturesItWithTheShotOption)
{
    const QString software = QStringLiteral("Loading backend software");
    const QString openGl = QStringLiteral("RENDERER: llvmpipe");
    const struct {
        const char* rhiBackend;
        const QString& drawnBy;
        const QString& notDrawnBy;
    } cases[] = {{"", software, openGl}, {"opengl", openGl, software}};
    for (const auto& c : cases) {
        QList<std::pair<QString, QString>> variables{{QStringLiteral("QSG_INFO"), QStringLiteral("1")}};
        if (*c.rhiBackend)
            variables.append({QStringLiteral("QSG_RHI_BACKEND"), QString::fromLatin1(c.rhiBackend)});
        const Launch launch =
            launchAndCapture({QStringLiteral("-vornShot"), QStringLiteral("-vornTab"), QStringLiteral("3")}, variables);
        SCOPED_TRACE(c.rhiBackend);
        EXPECT_TRUE(launch.output.contains(u"[VORN] captura QA: Documents/vorn-shot.png\n"))
            << launch.output.toStdString();
        EXPECT_TRUE(launch.errors.contains(c.drawnBy)) << launch.errors.toStdString();
        EXPECT_FALSE(launch.errors.contains(c.notDrawnBy)) << launch.errors.toStdString();
        ASSERT_FALSE(launch.shot.isNull()) << "no vorn-shot.png";
        EXPECT_EQ(launch.shot.size(), QSize(780, 1688)) << "a 390 × 844 point window at scale 2";
        // Mostly the near-black background, with light text on it.
        EXPECT_GT(shareOf(launch.shot, QColor(5, 5, 6)), 0.6);
        EXPECT_GT(shareOf(launch.shot, QColor(0xF2, 0xF0, 0xEA)), 0.001) << "no primary text drawn";
    }
}

// Without usable OpenGL (no GL integration in Qt's xcb plugin, or a Mesa
// that finds no driver to load) the app draws with Qt Quick's software
// adaptation instead of aborting before its first window.
TEST(AppLaunchTest, DrawsItsWindowWhereNoOpenGlCanBeUsed)
{
    const QTemporaryDir noDrivers;
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none")},
        {QStringLiteral("LIBGL_DRIVERS_PATH"), noDrivers.path()},
    };
    for (const auto& variable : cases) {
        SCOPED_TRACE(variable.first.toStdString());
        const Launch launch =
            launchAndCapture({QStringLiteral("-vornShot"), QStringLiteral("-vornTab"), QStringLiteral("3")},
                             {variable, {QStringLiteral("QSG_INFO"), QStringLiteral("1")}});
        EXPECT_TRUE(launch.output.contains(u"[VORN] captura QA: Documents/vorn-shot.png\n"))
            << launch.output.toStdString() << launch.errors.toStdString();
        EXPECT_TRUE(launch.errors.contains(u"Loading backend software")) << launch.errors.toStdString();
        ASSERT_FALSE(launch.shot.isNull()) << "no vorn-shot.png";
        EXPECT_GT(shareOf(launch.shot, QColor(5, 5, 6)), 0.6);
        EXPECT_GT(shareOf(launch.shot, QColor(0xF2, 0xF0, 0xEA)), 0.001) << "no primary text drawn";
    }
}

TEST(AppLaunchTest, AnUnknownOptionIsOneWarningLineAndTheAppStartsAnyway)
{
    // Qt takes -platform NAME for itself: not the app's to warn about.
    const Launch launch = launchAndCapture({QStringLiteral("--colour"), QStringLiteral("-platform"),
                                            QStringLiteral("xcb"), QStringLiteral("-vornShot")});
    EXPECT_TRUE(launch.output.contains(u"[VORN] captura QA"))
        << "the app did not start: " << launch.errors.toStdString();
    const QStringList warnings = launch.errors.split(u'\n').filter(QStringLiteral("opción desconocida"));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("[VORN] opción desconocida: --colour (ver --help)")})
        << launch.errors.toStdString();
}

TEST(AppLaunchTest, AnswersHelpAndVersionWithoutADisplayAndExits)
{
    const QString usage = QStringLiteral("Uso: vorn-studio [OPCIÓN]...\n");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("--help"), usage},
        {QStringLiteral("-h"), usage},
        {QStringLiteral("--version"), QStringLiteral("VORN Studio " VORN_EXPECTED_VERSION "\n")},
    };
    // Another launch holds the instance lock and answers nobody: help and
    // version never ask it anything.
    const Folders folders;
    QLockFile running(folders.instance().lockPath());
    ASSERT_TRUE(running.tryLock());
    const QTemporaryDir& home = folders.home;
    for (const auto& [option, start] : cases) {
        QProcess app;
        app.setProcessEnvironment(environmentIn(folders));
        app.start(QStringLiteral("bash"),
                  {QStringLiteral(VORN_LOOPBACK_SCRIPT), QStringLiteral(VORN_APP_PATH), option});
        ASSERT_TRUE(app.waitForFinished(30000)) << option.toStdString();
        const QString output = QString::fromUtf8(app.readAllStandardOutput());
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << option.toStdString();
        EXPECT_EQ(app.exitCode(), 0) << option.toStdString();
        EXPECT_TRUE(output.startsWith(start)) << output.toStdString();
        EXPECT_EQ(QString::fromUtf8(app.readAllStandardError()), QString()) << option.toStdString();
        EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << option.toStdString() << " left files in its home";
        EXPECT_EQ(QDir(folders.runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QFileInfo(running.fileName()).fileName()})
            << option.toStdString() << " touched the runtime folder";
        const QString settings = QDir(home.path()).filePath(QStringLiteral(".config/VORN Studio/VornStudio.json"));
        EXPECT_EQ(output.contains(settings), start == usage) << "the help names this user's settings file";
    }
}

// The app as the run command starts it beside the reference studio server,
// in a sandbox of its own, over `folders`.
void startWithStudio(QProcess& app, const Folders& folders, const QStringList& options)
{
    QProcessEnvironment environment = environmentIn(folders);
    environment.insert(QStringLiteral("VORN_APP_BINARY"), QStringLiteral(VORN_APP_PATH));
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral("bash"), QStringList{QStringLiteral(VORN_SANDBOX_SCRIPT), QStringLiteral("bash"),
                                                  QStringLiteral(VORN_APP_WITH_STUDIO_SCRIPT)} +
                                          options);
}

QString savedHost(const Folders& folders)
{
    QFile file(folders.settingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QString::fromLatin1(SavedServer::hostKey)).toString();
}

// Two launches over one home, each in its own namespace (so they meet only
// through the runtime folder's files): the second asks the first to show its
// window and leaves, before it could link to a studio and save it.
TEST(AppLaunchTest, ASecondLaunchShowsTheFirstWindowAndLeavesItsSettingsAlone)
{
    const Folders folders;
    QProcess first;
    startWithStudio(first, folders, {QStringLiteral("-vornHost"), QStringLiteral("127.0.0.1")});
    Launch firstLaunch;
    readUntil(first, firstLaunch, 30, [&folders] { return savedHost(folders) == u"127.0.0.1"; });
    ASSERT_EQ(savedHost(folders).toStdString(), "127.0.0.1")
        << "the first launch did not link: " << firstLaunch.errors.toStdString();

    QProcess second;
    startWithStudio(second, folders, {QStringLiteral("-vornHost"), QStringLiteral("localhost")});
    EXPECT_TRUE(second.waitForFinished(20000)) << "the second launch stayed";
    const QString output = QString::fromUtf8(second.readAllStandardOutput());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << output.toStdString() << second.readAllStandardError().toStdString();
    EXPECT_TRUE(output.contains(u"[VORN] VORN Studio ya está abierto: se muestra su ventana\n"))
        << output.toStdString();
    readUntil(first, firstLaunch, 5, [&firstLaunch] { return firstLaunch.output.contains(u"al frente"); });
    EXPECT_TRUE(firstLaunch.output.contains(u"[VORN] otra apertura pidió esta ventana: al frente\n"))
        << firstLaunch.output.toStdString();
    // What a second window would have saved on linking, had it run.
    QThread::sleep(2);
    EXPECT_EQ(savedHost(folders).toStdString(), "127.0.0.1");
    EXPECT_EQ(first.state(), QProcess::Running) << "the first window is still there";
    second.kill();
    first.kill();
    second.waitForFinished(5000);
    first.waitForFinished(5000);
}

// A launch that ended without a word (the sandbox killed with everything in
// it) leaves its lock file and socket behind: they stop nobody.
TEST(AppLaunchTest, ALockLeftByAKilledLaunchDoesNotStopTheNext)
{
    const Folders folders;
    const QStringList shot{QStringLiteral("-vornShot")};
    const Launch killed = launchAndCapture(shot, {}, folders);
    ASSERT_TRUE(killed.output.contains(u"[VORN] captura QA")) << killed.errors.toStdString();
    EXPECT_TRUE(QFile::exists(folders.instance().lockPath())) << "no lock was left to test with";
    const Launch next = launchAndCapture(shot, {}, folders);
    EXPECT_TRUE(next.output.contains(u"[VORN] captura QA")) << next.output.toStdString() << next.errors.toStdString();
    EXPECT_FALSE(next.errors.contains(u"ya está abierto")) << next.errors.toStdString();
}

// The lock is held by a living process that never answers (here, this
// test): the launch says so and gives up, rather than open a second window.
TEST(AppLaunchTest, ALaunchGivesUpWhenTheRunningOneDoesNotAnswer)
{
    const Folders folders;
    QLockFile running(folders.instance().lockPath());
    ASSERT_TRUE(running.tryLock());
    QProcess app;
    app.setProcessEnvironment(environmentIn(folders));
    app.start(QStringLiteral("bash"), {QStringLiteral(VORN_SANDBOX_SCRIPT), QStringLiteral(VORN_APP_PATH)});
    const bool ended = app.waitForFinished(30000);
    app.kill();
    app.waitForFinished(5000);
    ASSERT_TRUE(ended) << "a second window opened";
    EXPECT_EQ(app.exitCode(), 1);
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    EXPECT_TRUE(errors.contains(
        QStringLiteral("[VORN] VORN Studio ya está abierto pero no responde (bloqueo: %1)\n").arg(running.fileName())))
        << errors.toStdString();
}

} // namespace
