#include "StreamlabsService.h"

#include "OrvClock.h"
#include "SlobsAgent.h"
#include "SockJsSocket.h"
#include "StreamlabsApi.h"
#include "StreamlabsLog.h"
#include "StreamlabsRpcRouter.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QTimer>
#include <functional>

using namespace StreamlabsServicePrivate;
using namespace StreamlabsApiPrivate;
using namespace SlobsAgentPrivate;

class StreamlabsService::Impl
{
public:
    using Handler = std::function<void(const QJsonObject&)>;

    explicit Impl(StreamlabsService* service) : owner(service) {}
    ~Impl()
    {
        retryTimer.stop();
        delete socket;
    }

    void initStreamlabsHandlers();
    void initTaskHandlers();
    void reset();
    void makeJsonRpcRequest(const QString& name, QJsonObject request);
    void handleStreamlabsResponse(const QJsonObject& message);
    void subscribeEvent();
    void refreshSceneData(const QJsonObject& data);
    void refreshSourceData(const QJsonObject& data);

    void onTextFrame(const QString& text);
    void onDisconnected();
    void onServiceTask(const QJsonObject& message);
    void scheduleRetry();
    bool connected() const { return socket && socket->isValid(); }
    bool configured() const { return !token.isEmpty() && port > 0; }

    // Reply and event handlers.
    void onAuthReply(const QJsonObject& message);
    void onGetModel(const QJsonObject& message);
    void onGetSceneList(const QJsonObject& message);
    void onGetActiveScene(const QJsonObject& message);
    void onGetAudioList(const QJsonObject& message);
    void onGetCollectionSchema(const QJsonObject& result);
    void onRequestFailed(const QString& name);

    // Pushes.
    bool canPush() const;
    void notifiyAuthState();
    void notifyStreamingStatus();
    void notifyRecordingStatus();
    void notifyScene();
    void notifyCollections();
    void notifyAudioList();

    StreamlabsService* owner = nullptr;
    QString token;
    int port = 0;
    QString streamingStatus;
    QString recordingStatus;
    QString activeSceneId;
    QList<Scene> scenes;
    QList<CollectionSchema> collections;
    QList<AudioSource> audioSources;
    StreamlabsRpcRouter router;
    SockJsSocket* socket = nullptr;
    QMap<QString, Handler> taskHandlers;
    StreamlabsApi api;
    // True only after the auth request of the present connection was
    // answered with true.
    bool authorized = false;
    QTimer retryTimer;
    int retryMs = kFirstRetryMs;
    // Numbers the schema requests' names.
    int schemaRequests = 0;
};

namespace {

// The request as it may be logged: the auth request without its token.
QJsonObject loggable(const QString& name, const QJsonObject& request)
{
    if (name != rpcAuthorization)
        return request;
    QJsonObject copy = request;
    QJsonObject params = copy.value(QStringLiteral("params")).toObject();
    params.remove(QStringLiteral("args"));
    copy.insert(QStringLiteral("params"), params);
    return copy;
}

} // namespace

StreamlabsService::StreamlabsService(QObject* parent)
    : QObject(parent)
    , d(new Impl(this))
{
    d->retryTimer.setSingleShot(true);
    d->retryTimer.setTimerType(Qt::PreciseTimer);
    connect(&d->retryTimer, &QTimer::timeout, this, [this] { connectSlobs(d->token, d->port); });
}

StreamlabsService::~StreamlabsService()
{
    d->owner = nullptr;
    // A service deleted without deinit() leaves no handler behind that would
    // call into it.
    if (m_rcc && m_registered)
        m_rcc->removeExternalTaskHandler(KxRemoteCommands::kSlobsServiceTask);
    m_rcc = nullptr;
    qCDebug(lcStreamlabs) << "StreamlabsService::~StreamlabsService()";
    delete d;
    d = nullptr;
}

