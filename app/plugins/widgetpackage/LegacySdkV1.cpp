/*
 * Sits between the plug-in facade and two owned helpers, the widget package system (actions by id)
 * and the singleton context (shared programs by category), and keeps the two in step. Creating a
 * widget follows a fixed order: start the shared program if its category has no clients, attach
 * the action, enter the client, apply the preset or payload, create the view, then place the
 * widgets and wire the signals. Requests from widgets go out through widgetRequested, while key
 * pictures of singleton programs come in through a monitor and are spread to the clients. The
 * helpers are linked by hooks set here, which decides the teardown order.
 */
#include "plugins/widgetpackage/LegacySdkV1.h"

#include "base/LogSafe.h"

#include "plugins/LegacySdkV1Events.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/api/IPackageServerAgent.h"
#include "plugins/api/IPluginViewPresenter.h"
#include "plugins/widgetpackage/PluginPartnerAction.h"
#include "plugins/widgetpackage/SingletonProcessContext.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "plugins/widgetpackage/WidgetPackageSystem.h"

#include "base/Base64ImageUtility.h"

#include "KXPlugin.h"
#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QJsonArray>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

using namespace OrvKxPluginEventType;

namespace {

const QString kCategory = QStringLiteral("category");
const QString kPreset = QStringLiteral("preset");
const QString kPayload = QStringLiteral("payload");
const QString kImage = QStringLiteral("image");
const QString kPartner = QStringLiteral("Partner");

// Makes `widget` the only shown child of `view`, sized to it.
void place(QWidget* widget, QWidget* view)
{
    if (!widget)
        return;
    // In Qt, setParent() hides a widget, so the show() at the end is needed even for one that was
    // visible before.
    widget->setParent(view);
    view->resize(widget->size());
    widget->raise();
    widget->show();
}

} // namespace

LegacySdkV1::LegacySdkV1(KxVantorPluginSystem* facade, IPackageServerAgent* agent, IPluginViewPresenter* presenter,
                         const QString& widgetsFolder)
    : QObject(nullptr), m_facade(facade), m_agent(agent), m_presenter(presenter)
{
    // Both helpers are held by raw pointer and deleted by hand, because the destructor has to
    // clear the hooks before the first of them goes.
    m_widgetSystem = new WidgetPackageSystem(widgetsFolder);
    m_singletons = new SingletonProcessContext();
    // The programs the context starts are the ones the widget connections
    // accept: each entry's token and the clients it speaks for.
    SingletonProcessContext::Hooks hooks;
    // The hooks capture this and read m_widgetSystem when they are called, so they must be cleared
    // before that object is deleted.
    hooks.issueToken = [this](const QString& entryId) { return m_widgetSystem->issueLaunchToken(entryId); };
    hooks.revokeToken = [this](const QString& entryId) { m_widgetSystem->revokeLaunchToken(entryId); };
    hooks.clientJoined = [this](const QString& entryId, const QString& client) {
        m_widgetSystem->addSingletonClient(entryId, client);
    };
    hooks.clientLeft = [this](const QString& entryId, const QString& client) {
        m_widgetSystem->removeSingletonClient(entryId, client);
    };
    m_singletons->setHooks(std::move(hooks));
    monitorV1Singleton();
    // Signal to signal: a request is emitted again as it came. Without a facade it goes no further
    // than this object's own listeners.
    connect(m_widgetSystem, &WidgetPackageSystem::widgetRequested, this, &LegacySdkV1::widgetRequested);
    // The widgets' own requests reach the partner action of the id they name.
    if (facade)
        connect(this, &LegacySdkV1::widgetRequested, facade, &KxVantorPluginSystem::eventReceivedV2);
}

LegacySdkV1::~LegacySdkV1()
{
    // Cut before the connections are reset, so that closing them cannot push a late request to the
    // facade.
    disconnect(m_widgetSystem, &WidgetPackageSystem::widgetRequested, this, &LegacySdkV1::widgetRequested);
    m_widgetSystem->resetAllConnections();
    // The entries outlive the widget package system: they no longer report
    // to it.
    m_singletons->setHooks({});
    // The agent got this pointer in initWidgetPackageSystem, so null replaces it before the object
    // is deleted.
    if (m_agent)
        m_agent->setupWidgetPackageSystem(nullptr);
    delete m_widgetSystem;
    m_widgetSystem = nullptr;
    m_facade = nullptr;
    m_agent = nullptr;
    m_presenter = nullptr;
    m_infoService.reset();
    delete m_singletons;
    m_singletons = nullptr;
}

