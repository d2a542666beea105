// Action groups of a hot-key profile: listing a group's members, copying the
// whole content of one group into another and removing a group's content.
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "profiles/profileservices/ProfilesLog.h"

namespace {

// Group membership is held only in each action's groupId, so listing, cloning and deleting all
// work by scanning a profile's flat plugins list. Clone and delete first rebuild the shared
// m_groupMap, then collect their whole result in a recursive search, and only then change the
// store. The Impl methods fill the reply and return whether the request could be handled, while
// the public wrappers at the end replace an empty profile id and do the saving.
const QString kError = QStringLiteral("error");
const QString kSuccess = QStringLiteral("success");

// Unknown profile of a group operation: a warning and the number 404.
void noSuchProfile(const QString& profileId, QJsonObject& reply)
{
    qCWarning(lcProfiles).noquote() << "No such profile" << profileId;
    reply.insert(kError, 404);
}

} // namespace

bool HotkeyProfileController::Impl::getGroupContent(const QString& profileId, const QString& groupId,
                                                    QJsonObject& reply) const
{
    const HotkeyProfileEntity* profile = findHotkeyProfile(profileId);
    if (!profile) {
        noSuchProfile(profileId, reply);
        return false;
    }
    QJsonArray members;
    // Only direct members match: with B in group A and C in group B, listing A gives B but not C.
    // A group id that no action carries gives an empty array under "success", not an error.
    for (const auto& info : profile->plugins)
        if (info->groupId == groupId)
            members.append(makeSuccessJson(*info));
    reply.insert(kSuccess, members);
    return true;
}

bool HotkeyProfileController::Impl::cloneGroup(const QString& profileId, const QString& source, const QString& target,
                                               QJsonObject& reply)
{
    if (source.isEmpty()) {
        reply.insert(kError, 403);
        return false;
    }
    HotkeyProfileEntity* profile = findHotkeyProfile(profileId);
    if (!profile) {
        noSuchProfile(profileId, reply);
        return false;
    }
    // m_groupMap is shared by all group searches and may still describe another profile, so it has
    // to be rebuilt before the search.
    makeUniqueGroupMap(*profile);
    qCDebug(lcProfiles).noquote() << "Totally " << m_groupMap.size() << "groups in this profile";
    // The copies stay outside the profile until the search is over, so the search never walks a
    // list that is growing.
    std::vector<std::unique_ptr<PluginInfo>> copies;
    doCloneGroupSearch(*profile, source, target, copies);
    qCDebug(lcProfiles).noquote() << "AFTER clone search" << copies.size();

    QJsonArray made;
    // A copy joins the profile only once its instance exists. One that fails is logged and dropped
    // with this vector while the rest go on, so "success" can list fewer actions than were found,
    // or none.
    for (auto& copy : copies) {
        qCDebug(lcProfiles).noquote() << copy->id << copy->category << copy->groupId;
        QJsonObject answer;
        createInstance(makeCreationJson(*copy), answer);
        if (answer.contains(kError)) {
            qCCritical(lcProfiles).noquote() << "[cloneGroup] widget" << answer;
            continue;
        }
        // The reply entry must be built before the move below, which leaves copy null.
        made.append(makeSuccessJson(*copy));
        profile->plugins.push_back(std::move(copy));
    }
    reply.insert(kSuccess, made);
    return true;
}

void HotkeyProfileController::Impl::doDeleteGroupSearch(const HotkeyProfileEntity& profile, const QString& groupId,
                                                        QStringList& out)
{
    QSet<QString> visited;
    deleteSearch(profile, groupId, out, visited, 0);
}

void HotkeyProfileController::Impl::deleteSearch(const HotkeyProfileEntity& profile, const QString& groupId,
                                                 QStringList& out, QSet<QString>& visited, int depth)
{
    if (!enterGroup("doDeleteGroupSearch", groupId, visited, depth))
        return;
    for (const auto& info : profile.plugins) {
        if (info->groupId != groupId)
            continue;
        qCDebug(lcProfiles).noquote() << "Found in group" << groupId << "id" << info->id;
        // The map tells which actions are themselves groups, so plain actions cost no further
        // scan. With A and B in group G and C in group B, the result is A, C, B.
        if (m_groupMap.contains(info->id))
            deleteSearch(profile, info->id, out, visited, depth + 1);
        out.append(info->id);
    }
}

bool HotkeyProfileController::Impl::deleteGroup(const QString& profileId, const QString& groupId, QJsonObject& reply)
{
    const HotkeyProfileEntity* profile = findHotkeyProfile(profileId);
    if (!profile) {
        noSuchProfile(profileId, reply);
        return false;
    }
    makeUniqueGroupMap(*profile);
    qCDebug(lcProfiles).noquote() << "Totally " << m_groupMap.size() << "groups in this profile";
    QStringList doomed;
    doDeleteGroupSearch(*profile, groupId, doomed);
    qCDebug(lcProfiles).noquote() << "AFTER delete search" << doomed.size();

    // The removal works on the current profile, which need not be `profile`.
    QJsonArray removed;
    // The ids were gathered beforehand because deleteWidget removes records from a profile's list,
    // which must not happen while a search iterates over it.
    for (const QString& id : doomed) {
        qCDebug(lcProfiles).noquote() << " " << id;
        QJsonObject answer;
        if (deleteWidget(id, answer) && answer.contains(kSuccess))
            removed.append(answer.value(QStringLiteral("id")).toString());
    }
    reply.insert(kSuccess, removed);
    return true;
}

void HotkeyProfileController::getGroupContent(const QString& profileId, const QString& groupId, QJsonObject& reply)
{
    d->getGroupContent(profileId.isEmpty() ? d->m_currentProfileId : profileId, groupId, reply);
}

void HotkeyProfileController::cloneGroup(const QString& profileId, const QString& source, const QString& target,
                                         QJsonObject& reply)
{
    // An unknown profile or an empty source changes nothing, so the store file is not rewritten.
    if (d->cloneGroup(profileId.isEmpty() ? d->m_currentProfileId : profileId, source, target, reply))
        d->saveProfiles();
}

void HotkeyProfileController::deleteGroup(const QString& profileId, const QString& groupId, QJsonObject& reply)
{
    d->deleteGroup(profileId.isEmpty() ? d->m_currentProfileId : profileId, groupId, reply);
    d->saveProfiles();
    d->clearUnusedImages();
}
