/*
 * connect reports no attempt started for any address, and discovery does nothing.
 */
#include "NetworkSyncService.h"

NetworkSyncService::NetworkSyncService(QObject* parent)
    : QObject(parent)
{
}

bool NetworkSyncService::connect(const QString&, int)
{
    return false;
}

void NetworkSyncService::autoDiscoverMacStudio()
{
}
