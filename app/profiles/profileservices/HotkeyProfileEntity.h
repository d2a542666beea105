#pragma once

#include "profiles/profileservices/PluginInfo.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

// One hot-key profile: its actions in insertion order, owned by the profile.
struct HotkeyProfileEntity
{
    QString id;    // stored as "profile_id"
    QString title;
    QString type = QStringLiteral("widgets");
    std::vector<std::unique_ptr<PluginInfo>> plugins;
};
