#pragma once
// The parts the program's plug-in system is made with: the one place where
// the package server, the package system, the view presenter and the SDK v1
// runtime of the program are chosen. It makes the package server
// KxWebSocketAgent, the SDK v2 package system KxPackageSystem, the view
// presenter PluginViewPresenter and the SDK v1 runtime LegacySdkV1.

#include "plugins/PluginSystemParts.h"

struct AppPluginParts
{
    static PluginSystemParts make();
};
