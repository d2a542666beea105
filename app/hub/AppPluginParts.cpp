#include "hub/AppPluginParts.h"

#include "plugins/packagesystem/KxWebSocketAgent.h"

PluginSystemParts AppPluginParts::make()
{
    PluginSystemParts parts = PluginSystemParts::standIns();
    parts.makeAgent = [] { return std::make_unique<KxWebSocketAgent>(); };
    return parts;
}
