#include "Views/Components/DecorationPace.h"

namespace DecorationPace {

FrameCost frameCost(QSGRendererInterface::GraphicsApi api, const QString& glRenderer)
{
    if (api != QSGRendererInterface::OpenGL)
        return FrameCost::Small;
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic"})
        if (glRenderer.contains(QLatin1String(cpu), Qt::CaseInsensitive))
            return FrameCost::WholeWindowOnCpu;
    return FrameCost::Small;
}

Rates rates(FrameCost cost)
{
    // The band is a 4 % highlight: its steps go unseen at 15 frames a second
    // (see GlobalLiquidGlassState) and stay faint at 5. The heart grows by a
    // fifth in 1.3 s: at 30 steps a second its outline moves under a pixel a
    // step on a phone's screen, at 5 under a pixel at one pixel a point. On a
    // CPU, every frame costs the whole window (about 17 ms at 390 x 844 with
    // llvmpipe), so both step together at 5.
    switch (cost) {
    case FrameCost::WholeWindowOnCpu: return {5, 5};
    case FrameCost::Small: break;
    }
    return {15, 30};
}

bool stepsNow(FrameCost cost, double secondsSinceContentFrame, double interval)
{
    return cost == FrameCost::Small || secondsSinceContentFrame > interval;
}

} // namespace DecorationPace
