// Operations on whole hot-key profiles and the pieces the action and group
// operations share: finding a profile, the JSON forms of an action, copies
// under new ids, the group map and the clone search.
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "profiles/profileservices/JsonTextSearch.h"
#include "profiles/profileservices/ProfilesLog.h"

#include "OrvPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QUuid>

#include <algorithm>
#include <map>

namespace {

// Carries out requests on hot-key profiles: listing, copying, renaming, switching, deleting and
// restoring the records in m_profiles, with m_profileIds as a parallel list of their ids. Request
// functions fill a JSON reply under "success" or "error" and return true or false to match. Live
// plug-in instances are separate from the records and are reached through the callbacks of
// m_pluginSystemProxy. Copying a profile takes two steps that share m_groupMap: it is filled with
// group ids first, then a recursive search copies the actions. Nothing here locks m_mutex or
// writes the store, so changes stay in memory until saveProfiles runs.
const QString kSuccess = QStringLiteral("success");
const QString kError = QStringLiteral("error");
const QString kNoSuchProfile = QStringLiteral("No such profile");

} // namespace

// The id must be in m_profileIds and also belong to an entry of m_profiles; otherwise the result
// is null and a critical line is logged. The pointer is not owned by the caller and dangles once
// removeProfile or loadProfiles drops the entry.
HotkeyProfileEntity* HotkeyProfileController::Impl::findHotkeyProfile(const QString& id) const
{
    if (m_profileIds.contains(id)) {
        for (const auto& profile : m_profiles)
            if (profile->id == id)
                return profile.get();
    }
    qCCritical(lcProfiles).noquote() << "[KxProfileController][GetHotkeyProfile][InvalidProfileId]" << id;
    return nullptr;
}

void HotkeyProfileController::Impl::removeProfile(const QString& id)
{
    m_profileIds.removeAll(id);
    for (auto it = m_profiles.begin(); it != m_profiles.end(); ++it) {
        if ((*it)->id == id) {
            // Erasing destroys the profile and invalidates the iterator, so the loop must end
            // here.
            m_profiles.erase(it);
            return;
        }
    }
}

QString HotkeyProfileController::Impl::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The first name of the pair is used as packageName and the second as widgetName. Without a proxy
// or its callback both are empty.
QPair<QString, QString> HotkeyProfileController::Impl::findBuiltInNames(const QString& category) const
{
    if (m_pluginSystemProxy && m_pluginSystemProxy->queryNames)
        return m_pluginSystemProxy->queryNames(category);
    return {};
}

// Request for an action that is created from a default record. A record without an id gets a fresh
// one here, and payload and preset appear only when they hold something, so a receiver can tell
// "not given" from a value.
QJsonObject HotkeyProfileController::Impl::makeCreationJson(const PluginInfo& info) const
{
    QJsonObject request{
        {QStringLiteral("id"), info.id.isEmpty() ? newId() : info.id},
        {QStringLiteral("category"), info.category},
        {QStringLiteral("packageId"), info.packageId},
        {QStringLiteral("packageName"), info.packageName},
        {QStringLiteral("widgetName"), info.widgetName},
        {QStringLiteral("w"), info.w},
        {QStringLiteral("h"), info.h},
        {QStringLiteral("layout"), info.layout},
    };
    if (!info.payload.isEmpty())
        request.insert(QStringLiteral("payload"), info.payload);
    if (!info.preset.isEmpty())
        request.insert(QStringLiteral("preset"), info.preset);
    return request;
}

// Request that brings an already stored action to life again under its own id. Unlike
// makeCreationJson it sends payload even when empty, adds multiActionMode, and leaves out
// packageId and preset.
QJsonObject HotkeyProfileController::Impl::makeInstanceRequest(const PluginInfo& info)
{
    return QJsonObject{
        {QStringLiteral("id"), info.id},
        {QStringLiteral("category"), info.category},
        {QStringLiteral("packageName"), info.packageName},
        {QStringLiteral("widgetName"), info.widgetName},
        {QStringLiteral("payload"), info.payload},
        {QStringLiteral("w"), info.w},
        {QStringLiteral("h"), info.h},
        {QStringLiteral("layout"), info.layout},
        {QStringLiteral("multiActionMode"), info.multiActionMode},
    };
}

