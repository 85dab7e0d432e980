#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <functional>

class KeyValueStore;

// The donation screen's decisions: the payment link and the credit from the
// settings, the amount chips, "Aplicar" and the donate line.
namespace DonationView {

inline constexpr std::array<double, 4> presetAmounts{3, 5, 10, 25};
inline constexpr double initialAmount = 5;

// Where the payment link and the credit come from: the settings store, each
// value overridden by its environment variable when that is set, else a
// default that forms a working link.
struct Settings {
    QString linkBase;
    QString account;
    QString makerCredit;

    static constexpr const char* linkBaseKey = "donation.linkBase";
    static constexpr const char* accountKey = "donation.account";
    static constexpr const char* makerCreditKey = "donation.makerCredit";
    static constexpr const char* linkBaseVariable = "VORN_DONATION_LINK_BASE";
    static constexpr const char* accountVariable = "VORN_DONATION_ACCOUNT";
    static constexpr const char* makerCreditVariable = "VORN_MAKER_CREDIT";

    using Environment = std::function<QString(const char* name)>;
    static Settings load(const KeyValueStore& store, const Environment& environment);
};

// The base followed directly by the account name. Invalid (empty) unless it
// parses as an absolute http(s) address.
QUrl paymentLink(const Settings& settings);

// "$" and the integer part of the amount.
QString chipLabel(double amount);
// A chip is selected when the amount equals it exactly.
bool isSelected(double chip, double amount);
// To the nearest half, halves away from zero; a value that is not a finite
// number stays as it is.
double roundedToHalf(double amount);
// "$", the integer part, " • " and the link; "$—" for an amount with no
// integer part to show (not finite, or beyond 64 bits), and a note instead
// of the link when there is none.
QString donateLine(double amount, const QUrl& link);
// "<maker credit> • VORN Studio Pro"; on two lines, the product's name on
// the second in place of the bullet, for a card too narrow for one line,
// rather than a word left alone under it.
QString creditLine(const QString& makerCredit, bool onTwoLines = false);

} // namespace DonationView
