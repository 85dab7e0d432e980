// The real app on its leveler tab, fed by a motion replay, streaming to the
// reference studio server on loopback: what the server receives, how often,
// and whether the values are those the replay implies.

#include "StudioServerProcess.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double degreesPerRadian = 180.0 / M_PI;

// Four seconds of a phone held still at pitch 0.05 rad, roll −0.1 rad and
// yaw 30°, one sample per 1/60 s.
QString writeReplay(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("still.motion"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < 240; ++i)
        file.write("0.05 -0.1 0.5235987755982988\n");
    return path;
}

TEST(LevelerStreamEndToEndTest, TheServerGetsTheReplayedAnglesAtMostTwentyTimesASecond)
{
    StudioServerProcess server;
    ASSERT_TRUE(server.isRunning());
    QTemporaryDir home;
    const QString replay = writeReplay(home);
    ASSERT_FALSE(replay.isEmpty());
    // A runtime folder of its own: no other test's app is taken for this one running.
    const QTemporaryDir runtime;

    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("VORN_MOTION_REPLAY"), replay);
    // Drawn off screen by the software renderer: this test is about the stream.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(VORN_APP_PATH),
              {QStringLiteral("-vornHost"), QStringLiteral("127.0.0.1:%1").arg(server.port())});
    ASSERT_TRUE(app.waitForStarted(5000));

    // The replay runs 4 s from the screen's appearance; then nothing moves
    // and the stream falls silent.
    QJsonArray samples;
    QDeadlineTimer deadline(30000);
    qsizetype seen = -1;
    while (!deadline.hasExpired()) {
        QThread::msleep(1000);
        samples = server.recorded(QStringLiteral("/api/sync-sensor"));
        if (samples.size() > 20 && samples.size() == seen)
            break;
        seen = samples.size();
    }
    app.kill();
    app.waitForFinished(5000);
    ASSERT_GT(samples.size(), 20) << "the stream never got going";

    const double first = samples.first().toObject()["time"].toDouble();
    const double last = samples.last().toObject()["time"].toDouble();
    EXPECT_LE(samples.size() - 1, 20.5 * (last - first)) << "at most one sample per 50 ms on average";
    int closeTogether = 0;
    for (qsizetype i = 1; i < samples.size(); ++i)
        closeTogether += samples[i].toObject()["time"].toDouble() - samples[i - 1].toObject()["time"].toDouble() < 0.04;
    EXPECT_LE(closeTogether, samples.size() / 10) << "samples arrive spaced, not in bursts";

    // The smoothed angles approach the held attitude together, so every
    // sample keeps the replay's roll-to-pitch ratio; the last one has arrived.
    const double pitch = 0.05 * degreesPerRadian;
    const double roll = -0.1 * degreesPerRadian;
    for (const QJsonValue& sample : samples) {
        const QJsonObject body = QJsonDocument::fromJson(sample["body"].toString().toUtf8()).object();
        EXPECT_EQ(body["speaker"].toString(), "left");
        if (body["pitch"].toDouble() != 0) {
            EXPECT_NEAR(body["roll"].toDouble() / body["pitch"].toDouble(), roll / pitch, 1e-6);
        }
    }
    const QJsonObject settled = QJsonDocument::fromJson(samples.last().toObject()["body"].toString().toUtf8()).object();
    EXPECT_NEAR(settled["pitch"].toDouble(), pitch, 1e-3);
    EXPECT_NEAR(settled["roll"].toDouble(), roll, 1e-3);
    EXPECT_DOUBLE_EQ(settled["yaw"].toDouble(), 30.0);
}

} // namespace