// The outward form of a record, with its position and group but without payload; pluginToJson
// builds on it and adds the payload on demand.
QJsonObject HotkeyProfileController::Impl::makeSuccessJson(const PluginInfo& info)
{
    return QJsonObject{
        {QStringLiteral("id"), info.id},
        {QStringLiteral("category"), info.category},
        {QStringLiteral("packageId"), info.packageId},
        {QStringLiteral("packageName"), info.packageName},
        {QStringLiteral("widgetName"), info.widgetName},
        {QStringLiteral("type"), info.type},
        {QStringLiteral("slot"), info.slot},
        {QStringLiteral("groupId"), info.groupId},
        {QStringLiteral("page"), info.page},
        {QStringLiteral("x"), info.x},
        {QStringLiteral("y"), info.y},
        {QStringLiteral("w"), info.w},
        {QStringLiteral("h"), info.h},
        {QStringLiteral("layout"), info.layout},
    };
}

// Copies the whole record, including groupId, so a caller that moves the copy to another group
// must set that itself. The preset is emptied because it belongs to the creation request and is
// not part of a kept record.
std::unique_ptr<PluginInfo> HotkeyProfileController::Impl::makePluginInfo(const PluginInfo& source,
                                                                          const QString& newId)
{
    auto copy = std::make_unique<PluginInfo>(source);
    copy->id = newId;
    copy->preset = QJsonObject();
    return copy;
}

// Splits the actions by slot into two arrays, each in profile order; an action with any other slot
// value appears in neither. The "version" of 1 is a constant of this JSON form and is unrelated to
// the kStoreVersion written to the store.
QJsonObject HotkeyProfileController::Impl::profileContent(const HotkeyProfileEntity& profile, bool withPayload)
{
    QJsonArray widgets;
    QJsonArray functionKeys;
    for (const auto& info : profile.plugins) {
        if (info->slot == QLatin1String("widget"))
            widgets.append(pluginToJson(*info, withPayload));
        else if (info->slot == QLatin1String("function_key"))
            functionKeys.append(pluginToJson(*info, withPayload));
    }
    return QJsonObject{
        {QStringLiteral("id"), profile.id},
        {QStringLiteral("type"), profile.type},
        {QStringLiteral("title"), profile.title},
        {QStringLiteral("version"), 1},
        {QStringLiteral("widget"), widgets},
        {QStringLiteral("function_key"), functionKeys},
    };
}

// Collects each group id that some action refers to, with an empty value for now. The keys answer
// "does this action have children?" in cloneSearch, which also replaces the values with the new
// ids, so this must run on the source profile before doCloneGroupSearch.
void HotkeyProfileController::Impl::makeUniqueGroupMap(const HotkeyProfileEntity& profile)
{
    m_groupMap.clear();
    for (const auto& info : profile.plugins)
        if (!info->groupId.isEmpty())
            m_groupMap.insert(info->groupId, QString());
}

// Returns false when the caller must not descend into the group. Depth starts at 0 and a depth
// equal to kMaxGroupDepth is still accepted. The search argument only names the caller in the log.
bool HotkeyProfileController::Impl::enterGroup(const char* search, const QString& groupId, QSet<QString>& visited,
                                               int depth)
{
    // Stored data may hold groups that contain each other (or one id twice):
    // each group is searched once, and never deeper than the cap.
    if (visited.contains(groupId) || depth > kMaxGroupDepth) {
        qCCritical(lcProfiles).noquote() << QStringLiteral("[HotkeyProfileController][%1] group").arg(QLatin1String(search))
                                         << groupId << "is reached again or nested too deep; its content is left out";
        return false;
    }
    visited.insert(groupId);
    return true;
}

// Starts a search with a fresh visited set. An empty sourceGroupId selects the actions that lie in
// no group, so passing two empty ids copies the top level and everything reachable from it.
void HotkeyProfileController::Impl::doCloneGroupSearch(const HotkeyProfileEntity& profile,
                                                       const QString& sourceGroupId, const QString& targetGroupId,
                                                       std::vector<std::unique_ptr<PluginInfo>>& out)
{
    QSet<QString> visited;
    cloneSearch(profile, sourceGroupId, targetGroupId, out, visited, 0);
}

