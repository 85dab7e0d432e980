#pragma once

#include <QProcess>
#include <QString>

#include <utility>

// Drops every connection attempt to a loopback port while it lives, as a
// server behind a silent outage would.
class DroppedConnects {
public:
    explicit DroppedConnects(quint16 port)
    {
        active_ = nft(QStringLiteral("add table inet vorn_drop\n"
                                     "add chain inet vorn_drop input { type filter hook input priority 0; }\n"
                                     "add rule inet vorn_drop input tcp dport %1 tcp flags syn drop\n")
                          .arg(port));
    }
    ~DroppedConnects() { lift(); }
    bool active() const { return active_; }
    void lift()
    {
        if (std::exchange(active_, false))
            nft(QStringLiteral("delete table inet vorn_drop\n"));
    }

private:
    static bool nft(const QString& script)
    {
        QProcess process;
        process.start(QStringLiteral("nft"), {QStringLiteral("-f"), QStringLiteral("-")});
        process.write(script.toUtf8());
        process.closeWriteChannel();
        return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    bool active_ = false;
};
