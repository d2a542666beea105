/*
 * Keeps a WebSocket link to the camera engine, asks for its state in JSON and hands the answers on
 * as signals. A link starts in onOpened; from there handleOkReply picks the next request by each
 * answer's message-id, down to the device list and four support questions per camera. Ids up to
 * 1000 are the connector's own, higher ones go to its users through onRxMessage. onClosed empties
 * the device list and support cache and sets a timer for the next attempt. The class takes no lock
 * itself, so its calls belong on its own thread.
 */
#include "COptivoConnector.h"
#include "OptivoTimer.h"

#include "OptivoLog.h"
#include "engine/OptivoDeviceList.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>

qint64 g_nextObjId_Optivo = 1;
OrvPluginOptivo::COptivoConnector* g_OptivoConnector = nullptr;
QReadWriteLock g_locker_Optivo;

namespace OrvPluginOptivo {

namespace {

// Stands in until the engine answers the version request. It has no dot, so CheckApiVersion would
// turn it down.
const QString kInvalidVersion = QStringLiteral("INVALID");
// Fills the deviceId field of notices that are not about one camera, such as a new device list.
const QString kNoDevice = QStringLiteral("999");

QString key(const char* k)
{
    return QString::fromLatin1(k);
}

} // namespace

COptivoConnector::COptivoConnector(QObject* parent)
    : QObject(parent)
    , m_socket(QString(), QWebSocketProtocol::Version13)
    , m_apiVersion(kInvalidVersion)
    , m_delayTimer(new QTimer(this))
{
    // The engine's address is a setting; its port is where the link starts.
    const QUrl engine(CloudServiceUrlManager::settings().optivoEngineUrl);
    // kDefaultPort counts only when the address in the settings names no port. Later changes come
    // through setWebsocketPortNumber.
    m_port = engine.port(kDefaultPort);

    connect(&m_socket, &QWebSocket::connected, this, &COptivoConnector::onOpened);
    // Each attempt's end is handled once: a link that was open ends with a
    // disconnection notice, a refused or failed attempt only with the state
    // change, and a close reports both.
    connect(&m_socket, &QWebSocket::disconnected, this, [this] {
        if (!m_attemptEnded)
            onClosed();
    });
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &COptivoConnector::onMessage);
    connect(&m_socket, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState && !m_attemptEnded)
            onClosed();
    });
    // QWebSocket has a getter named error as well, so the signal's overload must be picked by its
    // argument.
    connect(&m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
        if (m_socket.errorString() == QLatin1String("Connection refused"))
            emit onConnectRefused();
    });
    // The timer repeats because a tick that finds a query still running does nothing and leaves
    // the work to a later one.
    m_delayTimer->setSingleShot(false);
    connect(m_delayTimer, &QTimer::timeout, this, &COptivoConnector::delayGetDeviceSupportFunctions);
}

