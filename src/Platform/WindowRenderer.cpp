/*
 * Finds out what draws a Qt Quick window by reading its graphics API and OpenGL renderer on the
 * render thread, then hands the result to the main thread through a queued call. The QPointer
 * guard on `context` stops both the read and the delivery once that object is gone.
 */
#include "Platform/WindowRenderer.h"

#include "Platform/OpenGLRenderer.h"

#include <QPointer>
#include <QQuickWindow>
#include <QRunnable>

namespace {

// On the thread that renders `window`, with its context current.
WindowRenderer currentRenderer(QQuickWindow& window)
{
    // Must run on the render thread, where the GL context is current, or the renderer name cannot
    // be read.
    return {window.rendererInterface()->graphicsApi(), currentOpenGLRendererName()};
}

} // namespace

void whenRendererKnown(QQuickWindow& window, QObject* context, std::function<void(const WindowRenderer&)> known)
{
    // Read where the window renders, handed to the main thread.
    auto report = [&window, guard = QPointer<QObject>(context), known = std::move(known)] {
        // Checked on the render thread before the read, and again in the queued call, since
        // `context` may go in between.
        if (!guard)
            return;
        const WindowRenderer renderer = currentRenderer(window);
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, known, renderer] {
                if (guard)
                    known(renderer);
            },
            Qt::QueuedConnection);
    };
    // A direct connection runs `report` on the render thread that emits sceneGraphInitialized;
    // using `context` as receiver drops the connection with it.
    QObject::connect(&window, &QQuickWindow::sceneGraphInitialized, context, report, Qt::DirectConnection);
    if (window.isSceneGraphInitialized()) {
        // When the graph already runs, no new initialization signal comes: a render job does the
        // read, and update() makes sure a frame, and so the job, happens.
        window.scheduleRenderJob(QRunnable::create(report), QQuickWindow::BeforeRenderingStage);
        window.update();
    }
}
