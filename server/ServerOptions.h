#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <variant>

// The studio server's command line.
struct ServerOptions {
    quint16 port = 8080; // 0: any free port
    QHostAddress bind;   // null: every address
    QString dataFolder;  // empty: the default one (defaultDataFolder())
    bool bonjour = true;

    // What to print and the exit status, instead of running: --help,
    // --version, or a mistake.
    struct Exit {
        QString text;
        int status = 0;
    };

    static std::variant<ServerOptions, Exit> parse(const QStringList& arguments);
    static QString helpText();
    // $XDG_DATA_HOME/vorn-studio-server, by default ~/.local/share/vorn-studio-server.
    static QString defaultDataFolder();
};
