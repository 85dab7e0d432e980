/*
 * Declares StudioFailure, a value type around a std::variant of eleven cases, each a small struct
 * holding what its message needs. Callers build failures with the static factories, test them with
 * is<T>() or value(), and get text from message(). classify() maps an HTTP-client error onto one
 * case. Every case has defaulted equality, so whole failures compare by case and fields.
 */
#pragma once

#include <QString>

#include <variant>

// Only classify() uses this type, so a forward declaration is enough and includers need not pull
// in the HTTP client header.
struct HttpError;

// Why the phone is not linked to the studio server, with what is needed to
// explain it in one Spanish sentence.
class StudioFailure {
public:
    struct InvalidHost {
        // The rejected input exactly as given; the message shows it between « and ».
        QString text;
        bool operator==(const InvalidHost&) const = default;
    };
    struct HostNotFound {
        QString host;
        bool operator==(const HostNotFound&) const = default;
    };
    struct ConnectionRefused {
        QString host;
        qint64 port;
        bool operator==(const ConnectionRefused&) const = default;
    };
    struct Timeout {
        QString host;
        qint64 port;
        bool operator==(const Timeout&) const = default;
    };
    struct NotVornStudio {
        QString host;
        qint64 port;
        bool operator==(const NotVornStudio&) const = default;
    };
    struct HttpStatus {
        qint64 status;
        QString host;
        qint64 port;
        bool operator==(const HttpStatus&) const = default;
    };
    // subnet is the text shown to the user. probed, refused and timeout are counts from the scan,
    // and the message reads refused as hosts that answered but are not the studio server.
    struct NotFoundOnNetwork {
        QString subnet;
        qint64 probed;
        qint64 refused;
        qint64 timeout;
        bool operator==(const NotFoundOnNetwork&) const = default;
    };
    struct Transport {
        QString text;
        bool operator==(const Transport&) const = default;
    };
    // The field-less cases still define equality, because the variant's operator== needs it for
    // every alternative.
    struct NetworkUnavailable {
        bool operator==(const NetworkUnavailable&) const = default;
    };
    struct LocalNetworkPermissionDenied {
        bool operator==(const LocalNetworkPermissionDenied&) const = default;
    };
    struct AtsBlocked {
        bool operator==(const AtsBlocked&) const = default;
    };

    using Case =
        std::variant<InvalidHost, HostNotFound, ConnectionRefused, Timeout, NotVornStudio, HttpStatus,
                     NotFoundOnNetwork, Transport, NetworkUnavailable, LocalNetworkPermissionDenied, AtsBlocked>;

    // Because this constructor is implicit, the factories can return a bare Case and code such as
    // ScanTally::failure can return a stored case without naming the class.
    StudioFailure(Case value)
        : value_(std::move(value))
    {
    } // NOLINT: a failure is any of its cases

    // The factories take strings by value and move them into the case.
    static StudioFailure invalidHost(QString text) { return Case(InvalidHost{std::move(text)}); }
    static StudioFailure hostNotFound(QString host) { return Case(HostNotFound{std::move(host)}); }
    static StudioFailure connectionRefused(QString host, qint64 port)
    {
        return Case(ConnectionRefused{std::move(host), port});
    }
    static StudioFailure timeout(QString host, qint64 port) { return Case(Timeout{std::move(host), port}); }
    static StudioFailure notVornStudio(QString host, qint64 port) { return Case(NotVornStudio{std::move(host), port}); }
    static StudioFailure httpStatus(qint64 status, QString host, qint64 port)
    {
        return Case(HttpStatus{status, std::move(host), port});
    }
    static StudioFailure notFoundOnNetwork(QString subnet, qint64 probed, qint64 refused, qint64 timeout)
    {
        return Case(NotFoundOnNetwork{std::move(subnet), probed, refused, timeout});
    }
    static StudioFailure transport(QString text) { return Case(Transport{std::move(text)}); }
    static StudioFailure networkUnavailable() { return Case(NetworkUnavailable{}); }
    static StudioFailure localNetworkPermissionDenied() { return Case(LocalNetworkPermissionDenied{}); }
    static StudioFailure atsBlocked() { return Case(AtsBlocked{}); }

    const Case& value() const { return value_; }
    template <typename T>
    bool is() const
    {
        return std::holds_alternative<T>(value_);
    }

    QString message() const;
    // The two failures the user can fix in the system settings.
    bool offersSettingsShortcut() const;

    // Two failures are equal only when they hold the same case with equal fields.
    bool operator==(const StudioFailure&) const = default;

private:
    Case value_;
};

// The failure an HTTP-client error means for a request to host:port.
StudioFailure classify(const HttpError& error, const QString& host, qint64 port);