// Copies each action of one group and then, depth first, the content of those that are groups.
// Take action A with an empty groupId and action B with groupId A: the first call copies A as A2,
// the nested call looks for groupId A and copies B with groupId A2. The output is A2, B2, so a
// group precedes its children.
void HotkeyProfileController::Impl::cloneSearch(const HotkeyProfileEntity& profile, const QString& sourceGroupId,
                                                const QString& targetGroupId,
                                                std::vector<std::unique_ptr<PluginInfo>>& out,
                                                QSet<QString>& visited, int depth)
{
    if (!enterGroup("doCloneGroupSearch", sourceGroupId, visited, depth))
        return;
    // The profile's list does not change during the search; copies go to `out`.
    for (const auto& info : profile.plugins) {
        if (info->groupId != sourceGroupId)
            continue;
        qCDebug(lcProfiles).noquote() << "Found in group" << sourceGroupId << "old id:" << info->id;
        auto copy = makePluginInfo(*info, newId());
        copy->groupId = targetGroupId;
        qCDebug(lcProfiles).noquote() << "  new id" << copy->id << "belongs to" << copy->groupId;
        // The id is kept apart because the copy is moved into the output on the next line and can
        // no longer be read, while the nested search still needs it as its target group.
        const QString copyId = copy->id;
        out.push_back(std::move(copy));
        // Only an id collected by makeUniqueGroupMap has children, which spares a pass over the
        // whole profile for each plain action.
        if (m_groupMap.contains(info->id)) {
            m_groupMap.insert(info->id, copyId);
            qCDebug(lcProfiles).noquote() << info->id << "has children, possible a group itself";
            cloneSearch(profile, info->id, copyId, out, visited, depth + 1);
        }
    }
}

bool HotkeyProfileController::Impl::getAllProfiles(QJsonObject& reply) const
{
    QJsonArray list;
    for (const auto& profile : m_profiles) {
        list.append(QJsonObject{{QStringLiteral("id"), profile->id},
                                {QStringLiteral("type"), profile->type},
                                {QStringLiteral("title"), profile->title}});
    }
    // An empty list is reported as an error, not as a success with an empty array.
    if (list.isEmpty()) {
        reply.insert(kError, QStringLiteral("No profile existed !!"));
        return false;
    }
    reply.insert(kSuccess, list);
    return true;
}

// Writes the error reply itself, so callers only have to return false on null. Testing the id
// first keeps an ordinary unknown id at warning level, since findHotkeyProfile would log it as
// critical.
const HotkeyProfileEntity* HotkeyProfileController::Impl::findListedProfile(const QString& id, QJsonObject& reply) const
{
    const HotkeyProfileEntity* profile = !id.isEmpty() && m_profileIds.contains(id) ? findHotkeyProfile(id) : nullptr;
    if (!profile) {
        reply.insert(kError, kNoSuchProfile);
        qCWarning(lcProfiles).noquote() << "No such profile";
    }
    return profile;
}

bool HotkeyProfileController::Impl::getProfileContent(const QString& id, QJsonObject& reply) const
{
    const HotkeyProfileEntity* profile = findListedProfile(id, reply);
    if (!profile)
        return false;
    reply.insert(kSuccess, profileContent(*profile, false));
    return true;
}

bool HotkeyProfileController::Impl::getProfilePackages(const QString& id, QJsonObject& reply) const
{
    const HotkeyProfileEntity* profile = findListedProfile(id, reply);
    if (!profile)
        return false;
    // The map removes duplicates and sorts; its counts are not sent. Actions from packages "b",
    // "a", "b" give the list "a", "b". An action without a packageId contributes an empty text.
    std::map<QString, int> packages; // ordered by character codes
    for (const auto& info : profile->plugins)
        ++packages[info->packageId];
    QJsonArray list;
    for (const auto& entry : packages)
        list.append(entry.first);
    reply.insert(kSuccess, list);
    return true;
}

// Builds the new profile completely before it enters the lists, so an unknown source leaves them
// as they were. An empty source gives a profile without actions; otherwise the type and the
// actions are taken over, while id and title are new.
bool HotkeyProfileController::Impl::createProfile(const QString& source, const QString& title, QJsonObject& reply)
{
    auto profile = std::make_unique<HotkeyProfileEntity>();
    profile->id = newId();
    profile->title = title;
    if (!source.isEmpty()) {
        const HotkeyProfileEntity* from = findHotkeyProfile(source);
        if (!from) {
            qCWarning(lcProfiles).noquote()
                << "bool HotkeyProfileController::Impl::createProfile(const QString &, const QString &, QJsonObject &)"
                << "[UI reqeust the invalid profile]";
            reply.insert(kError, kNoSuchProfile);
            return false;
        }
        profile->type = from->type;
        // Must precede the search below: without these keys cloneSearch would take no action for a
        // group and would copy only the top level.
        makeUniqueGroupMap(*from);
        qCDebug(lcProfiles).noquote() << "Total" << m_groupMap.size() << "groups in this profile";
        std::vector<std::unique_ptr<PluginInfo>> copies;
        doCloneGroupSearch(*from, QString(), QString(), copies);
        qCDebug(lcProfiles).noquote() << "AFTER copy search" << copies.size();
        for (auto& copy : copies)
            profile->plugins.push_back(std::move(copy));
    }
    const QJsonObject content = profileContent(*profile, false);
    // The id is copied out because the call below takes the profile by move; reading profile->id
    // in the same call could meet a pointer that has already been emptied.
    const QString id = profile->id;
    insertProfileToList(id, std::move(profile));
    reply.insert(kSuccess, content);
    return true;
}

