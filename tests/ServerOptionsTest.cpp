// The studio server's command line: what it runs with, and what it prints
// instead of running.

#include "ServerOptions.h"

#include <gtest/gtest.h>

namespace {

std::variant<ServerOptions, ServerOptions::Exit> parse(QStringList arguments)
{
    arguments.prepend(QStringLiteral("vorn-studio-server"));
    return ServerOptions::parse(arguments);
}

TEST(ServerOptionsTest, RunsWithTheGivenOptionsOrTheDefaults)
{
    struct Case {
        QStringList arguments;
        quint16 port;
        QString bind; // empty: every address
        QString dataFolder;
        bool bonjour;
    };
    const Case cases[] = {
        {{}, 8080, {}, {}, true},
        {{"--port", "9001"}, 9001, {}, {}, true},
        {{"--port=0"}, 0, {}, {}, true},
        {{"--bind", "192.168.1.20", "--no-bonjour"}, 8080, "192.168.1.20", {}, false},
        {{"--bind=::1", "--data-dir", "/srv/studio"}, 8080, "::1", "/srv/studio", true},
        {{"--data-dir=/tmp/a b"}, 8080, {}, "/tmp/a b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<ServerOptions>(parsed));
        const ServerOptions& options = std::get<ServerOptions>(parsed);
        EXPECT_EQ(options.port, c.port);
        EXPECT_EQ(options.bind.isNull() ? QString() : options.bind.toString(), c.bind);
        EXPECT_EQ(options.dataFolder, c.dataFolder);
        EXPECT_EQ(options.bonjour, c.bonjour);
    }
}

TEST(ServerOptionsTest, HelpVersionAndMistakesPrintInsteadOfRunning)
{
    struct Case {
        QStringList arguments;
        int status;
        QString firstLine;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Uso: vorn-studio-server [opciones]"},
        {{"--port", "1", "--version"}, 0, "vorn-studio-server 0.1"},
        {{"--port", "65536"}, 2, "El puerto debe ser un número de 0 a 65535, no «65536»"},
        {{"--port", "ocho"}, 2, "El puerto debe ser un número de 0 a 65535, no «ocho»"},
        {{"--port"}, 2, "Falta el valor de --port"},
        {{"--bind", "studio.local"}, 2, "«studio.local» no es una dirección IP"},
        {{"--data-dir="}, 2, "--data-dir necesita una carpeta"},
        {{"--no-bonjour=yes"}, 2, "--no-bonjour no lleva valor"},
        {{"-p", "80"}, 2, "Opción desconocida: -p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<ServerOptions::Exit>(parsed));
        const ServerOptions::Exit& exit = std::get<ServerOptions::Exit>(parsed);
        EXPECT_EQ(exit.status, c.status);
        EXPECT_EQ(exit.text.section(QLatin1Char('\n'), 0, 0), c.firstLine);
        if (c.status != 0) {
            EXPECT_TRUE(exit.text.contains(QLatin1String("vorn-studio-server --help")));
        }
    }
    // The help names every option.
    const QString help = ServerOptions::helpText();
    for (const char* option : {"--port", "--bind", "--data-dir", "--no-bonjour", "--help", "--version"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
}

} // namespace
