#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>

// The built studio server (vorn-studio-server), by default on 127.0.0.1, on
// a free port, without Bonjour, keeping its profiles in a data folder of the
// test's.
class StudioServerBinary {
public:
    struct Where {
        QStringList launcher; // for example a test LAN host's "ip netns exec NS env …"
        QString address = QStringLiteral("127.0.0.1");
        quint16 port = 0;
        bool bonjour = false;
    };

    // In a new temporary folder, or in `dataFolder` when given.
    explicit StudioServerBinary(QString dataFolder = {});
    StudioServerBinary(QString dataFolder, Where where);
    ~StudioServerBinary();

    // Starts it and waits for the panel's address; false when it exits or
    // says nothing of the kind within 10 s.
    bool start();
    // Sends `signal` and waits up to 10 s: the exit status, or -1 when it did
    // not exit by itself (it is then killed).
    int stop(int signal = SIGTERM);

    quint16 port() const { return port_; }
    qint64 processId() const { return process_.processId(); }
    QString baseUrl() const { return QStringLiteral("http://%1:%2").arg(where_.address).arg(port_); }
    QString dataFolder() const { return dataFolder_; }
    // Everything it printed so far, both streams.
    QByteArray console();

    struct Answer {
        int status = 0; // 0: no HTTP answer
        QByteArray head;
        QByteArray body;
    };
    // One request on a connection of its own ("Connection: close"), from
    // `from` when given; waits for the whole answer, at most 10 s.
    Answer exchange(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                    const QHostAddress& from = {});

private:
    QTemporaryDir ownFolder_;
    QString dataFolder_;
    Where where_;
    QProcess process_;
    QByteArray console_;
    quint16 port_ = 0;
};
