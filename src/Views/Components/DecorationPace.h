#pragma once

#include <QSGRendererInterface>
#include <QString>

// How many frames a second the endless decoration (the glass band, the
// heart's pulse) asks for, by what rasterises the window. A CPU rasteriser
// draws every pixel of the window again for each frame, so there decoration
// steps at fewer frames; its course and timing stay the same.
namespace DecorationPace {

enum class Rasteriser { Hardware, Software };

// Qt Quick's software adaptation, or OpenGL (`glRenderer`, its GL_RENDERER
// string) drawn by a CPU rasteriser: Mesa's llvmpipe, softpipe and swrast,
// Windows' GDI Generic. Anything else counts as hardware.
Rasteriser rasteriser(QSGRendererInterface::GraphicsApi api, const QString& glRenderer);

struct Rates {
    double glassFramesPerSecond;
    double pulseFramesPerSecond;
};

Rates rates(Rasteriser rasteriser);

// Whether decoration takes its step now, `secondsSinceContentFrame` after
// the window last showed a frame that decoration did not ask for. Always on
// hardware. On a CPU, not while content redraws the window (such a frame
// within the last `interval`): each step would cost a frame of its own, so
// decoration waits where it is until the content rests.
bool stepsNow(Rasteriser rasteriser, double secondsSinceContentFrame, double interval);

} // namespace DecorationPace
