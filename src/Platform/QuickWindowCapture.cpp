#include "QuickWindowCapture.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSaveFile>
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

WindowCapture::Outcome QuickWindowCapture::saveKeyWindowToDocuments(const QString& fileName)
{
    QQuickWindow* window = keyWindow();
    if (!window)
        return Outcome::noWindow;
    const QImage image = window->grabWindow();
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return Outcome::notEncoded;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir().mkpath(documents))
        return Outcome::writeFailed;
    QSaveFile file(QDir(documents).filePath(fileName)); // replaces an earlier capture whole
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        return Outcome::writeFailed;
    return Outcome::saved;
}
