#pragma once

#include <QStringList>

// The process's argument list, program path first, exactly as the process got it.
class ProcessArguments {
public:
    virtual ~ProcessArguments() = default;
    virtual QStringList arguments() const = 0;
};