void StreamlabsService::init(KxInterfaceRcc* rcc)
{
    d->owner = this;
    delete d->socket;
    d->socket = new SockJsSocket(nullptr);
    d->initStreamlabsHandlers();
    m_rcc = rcc;
    initRccHandlers();

    SockJsSocket* socket = d->socket;
    connect(socket, &SockJsSocket::connected, this, [this] {
        qCInfo(lcStreamlabs) << "connected to Streamlabs server";
        d->retryMs = kFirstRetryMs;
    });
    connect(socket, &SockJsSocket::disconnected, this, [this] { d->onDisconnected(); });
    connect(socket, &SockJsSocket::textMessageReceived, this, [this](const QString& text) { d->onTextFrame(text); });
    connect(socket, &SockJsSocket::jsonMessageReceived, this,
            [this](const QJsonObject& message) { d->handleStreamlabsResponse(message); });
}

void StreamlabsService::connectSlobs(const QString& token, int port)
{
    if (port <= 0 || token.isEmpty()) {
        qCCritical(lcStreamlabs) << "StreamlabsService::connectSlobs" << port;
        return;
    }
    if (!d->socket) {
        qCCritical(lcStreamlabs) << "StreamlabsService::connectSlobs before init";
        return;
    }
    d->token = token;
    d->port = port;
    d->retryTimer.stop();
    d->authorized = false;
    d->socket->open(localhost, port);
}

void StreamlabsService::closeSlobs()
{
    // Emptied first: the disconnection that follows (at once or later)
    // reports the closed state and starts no attempt.
    d->reset();
    if (d->socket) {
        if (d->socket->isValid())
            d->socket->close();
        else
            // An attempt still on its way would open a connection nobody wants.
            d->socket->abort();
    }
}

void StreamlabsService::deinit()
{
    if (m_rcc)
        m_rcc->removeExternalTaskHandler(KxRemoteCommands::kSlobsServiceTask);
    m_registered = false;
}

void StreamlabsService::initRccHandlers()
{
    if (m_rcc) {
        m_rcc->addExternalTaskHandler(KxRemoteCommands::kSlobsServiceTask,
                                      [this](QWebSocket&, const QJsonObject& message) { d->onServiceTask(message); });
        m_registered = true;
    }
    d->initTaskHandlers();
}

void StreamlabsService::addRccTaskHandler(const QString& name, KxInterfaceRcc::ExternalTaskHandler handler)
{
    if (m_rcc)
        m_rcc->addExternalTaskHandler(name, std::move(handler));
}

void StreamlabsService::sendRccMessage(const QString& subject, const QJsonObject& message)
{
    if (m_rcc)
        m_rcc->sendSubjectMessage(subject, message);
}

void StreamlabsService::dispatchRccEvent(const QJsonObject& message)
{
    if (m_rcc)
        m_rcc->dispatchEvent(message);
}

// ---------------------------------------------------------------------------
// Connection and requests

void StreamlabsService::Impl::initStreamlabsHandlers()
{
    router.clearHandlers();
    router.setHandler(rpcAuthorization, [this](const QJsonObject& m) { onAuthReply(m); });
    router.setHandler(kTypeEvent, [this](const QJsonObject& result) { router.dispatchEvent(result); });
    router.setHandler(rpcQueryModel, [this](const QJsonObject& m) { onGetModel(m); });
    router.setHandler(rpcGetSceneList, [this](const QJsonObject& m) { onGetSceneList(m); });
    router.setHandler(rpcGetActiveScene, [this](const QJsonObject& m) { onGetActiveScene(m); });
    router.setHandler(rpcGetCollectionSchema, [this](const QJsonObject& r) { onGetCollectionSchema(r); });
    router.setHandler(rpcGetAudioList, [this](const QJsonObject& m) { onGetAudioList(m); });
    router.setErrorHandler([this](const QString& name, const QJsonObject&) { onRequestFailed(name); });
}

