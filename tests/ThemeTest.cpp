#include "Platform/TestDoubles/FixedDesktopMotionSetting.h"
#include "Platform/TestDoubles/RecordingHaptics.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "Views/Components/AppIcon.h"
#include "Views/Components/DecorationPace.h"
#include "Views/Components/GlobalLiquidGlassState.h"
#include "Views/Components/LiquidGlassSweep.h"
#include "Views/Components/MotionPreference.h"
#include "Views/Components/VornButtonKind.h"
#include "Views/Components/VornComponents.h"
#include "Views/Components/VornFonts.h"
#include "Views/Components/VornMotionPreference.h"
#include "Views/Components/VornSymbols.h"
#include "Views/Components/VornTheme.h"
#include "Views/Components/WindowGraphics.h"
#include "Views/QmlModules.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

struct Components {
    float red, green, blue, alpha;
};

Components componentsOf(const QColor& color) { return {color.redF(), color.greenF(), color.blueF(), color.alphaF()}; }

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

TEST(AppIconTest, DrawsTheEmbeddedSvgAtEverySize)
{
    const QIcon icon = appIcon();
    for (const int size : {32, 64, 256}) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size)) << "no picture at " << size << " px (Qt's SVG plugin missing?)";
        const auto at = [&](double x, double y) { return image.pixelColor(int(x * size / 256), int(y * size / 256)); };
        EXPECT_EQ(at(1, 1).alpha(), 0) << "rounded corner, " << size << " px";
        EXPECT_LT(at(128, 24).lightness(), 48) << "dark background, " << size << " px";
        EXPECT_GT(at(124, 128).lightness(), 150) << "silver waveform, " << size << " px";
    }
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
    VornTheme theme(haptics, false);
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
    const QVariantMap insets = VornTheme(haptics, false).vornScreenInsets(8);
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
    const VornButtonLook primary = VornTheme::buttonLook(K::Primary);
    EXPECT_EQ(primary.foreground, QColor(Qt::black));
    EXPECT_EQ(primary.backgroundGradient, VornTheme::buttonGradient());
    EXPECT_EQ(primary.borderWidth, 0);
    const VornButtonLook secondary = VornTheme::buttonLook(K::Secondary);
    EXPECT_EQ(secondary.foreground, VornTheme::ink());
    EXPECT_NEAR(secondary.background.alphaF(), 0.05, 1e-3);
    EXPECT_NEAR(secondary.border.alphaF(), 0.14, 1e-3);
    EXPECT_EQ(secondary.borderWidth, 1);
    const VornButtonLook destructive = VornTheme::buttonLook(K::Destructive);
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

class VornFontsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { VornFonts::load(); }

    // Share of a line of text's pixels covered with ink, summed as alpha.
    static double ink(const QFont& font)
    {
        QImage image(600, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Nivelador 0123 Sala"));
        painter.end();
        double total = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                total += qAlpha(image.pixel(x, y));
        return total;
    }
};

TEST_F(VornFontsTest, EachDesignAndWeightTheScreensUseDrawsFromAFaceOfThatWeight)
{
    using D = VornFonts::Design;
    struct Case {
        D design;
        int weight;
        const char* family;
        const char* style; // the face's style name, spaces removed
    };
    const Case cases[] = {
        {D::Default, QFont::Normal, "Inter", "Regular"},
        {D::Default, QFont::DemiBold, "Inter", "SemiBold"},
        {D::Default, QFont::Bold, "Inter", "Bold"},
        {D::Rounded, QFont::Normal, "Nunito", "Regular"},
        {D::Rounded, QFont::Medium, "Nunito", "Medium"},
        {D::Rounded, QFont::Bold, "Nunito", "Bold"},
        {D::Rounded, QFont::ExtraBold, "Nunito", "ExtraBold"},
        {D::Rounded, QFont::Black, "Nunito", "Black"},
        {D::Monospaced, QFont::Normal, "JetBrains Mono", "Regular"},
        {D::Monospaced, QFont::Medium, "JetBrains Mono", "Medium"},
        {D::Monospaced, QFont::Bold, "JetBrains Mono", "Bold"},
        // The family's heaviest face stands in for black.
        {D::Monospaced, QFont::Black, "JetBrains Mono", "ExtraBold"},
    };
    for (const Case& c : cases) {
        const QFontInfo info(VornFonts::font(c.design, c.weight, 19));
        EXPECT_EQ(info.family(), c.family) << c.family << " " << c.weight;
        EXPECT_EQ(info.styleName().remove(QLatin1Char(' ')), c.style) << c.family << " " << c.weight;
        EXPECT_EQ(info.pixelSize(), 19);
    }
    EXPECT_TRUE(QFontInfo(VornFonts::font(D::Monospaced, QFont::Normal, 12)).fixedPitch());
}

