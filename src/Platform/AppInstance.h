#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>

// One running app per settings file, so that two windows never overwrite
// each other's settings. The first launch holds a lock file and listens on a
// local socket beside it, both in the user's runtime folder and named after
// the settings file; a later launch finds the lock held, asks the first to
// show its window, and leaves. The socket is a file, not an abstract name:
// launches in different network namespaces (the sandbox) still meet.
class AppInstance : public QObject {
    Q_OBJECT

public:
    enum class Start {
        First,      // this launch runs the app
        Shown,      // another runs it and has shown its window
        Unanswered, // another holds the lock but did not answer in time
        Unguarded,  // no lock could be made (error()): this launch runs the app alone
    };

    // `folder`: the user's runtime folder; `key`: the path of the settings
    // file the instance owns.
    AppInstance(const QString& folder, const QString& key);

    // Takes the lock, or asks its holder to show its window, waiting at most
    // `patience` for the answer.
    Start start(std::chrono::milliseconds patience);

    // Why the lock could not be made, or why the first launch cannot be
    // reached by later ones.
    QString error() const { return error_; }

    QString lockPath() const { return basePath_ + QStringLiteral(".lock"); }
    QString socketPath() const { return basePath_ + QStringLiteral(".socket"); }

signals:
    // Another launch asked the first one (this) to show its window.
    void showRequested();

private:
    bool askToShow(std::chrono::milliseconds patience);
    void listen();
    void answer(class QLocalSocket* peer);

    QString basePath_;
    QLockFile lock_;
    QLocalServer server_;
    QString error_;
};
