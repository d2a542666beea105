#pragma once
// The parts the program's plug-in system is made with: the one place where
// the package server, the package system, the view presenter and the SDK v1
// runtime of the program are chosen. It makes the package server
// KxWebSocketAgent, the SDK v2 package system KxPackageSystem and the view
// presenter PluginViewPresenter and, until it exists, the stand-in of the
// SDK v1 runtime ("SDK v1 runtime facade: placing widgets, singletons,
// import, pause and resume").

#include "plugins/PluginSystemParts.h"

struct AppPluginParts
{
    static PluginSystemParts make();
};
