#pragma once

#include <QByteArray>

// A stored profile's response as CSV, for a spreadsheet: the bands
// ("Frecuencia (Hz),Nivel (dB)"), then the fine curve and the reverberation
// time per octave when the profile carries them, each under a header row.
namespace ProfileCsv {

QByteArray fromRecord(const QByteArray& record);

} // namespace ProfileCsv