COptivoConnector::~COptivoConnector()
{
    if (m_delayTimer) {
        m_delayTimer->stop();
        delete m_delayTimer;
        m_delayTimer = nullptr;
    }
    // Must be set before the close below: the close can run onClosed at once, which would
    // otherwise start a reconnect and use the delay timer deleted above.
    m_beingDeleted = true;
    if (m_socket.isValid() || m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
    // The socket is a member and outlives this body, so its signals are cut off before it is
    // destroyed in turn.
    m_socket.disconnect(this);
}

// Counts a user in and gives it a number. The counter is raised before it is read, so the first
// number handed out is 2. The number is what getDeviceList and getCurrentDevice expect as objId.
qint64 COptivoConnector::getObjId()
{
    ++m_users;
    return ++g_nextObjId_Optivo;
}

// Returns the users left; the connector does not delete itself at zero, that is up to the caller.
int COptivoConnector::deleteObj()
{
    return --m_users;
}

// Only bars new attempts and reconnects. A link that is open stays open until it is closed or the
// object is destroyed.
void COptivoConnector::beDeleted()
{
    m_beingDeleted = true;
}

bool COptivoConnector::bIsConnected() const
{
    return m_connected;
}

// Scheme and host are read from the settings at each attempt, but the port is always m_port, even
// if the setting names another.
QUrl COptivoConnector::linkUrl() const
{
    QUrl url(CloudServiceUrlManager::settings().optivoEngineUrl);
    url.setPort(m_port);
    url.setPath(QStringLiteral("/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("uid"), QStringLiteral("fr"));
    url.setQuery(query);
    return url;
}

void COptivoConnector::ConnectToOptivo()
{
    if (!m_linkDown || m_beingDeleted)
        return;
    // An attempt still under way is left to end by itself.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        return;
    // Lowered before open(), so that the end of this attempt reaches onClosed; onClosed raises it
    // again, which keeps the second of two end signals out.
    m_attemptEnded = false;
    m_socket.open(linkUrl());
}

void COptivoConnector::DisconnectToOptivo()
{
    if (m_socket.isValid())
        m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

// The port is stored first, so any later attempt uses it. The link is marked down by hand because
// ConnectToOptivo does nothing while it counts as up. If the socket is still closing,
// ConnectToOptivo returns without an attempt, and the timer set by onClosed makes it instead.
void COptivoConnector::setWebsocketPortNumber(int port)
{
    m_port = port;
    DisconnectToOptivo();
    m_connected = false;
    m_linkDown = true;
    ConnectToOptivo();
}

// True means that the request was well formed, not that it went out: with the link down or no
// socket it is only logged. The id must be a whole number above zero, so "0", "-4" and "abc" are
// refused.
bool COptivoConnector::sendOptivoRequest(QWebSocket* socket, const QString& requestType, const QString& messageId)
{
    if (requestType.isEmpty())
        return false;
    bool ok = false;
    const qint64 id = messageId.toLongLong(&ok);
    if (!ok || id <= 0)
        return false;
    QJsonObject o;
    o.insert(QStringLiteral("request-type"), requestType);
    o.insert(QStringLiteral("message-id"), messageId);
    const QString text = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
    if (!m_linkDown && socket)
        socket->sendTextMessage(text);
    qCDebug(lcOptivo).noquote() << text;
    return true;
}

bool COptivoConnector::sendOptivoRequest(QWebSocket* socket, const QString& requestType, const QString& messageId,
                                         const QJsonObject& params)
{
    if (requestType.isEmpty())
        return false;
    bool ok = false;
    const qint64 id = messageId.toLongLong(&ok);
    if (!ok || id <= 0)
        return false;
    // The two fixed fields go in after the copy, so they replace fields of the same name in
    // params.
    QJsonObject o = params;
    o.insert(QStringLiteral("request-type"), requestType);
    o.insert(QStringLiteral("message-id"), messageId);
    // Above 1000 the thousands are a user's number and the rest is the request, so 5024 counts as
    // 24. The camera is remembered here because handleOkReply reads only the enable flag and the
    // index from answer 24 and takes the camera from this field.
    const qint64 n = id > 1000 ? id % 1000 : id;
    if ((n == 24 || n == 44) && params.contains(QStringLiteral("id")))
        m_faceEffectDeviceId = params.value(QStringLiteral("id")).toString();
    const QString text = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
    if (!m_linkDown && socket)
        socket->sendTextMessage(text);
    qCDebug(lcOptivo).noquote() << text;
    return true;
}

void COptivoConnector::sendOptivoRequest(const QString& text)
{
    if (!m_linkDown)
        m_socket.sendTextMessage(text);
}

void COptivoConnector::executeCommand(const QString& text)
{
    qCDebug(lcOptivo).noquote() << "void OrvPluginOptivo::COptivoConnector::executeCommand(const QString &)" << text;
    m_socket.sendTextMessage(text);
}

bool COptivoConnector::send(const char* requestType, int messageId)
{
    return sendOptivoRequest(&m_socket, key(requestType), QString::number(messageId));
}

bool COptivoConnector::send(const char* requestType, int messageId, const QJsonObject& params)
{
    return sendOptivoRequest(&m_socket, key(requestType), QString::number(messageId), params);
}

// Answers from the stored list without asking the engine, and the signal goes out before this
// returns. The reply looks like an engine answer to the user's own request: objId 5 gives
// message-id 5010.
void COptivoConnector::getDeviceList(qint64 objId)
{
    const QJsonObject o{{QStringLiteral("status"), QStringLiteral("ok")},
                        {QStringLiteral("message-id"), objId * 1000 + 10},
                        {QStringLiteral("devices"), m_deviceList}};
    emit onRxMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)));
}

// Works as getDeviceList does, with 11 as the request part: objId 5 gives 5011. The id is empty
// until the engine has named a current camera.
void COptivoConnector::getCurrentDevice(qint64 objId)
{
    const QJsonObject o{{QStringLiteral("status"), QStringLiteral("ok")},
                        {QStringLiteral("message-id"), objId * 1000 + 11},
                        {QStringLiteral("id"), m_currentDeviceId}};
    emit onRxMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)));
}

