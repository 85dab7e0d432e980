#include "QmlHarness.h"

#include "Platform/TestDoubles/RecordingHaptics.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "Views/Components/MotionPreference.h"
#include "Views/Components/VornComponents.h"
#include "Views/Components/VornTheme.h"
#include "Views/QmlModules.h"
#include "VirtualAnimationDriver.h"

#include <QQmlError>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

RecordingHaptics& QmlHarness::haptics()
{
    static RecordingHaptics recorder;
    return recorder;
}

VirtualScheduler& QmlHarness::scheduler()
{
    static VirtualScheduler clock;
    return clock;
}

VirtualAnimationDriver& QmlHarness::animations()
{
    // Kept to the end of the process: taken down after the application
    // object, a driver would restart the timers of a thread that is gone.
    static auto* driver = new VirtualAnimationDriver;
    return *driver;
}

void QmlHarness::advance(double seconds)
{
    constexpr double frame = 1.0 / 60;
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i) {
        scheduler().advance(frame);
        animations().step(static_cast<qint64>(std::lround((i + 1) * frame * 1000)) -
                          static_cast<qint64>(std::lround(i * frame * 1000)));
        QCoreApplication::processEvents();
    }
}

bool QmlHarness::registerComponents()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        static MotionPreference motion({}, {});
        registerVornComponents(haptics(), scheduler(), motion);
        animations().install();
    });
    return true;
}

QmlHarness::QmlHarness(const QString& fileName, const QVariantMap& initialProperties)
{
    view_.setResizeMode(QQuickView::SizeViewToRootObject);
    view_.setColor(VornTheme::bg()); // as the app's window
    view_.setInitialProperties(initialProperties);
    addVornQmlModules(*view_.engine());
    view_.setSource(QUrl::fromLocalFile(QStringLiteral(VORN_TEST_QML_DIR "/") + fileName));
    if (!isReady())
        return;
    view_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
}

QString QmlHarness::errors() const
{
    QString text;
    for (const QQmlError& error : view_.errors())
        text += error.toString() + QLatin1Char('\n');
    return text;
}

std::unique_ptr<QmlHarness> QmlHarness::rootView(QObject* shell)
{
    return std::make_unique<QmlHarness>(QStringLiteral("../../src/Views/ContentView.qml"),
                                        QVariantMap{{QStringLiteral("shell"), QVariant::fromValue(shell)},
                                                    {QStringLiteral("width"), 390},
                                                    {QStringLiteral("height"), 844}});
}

QQuickItem* QmlHarness::item(const QString& objectName) const
{
    auto* found = root() ? root()->findChild<QQuickItem*>(objectName) : nullptr;
    EXPECT_NE(found, nullptr) << "no item named " << objectName.toStdString();
    return found;
}

QList<QQuickItem*> QmlHarness::descendants(QQuickItem* item)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : item->childItems()) {
        found.append(child);
        found.append(descendants(child));
    }
    return found;
}

void QmlHarness::click(QQuickItem* item) { click(item, QPointF(item->width() / 2, item->height() / 2)); }

void QmlHarness::click(QQuickItem* item, QPointF point)
{
    QTest::mouseClick(&view_, Qt::LeftButton, {}, item->mapToScene(point).toPoint());
    QCoreApplication::processEvents();
}
