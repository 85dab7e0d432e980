#pragma once

#include "WindowCapture.h"

class QuickWindowCapture final : public WindowCapture {
public:
    Outcome saveKeyWindowToDocuments(const QString& fileName) override;
};