TEST_F(VornFontsTest, RoundedWeightsGetVisiblyHeavierUpToBlack)
{
    using D = VornFonts::Design;
    double lighter = 0;
    for (int weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold, QFont::ExtraBold, QFont::Black}) {
        const double drawn = ink(VornFonts::font(D::Rounded, weight, 19));
        EXPECT_GT(drawn, lighter * 1.05) << "weight " << weight << " is not heavier than the one below";
        lighter = drawn;
    }
}

TEST_F(VornFontsTest, WeightsWithoutAFileTakeTheNearestHeavierOne)
{
    using D = VornFonts::Design;
    EXPECT_EQ(VornFonts::face(D::Rounded, QFont::Light).weight, QFont::Normal);
    EXPECT_EQ(VornFonts::face(D::Default, 650).weight, QFont::Bold);
    EXPECT_EQ(VornFonts::face(D::Monospaced, QFont::Black).weight, QFont::ExtraBold);
    EXPECT_EQ(VornFonts::face(D::Rounded, 1000).weight, QFont::Black);
}

TEST_F(VornFontsTest, TextIsAntialiasedInGreyscale)
{
    for (auto design : {VornFonts::Design::Default, VornFonts::Design::Rounded, VornFonts::Design::Monospaced})
        EXPECT_TRUE(VornFonts::font(design, QFont::Normal, 13).styleStrategy() & QFont::NoSubpixelAntialias);
    EXPECT_TRUE(VornTheme::symbolFont(13).styleStrategy() & QFont::NoSubpixelAntialias);
    EXPECT_EQ(QFontInfo(VornTheme::symbolFont(13)).family(), VornFonts::symbolFamily());
}

TEST(VornThemeTest, AnUnknownSymbolIsReportedOnce)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings.append(text);
        });
    RecordingHaptics haptics;
    VornTheme theme(haptics, false);
    EXPECT_TRUE(theme.symbol(QStringLiteral("no.such.symbol")).isEmpty());
    EXPECT_TRUE(theme.symbol(QStringLiteral("no.such.symbol")).isEmpty());
    EXPECT_EQ(theme.symbol(QStringLiteral("gyroscope")), "screen_rotation");
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().contains(QStringLiteral("no.such.symbol")));
}

