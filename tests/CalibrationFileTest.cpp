/*
 * Checks the calibration-file parser from raw bytes to per-band corrections. parse takes the
 * file's bytes and its name and returns a Result: either a Calibration (name, frequency and
 * deviation points, an optional sensitivity and serial, and a count of skipped rows) or an Error
 * (problem kind, line and Spanish message). The table-driven tests compare each Result twice: as
 * text through describe, which gives a readable difference on failure, and by equality, which also
 * checks what describe leaves out. The later tests feed accepted points through deviationAt and
 * bandCorrection, then through MicCompensation, which applies a band curve and picks one by
 * profile name.
 */
#include "Services/Meters/BandLayout.h"
#include "Services/Microphone/CalibrationFile.h"
#include "Services/Microphone/MicCompensation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace CalibrationFile;
using Unit = Sensitivity::Unit;

// Builds the array from the data pointer and the size, so NUL bytes inside the text survive; a
// plain char pointer would stop at the first NUL.
QByteArray bytesOf(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

// Turns a Result into one line so that EXPECT_EQ prints both sides in full. For an Error it shows
// only the message, so problem kind and line are checked by the equality test instead. Numbers go
// through std::to_string, which rounds to six decimals, so -0.5 shows as -0.500000.
std::string describe(const Result& result)
{
    // get_if gives null when the Result holds a Calibration, so the get below cannot throw.
    if (const auto* error = std::get_if<Error>(&result))
        return "error: " + error->message.toStdString();
    const auto& calibration = std::get<Calibration>(result);
    std::string text = "name \"" + calibration.name.toStdString() + "\", " + std::to_string(calibration.points.size()) +
                       " points:";
    for (const Point& point : calibration.points)
        text += " (" + std::to_string(point.frequency) + ", " + std::to_string(point.deviation) + ")";
    // Optional parts are printed only when present, and skippedRows only when non-zero, so two
    // results differ in the text only where they really differ.
    if (calibration.sensitivity)
        text += ", sensitivity " + std::to_string(calibration.sensitivity->value) + " unit " +
                std::to_string(static_cast<int>(calibration.sensitivity->unit));
    if (calibration.serialNumber)
        text += ", serial " + calibration.serialNumber->toStdString();
    if (calibration.skippedRows)
        text += ", " + std::to_string(calibration.skippedRows) + " skipped rows";
    return text;
}

// The expected curve of most accepted cases; their files write these same three rows in different
// layouts.
const std::vector<Point> threePoints{{20, -0.5}, {1000, 0}, {20000, 1.25}};

// Every accepted form: what the file says and what it gives.
TEST(CalibrationFileTest, ReadsEachHeaderSeparatorAndLineForm)
{
    // In each case, text is a std::string so that it may hold NUL bytes, as the UTF-16 case does.
    // expected is built in the order name, points, sensitivity, serial, and its later fields keep
    // their defaults. The cases show how the name is made: take the file name without folders and
    // without its last extension, then add the serial in parentheses unless that base already
    // contains it. "7000123.txt" stays "7000123", and an empty or extension-only name becomes
    // "Calibración".
    const struct {
        const char* what;
        std::string text;
        const char* fileName;
        Calibration expected;
    } cases[] = {
        {"miniDSP header, serial already in the file name",
         "\"Sens Factor =-1.378dB, SERNO: 7000123\"\n20\t-0.5\n1000\t0\n20000\t1.25\n",
         "7000123.txt",
         {"7000123", threePoints, Sensitivity{-1.378, Unit::DbFactor}, "7000123"}},
        {"miniDSP header with AGain: the Sens Factor is the sensitivity",
         "\"Sens Factor =-.9366dB, AGain =18dB, SERNO: 7000123\"\n20 -0.5\n1000 0\n20000 1.25\n",
         "/home/ana/Descargas/UMIK-1 cal.txt",
         {"UMIK-1 cal (7000123)", threePoints, Sensitivity{-0.9366, Unit::DbFactor}, "7000123"}},
        {"AGain instead of Sens Factor",
         "\"AGain =-2.5dB, SERNO: 8001234\"\n20 -0.5\n1000 0\n20000 1.25\n",
         "umik2.txt",
         {"umik2 (8001234)", threePoints, Sensitivity{-2.5, Unit::DbFactor}, "8001234"}},
        {"miniDSP header without the quotes, as a text line",
         "Sens Factor =-1.378dB, SERNO: 7000123\n20 -0.5\n1000 0\n20000 1.25\n",
         "cal.txt",
         {"cal (7000123)", threePoints, Sensitivity{-1.378, Unit::DbFactor}, "7000123"}},
        {"Dayton sensitivity at 1 kHz",
         "*1000Hz -1.23\n20\t-0.5\n1000\t0\n20000\t1.25\n",
         "EMM-6 123-4567.txt",
         {"EMM-6 123-4567", threePoints, Sensitivity{-1.23, Unit::DbvPerPascal}, std::nullopt}},
        {"Sensitivity in dBFS",
         "# Sensitivity: -37.5 dBFS @ 94 dB SPL, 1 kHz\n# Serial number: AB-12\n20 -0.5\n1000 0\n20000 1.25\n",
         "usb.cal",
         {"usb (AB-12)", threePoints, Sensitivity{-37.5, Unit::Dbfs}, "AB-12"}},
        {"Sensitivity in mV/Pa on a text line",
         "Sensitivity at 1,000 Hz: 11,2 mV/Pa\nFreq(Hz) dB\n20 -0.5\n1000 0\n20000 1.25\n",
         "ecm8000.txt",
         {"ecm8000", threePoints, Sensitivity{11.2, Unit::MillivoltsPerPascal}, std::nullopt}},
        {"Sensitivity in dBV",
         "* Sensitivity -42 dBV re 1 V/Pa\n20 -0.5\n1000 0\n20000 1.25\n",
         "m30.frd",
         {"m30", threePoints, Sensitivity{-42, Unit::DbvPerPascal}, std::nullopt}},
        {"the first sensitivity of the file wins",
         "*1000Hz -40.3\n\"Sens Factor =-1dB\"\n20 -0.5\n1000 0\n20000 1.25\n",
         "two.txt",
         {"two", threePoints, Sensitivity{-40.3, Unit::DbvPerPascal}, std::nullopt}},
        {"spaces, and a phase column",
         "   20    -0.5   12.5\n1000 0 0\n20000  1.25  -45\n",
         "spaces.txt",
         {"spaces", threePoints, std::nullopt, std::nullopt}},
        {"commas", "20,-0.5\n1000,0\n20000,1.25\n", "commas.csv", {"commas", threePoints, std::nullopt, std::nullopt}},
        {"commas and spaces",
         "20, -0.5, 10\n1000, 0, 0\n20000, 1.25, -10\n",
         "commas.csv",
         {"commas", threePoints, std::nullopt, std::nullopt}},
        {"semicolons",
         "20;-0.5\n1000;0;0\n20000;1.25\n",
         "semicolons.csv",
         {"semicolons", threePoints, std::nullopt, std::nullopt}},
        {"decimal commas between tabs",
         "1000,5\t-0,3\n2000\t0,25\n",
         "coma.txt",
         {"coma", {{1000.5, -0.3}, {2000, 0.25}}, std::nullopt, std::nullopt}},
        {"decimal commas between semicolons and spaces",
         "20,5;-1,25\n1000 0,5 12,5\n",
         "coma.csv",
         {"coma", {{20.5, -1.25}, {1000, 0.5}}, std::nullopt, std::nullopt}},
        {"a comma that can separate separates",
         "1000,-0.3\n2000,5\n",
         "sep.txt",
         {"sep", {{1000, -0.3}, {2000, 5}}, std::nullopt, std::nullopt}},
        {"every comment mark, blank lines, a text header",
         "* star\n\" quote\n# hash\n; semicolon\n\n  # indented\nFrequency  Magnitude  Phase\n20 -0.5\n\n1000 0\n"
         "# between rows\n20000 1.25",
         "comments.txt",
         {"comments", threePoints, std::nullopt, std::nullopt}},
        {"CRLF line ends",
         "\"Sens Factor =-1.378dB, SERNO: 7000123\"\r\n20\t-0.5\r\n1000\t0\r\n20000\t1.25\r\n",
         "crlf.txt",
         {"crlf (7000123)", threePoints, Sensitivity{-1.378, Unit::DbFactor}, "7000123"}},
        {"CR line ends", "20 -0.5\r1000 0\r20000 1.25\r", "mac.txt", {"mac", threePoints, std::nullopt, std::nullopt}},
        {"a UTF-8 byte-order mark",
         "\xEF\xBB\xBF*1000Hz -1.23\r\n20 -0.5\r\n1000 0\r\n20000 1.25\r\n",
         "bom.txt",
         {"bom", threePoints, Sensitivity{-1.23, Unit::DbvPerPascal}, std::nullopt}},
        {"a UTF-16 file with its byte-order mark",
         std::string("\xFF\xFE"
                     "2\0"
                     "0\0"
                     " \0"
                     "1\0"
                     "\n\0"
                     "4\0"
                     "0\0"
                     " \0"
                     "-\0"
                     "1\0"
                     "\n\0",
                     24),
         "utf16.txt",
         {"utf16", {{20, 1}, {40, -1}}, std::nullopt, std::nullopt}},
        {"exponents, signs, limits",
         "1 +40\n1e3 -4e1\n100000 0\n",
         "limits.txt",
         {"limits", {{1, 40}, {1000, -40}, {100000, 0}}, std::nullopt, std::nullopt}},
        {"a DOS end-of-file mark", "20 -0.5\n1000 0\n20000 1.25\n\x1A", "dos.cal", {"dos", threePoints, {}, {}}},
        {"no file name", "20 -0.5\n1000 0\n20000 1.25\n", "", {"Calibración", threePoints, {}, {}}},
        {"a file name that is only an extension",
         "20 -0.5\n1000 0\n20000 1.25\n",
         ".cal",
         {"Calibración", threePoints, {}, {}}},
        {"a dotted file name keeps all but its last extension",
         "20 -0.5\n1000 0\n20000 1.25\n",
         "cal v1.2.txt",
         {"cal v1.2", threePoints, {}, {}}},
    };
    // Each file name is passed as UTF-8, and c.what labels any failure.
    for (const auto& c : cases) {
        const Result result = parse(bytesOf(c.text), QString::fromUtf8(c.fileName));
        EXPECT_EQ(describe(result), describe(c.expected)) << c.what;
        // Equality compares the exact doubles and every field, so it also catches differences that
        // the six-decimal text of describe hides.
        EXPECT_TRUE(result == Result(c.expected)) << c.what;
    }
}

// Lines among the rows that are neither rows nor marked comments are
// skipped, and counted so that the import can say so.
TEST(CalibrationFileTest, CountsTheLinesItSkipsAmongTheRows)
{
    // skipped is the expected value of skippedRows. In these cases, lines before the first row,
    // marked comments, blank lines and the DOS end mark are not counted. A line after the first
    // row that does not start with a finite number is counted, including nan and ±inf and text
    // after the last row. A line that does start with a finite frequency but has a missing or
    // non-finite dB is refused instead; the refusal test below shows this.
    const struct {
        const char* what;
        std::string text;
        int skipped;
    } cases[] = {
        {"rows only", "20 -0.5\n1000 0\n20000 1.25\n", 0},
        {"a text header, marked comments, blank lines and a DOS end mark",
         "UMIK-1 calibration\nFreq(Hz) dB\n20 -0.5\n\n* note\n# note\n1000 0\n20000 1.25\n\x1A", 0},
        {"a note among the rows", "20 -0.5\nsee the manual\n1000 0\n20000 1.25\n", 1},
        {"rows of numbers that are not finite", "20 -0.5\nnan 0\n1000 0\ninf -3\n-inf 2\n20000 1.25\n", 3},
        {"a text line after the rows", "20 -0.5\n1000 0\n20000 1.25\nEnd of data\n", 1},
        {"CRLF line ends", "20 -0.5\r\nx\r\n1000 0\r\ny\r\n20000 1.25\r\n", 2},
    };
    for (const auto& c : cases) {
        const Result result = parse(bytesOf(c.text), QStringLiteral("cal.txt"));
        // ASSERT leaves the whole test on failure, which also stops the get<Calibration> below
        // from throwing on an Error.
        ASSERT_TRUE(std::holds_alternative<Calibration>(result)) << c.what << ": " << describe(result);
        EXPECT_EQ(std::get<Calibration>(result).skippedRows, c.skipped) << c.what;
        // Each case must still keep all three real rows.
        EXPECT_EQ(std::get<Calibration>(result).points.size(), 3u) << c.what;
    }
}

// Every refusal, with its exact message.
TEST(CalibrationFileTest, RefusesEachBadFileWithItsOwnMessage)
{
    const struct {
        const char* what;
        std::string text;
        Problem problem;
        int line;
        const char* message;
    } cases[] = {
        {"no bytes", "", Problem::Empty, 0, "El archivo de calibración está vacío."},
        {"only blanks", " \r\n\t\n", Problem::Empty, 0, "El archivo de calibración está vacío."},
        {"only a byte-order mark", "\xEF\xBB\xBF", Problem::Empty, 0, "El archivo de calibración está vacío."},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), Problem::Binary, 0,
         "El archivo no es de texto; una calibración es un texto con frecuencias y dB."},
        {"a text with a NUL", std::string("20 0\n1000 0\0", 12), Problem::Binary, 0,
         "El archivo no es de texto; una calibración es un texto con frecuencias y dB."},
        {"only comments", "# nothing\n* here\nFreq dB\n", Problem::NoRows, 0,
         "El archivo no tiene filas de frecuencia y dB."},
        {"one row", "\"Sens Factor =-1dB\"\n1000 0\n", Problem::SingleRow, 0,
         "El archivo tiene una sola fila de frecuencia y dB; hacen falta al menos dos."},
        {"a row without its dB", "20 0\n1000\n", Problem::BadRow, 2, "La línea 2 no es una fila de frecuencia y dB."},
        {"a row whose dB is a word", "20 0\n\n1000 abc\n", Problem::BadRow, 3,
         "La línea 3 no es una fila de frecuencia y dB."},
        {"a row whose dB is not finite", "20 0\n1000 nan\n", Problem::BadRow, 2,
         "La línea 2 no es una fila de frecuencia y dB."},
        {"a repeated frequency", "20 0\n1000 0\n1000 1\n", Problem::FrequenciesNotIncreasing, 3,
         "Las frecuencias deben ir de menor a mayor; la línea 3 no lo cumple."},
        {"a falling frequency", "# header\n20000 0\n20 0\n", Problem::FrequenciesNotIncreasing, 3,
         "Las frecuencias deben ir de menor a mayor; la línea 3 no lo cumple."},
        {"below 1 Hz", "0.5 0\n20 0\n", Problem::FrequencyOutOfRange, 1,
         "La frecuencia de la línea 1 está fuera del rango de 1 Hz a 100 kHz."},
        {"above 100 kHz", "20 0\n100000.1 0\n", Problem::FrequencyOutOfRange, 2,
         "La frecuencia de la línea 2 está fuera del rango de 1 Hz a 100 kHz."},
        {"a negative frequency", "-20 0\n20 0\n", Problem::FrequencyOutOfRange, 1,
         "La frecuencia de la línea 1 está fuera del rango de 1 Hz a 100 kHz."},
        {"more than +40 dB", "20 40.01\n1000 0\n", Problem::DeviationOutOfRange, 1,
         "El valor de la línea 1 pasa de ±40 dB."},
        {"more than -40 dB", "20 0\r\n1000 -41\r\n", Problem::DeviationOutOfRange, 2,
         "El valor de la línea 2 pasa de ±40 dB."},
    };
    // Each file gets the same name, because refusals do not depend on it.
    for (const auto& c : cases) {
        const Result result = parse(bytesOf(c.text), QStringLiteral("mic.txt"));
        const Error expected{c.problem, c.line, QString::fromUtf8(c.message)};
        EXPECT_EQ(describe(result), describe(expected)) << c.what;
        // The equality check covers problem and line, which describe does not print.
        EXPECT_TRUE(result == Result(expected)) << c.what;
    }
}

