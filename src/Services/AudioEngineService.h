#pragma once

#include <QObject>

// The one audio object: capture, band analysis and the sine sweep. Its engine
// is not wired in yet; the shell already owns it so that screens get it by
// reference.
class AudioEngineService : public QObject {
    Q_OBJECT
public:
    explicit AudioEngineService(QObject* parent = nullptr);
};
