#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private PulseAudio daemon for one test process: a null sink "testsink"
// whose monitor, remapped as "testmic", is the default input, so whatever is
// played comes back on the microphone bit for bit at 48 kHz. The daemon is
// this process's child, reached only through its own socket, and is killed
// by its pid when the object goes.
//
// With Input::room the server also has a mono null sink "roomsink", whose
// monitor, remapped as "roommic", is the default input instead: a
// SimulatedRoom plays into it what a microphone in a room would hear of
// testsink.
class PrivatePulseServer {
public:
    enum class Input { sinkMonitor, room };

    explicit PrivatePulseServer(Input input = Input::sinkMonitor);
    ~PrivatePulseServer();

    // Starts the daemon and points this process's clients at it (PULSE_SERVER,
    // XDG_RUNTIME_DIR). Call before anything touches Qt Multimedia.
    bool start(QString* error);

    // Runs pactl against the private daemon; returns its standard output.
    QString pactl(const QStringList& arguments) const;

    // Starts pacat playing 48 kHz float samples into the null sink, or into
    // the sink named `sink`: mono, or interleaved frames of `channels` samples.
    bool play(const std::vector<float>& samples, int channels = 1, const QString& sink = QStringLiteral("testsink"));

private:
    Input input_;
    QTemporaryDir dir_;
    QProcess daemon_;
    QProcess player_;
};
