#pragma once

#include "Services/Meters/BandLayout.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The calibration file shipped with a measurement microphone: its deviation
// from flat, in dB, at a list of frequencies, read without touching the disk.
//
// Format: one "frequency dB [phase]" row a line (the phase is ignored),
// separated by spaces, tabs, commas or semicolons. A comma is a decimal comma
// only where it cannot be a separator: when the line's fields are already
// separated by spaces, tabs or semicolons and the comma sits between digits
// ("1000,5<TAB>-0,3"); otherwise it separates ("1000,-0.3"). Lines starting
// with '*', '"', '#' or ';', and lines that do not start with a number, are
// comments; they are searched for the sensitivity and the serial number.
// Unmarked ones after the first row ("nan 0", a stray note) are rows the file
// meant that are skipped, and counted. LF,
// CRLF or CR line ends; an optional UTF-8 BOM (a UTF-16 file with a BOM is
// read too).
namespace CalibrationFile {

inline constexpr qsizetype maxFileSize = 1024 * 1024;
inline constexpr double lowestFrequency = 1.0;
inline constexpr double highestFrequency = 100000.0;
inline constexpr double largestDeviation = 40.0;
// The rate whose transform bins the band correction is averaged over: the
// rate the audio service asks for. At 44.1 kHz the bands differ by far less
// than 0.1 dB.
inline constexpr float referenceSampleRate = 48000.0f;

struct Point {
    double frequency = 0; // Hz
    double deviation = 0; // dB, the microphone's response against flat
    bool operator==(const Point&) const = default;
};

// The microphone's absolute sensitivity, as the file states it, for a sound
// level meter. It never changes the band correction.
struct Sensitivity {
    enum class Unit {
        // `"Sens Factor =-1.378dB, SERNO: …"` (miniDSP, REW): this unit's
        // offset in dB from its model's nominal sensitivity, which the meter
        // must know; REW adds it to the model's SPL calibration. `AGain =18dB`
        // is read the same way when the line has no Sens Factor (in miniDSP
        // files it is the capsule gain the file was measured at).
        DbFactor,
        // `Sensitivity -37.5 dBFS`: the digital level that a 94 dB SPL (1 Pa)
        // tone at 1 kHz reads at, so SPL = level in dBFS + 94 − value. For
        // USB microphones, whose output is already digital.
        Dbfs,
        // `Sensitivity 11.2 mV/Pa`: the analogue output at 1 Pa (94 dB SPL),
        // 1 kHz. The interface's gain is needed as well to reach SPL.
        MillivoltsPerPascal,
        // `*1000Hz -40.3` (Dayton Audio) or `Sensitivity -42 dBV`: the same
        // analogue sensitivity in dB re 1 V/Pa; 10^(value/20) V/Pa.
        DbvPerPascal,
    };
    double value = 0;
    Unit unit = Unit::DbFactor;
    bool operator==(const Sensitivity&) const = default;
};

struct Calibration {
    // The file's base name, plus " (serial)" when the file gives a serial
    // number that the base name does not already contain.
    QString name;
    // At least two, in strictly increasing frequency, within 1 Hz – 100 kHz,
    // deviations within ±40 dB.
    std::vector<Point> points;
    std::optional<Sensitivity> sensitivity;
    std::optional<QString> serialNumber;
    // Lines after the first row that are neither rows nor marked comments.
    int skippedRows = 0;
    bool operator==(const Calibration&) const = default;
};

// Why a file was refused; each has its own message.
enum class Problem {
    TooLarge,
    Empty,
    Binary,
    BadRow,
    NoRows,
    SingleRow,
    FrequencyOutOfRange,
    DeviationOutOfRange,
    FrequenciesNotIncreasing,
};

struct Error {
    Problem problem;
    int line = 0;    // 1-based line of the offending row, 0 for the whole file
    QString message; // Spanish, for the user
    bool operator==(const Error&) const = default;
};

using Result = std::variant<Calibration, Error>;

// `fileName` (a path or a bare name) gives the calibration's name only.
// `deviationLimit` widens the accepted levels for files that are not a
// microphone's, such as an exported room response.
Result parse(const QByteArray& bytes, const QString& fileName, double deviationLimit = largestDeviation);

// The message of a problem, with the line it names (unused by whole-file problems).
QString messageFor(Problem problem, int line = 0);

// The deviation at `frequency`: linear in dB over the logarithm of the
// frequency between points, the end values held beyond them.
double deviationAt(const std::vector<Point>& points, double frequency);

// The per-band correction, in the form of MicCompensation's built-in curves:
// for each band, minus the mean deviation over the transform bins that the
// spectrum analyser reads for the band at `sampleRate` (the band's centre for
// a band without a bin).
BandLayout::Levels bandCorrection(const std::vector<Point>& points, float sampleRate = referenceSampleRate);

} // namespace CalibrationFile