bool HotkeyProfileController::Impl::updateProfileTitle(const QString& id, const QString& title, QJsonObject& reply)
{
    HotkeyProfileEntity* profile = findHotkeyProfile(id);
    if (!profile) {
        reply.insert(kError, kNoSuchProfile);
        return false;
    }
    profile->title = title;
    reply.insert(kSuccess, QJsonObject{{QStringLiteral("id"), profile->id}, {QStringLiteral("title"), title}});
    return true;
}

// Tears down all live instances and creates those of the new profile from its records. The id is
// checked before the teardown, so a wrong id leaves the running instances alone. An action that
// cannot be created is only logged; the switch goes on and still reports success.
bool HotkeyProfileController::Impl::switchProfile(const QString& id, QJsonObject& reply)
{
    if (!m_profileIds.contains(id)) {
        reply.insert(kError, kNoSuchProfile);
        qCWarning(lcProfiles).noquote() << "No such profile!";
        return false;
    }
    deleteAllInstances();
    HotkeyProfileEntity* profile = findHotkeyProfile(id);
    if (!profile) {
        // The id list names a profile the list does not hold.
        reply.insert(kError, kNoSuchProfile);
        qCCritical(lcProfiles).noquote() << "No such profile" << id;
        return false;
    }
    for (const auto& info : profile->plugins) {
        QJsonObject request = makeInstanceRequest(*info);
        if (info->packageId.isEmpty()) {
            // Stored in the record as well as in the request, so the lookup is not needed at the
            // next switch and a later save keeps the value.
            info->packageId = widgetPackageId(info->category);
            request.insert(QStringLiteral("packageId"), info->packageId);
        }
        // One missing name is enough to have both replaced, so that package and widget name come
        // from the same lookup.
        if (builtInCategory(info->category) && (info->packageName.isEmpty() || info->widgetName.isEmpty())) {
            const auto names = findBuiltInNames(info->category);
            info->packageName = names.first;
            info->widgetName = names.second;
        }
        QJsonObject answer;
        createInstance(request, answer);
        if (answer.contains(kError))
            qCCritical(lcProfiles).noquote() << "[HotkeyProfileController][switchProfile]" << info->category << info->id
                                             << answer;
    }
    m_currentProfileId = id;
    reply.insert(kSuccess, profileContent(*profile, false));
    return true;
}

bool HotkeyProfileController::Impl::deleteProfile(const QString& id, QJsonObject& reply)
{
    const HotkeyProfileEntity* profile = findHotkeyProfile(id);
    if (!profile) {
        reply.insert(kError, kNoSuchProfile);
        return false;
    }
    // Deleting the current profile leaves no current one: its instances are removed and no other
    // profile is chosen in its place. Deleting another profile does not touch the live instances.
    if (profile->id == m_currentProfileId) {
        m_currentProfileId.clear();
        deleteAllInstances();
    }
    removeProfile(id);
    reply.insert(kSuccess, QJsonObject{{QStringLiteral("id"), id}});
    return true;
}