int LegacySdkV1::port() const
{
    // Without an agent the port is 0, and that 0 is what attachAction and the singleton program
    // are given.
    return m_agent ? int(m_agent->port()) : 0;
}

void LegacySdkV1::initWidgetPackageSystem()
{
    if (m_agent)
        m_agent->setupWidgetPackageSystem(m_widgetSystem);
}

void LegacySdkV1::setWidgetInfoQueryService(std::shared_ptr<PluginInfoQueryService> service)
{
    m_infoService = std::move(service);
}

void LegacySdkV1::setSoundController(ISoundController* controller)
{
    m_widgetSystem->setSoundController(controller);
}

// An empty catalogue also removes a "Partner" entry that the list already had, and leaves
// `supported` as it was.
void LegacySdkV1::refreshCategoryList(QJsonObject& list, QStringList& supported)
{
    const QJsonArray catalog = m_widgetSystem->catalog();
    if (catalog.isEmpty()) {
        list.remove(kPartner);
        return;
    }
    list.insert(kPartner, catalog);
    // Appended to what the caller collected so far; names that are already there stay, and
    // duplicates are not filtered out.
    supported.append(m_widgetSystem->supportedCategories());
}

bool LegacySdkV1::contains(const QString& id)
{
    return m_widgetSystem->exists(id);
}

bool LegacySdkV1::isSupported(const QString& category)
{
    return m_widgetSystem->isSupported(category);
}

// Narrows a request to the one key that decides how the action starts. A request with both keys
// yields only the preset. A value that is not an object becomes {}, but its key stays in the
// result.
QJsonObject LegacySdkV1::makePresetPayload(const QJsonObject& request)
{
    if (request.contains(kPreset))
        return QJsonObject{{kPreset, request.value(kPreset).toObject()}};
    if (request.contains(kPayload))
        return QJsonObject{{kPayload, request.value(kPayload).toObject()}};
    return QJsonObject();
}

// Must run before the new client is inserted: the test is for an entry without clients, so after
// insert() the program would no longer be started.
void LegacySdkV1::runSingletonProcessWhenEmpty(const QString& category)
{
    if (!m_singletons->isEmpty(category))
        return;
    m_singletons->makeSingletonProcess(category);
    m_singletons->runSingletonProcess(category, m_widgetSystem->runtimeTarget(category), port());
}

// Returns 0 in each case and writes the id into `result`. The outcome of resizeWidgetPresentation
// is logged there and not passed on.
int LegacySdkV1::createV1PluginInstance(const QString& id, const QJsonObject& request, QJsonObject& result)
{
    const QString category = request.value(kCategory).toString();
    const int serverPort = port();
    const bool singleton = m_widgetSystem->isSupportSingleton(category);
    if (singleton)
        runSingletonProcessWhenEmpty(category);
    // Has to come before resizeWidgetPresentation, which looks the action up by id and gives up
    // when there is none.
    m_widgetSystem->attachAction(id, category, serverPort);
    if (singleton) {
        qCDebug(lcWidgetPackage) << "Insert Singleton Process Client" << id << category;
        m_singletons->insert(id, category);
    }
    m_widgetSystem->updateAction(id, makePresetPayload(request));
    qCDebug(lcWidgetPackage).noquote() << "incoming param" << id << category << LogSafe::keysOf(request);

    // Both sizes must be present to replace the default: a request with just "w": 3 stays at 1 by
    // 1. When both are present, a value that is not a number counts as 0.
    int w = 1;
    int h = 1;
    if (request.contains(QStringLiteral("w")) && request.contains(QStringLiteral("h"))) {
        w = request.value(QStringLiteral("w")).toInt(0);
        h = request.value(QStringLiteral("h")).toInt(0);
    }
    qCDebug(lcWidgetPackage) << "  icon size" << w << h;
    // A view that already exists for the id is reused, and w and h then have no effect on it.
    if (m_presenter && !m_presenter->isViewObjectExisted(id))
        m_presenter->createViewObject(id, w, h);
    resizeWidgetPresentation(id);
    result.insert(kId, id);
    return 0;
}