// The size limit counts bytes and is inclusive.
TEST(CalibrationFileTest, AcceptsOneMegabyteAndRefusesOneByteMore)
{
    // Two valid rows take 12 bytes; the rest is padding inside a comment line, so only the size
    // can decide the outcome.
    QByteArray text = "20 0\n1000 0\n";
    text += '#';
    // After '#' the text is 13 bytes. Adding maxFileSize − 14 'x' bytes and the final '\n' makes
    // the total exactly maxFileSize.
    text += QByteArray(maxFileSize - text.size() - 1, 'x');
    text += '\n';
    ASSERT_EQ(text.size(), maxFileSize);
    EXPECT_TRUE(std::holds_alternative<Calibration>(parse(text, QStringLiteral("big.txt"))));

    // One extra newline, which adds no content, is enough to give TooLarge.
    const Result tooLarge = parse(text + '\n', QStringLiteral("big.txt"));
    EXPECT_EQ(describe(tooLarge), "error: El archivo pasa de 1 MB; no parece un archivo de calibración.");
    ASSERT_TRUE(std::holds_alternative<Error>(tooLarge));
    EXPECT_EQ(std::get<Error>(tooLarge).problem, Problem::TooLarge);
}

TEST(CalibrationFileTest, LongLinesOfDigitsAreReadQuickly)
{
    // A header pattern on a long line would take quadratic time.
    QByteArray text = "# Sensitivity " + QByteArray(500000, '1') + "\n20 0\n1000 0\n";
    // The long line is read as a comment, so the two rows still parse.
    const Result result = parse(text, QStringLiteral("long.txt"));
    ASSERT_TRUE(std::holds_alternative<Calibration>(result));
    // The optional must be empty: no sensitivity is taken from a line of bare digits.
    EXPECT_FALSE(std::get<Calibration>(result).sensitivity);
}

