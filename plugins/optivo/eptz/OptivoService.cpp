/*
 * Connects the remote-command router with the ePTZ client. init registers a handler per command
 * and creates the client. Queries are answered on the socket that asked, while changes the client
 * signals are sent as messages on the ePTZ subject; both carry the same "task" and "params"
 * object. The client opens its link to the engine only when the first connect-state query arrives.
 * Handlers and client live until deinit or the destructor, whichever comes first.
 */
#include "OptivoService.h"

#include "OptivoEptzClient.h"
#include "OptivoLog.h"

#include "CloudServiceUrlManager.h"
#include "KxInterfaceRcc.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtWebSockets/QWebSocket>

namespace {

void reply(QWebSocket& socket, const QString& task, const QJsonValue& params)
{
    const QJsonObject message{{QStringLiteral("task"), task}, {QStringLiteral("params"), params}};
    socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

// A missing "params", or one that is not an object, becomes an empty object, which most handlers
// take as the sign to drop the message without a reply.
QJsonObject paramsOf(const QJsonObject& message)
{
    return message.value(QStringLiteral("params")).toObject();
}

QString textOf(const QJsonObject& params, const char* key)
{
    return params.value(QLatin1String(key)).toString();
}

// Absent, non-numeric and fractional values all give 0: "3" as text and 2.5 both read as 0. For a
// switch command, 0 means Toggle as the option and Manual as the mode.
int intOf(const QJsonObject& params, const char* key)
{
    const QJsonValue value = params.value(QLatin1String(key));
    return value.isDouble() ? value.toInt() : 0;
}

} // namespace

OptivoService::OptivoService(QObject* parent) : QObject(parent) {}

// Does the work of deinit when that was not called. After a deinit the router is already null, so
// the handlers are not removed twice.
OptivoService::~OptivoService()
{
    qCDebug(lcOptivo) << "OptivoService::~OptivoService()";
    if (m_router) {
        m_client.reset();
        deinitHandlers();
    }
    m_router = nullptr;
    m_client.reset();
}

// deinitHandlers removes exactly the names in this list. A handler added in initHandlers needs its
// name here too, or it would stay registered with a captured pointer to a destroyed service.
const QStringList& OptivoService::commandNames()
{
    using namespace KxRemoteCommands;
    static const QStringList names{
        kQueryOptivoConnectState, kQueryOptivoGraphRunningState, kQueryOptivoProfileMode,
        kQueryOptivoDeviceList,   kQueryOptivoEptzSupport,       kQueryOptivoEptzEnable,
        kQueryOptivoEptzImage,    kManipulateOptivoEptz,         kUpdateOptivoEptzClientRecordingData,
    };
    return names;
}

// The router is kept as a plain pointer and not owned. It must stay alive until deinit or the
// destructor has run, as both call it to remove the handlers.
void OptivoService::init(KxInterfaceRcc* router)
{
    m_router = router;
    qCDebug(lcOptivo) << "OptivoService::init" << static_cast<void*>(router);
    if (!m_router) {
        qCCritical(lcOptivo) << "OptivoService::init NO RCC connection!!";
        return;
    }
    // Handlers are registered before the client exists; each one tests m_client before using it,
    // so the gap does no harm.
    initHandlers();
    initEptzClientConnections();
}

void OptivoService::deinit()
{
    if (m_router) {
        // The client goes first, while m_router is still set. The router pointer is cleared last
        // because deinitHandlers needs it.
        m_client.reset();
        deinitHandlers();
    }
    m_router = nullptr;
}

// The handlers capture the service rather than the client and look up m_client on each call, so
// they go on working when initEptzClientConnections replaces the client.
void OptivoService::initHandlers()
{
    using namespace KxRemoteCommands;
    if (!m_router) {
        qCCritical(lcOptivo) << "OptivoService::initHandlers NO RCC connection!!";
        return;
    }
    m_router->addExternalTaskHandler(kQueryOptivoConnectState, [this](QWebSocket& socket, const QJsonObject& m) {
        handleConnectState(socket, m);
    });
    m_router->addExternalTaskHandler(kQueryOptivoGraphRunningState, [this](QWebSocket& socket, const QJsonObject& m) {
        const QJsonObject params = paramsOf(m);
        if (params.isEmpty() || !m_client)
            return;
        reply(socket, kUpdateOptivoGraphRunningState, m_client->getGraphRunningParams(textOf(params, "pluginId")));
    });
    m_router->addExternalTaskHandler(kQueryOptivoProfileMode, [this](QWebSocket& socket, const QJsonObject& m) {
        const QJsonObject params = paramsOf(m);
        if (params.isEmpty() || !m_client)
            return;
        reply(socket, kUpdateOptivoProfileMode, m_client->getProfileModeParams(textOf(params, "pluginId")));
    });
    m_router->addExternalTaskHandler(kQueryOptivoDeviceList, [this](QWebSocket& socket, const QJsonObject&) {
        // Unlike the other queries, this one needs no params and gets an answer even without a
        // client: an empty list.
        reply(socket, kUpdateOptivoDeviceList, m_client ? m_client->getDeviceList() : QJsonArray());
    });
    m_router->addExternalTaskHandler(kQueryOptivoEptzSupport, [this](QWebSocket& socket, const QJsonObject& m) {
        const QJsonObject params = paramsOf(m);
        if (params.isEmpty() || !m_client)
            return;
        reply(socket, kUpdateOptivoEptzSupport,
              m_client->getEptzSupportParams(textOf(params, "pluginId"), textOf(params, "deviceId")));
    });
    m_router->addExternalTaskHandler(kQueryOptivoEptzEnable, [this](QWebSocket& socket, const QJsonObject& m) {
        const QJsonObject params = paramsOf(m);
        if (params.isEmpty() || !m_client)
            return;
        reply(socket, kUpdateOptivoEptzEnable,
              m_client->getEptzEnableParams(textOf(params, "pluginId"), textOf(params, "deviceId")));
    });
    m_router->addExternalTaskHandler(kQueryOptivoEptzImage, [this](QWebSocket&, const QJsonObject& m) {
        const QJsonObject params = paramsOf(m);
        if (params.isEmpty() || !m_client)
            return;
        // No reply is sent here. Pictures go out as kUpdateOptivoEptzImage when the client emits
        // eptzImageReceived, on the subject rather than this socket.
        m_client->queryOptivoEptzImage(textOf(params, "deviceId"), intOf(params, "presetIndex"));
    });
    m_router->addExternalTaskHandler(kManipulateOptivoEptz, [this](QWebSocket&, const QJsonObject& m) {
        const QJsonObject params = paramsOf(m);
        if (params.isEmpty() || !m_client)
            return;
        const QString deviceId = textOf(params, "deviceId");
        const int option = intOf(params, "option");
        const int mode = intOf(params, "mode");
        const bool enabled = params.value(QStringLiteral("currentEnabled")).toBool(false);
        // Both enums are backed by int, so the casts keep any number as it came: a mode of 50,
        // which has no name in the enum, reaches the client as 50.
        m_client->manipulateOptivo(deviceId, static_cast<Optivo::ePTZ::Mode>(mode),
                                   static_cast<Optivo::ePTZ::SwitchOption>(option), enabled,
                                   textOf(params, "pluginId"));
    });
    m_router->addExternalTaskHandler(kUpdateOptivoEptzClientRecordingData,
                                     [this](QWebSocket&, const QJsonObject& m) {
                                         const QJsonObject params = paramsOf(m);
                                         if (params.isEmpty() || !m_client)
                                             return;
                                         m_client->updateRecordingData(params);
                                     });
}

void OptivoService::deinitHandlers()
{
    if (!m_router) {
        qCCritical(lcOptivo) << "OptivoService::deinitHandlers NO RCC connection!!";
        return;
    }
    for (const QString& name : commandNames())
        m_router->removeExternalTaskHandler(name);
}

void OptivoService::handleConnectState(QWebSocket& socket, const QJsonObject& message)
{
    if (!m_client)
        return;
    // The first query only starts the client and gets no reply; later connection changes are
    // pushed through optivoSocketConnectChanged. This comes before the params test, so even a
    // query without params starts the client. Once it is initialized, a query with params is
    // answered directly.
    if (!m_client->hasInitialized()) {
        // The engine's address is a setting (scheme, host and port).
        m_client->init(CloudServiceUrlManager::settings().optivoEngineUrl);
        return;
    }
    const QJsonObject params = paramsOf(message);
    if (params.isEmpty())
        return;
    reply(socket, KxRemoteCommands::kUpdateOptivoConnected, m_client->getConnectParams(textOf(params, "pluginId")));
}

void OptivoService::initEptzClientConnections()
{
    using namespace KxRemoteCommands;
    // Destroys an earlier client before the new one is built; assigning alone would let both exist
    // for a moment. Its connections end with it, so calling init again does not push an event
    // twice.
    m_client.reset();
    m_client = std::make_unique<OptivoEptzClient>();
    OptivoEptzClient* c = m_client.get();
    connect(c, &OptivoEptzClient::optivoSocketConnectChanged, this,
            [this](const QJsonObject& p) { push(kUpdateOptivoConnected, p); });
    connect(c, &OptivoEptzClient::optivoGraphRunningChanged, this,
            [this](const QJsonObject& p) { push(kUpdateOptivoGraphRunningState, p); });
    connect(c, &OptivoEptzClient::optivoArModeChanged, this,
            [this](const QJsonObject& p) { push(kUpdateOptivoProfileMode, p); });
    connect(c, &OptivoEptzClient::deviceListChanged, this,
            [this](const QJsonArray& p) { push(kUpdateOptivoDeviceList, p); });
    connect(c, &OptivoEptzClient::eptzImageReceived, this,
            [this](const QJsonObject& p) { push(kUpdateOptivoEptzImage, p); });
    connect(c, &OptivoEptzClient::deviceEptzEnable, this,
            [this](const QJsonObject& p) { push(kUpdateOptivoEptzEnable, p); });
    connect(c, &OptivoEptzClient::deviceEptzSupport, this,
            [this](const QJsonObject& p) { push(kUpdateOptivoEptzSupport, p); });
    connect(c, &OptivoEptzClient::deviceFound, this,
            [this](const QJsonObject& p) { push(kUpdateOptivoDeviceFoundState, p); });
    // What became of a press's switch goes to the actions under the name of
    // the command that asked for it; each takes only its own.
    connect(c, &OptivoEptzClient::eptzSwitchOutcome, this,
            [this](const QJsonObject& p) { push(kManipulateOptivoEptz, p); });
}

void OptivoService::deinitEptzClientConnections()
{
    m_client.reset();
}

// Wraps the params just as reply does, but sends them on the shared subject instead of to one
// socket, since client signals do not belong to a particular query.
void OptivoService::push(const QString& task, const QJsonValue& params)
{
    sendRccMessage(KxRemoteSubjects::kSubjectOptivoEptz,
                   QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("params"), params}});
}

void OptivoService::sendRccMessage(const QString& subject, const QJsonObject& message)
{
    // Without a router the message is dropped silently, which covers anything pushed before init
    // or after deinit.
    if (m_router)
        m_router->sendSubjectMessage(subject, message);
}
