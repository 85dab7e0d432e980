#pragma once

#include <span>

// The offset that turns a sound level meter's dBFS into dB SPL:
// spl = dBFS + offset. Pure functions.
namespace SoundLevelOffset {

// The level of a calibrator: 94 dB SPL is 1 pascal.
constexpr double calibratorSpl = 94.0;
// The shortest calibrator run that is trusted.
constexpr double shortestRunSeconds = 1.0;
// The levels a calibrator gives through a measurement microphone and its
// interface, in dBFS as the meter reads them (AES17: a full-scale sine reads
// 0.0). Above, the input is near clipping; below, it is no calibrator.
constexpr double highestRunDbfs = -3.0;
constexpr double lowestRunDbfs = -60.0;
// A calibrator gives one tone, at one of these frequencies, within this share.
constexpr double calibratorFrequencies[] = {1000.0, 250.0};
constexpr double frequencyTolerance = 0.02;
// How far that tone stands above everything else the microphone hears.
constexpr double leastToneAboveRestDb = 20.0;
// How far any tenth of a second of the run may stray from its first.
constexpr double steadyToleranceDb = 0.5;

// From a microphone's sensitivity as its data sheet or calibration file gives
// it: the dBFS it reads at 94 dB SPL (AES17, as the meter reads).
double offsetFromSensitivity(double dbfsAt94DbSpl);

// A level in dB SPL; -infinity stays -infinity.
double spl(double dbfs, double offsetDb);

enum class RunCheck {
    Accepted,
    NoSignal,       // silence
    TooShort,       // under shortestRunSeconds
    Overloaded,     // above highestRunDbfs
    TooQuiet,       // below lowestRunDbfs
    NotATone,       // no tone leastToneAboveRestDb above the rest
    WrongFrequency, // a tone, but at none of calibratorFrequencies
    Unsteady,       // a tenth of a second more than steadyToleranceDb from the first
};

struct CalibratorRun {
    RunCheck check;
    double offsetDb = 0; // calibratorSplDb - the tone's level; only when accepted, else 0
    double toneHz = 0;   // the strongest tone heard, once the level was in range
    double toneDbfs = 0; // its level, AES17
};

// A "Calibrar 94 dB" run: the microphone's samples while a calibrator sits on
// it. Only a calibrator's tone gives an offset: one steady tone at 1 kHz or
// 250 Hz, well above the rest of the spectrum, at a level a calibrator gives.
// The offset comes from the tone's unweighted level, so that it holds on
// every weighting, also for a 250 Hz calibrator, which the A weighting reads
// 8.6 dB low. Non-finite samples count as silence.
CalibratorRun checkCalibratorRun(std::span<const float> samples, double sampleRate,
                                 double calibratorSplDb = calibratorSpl);

} // namespace SoundLevelOffset
