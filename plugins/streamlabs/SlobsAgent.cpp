/*
 * Turns calls on an agent into JSON messages for the command server, and the server's text frames
 * back into handler calls. A service request passes through sendServiceTask(), which adds the
 * envelope, and then sendRccEvent(), which gives it to the outbox; incoming frames enter at
 * onTextMessage() and are dispatched by their "task" string. The static writers and readers need
 * no agent: a writer and its reader share one task name and the same keys, so a key changed in one
 * has to change in the other. disconnectRcc() deletes the socket, after which connectRcc() does
 * nothing.
 */
#include "SlobsAgent.h"

#include "KxCommandServerAccess.h"
#include "KxCommandServerOutbox.h"
#include "StreamlabsLog.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkRequest>
#include <QtWebSockets/QWebSocket>

using namespace SlobsAgentPrivate;
using namespace StreamlabsApiPrivate;

namespace {

const QString kAgentTaskKey = QStringLiteral("task");

// True when object is a push of task; readers leave their values otherwise.
bool isPushOf(const QJsonObject& object, const QString& task)
{
    // The type check matters: toString() gives an empty string for a number or a missing key,
    // which would equal an empty task.
    const QJsonValue value = object.value(kAgentTaskKey);
    return value.isString() && value.toString() == task;
}

// The status goes out as a JSON bool, so the callers first reduce their status text to lit or
// unlit: "starting" becomes true in setStreamingLed().
QJsonObject ledCommand(const QString& function, bool status)
{
    return QJsonObject{{kAgentTaskKey, KxRemoteCommands::kUpdateFunctionKeyLedAppControl},
                       {QStringLiteral("sender"), QString()},
                       {QStringLiteral("appName"), kLedAppName},
                       {QStringLiteral("functionName"), function},
                       {QStringLiteral("status"), status}};
}

// The list reader of the pushes: every element is read, an element that is
// no object as an empty one.
template <typename Record>
void readPushList(const QJsonObject& object, QList<Record>& list)
{
    // Cleared before the type check, so a push whose "list" is missing or no array empties the
    // caller's list instead of leaving old entries in it.
    list.clear();
    const QJsonValue value = object.value(QStringLiteral("list"));
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        // A fresh record for each element: fromJson() leaves a scene's nodes alone when their key
        // is missing, so a reused record would carry them over to the next scene. The list
        // [{"name":"A"}, 5] gives two records, the second read from an empty object.
        Record record;
        fromJson(element.toObject(), record);
        list.append(record);
    }
}

} // namespace

// The socket has no QObject parent, so disconnectRcc() has to delete it, while the outbox is a
// child of the agent. Members are initialised in the order of their declaration, m_socket before
// m_outbox; swapping them in the header would hand the outbox an unset pointer.
SlobsAgent::SlobsAgent(QObject* parent)
    : QObject(parent), m_socket(new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr)),
      m_outbox(new KxCommandServerOutbox(m_socket, this))
{
}

SlobsAgent::~SlobsAgent()
{
    // Runs while the members still exist, because it clears the handlers and deletes the
    // parentless socket.
    disconnectRcc();
}

// The signals are connected before open(), so no event of the connection is missed. A second call
// would connect them again and run onTextMessage() twice for each frame, hence the rule of one
// call per agent.
void SlobsAgent::connectRcc(const QString& url)
{
    // Null only after disconnectRcc(); the agent cannot be opened again.
    if (!m_socket)
        return;
    connect(m_socket, &QWebSocket::connected, this, &SlobsAgent::connected);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &SlobsAgent::onTextMessage);
    connect(m_socket, &QWebSocket::disconnected, this, &SlobsAgent::disconnected);
    // The command server admits only clients that present the run secret.
    QNetworkRequest request = KxCommandServerAccess::makeRequest();
    // The URL is added to the prepared request, so what makeRequest() put into it for the
    // handshake is kept.
    request.setUrl(QUrl(url));
    m_socket->open(request);
}

void SlobsAgent::disconnectRcc()
{
    // Repeated calls do no harm: the second one, such as the destructor's, finds an empty map and
    // a null socket.
    m_handlers.clear();
    if (!m_socket)
        return;
    // The order matters: abort() on an open connection makes the socket emit disconnected, so its
    // signals to this agent are cut first. The agent's own disconnected() is therefore not emitted
    // when it drops the connection itself.
    m_socket->disconnect(this);
    m_socket->abort();
    delete m_socket;
    m_socket = nullptr;
}

void SlobsAgent::addRccEventHandler(const QString& task, Handler handler)
{
    // The name has to equal the incoming "task" exactly, case included. An empty handler is stored
    // as well; onTextMessage() logs its task instead of calling it.
    m_handlers.insert(task, std::move(handler));
}

