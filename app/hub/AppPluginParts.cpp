/*
 * Takes the set that standIns() returns and overwrites four of its makers, so any other part keeps
 * what standIns() gave it; objects are built when a maker runs.
 */
#include "hub/AppPluginParts.h"

#include "plugins/packagesystem/KxPackageSystem.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"
#include "plugins/widgetpackage/LegacySdkV1.h"
#include "plugins/widgetpackage/PluginViewPresenter.h"

PluginSystemParts AppPluginParts::make()
{
    PluginSystemParts parts = PluginSystemParts::standIns();
    parts.makeAgent = [] { return std::make_unique<KxWebSocketAgent>(); };
    parts.makePackageSystem = [] { return std::make_unique<KxPackageSystem>(); };
    parts.makePresenter = [] { return std::make_unique<PluginViewPresenter>(); };
    // The caller owns the runtime alone; the other three arrive as plain pointers.
    parts.makeLegacySdkV1 = [](KxVantorPluginSystem* facade, IPackageServerAgent* agent,
                               IPluginViewPresenter* presenter) -> std::unique_ptr<ILegacySdkV1> {
        return std::make_unique<LegacySdkV1>(facade, agent, presenter);
    };
    return parts;
}
