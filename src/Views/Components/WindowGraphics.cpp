#include "Views/Components/WindowGraphics.h"

#include "Platform/OpenGLRenderer.h"
#include "Views/Components/DecorationPace.h"

#include <QQuickWindow>

namespace WindowGraphics {

bool choosesSoftwareAdaptation(const QString& quickBackend, const QString& rhiBackend, DirectRendering directRendering,
                               const std::function<QString()>& glRenderer)
{
    if (!quickBackend.isEmpty() || !rhiBackend.isEmpty())
        return false;
    if (directRendering == DirectRendering::Absent)
        return true;
    const QString renderer = glRenderer();
    return renderer.isEmpty() || DecorationPace::frameCost(QSGRendererInterface::OpenGL, renderer) ==
                                     DecorationPace::FrameCost::WholeWindowOnCpu;
}

void choose()
{
    if (choosesSoftwareAdaptation(qEnvironmentVariable("QT_QUICK_BACKEND"), qEnvironmentVariable("QSG_RHI_BACKEND"),
                                  displayDirectRendering(), openGLRendererName))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace WindowGraphics
