#include "plugins/EmptyPackageSystem.h"

#include <QtCore/QJsonArray>

#include "plugins/KxVantorPluginSystem.h"
#include "plugins/LegacySdkV1Events.h"
#include "plugins/PlainViewPresenter.h"
#include "plugins/builtin/BuiltInPluginSystem.h"

#include "KXPlugin.h"
#include "constants/OrvKxPluginEventType.h"

using namespace OrvKxPluginEventType;

void EmptyPackageSystem::launchExistedPackages(int, std::function<void()> launched)
{
    if (launched)
        launched();
}

void EmptyPackageSystem::installPackage(const QString&, const QString&, bool, std::function<void(int)> done)
{
    if (done)
        done(400);
}

void EmptyPackageSystem::uninstallPackage(const QString&, std::function<void(int)> done)
{
    if (done)
        done(404);
}

void EmptyLegacySdkV1::refreshCategoryList(QJsonObject& list, QStringList&)
{
    list.remove(QStringLiteral("Partner"));
}

void EmptyLegacySdkV1::notifyWidgetSettings(const QJsonObject& request, KXPlugin* action)
{
    LegacySdkV1Events::deliverSettings(request, action);
}

void EmptyLegacySdkV1::notifyWidgetWillRemove(KXPlugin* action)
{
    LegacySdkV1Events::deliverWillRemove(action);
}

void EmptyLegacySdkV1::uninstallPackage(const QString&, std::function<void(int)> done)
{
    if (done)
        done(404);
}

PluginSystemParts PluginSystemParts::standIns()
{
    PluginSystemParts parts;
    parts.makeAgent = [] { return std::make_unique<EmptyPackageServerAgent>(); };
    parts.makePresenter = [] { return std::make_unique<PlainViewPresenter>(); };
    parts.makeBuiltIn = [] { return std::make_unique<BuiltInPluginSystem>(); };
    parts.makeLegacySdkV1 = [](KxVantorPluginSystem*, IPackageServerAgent*, IPluginViewPresenter*) {
        return std::make_unique<EmptyLegacySdkV1>();
    };
    parts.makePackageSystem = [] { return std::make_unique<EmptyPackageSystem>(); };
    return parts;
}

void EmptyLegacySdkV1::importV1Package(const LocalPackageValueObject&, QList<LocalPackageValueObject>*,
                                       QStringList*, std::function<void(int)> done)
{
    if (done)
        done(400);
}

void EmptyLegacySdkV1::pauseV1WidgetsAsUnsupported(const QString&,
                                                   const QMap<int, std::function<void(QVariant)>>& observers)
{
    const QVariant message(QJsonObject{{QStringLiteral("task"), 201}, {QStringLiteral("payload"), QJsonArray()}});
    for (const auto& observer : observers) {
        if (observer)
            observer(message);
    }
}
