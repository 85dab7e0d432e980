// Geometry of the shared pieces as screens lay them out: header baselines,
// button sizes, and a glass card sized by content that fills it.

#include "QmlHarness.h"

#include <QAccessible>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

class LayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<QmlHarness>(QStringLiteral("LayoutHarness.qml"));
        ASSERT_TRUE(harness->isReady()) << harness->errors().toStdString();
    }

    QQuickItem* item(const char* name) const { return harness->item(QString::fromLatin1(name)); }

    // The text item inside `container` that shows `text`.
    static QQuickItem* textIn(QQuickItem* container, const QString& text)
    {
        for (QQuickItem* child : QmlHarness::descendants(container))
            if (child->inherits("QQuickText") && child->property("text").toString() == text)
                return child;
        return nullptr;
    }

    // Where `item`'s own first baseline falls in `frame`'s coordinates.
    static double baselineIn(QQuickItem* item, QQuickItem* frame)
    {
        return item->mapToItem(frame, QPointF(0, item->baselineOffset())).y();
    }

    std::unique_ptr<QmlHarness> harness;
};

TEST_F(LayoutTest, HeaderPutsThePillOnTheTitleBaselineAtTheTrailingEdge)
{
    QQuickItem* header = item("headerWithPill");
    QQuickItem* pill = item("pill");
    QQuickItem* title = textIn(header, QStringLiteral("Nivelador"));
    ASSERT_NE(title, nullptr);

    EXPECT_NEAR(baselineIn(title, header), header->baselineOffset(), 0.01);
    EXPECT_NEAR(baselineIn(pill, header), header->baselineOffset(), 0.01) << "pill text on the title baseline";
    EXPECT_NEAR(pill->mapToItem(header, QPointF(pill->width(), 0)).x(), header->width(), 0.01);
    // Title, 12 points, a spacer of at least 8, 12 points, the pill.
    EXPECT_NEAR(title->width(), header->width() - pill->width() - 32, 0.01);
    EXPECT_GE(header->height(), pill->mapToItem(header, QPointF(0, pill->height())).y());
}

TEST_F(LayoutTest, AScreenReaderReadsTheHeaderAsOneElementWithItsPill)
{
    QAccessible::setActive(true);
    harness = std::make_unique<QmlHarness>(QStringLiteral("LayoutHarness.qml"));
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(item("headerWithPill"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->role(), QAccessible::Heading);
    EXPECT_EQ(header->text(QAccessible::Name), "Nivelador, Apoya el iPhone sobre el monitor, MAC EN VIVO");
    EXPECT_EQ(header->childCount(), 0) << "the title, the subtitle and the pill are read with the header";
    QAccessible::setActive(false);
}

TEST_F(LayoutTest, ATextAccessoryDoesNotPushTheTitleDown)
{
    QQuickItem* header = item("headerWithText");
    QQuickItem* title = textIn(header, QStringLiteral("Estudio"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->mapToItem(header, QPointF(0, 0)).y(), 0, 0.01) << "the larger title sets the baseline";
    EXPECT_NEAR(baselineIn(item("accessoryText"), header), baselineIn(title, header), 0.01);
}

TEST_F(LayoutTest, AHeaderWithoutAccessoryGivesTheTitleAllButTheSpacer)
{
    QQuickItem* header = item("headerAlone");
    QQuickItem* title = textIn(header, QStringLiteral("Apoyar"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->width(), header->width() - 20, 0.01);
    EXPECT_NEAR(header->height(), title->height(), 0.01) << "no subtitle row";
}

TEST_F(LayoutTest, AHiddenAccessoryTakesNoRoom)
{
    QQuickItem* hidden = item("headerHiddenPill");
    QQuickItem* alone = item("headerAlone");
    QQuickItem* title = textIn(hidden, QStringLiteral("Apoyar"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->width(), hidden->width() - 20, 0.01);
    EXPECT_NEAR(hidden->height(), alone->height(), 0.01);
}

TEST_F(LayoutTest, ButtonsHaveAnImplicitHeightAndFullWidthFillsAPlainParent)
{
    QQuickItem* plain = item("plainButton");
    QQuickItem* title = textIn(plain, QStringLiteral("Conectar"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(plain->height(), 48);
    EXPECT_NEAR(plain->width(), title->implicitWidth() + 32, 0.01) << "16 points each side";
    EXPECT_NEAR(baselineIn(title, plain), plain->baselineOffset(), 0.01) << "the button's baseline is its title's";

    QQuickItem* wide = item("wideButton");
    EXPECT_EQ(wide->width(), wide->parentItem()->width()) << "full width outside a layout";
    EXPECT_EQ(wide->height(), 48);

    QQuickItem* inColumn = item("buttonInColumn");
    EXPECT_NEAR(inColumn->width(), inColumn->implicitWidth(), 0.01) << "a column without a width of its own";
    EXPECT_GT(inColumn->width(), 0);
}

TEST_F(LayoutTest, ACardMakesRoomForWhereItsContentIsPlacedAndIgnoresHiddenContent)
{
    QQuickItem* card = item("placedCard");
    EXPECT_NEAR(card->height(), 30 + 40 + 32, 0.01);
}

TEST_F(LayoutTest, ACardSizedByContentThatFillsItDoesNotCollapse)
{
    QQuickItem* card = item("filledCard");
    QQuickItem* content = item("fillingContent");
    EXPECT_GT(content->height(), 48) << "a text row and a button";
    EXPECT_NEAR(card->height(), content->implicitHeight() + 32, 0.01);
    EXPECT_NEAR(content->height(), content->implicitHeight(), 0.01);
    EXPECT_EQ(content->mapToItem(card, QPointF(0, 0)), QPointF(16, 16));
}

} // namespace
