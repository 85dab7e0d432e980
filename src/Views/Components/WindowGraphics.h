#pragma once

#include "Platform/DirectRendering.h"

#include <QString>

#include <functional>

// Which of Qt Quick's renderers draws the app's windows. Where OpenGL is
// rasterised by the CPU (DecorationPace::frameCost), Qt Quick's software
// adaptation draws instead: it repaints only what changed, where OpenGL
// rasterises the whole window again for every frame (a live spectrum costs
// a fifth of a core at 390 x 844 with llvmpipe, a thirtieth in software).
// Where there is no usable OpenGL at all, Qt Quick's OpenGL would abort the
// app before its first window, so the software adaptation draws there too.
// The software adaptation runs no shaders, so the glass band is not drawn.
namespace WindowGraphics {

// Whether the app chooses the software adaptation. A backend named in the
// environment (`quickBackend` from QT_QUICK_BACKEND, `rhiBackend` from
// QSG_RHI_BACKEND) is the user's choice and stands. A display without
// direct rendering leaves only the CPU to draw OpenGL: no need to load it.
// Only otherwise is `glRenderer` asked for the GL_RENDERER string (empty
// where no OpenGL context could be made), which costs loading the driver.
bool choosesSoftwareAdaptation(const QString& quickBackend, const QString& rhiBackend, DirectRendering directRendering,
                               const std::function<QString()>& glRenderer);

// Makes that choice for this process, before its first window.
void choose();

} // namespace WindowGraphics