// A camera with all four flags stored is answered at once, before this returns. Otherwise the id
// is noted once and the whole device list is queried again; answerRequested sends the notice
// later. Noted ids outlast a lost link, so a request made while the list is empty waits for the
// next one.
void COptivoConnector::clientGetDeviceSupportFunctions(const QString& deviceId)
{
    const QList<bool> entry = m_supportCache.value(deviceId);
    if (entry.size() == 4) {
        QJsonObject o{{QStringLiteral("request-type"), QStringLiteral("SupportFunctions")},
                      {QStringLiteral("deviceId"), deviceId}};
        for (int i = 0; i < 4; ++i)
            o.insert(QStringLiteral("list%1").arg(i), entry.at(i));
        emitNotification(o);
        return;
    }
    if (!m_requestedDeviceIds.contains(deviceId))
        m_requestedDeviceIds.append(deviceId);
    updateSupportFunctionsData();
}

void COptivoConnector::getDeviceSupportFunctions(const QString& deviceId)
{
    m_querying = true;
    m_queriedDeviceId = deviceId;
    // The entry must be empty at the start, since appendSupport takes the first answer only at
    // size 0. Flags from an earlier query of this camera are lost here.
    m_supportCache.insert(deviceId, {});
    send("isSupportFilters", 17, QJsonObject{{QStringLiteral("id"), deviceId}});
}

// Dropped silently while the link is down. The engine's answer to id 12 clears the stored current
// camera in handleOkReply.
void COptivoConnector::setNewCurrentDevice(const QString& deviceId)
{
    if (m_linkDown)
        return;
    const QJsonObject o{{QStringLiteral("request-type"), QStringLiteral("setCurrentDevice")},
                        {QStringLiteral("message-id"), QStringLiteral("12")},
                        {QStringLiteral("id"), deviceId}};
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)));
}

bool COptivoConnector::isGraphRunning() const
{
    return m_graphRunning;
}

bool COptivoConnector::isSupportMode() const
{
    return m_supportMode;
}

QString COptivoConnector::getApiVersion() const
{
    return m_apiVersion;
}

// Passes from 2.4 upwards, with the parts compared as numbers: "2.4" gives 2004 and passes,
// "2.3.9" gives 2003 and fails, "2.10" gives 2010 and passes. A third part is ignored, and a part
// that is no number counts 0.
bool COptivoConnector::CheckApiVersion(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    // Without both a major and a minor part there is no version to pass.
    if (parts.size() < 2)
        return false;
    const qint64 major = parts.at(0).toInt();
    const qint64 minor = parts.at(1).toInt();
    return major * 1000 + minor >= 2 * 1000 + 4;
}

// The comparison minds the order, so the same cameras in another order count as a change.
bool COptivoConnector::isChanged(const QJsonArray& a, const QJsonArray& b)
{
    return a != b;
}

void COptivoConnector::onOpened()
{
    m_connected = true;
    m_linkDown = false;
    // The version is asked for first because the answer to id 4 is judged by m_apiVersionOk, which
    // the version's answer sets.
    send("getApiVersion", 56);
    send("isOptivoGraphRunning", 4);
}

void COptivoConnector::onClosed()
{
    m_attemptEnded = true;
    if (m_beingDeleted)
        return;
    m_connected = false;
    m_linkDown = true;
    m_readyNotified = false;
    m_currentDeviceId.clear();
    m_deviceList = QJsonArray();
    m_supportCache.clear();
    m_apiVersion = kInvalidVersion;
    // A support query cut off by the close would never end: it is dropped
    // with its schedule, and the next link queries afresh.
    m_querying = false;
    m_timerStartedQuery = false;
    m_queuedDeviceIds.clear();
    m_queuedDeviceSet.clear();
    m_delayTimer->stop();
    // The timer is set before the signal, so a listener that deletes the connector from onClose
    // takes the timer with it.
    OptivoTimer::after(this, kReconnectMs, [this] { ReconnectToOptivo(); });
    emit onClose();
}

void COptivoConnector::ReconnectToOptivo()
{
    // The link may have come up while the timer ran, for example after a port change, and then
    // there is nothing to do.
    if (m_linkDown)
        ConnectToOptivo();
}

