// The donation screen's decisions, by tables: the link from the settings,
// chips, "Aplicar" and the donate line.

#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Views/Support/Donation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

using namespace DonationView;

TEST(SupportLogicTest, TheLinkComesFromTheSettingsTheEnvironmentWinsAndDefaultsWork)
{
    MemoryKeyValueStore store;
    std::map<std::string, QString> variables;
    const auto environment = [&variables](const char* name) {
        const auto found = variables.find(name);
        return found == variables.end() ? QString() : found->second;
    };
    const Settings defaults = Settings::load(store, environment);
    EXPECT_TRUE(paymentLink(defaults).isValid()) << "the defaults form a working link";

    store.setValue(Settings::linkBaseKey, "https://pay.example/");
    store.setValue(Settings::accountKey, "vorn");
    store.setValue(Settings::makerCreditKey, "Hecho por Ana");
    EXPECT_EQ(paymentLink(Settings::load(store, environment)).toString(), "https://pay.example/vorn");
    EXPECT_EQ(creditLine(Settings::load(store, environment).makerCredit), "Hecho por Ana • VORN Studio Pro");
    EXPECT_EQ(creditLine(Settings::load(store, environment).makerCredit, true), "Hecho por Ana\nVORN Studio Pro");

    variables[Settings::accountVariable] = "prueba";
    EXPECT_EQ(paymentLink(Settings::load(store, environment)).toString(), "https://pay.example/prueba");

    for (const char* base : {"no es una url ", "ftp://pay.example/", "https:///", "javascript:alert(1)//"}) {
        variables[Settings::linkBaseVariable] = QString::fromLatin1(base);
        EXPECT_FALSE(paymentLink(Settings::load(store, environment)).isValid()) << base;
    }
}

TEST(SupportLogicTest, ChipsAndRounding)
{
    EXPECT_EQ(chipLabel(3), "$3");
    EXPECT_EQ(chipLabel(25), "$25");
    EXPECT_TRUE(isSelected(5, 5.0));
    EXPECT_FALSE(isSelected(5, 5.0000001));
    EXPECT_FALSE(isSelected(10, 12.75));
    const std::pair<double, double> rounding[] = {{12.75, 13.0}, {7.3, 7.5}, {7.2, 7.0}, {7.25, 7.5},
                                                  {-7.25, -7.5}, {0, 0},     {7.5, 7.5}};
    for (const auto& [typed, applied] : rounding)
        EXPECT_DOUBLE_EQ(roundedToHalf(typed), applied) << typed;
    EXPECT_TRUE(std::isinf(roundedToHalf(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(roundedToHalf(std::nan(""))));
}

TEST(SupportLogicTest, TheDonateLineShowsWholeDollarsAndTheLink)
{
    const QUrl link("https://pay.example/vorn");
    const std::pair<double, const char*> cases[] = {
        {5, "$5 • https://pay.example/vorn"},
        {7.9, "$7 • https://pay.example/vorn"},
        {-3.5, "$-3 • https://pay.example/vorn"},
        {1e30, "$— • https://pay.example/vorn"},
        {9223372036854775808.0, "$— • https://pay.example/vorn"},
        {std::numeric_limits<double>::infinity(), "$— • https://pay.example/vorn"},
        {std::nan(""), "$— • https://pay.example/vorn"},
    };
    for (const auto& [amount, line] : cases)
        EXPECT_EQ(donateLine(amount, link), QString::fromUtf8(line)) << amount;
    EXPECT_EQ(donateLine(5, QUrl()), "$5 • enlace no disponible");
}

} // namespace
