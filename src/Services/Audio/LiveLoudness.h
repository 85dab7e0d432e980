#pragma once

#include "Services/Meters/LoudnessMeter.h"

#include <QObject>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>

// The live input's loudness: the meter the audio thread feeds, the reading
// the main thread shows (absent until a block has been measured, kept after a
// stop), the short-term loudness of the last minute, and the reset a user
// asks for while it runs. The reading's properties change on the main thread
// only.
class LiveLoudness : public QObject {
    Q_OBJECT
    // -infinity for silence and for what a reset cleared.
    Q_PROPERTY(bool hasReading READ hasReading NOTIFY readingChanged)
    Q_PROPERTY(double shortTerm READ shortTerm NOTIFY readingChanged)
    Q_PROPERTY(double range READ range NOTIFY readingChanged)
    Q_PROPERTY(double maxMomentary READ maxMomentary NOTIFY readingChanged)
    Q_PROPERTY(double maxShortTerm READ maxShortTerm NOTIFY readingChanged)

public:
    static constexpr double historySeconds = 60.0;

    // A reading with the seconds of audio the meter had heard, and the
    // resets it counts from.
    struct Measured {
        LoudnessMeter::Reading reading;
        double seconds;
        unsigned resets;
    };
    // A short-term loudness at a moment of the live input.
    struct Point {
        double seconds;
        double shortTerm;
    };

    using QObject::QObject;

    // Makes the meter for a new start, before the audio thread uses it; none
    // for a rate the meter refuses.
    void prepare(unsigned channels, double sampleRate);
    // Audio thread: applies a reset asked for since the last block, meters
    // the block and reads the meter. None without a meter. Does not allocate
    // but for a reset.
    std::optional<Measured> measure(const float* left, const float* right, std::size_t frames);

    // Main thread.
    const std::optional<LoudnessMeter::Reading>& reading() const { return reading_; }
    bool hasReading() const { return reading_.has_value(); }
    double shortTerm() const;
    double range() const;
    double maxMomentary() const;
    double maxShortTerm() const;
    // Oldest first, the last historySeconds of the latest start.
    const std::deque<Point>& history() const { return history_; }
    // Shows a reading of the audio thread, unless a later reset cleared it.
    void publish(const Measured& measured);
    // Clears the integrated loudness, the range, the true peak and the maxima
    // at once, and has the meter start a new programme from its next block;
    // the momentary and short-term loudness and the history run on.
    Q_INVOKABLE void reset();

signals:
    void readingChanged();
    void historyChanged();

private:
    std::unique_ptr<LoudnessMeter> meter_; // audio thread, once prepared
    double sampleRate_ = 0;
    std::size_t framesHeard_ = 0;              // audio thread
    unsigned resetsApplied_ = 0;               // audio thread
    std::atomic<unsigned> resetsRequested_{0}; // the audio thread resets the meter when it moves
    std::optional<LoudnessMeter::Reading> reading_;
    std::deque<Point> history_;
};
