#include "Services/Correction/CorrectionExport.h"

#include <algorithm>
#include <cmath>

namespace {

// Machine-read numbers: '.' whatever the locale, the fixed decimals each
// field takes, and never "-0.0".
QByteArray fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return QByteArray::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

// The same without trailing zeros: "63", "31.5", "4.2".
QByteArray trimmed(double value, int decimals)
{
    QByteArray text = fixed(value, decimals);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

// What both forms lower everything by, in dB: the largest boost rounded up
// to the tenth the text shows, so that the preamp covers the boost.
double preampDb(const std::vector<PeakingFilter>& filters, double sampleRate)
{
    return std::ceil(CorrectionExport::largestBoostDb(filters, sampleRate) * 10 - 1e-9) / 10;
}

// Why a filter would not be applied as written, if one would not.
std::optional<QString> unplayableFilter(const std::vector<PeakingFilter>& filters, double sampleRate)
{
    const double nyquist = sampleRate / 2;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const PeakingFilter& filter = filters[i];
        const QString number = QString::number(i + 1);
        if (!std::isfinite(filter.frequency) || filter.frequency <= 0 || filter.frequency >= nyquist)
            return QStringLiteral("El filtro %1 tiene una frecuencia no válida: debe estar entre 0 y %2 Hz.")
                .arg(number, QString::number(nyquist));
        if (!std::isfinite(filter.gainDb))
            return QStringLiteral("El filtro %1 tiene una ganancia no válida.").arg(number);
        if (!std::isfinite(filter.q) || filter.q <= 0)
            return QStringLiteral("El filtro %1 tiene un Q no válido: debe ser mayor que 0.").arg(number);
    }
    return std::nullopt;
}

// One builtin node of the filter graph.
struct GraphNode {
    QByteArray name;
    QByteArray label;
    QByteArray controls;
};

// The drop-in, with its graph's nodes and links, and the sink's name, to fill in.
constexpr char pipeWireTemplate[] = R"(# Corrección de sala de VORN Studio para PipeWire.
# Copie este archivo en ~/.config/pipewire/pipewire.conf.d/ y reinicie PipeWire
# (systemctl --user restart pipewire). Después elija «Corrección VORN Studio»
# como salida de sonido: lo que suene en ella sale corregido por la salida
# predeterminada.
context.modules = [
    {   name = libpipewire-module-filter-chain
        args = {
            node.description = "Corrección VORN Studio"
            media.name       = "Corrección VORN Studio"
            audio.channels   = 2
            audio.position   = [ FL FR ]
            filter.graph = {
                nodes = [
@NODES@
                ]
                links = [
@LINKS@
                ]
            }
            capture.props = {
                node.name   = "@SINK@"
                media.class = Audio/Sink
            }
            playback.props = {
                node.name    = "@SINK@.output"
                node.passive = true
            }
        }
    }
]
)";

} // namespace

namespace CorrectionExport {

double largestBoostDb(const std::vector<PeakingFilter>& filters, double sampleRate)
{
    // 1/48 octave from 20 Hz to 20 kHz, and each filter's own centre.
    std::vector<double> frequencies;
    for (double f = 20; f <= 20000; f *= std::pow(2.0, 1.0 / 48))
        frequencies.push_back(f);
    for (const PeakingFilter& filter : filters)
        frequencies.push_back(filter.frequency);
    const std::vector<double> response = correctionResponseDb(filters, frequencies, sampleRate);
    return std::max(0.0, *std::max_element(response.begin(), response.end()));
}

QByteArray parametricText(const std::vector<PeakingFilter>& filters, double sampleRate)
{
    QByteArray text;
    const double preamp = preampDb(filters, sampleRate);
    if (preamp > 0)
        text += "Preamp: " + fixed(-preamp, 1) + " dB\n";
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const PeakingFilter& filter = filters[i];
        text += "Filter " + QByteArray::number(qulonglong(i + 1)) + ": ON PK Fc " + trimmed(filter.frequency, 1) +
                " Hz Gain " + fixed(filter.gainDb, 1) + " dB Q " + fixed(filter.q, 2) + "\n";
    }
    return text;
}

std::optional<QByteArray> pipeWireFilterChain(const std::vector<PeakingFilter>& filters, double sampleRate,
                                              QString* error)
{
    if (const std::optional<QString> problem = unplayableFilter(filters, sampleRate)) {
        if (error)
            *error = *problem;
        return std::nullopt;
    }

    std::vector<GraphNode> nodes;
    // PipeWire 0.3.65 has no builtin that is only a gain in dB (its mixer's
    // gains are factors). A high shelf at 0 Hz is one: the builtin's biquad
    // then reduces to the shelf's gain over the whole band, written in dB as
    // the text form's preamp is.
    const double preamp = preampDb(filters, sampleRate);
    if (preamp > 0)
        nodes.push_back({"preamp", "bq_highshelf", "\"Freq\" = 0 \"Gain\" = " + trimmed(-preamp, 1)});
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const PeakingFilter& filter = filters[i];
        nodes.push_back({"eq_" + QByteArray::number(qulonglong(i + 1)), "bq_peaking",
                         "\"Freq\" = " + trimmed(filter.frequency, 1) + " \"Q\" = " + trimmed(filter.q, 2) +
                             " \"Gain\" = " + trimmed(filter.gainDb, 1)});
    }
    // A graph needs a node: without filters the output only passes sound through.
    if (nodes.empty())
        nodes.push_back({"through", "copy", {}});

    QByteArray graphNodes;
    QByteArray links;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const GraphNode& node = nodes[i];
        graphNodes += "                    { type = builtin name = " + node.name + " label = " + node.label;
        graphNodes += node.controls.isEmpty() ? QByteArray(" }\n") : " control = { " + node.controls + " } }\n";
        if (i > 0)
            links += "                    { output = \"" + nodes[i - 1].name + ":Out\" input = \"" + node.name +
                     ":In\" }\n";
    }

    QByteArray text = pipeWireTemplate;
    text.replace("@SINK@", pipeWireSinkName);
    text.replace("@NODES@\n", graphNodes);
    text.replace("@LINKS@\n", links);
    return text;
}

} // namespace CorrectionExport