// deviationAt interpolates linearly in log10 of the frequency and holds the end values outside the
// points. With 100 → 0 and 10000 → 6, the logs are 2 and 4. So 1000 (log 3) lies halfway and gives
// 3, and √10·1000 (log 3.5) lies three quarters of the way and gives 4.5.
TEST(CalibrationFileTest, InterpolatesInLogFrequencyAndHoldsTheEnds)
{
    const std::vector<Point> points{{100, 0}, {10000, 6}};
    EXPECT_DOUBLE_EQ(deviationAt(points, 10), 0);
    // 0 Hz has no logarithm, yet it still gets the low end's value.
    EXPECT_DOUBLE_EQ(deviationAt(points, 0), 0);
    EXPECT_DOUBLE_EQ(deviationAt(points, 100), 0);
    // NEAR rather than EQ, because the log arithmetic rounds.
    EXPECT_NEAR(deviationAt(points, 1000), 3, 1e-12);
    EXPECT_NEAR(deviationAt(points, std::sqrt(10.0) * 1000), 4.5, 1e-12);
    EXPECT_DOUBLE_EQ(deviationAt(points, 10000), 6);
    EXPECT_DOUBLE_EQ(deviationAt(points, 30000), 6);
    // With no points there is no correction.
    EXPECT_DOUBLE_EQ(deviationAt({}, 1000), 0);
}

