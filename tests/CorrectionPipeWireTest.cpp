// The correction's PipeWire drop-in, loaded by a private PipeWire daemon from
// where a user's own drop-ins are read: the corrected output appears with
// each filter's controls, and a damaged file never passes for it.

#include "PrivatePipeWire.h"
#include "Services/Correction/CorrectionExport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr double rate = 48000;
const std::string sink = CorrectionExport::pipeWireSinkName;
const std::string output = sink + ".output";

std::string property(const QJsonObject& node, const char* key)
{
    return node[QLatin1String("props")][QLatin1String(key)].toVariant().toString().toStdString();
}

const QJsonObject* named(const std::vector<QJsonObject>& nodes, const std::string& name)
{
    const auto found = std::find_if(nodes.begin(), nodes.end(), [&](const QJsonObject& node) {
        return property(node, "node.name") == name;
    });
    return found == nodes.end() ? nullptr : &*found;
}

// The filter graph's controls the node shows, "node:control" → value. Its
// Props also hold the adapter's own settings, whose names have no ':'.
std::map<std::string, double> graphControls(const QJsonObject& node)
{
    std::map<std::string, double> controls;
    for (const QJsonValue& props : node[QLatin1String("params")][QLatin1String("Props")].toArray()) {
        const QJsonArray params = props[QLatin1String("params")].toArray();
        for (qsizetype i = 0; i + 1 < params.size(); i += 2)
            if (params[i].toString().contains(':'))
                controls[params[i].toString().toStdString()] = params[i + 1].toDouble();
    }
    return controls;
}

class CorrectionPipeWireTest : public testing::Test {
protected:
    void SetUp() override
    {
        QString missing;
        if (!PrivatePipeWire::installed(&missing))
            GTEST_SKIP() << missing.toStdString()
                         << " is not installed (Debian: pipewire, pipewire-bin): no PipeWire to load the drop-in";
    }

    // Starts a daemon with `dropIn` as the user's correction drop-in.
    static void start(PrivatePipeWire& pipeWire, const QByteArray& dropIn)
    {
        ASSERT_TRUE(pipeWire.addDropIn(QLatin1String(CorrectionExport::pipeWireFileName), dropIn));
        QString error;
        ASSERT_TRUE(pipeWire.start(&error)) << error.toStdString();
    }
};

