#include "Platform/OpenGLRenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

QString currentOpenGLRendererName()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return {};
    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    return name ? QString::fromLatin1(name) : QString();
}

QString openGLRendererName()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return {};
    const QString renderer = currentOpenGLRendererName();
    context.doneCurrent();
    return renderer;
}