void StreamlabsService::Impl::reset()
{
    streamingStatus.clear();
    recordingStatus.clear();
    activeSceneId.clear();
    scenes.clear();
    collections.clear();
    audioSources.clear();
    token.clear();
    port = 0;
    authorized = false;
    retryTimer.stop();
    retryMs = kFirstRetryMs;
    router.resetRequests();
    initStreamlabsHandlers();
}

void StreamlabsService::Impl::makeJsonRpcRequest(const QString& name, QJsonObject request)
{
    if (!connected()) {
        qCWarning(lcStreamlabs) << "makeJsonRpcRequest: ignore" << name << loggable(name, request);
        return;
    }
    request.insert(QStringLiteral("id"), router.nextId(name));
    socket->sendJsonMessage(request);
}

void StreamlabsService::Impl::handleStreamlabsResponse(const QJsonObject& message)
{
    router.dispatch(message);
}

void StreamlabsService::Impl::onTextFrame(const QString& text)
{
    if (text != QLatin1String("o"))
        return;
    authorized = false;
    makeJsonRpcRequest(rpcAuthorization, api.makeAuthObject(token));
}

void StreamlabsService::Impl::onDisconnected()
{
    authorized = false;
    notifiyAuthState();
    if (!streamingStatus.isEmpty()) {
        streamingStatus.clear();
        notifyStreamingStatus();
    }
    if (!recordingStatus.isEmpty()) {
        recordingStatus.clear();
        notifyRecordingStatus();
    }
    if (configured())
        scheduleRetry();
    else if (owner)
        owner->connectSlobs(token, port); // only logs its refusal
}

void StreamlabsService::Impl::scheduleRetry()
{
    retryTimer.start(int(OrvClock::scaled(retryMs)));
    retryMs = qMin(retryMs * 2, kLongestRetryMs);
}

void StreamlabsService::Impl::onRequestFailed(const QString& name)
{
    if (name.startsWith(rpcGetCollectionSchema + QLatin1Char('.'))) {
        router.removeHandler(name);
        return;
    }
    if (name != rpcAuthorization)
        return;
    authorized = false;
    notifiyAuthState();
}

void StreamlabsService::Impl::subscribeEvent()
{
    struct Row
    {
        QString name;
        QJsonObject request;
        Handler handler;
    };
    const Handler streaming = [this](const QJsonObject& r) {
        streamingStatus = r.value(QStringLiteral("data")).toString();
        notifyStreamingStatus();
    };
    const Handler recording = [this](const QJsonObject& r) {
        recordingStatus = r.value(QStringLiteral("data")).toString();
        notifyRecordingStatus();
    };
    const Handler sceneItem = [this](const QJsonObject& r) { refreshSceneData(r.value(QStringLiteral("data")).toObject()); };
    const Handler sourceUpdated = [this](const QJsonObject& r) { refreshSourceData(r.value(QStringLiteral("data")).toObject()); };
    const Handler sourceList = [this](const QJsonObject&) {
        makeJsonRpcRequest(rpcGetSceneList, api.makeGetSceneListObject());
        makeJsonRpcRequest(rpcGetAudioList, api.makeGetAudioListObject(QString()));
    };
    const Handler sceneSwitched = [this](const QJsonObject& r) {
        const QJsonValue data = r.value(QStringLiteral("data"));
        if (data.isObject())
            activeSceneId = data.toObject().value(QStringLiteral("id")).toString();
        notifyScene();
    };
    const Handler collection = [this](const QJsonObject&) {
        makeJsonRpcRequest(rpcGetAudioList, api.makeGetAudioListObject(QString()));
        makeJsonRpcRequest(rpcGetSceneList, api.makeGetSceneListObject());
    };

    const QList<Row> rows = {
        {rpcRegStreamingStatusChange, api.makeStreamStatusSubscription(), streaming},
        {rpcRegRecordingStatusChange, api.makeRecordStatusSubscription(), recording},
        {rpcRegSceneAdd, api.makeSceneAddSubscription(), sceneItem},
        {rpcRegSceneRemove, api.makeSceneRemoveSubscription(), sceneItem},
        {rpcRegSceneItemAdd, api.makeSceneItemAddSubscription(), sceneItem},
        {rpcRegSceneItemRemove, api.makeSceneItemRemoveSubscription(), sceneItem},
        {rpcRegSceneItemUpdate, api.makeSceneItemUpdateSubscription(), sceneItem},
        {rpcRegSourceUpdate, api.makeSourceUpdateSubscription(), sourceUpdated},
        {rpcRegSourceAdded, api.makeSourceAddSubscription(), sourceList},
        {rpcRegSourceRemove, api.makeSourceRemoveSubscription(), sourceList},
        {rpcRegSceneSwitch, api.makeSceneSwitchSubscription(), sceneSwitched},
        {rpcRegCollectionSwitch, api.makeCollectionSwitchSubscription(), collection},
        {rpcRegCollectionAdd, api.makeCollectionAddSubscription(), collection},
        {rpcRegCollectionRemove, api.makeCollectionRemoveSubscription(), collection},
    };
    for (const Row& row : rows) {
        router.setHandler(row.name, row.handler);
        makeJsonRpcRequest(row.name, row.request);
    }
}