TEST_F(CorrectionPipeWireTest, TheDropInMakesTheCorrectedOutputWithEachFiltersControls)
{
    struct Case {
        const char* name;
        std::vector<PeakingFilter> filters;
        // What the graph's controls must be; the preamp's Q, which a shelf
        // at 0 Hz ignores, is left at its default.
        std::map<std::string, double> controls;
    };
    const Case cases[] = {
        {"a boost and a cut",
         {{63, -7.5, 4.2}, {120, 3, 1.5}},
         {{"preamp:Freq", 0},
          {"preamp:Gain", -2.8},
          {"eq_1:Freq", 63},
          {"eq_1:Q", 4.2},
          {"eq_1:Gain", -7.5},
          {"eq_2:Freq", 120},
          {"eq_2:Q", 1.5},
          {"eq_2:Gain", 3}}},
        {"cuts only, one narrow",
         {{31.5, -15, 12}, {250, -4, 0.7}},
         {{"eq_1:Freq", 31.5},
          {"eq_1:Q", 12},
          {"eq_1:Gain", -15},
          {"eq_2:Freq", 250},
          {"eq_2:Q", 0.7},
          {"eq_2:Gain", -4}}},
        {"no filter", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrivatePipeWire pipeWire;
        QString error;
        const std::optional<QByteArray> dropIn = CorrectionExport::pipeWireFilterChain(c.filters, rate, &error);
        ASSERT_TRUE(dropIn) << error.toStdString();
        start(pipeWire, *dropIn);
        if (HasFatalFailure())
            return;
        const std::vector<QJsonObject> nodes = pipeWire.nodesWhen(
            [](const std::vector<QJsonObject>& shown) { return named(shown, sink) && named(shown, output); }, 10000);
        const QJsonObject* corrected = named(nodes, sink);
        const QJsonObject* playback = named(nodes, output);
        ASSERT_TRUE(corrected && playback) << pipeWire.log().toStdString();

        EXPECT_EQ(property(*corrected, "media.class"), "Audio/Sink");
        EXPECT_EQ(property(*corrected, "node.description"), "Corrección VORN Studio");
        EXPECT_EQ(property(*corrected, "audio.channels"), "2");
        EXPECT_EQ(property(*corrected, "audio.position"), "[ FL FR ]");
        // Playback goes wherever the session manager sends streams: the default output.
        EXPECT_EQ(property(*playback, "media.class"), "Stream/Output/Audio");
        EXPECT_EQ(property(*playback, "target.object"), "");
        EXPECT_EQ(property(*playback, "node.passive"), "true");

        // Each filter's node and its controls, in the graph PipeWire runs.
        const std::map<std::string, double> shown = graphControls(*corrected);
        std::set<std::string> shownNodes, expectedNodes;
        for (const auto& [control, value] : shown)
            shownNodes.insert(control.substr(0, control.find(':')));
        for (const auto& [control, value] : c.controls) {
            expectedNodes.insert(control.substr(0, control.find(':')));
            ASSERT_TRUE(shown.count(control)) << control;
            EXPECT_NEAR(shown.at(control), value, 1e-4) << control;
        }
        EXPECT_EQ(shownNodes, expectedNodes);
    }
}

TEST_F(CorrectionPipeWireTest, ADamagedDropInNeverPassesForTheCorrection)
{
    const std::optional<QByteArray> dropIn =
        CorrectionExport::pipeWireFilterChain({{63, -7.5, 4.2}, {120, 3, 1.5}}, rate, nullptr);
    ASSERT_TRUE(dropIn);

    {
        SCOPED_TRACE("a filter's builtin misspelt: the daemon refuses to start and says which");
        PrivatePipeWire pipeWire;
        QByteArray misspelt = *dropIn;
        ASSERT_TRUE(pipeWire.addDropIn(QLatin1String(CorrectionExport::pipeWireFileName),
                                       misspelt.replace("label = bq_peaking", "label = bq_peakng")));
        QString error;
        EXPECT_FALSE(pipeWire.start(&error));
        EXPECT_NE(pipeWire.exitCode().value_or(0), 0);
        EXPECT_TRUE(pipeWire.log().contains(QStringLiteral("bq_peakng"))) << pipeWire.log().toStdString();
    }
    {
        // PipeWire 0.3.65's lenient parser loads what it can of a file cut
        // short: here a chain with default names whose last filter is at
        // 12 Hz with no Q nor gain. It says nothing: only the missing
        // output shows it.
        SCOPED_TRACE("cut short in a filter's frequency: no corrected output");
        PrivatePipeWire pipeWire;
        start(pipeWire, dropIn->left(dropIn->indexOf("\"Freq\" = 120") + int(qstrlen("\"Freq\" = 12"))));
        if (HasFatalFailure())
            return;
        const auto inChain = [](const std::vector<QJsonObject>& shown) {
            return std::count_if(shown.begin(), shown.end(), [](const QJsonObject& node) {
                return property(node, "node.group").starts_with("filter-chain");
            });
        };
        const std::vector<QJsonObject> nodes =
            pipeWire.nodesWhen([&](const std::vector<QJsonObject>& shown) { return inChain(shown) == 2; }, 10000);
        EXPECT_EQ(inChain(nodes), 2) << pipeWire.log().toStdString();
        EXPECT_EQ(named(nodes, sink), nullptr);
        EXPECT_EQ(named(nodes, output), nullptr);
    }
}

} // namespace
