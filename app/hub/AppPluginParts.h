#pragma once
// The parts the program's plug-in system is made with: the one place where
// the package server, the package system, the view presenter and the SDK v1
// runtime of the program are chosen. It makes the package server
// KxWebSocketAgent and the view presenter PluginViewPresenter and, until they
// exist, the stand-ins of the package system ("Package runtime container and
// package system facade") and the SDK v1 runtime ("Widget packages (SDK v1)
// and partner action runtime").

#include "plugins/PluginSystemParts.h"

struct AppPluginParts
{
    static PluginSystemParts make();
};
