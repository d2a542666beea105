#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

struct PluginInfo;

// Where the plug-in information service reads placed actions: the current
// hot-key profile. The profile controller is the source of the application;
// tests of the plug-in side give the service a recording source.
class IPluginInfoSource
{
public:
    virtual ~IPluginInfoSource() = default;

    // A copy of the placed action's record, owned by the caller.
    virtual std::unique_ptr<PluginInfo> queryExistedPluginInfo(const QString& id) = 0;
    // The source's own records of that category, in profile order (not owned;
    // valid until the profile's actions change).
    virtual QList<PluginInfo*> queryPluginListByCategory(const QString& category) const = 0;
};