void SlobsAgent::sendRccEvent(const QJsonObject& object)
{
    m_outbox->send(object);
}

void SlobsAgent::subscribe(const QString& subject, const QString& id, const QString& category)
{
    sendRccEvent(QJsonObject{{kAgentTaskKey, KxRemoteCommands::kSubscribeSubject},
                             {QStringLiteral("subject"), subject},
                             {QStringLiteral("id"), id},
                             {QStringLiteral("category"), category}});
}

// The list form is a task of its own with a "subjects" array; an empty list still sends a message,
// with an empty array.
void SlobsAgent::subscribe(const QStringList& subjects, const QString& id, const QString& category)
{
    sendRccEvent(QJsonObject{{kAgentTaskKey, KxRemoteCommands::kSubscribeSubjects},
                             {QStringLiteral("subjects"), QJsonArray::fromStringList(subjects)},
                             {QStringLiteral("id"), id},
                             {QStringLiteral("category"), category}});
}

// The shared envelope of the service requests: "task" is the same for all of them and the
// request's own name goes into "event". setAudioMute("mic", true) sends sourceId, muted, task and
// event side by side in one object.
void SlobsAgent::sendServiceTask(const QString& event, const QJsonObject& keys)
{
    QJsonObject message = keys;
    // Inserted after the copy, so a "task" or "event" among the keys is overwritten and cannot
    // misroute the message.
    message.insert(kAgentTaskKey, KxRemoteCommands::kSlobsServiceTask);
    message.insert(QStringLiteral("event"), event);
    sendRccEvent(message);
}

// The requests return nothing. A result comes back as a push under another name, such as
// kQueryAuthStateResult, so its handler has to be registered under that name and not under the
// request's.
void SlobsAgent::queryAuthState() { sendServiceTask(kQueryAuthState); }
void SlobsAgent::refreshModel() { sendServiceTask(kRefreshModel); }
void SlobsAgent::queryStreamingStatus() { sendServiceTask(kQueryStreamingStatus); }
void SlobsAgent::queryRecordingStatus() { sendServiceTask(kQueryRecordingStatus); }
void SlobsAgent::toggleStreaming() { sendServiceTask(kToggleStreamingStatus); }
void SlobsAgent::toggleRecording() { sendServiceTask(kToggleRecordingStatus); }
void SlobsAgent::refreshScenes() { sendServiceTask(kRefreshScenes); }
void SlobsAgent::queryScenes() { sendServiceTask(kQueryScenes); }

void SlobsAgent::setActiveScene(const QString& sceneId)
{
    sendServiceTask(kSetActiveScene, QJsonObject{{QStringLiteral("activeId"), sceneId}});
}

// The three ids together address one scene item. source.visible is not read: the state to set
// comes from the argument.
void SlobsAgent::setSourceVisible(const Source& source, bool visible)
{
    sendServiceTask(kSetSourceVisibility, QJsonObject{{QStringLiteral("sceneId"), source.sceneId},
                                                      {QStringLiteral("sceneItemId"), source.sceneItemId},
                                                      {QStringLiteral("sourceId"), source.sourceId},
                                                      {QStringLiteral("visible"), visible}});
}

void SlobsAgent::setAudioMute(const QString& sourceId, bool muted)
{
    sendServiceTask(kSetAudioMute, QJsonObject{{QStringLiteral("sourceId"), sourceId}, {QStringLiteral("muted"), muted}});
}

void SlobsAgent::refreshCollections() { sendServiceTask(kRefreshCollections); }
void SlobsAgent::queryCollections() { sendServiceTask(kQueryCollections); }

void SlobsAgent::refreshAudioList(const QString& sceneId)
{
    sendServiceTask(kRefreshAudioList, QJsonObject{{QStringLiteral("sceneId"), sceneId}});
}

void SlobsAgent::queryAudioList() { sendServiceTask(kQueryAudioList); }

void SlobsAgent::showSettingsLogin()
{
    // Meant for the application and not for the service, so it carries its own task and bypasses
    // sendServiceTask().
    sendRccEvent(QJsonObject{{kAgentTaskKey, KxRemoteCommands::kLaunchSettingPage},
                             {QStringLiteral("params"), QJsonObject{{QStringLiteral("page"), 7}}}});
}

// Here, as in the other writers, the push's own name stands in "task", so an agent can dispatch on
// it directly; there is no "event".
QJsonObject SlobsAgent::toAuthState(bool authorized, bool configured, int port)
{
    return QJsonObject{{kAgentTaskKey, kQueryAuthStateResult},
                       {QStringLiteral("authorized"), authorized},
                       {QStringLiteral("configured"), configured},
                       {QStringLiteral("port"), port}};
}

