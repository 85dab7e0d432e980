#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The reference studio server (tools/studio_server.py) on loopback, for the
// lifetime of the object, with helpers to steer it through its control port.
class StudioServerProcess {
public:
    // On 127.0.0.1 with free ports.
    StudioServerProcess();
    // On `address`, started through `launcher` (for example "ip netns exec NS").
    StudioServerProcess(QStringList launcher, QString address, quint16 port, quint16 controlPort,
                        QStringList extraArguments = {});
    ~StudioServerProcess();

    // Stops the server (its port then refuses) and starts it again on the same ports.
    void stop();
    bool start();

    bool isRunning() const { return process_.state() == QProcess::Running && ready_; }
    quint16 port() const { return port_; }
    QString baseUrl() const { return QStringLiteral("http://%1:%2").arg(address_).arg(port_); }

    // PUT /behaviour with the given JSON object text; true on success.
    bool setBehaviour(const QByteArray& json);
    bool resetBehaviour();
    QJsonArray recorded();
    // Recorded requests for one path.
    QJsonArray recorded(const QString& path);

    // A GET on the studio's own port: the body of a 200 answer, else empty.
    QByteArray get(const QByteArray& path);
    // Where the server stores the profiles it receives, and what it printed since it started.
    QString profilesFolder() const { return profiles_.path(); }
    QByteArray console();

private:
    QByteArray control(const QByteArray& method, const QByteArray& path, const QByteArray& body = {});
    QByteArray exchange(quint16 port, const QByteArray& method, const QByteArray& path, const QByteArray& body);

    QProcess process_;
    QStringList launcher_;
    QString address_ = QStringLiteral("127.0.0.1");
    QStringList extraArguments_;
    quint16 port_;
    quint16 controlPort_;
    bool ready_ = false;
    QTemporaryDir profiles_;
    QByteArray console_;
};
