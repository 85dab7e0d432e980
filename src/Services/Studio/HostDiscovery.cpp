#include "Services/Studio/HostDiscovery.h"

#include <QChar>

#include <algorithm>
#include <limits>

namespace HostDiscovery {

namespace {

// Numerals of other scripts would fail to parse, and the host character set
// would reject them anyway, so ASCII digits are the only numeric characters.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isAllDigits(QStringView text) { return std::all_of(text.begin(), text.end(), isDigit); }

// Decimal integer of ASCII digits with an optional sign; nothing on any other
// character or on overflow.
std::optional<qint64> parseDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (!isDigit(c))
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Spaces and tabs, not line breaks.
bool isSpaceOrTab(char32_t codePoint)
{
    return codePoint == u'\t' || QChar::category(codePoint) == QChar::Separator_Space;
}

QStringView trimmedSpacesAndTabs(QStringView text)
{
    while (!text.isEmpty() && isSpaceOrTab(text.front().unicode()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpaceOrTab(text.back().unicode()))
        text.chop(1);
    return text;
}

// What remains after the first occurrence of the marker, or the whole text.
QStringView after(QStringView text, QStringView marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.sliced(at + marker.size());
}

// What precedes the first occurrence of the marker, or the whole text.
QStringView before(QStringView text, QChar marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.first(at);
}

struct HostAndPort {
    QStringView host;
    qint64 port;
};

// "[host]", "[host]:port", or "[host]anything" (ignored, default port).
std::optional<HostAndPort> splitBracketed(QStringView text, qint64 defaultPort)
{
    const qsizetype close = text.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    const QStringView host = text.sliced(1, close - 1);
    const QStringView rest = text.sliced(close + 1);
    if (!rest.startsWith(u':'))
        return HostAndPort{host, defaultPort};
    const std::optional<qint64> port = parseDecimal(rest.sliced(1));
    if (!port || !isValidPort(*port))
        return std::nullopt;
    return HostAndPort{host, *port};
}

// "host" or "host:port"; a tail after the last colon that is empty or not
// numeric belongs to the host (IPv6 literals such as fe80::abcd).
std::optional<HostAndPort> splitPlain(QStringView text, qint64 defaultPort)
{
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon < 0)
        return HostAndPort{text, defaultPort};
    const QStringView tail = text.sliced(colon + 1);
    if (tail.isEmpty() || !isAllDigits(tail))
        return HostAndPort{text, defaultPort};
    const std::optional<qint64> port = parseDecimal(tail);
    if (!port || !isValidPort(*port))
        return std::nullopt;
    return HostAndPort{text.first(colon), *port};
}

} // namespace

QString Endpoint::display() const { return host + u':' + QString::number(port); }

QString Endpoint::baseURLString() const
{
    const QString urlHost = host.contains(u':') ? u'[' + host + u']' : host;
    return QStringLiteral("http://") + urlHost + u':' + QString::number(port);
}

std::optional<Endpoint> normalize(const QString& raw, qint64 defaultPort)
{
    const QString trimmed = raw.trimmed();
    QStringView text = trimmed;
    if (text.isEmpty())
        return std::nullopt;
    text = after(text, u"://");
    text = after(text, u"@");
    text = before(text, u'/');
    text = before(text, u'?');
    text = before(text, u'#');
    text = trimmedSpacesAndTabs(text);
    if (text.isEmpty())
        return std::nullopt;

    const std::optional<HostAndPort> split =
        text.startsWith(u'[') ? splitBracketed(text, defaultPort) : splitPlain(text, defaultPort);
    if (!split)
        return std::nullopt;

    QString host = trimmedSpacesAndTabs(split->host).toString().toLower();
    while (host.endsWith(u'.'))
        host.chop(1);
    if (!isPlausibleHost(host))
        return std::nullopt;
    return Endpoint{host, split->port};
}

bool isPlausibleHost(const QString& host)
{
    if (host.isEmpty() || host.size() > maxHostLength)
        return false;
    for (const QChar c : host)
        if (!hostCharacters.contains(c))
            return false;
    return !host.contains(u"..") && !host.startsWith(u'.') && !host.endsWith(u'.');
}

bool isValidPort(qint64 port) { return port >= minPort && port <= maxPort; }

std::optional<IPv4Octets> ipv4Octets(const QString& text)
{
    const QList<QStringView> pieces = QStringView(text).split(u'.');
    if (pieces.size() != 4)
        return std::nullopt;
    IPv4Octets octets{};
    for (qsizetype i = 0; i < 4; ++i) {
        const QStringView piece = pieces[i];
        if (piece.isEmpty() || !isAllDigits(piece))
            return std::nullopt;
        const std::optional<qint64> value = parseDecimal(piece);
        if (!value || *value > 255)
            return std::nullopt;
        octets[i] = static_cast<int>(*value);
    }
    return octets;
}

QString dottedIPv4(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

bool isLoopbackHost(const QString& host)
{
    const QString lower = host.toLower();
    if (lower == u"localhost" || lower.endsWith(u".localhost") || lower == u"::1")
        return true;
    const std::optional<IPv4Octets> octets = ipv4Octets(lower);
    return octets && (*octets)[0] == 127;
}

bool isLinkLocalIPv4(const QString& text)
{
    const std::optional<IPv4Octets> octets = ipv4Octets(text);
    return octets && (*octets)[0] == 169 && (*octets)[1] == 254;
}

bool isPrivateIPv4(const QString& text)
{
    const std::optional<IPv4Octets> octets = ipv4Octets(text);
    if (!octets)
        return false;
    const int first = (*octets)[0];
    const int second = (*octets)[1];
    return first == 10 || (first == 172 && second >= 16 && second <= 31) || (first == 192 && second == 168) ||
           (first == 169 && second == 254);
}

} // namespace HostDiscovery
