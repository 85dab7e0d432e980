#include "GlobalLiquidGlassState.h"
#include "TestDoubles/RecordingHaptics.h"
#include "TestDoubles/VirtualScheduler.h"
#include "VornButtonKind.h"
#include "VornFonts.h"
#include "VornSymbols.h"
#include "VornTheme.h"

#include <QFontInfo>
#include <QSignalSpy>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

struct Components {
    float red, green, blue, alpha;
};

Components componentsOf(const QColor& color)
{
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

TEST(VornThemeTest, PaletteHoldsTheExactComponents)
{
    const std::pair<QColor, Components> cases[] = {
        {VornTheme::accent(), {0.725f, 0.745f, 0.78f, 1}},
        {VornTheme::accentBright(), {0.902f, 0.914f, 0.933f, 1}},
        {VornTheme::accentSoft(), {0.843f, 0.855f, 0.878f, 1}},
        {VornTheme::accentDeep(), {0.494f, 0.518f, 0.549f, 1}},
        {VornTheme::accentDark(), {0.137f, 0.145f, 0.161f, 1}},
        {VornTheme::bg(), {0.0196f, 0.0196f, 0.0235f, 1}},
        {VornTheme::bgCard(), {1, 1, 1, 0.045f}},
        {VornTheme::hairline(), {0.949f, 0.941f, 0.918f, 0.09f}},
        {VornTheme::ink(), {0.949f, 0.941f, 0.918f, 1}},
        {VornTheme::inkMuted(), {0.659f, 0.647f, 0.62f, 1}},
        {VornTheme::inkDim(), {0.459f, 0.451f, 0.431f, 1}},
        {VornTheme::warning(), {0.878f, 0.659f, 0.235f, 1}},
        {VornTheme::danger(), {0.898f, 0.282f, 0.302f, 1}},
    };
    // QColor keeps 16 bits per channel: within 1/65535 of the given value.
    constexpr float tolerance = 1.0f / 65535;
    for (const auto& [color, expected] : cases) {
        const Components actual = componentsOf(color);
        EXPECT_NEAR(actual.red, expected.red, tolerance) << color.name().toStdString();
        EXPECT_NEAR(actual.green, expected.green, tolerance) << color.name().toStdString();
        EXPECT_NEAR(actual.blue, expected.blue, tolerance) << color.name().toStdString();
        EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << color.name().toStdString();
    }
    EXPECT_EQ(VornTheme::accent().name(), "#b9bec7");
    EXPECT_EQ(VornTheme::warning().name(), "#e0a83c");
    EXPECT_EQ(VornTheme::danger().name(), "#e5484d");
}

TEST(VornThemeTest, SuccessIsAccentBrightAndHairlineIsInkAtNinePercent)
{
    EXPECT_EQ(VornTheme::success(), VornTheme::accentBright());
    QColor ink = VornTheme::ink();
    ink.setAlphaF(0.09f);
    EXPECT_EQ(VornTheme::hairline(), ink);
    EXPECT_EQ(VornTheme::hairline().rgb(), VornTheme::ink().rgb()) << "hairline is ink, not a darker grey";
}

TEST(VornThemeTest, GradientsHaveEvenStopsAndTheirUnitPoints)
{
    struct Case {
        VornGradient gradient;
        QList<QColor> colors;
        QList<qreal> positions;
        QPointF start, end;
    };
    using T = VornTheme;
    const Case cases[] = {
        {T::accentGradient(), {T::accentBright(), T::accent(), T::accentDeep()}, {0, 0.5, 1}, {0, 0}, {1, 1}},
        {T::accentHorizontal(), {T::accentDeep(), T::accent(), T::accentBright()}, {0, 0.5, 1}, {0, 0.5}, {1, 0.5}},
        {T::titleGradient(), {T::ink(), T::accentSoft()}, {0, 1}, {0, 0.5}, {1, 0.5}},
        {T::buttonGradient(), {T::accentBright(), T::accent()}, {0, 1}, {0, 0.5}, {1, 0.5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.gradient.colors, c.colors);
        EXPECT_EQ(c.gradient.positions(), c.positions);
        EXPECT_EQ(c.gradient.startPoint, c.start);
        EXPECT_EQ(c.gradient.endPoint, c.end);
    }
}

TEST(VornThemeTest, HapticsGoToThePlatformOneCallEach)
{
    RecordingHaptics haptics;
    VornTheme theme(haptics);
    theme.tap();
    theme.tap();
    theme.successHaptic();
    EXPECT_EQ(haptics.lightImpacts, 2);
    EXPECT_EQ(haptics.successes, 1);
    EXPECT_EQ(haptics.prepares, 0);
}

TEST(VornThemeTest, ScreenInsetsKeepRoomForTheTabBar)
{
    RecordingHaptics haptics;
    const QVariantMap insets = VornTheme(haptics).vornScreenInsets(8);
    EXPECT_EQ(insets.value("top").toDouble(), 8);
    EXPECT_EQ(insets.value("bottom").toDouble(), 108);
}

TEST(VornThemeTest, SpringsMatchTheirResponseAndDamping)
{
    // SpringAnimation steps every 16 ms: spring = ω²·0.016, damping = 2ζω·0.016.
    const VornSpring toggle = VornTheme::toggleSpring();
    const double omega = 2 * M_PI / 0.28;
    EXPECT_NEAR(toggle.spring, omega * omega * 0.016, 1e-9);
    EXPECT_NEAR(toggle.damping, 2 * 0.8 * omega * 0.016, 1e-9);
    EXPECT_LT(VornTheme::tabSpring().spring, toggle.spring) << "0.3 s is a softer spring than 0.28 s";
}

TEST(VornThemeTest, ButtonLooksPerKind)
{
    using K = VornButtonKind::Kind;
    const VornButtonLook primary = VornButtonLook::forKind(K::Primary);
    EXPECT_EQ(primary.foreground, QColor(Qt::black));
    EXPECT_EQ(primary.backgroundGradient, VornTheme::buttonGradient());
    EXPECT_EQ(primary.borderWidth, 0);
    const VornButtonLook secondary = VornButtonLook::forKind(K::Secondary);
    EXPECT_EQ(secondary.foreground, VornTheme::ink());
    EXPECT_NEAR(secondary.background.alphaF(), 0.05, 1e-3);
    EXPECT_NEAR(secondary.border.alphaF(), 0.14, 1e-3);
    EXPECT_EQ(secondary.borderWidth, 1);
    const VornButtonLook destructive = VornButtonLook::forKind(K::Destructive);
    EXPECT_EQ(destructive.foreground, QColor(Qt::white));
    EXPECT_EQ(destructive.background.rgb(), VornTheme::danger().rgb());
    EXPECT_NEAR(destructive.background.alphaF(), 0.85, 1e-3);
    EXPECT_EQ(destructive.borderWidth, 1);
    EXPECT_EQ(destructive.border.alpha(), 0) << "only the secondary kind shows an outline";
}

TEST(VornSymbolsTest, EverySymbolTheScreensUseDrawsOneGlyph)
{
    VornFonts::load();
    const QFont font(VornFonts::symbolFamily(), 24);
    ASSERT_EQ(QFontInfo(font).family(), VornFonts::symbolFamily()) << "symbol font not installed";
    for (const VornSymbols::Mapping& mapping : VornSymbols::table()) {
        QTextLayout layout(QString::fromLatin1(mapping.glyph), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            glyphs += run.glyphIndexes().size();
        EXPECT_EQ(glyphs, 1) << mapping.systemName << " -> " << mapping.glyph;
    }
    EXPECT_EQ(VornSymbols::glyph("heart.fill"), "favorite");
    EXPECT_TRUE(VornSymbols::glyph("no.such.symbol").isEmpty());
}

TEST(VornFontsTest, TheThreeDesignsResolveToTheirOwnFamilies)
{
    VornFonts::load();
    for (const QString& family : {VornFonts::defaultFamily(), VornFonts::roundedFamily(), VornFonts::monospacedFamily()})
        EXPECT_EQ(QFontInfo(QFont(family)).family(), family);
    EXPECT_TRUE(QFontInfo(QFont(VornFonts::monospacedFamily())).fixedPitch());
}

class GlobalLiquidGlassStateTest : public testing::Test {
protected:
    VirtualScheduler scheduler;
};

TEST_F(GlobalLiquidGlassStateTest, RestsAtMinusOneUntilTheFirstTick)
{
    GlobalLiquidGlassState state(scheduler);
    EXPECT_EQ(state.shimmerPhase(), -1.0);
    scheduler.advance(3.49);
    EXPECT_EQ(state.shimmerPhase(), -1.0);
    EXPECT_FALSE(state.isSweeping());
    EXPECT_EQ(state.presentedPhase(), -1.0);
}

TEST_F(GlobalLiquidGlassStateTest, EachTickResetsThenSweepsLinearlyToOnePointThree)
{
    GlobalLiquidGlassState state(scheduler);
    QList<double> phases;
    QObject::connect(&state, &GlobalLiquidGlassState::shimmerPhaseChanged,
                     [&] { phases.append(state.shimmerPhase()); });
    QSignalSpy sweeps(&state, &GlobalLiquidGlassState::sweepStarted);

    scheduler.advance(3.5);
    EXPECT_EQ(sweeps.count(), 1);
    EXPECT_EQ(phases, (QList<double>{1.3})) << "already at rest, so only the sweep target is published";
    EXPECT_DOUBLE_EQ(state.presentedPhase(), -1.0);
    scheduler.advance(1.75);
    EXPECT_NEAR(state.sweepProgress(), 0.5, 1e-9);
    EXPECT_NEAR(state.presentedPhase(), 0.15, 1e-9);

    phases.clear();
    scheduler.advance(1.75);
    EXPECT_EQ(sweeps.count(), 2);
    EXPECT_EQ(phases, (QList<double>{-1.0, 1.3})) << "reset without animation, then the sweep";
    EXPECT_NEAR(state.presentedPhase(), -1.0, 1e-9) << "the next sweep starts at the left";
    EXPECT_NEAR(GlobalLiquidGlassState::phaseAt(1.25), GlobalLiquidGlassState::phaseAt(0.25), 1e-12);
}

TEST_F(GlobalLiquidGlassStateTest, OneTimerThatDiesWithItsOwner)
{
    {
        GlobalLiquidGlassState state(scheduler);
        EXPECT_EQ(scheduler.activeRepeatingTimers(), 1);
    }
    EXPECT_EQ(scheduler.activeRepeatingTimers(), 0);
    scheduler.advance(10); // no tick reaches the destroyed owner
}

} // namespace
