#include "Views/Support/Donation.h"

#include "Platform/KeyValueStore.h"

#include <cmath>

namespace DonationView {

namespace {

QString setting(const KeyValueStore& store, const Settings::Environment& environment, const char* key,
                const char* variable, const char* fallback)
{
    if (const QString overridden = environment(variable); !overridden.isEmpty())
        return overridden;
    const QString stored = store.value(QString::fromLatin1(key)).toString();
    return stored.isEmpty() ? QString::fromUtf8(fallback) : stored;
}

} // namespace

Settings Settings::load(const KeyValueStore& store, const Environment& environment)
{
    return {setting(store, environment, linkBaseKey, linkBaseVariable, "https://www.paypal.com/paypalme/"),
            setting(store, environment, accountKey, accountVariable, "VornStudio"),
            setting(store, environment, makerCreditKey, makerCreditVariable, "Hecho con cariño por el equipo VORN")};
}

QUrl paymentLink(const Settings& settings)
{
    const QUrl link(settings.linkBase + settings.account, QUrl::StrictMode);
    const bool web = link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http");
    return link.isValid() && web && !link.host().isEmpty() ? link : QUrl();
}

QString chipLabel(double amount) { return QStringLiteral("$%1").arg(static_cast<long long>(std::trunc(amount))); }

bool isSelected(double chip, double amount) { return chip == amount; }

double roundedToHalf(double amount) { return std::isfinite(amount) ? std::round(amount * 2) / 2 : amount; }

QString donateLine(double amount, const QUrl& link)
{
    const double whole = std::trunc(amount);
    // 2^63 itself does not fit.
    const bool fits = std::isfinite(whole) && std::abs(whole) < 9223372036854775808.0;
    const QString figure = fits ? QString::number(static_cast<long long>(whole)) : QStringLiteral("—");
    const QString target = link.isValid() ? link.toString(QUrl::FullyEncoded) : QStringLiteral("enlace no disponible");
    return QStringLiteral("$") + figure + QStringLiteral(" • ") + target;
}

QString creditLine(const QString& makerCredit, bool onTwoLines)
{
    return makerCredit + (onTwoLines ? QStringLiteral("\n") : QStringLiteral(" • ")) +
           QStringLiteral("VORN Studio Pro");
}

} // namespace DonationView