// ---------------------------------------------------------------------------
// Replies and events

void StreamlabsService::Impl::onAuthReply(const QJsonObject& message)
{
    const QJsonValue result = message.value(QStringLiteral("result"));
    const bool ok = result.isBool() && result.toBool();
    authorized = ok;
    if (ok) {
        subscribeEvent();
        makeJsonRpcRequest(rpcQueryModel, api.makeQueryModelObject());
        makeJsonRpcRequest(rpcGetActiveScene, api.makeGetActiveSceneObject());
        makeJsonRpcRequest(rpcGetAudioList, api.makeGetAudioListObject(QString()));
        makeJsonRpcRequest(rpcGetSceneList, api.makeGetSceneListObject());
        makeJsonRpcRequest(rpcQueryModel, api.makeQueryModelObject());
    } else {
        qCCritical(lcStreamlabs) << "auth failed";
    }
    notifiyAuthState();
}

void StreamlabsService::Impl::onGetModel(const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("result"))) {
        qCCritical(lcStreamlabs) << "[onGetModel]" << message;
        return;
    }
    const QJsonObject model = message.value(QStringLiteral("result")).toObject();
    streamingStatus = model.value(QStringLiteral("streamingStatus")).toString();
    notifyStreamingStatus();
    recordingStatus = model.value(QStringLiteral("recordingStatus")).toString();
    notifyRecordingStatus();
}

void StreamlabsService::Impl::onGetSceneList(const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("result"))) {
        qCCritical(lcStreamlabs) << "[onGetSceneList]" << message;
        return;
    }
    fromJson(message.value(QStringLiteral("result")).toArray(), scenes);
    notifyScene();
}

void StreamlabsService::Impl::onGetActiveScene(const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("result"))) {
        qCCritical(lcStreamlabs) << "[onGetActiveScene]" << message;
        return;
    }
    activeSceneId = message.value(QStringLiteral("result")).toString();
    notifyScene();
}

void StreamlabsService::Impl::onGetAudioList(const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("result"))) {
        qCCritical(lcStreamlabs) << "[onGetAudioList]" << message;
        return;
    }
    fromJson(message.value(QStringLiteral("result")).toArray(), audioSources);
    notifyAudioList();
}

void StreamlabsService::Impl::onGetCollectionSchema(const QJsonObject& result)
{
    if (!result.contains(QStringLiteral("data"))) {
        qCCritical(lcStreamlabs) << "[onGetCollectionSchema]" << result;
        return;
    }
    fromJson(result.value(QStringLiteral("data")).toArray(), collections);
    // The schema arrives once, as the event of its request's resource id,
    // which is then done with.
    router.removeHandler(result.value(QStringLiteral("resourceId")).toString());
    notifyCollections();
}

