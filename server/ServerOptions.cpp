/*
 * Turns the command line into either ServerOptions or an Exit carrying the text to print and the
 * exit status. Arguments are walked from index 1, skipping the program name, and each one is
 * matched against a fixed table that also says whether a value follows it, either inline after '='
 * or as the next argument. --help and --version stop parsing at once with status 0. Any mistake
 * stops it with status 2 and a hint to run --help. An option given twice keeps its last value.
 */
#include "ServerOptions.h"

#include "VornIdentity.h"

#include <QStandardPaths>

#include <algorithm>

namespace {

// The option and whether a value follows it.
struct Known {
    const char* name;
    bool takesValue;
};
constexpr Known knownOptions[] = {{"--port", true},        {"--bind", true},  {"--data-dir", true},
                                  {"--no-bonjour", false}, {"--help", false}, {"--version", false}};

// Status 2 keeps usage mistakes apart from the 0 returned for --help and --version.
ServerOptions::Exit mistake(const QString& text)
{
    return {text + QStringLiteral("\nOpciones: vorn-studio-server --help\n"), 2};
}

} // namespace

QString ServerOptions::helpText()
{
    return QStringLiteral(
        "Uso: vorn-studio-server [opciones]\n"
        "\n"
        "El servidor del estudio de VORN Studio. Recibe los ángulos que envía el\n"
        "nivelador de la app y los perfiles de la sala, guarda los perfiles y lo\n"
        "muestra todo en un panel en el navegador: abra la dirección que indica al\n"
        "arrancar.\n"
        "\n"
        "Opciones:\n"
        "  --port N             el puerto (8080 si no se indica; 0: uno libre)\n"
        "  --bind DIRECCIÓN     escucha solo en esa dirección (todas si no se indica)\n"
        "  --data-dir CARPETA   dónde guarda los perfiles\n"
        "                       (~/.local/share/vorn-studio-server si no se indica)\n"
        "  --no-bonjour         no se anuncia por Bonjour: la app lo encuentra con\n"
        "                       su búsqueda en la red local o por su dirección\n"
        "  --help               esta ayuda\n"
        "  --version            la versión\n"
        "\n"
        "Ctrl+C, o SIGTERM, lo detiene. Como servicio del usuario:\n"
        "  systemctl --user enable --now vorn-studio-server\n");
}

QString ServerOptions::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vorn-studio-server");
}

std::variant<ServerOptions, ServerOptions::Exit> ServerOptions::parse(const QStringList& arguments)
{
    ServerOptions options;
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        QString name = arguments[at];
        QString value;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // Only an argument that starts with "--" and has '=' after its first character is split.
        // For example, "--port=9000" gives the name "--port" and the value "9000", while "x=y"
        // stays whole and is then rejected as unknown.
        const bool inline_ = name.startsWith(QLatin1String("--")) && equals > 0;
        if (inline_) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        const Known* known = std::find_if(std::begin(knownOptions), std::end(knownOptions), [&](const Known& option) {
            return name == QLatin1String(option.name);
        });
        if (known == std::end(knownOptions))
            return mistake(QStringLiteral("Opción desconocida: %1").arg(arguments[at]));
        // The next argument is taken as the value whatever it looks like, so "--data-dir --help"
        // sets the folder to "--help" and never shows the help.
        if (known->takesValue && !inline_) {
            if (at + 1 >= arguments.size())
                return mistake(QStringLiteral("Falta el valor de %1").arg(name));
            value = arguments[++at];
        } else if (!known->takesValue && inline_) {
            return mistake(QStringLiteral("%1 no lleva valor").arg(name));
        }

        // Returning here leaves any later arguments unchecked, while earlier ones have already
        // been validated.
        if (name == QLatin1String("--help"))
            return Exit{helpText(), 0};
        if (name == QLatin1String("--version"))
            return Exit{QStringLiteral("vorn-studio-server %1\n").arg(QLatin1String(VornIdentity::version)), 0};
        if (name == QLatin1String("--no-bonjour")) {
            options.bonjour = false;
        } else if (name == QLatin1String("--port")) {
            bool ok = false;
            const uint port = value.toUInt(&ok);
            // uint is wider than quint16, so the bound check keeps "70000" from wrapping to 4464.
            if (!ok || port > 65535)
                return mistake(QStringLiteral("El puerto debe ser un número de 0 a 65535, no «%1»").arg(value));
            options.port = static_cast<quint16>(port);
        } else if (name == QLatin1String("--bind")) {
            // setAddress takes only numeric IPv4 or IPv6 addresses, so a host name such as
            // "localhost" is refused.
            if (!options.bind.setAddress(value))
                return mistake(QStringLiteral("«%1» no es una dirección IP").arg(value));
        } else if (name == QLatin1String("--data-dir")) {
            // This catches both "--data-dir=" and an empty next argument.
            if (value.isEmpty())
                return mistake(QStringLiteral("--data-dir necesita una carpeta"));
            options.dataFolder = value;
        }
    }
    return options;
}
