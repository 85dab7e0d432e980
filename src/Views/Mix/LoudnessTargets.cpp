#include "Views/Mix/LoudnessTargets.h"

#include <algorithm>

namespace LoudnessTargets {

const std::vector<Target>& presets()
{
    // Streaming keeps the card's first windows; the others allow ±1 LU around
    // their target (ATSC A/85's ±2 dB), loud passages up to 5 LU above it.
    static const std::vector<Target> targets{
        {QStringLiteral("streaming14"), QStringLiteral("Streaming \u221214"), -14, {-16, -14}, {-14, -9}, -1},
        {QStringLiteral("apple16"), QStringLiteral("Apple \u221216"), -16, {-17, -15}, {-17, -11}, -1},
        {QStringLiteral("podcast16"), QStringLiteral("Podcast \u221216"), -16, {-17, -15}, {-17, -11}, -1},
        {QStringLiteral("ebu23"), QStringLiteral("EBU R128 \u221223"), -23, {-24, -22}, {-24, -18}, -1},
        {QStringLiteral("atsc24"), QStringLiteral("ATSC A/85 \u221224"), -24, {-26, -22}, {-26, -19}, -2},
    };
    return targets;
}

Target custom(double integrated, double truePeakCeiling)
{
    return {QString::fromLatin1(customKey),   QString::fromUtf8(customLabel),   integrated,
            {integrated - 1, integrated + 1}, {integrated - 1, integrated + 5}, truePeakCeiling};
}

Target targetForKey(const QVariant& key, double customIntegrated, double customCeiling)
{
    if (key.typeId() == QMetaType::QString) {
        if (key.toString() == QLatin1String(customKey))
            return custom(customIntegrated, customCeiling);
        const auto& all = presets();
        const auto found = std::find_if(all.begin(), all.end(), [&](const Target& target) {
            return target.key == key.toString();
        });
        if (found != all.end())
            return *found;
    }
    return presets().front();
}

std::optional<double> parseLevel(const QString& text, Window allowed)
{
    QString normal = text.trimmed();
    normal.replace(QChar(0x2212), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normal.toDouble(&ok);
    if (!ok || !allowed.contains(value)) // NaN and infinities fail contains() too
        return std::nullopt;
    return value;
}

double storedLevel(const QVariant& stored, Window allowed, double fallback)
{
    if (stored.typeId() != QMetaType::Double && stored.typeId() != QMetaType::Int &&
        stored.typeId() != QMetaType::LongLong)
        return fallback;
    const double value = stored.toDouble();
    return allowed.contains(value) ? value : fallback;
}

} // namespace LoudnessTargets