void StreamlabsService::Impl::refreshSceneData(const QJsonObject& data)
{
    Source node;
    fromJson(data, node);
    for (Scene& scene : scenes) {
        if (scene.id != node.sceneId)
            continue;
        for (Source& cached : scene.nodes) {
            if (cached.sceneItemId != node.sceneItemId)
                continue;
            cached.recordVisible = node.recordVisible;
            cached.streamVisible = node.streamVisible;
            cached.visible = node.visible;
            cached.locked = node.locked;
            cached.name = node.name;
            break;
        }
    }
    notifyScene();
}

void StreamlabsService::Impl::refreshSourceData(const QJsonObject& data)
{
    AudioSource source;
    fromJson(data, source);
    const QJsonValue audio = data.value(QStringLiteral("audio"));
    if (audio.isBool() && audio.toBool()) {
        for (AudioSource& cached : audioSources) {
            if (cached.sourceId == source.sourceId) {
                cached.muted = source.muted;
                cached.name = source.name;
                break;
            }
        }
        notifyAudioList();
        return;
    }
    for (Scene& scene : scenes) {
        if (scene.id == source.sourceId) {
            scene.name = source.name;
            break;
        }
        for (Source& node : scene.nodes) {
            if (node.sourceId == source.sourceId) {
                node.name = source.name;
                break;
            }
        }
    }
    notifyScene();
}

// ---------------------------------------------------------------------------
// Tasks of the actions

void StreamlabsService::Impl::initTaskHandlers()
{
    const auto refreshOrConnect = [this](const std::function<void()>& request) {
        if (connected())
            request();
        else if (owner)
            owner->connectSlobs(token, port);
    };
    const auto str = [](const QJsonObject& m, const char* key) { return m.value(QLatin1String(key)).toString(); };
    const auto flag = [](const QJsonObject& m, const char* key) { return m.value(QLatin1String(key)).toBool(false); };

    taskHandlers.clear();
    taskHandlers.insert(kQueryAuthState, [this](const QJsonObject&) { notifiyAuthState(); });
    taskHandlers.insert(kRefreshModel, [this, refreshOrConnect](const QJsonObject&) {
        refreshOrConnect([this] { makeJsonRpcRequest(rpcQueryModel, api.makeQueryModelObject()); });
    });
    taskHandlers.insert(kQueryStreamingStatus, [this](const QJsonObject&) { notifyStreamingStatus(); });
    taskHandlers.insert(kToggleStreamingStatus, [this](const QJsonObject&) {
        makeJsonRpcRequest(rpcToggleStream, api.makeToggleStreamObject());
    });
    taskHandlers.insert(kQueryRecordingStatus, [this](const QJsonObject&) { notifyRecordingStatus(); });
    taskHandlers.insert(kToggleRecordingStatus, [this](const QJsonObject&) {
        makeJsonRpcRequest(rpcToggleRecord, api.makeToggleRecordObject());
    });
    taskHandlers.insert(kRefreshScenes, [this, refreshOrConnect](const QJsonObject&) {
        refreshOrConnect([this] { makeJsonRpcRequest(rpcGetSceneList, api.makeGetSceneListObject()); });
    });
    taskHandlers.insert(kQueryScenes, [this](const QJsonObject&) { notifyScene(); });
    taskHandlers.insert(kSetActiveScene, [this, str](const QJsonObject& m) {
        makeJsonRpcRequest(rpcSetActiveScene, api.makeSetActiveSceneObject(str(m, "activeId")));
    });
    taskHandlers.insert(kSetSourceVisibility, [this, str, flag](const QJsonObject& m) {
        makeJsonRpcRequest(rpcSetActiveScene, api.makeSetSourceVisibleObject(str(m, "sceneId"), str(m, "sceneItemId"),
                                                                             str(m, "sourceId"), flag(m, "visible")));
    });
    taskHandlers.insert(kRefreshCollections, [this, refreshOrConnect](const QJsonObject&) {
        refreshOrConnect([this] {
            // Each schema request gets a handler of its own, under a name of
            // its own: the reply moves it to the request's resource id (the
            // promise whose event brings the data), so requests in flight
            // together each find theirs.
            const QString name = rpcGetCollectionSchema + QLatin1Char('.') + QString::number(++schemaRequests);
            router.setHandler(name, [this](const QJsonObject& r) { onGetCollectionSchema(r); });
            makeJsonRpcRequest(name, api.makeGetCollectionSchemaObject());
        });
    });
    taskHandlers.insert(kQueryCollections, [this](const QJsonObject&) { notifyCollections(); });
    taskHandlers.insert(kRefreshAudioList, [this, refreshOrConnect, str](const QJsonObject& m) {
        const QString sceneId = str(m, "sceneId");
        refreshOrConnect([this, sceneId] { makeJsonRpcRequest(rpcGetAudioList, api.makeGetAudioListObject(sceneId)); });
    });
    taskHandlers.insert(kQueryAudioList, [this](const QJsonObject&) { notifyAudioList(); });
    taskHandlers.insert(kSetAudioMute, [this, str, flag](const QJsonObject& m) {
        makeJsonRpcRequest(rpcSetAudioMute, api.makeSetAudioMuteObject(str(m, "sourceId"), flag(m, "muted")));
    });
}

