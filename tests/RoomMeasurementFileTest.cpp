// A room measurement's own file and the forms it is exported in.

#include "RoomMeasurementSamples.h"

#include "Services/Microphone/CalibrationFile.h"
#include "Services/Room/MeasurementExport.h"
#include "Services/Room/RoomMeasurement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A byte string that is not a JSON object gives an empty object here, so these helpers only serve
// JSON the code under test wrote itself.
QJsonObject objectOf(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }
QByteArray jsonOf(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

TEST(RoomMeasurementFileTest, AMeasurementReadsBackAsItWasWritten)
{
    const RoomMeasurement measurement = sampleMeasurement();
    // A full write-and-read round trip for each monitor, so every monitor value must survive the
    // file.
    for (const Monitor monitor : Monitors::all) {
        RoomMeasurement played = measurement;
        played.monitor = monitor;
        const RoomMeasurementFile::Read read = RoomMeasurementFile::fromJson(RoomMeasurementFile::toJson(played));
        ASSERT_TRUE(std::holds_alternative<RoomMeasurement>(read)) << std::get<QString>(read).toStdString();
        EXPECT_EQ(std::get<RoomMeasurement>(read), played);
    }

    // The time is stored as UTC text with milliseconds, the channel as a number, and all 64 points
    // are written.
    const QJsonObject object = objectOf(RoomMeasurementFile::toJson(measurement));
    EXPECT_EQ(object.value("measuredAt").toString(), "2026-12-17T08:30:05.250Z");
    EXPECT_EQ(object.value("inputChannel").toInt(), 0);
    EXPECT_EQ(object.value("points").toArray().size(), 64);

    // Files from before monitors were measured one at a time were of both.
    QJsonObject older = object;
    older.remove("monitor");
    EXPECT_EQ(std::get<RoomMeasurement>(RoomMeasurementFile::fromJson(jsonOf(older))).monitor, Monitor::Both);
}

TEST(RoomMeasurementFileTest, ALabelMissingOrBlankIsTheDateAndTime)
{
    // A label of only spaces and a newline counts as blank, just as a missing label does.
    QJsonObject object = objectOf(RoomMeasurementFile::toJson(sampleMeasurement("  \n ")));
    const auto blank = std::get<RoomMeasurement>(RoomMeasurementFile::fromJson(jsonOf(object)));
    object.remove("label");
    const auto missing = std::get<RoomMeasurement>(RoomMeasurementFile::fromJson(jsonOf(object)));
    // The fallback label is built from the measurement time in local time.
    const QString expected = RoomMeasurementFile::defaultLabel(sampleMeasurement().measuredAt.toLocalTime());
    EXPECT_EQ(blank.label, expected);
    EXPECT_EQ(missing.label, expected);
    // Day, month and year, then hours, minutes and seconds, all zero-padded. A monitor other than
    // the default adds its name and a dot in front.
    EXPECT_EQ(RoomMeasurementFile::defaultLabel(QDateTime({2026, 3, 4}, {9, 5, 7}, Qt::UTC)), "04/03/2026 09:05:07");
    EXPECT_EQ(RoomMeasurementFile::defaultLabel(QDateTime({2026, 3, 4}, {9, 5, 7}, Qt::UTC), Monitor::Right),
              "Derecho · 04/03/2026 09:05:07");
}

TEST(RoomMeasurementFileTest, LabelsAreCleaned)
{
    // Ends are trimmed, and an inner newline or tab becomes one space. Whitespace alone cleans to
    // empty, and 100 characters are cut to 80.
    const std::pair<QString, QString> cases[] = {
        {"  Antes del panel ", "Antes del panel"},
        {"Línea\nrota\t", "Línea rota"},
        {" \n ", ""},
        {QString(100, u'a'), QString(80, u'a')},
    };
    for (const auto& [typed, clean] : cases)
        EXPECT_EQ(RoomMeasurementFile::cleanLabel(typed), clean) << typed.toStdString();
}

TEST(RoomMeasurementFileTest, FilesThatAreNotAMeasurementSayWhy)
{
    const QJsonObject good = objectOf(RoomMeasurementFile::toJson(sampleMeasurement()));
    // Each bad file differs from a valid one in a single key, so every refusal comes from that key
    // alone.
    const auto changed = [&](const QString& key, const QJsonValue& value) {
        QJsonObject object = good;
        object.insert(key, value);
        return jsonOf(object);
    };
    const auto withPoint = [&](int index, const QJsonValue& point) {
        QJsonArray points = good.value("points").toArray();
        points.replace(index, point);
        return changed("points", points);
    };
    // Dropping the last point leaves 63, one short of the required 64.
    QJsonArray short_ = good.value("points").toArray();
    short_.removeLast();

    // Every case must read back as a non-empty reason rather than a measurement. The last case is
    // one byte over maxFileSize and is made only of spaces.
    const std::pair<const char*, QByteArray> cases[] = {
        {"not JSON", "{\"kind\": \"vornRoomMeasurement\", "},
        {"another app's JSON", R"({"kind": "roomResponse", "version": 1})"},
        {"a JSON array", "[1, 2, 3]"},
        {"a later version", changed("version", 2)},
        {"63 points", changed("points", short_)},
        {"a point as text", withPoint(3, QJsonObject{{"freq", "100"}, {"db", 0}})},
        {"frequencies that fall", withPoint(3, QJsonObject{{"freq", 10}, {"db", 0}})},
        {"a level beyond the curve", withPoint(3, QJsonObject{{"freq", 40}, {"db", 80}})},
        {"no time", changed("measuredAt", "ayer")},
        {"a negative channel", changed("inputChannel", -1)},
        {"a fractional channel", changed("inputChannel", 1.5)},
        {"a rate as text", changed("sampleRate", "48k")},
        {"an unknown monitor", changed("monitor", "centre")},
        {"too large", QByteArray(RoomMeasurementFile::maxFileSize + 1, ' ')},
    };
    for (const auto& [name, bytes] : cases) {
        const RoomMeasurementFile::Read read = RoomMeasurementFile::fromJson(bytes);
        ASSERT_TRUE(std::holds_alternative<QString>(read)) << name;
        EXPECT_FALSE(std::get<QString>(read).isEmpty()) << name;
    }
}

// The exports parse back, with the calibration-file reader measurement tools'
// files go through, to the same 64 points.
TEST(RoomMeasurementFileTest, CsvAndTextReadBackToTheSamePoints)
{
    // The second label holds a newline, a semicolon and commas, which could split a header line or
    // a CSV field. The data must still parse as 64 points.
    for (const QString& label : {QStringLiteral("Antes del panel"), QStringLiteral("Con\nsalto; y, comas")}) {
        const RoomMeasurement measurement = sampleMeasurement(label);
        for (const auto format : {MeasurementExport::Format::Csv, MeasurementExport::Format::Text}) {
            const QByteArray bytes = MeasurementExport::encode(measurement, format);
            // The export is read with the calibration reader, which is given "medicion" and the
            // negated curve floor.
            const CalibrationFile::Result read = CalibrationFile::parse(bytes, "medicion", -SineSweep::curveFloor);
            ASSERT_TRUE(std::holds_alternative<CalibrationFile::Calibration>(read))
                << bytes.toStdString() << std::get<CalibrationFile::Error>(read).message.toStdString();
            const auto& points = std::get<CalibrationFile::Calibration>(read).points;
            ASSERT_EQ(points.size(), 64u);
            // The 0.01 tolerance matches the two decimals the exports write, as in "21.11,-60.00".
            for (std::size_t k = 0; k < points.size(); ++k) {
                EXPECT_NEAR(points[k].frequency, measurement.points[k].freq, 0.01) << k;
                EXPECT_NEAR(points[k].deviation, measurement.points[k].db, 0.01) << k;
            }
        }
    }
}

TEST(RoomMeasurementFileTest, ExportHeadersNameWhatWasMeasured)
{
    const RoomMeasurement measurement = sampleMeasurement();
    const QString csv = QString::fromUtf8(MeasurementExport::toCsv(measurement));
    const QString text = QString::fromUtf8(MeasurementExport::toText(measurement));
    // Empty lines are skipped, so the indexes below count only lines with content.
    const QStringList csvLines = csv.split(u'\n', Qt::SkipEmptyParts);
    const QStringList textLines = text.split(u'\n', Qt::SkipEmptyParts);
    // The CSV opens with seven "# " header lines and the text export with eight "* " lines.
    EXPECT_EQ(csvLines.mid(0, 7).filter(QRegularExpression("^# ")).size(), 7);
    EXPECT_EQ(textLines.mid(0, 8).filter(QRegularExpression("^\\* ")).size(), 8);
    for (const QString& expected :
         {QStringLiteral("Fecha: 2026-12-17T08:30:05.250Z"),
          QStringLiteral("Perfil de micrófono: miniDSP UMIK-1 (USB)"),
          QStringLiteral("Entrada: alsa_input.usb-miniDSP_UMIK-1-00.mono-fallback, canal 1"),
          QStringLiteral("Frecuencia de muestreo: 48000 Hz"), QStringLiteral("Monitor: Ambos")}) {
        EXPECT_TRUE(csv.contains("# " + expected)) << expected.toStdString();
        EXPECT_TRUE(text.contains("* " + expected)) << expected.toStdString();
    }
    // The CSV puts a column row after its header, so its first data line is at index 8. The text
    // export has no column row, so its data also starts at index 8. The CSV totals 7 + 1 + 64 = 72
    // lines.
    EXPECT_EQ(csvLines.at(7), "Hz,dB");
    EXPECT_EQ(csvLines.at(8), "21.11,-60.00");
    EXPECT_EQ(textLines.at(8), "21.11 -60.00");
    EXPECT_EQ(csvLines.size(), 7 + 1 + 64);
}

TEST(RoomMeasurementFileTest, FileNamesComeFromTheLabel)
{
    // Slashes and colons become hyphens, and so does each of <, > and ". A label of ".." falls
    // back to "Medición".
    const std::tuple<QString, MeasurementExport::Format, QString> cases[] = {
        {"Antes del panel", MeasurementExport::Format::Csv, "Antes del panel.csv"},
        {"17/12/2026 09:30:05", MeasurementExport::Format::Text, "17-12-2026 09-30-05.txt"},
        {"..", MeasurementExport::Format::Text, "Medición.txt"},
        {"a<b>\"c\"", MeasurementExport::Format::Csv, "a-b--c-.csv"},
    };
    for (const auto& [label, format, name] : cases)
        EXPECT_EQ(MeasurementExport::suggestedFileName(sampleMeasurement(label), format), name);
    EXPECT_EQ(MeasurementExport::suggestedImpulseResponseName(sampleMeasurement("17/12/2026 09:30:05")),
              "17-12-2026 09-30-05 IR.wav");
    // The format comes from the extension, whatever its case.
    EXPECT_EQ(MeasurementExport::formatFor("/tmp/x.CSV"), MeasurementExport::Format::Csv);
    EXPECT_EQ(MeasurementExport::formatFor("/tmp/x.txt"), MeasurementExport::Format::Text);
}

TEST(RoomMeasurementFileTest, TheStudioProfile)
{
    const RoomMeasurement measurement = sampleMeasurement();
    const QJsonObject profile = MeasurementExport::studioProfile(measurement);
    // QJsonObject::keys returns the keys sorted, so this list checks the exact key set, not the
    // order they were inserted in.
    EXPECT_EQ(profile.keys(), (QStringList{"bands", "id", "inputDevice", "kind", "measuredAt", "micProfile", "monitor",
                                           "name", "sampleRate", "version"}));
    EXPECT_EQ(profile.value("monitor").toString(), "both");
    EXPECT_EQ(profile.value("name").toString(), measurement.label);
    // The id: the measurement's time and its bands, the same when sent again.
    const QString id = profile.value("id").toString();
    EXPECT_TRUE(QRegularExpression("^room-20261217-083005-250-[0-9a-f]{8}$").match(id).hasMatch()) << id.toStdString();
    RoomMeasurement renamed = measurement;
    renamed.label = "Otro nombre";
    EXPECT_EQ(MeasurementExport::studioProfile(renamed).value("id").toString(), id);
    RoomMeasurement remeasured = measurement;
    remeasured.points[3].db += 1;
    EXPECT_NE(MeasurementExport::studioProfile(remeasured).value("id").toString(), id);
    EXPECT_EQ(profile.value("kind").toString(), "roomResponse");
    EXPECT_EQ(profile.value("version").toInt(), 1);
    EXPECT_EQ(profile.value("measuredAt").toString(), "2026-12-17T08:30:05.250Z");
    EXPECT_EQ(profile.value("micProfile").toString(), measurement.micProfile);
    EXPECT_EQ(profile.value("inputDevice").toString(), measurement.inputDevice);
    EXPECT_EQ(profile.value("sampleRate").toDouble(), 48000);
    const QJsonArray bands = profile.value("bands").toArray();
    ASSERT_EQ(bands.size(), 64);
    // The first band must match exactly; the rest only within 0.005 of the measured levels.
    EXPECT_EQ(bands.at(0).toObject(), (QJsonObject{{"freq", 21.11}, {"db", -60.0}}));
    for (int k = 0; k < 64; ++k)
        EXPECT_NEAR(bands.at(k).toObject().value("db").toDouble(), measurement.points[std::size_t(k)].db, 0.005);
}

} // namespace
