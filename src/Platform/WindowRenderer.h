#pragma once

#include <QSGRendererInterface>
#include <QString>

#include <functional>

class QObject;
class QQuickWindow;

// What draws a Qt Quick window: its graphics API and, with OpenGL, the
// driver's GL_RENDERER string ("llvmpipe (LLVM 15.0.6, 256 bits)", …).
struct WindowRenderer {
    QSGRendererInterface::GraphicsApi api = QSGRendererInterface::Unknown;
    QString glRenderer;
};

// Calls `known` on the main thread, while `context` lives, with what draws
// `window` once its scene graph runs (at once on the next frame if it runs
// already), and again each time it starts anew.
void whenRendererKnown(QQuickWindow& window, QObject* context, std::function<void(const WindowRenderer&)> known);