void StreamlabsService::Impl::onServiceTask(const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("event"))) {
        qCCritical(lcStreamlabs) << "[onServiceTask] Unknown task" << message;
        return;
    }
    const QString event = message.value(QStringLiteral("event")).toString();
    const auto found = taskHandlers.constFind(event);
    if (found == taskHandlers.constEnd()) {
        qCCritical(lcStreamlabs) << "[onServiceTask] TODO" << event;
        return;
    }
    const Handler handler = *found;
    if (!handler) {
        qCCritical(lcStreamlabs) << "[onServiceTask]" << event;
        return;
    }
    handler(message);
}

// ---------------------------------------------------------------------------
// Pushes

bool StreamlabsService::Impl::canPush() const
{
    return owner && owner->m_rcc;
}

void StreamlabsService::Impl::notifiyAuthState()
{
    if (canPush())
        owner->sendRccMessage(KxRemoteSubjects::kSubjectStreamlabsResponse,
                              SlobsAgent::toAuthState(authorized && connected(), configured(), port));
}

void StreamlabsService::Impl::notifyStreamingStatus()
{
    if (!canPush())
        return;
    owner->sendRccMessage(KxRemoteSubjects::kSubjectStreamlabsResponse, SlobsAgent::toStreamingStatus(streamingStatus));
    owner->dispatchRccEvent(SlobsAgent::setStreamingLed(streamingStatus));
}

void StreamlabsService::Impl::notifyRecordingStatus()
{
    if (!canPush())
        return;
    owner->sendRccMessage(KxRemoteSubjects::kSubjectStreamlabsResponse, SlobsAgent::toRecordingStatus(recordingStatus));
    owner->dispatchRccEvent(SlobsAgent::setRecordingLed(recordingStatus));
}

void StreamlabsService::Impl::notifyScene()
{
    if (canPush())
        owner->sendRccMessage(KxRemoteSubjects::kSubjectStreamlabsResponse, SlobsAgent::toSceneList(scenes, activeSceneId));
}

void StreamlabsService::Impl::notifyCollections()
{
    if (canPush())
        owner->sendRccMessage(KxRemoteSubjects::kSubjectStreamlabsResponse, SlobsAgent::toCollectionList(collections));
}

void StreamlabsService::Impl::notifyAudioList()
{
    if (canPush())
        owner->sendRccMessage(KxRemoteSubjects::kSubjectStreamlabsResponse, SlobsAgent::toAudioList(audioSources));
}
