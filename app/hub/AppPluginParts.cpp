#include "hub/AppPluginParts.h"

#include "plugins/packagesystem/KxPackageSystem.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"

PluginSystemParts AppPluginParts::make()
{
    PluginSystemParts parts = PluginSystemParts::standIns();
    parts.makeAgent = [] { return std::make_unique<KxWebSocketAgent>(); };
    parts.makePackageSystem = [] { return std::make_unique<KxPackageSystem>(); };
    return parts;
}
