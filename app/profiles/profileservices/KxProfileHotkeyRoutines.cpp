// Routines of the hot-key profiles and their archives, the actions placed in
// them, action groups and the plug-in category catalogue.
#include "profiles/profileservices/KxProfileControllerImpl.h"

#include "plugins/api/KxInterfacePluginSystem.h"

#include "constants/KxProfileTasks.h"

#include <QtCore/QJsonArray>

namespace {

// A key that is missing, or whose value is not a string, gives an empty text: {"id": 5} yields ""
// and not "5". The routines below pass that on, so it is the store that has to deal with an empty
// id.
QString text(const QJsonObject& param, const char* key)
{
    return param.value(QLatin1String(key)).toString();
}

} // namespace

// Fills the task table with lambdas that unpack the parameters and forward them to the hot-key
// store. They capture this and read hotkey and pluginSystem when a task runs, not when it is
// registered, so the lambdas must not outlive this object.
void KxProfileController::Impl::addHotkeyRoutines()
{
    using namespace KxProfileTasks;

    // The catalogue is gathered in its own object and nested under "param", so its keys cannot
    // collide with those of the answer itself.
    routines[kQueryPluginCategory] = [this](const QJsonObject&, QJsonObject& result) {
        QJsonObject catalogue;
        pluginSystem->queryAllPluginCategory(catalogue);
        result.insert(QStringLiteral("param"), catalogue);
    };
    routines[kQueryProfiles] = [this](const QJsonObject&, QJsonObject& result) { hotkey->getAllProfiles(result); };
    routines[kQueryProfileContent] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->getProfileContent(text(param, "id"), result);
    };
    routines[kQueryProfilePackages] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->getProfilePackages(text(param, "id"), result);
    };
    routines[kCreateWidgetProfile] = [this](const QJsonObject& param, QJsonObject& result) {
        result.insert(QStringLiteral("task"), kCreateWidgetProfile);
        const QJsonObject target = param.value(QStringLiteral("target")).toObject();
        // The default title depends on the key being absent, not on the text being empty: a target
        // of {} gives "New Hotkey Profile", while {"title": ""} passes an empty title to the
        // store.
        const QString title = target.contains(QStringLiteral("title")) ? text(target, "title")
                                                                       : QStringLiteral("New Hotkey Profile");
        hotkey->createProfile(text(param, "source"), title, result);
    };
    routines[kUpdateHotkeyProfileTitle] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->updateProfileTitle(text(param, "id"), text(param, "title"), result);
    };
    routines[kSwitchHotkeyProfile] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->switchProfile(text(param, "id"), result);
    };
    routines[kDeleteWidgetProfile] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->deleteProfile(text(param, "id"), result);
    };
    routines[kRestoreHotkeyProfileTitle] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->restoreProfile(text(param, "id"), result);
    };
    // The id is wrapped in an object, {"success": {"id": ...}}, where the DSP counterpart puts the
    // bare id under "success".
    routines[kQueryRecentUsedHotkeyProfile] = [this](const QJsonObject&, QJsonObject& result) {
        result.insert(QStringLiteral("success"), QJsonObject{{QStringLiteral("id"), hotkey->getCurrentProfileId()}});
    };
    // The result parameter is left unnamed because this routine adds nothing to the answer.
    routines[kRefreshUnsupport] = [this](const QJsonObject& param, QJsonObject&) {
        hotkey->refreshUnsupported(text(param, "id"), text(param, "packageId"));
    };

    // The archive tasks answer with "task" alone; the store reports later.
    routines[kExportHotkeyProfile] = [this](const QJsonObject& param, QJsonObject&) {
        hotkey->exportProfile(text(param, "id"), text(param, "path"));
    };
    routines[kImportHotkeyProfile] = [this](const QJsonObject& param, QJsonObject&) {
        hotkey->importProfile(text(param, "path"));
    };

    // The whole parameter object is handed on, so the store and not this routine decides which
    // fields it reads.
    routines[kUpdatePluginSlot] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->updateWidgetSlot(param, result);
    };
    // A "requests" value that is missing or not an array becomes an empty array, and the store is
    // still called with it.
    routines[kUpdatePluginSlotBatch] = [this](const QJsonObject& param, QJsonObject&) {
        hotkey->updateWidgetSlotBatch(param.value(QStringLiteral("requests")).toArray());
    };
    routines[kQueryPlugin] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->queryWidget(text(param, "id"), result);
    };
    routines[kCreatePlugin] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->createWidget(param, result);
    };
    routines[kDeletePlugin] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->deleteWidget(text(param, "id"), result);
    };

    routines[kQueryGroupContent] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->getGroupContent(text(param, "profileId"), text(param, "groupId"), result);
    };
    // All the arguments here are strings, so the compiler would not notice a swapped pair: the
    // order is profile, source, then the group id.
    routines[kCloneGroup] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->cloneGroup(text(param, "profileId"), text(param, "source"), text(param, "groupId"), result);
    };
    routines[kDeleteGroup] = [this](const QJsonObject& param, QJsonObject& result) {
        hotkey->deleteGroup(text(param, "profileId"), text(param, "groupId"), result);
    };
}
