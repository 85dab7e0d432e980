#pragma once

#include <QPointF>
#include <QQuickView>
#include <QString>
#include <QVariantMap>

#include <memory>

class QQuickItem;
class RecordingHaptics;
class VirtualAnimationDriver;
class VirtualScheduler;

// Shows one QML file of tests/qml in a window, with the shared components
// registered against test doubles: the theme's haptics are recorded, and the
// glass clock and every Qt Quick animation run on virtual time (advance()).
class QmlHarness {
public:
    static RecordingHaptics& haptics();
    static VirtualScheduler& scheduler();
    static VirtualAnimationDriver& animations();
    // Moves the scheduler and the animations forward together, a frame of
    // 1/60 s at a time, handling events after each frame.
    static void advance(double seconds);

    explicit QmlHarness(const QString& fileName, const QVariantMap& initialProperties = {});
    // The application's root view over `shell`, at phone size (390 x 844).
    static std::unique_ptr<QmlHarness> rootView(QObject* shell);

    bool isReady() const { return view_.status() == QQuickView::Ready; }
    QString errors() const;
    QQuickView& view() { return view_; }
    QQuickItem* root() const { return view_.rootObject(); }
    QQmlEngine* engine() const { return view_.engine(); }
    // The item with this objectName; fails the calling test when missing.
    QQuickItem* item(const QString& objectName) const;
    // Every item drawn inside `item`, depth first (delegates included, which
    // findChildren misses).
    static QList<QQuickItem*> descendants(QQuickItem* item);
    // A click at the centre of `item` (or at `point` in its coordinates).
    void click(QQuickItem* item);
    void click(QQuickItem* item, QPointF point);

private:
    // Runs before the window exists: registration sets up how it draws.
    static bool registerComponents();

    bool registered_ = registerComponents();
    QQuickView view_;
};