// One queued camera per tick, once no query runs; the timer stops with the
// last of them.
void COptivoConnector::delayGetDeviceSupportFunctions()
{
    if (m_querying)
        return;
    if (m_queuedDeviceIds.isEmpty()) {
        m_delayTimer->stop();
        return;
    }
    const QString id = m_queuedDeviceIds.takeFirst();
    m_queuedDeviceSet.remove(id);
    // Stopping here is enough, as the query started below goes on by its own answers and needs no
    // further tick.
    if (m_queuedDeviceIds.isEmpty())
        m_delayTimer->stop();
    // completeSupportQuery reads this mark to tell a queued camera's query from one started
    // straight from the list.
    m_timerStartedQuery = true;
    getDeviceSupportFunctions(id);
}

// The first camera of the list is queried at once when no query runs; every
// other one waits its turn in the queue, so that none is left out (a camera
// whose query is under way or already waiting is not queued again).
void COptivoConnector::updateSupportFunctionsData()
{
    const QJsonArray devices = m_deviceList;
    // With cameras A, B and C and no query running, A is asked at once, which raises m_querying,
    // and B and C join the queue. Cameras already in the cache are asked again too.
    for (const QJsonValue& device : devices) {
        const QString id = device.toObject().value(QStringLiteral("id")).toString();
        if (!m_querying) {
            getDeviceSupportFunctions(id);
            continue;
        }
        if (id != m_queriedDeviceId && !m_queuedDeviceSet.contains(id)) {
            m_queuedDeviceIds.append(id);
            m_queuedDeviceSet.insert(id);
        }
    }
    // Starting a timer that already runs begins its interval anew.
    if (m_querying && !m_queuedDeviceIds.isEmpty())
        m_delayTimer->start(static_cast<int>(OrvClock::scaled(kDelayTimerMs)));
}

void COptivoConnector::onMonitorGraphRunning()
{
    send("isOptivoGraphRunning", 4);
}

void COptivoConnector::onDelayGetDeviceList()
{
    send("getCurrentLayoutDeviceList", 10);
}

void COptivoConnector::emitNotification(const QJsonObject& o)
{
    emit replyRequest(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)));
}

void COptivoConnector::onMessage(const QString& msg)
{
    // Listeners get the raw text first, even when it is no JSON object and is dropped just below.
    emit onReplyReceived(msg);
    const QJsonObject o = QJsonDocument::fromJson(msg.toUtf8()).object();
    if (o.isEmpty())
        return;
    if (o.contains(QStringLiteral("status"))) {
        // A missing, textual or fractional id counts 0.
        const qint64 id = o.value(QStringLiteral("message-id")).toInteger(0);
        // These answers belong to a user's own request and are passed on unread, errors included.
        if (id > 1000) {
            emit onRxMessage(msg);
            return;
        }
        const QString status = o.value(QStringLiteral("status")).toString();
        if (status == QLatin1String("ok")) {
            m_retryPending = false;
            // True means that support notices went out for this answer, and the event check below
            // is then skipped.
            if (handleOkReply(static_cast<int>(id), o))
                return;
        } else if (status == QLatin1String("error")) {
            if (o.contains(QStringLiteral("error")))
                handleErrorReply(id);
        }
    }
    if (o.contains(QStringLiteral("event-type")))
        handleEvent(o);
}

