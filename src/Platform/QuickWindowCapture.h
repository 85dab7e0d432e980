#pragma once

#include "WindowCapture.h"

class QuickWindowCapture final : public WindowCapture {
public:
    void saveKeyWindowToDocuments(const QString& fileName) override;
};