// The brief's check: +6 dB above 5 kHz, 0 below.
TEST(CalibrationFileTest, StepAboveFiveKilohertzCorrectsTheBandsAboveByMinusSix)
{
    // Going from 4999 to 5000 Hz makes a near-vertical +6 dB step. bandCorrection returns the
    // opposite of the deviation in each band, so bands wholly above 5 kHz expect about −6 and
    // bands wholly below expect about 0.
    const std::vector<Point> step{{20, 0}, {4999, 0}, {5000, 6}, {20000, 6}};
    // The band counts are checked at both sample rates.
    for (const float rate : {48000.0f, 44100.0f}) {
        const BandLayout::Levels correction = bandCorrection(step, rate);
        int above = 0, below = 0;
        for (int k = 0; k < BandLayout::bandCount; ++k) {
            if (BandLayout::lowEdge(k) >= 5000.0f) {
                EXPECT_NEAR(correction[k], -6.0f, 0.1f) << "band " << k << " at " << rate;
                ++above;
            } else if (BandLayout::highEdge(k) <= 5000.0f) {
                EXPECT_NEAR(correction[k], 0.0f, 0.1f) << "band " << k << " at " << rate;
                ++below;
            } else {
                // The band that holds the step must land strictly between 0 and −6, so its value
                // reflects both sides of the step.
                EXPECT_LT(correction[k], 0.0f) << "band " << k << " holds 5 kHz";
                EXPECT_GT(correction[k], -6.0f) << "band " << k << " holds 5 kHz";
            }
        }
        // These counts pin how many bands lie wholly on each side of 5 kHz.
        EXPECT_EQ(above, 12);
        EXPECT_EQ(below, 51);
    }
}

