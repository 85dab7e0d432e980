// The support tab at phone resolution, at rest and after a copy, and a demo
// run captured while it scrolls. The pictures are kept in the folder
// VORN_SCREEN_SHOTS names.

#include "Platform/TestDoubles/VirtualScheduler.h"
#include "ScreenShotFixture.h"
#include "Views/Components/VornTheme.h"
#include "Views/DemoAutoScroll.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

using namespace ShotMeasures;

class SupportShotTest : public ScreenShotFixture {};

TEST_F(SupportShotTest, AtRestAndAfterACopy)
{
    launch({"-vornTab", "4"});
    const QImage rest = shoot("support-rest");
    expectEveryPartDrawn(rest, {"chip5", "donateButton", "heart"});
    expectEveryPartDrawn(rest, {"amountField", "copyButton"}, 0.002); // a short text on a dark ground
    EXPECT_GT(colourShare(rest, region(rest, "chip5"), VornTheme::accentBright(), 60),
              colourShare(rest, region(rest, "chip10"), VornTheme::accentBright(), 60) + 0.2)
        << "the $5 chip lit";

    // The whole payment link, its account's name included, on the button's second line.
    QQuickItem* link = find("donateLine");
    EXPECT_FALSE(link->property("truncated").toBool()) << link->property("text").toString().toStdString();
    EXPECT_EQ(link->property("lineCount").toInt(), 2);
    expectEveryPartDrawn(rest, {"donateLine"});
    // The credit too wide for one line: the product's name alone on the second.
    QQuickItem* credit = find("creditLine");
    EXPECT_EQ(credit->property("lineCount").toInt(), 2);
    EXPECT_TRUE(credit->property("text").toString().endsWith("\nVORN Studio Pro"));

    tap(find("copyButton"));
    const QImage copied = shoot("support-copied", 0.5);
    EXPECT_EQ(find("copyButton")->property("title").toString(), "¡Enlace copiado!");
    expectEveryPartDrawn(copied, {"copyButton"}, 0.002);
}

TEST_F(SupportShotTest, ADemoRunMidScroll)
{
    launch({"-vornTab", "2", "-demo"}); // a screen taller than the window
    auto* scroller = screen()->property("flickable").value<QQuickItem*>();
    QmlHarness::advance(DemoAutoScroll::interval + DemoAutoScroll::duration / 2 - 1.5);
    const QImage shot = shoot("demo-mid-scroll"); // 1.5 s more: half way through the glide
    const double travel = scroller->property("contentHeight").toDouble() - scroller->height();
    EXPECT_GT(scroller->property("contentY").toDouble(), travel * 0.2);
    EXPECT_LT(scroller->property("contentY").toDouble(), travel * 0.8);
    expectEveryPartDrawn(shot, {"maskingBars"});
}

} // namespace
