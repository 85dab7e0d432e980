#include "AudioEngineService.h"

AudioEngineService::AudioEngineService(QObject* parent)
    : QObject(parent)
{
}
