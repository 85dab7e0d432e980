#include "Services/Audio/LiveLoudness.h"

#include <limits>
#include <stdexcept>

namespace {

constexpr double silence = -std::numeric_limits<double>::infinity();

} // namespace

void LiveLoudness::prepare(unsigned channels, double sampleRate)
{
    try {
        meter_ = std::make_unique<LoudnessMeter>(channels, static_cast<unsigned long>(sampleRate));
    } catch (const std::invalid_argument&) {
        meter_ = nullptr; // a rate the meter refuses: the spectrum runs without loudness
    }
    sampleRate_ = sampleRate;
    framesHeard_ = 0;
    resetsApplied_ = resetsRequested_; // a new meter has nothing to forget
}

std::optional<LiveLoudness::Measured> LiveLoudness::measure(const float* left, const float* right, std::size_t frames)
{
    if (!meter_)
        return std::nullopt;
    if (const unsigned requested = resetsRequested_; requested != resetsApplied_) {
        meter_->reset();
        resetsApplied_ = requested;
    }
    meter_->addPlanar(left, right, frames);
    framesHeard_ += frames;
    return Measured{meter_->reading(), static_cast<double>(framesHeard_) / sampleRate_, resetsApplied_};
}

double LiveLoudness::shortTerm() const { return reading_ ? reading_->shortTerm : silence; }
double LiveLoudness::range() const { return reading_ ? reading_->range : silence; }
double LiveLoudness::maxMomentary() const { return reading_ ? reading_->maxMomentary : silence; }
double LiveLoudness::maxShortTerm() const { return reading_ ? reading_->maxShortTerm : silence; }

void LiveLoudness::publish(const Measured& measured)
{
    // A block read before the latest reset reached the meter must not bring
    // back what it cleared.
    if (measured.resets != resetsRequested_)
        return;
    // Time running backwards is a new start: a new history.
    if (!history_.empty() && measured.seconds < history_.back().seconds)
        history_.clear();
    history_.push_back({measured.seconds, measured.reading.shortTerm});
    while (history_.front().seconds < measured.seconds - historySeconds)
        history_.pop_front();
    emit historyChanged();
    if (reading_ == measured.reading)
        return;
    reading_ = measured.reading;
    emit readingChanged();
}

void LiveLoudness::reset()
{
    ++resetsRequested_;
    if (!reading_)
        return;
    reading_->integrated = reading_->range = reading_->truePeak = silence;
    reading_->maxMomentary = reading_->maxShortTerm = silence;
    reading_->measured = false;
    emit readingChanged();
}