// The points are 100 → +2 and 10000 → −3, so the held corrections are −2 below the points and +3
// above them. Exact float equality is expected there, because held ends are copied with no
// interpolation.
TEST(CalibrationFileTest, HoldsTheEndValuesBeyondTheFilesRange)
{
    const std::vector<Point> points{{100, 2}, {10000, -3}};
    const BandLayout::Levels correction = bandCorrection(points);
    for (int k = 0; k < BandLayout::bandCount; ++k) {
        if (BandLayout::highEdge(k) <= 100.0f) {
            EXPECT_EQ(correction[k], -2.0f) << k;
        }
        if (BandLayout::lowEdge(k) >= 10100.0f) {
            EXPECT_EQ(correction[k], 3.0f) << k;
        }
    }
    // The first and last bands lie outside the file's range, so each takes its end's value.
    EXPECT_EQ(correction[0], -2.0f);
    EXPECT_EQ(correction[63], 3.0f);
    // In between the correction rises steadily from one end to the other.
    for (int k = 1; k < BandLayout::bandCount; ++k)
        EXPECT_GE(correction[k], correction[k - 1]) << k;
}

TEST(CalibrationFileTest, FlatFileCorrectsEveryBandByItsOpposite)
{
    // A constant +1.5 dB curve gives exactly −1.5 in every band.
    EXPECT_EQ(bandCorrection({{20, 1.5}, {20000, 1.5}}), BandLayout::filled(-1.5f));
    // A flat 0 dB file is +0 in every band, like the built-in flat curve.
    const BandLayout::Levels flat = bandCorrection({{20, 0}, {20000, 0}});
    EXPECT_EQ(flat, MicCompensation::flatCompensation());
    // Negating 0 could give −0.0, which compares equal to 0.0, so only signbit can tell that each
    // band holds +0.
    for (float value : flat)
        EXPECT_FALSE(std::signbit(value));
}