// Each case is the answer to the request sent with that id, so the numbers here must match those
// given to send(). Only the end of a support query can return true.
bool COptivoConnector::handleOkReply(int id, const QJsonObject& o)
{
    switch (id) {
    case 1:
        send("isOptivoGraphRunning", 4);
        break;
    case 3:
    case 10: {
        const QJsonArray devices =
            OptivoDeviceList::bounded(o.value(QStringLiteral("devices")).toArray(), "COptivoConnector");
        // An empty answer leaves the stored list as it is. An unchanged one is dropped, so it
        // causes neither a notice nor new support queries.
        if (!devices.isEmpty() && isChanged(devices, m_deviceList)) {
            m_deviceList = devices;
            emitNotification(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("deviceList")},
                                         {QStringLiteral("deviceId"), kNoDevice},
                                         {QStringLiteral("data"), m_deviceList}});
            OptivoTimer::after(this, kSupportStepMs, [this] { updateSupportFunctionsData(); });
        }
        break;
    }
    case 4: {
        const bool running = o.value(QStringLiteral("running")).toBool(false);
        // An engine of 2.4 or later is asked for its profile mode before anything else. An older
        // one counts as supported at once and goes straight to the current camera and the list.
        if (running && m_apiVersionOk) {
            send("currentProfileMode", 55);
        } else if (running) {
            m_supportMode = true;
            send("getCurrentDevice", 11);
            send("getCurrentLayoutDeviceList", 10);
            // Marks the startup as answered without onOpen, which here comes later, from
            // completeSupportQuery once the support flags are in.
            m_startupAnswered = true;
        } else if (!m_startupAnswered) {
            m_startupAnswered = true;
            emit onOpen();
        }
        if (m_graphRunning != running) {
            m_graphRunning = running;
            emit graphRunningChanged(running);
        }
        break;
    }
    case 11: {
        // The name is taken only when the answer has no id field.
        const QString value = o.contains(QStringLiteral("id")) ? o.value(QStringLiteral("id")).toString()
                                                                : o.value(QStringLiteral("name")).toString();
        if (value != m_currentDeviceId) {
            m_currentDeviceId = value;
            emitNotification(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("currentDeviceId")},
                                         {QStringLiteral("deviceId"), kNoDevice},
                                         {QStringLiteral("id"), m_currentDeviceId}});
        }
        break;
    }
    case 12:
        // With the stored id emptied, the next answer to id 11 is announced even if it names the
        // same camera as before.
        m_currentDeviceId.clear();
        if (m_querying)
            send("isSupportFilters", 17);
        break;
    case 17:
        appendSupport(0, o);
        break;
    case 21:
        appendSupport(1, o);
        break;
    case 42:
        appendSupport(2, o);
        break;
    case 32:
        // The last of the four flags is taken only when the first three are in, as in
        // appendSupport.
        if (m_querying && m_supportCache.value(m_queriedDeviceId).size() == 3) {
            m_supportCache[m_queriedDeviceId].append(o.value(QStringLiteral("support")).toBool(false));
            // Lowered before the call, so that answerRequested does not take this camera for one
            // still under way.
            m_querying = false;
            return completeSupportQuery();
        }
        break;
    case 24: {
        if (!m_faceEffectDeviceId.isEmpty()) {
            const QString device = m_faceEffectDeviceId;
            const bool enable = o.value(QStringLiteral("enable")).toBool(false);
            const int index = o.value(QStringLiteral("index")).toInt(0);
            // The contains() check lets the first answer for a camera through even when it is
            // false, which value() would also give for an unknown camera. The index below works
            // alike with 0.
            if (!m_faceEffectEnable.contains(device) || m_faceEffectEnable.value(device) != enable) {
                m_faceEffectEnable.insert(device, enable);
                emit updateDeviceFaceEffectState(device, enable);
            }
            if (!m_faceEffectIndex.contains(device) || m_faceEffectIndex.value(device) != index) {
                m_faceEffectIndex.insert(device, index);
                emit updateDeviceFaceEffectType(device, index);
            }
        }
        // Cleared after use, so a second answer without a new request is not credited to this
        // camera.
        m_faceEffectDeviceId.clear();
        break;
    }
    case 55: {
        // Any mode but 2 counts as supported, and so does a missing one, which reads as 0.
        const bool supported = o.value(QStringLiteral("mode")).toInt(0) != 2;
        if (supported) {
            send("getCurrentDevice", 11);
            send("getCurrentLayoutDeviceList", 10);
            m_startupAnswered = true;
        } else if (!m_startupAnswered) {
            m_startupAnswered = true;
            emit onOpen();
        }
        if (m_supportMode != supported) {
            m_supportMode = supported;
            emit supportModeChanged(supported);
        }
        break;
    }
    case 56:
        m_apiVersion = o.value(QStringLiteral("version")).toString();
        m_apiVersionOk = CheckApiVersion(m_apiVersion);
        break;
    default:
        break;
    }
    return false;
}

// Stores one answer and asks the next question, in the order 17, 21, 42, 32. Step 1, for example,
// is the answer to 21: it needs one flag already stored, becomes the second, and sends 42. The
// answer to 32 ends the chain in handleOkReply.
void COptivoConnector::appendSupport(int step, const QJsonObject& o)
{
    static const char* const kNext[] = {"isSupportFaceEffect", "isSupportBackgroundRemove", "isSupportEptz"};
    static const int kNextId[] = {21, 42, 32};
    if (!m_querying)
        return;
    // Each step's answer lands in its own place: a repeated or early answer
    // is dropped, so an entry never holds more than four values.
    QList<bool>& entry = m_supportCache[m_queriedDeviceId];
    if (entry.size() != step)
        return;
    entry.append(o.value(QStringLiteral("support")).toBool(false));
    send(kNext[step], kNextId[step], QJsonObject{{QStringLiteral("id"), m_queriedDeviceId}});
}

