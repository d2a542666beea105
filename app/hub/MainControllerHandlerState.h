#pragma once
// The application object's state of the plug-in task and profile event
// handlers (MainControllerPluginTasks.cpp, MainControllerProfileEvents.cpp).

#include <QtCore/QString>

struct HubHandlerState
{
    // The id of the plug-in last created, pasted or restored.
    QString rememberedPluginId;
};
