// Actions of a hot-key profile: placing them (with their instance), moving,
// reading and removing them, and their stored settings.
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "profiles/profileservices/ProfilesLog.h"

#include <algorithm>

namespace {

const QString kError = QStringLiteral("error");
const QString kSuccess = QStringLiteral("success");
const QString kId = QStringLiteral("id");
const QString kPayload = QStringLiteral("payload");

// The first action of the profile with that id, in profile order.
auto findAction(const HotkeyProfileEntity& profile, const QString& id)
{
    // The result is the profile's own end iterator when nothing matches, so it has to be compared
    // with plugins.end() of that same profile, and it must not be kept across a change to the
    // list.
    return std::find_if(profile.plugins.begin(), profile.plugins.end(),
                        [&id](const std::unique_ptr<PluginInfo>& info) { return info->id == id; });
}

// Matches by address instead of by id, because createWidget accepts the id of a request without
// checking whether the profile already holds it. Erasing the entry destroys the PluginInfo, so the
// pointer passed in dangles afterwards.
void removeAction(HotkeyProfileEntity& profile, const PluginInfo* action)
{
    const auto it = std::find_if(profile.plugins.begin(), profile.plugins.end(),
                                 [action](const std::unique_ptr<PluginInfo>& info) { return info.get() == action; });
    if (it != profile.plugins.end())
        profile.plugins.erase(it);
}

} // namespace

// Looks in the current profile only, unlike findHeldAction. The result still belongs to the
// profile and is good until that action or profile is removed. A null `reply` is allowed and makes
// a failed lookup silent.
PluginInfo* HotkeyProfileController::Impl::findCurrentAction(const QString& id, QJsonObject* reply) const
{
    const HotkeyProfileEntity* profile = findHotkeyProfile(m_currentProfileId);
    if (!profile) {
        if (reply)
            reply->insert(kError, QStringLiteral("No such profile"));
        return nullptr;
    }
    const auto it = findAction(*profile, id);
    if (it != profile->plugins.end())
        return it->get();
    if (reply)
        reply->insert(kError, QStringLiteral("No such plugin"));
    return nullptr;
}

PluginInfo* HotkeyProfileController::Impl::findHeldAction(const QString& id) const
{
    // Actions of other profiles than the current one run on the device too:
    // those of a restored profile (the default profile's at the first run,
    // while no profile is current), of one placed into another profile, of a
    // package's actions re-created in another profile. What such an action
    // reports belongs to the profile that holds it. An id held twice (an
    // archive imported beside the profile it was exported from) is the
    // current profile's first.
    PluginInfo* held = nullptr;
    for (const auto& profile : m_profiles) {
        const auto it = findAction(*profile, id);
        if (it == profile->plugins.end())
            continue;
        // Returning here at once lets the current profile win over an earlier match. With profiles
        // A and B both holding an id and B current, `held` points to A's action until the loop
        // reaches B, whose action is then returned.
        if (profile->id == m_currentProfileId)
            return it->get();
        if (!held)
            held = it->get();
    }
    return held;
}

