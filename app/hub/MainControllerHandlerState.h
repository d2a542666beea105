#pragma once
// The application object's state of the plug-in task and profile event
// handlers (MainControllerPluginTasks.cpp, MainControllerProfileEvents.cpp).

#include "CloudAccountRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>

struct HubHandlerState
{
    // The id of the plug-in last created, pasted or restored.
    QString rememberedPluginId;
    // The streaming accounts linked to the member (provider checks of 421).
    QList<AccountInfo> linkedAccounts;
};
