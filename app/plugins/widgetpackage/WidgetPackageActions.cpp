// The placed widget instances of the widget package system: one partner
// action per instance id. An action the system lets go (detached, replaced
// on resume, or a second one for an attached id) is suspended, so its program
// and its command-server client end, and deleted once the event loop turns.

#include "plugins/widgetpackage/WidgetPackageSystem.h"

#include "plugins/widgetpackage/PluginPartnerAction.h"
#include "plugins/widgetpackage/WidgetPackageController.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "plugins/widgetpackage/WidgetPackageRepository.h"

#include "profiles/profileservices/PluginInfoQueryService.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QMutexLocker>
#include <QtGui/QPixmap>

namespace {

constexpr char kResumeSignature[] =
    "void WidgetPackageSystem::resumeWidget(const QString&, std::unique_ptr<PluginInfoObject>)";

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// Builds and configures the action first, then keeps it only if the id is free. init is not called
// here; the settings arrive afterwards through updateAction or resumeWidget.
void WidgetPackageSystem::attachAction(const QString& id, const QString& category, int port)
{
    // Stored even when the id turns out to be taken, because resumeWidget passes this port on to
    // the replacement action.
    m_serverPort = port;
    auto* action = new PluginPartnerAction;
    action->m_category = category;
    action->setPartnerActionInfo(m_repository->actionInfo(category));
    action->setPackageServerPort(port);
    const QString packageId = m_repository->packageIdOf(category);
    if (!packageId.isEmpty())
        action->setPackage(packageId, m_widgetsFolder + QLatin1Char('/') + packageId);
    // The empty id given to releaseAction keeps it from revoking a token: the one stored under
    // this id belongs to the action that stays.
    if (m_actions.contains(id)) {
        // The attached action stays; the new one never runs.
        releaseAction(action, QString());
        return;
    }
    // Issued only past the duplicate check, since a new token replaces the stored one and would
    // void the token the attached action holds.
    if (m_controller)
        action->setLaunchToken(m_controller->issueLaunchToken(id));
    // A program that ended takes its token with it: a connection presenting
    // it is refused from then on; the action holds a fresh one for its
    // pages and a later start.
    connect(action, &PluginPartnerAction::programEnded, this, [this, action](const QString&) {
        // Looked up by pointer, so an action already taken out of the map finds no key. A late end
        // of a replaced program therefore leaves the successor's token alone.
        const QString key = m_actions.key(action);
        if (key.isEmpty() || !m_controller)
            return;
        m_controller->revokeLaunchToken(key);
        action->setLaunchToken(m_controller->issueLaunchToken(key));
    });
    m_actions.insert(id, action);
}

void WidgetPackageSystem::updateAction(const QString& id, const QJsonObject& settings)
{
    if (PluginPartnerAction* action = m_actions.value(id))
        action->init(id, settings);
}

void WidgetPackageSystem::detachAction(const QString& id)
{
    // Taken out of the map before the release, so a programEnded raised while suspending finds no
    // entry and issues no new token.
    PluginPartnerAction* action = m_actions.take(id);
    if (action)
        releaseAction(action, id);
}

void WidgetPackageSystem::clearActions()
{
    // The map is emptied before the loop, so code reached from inside it finds no action by id.
    const QMap<QString, PluginPartnerAction*> actions = std::exchange(m_actions, {});
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        if (m_controller)
            m_controller->revokeLaunchToken(it.key());
        it.value()->deleteLater();
    }
}

// Expects an action that is not in the map: either just taken out or never inserted. The token is
// revoked before suspend, so it no longer admits a registration while the program is ending.
void WidgetPackageSystem::releaseAction(PluginPartnerAction* action, const QString& id)
{
    if (!id.isEmpty() && m_controller)
        m_controller->revokeLaunchToken(id);
    action->suspend();
    action->deleteLater();
}

bool WidgetPackageSystem::exists(const QString& id) const
{
    return m_actions.contains(id);
}

// Null for an unknown id. The system keeps ownership, so the pointer must not be held across a
// detach, resume or clear.
PluginPartnerAction* WidgetPackageSystem::requestActionPtr(const QString& id) const
{
    return m_actions.value(id);
}

QWidget* WidgetPackageSystem::requestPluginWidget(const QString& id) const
{
    PluginPartnerAction* action = m_actions.value(id);
    return action ? action->pluginWidget() : nullptr;
}

QWidget* WidgetPackageSystem::requestPropertyWidget(const QString& id) const
{
    PluginPartnerAction* action = m_actions.value(id);
    return action ? action->propertyWidget() : nullptr;
}

void WidgetPackageSystem::suspendWidget(const QString& id)
{
    if (PluginPartnerAction* action = m_actions.value(id))
        action->suspend();
}

// Replaces the action instead of waking the old one: release, attach under the same id with the
// stored port, then init with the saved payload. A null info acts as a default record.
void WidgetPackageSystem::resumeWidget(const QString& id, std::unique_ptr<PluginInfoObject> info)
{
    const PluginInfoObject record = info ? *info : PluginInfoObject();
    info.reset();
    if (!m_actions.contains(id)) {
        qCCritical(lcWidgetPackage).noquote() << kResumeSignature << "Can't find widget" << id << record.category
                                              << record.w << record.h << compact(record.payload);
        return;
    }
    qCDebug(lcWidgetPackage).noquote() << kResumeSignature << "Start to resume Widget" << id << record.category
                                       << record.w << record.h << compact(record.payload);
    const QJsonObject settings{{QStringLiteral("payload"), record.payload}};
    // take must come before attachAction, which would otherwise find the id occupied and discard
    // the replacement. Revoking first also matters, as a later revocation would remove the new
    // token.
    releaseAction(m_actions.take(id), id);
    attachAction(id, record.category, m_serverPort);
    if (PluginPartnerAction* action = m_actions.value(id))
        action->init(id, settings);
}

void WidgetPackageSystem::broadcastEvent(const QJsonObject& event)
{
    // One reply for all: each action sees what those before it wrote.
    QJsonObject reply;
    // Iterates over a copy, so an action that attaches or detaches others while handling the event
    // does not disturb the loop. One detached meanwhile still exists, as its deletion waits for
    // the event loop.
    const QMap<QString, PluginPartnerAction*> actions = m_actions;
    for (PluginPartnerAction* action : actions)
        action->eventReceived(event, reply);
}

void WidgetPackageSystem::notifyEventToAction(const QString& id, const QJsonObject& event)
{
    PluginPartnerAction* action = m_actions.value(id);
    if (!action)
        return;
    QJsonObject reply;
    action->eventReceived(event, reply);
    // The action reports an unhandled event through an "error" key in the reply. It is only
    // logged; the caller gets no result.
    if (reply.contains(QStringLiteral("error")))
        qCCritical(lcWidgetPackage).noquote() << "[PartnerAction][Action can not HANDLE this event]" << compact(event);
}

void WidgetPackageSystem::syncImage(const QString& id, const QPixmap& image)
{
    const QMutexLocker lock(&m_imageLock);
    if (PluginPartnerAction* action = m_actions.value(id))
        action->updateDisplayImg(image);
}

QStringList WidgetPackageSystem::getExistingActionIdsFromCategory(const QString& category) const
{
    // The map is sorted by key, so the ids come out in ascending order; an unknown category gives
    // an empty list.
    QStringList ids;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (it.value()->m_category == category)
            ids.append(it.key());
    return ids;
}