// Adds the record to the profile first, then asks for its instance, and takes the record out again
// when that fails. Nothing is saved here; the public createWidget saves after a true result.
bool HotkeyProfileController::Impl::createWidget(const QJsonObject& request, QJsonObject& reply)
{
    // Changes go into a copy, so that the failure log below can still show the request as it came
    // in.
    QJsonObject working = request;
    const QString requestedProfile = request.value(QStringLiteral("profile_id")).toString();
    const QString profileId = requestedProfile.isEmpty() ? m_currentProfileId : requestedProfile;
    // A listed id places into its profile, any other into the first profile.
    HotkeyProfileEntity* profile = nullptr;
    if (m_profileIds.contains(profileId))
        profile = findHotkeyProfile(profileId);
    else if (!m_profiles.empty())
        profile = m_profiles.front().get();
    if (!profile) {
        qCCritical(lcProfiles).noquote() << "[HotkeyProfileController][createWidget] no profile to place into"
                                         << profileId;
        reply.insert(kError, QStringLiteral("No such profile"));
        return false;
    }

    const bool fromSource = request.contains(QStringLiteral("source_id"));
    if (fromSource) {
        // The source is searched in the destination profile only. When it is not found there, the
        // payload of the request itself stays in use.
        const auto source = findAction(*profile, request.value(QStringLiteral("source_id")).toString());
        if (source != profile->plugins.end())
            working.insert(kPayload, (*source)->payload);
    }
    QString id = request.value(kId).toString();
    if (id.isEmpty())
        id = newId();
    // The chosen id goes back into `working`, from which both the record and the instance are
    // made, so the two share one id even when it was generated here.
    working.insert(kId, id);

    std::unique_ptr<PluginInfo> record = makePluginInfo(working);
    if (m_pluginSystemProxy) {
        if (record->packageId.isEmpty())
            record->packageId = widgetPackageId(record->category);
        record->multiActionMode = multiActionPage(record->page);
    }
    // The raw pointer is taken before the move. The list owns the record through a unique_ptr, so
    // its address stays the same when the list grows.
    PluginInfo* placed = record.get();
    // The record has to be in the list before createInstance runs: getWidgetSettings and
    // setWidgetSettings find an action only through the profiles, and an instance may use them
    // while it is being created.
    profile->plugins.push_back(std::move(record));

    // The answer starts out holding the id, so the missing-id check further down applies only when
    // createInstance has taken it out.
    QJsonObject answer{{kId, id}};
    createInstance(working, answer);
    if (answer.contains(kError)) {
        qCCritical(lcProfiles).noquote() << "[KxProfileController][onCreatePlugin]" << request << answer;
        reply = QJsonObject{{kError, false}};
        // Both failure paths remove the record again, so that no action stays in the profile
        // without an instance. `placed` must not be used after this.
        removeAction(*profile, placed);
        return false;
    }
    if (!answer.contains(kId)) {
        qCCritical(lcProfiles).noquote()
            << "bool HotkeyProfileController::Impl::createWidget(const QJsonObject &, QJsonObject &)"
            << "Fatal Error: id for Plugin Not Found";
        reply.insert(kError, QStringLiteral("Can't create the plugin because parameter is wrong."));
        removeAction(*profile, placed);
        return false;
    }
    QJsonObject success = makeSuccessJson(*placed);
    success.insert(QStringLiteral("profile_id"), profileId);
    // Read from the stored record and not from `working`, so that settings changed while the
    // instance was being created reach the caller.
    if (fromSource)
        success.insert(kPayload, placed->payload);
    reply.insert(kSuccess, success);
    return true;
}

// Overwrites all five position fields of an action of the current profile. A key missing from the
// request reads as an empty string or 0, so a caller has to send the full position even to change
// one part of it.
bool HotkeyProfileController::Impl::updateWidgetSlot(const QJsonObject& request, QJsonObject& reply)
{
    PluginInfo* info = findCurrentAction(request.value(QStringLiteral("id")).toString(), &reply);
    if (!info)
        return false;
    // The old position is kept for the tag only, and has to be read before the fields are
    // overwritten.
    const int oldPage = info->page;
    const int oldX = info->x;
    const int oldY = info->y;
    info->groupId = request.value(QStringLiteral("groupId")).toString();
    info->slot = request.value(QStringLiteral("slot")).toString();
    info->page = request.value(QStringLiteral("page")).toInt();
    info->x = request.value(QStringLiteral("x")).toInt();
    info->y = request.value(QStringLiteral("y")).toInt();
    reply.insert(QStringLiteral("success"), request);
    // The old position comes first, then the new one, each as page, x, y. A move from page 0 at 1,
    // 2 to page 1 at 3, 0 gives "[0, 1, 2][1, 3, 0]".
    reply.insert(QStringLiteral("tag"), QStringLiteral("[%1, %2, %3][%4, %5, %6]")
                                            .arg(oldPage)
                                            .arg(oldX)
                                            .arg(oldY)
                                            .arg(info->page)
                                            .arg(info->x)
                                            .arg(info->y));
    reply.insert(QStringLiteral("slot"), info->slot);
    return true;
}

bool HotkeyProfileController::Impl::queryWidget(const QString& id, QJsonObject& reply) const
{
    const PluginInfo* info = findCurrentAction(id, &reply);
    if (!info)
        return false;
    reply.insert(QStringLiteral("success"), makeSuccessJson(*info));
    return true;
}

// The plug-in system decides: the record is erased only once deleteInstance has put a success into
// the reply. The reply therefore has to arrive without a success key, or an old one would be taken
// for that answer.
bool HotkeyProfileController::Impl::deleteWidget(const QString& id, QJsonObject& reply)
{
    HotkeyProfileEntity* profile = findHotkeyProfile(m_currentProfileId);
    if (!profile) {
        reply.insert(kError, QStringLiteral("No Such Profile"));
        return false;
    }
    if (m_pluginSystemProxy && findAction(*profile, id) != profile->plugins.end()) {
        // The plug-in system writes its own answer into the caller's reply.
        deleteInstance(id, reply);
        // Searched again, since deleteInstance ran in between and the earlier iterator may no
        // longer fit the list.
        const auto it = findAction(*profile, id);
        if (reply.contains(kSuccess) && it != profile->plugins.end()) {
            reply.insert(kId, id);
            // The slot has to be read before the erase, which destroys the record.
            reply.insert(QStringLiteral("slot"), (*it)->slot);
            profile->plugins.erase(it);
            return true;
        }
    }
    // Reached for an unknown id, without a plug-in system, and when the instance was not deleted.
    // In the last case, what deleteInstance wrote stays in the reply beside the error.
    qCCritical(lcProfiles).noquote() << "delete failed" << id;
    reply.insert(kError, QStringLiteral("No such widget"));
    return false;
}

