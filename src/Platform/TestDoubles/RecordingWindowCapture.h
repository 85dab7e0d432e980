#pragma once

#include "WindowCapture.h"

#include <QString>
#include <QStringList>

class RecordingWindowCapture final : public WindowCapture {
public:
    void saveKeyWindowToDocuments(const QString& fileName) override { saved.append(fileName); }
    QStringList saved;
};
