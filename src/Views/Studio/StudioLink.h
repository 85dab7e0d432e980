#pragma once

#include "Services/Studio/StudioFailure.h"

#include <QColor>
#include <QString>

#include <optional>

// The studio connection screen's decisions: the status title and colour,
// what shows under a failure, the texts made from the service's values,
// and how the typed port becomes a number.
namespace StudioLinkView {

// Connected wins, then searching, then whether a failure is known.
QString statusTitle(bool isConnected, bool isSearching, bool hasFailure);
// Searching is not consulted.
QColor statusColour(bool isConnected, bool hasFailure);

// Under a failure, while not connected: the settings button for failures
// that offer it, else a hint.
enum class FailureRow { none, settingsButton, hint };
FailureRow failureRow(bool isConnected, const std::optional<StudioFailure>& failure);
QString hint(const StudioFailure& failure);

QString latencyText(qint64 latencyMs);
QString searchButtonTitle(bool isSearching);
QString bonjourText(const QString& serviceName);
QString addressPlaceholder(const QString& discoveredHintHost);
QString usingText(const QString& host, qint64 port);

inline constexpr qint64 defaultPort = 8080;
// Empty or not a whole number (an optional sign, digits only, within 64
// bits): 8080. Anything else is passed on as it is, range unchecked.
qint64 parsePort(const QString& text);
// The port field as the screen fills it: empty for 8080.
QString portFieldText(qint64 serverPort);

} // namespace StudioLinkView