// Replaces the actions of a profile with the default ones. Each default is created through the
// proxy first and recorded under the id that the answer gives; one that fails is logged and left
// out. Group references are put right at the end.
bool HotkeyProfileController::Impl::restoreProfile(const QString& id, QJsonObject& reply)
{
    HotkeyProfileEntity* profile = findHotkeyProfile(id);
    if (!profile) {
        reply.insert(kError, kNoSuchProfile);
        return false;
    }
    // Checked before anything is deleted, because without a proxy the defaults could not be
    // created and the profile would end up empty.
    if (!m_pluginSystemProxy) {
        reply.insert(kError, QStringLiteral("No callback registered"));
        return false;
    }
    deleteAllInstances();
    profile->plugins.clear();
    // Resets m_restoring to its earlier value on leaving the function, whichever way that happens.
    const QScopedValueRollback<bool> restoring(m_restoring, true);

    QMap<QString, QString> newGroupIds; // default group id -> new action id
    const auto restoreList = [&](const QList<PluginInfo>& defaults, bool widgets) {
        for (const PluginInfo& record : defaults) {
            QString groupKey;
            // The default id is remembered before creation because the action gets another one,
            // while its children still name the old id in groupId.
            if (widgets && record.id.startsWith(QLatin1String("group-"))) {
                groupKey = record.id;
                qCDebug(lcProfiles).noquote() << "Found group" << record.id;
            }
            QJsonObject request = makeCreationJson(record);
            // Overrides the id chosen by makeCreationJson: a widget is requested with an empty id,
            // and a function key keeps its own.
            if (widgets)
                request.insert(QStringLiteral("id"), QString());
            QJsonObject answer;
            createInstance(request, answer);
            if (answer.contains(kError)) {
                qCCritical(lcProfiles).noquote()
                    << (widgets ? "[restoreHotkeyProfile] widget" : "[restoreHotkeyProfile] function key") << answer;
                continue;
            }
            const QString newActionId = answer.value(QStringLiteral("id")).toString();
            if (!groupKey.isEmpty())
                newGroupIds.insert(groupKey, newActionId);
            auto copy = makePluginInfo(record, newActionId);
            copy->packageId = widgetPackageId(copy->category);
            if (builtInCategory(copy->category) && (copy->packageName.isEmpty() || copy->widgetName.isEmpty())) {
                const auto names = findBuiltInNames(copy->category);
                copy->packageName = names.first;
                copy->widgetName = names.second;
            }
            profile->plugins.push_back(std::move(copy));
            // Here the record is already in the profile, but its groupId still holds the default
            // id; the mapping follows after both lists.
            if (m_pluginSystemProxy->saveWidgetSettings)
                m_pluginSystemProxy->saveWidgetSettings(newActionId);
        }
    };
    restoreList(m_defaultWidgets, true);
    restoreList(m_defaultFunctionKeys, false);

    // A separate pass, since a child may stand before its group in the defaults. If default
    // "group-1" was created as "n7", an action with groupId "group-1" now gets "n7". An id without
    // a mapping stays as it is.
    for (const auto& info : profile->plugins) {
        if (info->groupId.isEmpty())
            continue;
        const QString mapped = newGroupIds.value(info->groupId);
        if (mapped.isEmpty())
            continue;
        qCDebug(lcProfiles).noquote() << "Found" << info->category << info->groupId << mapped;
        info->groupId = mapped;
    }
    reply.insert(kSuccess, profileContent(*profile, false));
    return true;
}

// Deletes and recreates the live instances of one package's actions under their old ids. The
// profile's records are only read, and actions of other packages keep running.
void HotkeyProfileController::Impl::refreshUnsupported(const QString& profileId, const QString& packageId)
{
    const HotkeyProfileEntity* profile = findHotkeyProfile(profileId);
    if (!profile) {
        qCCritical(lcProfiles).noquote() << "No such profile" << profileId;
        return;
    }
    for (const auto& info : profile->plugins) {
        if (info->packageId != packageId)
            continue;
        const QJsonObject request = makeInstanceRequest(*info);
        QJsonObject answer;
        deleteInstance(info->id, answer);
        qCDebug(lcProfiles).noquote() << "[refreshUnsupported] delete" << answer;
        createInstance(request, answer);
        qCDebug(lcProfiles).noquote() << "[refreshUnsupported] create" << answer;
        if (answer.contains(kError))
            qCCritical(lcProfiles).noquote() << "[HotkeyProfileController][refreshUnsupported]" << info->category
                                             << info->id << answer;
    }
}

void HotkeyProfileController::Impl::clearUnusedImages()
{
    QJsonArray contents;
    // The payload is included so that texts inside it are searched for references too.
    for (const auto& profile : m_profiles)
        contents.append(profileContent(*profile, true));
    // m_configFolder is empty until getSettings has run with captureFolders or loadProfiles has
    // set it, hence the fallback.
    const QString profileFolder = m_configFolder.isEmpty() ? OrvPaths::path(OrvPaths::Config) : m_configFolder;
    const QStringList references = findTextsWithPrefix(contents, profileFolder);

    const QDir icons(OrvPaths::path(OrvPaths::ConfigIcons));
    if (!icons.exists())
        return;
    const QStringList files = icons.entryList(
        {QStringLiteral("*.gif"), QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.svg"),
         QStringLiteral("*.jpeg")},
        QDir::Files);
    for (const QString& name : files) {
        // Compares endings because a reference carries a path and the listing only bare names: a
        // reference ending in "/a.png" keeps "a.png".
        const bool used = std::any_of(references.cbegin(), references.cend(),
                                      [&](const QString& ref) { return ref.endsWith(name); });
        if (used)
            continue;
        const bool removed = QFile::remove(icons.filePath(name));
        qCWarning(lcProfiles).noquote() << ">> cleanUnusedImages" << name << (removed ? "true" : "false");
    }
}
