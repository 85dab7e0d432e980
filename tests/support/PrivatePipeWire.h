#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <vector>

// A private PipeWire daemon for one test. Its runtime, configuration and
// state folders sit in a temporary directory: it reads a configuration of
// its own (no session manager, no D-Bus, a null sink "speakers" as the only
// output) and the drop-ins the test puts in its pipewire.conf.d/, where a
// user's own are read, and none of the system's. The daemon is this
// process's child, reached only through its own socket by the clients run
// here, and is killed by its pid when the object goes.
class PrivatePipeWire {
public:
    PrivatePipeWire();
    ~PrivatePipeWire();

    // Whether the daemon and its clients are installed; names what is missing.
    static bool installed(QString* missing);

    // Writes `text` as the drop-in `fileName`. Call before start().
    bool addDropIn(const QString& fileName, const QByteArray& text);

    // Starts the daemon; true once it answers its clients. False, with `error`
    // set, when it exits first or never answers.
    bool start(QString* error);

    // What the daemon wrote to its standard error: its warnings and errors.
    QString log() const;
    // The daemon's exit code once it has exited by itself.
    std::optional<int> exitCode() const;

    // pw-dump's objects of the private daemon (empty when it does not answer).
    QJsonArray dump() const;
    // The daemon's nodes (the "info" pw-dump gives of each), shown again
    // until `ready` holds for them or `timeoutMs` passes: nodes that modules
    // make appear a little after the daemon answers.
    std::vector<QJsonObject> nodesWhen(const std::function<bool(const std::vector<QJsonObject>&)>& ready,
                                       int timeoutMs) const;

private:
    QProcessEnvironment clientEnvironment() const;

    QTemporaryDir dir_;
    QProcess daemon_;
};
