// Launches the real app the way the run command does (own network namespace,
// Xvfb) and looks at the window it captures with -vornShot; asks it for its
// help and version without any display.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Launch {
    QString output;
    QString errors;
    QImage shot;
};

// A fresh home, and no display: the sandbox brings its own when asked to.
QProcessEnvironment environmentIn(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_CONFIG_HOME", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

Launch launchAndCapture(const QStringList& options, const QList<std::pair<QString, QString>>& variables = {})
{
    QTemporaryDir home;
    QProcess app;
    QProcessEnvironment environment = environmentIn(home);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral("bash"),
              QStringList{QStringLiteral(VORN_SANDBOX_SCRIPT), QStringLiteral(VORN_APP_PATH)} + options);

    Launch launch;
    // The capture comes 2 s after the window appears; allow a slow start.
    for (int waited = 0; waited < 300 && !launch.output.contains(u"captura QA"); ++waited) {
        app.waitForReadyRead(100);
        launch.output += QString::fromUtf8(app.readAllStandardOutput());
        launch.errors += QString::fromUtf8(app.readAllStandardError());
    }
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
    for (const auto& [option, start] : cases) {
        QTemporaryDir home;
        QProcess app;
        app.setProcessEnvironment(environmentIn(home));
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
        const QString settings = QDir(home.path()).filePath(QStringLiteral(".config/VORN Studio/VornStudio.json"));
        EXPECT_EQ(output.contains(settings), start == usage) << "the help names this user's settings file";
    }
}

} // namespace