TEST(VornMotionPreferenceTest, TheEnvironmentOverridesTheSettingWhichOverridesTheDesktop)
{
    constexpr std::optional<bool> unpublished;
    struct Case {
        std::optional<bool> desktopAnimations;
        QVariant stored;
        const char* environment;
        bool reduce;
    };
    const Case cases[] = {
        {unpublished, QVariant(), "", false},
        {unpublished, true, "", true},
        {unpublished, false, "", false},
        {unpublished, QStringLiteral("yes"), "", true}, // written by hand
        {unpublished, QStringLiteral("maybe"), "", false},
        {unpublished, false, "1", true},
        {unpublished, true, "0", false},
        {unpublished, true, " Off ", false},
        {unpublished, false, "TRUE", true},
        {unpublished, true, "sometimes", true}, // not a switch: the setting holds
        // The desktop decides only where neither the app nor the environment does.
        {false, QVariant(), "", true},
        {true, QVariant(), "", false},
        {false, QStringLiteral("maybe"), "", true},
        {false, QStringLiteral("maybe"), "sometimes", true},
        {false, false, "", false},
        {true, true, "", true},
        {false, QVariant(), "0", false},
        {true, QVariant(), "yes", true},
        {false, true, "off", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VornMotionPreference::reduceMotion(c.stored, QString::fromLatin1(c.environment), c.desktopAnimations),
                  c.reduce)
            << (c.desktopAnimations ? (*c.desktopAnimations ? "animating" : "still") : "unpublished") << " / "
            << c.stored.toString().toStdString() << " / " << c.environment;
}

TEST(MotionPreferenceTest, FollowsTheDesktopUnlessTheAppOrTheEnvironmentDecides)
{
    struct Case {
        QVariant stored;
        const char* environment;
        bool reduceWhileStill;
        bool reduceWhileAnimating;
    };
    const Case cases[] = {
        {QVariant(), "", true, false},
        {false, "", false, false},
        {QVariant(), "1", true, true},
        {true, "no", false, false},
    };
    for (const Case& c : cases) {
        FixedDesktopMotionSetting desktop(false);
        MotionPreference motion(c.stored, QString::fromLatin1(c.environment));
        motion.follow(desktop);
        EXPECT_EQ(motion.reduceMotion(), c.reduceWhileStill) << c.environment;
        QSignalSpy changes(&motion, &MotionPreference::reduceMotionChanged);
        desktop.set(true);
        EXPECT_EQ(motion.reduceMotion(), c.reduceWhileAnimating) << c.environment;
        desktop.set(true);
        EXPECT_EQ(changes.count(), c.reduceWhileStill != c.reduceWhileAnimating ? 1 : 0)
            << "a signal for each real change only";
    }
}

TEST(MotionPreferenceTest, TheThemeOfEveryViewFollowsThePreference)
{
    // Registered for the whole process: what it refers to lives as long.
    static FixedDesktopMotionSetting desktop(true);
    static MotionPreference motion({}, {});
    static RecordingHaptics haptics;
    static VirtualScheduler scheduler;
    motion.follow(desktop);
    registerVornComponents(haptics, scheduler, motion);
    QQmlEngine engine;
    addVornQmlModules(engine);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport VornStudio.Theme\nQtObject { property bool reduce: VornTheme.reduceMotion }", QUrl());
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    EXPECT_FALSE(view->property("reduce").toBool());
    desktop.set(false);
    EXPECT_TRUE(view->property("reduce").toBool());
}

class GlobalLiquidGlassStateTest : public testing::Test {
protected:
    // Shows `card` on `state` into the middle of the first sweep, then counts
    // its steps in `steps`.
    void showIntoTheSweep(GlobalLiquidGlassState& state, LiquidGlassSweep& card, int& steps)
    {
        card.setGlowState(&state);
        card.setActive(true);
        scheduler.advance(3.5 + 0.5);
        QObject::connect(&card, &LiquidGlassSweep::phaseChanged, [&steps] { ++steps; });
    }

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

TEST_F(GlobalLiquidGlassStateTest, RunsFramesOnlyWhileACardIsShownAndASweepRuns)
{
    GlobalLiquidGlassState state(scheduler);
    LiquidGlassSweep card;
    card.setGlowState(&state);
    card.setActive(true);
    EXPECT_EQ(state.followerCount(), 1);
    EXPECT_FALSE(state.isRunningFrames()) << "nothing moves before the first tick";

    scheduler.advance(3.5 + 1.75);
    EXPECT_TRUE(state.isRunningFrames());
    const double perFrame = (GlobalLiquidGlassState::sweepTarget - GlobalLiquidGlassState::restPhase) /
                            GlobalLiquidGlassState::period * GlobalLiquidGlassState::frameInterval;
    EXPECT_NEAR(card.phase(), 0.15, perFrame) << "within a frame of the sweep's middle";

    card.setActive(false);
    EXPECT_EQ(state.followerCount(), 0);
    EXPECT_FALSE(state.isRunningFrames());
    EXPECT_EQ(scheduler.activeRepeatingTimers(), 1) << "only the 3.5 s clock";
    const double hiddenPhase = card.phase();
    scheduler.advance(1.0);
    EXPECT_EQ(card.phase(), hiddenPhase) << "a hidden card is not updated";
}

TEST_F(GlobalLiquidGlassStateTest, ACardShownAgainRejoinsTheSweepInStep)
{
    GlobalLiquidGlassState state(scheduler);
    LiquidGlassSweep shown;
    LiquidGlassSweep returning;
    for (LiquidGlassSweep* card : {&shown, &returning}) {
        card->setGlowState(&state);
        card->setActive(true);
    }
    scheduler.advance(4.0);
    returning.setActive(false);
    scheduler.advance(2.2);
    returning.setActive(true);
    EXPECT_DOUBLE_EQ(returning.phase(), state.presentedPhase()) << "takes the clock's phase at once";
    scheduler.advance(GlobalLiquidGlassState::frameInterval);
    EXPECT_DOUBLE_EQ(returning.phase(), shown.phase());
}

TEST_F(GlobalLiquidGlassStateTest, ACardDestroyedWhileShownStopsTheFrames)
{
    GlobalLiquidGlassState state(scheduler);
    {
        LiquidGlassSweep card;
        card.setGlowState(&state);
        card.setActive(true);
        scheduler.advance(3.6);
        EXPECT_TRUE(state.isRunningFrames());
    }
    EXPECT_EQ(state.followerCount(), 0);
    EXPECT_FALSE(state.isRunningFrames());
    scheduler.advance(1.0);
}

TEST_F(GlobalLiquidGlassStateTest, ACpuRasteriserStepsTheBandLessOftenOnTheSameCourse)
{
    GlobalLiquidGlassState state(scheduler);
    QSignalSpy paces(&state, &GlobalLiquidGlassState::paceChanged);
    LiquidGlassSweep card;
    int steps = 0;
    showIntoTheSweep(state, card, steps);
    scheduler.advance(1.0);
    EXPECT_NEAR(steps, 15, 1);

    EXPECT_FALSE(state.isWholeWindowOnCpu());
    state.setFrameCost(DecorationPace::FrameCost::WholeWindowOnCpu);
    state.setFrameCost(DecorationPace::FrameCost::WholeWindowOnCpu);
    EXPECT_EQ(paces.count(), 1);
    EXPECT_TRUE(state.isWholeWindowOnCpu()) << "the halo leaves the live figures";
    const double softwareRate = DecorationPace::rates(DecorationPace::FrameCost::WholeWindowOnCpu).glassFramesPerSecond;
    EXPECT_DOUBLE_EQ(state.sweepFrameInterval(), 1 / softwareRate);
    steps = 0;
    scheduler.advance(1.0);
    EXPECT_NEAR(steps, softwareRate, 1);
    const double perFrame = (GlobalLiquidGlassState::sweepTarget - GlobalLiquidGlassState::restPhase) /
                            GlobalLiquidGlassState::period * state.sweepFrameInterval();
    EXPECT_NEAR(card.phase(), state.presentedPhase(), perFrame) << "the sweep keeps its course";
    EXPECT_EQ(scheduler.activeRepeatingTimers(), 2) << "the 3.5 s clock and one frame timer";
}

TEST_F(GlobalLiquidGlassStateTest, OnACpuTheBandWaitsWhileTheContentRedrawsTheWindow)
{
    for (const auto cost : {DecorationPace::FrameCost::Small, DecorationPace::FrameCost::WholeWindowOnCpu}) {
        GlobalLiquidGlassState state(scheduler);
        state.setFrameCost(cost);
        LiquidGlassSweep card;
        int steps = 0;
        showIntoTheSweep(state, card, steps);
        // A live chart redraws the window every 85 ms for a second.
        for (int update = 0; update < 12; ++update) {
            scheduler.advance(0.085);
            state.frameShown();
        }
        const bool cpu = cost == DecorationPace::FrameCost::WholeWindowOnCpu;
        if (cpu)
            EXPECT_LE(steps, 1) << "at most the step before the content's frames were seen";
        else
            EXPECT_NEAR(steps, 15, 1) << "a GPU steps on";

        steps = 0;
        scheduler.advance(1.0); // the content rests
        EXPECT_NEAR(steps, 1 / state.sweepFrameInterval(), 2);
        EXPECT_NEAR(card.phase(), state.presentedPhase(), 0.14) << "back on the sweep's course";
    }
}

TEST(DecorationPaceTest, AStepWaitsOnACpuOnlyWhileContentFramesCome)
{
    using DecorationPace::FrameCost;
    const struct {
        FrameCost cost;
        double sinceContentFrame;
        bool steps;
    } cases[] = {
        {FrameCost::Small, 0.0, true},
        {FrameCost::Small, 1e9, true},
        {FrameCost::WholeWindowOnCpu, 0.05, false},
        {FrameCost::WholeWindowOnCpu, 0.2, false},
        {FrameCost::WholeWindowOnCpu, 0.21, true},
        {FrameCost::WholeWindowOnCpu, 1e9, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecorationPace::stepsNow(c.cost, c.sinceContentFrame, 0.2), c.steps)
            << int(c.cost) << " " << c.sinceContentFrame;
}

TEST(DecorationPaceTest, OnlyOpenGlOnACpuRasteriserSlowsTheDecoration)
{
    using DecorationPace::FrameCost;
    const struct {
        QSGRendererInterface::GraphicsApi api;
        const char* glRenderer;
        FrameCost cost;
    } cases[] = {
        {QSGRendererInterface::Software, "", FrameCost::Small}, // repaints only what changed
        {QSGRendererInterface::OpenGL, "llvmpipe (LLVM 15.0.6, 256 bits)", FrameCost::WholeWindowOnCpu},
        {QSGRendererInterface::OpenGL, "softpipe", FrameCost::WholeWindowOnCpu},
        {QSGRendererInterface::OpenGL, "Software Rasterizer", FrameCost::WholeWindowOnCpu},
        {QSGRendererInterface::OpenGL, "GDI Generic", FrameCost::WholeWindowOnCpu},
        {QSGRendererInterface::OpenGL, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", FrameCost::Small},
        // Mesa's GPU drivers name LLVM too.
        {QSGRendererInterface::OpenGL, "AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", FrameCost::Small},
        {QSGRendererInterface::OpenGL, "", FrameCost::Small}, // not read
        {QSGRendererInterface::Vulkan, "", FrameCost::Small},
        {QSGRendererInterface::Unknown, "", FrameCost::Small},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecorationPace::frameCost(c.api, QString::fromLatin1(c.glRenderer)), c.cost)
            << int(c.api) << " " << c.glRenderer;

    const DecorationPace::Rates hardware = DecorationPace::rates(FrameCost::Small);
    EXPECT_EQ(hardware.glassFramesPerSecond, 1 / GlobalLiquidGlassState::frameInterval) << "the band as on a GPU";
    const DecorationPace::Rates software = DecorationPace::rates(FrameCost::WholeWindowOnCpu);
    EXPECT_LT(software.glassFramesPerSecond, hardware.glassFramesPerSecond);
    EXPECT_LT(software.pulseFramesPerSecond, hardware.pulseFramesPerSecond);
}

TEST(WindowGraphicsTest, TheSoftwareAdaptationDrawsWhereTheCpuRasterisesOpenGlUnlessTheUserNamedABackend)
{
    constexpr auto offered = DirectRendering::Offered;
    constexpr auto absent = DirectRendering::Absent;
    constexpr auto unknown = DirectRendering::Unknown;
    const struct {
        const char* quickBackend;
        const char* rhiBackend;
        DirectRendering directRendering;
        const char* glRenderer;
        bool software;
        bool asked;
    } cases[] = {
        {"", "", offered, "llvmpipe (LLVM 15.0.6, 256 bits)", true, true},
        {"", "", offered, "softpipe", true, true},
        {"", "", offered, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, true},
        {"", "", offered, "AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false, true},
        {"", "", unknown, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, true}, // Wayland
        {"", "", unknown, "llvmpipe (LLVM 15.0.6, 256 bits)", true, true},
        // No OpenGL context could be made: Qt Quick's OpenGL would abort.
        {"", "", offered, "", true, true},
        {"", "", unknown, "", true, true},
        // Xvfb: only the CPU can draw OpenGL there, so none is loaded to ask.
        {"", "", absent, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true, false},
        {"", "", absent, "", true, false},
        {"", "opengl", offered, "llvmpipe (LLVM 15.0.6, 256 bits)", false, false},
        {"", "opengl", absent, "", false, false}, // the user's choice, even where it fails
        {"", "vulkan", offered, "llvmpipe (LLVM 15.0.6, 256 bits)", false, false},
        {"rhi", "", offered, "llvmpipe (LLVM 15.0.6, 256 bits)", false, false},
        {"software", "", offered, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, false}, // Qt applies it itself
    };
    for (const auto& c : cases) {
        bool asked = false;
        const bool software = WindowGraphics::choosesSoftwareAdaptation(
            QString::fromLatin1(c.quickBackend), QString::fromLatin1(c.rhiBackend), c.directRendering, [&asked, &c] {
                asked = true;
                return QString::fromLatin1(c.glRenderer);
            });
        const std::string name = std::string(c.quickBackend) + "|" + c.rhiBackend + "|" +
                                 std::to_string(int(c.directRendering)) + "|" + c.glRenderer;
        EXPECT_EQ(software, c.software) << name;
        EXPECT_EQ(asked, c.asked) << "a context made at start-up only when the choice needs it: " << name;
    }
}

TEST(GlassBandTest, TouchesTheCardOnlyBetweenItsEdges)
{
    struct Case {
        double phase, width, height;
        bool touches;
    };
    // One case a line: clang-format would pack several onto a line.
    // clang-format off
    const Case cases[] = {
        {-1.0, 358, 150, false}, // at rest, left of the card
        {1.3, 358, 150, true},   // at the sweep's end it still lights the bottom-trailing corner
        {2.0, 358, 150, false},
        {0.5, 358, 150, true},
        {-0.2, 358, 150, true},  // its trailing edge reaches the bottom-left corner
        {-0.7, 358, 150, false},
        {1.19, 358, 150, true},
        {0.5, 0, 150, false},    // no card
        {0.5, 120, 400, true},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(GlobalLiquidGlassState::bandTouchesCard(c.phase, c.width, c.height), c.touches)
            << c.phase << " " << c.width << "x" << c.height;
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
