// Launches the real app the way the run command does (own network namespace,
// Xvfb) and looks at the window it captures with -vornShot.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Launch {
    QString output;
    QImage shot;
};

Launch launchAndCapture(const QStringList& options)
{
    QTemporaryDir home;
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral("bash"),
              QStringList{QStringLiteral(VORN_SANDBOX_SCRIPT), QStringLiteral(VORN_APP_PATH)} + options);

    Launch launch;
    // The capture comes 2 s after the window appears; allow a slow start.
    for (int waited = 0; waited < 300 && !launch.output.contains(u"captura QA"); ++waited) {
        app.waitForReadyRead(100);
        launch.output += QString::fromUtf8(app.readAllStandardOutput());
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
                    std::abs(c.blue() - colour.blue()) < 24)
                ++near;
        }
    return static_cast<double>(near) / (static_cast<double>(image.width()) * image.height());
}

TEST(AppLaunchTest, ShowsTheRootViewAndCapturesItWithTheShotOption)
{
    const Launch launch = launchAndCapture({QStringLiteral("-vornShot"), QStringLiteral("-vornTab"), QStringLiteral("3")});
    EXPECT_TRUE(launch.output.contains(u"[VORN] captura QA: Documents/vorn-shot.png\n")) << launch.output.toStdString();
    ASSERT_FALSE(launch.shot.isNull()) << "no vorn-shot.png";
    EXPECT_EQ(launch.shot.size(), QSize(780, 1688)) << "a 390 × 844 point window at scale 2";
    // Mostly the near-black background, with light text on it.
    EXPECT_GT(shareOf(launch.shot, QColor(5, 5, 6)), 0.6);
    EXPECT_GT(shareOf(launch.shot, QColor(0xF2, 0xF0, 0xEA)), 0.001) << "no primary text drawn";
}

} // namespace