// The end of a query chain: one that the delay timer started, or any with a
// single camera listed, tells the users the engine is ready (once per link)
// and answers the cameras they asked for.
bool COptivoConnector::completeSupportQuery()
{
    const bool timerStarted = m_timerStartedQuery;
    m_timerStartedQuery = false;
    // With three cameras listed, the first one's query ends here without a notice; the second,
    // started by the timer, brings onOpen. A single camera never needs the queue, so its own query
    // must do.
    if (!timerStarted && m_deviceList.size() != 1)
        return false;
    if (!m_readyNotified) {
        m_readyNotified = true;
        emit onOpen();
    }
    return answerRequested();
}

// Each camera asked for whose four flags are in gets its notice; so does one
// that no query is still to reach, with the flags it has (a camera that is
// not listed). One whose query is under way or queued waits for it. True when
// a notice went out.
bool COptivoConnector::answerRequested()
{
    QStringList answered;
    QStringList waiting;
    for (const QString& id : std::as_const(m_requestedDeviceIds)) {
        const bool pending = m_queuedDeviceSet.contains(id) || (m_querying && id == m_queriedDeviceId);
        if (m_supportCache.value(id).size() != 4 && pending)
            waiting.append(id);
        else
            answered.append(id);
    }
    // A listener may ask again from inside a notice, or let go of the
    // connector.
    m_requestedDeviceIds = waiting;
    const QPointer<COptivoConnector> alive(this);
    for (const QString& id : std::as_const(answered)) {
        QJsonObject o{{QStringLiteral("request-type"), QStringLiteral("SupportFunctions")},
                      {QStringLiteral("deviceId"), id}};
        const QList<bool> entry = m_supportCache.value(id);
        for (int i = 0; i < entry.size(); ++i)
            o.insert(QStringLiteral("list%1").arg(i), entry.at(i));
        emitNotification(o);
        if (!alive)
            break;
    }
    return !answered.isEmpty();
}

// Allows one repeat: the first error for id 1, 3 or 11 sends the request again, and the next
// error, whatever its id, only lowers the flag. An ok answer to one of the connector's own
// requests lowers it too.
void COptivoConnector::handleErrorReply(qint64 id)
{
    if (m_retryPending) {
        m_retryPending = false;
        return;
    }
    const char* request = nullptr;
    if (id == 1)
        request = "openOptivoAp";
    else if (id == 3)
        request = "getDeviceList";
    else if (id == 11)
        request = "getCurrentDevice";
    if (!request)
        return;
    m_retryPending = true;
    send(request, static_cast<int>(id));
}

// Events carry little more than a type, so changes of state lead to a fresh request, while changes
// of an effect, filter, focus or zoom go to the users as notices. Unknown types are ignored.
void COptivoConnector::handleEvent(const QJsonObject& o)
{
    const QString type = o.value(QStringLiteral("event-type")).toString();
    const QString device = o.value(QStringLiteral("id")).toString();
    auto notify = [this](const char* name, const QString& deviceId) {
        emitNotification(QJsonObject{{QStringLiteral("request-type"), key(name)}, {QStringLiteral("deviceId"), deviceId}});
    };
    if (type == QLatin1String("graphStateChange"))
        send("isOptivoGraphRunning", 4);
    if (type == QLatin1String("currentProfileChange"))
        send("currentProfileMode", 55);
    // The list is asked for after a delay. If several events lead to several answers,
    // handleOkReply drops those that match the stored list.
    if (type == QLatin1String("layoutIndexChange") || type == QLatin1String("currentLayoutDeviceChange"))
        OptivoTimer::after(this, kEventDebounceMs, [this] { onDelayGetDeviceList(); });
    if (type == QLatin1String("deviceChange"))
        OptivoTimer::after(this, kEventDebounceMs, [this] { onDelayGetDeviceList(); });
    if (type == QLatin1String("selectDeviceChange"))
        send("getCurrentDevice", 11);
    if (type == QLatin1String("faceEffectParamChange"))
        notify("EventFaceEffectChanged", device);
    if (type == QLatin1String("backgroundRemoveParamChange"))
        notify("EventRtxEffectChanged", device);
    if (type == QLatin1String("filtersParamChange"))
        notify("EventFilterChanged", device);
    if (type == QLatin1String("faceEffectListChange"))
        notify("EventFaceEffectListChange", kNoDevice);
    if (type == QLatin1String("focusParamChange"))
        notify("EventFocusParamChange", device);
    if (type == QLatin1String("zoomParamChange"))
        notify("EventZoomParamChange", device);
}

} // namespace OrvPluginOptivo