// The face and the property view are handled independently: if one is missing, that is logged and
// the other is still filled. The result true therefore tells that the action exists, not that both
// widgets were placed.
bool LegacySdkV1::resizeWidgetPresentation(const QString& id)
{
    PluginPartnerAction* action = m_widgetSystem->requestActionPtr(id);
    if (!action) {
        qCCritical(lcWidgetPackage) << "[PluginSystem][ActionNotFound]" << id;
        return false;
    }
    QWidget* face = m_presenter ? m_presenter->queryPluginView(id) : nullptr;
    if (face)
        place(action->pluginWidget(), face);
    else
        qCCritical(lcWidgetPackage) << Q_FUNC_INFO << "Display Widget should not be nullptr !!";
    QWidget* property = m_presenter ? m_presenter->queryPropView(id) : nullptr;
    if (property)
        place(action->propertyWidget(), property);
    else
        qCCritical(lcWidgetPackage) << Q_FUNC_INFO << "Property Widget should not be nullptr !!";
    // m_facade is a QPointer, so this test also covers a facade that was destroyed after
    // construction.
    if (m_facade)
        connect(action, &KXPlugin::eventSent, m_facade.data(), &KxVantorPluginSystem::onEventReceived);
    // The second way out of an action: eventSent carries settings to the facade, eventPassThrough
    // carries events to the widget system.
    connect(action, &KXPlugin::eventPassThrough, m_widgetSystem, &WidgetPackageSystem::onWidgetReceived);
    return true;
}

// An unknown id is ignored. The client leaves its singleton entry before its action is detached,
// the same order that pauseV1WidgetsAsUnsupported uses.
void LegacySdkV1::deleteV1PluginInstance(const QString& id)
{
    if (!m_widgetSystem->exists(id))
        return;
    m_singletons->removeSlave(id);
    m_widgetSystem->detachAction(id);
}

void LegacySdkV1::clean()
{
    m_widgetSystem->clearActions();
    m_singletons->cleanSlaves();
}

void LegacySdkV1::notifyWidgetSettings(const QJsonObject& request, KXPlugin* action)
{
    if (!action)
        return;
    qCDebug(lcWidgetPackage).noquote() << Q_FUNC_INFO << LogSafe::keysOf(request);
    LegacySdkV1Events::deliverSettings(request, action);
}

void LegacySdkV1::notifyWidgetWillRemove(KXPlugin* action)
{
    LegacySdkV1Events::deliverWillRemove(action);
}

void LegacySdkV1::monitorV1Singleton()
{
    m_widgetSystem->registerSingletonEventMonitor([this](const QJsonObject& request) { onSingletonEvent(request); });
}

// Looks up params.id among the singleton entries. If it belongs to no entry with clients, the
// request is an ordinary widget request and goes to the facade unchanged. Otherwise
// params.payload.image is the picture for the whole entry.
void LegacySdkV1::onSingletonEvent(const QJsonObject& request)
{
    const QJsonObject params = request.value(kParams).toObject();
    const QString uuid = params.value(kId).toString();
    const QString category = m_singletons->findCategoryWithUuid(uuid);
    const QStringList clients = category.isEmpty() ? QStringList() : m_singletons->clientsWithCategory(category);
    if (clients.isEmpty()) {
        if (m_facade)
            m_facade->eventReceivedV2(request);
        return;
    }
    const QString image = params.value(kPayload).toObject().value(kImage).toString();
    // An entry with clients but without a picture ends here: the request is neither shown nor
    // handed to the facade.
    if (image.isEmpty()) {
        qCCritical(lcWidgetPackage) << "Received Invalid Image" << uuid << category;
        return;
    }
    // Decoded once, however many clients share the picture.
    const QPixmap picture = Base64ImageUtility::toPixmap(image);
    for (const QString& client : clients)
        m_widgetSystem->syncImage(client, picture);
}

void LegacySdkV1::notifyWidgetAction(const QString& id, const QJsonObject& event)
{
    m_widgetSystem->notifyEventToAction(id, event);
}

void LegacySdkV1::broadcastEvent(const QJsonObject& event)
{
    m_widgetSystem->broadcastEvent(event);
}

KXPlugin* LegacySdkV1::requestActionPtr(const QString& id)
{
    return m_widgetSystem->requestActionPtr(id);
}

bool LegacySdkV1::isPackageExisting(const QString& uuid)
{
    return m_widgetSystem->isPackageExisting(uuid);
}

QString LegacySdkV1::queryPackageVersion(const QString& uuid)
{
    return m_widgetSystem->queryPackageVersion(uuid);
}

QJsonObject LegacySdkV1::queryPackageContent(const QString& uuid)
{
    return m_widgetSystem->queryPackageContent(uuid);
}

bool LegacySdkV1::isPackageCompatible(const QString& uuid, const QString& version, const QString& platform,
                                      const QStringList& requirements)
{
    return m_widgetSystem->isPackageCompatible(uuid, version, platform, requirements);
}
