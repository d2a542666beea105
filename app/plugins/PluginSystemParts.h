#pragma once
// The makers of the parts the plug-in system facade owns. The facade calls
// them in its construction order: package server agent, view presenter,
// built-in plug-in system, SDK v1 runtime (given the facade, the agent and the
// presenter), package system. Tests hand recording fakes or standIns(); the
// program's parts maker (hub/AppPluginParts) starts from standIns() and puts
// the real agent, presenter, package system and SDK v1 runtime in.

#include <functional>
#include <memory>

class BuiltInPluginSystem;
class ILegacySdkV1;
class IPackageServerAgent;
class IPackageSystem;
class IPluginViewPresenter;
class KxVantorPluginSystem;

struct PluginSystemParts
{
    std::function<std::unique_ptr<IPackageServerAgent>()> makeAgent;
    std::function<std::unique_ptr<IPluginViewPresenter>()> makePresenter;
    std::function<std::unique_ptr<BuiltInPluginSystem>()> makeBuiltIn;
    std::function<std::unique_ptr<ILegacySdkV1>(KxVantorPluginSystem*, IPackageServerAgent*, IPluginViewPresenter*)>
        makeLegacySdkV1;
    std::function<std::unique_ptr<IPackageSystem>()> makePackageSystem;

    // The real built-in plug-in system, EmptyPackageSystem, EmptyLegacySdkV1,
    // EmptyPackageServerAgent and PlainViewPresenter. The program replaces
    // all but the built-in plug-in system (AppPluginParts).
    static PluginSystemParts standIns();
};
