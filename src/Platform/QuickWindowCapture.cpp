#include "QuickWindowCapture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QStandardPaths>

namespace {

// The active window if there is one, else the first window.
QQuickWindow* keyWindow()
{
    QQuickWindow* first = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        if (!quickWindow)
            continue;
        if (quickWindow->isActive())
            return quickWindow;
        if (!first)
            first = quickWindow;
    }
    return first;
}

} // namespace

void QuickWindowCapture::saveKeyWindowToDocuments(const QString& fileName)
{
    QQuickWindow* window = keyWindow();
    if (!window)
        return;
    const QImage image = window->grabWindow();
    if (image.isNull())
        return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir().mkpath(documents))
        return;
    image.save(QDir(documents).filePath(fileName), "PNG");
}