// Applying the step correction to a flat −30 level matches adding the correction band by band.
TEST(CalibrationFileTest, TheCorrectionIsAppliedLikeABuiltInCurve)
{
    const BandLayout::Levels correction = bandCorrection({{20, 0}, {4999, 0}, {5000, 6}, {20000, 6}});
    const BandLayout::Levels measured = MicCompensation::compensate(BandLayout::filled(-30.0f), correction);
    // Band 10 lies below the step and stays exactly −30.
    EXPECT_EQ(measured[10], -30.0f);
    // Band 60 lies above the step and drops by about 6 dB.
    EXPECT_NEAR(measured[60], -36.0f, 0.1f);
}

TEST(CalibrationFileTest, ImportedProfilesFollowTheBuiltInOnesByName)
{
    using namespace MicCompensation;
    // The second imported profile deliberately reuses a built-in name.
    const std::vector<Profile> imported{{QStringLiteral("UMIK-1 (7000123)"), BandLayout::filled(-2.0f)},
                                        {QStringLiteral("Dayton EMM-6"), BandLayout::filled(5.0f)}};
    // profileNames lists the four built-in names first and then the imported names in their given
    // order, duplicates included.
    EXPECT_EQ(profileNames(imported), (QStringList{"iPhone Mic (Auto MEMS)", "miniDSP UMIK-1 (USB)", "Dayton EMM-6",
                                                   "Lineal Plano", "UMIK-1 (7000123)", "Dayton EMM-6"}));
    // No imported profiles gives the same list as the default argument.
    EXPECT_EQ(profileNames({}), profileNames());
    // Comparing addresses shows that curveFor returns a reference to the stored curve itself.
    EXPECT_EQ(&curveFor(QStringLiteral("UMIK-1 (7000123)"), imported), &imported[0].curve);
    // A built-in name keeps its own curve, whatever was imported.
    EXPECT_EQ(&curveFor(QStringLiteral("Dayton EMM-6"), imported), &flatCompensation());
    EXPECT_EQ(&curveFor(QString(), imported), &iphoneMemsCompensation());
    EXPECT_EQ(&curveFor(QStringLiteral("iPhone Mic (Auto MEMS)"), imported), &iphoneMemsCompensation());
    // Matching is case-sensitive: the lowercase spelling matches nothing, and an unknown name gets
    // the flat curve.
    EXPECT_EQ(&curveFor(QStringLiteral("umik-1 (7000123)"), imported), &flatCompensation());
    EXPECT_TRUE(isBuiltInName(QStringLiteral("Lineal Plano")));
    // An empty name counts as built-in, which agrees with curveFor giving it a built-in curve.
    EXPECT_TRUE(isBuiltInName(QString()));
    EXPECT_FALSE(isBuiltInName(QStringLiteral("UMIK-1 (7000123)")));
}

} // namespace
