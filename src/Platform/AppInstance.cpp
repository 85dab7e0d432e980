#include "Platform/AppInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

namespace {

const QByteArray showRequest = QByteArrayLiteral("show\n");
const QByteArray shownAnswer = QByteArrayLiteral("shown\n");

QString basePathIn(const QString& folder, const QString& key)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/vorn-studio-") + QString::fromLatin1(hash);
}

} // namespace

AppInstance::AppInstance(const QString& folder, const QString& key)
    : basePath_(basePathIn(folder, key))
    , lock_(lockPath())
{
    // Its holder is alive exactly while it holds the file's flock (QLockFile
    // takes one, and the kernel drops it when the process ends, crash or
    // not). The PID written in it is no proof: each sandbox is a PID
    // namespace of its own, where a crashed run's PID is often this very
    // launch's. So any lock counts as stale at once, and Qt removes it only
    // when no living process still holds it.
    lock_.setStaleLockTime(std::chrono::milliseconds(1));
}

AppInstance::Start AppInstance::start(std::chrono::milliseconds patience)
{
    if (lock_.tryLock()) {
        listen();
        return Start::First;
    }
    switch (lock_.error()) {
    case QLockFile::LockFailedError: return askToShow(patience) ? Start::Shown : Start::Unanswered;
    case QLockFile::PermissionError: error_ = QStringLiteral("sin permiso para crear ") + lockPath(); break;
    case QLockFile::NoError:
    case QLockFile::UnknownError: error_ = QStringLiteral("no se puede crear ") + lockPath(); break;
    }
    return Start::Unguarded;
}

void AppInstance::listen()
{
    // A socket file left by a run that crashed would stop the listening.
    QLocalServer::removeServer(socketPath());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath())) {
        error_ = server_.errorString();
        return;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_.nextPendingConnection())
            answer(peer);
    });
}

void AppInstance::answer(QLocalSocket* peer)
{
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) {
            // A request is one short line; anything longer is not ours.
            if (peer->bytesAvailable() > showRequest.size())
                peer->abort();
            return;
        }
        if (peer->readLine(showRequest.size() + 1) != showRequest) {
            peer->abort();
            return;
        }
        emit showRequested();
        peer->write(shownAnswer);
        peer->disconnectFromServer();
    });
}

bool AppInstance::askToShow(std::chrono::milliseconds patience)
{
    // The holder may have taken the lock a moment ago and not listen yet.
    const QDeadlineTimer deadline(patience);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (!socket.waitForConnected(int(deadline.remainingTime()))) {
            QThread::msleep(50);
            continue;
        }
        socket.write(showRequest);
        QByteArray reply;
        while (!reply.endsWith('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
            reply += socket.readAll();
        return reply == shownAnswer;
    }
    return false;
}
