// The texts of matching the monitors' levels, case by case.

#include "Services/Monitors/MonitorLevelText.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// Silence reads as −∞ dBFS; below it shows as −∞ dB SPL and as a monitor that is not heard.
constexpr double silence = -std::numeric_limits<double>::infinity();
// An empty optional means no reading or no offset, which is unlike silence, since silence is a
// reading.
constexpr std::optional<double> none;

TEST(MonitorLevelTextTest, EachMonitorsLine)
{
    // Each case gives the monitor, its reading in dBFS, the offset that turns dBFS into dB SPL,
    // the reference in dB SPL (0 for none) and the expected line.
    const struct {
        Monitor monitor;
        std::optional<double> dbfs;
        std::optional<double> offset;
        int reference;
        const char* expected;
    } cases[] = {
        {Monitor::Left, none, none, 0, "Izquierdo: —"},
        {Monitor::Right, none, 100.0, 79, "Derecho: —"},
        {Monitor::Left, -21.4, none, 0, "Izquierdo: -21.4 dBFS (C)"},
        // Without an offset a reference in dB SPL means nothing: no distance to it.
        {Monitor::Left, -21.4, none, 79, "Izquierdo: -21.4 dBFS (C)"},
        {Monitor::Left, -21.4, 100.0, 0, "Izquierdo: 78.6 dB SPL (C)"},
        {Monitor::Left, -21.4, 100.0, 79, "Izquierdo: 78.6 dB SPL (C), \u22120.4 dB de 79"},
        {Monitor::Right, -19.9, 100.0, 79, "Derecho: 80.1 dB SPL (C), +1.1 dB de 79"},
        {Monitor::Right, -15.0, 100.0, 85, "Derecho: 85.0 dB SPL (C), 0.0 dB de 85"},
        {Monitor::Right, -14.96, 100.0, 85, "Derecho: 85.0 dB SPL (C), 0.0 dB de 85"}, // not "−0.0"
        {Monitor::Left, -17.0, 100.0, 82, "Izquierdo: 83.0 dB SPL (C), +1.0 dB de 82"},
        {Monitor::Left, -17.0, 100.0, 83, "Izquierdo: 83.0 dB SPL (C), 0.0 dB de 83"},
        // A level that is no reference is none.
        {Monitor::Left, -21.4, 100.0, 80, "Izquierdo: 78.6 dB SPL (C)"},
        {Monitor::Left, silence, 100.0, 79, "Izquierdo: \u2212\u221E dB SPL (C)"},
    };
    // With an offset the level is dbfs + offset, so -21.4 + 100 = 78.6 dB SPL, which is 78.6 − 79
    // = −0.4 from 79; -14.96 + 100 = 85.04 shows as 85.0, and 0.0 from 85 without a sign.
    for (const auto& c : cases)
        EXPECT_EQ(MonitorLevelText::reading(c.monitor, c.dbfs, c.offset, c.reference), QString::fromUtf8(c.expected))
            << c.expected;
}

TEST(MonitorLevelTextTest, WhichMonitorToTurnDown)
{
    // Each case gives both readings in dBFS and the expected advice; the louder monitor is the one
    // to turn down.
    const struct {
        std::optional<double> left;
        std::optional<double> right;
        const char* expected;
    } cases[] = {
        {-21.4, -19.9, "Diferencia: baja el derecho 1.5 dB"},
        {-19.9, -21.4, "Diferencia: baja el izquierdo 1.5 dB"},
        {-20.0, -20.0, "Diferencia: iguales (±0.1 dB)"},
        {-20.0, -19.9, "Diferencia: iguales (±0.1 dB)"},
        {-20.0, -20.1, "Diferencia: iguales (±0.1 dB)"},
        // What is shown is compared: 0.14 dB reads 0.1, 0.16 reads 0.2.
        {-20.0, -19.86, "Diferencia: iguales (±0.1 dB)"},
        {-20.0, -19.84, "Diferencia: baja el derecho 0.2 dB"},
        {-30.0, -20.0, "Diferencia: baja el derecho 10.0 dB"},
        {none, -20.0, "Diferencia: mide los dos monitores"},
        {-20.0, none, "Diferencia: mide los dos monitores"},
        {none, none, "Diferencia: mide los dos monitores"},
        {silence, -20.0, "Diferencia: no se oye el izquierdo"},
        {-20.0, silence, "Diferencia: no se oye el derecho"},
    };
    // -21.4 against -19.9 puts the right one 1.5 dB above, so the right is turned down; a missing
    // reading asks for both to be measured, and silence names the monitor that is not heard.
    for (const auto& c : cases)
        EXPECT_EQ(MonitorLevelText::difference(c.left, c.right), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(MonitorLevelTextTest, TheReferenceLevelsAndWhenTheyNeedAnOffset)
{
    // Each option is a map with a label and an integer value; Ninguna carries 0, which means no
    // reference.
    const QVariantList options = MonitorLevelText::referenceOptions();
    QStringList labels;
    QList<int> values;
    for (const QVariant& option : options) {
        labels << option.toMap()[QStringLiteral("label")].toString();
        values << option.toMap()[QStringLiteral("value")].toInt();
    }
    EXPECT_EQ(labels, (QStringList{"Ninguna", "79", "82", "83", "85"}));
    EXPECT_EQ(values, (QList<int>{0, 79, 82, 83, 85}));
    // 0 is an option yet no reference level, and neither are levels next to the listed ones or a
    // negative one.
    for (const int level : {0, 78, 80, 86, -79})
        EXPECT_FALSE(MonitorLevelText::isReferenceLevel(level)) << level;

    // The note is empty with no reference or when the flag is true; 85 with the flag false asks
    // for calibration, because without it the levels are only relative dBFS.
    EXPECT_EQ(MonitorLevelText::referenceNote(0, false), "");
    EXPECT_EQ(MonitorLevelText::referenceNote(79, true), "");
    EXPECT_EQ(MonitorLevelText::referenceNote(85, false),
              "La referencia está en dB SPL: calibra el micrófono (Calibrar 94 dB) para compararla. Sin calibrar, "
              "los niveles son relativos en dBFS.");
}

TEST(MonitorLevelTextTest, WhatPlaysOrWhatToDo)
{
    // With no monitor playing, the status says what to do; with one playing, it names the band,
    // the level, the monitor and the 30 s after which the noise stops.
    EXPECT_EQ(MonitorLevelText::status(std::nullopt, 30),
              "Reproduce ruido rosa en cada monitor y ajusta su ganancia hasta que los dos lean lo mismo.");
    EXPECT_EQ(MonitorLevelText::status(Monitor::Left, 30),
              "Ruido rosa 500 Hz–2 kHz a −20 dBFS en el izquierdo: gira su ganancia mirando el nivel. Se detiene "
              "solo a los 30 s.");
    EXPECT_EQ(MonitorLevelText::status(Monitor::Right, 30).contains("en el derecho:"), true);
}

} // namespace