QJsonObject SlobsAgent::toStreamingStatus(const QString& status)
{
    return QJsonObject{{kAgentTaskKey, kQueryStreamingStatusResult}, {QStringLiteral("streamingStatus"), status}};
}

QJsonObject SlobsAgent::toRecordingStatus(const QString& status)
{
    return QJsonObject{{kAgentTaskKey, kQueryRecordingStatusResult}, {QStringLiteral("recordingStatus"), status}};
}

QJsonObject SlobsAgent::toSceneList(const QList<Scene>& scenes, const QString& activeId)
{
    return QJsonObject{{kAgentTaskKey, kQueryScenesResult},
                       {QStringLiteral("activeId"), activeId},
                       {QStringLiteral("list"), toJson(scenes)}};
}

QJsonObject SlobsAgent::toCollectionList(const QList<CollectionSchema>& collections)
{
    return QJsonObject{{kAgentTaskKey, kQueryCollectionsResult}, {QStringLiteral("list"), toJson(collections)}};
}

QJsonObject SlobsAgent::toAudioList(const QList<AudioSource>& sources)
{
    return QJsonObject{{kAgentTaskKey, kQueryAudioListResult}, {QStringLiteral("list"), toJson(sources)}};
}

void SlobsAgent::fromAuthState(const QJsonObject& object, bool& authorized, bool& configured, int& port)
{
    if (!isPushOf(object, kQueryAuthStateResult))
        return;
    // Past the task check every value is assigned, so a push without "authorized" turns an earlier
    // true into false.
    const QJsonValue a = object.value(QStringLiteral("authorized"));
    authorized = a.isBool() && a.toBool();
    const QJsonValue c = object.value(QStringLiteral("configured"));
    configured = c.isBool() && c.toBool();
    const QJsonValue p = object.value(QStringLiteral("port"));
    // toInt(-1) also gives -1 for a number that is not whole or does not fit an int: 80.5 reads as
    // -1, not as 80.
    port = p.isDouble() ? p.toInt(-1) : -1;
}

void SlobsAgent::fromStreamingStatus(const QJsonObject& object, QString& status)
{
    if (isPushOf(object, kQueryStreamingStatusResult))
        status = object.value(QStringLiteral("streamingStatus")).toString();
}

void SlobsAgent::fromRecordingStatus(const QJsonObject& object, QString& status)
{
    if (isPushOf(object, kQueryRecordingStatusResult))
        status = object.value(QStringLiteral("recordingStatus")).toString();
}

void SlobsAgent::fromSceneList(const QJsonObject& object, QList<Scene>& scenes, QString& activeId)
{
    if (!isPushOf(object, kQueryScenesResult))
        return;
    activeId = object.value(QStringLiteral("activeId")).toString();
    readPushList(object, scenes);
}

void SlobsAgent::fromCollectionList(const QJsonObject& object, QList<CollectionSchema>& collections)
{
    if (isPushOf(object, kQueryCollectionsResult))
        readPushList(object, collections);
}

void SlobsAgent::fromAudioList(const QJsonObject& object, QList<AudioSource>& sources)
{
    if (isPushOf(object, kQueryAudioListResult))
        readPushList(object, sources);
}

// A command is built for every status; an unknown or empty one gives status false, not a missing
// command.
QJsonObject SlobsAgent::setStreamingLed(const QString& status)
{
    return ledCommand(QStringLiteral("STREAM"), status == QLatin1String("live") || status == QLatin1String("starting"));
}

QJsonObject SlobsAgent::setRecordingLed(const QString& status)
{
    return ledCommand(QStringLiteral("RECORD"), status == QLatin1String("recording"));
}

void SlobsAgent::onTextMessage(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // False for text that does not parse and also for valid JSON whose top level is an array.
    if (!doc.isObject()) {
        qCCritical(lcStreamlabs) << "[SlobsAgent] Content was broken" << doc;
        return;
    }
    const QJsonObject message = doc.object();
    const QString task = message.value(kAgentTaskKey).toString();
    const auto found = m_handlers.constFind(task);
    // A task without a handler is dropped without a log line.
    if (found == m_handlers.constEnd())
        return;
    // A copy: the handler may add or replace handlers while it runs.
    const Handler handler = *found;
    // Calling an empty std::function would throw std::bad_function_call.
    if (!handler) {
        qCDebug(lcStreamlabs) << "[SlobsAgent]" << task << "???";
        return;
    }
    handler(message);
}
