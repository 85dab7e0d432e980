#include "Views/Components/WindowGraphics.h"

#include "Platform/OpenGLRenderer.h"
#include "Views/Components/DecorationPace.h"

#include <QQuickWindow>

namespace WindowGraphics {

bool choosesSoftwareAdaptation(const QString& quickBackend, const QString& rhiBackend,
                               const std::function<QString()>& glRenderer)
{
    if (!quickBackend.isEmpty() || !rhiBackend.isEmpty())
        return false;
    return DecorationPace::frameCost(QSGRendererInterface::OpenGL, glRenderer()) ==
           DecorationPace::FrameCost::WholeWindowOnCpu;
}

void choose()
{
    if (choosesSoftwareAdaptation(qEnvironmentVariable("QT_QUICK_BACKEND"), qEnvironmentVariable("QSG_RHI_BACKEND"),
                                  openGLRendererName))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace WindowGraphics
