#pragma once

#include <QSGRendererInterface>
#include <QString>

// How many frames a second the endless decoration (the glass band, the
// heart's pulse) asks for, by what a frame costs. OpenGL on a CPU rasteriser
// draws every pixel of the window again for each frame, so there decoration
// steps at fewer frames; its course and timing stay the same. A GPU, and Qt
// Quick's software adaptation (it repaints only what changed), draw a step
// of decoration for little.
namespace DecorationPace {

enum class FrameCost { Small, WholeWindowOnCpu };

// The whole window on a CPU: OpenGL (`glRenderer`, its GL_RENDERER string)
// drawn by a CPU rasteriser, Mesa's llvmpipe, softpipe and swrast, Windows'
// GDI Generic. Anything else, the software adaptation included, is small.
FrameCost frameCost(QSGRendererInterface::GraphicsApi api, const QString& glRenderer);

struct Rates {
    double glassFramesPerSecond;
    double pulseFramesPerSecond;
};

Rates rates(FrameCost cost);

// Whether decoration takes its step now, `secondsSinceContentFrame` after
// the window last showed a frame that decoration did not ask for. Always
// where frames are small. Where each is the whole window on a CPU, not while
// content redraws the window (such a frame within the last `interval`): each
// step would cost a frame of its own, so decoration waits where it is until
// the content rests.
bool stepsNow(FrameCost cost, double secondsSinceContentFrame, double interval);

} // namespace DecorationPace
