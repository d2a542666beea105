#include "hub/AppPluginParts.h"

#include "plugins/packagesystem/KxPackageSystem.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"
#include "plugins/widgetpackage/PluginViewPresenter.h"

PluginSystemParts AppPluginParts::make()
{
    PluginSystemParts parts = PluginSystemParts::standIns();
    parts.makeAgent = [] { return std::make_unique<KxWebSocketAgent>(); };
    parts.makePackageSystem = [] { return std::make_unique<KxPackageSystem>(); };
    parts.makePresenter = [] { return std::make_unique<PluginViewPresenter>(); };
    return parts;
}
