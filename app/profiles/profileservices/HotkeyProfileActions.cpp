// Actions of the current hot-key profile: moving them and reading them.
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "profiles/profileservices/ProfilesLog.h"

namespace {

const QString kError = QStringLiteral("error");

} // namespace

PluginInfo* HotkeyProfileController::Impl::findCurrentAction(const QString& id, QJsonObject* reply) const
{
    const HotkeyProfileEntity* profile = findHotkeyProfile(m_currentProfileId);
    if (!profile) {
        if (reply)
            reply->insert(kError, QStringLiteral("No such profile"));
        return nullptr;
    }
    for (const auto& info : profile->plugins)
        if (info->id == id)
            return info.get();
    if (reply)
        reply->insert(kError, QStringLiteral("No such plugin"));
    return nullptr;
}

bool HotkeyProfileController::Impl::updateWidgetSlot(const QJsonObject& request, QJsonObject& reply)
{
    PluginInfo* info = findCurrentAction(request.value(QStringLiteral("id")).toString(), &reply);
    if (!info)
        return false;
    const int oldPage = info->page;
    const int oldX = info->x;
    const int oldY = info->y;
    info->groupId = request.value(QStringLiteral("groupId")).toString();
    info->slot = request.value(QStringLiteral("slot")).toString();
    info->page = request.value(QStringLiteral("page")).toInt();
    info->x = request.value(QStringLiteral("x")).toInt();
    info->y = request.value(QStringLiteral("y")).toInt();
    reply.insert(QStringLiteral("success"), request);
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
