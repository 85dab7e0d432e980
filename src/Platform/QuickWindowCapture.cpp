#include "Platform/QuickWindowCapture.h"

#include "Platform/KeyWindow.h"
#include "Platform/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QStandardPaths>

WindowCapture::Outcome QuickWindowCapture::saveKeyWindowToDocuments(const QString& fileName)
{
    QQuickWindow* window = keyQuickWindow();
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
    if (WholeFile::write(QDir(documents).filePath(fileName), png)) // replaces an earlier capture whole
        return Outcome::writeFailed;
    return Outcome::saved;
}