bool HotkeyProfileController::Impl::getWidgetSettings(const QString& id, QJsonObject& reply) const
{
    // Searches all profiles, since an instance may belong to a profile that is not current. On a
    // miss the reply is left untouched and only the return value tells.
    const PluginInfo* info = findHeldAction(id);
    if (!info)
        return false;
    reply.insert(QStringLiteral("settings"), info->payload);
    return true;
}

bool HotkeyProfileController::Impl::setWidgetSettings(const QString& id, const QJsonObject& settings)
{
    PluginInfo* info = findHeldAction(id);
    if (!info)
        return false;
    // Replaces the whole payload without merging, so keys missing from `settings` are gone
    // afterwards.
    info->payload = settings;
    return true;
}

bool HotkeyProfileController::createWidget(const QJsonObject& request, QJsonObject& reply)
{
    if (!d->createWidget(request, reply))
        return false;
    d->saveProfiles();
    return true;
}

bool HotkeyProfileController::updateWidgetSlot(const QJsonObject& request, QJsonObject& reply)
{
    if (!d->updateWidgetSlot(request, reply))
        return false;
    d->saveProfiles();
    return true;
}

void HotkeyProfileController::updateWidgetSlotBatch(const QJsonArray& requests)
{
    int moved = 0;
    for (const QJsonValue& element : requests) {
        QJsonObject scratch;
        // Each element wraps its request in a "param" object. A failed one is logged and skipped
        // while the others still move; the replies go into `scratch` and are dropped.
        if (d->updateWidgetSlot(element.toObject().value(QStringLiteral("param")).toObject(), scratch))
            ++moved;
        else
            qCWarning(lcProfiles).noquote() << "[HotkeyProfileController][updateWidgetSlotBatch][Not Success]"
                                            << element;
    }
    // One save for the whole batch, once anything moved.
    if (moved > 0)
        d->saveProfiles();
}

bool HotkeyProfileController::queryWidget(const QString& id, QJsonObject& reply)
{
    return d->queryWidget(id, reply);
}

void HotkeyProfileController::deleteWidget(const QString& id, QJsonObject& reply)
{
    // The save and the image cleanup follow whether or not the action was removed; only the reply
    // tells the caller the outcome.
    d->deleteWidget(id, reply);
    d->saveProfiles();
    d->clearUnusedImages();
}

bool HotkeyProfileController::getWidgetSettings(const QString& id, QJsonObject& reply)
{
    return d->getWidgetSettings(id, reply);
}

bool HotkeyProfileController::setWidgetSettings(const QString& id, const QJsonObject& settings)
{
    if (!d->setWidgetSettings(id, settings))
        return false;
    // Settings reported during a restore change memory only, which avoids one save per action;
    // restoreProfile saves once when it is done.
    if (!d->m_restoring)
        d->saveProfiles();
    return true;
}

// Hands the caller its own copy, which is not null even for an unknown id: the fields then keep
// their defaults. Id, slot and position are not copied, so the result describes the kind of action
// and its settings, not its place.
std::unique_ptr<PluginInfo> HotkeyProfileController::queryWidget(const QString& id)
{
    auto copy = std::make_unique<PluginInfo>();
    if (const PluginInfo* info = d->findCurrentAction(id, nullptr)) {
        copy->category = info->category;
        copy->packageId = info->packageId;
        copy->packageName = info->packageName;
        copy->widgetName = info->widgetName;
        copy->w = info->w;
        copy->h = info->h;
        copy->layout = info->layout;
        copy->payload = info->payload;
        if (d->m_pluginSystemProxy)
            copy->multiActionMode = d->multiActionPage(info->page);
    }
    return copy;
}

// The pointers in the list still belong to the current profile. They must not be deleted by the
// caller or kept past a change that removes actions or the profile.
QList<PluginInfo*> HotkeyProfileController::queryWidgetList(const QString& category) const
{
    QList<PluginInfo*> list;
    for (const auto& profile : d->m_profiles) {
        if (profile->id != d->m_currentProfileId)
            continue;
        for (const auto& info : profile->plugins)
            if (info->category == category)
                list.append(info.get());
        break;
    }
    return list;
}
