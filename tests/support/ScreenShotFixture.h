#pragma once

#include "RootViewFixture.h"
#include "ShotMeasures.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <initializer_list>

// Pictures of the root view as the app draws it, kept in the folder that
// VORN_SCREEN_SHOTS names, and checks on regions of them.
class ScreenShotFixture : public RootViewFixture {
protected:
    using RootViewFixture::RootViewFixture;

    QQuickItem* scroller() const { return screen()->property("flickable").value<QQuickItem*>(); }
    void scrollToTop() const { scroller()->setProperty("contentY", 0); }
    void scrollToEnd() const
    {
        scroller()->setProperty("contentY",
                                std::max(0.0, scroller()->property("contentHeight").toDouble() - scroller()->height()));
    }

    // The screen scrolled so that the item named `objectName` starts
    // `margin` points below the top, as far as the content allows.
    void scrollTo(const char* objectName, double margin = 16) const
    {
        const double top =
            find(objectName)->mapToItem(scroller()->property("contentItem").value<QQuickItem*>(), QPointF()).y();
        const double room = scroller()->property("contentHeight").toDouble() - scroller()->height();
        scroller()->setProperty("contentY", std::clamp(top - margin, 0.0, std::max(0.0, room)));
    }

    // The window once springs and glows have settled (or at once), saved
    // as `name`.png.
    QImage shoot(const QString& name, double settleSeconds = 1.5)
    {
        QmlHarness::advance(settleSeconds);
        QTest::qWait(50); // the frame that shows it
        QImage shot = harness->view().grabWindow();
        scale = shot.width() / harness->view().width();
        if (const QString folder = qEnvironmentVariable("VORN_SCREEN_SHOTS"); !folder.isEmpty())
            shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
        return shot;
    }

    // Where the item of the shown screen named `objectName` is in `shot`.
    QRect region(const QImage& shot, const char* objectName) const { return region(shot, find(objectName)); }

    // Where `item` is in `shot`.
    QRect region(const QImage& shot, const QQuickItem* item) const
    {
        if (!item)
            return {};
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRect(QPoint(int(scene.left() * scale), int(scene.top() * scale)),
                     QPoint(int(scene.right() * scale) - 1, int(scene.bottom() * scale) - 1))
            .intersected(shot.rect());
    }

    // Each named item stands out from its own ground over at least
    // `minimumShare` of its area.
    void expectEveryPartDrawn(const QImage& shot, std::initializer_list<const char*> objectNames,
                              double minimumShare = 0.02)
    {
        for (const char* name : objectNames) {
            const QRect area = region(shot, name);
            ASSERT_FALSE(area.isEmpty()) << name;
            EXPECT_GT(ShotMeasures::detailShare(shot, area), minimumShare) << name << " looks blank";
        }
    }

    double scale = 1;
};
