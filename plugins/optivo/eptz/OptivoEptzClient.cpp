/*
 * Keeps a WebSocket link to the webcam engine, asks it for cameras, ePTZ support, modes and preset
 * pictures, and passes the results on as signals. Each request gets a number and a record in
 * m_messageHistory; the number in the reply finds the record, whose first entry picks the handler.
 * What is learned of a camera is kept in the state manager. A camera switch takes the shared
 * selection, selects its camera, pauses, asks which camera is current and then sends its requests.
 * init opens the link; losing it drops the records, ends the switches and starts the retry timer.
 */
#include "OptivoEptzClient.h"
#include "OptivoTimer.h"

#include "OptivoEptzImageHelper.h"
#include "OptivoEptzStateManager.h"
#include "OptivoLog.h"
#include "engine/OptivoCameraSelection.h"
#include "engine/OptivoDeviceList.h"

#include "OrvClock.h"
#include "delegates/JsonStringConverter.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <utility>

using namespace Optivo::ePTZ;

namespace {

// The reply's status is lowered before the comparison, so "OK" matches "ok" and the caller must
// pass lower case. A reply without a status matches neither "ok" nor "error".
bool statusIs(const QJsonObject& reply, const char* status)
{
    return reply.value(QStringLiteral("status")).toString().toLower() == QLatin1String(status);
}

// A missing value, a text such as "12" or a number with a fraction gives 0 instead of an error.
int intOf(const QJsonValue& value)
{
    return value.isDouble() ? value.toInt() : 0;
}

namespace Selection = OrvPluginOptivo::OptivoCameraSelection;

} // namespace

// One camera switch: what it sends, and its place in the plug-in's camera
// selection, from its "setCurrentDevice" until the answer to the last
// request that acts on that camera. Each switch has its own, so that
// switches of several ePTZ actions wait their turns instead of replacing
// each other; it gives its place back when it goes.
class OptivoEptzSwitchTurn : public QObject
{
public:
    using QObject::QObject;
    // leave is used here because it ends a held turn and also drops a queued wish; give does one
    // or the other.
    ~OptivoEptzSwitchTurn() override { Selection::leave(this); }

    QString pluginId;
    QString deviceId;
    int mode = 0;
    int option = 0;
    // First the caller's view of the camera; resumeSwitchesWaitingFor overwrites it when the state
    // had to be read from the engine.
    bool currentEnabled = false;
    int tries = 0;     // the selections made so far
    bool stateRead = false; // a toggle waits for its camera's state
    // Decides in endAllSwitchTurns whether a lost link is reported as a failure.
    bool sent = false; // its requests went out
};

OptivoEptzClient::OptivoEptzClient(QObject* parent)
    : QObject(parent)
    , m_socket(QString(), QWebSocketProtocol::Version13)
    , m_imageHelper(std::make_unique<OptivoEptzImageHelper>())
    , m_stateManager(std::make_unique<OptivoEptzStateManager>())
{
    m_retryTimer.setSingleShot(true);
    m_eptzParamChangeTimer.setSingleShot(true);
    // notifyOutside finds the signal to emit in this table; a type without an entry is dropped
    // silently.
    m_signals.insert(DeviceFound, &OptivoEptzClient::deviceFound);
    m_signals.insert(DeviceEptzEnable, &OptivoEptzClient::deviceEptzEnable);
    m_signals.insert(DeviceEptzSupport, &OptivoEptzClient::deviceEptzSupport);
    m_signals.insert(EptzImageReceived, &OptivoEptzClient::eptzImageReceived);
}

OptivoEptzClient::~OptivoEptzClient()
{
    m_stateManager->stopAllTimer();
    if (m_retryTimer.isActive())
        m_retryTimer.stop();
    // No notice of our own close reaches the actions: the client is going.
    m_socket.disconnect(this);
    m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void OptivoEptzClient::init(const QString& engineAddress)
{
    // The connections are unique, so calling init again does not double the handlers.
    connect(&m_socket, &QWebSocket::connected, this, &OptivoEptzClient::onSocketConnected, Qt::UniqueConnection);
    connect(&m_socket, &QWebSocket::disconnected, this, &OptivoEptzClient::onSocketDisconnected,
            Qt::UniqueConnection);
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &OptivoEptzClient::onSocketError, Qt::UniqueConnection);
    initRetryTimer();
    initEptzParamChangeTimer();

    QUrl url(engineAddress);
    // A port in the address is kept, so one ending in :9000 stays at 9000; without a port the
    // default is used. Path and query are replaced whatever the address held.
    url.setPort(url.port(kDefaultPort));
    url.setPath(QString::fromLatin1(kEndpointPath));
    url.setQuery(QString());
    // Kept because the retry timer opens the same address again.
    m_url = url.toString();
    m_socket.open(QUrl(m_url));
}

void OptivoEptzClient::initRetryTimer()
{
    connect(&m_retryTimer, &QTimer::timeout, this, &OptivoEptzClient::onRetryTimerTimeout, Qt::UniqueConnection);
    m_retryTimer.setSingleShot(true);
    // Only the interval is set here. The socket handlers start the timer, and as it is
    // single-shot, one start gives one new attempt.
    m_retryTimer.setInterval(static_cast<int>(OrvClock::scaled(kRetryMs)));
    m_retryTimer.stop();
}

void OptivoEptzClient::initEptzParamChangeTimer()
{
    connect(&m_eptzParamChangeTimer, &QTimer::timeout, this, &OptivoEptzClient::onEptzParamChangeTimerTimeout,
            Qt::UniqueConnection);
    m_eptzParamChangeTimer.setSingleShot(true);
    m_eptzParamChangeTimer.setInterval(kParamChangeFoldMs);
    m_eptzParamChangeTimer.stop();
}

QJsonObject OptivoEptzClient::getConnectParams(const QString& pluginId) const
{
    // Reads the notice flag, which onSocketConnected clears and onSocketDisconnected sets, and not
    // the state of the socket itself.
    return {{QStringLiteral("pluginId"), pluginId}, {QStringLiteral("connect"), !m_disconnectNotified}};
}

QJsonObject OptivoEptzClient::getGraphRunningParams(const QString& pluginId) const
{
    return {{QStringLiteral("pluginId"), pluginId}, {QStringLiteral("running"), m_graphRunning}};
}

QJsonObject OptivoEptzClient::getProfileModeParams(const QString& pluginId) const
{
    return {{QStringLiteral("pluginId"), pluginId}, {QStringLiteral("arMode"), m_arMode}};
}

QJsonObject OptivoEptzClient::getEptzSupportParams(const QString& pluginId, const QString& deviceId) const
{
    return {{QStringLiteral("pluginId"), pluginId},
            {QStringLiteral("deviceId"), deviceId},
            {QStringLiteral("support"), m_stateManager->getSupportOptions(deviceId)}};
}

QJsonObject OptivoEptzClient::getEptzEnableParams(const QString& pluginId, const QString& deviceId) const
{
    return {{QStringLiteral("pluginId"), pluginId},
            {QStringLiteral("deviceId"), deviceId},
            {QStringLiteral("mode"), m_stateManager->getCurrentDeviceMode(deviceId)},
            {QStringLiteral("enable"), m_stateManager->getRecordingEnabled(deviceId)}};
}

// ---- sending ----

QString OptivoEptzClient::getNewId()
{
    // Returns the number and moves on: at 7 it gives "7" and leaves 8. The request numbered last
    // is therefore m_messageId - 1, which sendSwitch relies on.
    return QString::number(m_messageId++);
}

void OptivoEptzClient::recordMessageHistory(const QString& id, const QVariantList& record)
{
    // Entry 0 is the request type. For queries about a camera, entry 1 is its id and, for a
    // picture, entry 2 is the preset index; the handlers read these places by number.
    m_messageHistory.insert(id, QVariant(record));
}

void OptivoEptzClient::socketSendMessage(const QJsonObject& message)
{
    // The result of sending is not looked at, so a request lost on a closed link shows only by its
    // missing answer.
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

QVariantList OptivoEptzClient::getOriginalSendParams(int id) const
{
    // An unknown number gives an empty list, which onMessageReceived takes as a reply to nothing
    // it asked.
    return m_messageHistory.value(QString::number(id)).toList();
}

void OptivoEptzClient::findDevice()
{
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(GET_DEVICE)});
    socketSendMessage(Optivo::ePTZ::getDeviceList(id));
}

void OptivoEptzClient::sendIsGraphRunning()
{
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(IS_GRAPHRUNNING)});
    socketSendMessage(isOptivoGraphRunning(id));
}

void OptivoEptzClient::sendCurrentProfileMode()
{
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(CURRENT_PROFILE_MODE)});
    socketSendMessage(currentProfileMode(id));
}

void OptivoEptzClient::sendIsSupport(const QString& deviceId)
{
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(IS_SUPPORTEPTZ), deviceId});
    socketSendMessage(isSupportEptz(id, deviceId));
}

void OptivoEptzClient::sendGetMode(const QString& deviceId)
{
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(GET_EPTZMODE), deviceId});
    socketSendMessage(getEptzMode(id, deviceId));
}

void OptivoEptzClient::sendGetPresetIndex(const QString& deviceId)
{
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(GET_EPTZPRESETINDEX), deviceId});
    socketSendMessage(getEptzPresetIndex(id, deviceId));
}

void OptivoEptzClient::sendUpdateImage(const QString& deviceId)
{
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(UPDATE_EPTZIMAGE), deviceId});
    socketSendMessage(updateEptzImage(id, deviceId));
}

void OptivoEptzClient::sendGetImage(const QString& deviceId, int index)
{
    // Checked before a number is taken, so a refused index leaves no record waiting for an answer.
    if (!isPresetIndex(index))
        return;
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(GET_EPTZIMAGE), deviceId, index});
    socketSendMessage(getEptzImage(id, deviceId, index));
}

void OptivoEptzClient::setCurrentFocusDevice(const QString& deviceId)
{
    const QString id = getNewId();
    // No handler belongs to this type; the record is simply cleared when the engine answers.
    recordMessageHistory(id, {QString::fromLatin1(SET_CURRENTDEVICE)});
    socketSendMessage(setCurrentDevice(id, deviceId));
}

void OptivoEptzClient::sendSetMode(int mode)
{
    const QString name = modeName(mode);
    // A mode without a name sends nothing and uses up no number.
    if (name.isEmpty())
        return;
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(SET_EPTZMODE)});
    socketSendMessage(setEptzMode(id, name));
}

void OptivoEptzClient::sendSetPresetIndex(int index)
{
    if (!isPresetIndex(index))
        return;
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(SET_EPTZPRESETINDEX), index});
    socketSendMessage(setEptzPresetIndex(id, index));
}

// ---- the link ----

void OptivoEptzClient::onSocketConnected()
{
    // The socket object is reused for each attempt, so the connection is unique to keep a
    // reconnect from handling messages twice.
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &OptivoEptzClient::onMessageReceived,
            Qt::UniqueConnection);
    connectWithStateManager();
    emit optivoSocketConnectChanged({{QStringLiteral("connect"), true}});
    // From now on onSocketError no longer starts the retry; onSocketDisconnected does.
    m_initialized = true;
    m_socketErrorLogged = false;
    m_retryLogged = false;
    m_disconnectNotified = false;
    m_retryTimer.stop();
    findDevice();
    sendIsGraphRunning();
    OptivoTimer::after(this, kProfileDelayMs, [this] { sendCurrentProfileMode(); });
    // The picture timers start later than the first queries, which go out at once or after the
    // profile delay.
    m_stateManager->delayStartAllTimer(kSwitchDelayMs);
}

void OptivoEptzClient::onSocketDisconnected()
{
    disconnectWithStateManager();
    m_stateManager->stopAllTimer();
    // No reply to a request of the lost link can come any more, nor does a
    // camera it selected stay selected for a switch.
    m_messageHistory.clear();
    endAllSwitchTurns();
    // Told once for each loss: further disconnected signals stay quiet until onSocketConnected
    // clears the flag.
    if (!m_disconnectNotified) {
        emit optivoSocketConnectChanged({{QStringLiteral("connect"), false}});
        m_disconnectNotified = true;
    }
    m_retryTimer.start();
}

void OptivoEptzClient::onSocketError(QAbstractSocket::SocketError error)
{
    if (!m_socketErrorLogged) {
        qCDebug(lcOptivo) << "[OptivoEptzClient][socket error]" << error;
        m_socketErrorLogged = true;
    }
    // Before the first successful connection an error starts the next attempt. Starting a timer
    // that already runs just begins its interval again.
    if (!m_initialized)
        m_retryTimer.start();
}

void OptivoEptzClient::onRetryTimerTimeout()
{
    // One line for each outage, not one for each attempt; the flag is cleared on connecting.
    if (!m_retryLogged) {
        qCDebug(lcOptivo) << "[OptivoEptzClient][m_retryTimer timeout][url]" << m_url;
        m_retryLogged = true;
    }
    m_socket.open(QUrl(m_url));
}

void OptivoEptzClient::connectWithStateManager()
{
    // Both a new link and a started graph come through here, so the connection must be unique or
    // one tick would send its requests twice.
    connect(m_stateManager.get(), &OptivoEptzStateManager::notifyImageTimerTimeout, this,
            &OptivoEptzClient::onUpdateImageTimerTimeout, Qt::UniqueConnection);
}

void OptivoEptzClient::disconnectWithStateManager()
{
    // No receiver is named, so this cuts every listener of the signal and not this client alone.
    disconnect(m_stateManager.get(), &OptivoEptzStateManager::notifyImageTimerTimeout, nullptr, nullptr);
}

// ---- receiving ----

void OptivoEptzClient::onMessageReceived(const QString& message)
{
    const QJsonObject reply = JsonStringConverter::getJsonObjFromQString(message);
    if (reply.isEmpty())
        return;
    // Events answer no request, so they are handled before any message number is looked at.
    if (reply.contains(QStringLiteral("event-type"))) {
        eventTypeHandle(reply);
        return;
    }
    const int id = intOf(reply.value(QStringLiteral("message-id")));
    // The answer to a switch's last request ends its turn with the camera.
    if (OptivoEptzSwitchTurn* turn = m_switchEnds.take(QString::number(id)))
        endSwitchTurn(turn);
    // The answer a switch waits for before it acts.
    if (OptivoEptzSwitchTurn* turn = m_switchChecks.take(QString::number(id)))
        onCurrentCameraAnswer(turn, reply);
    const QVariantList record = getOriginalSendParams(id);
    if (record.isEmpty() || record.at(0).toString().isEmpty())
        return;
    // Requests that set something, and the question for the current camera, match no branch below:
    // the switch tables above have used their answers, or they need nothing but the clean-up.
    const QString type = record.at(0).toString();
    if (type == QLatin1String(GET_DEVICE))
        messageReceivedGetDevice(reply, record);
    else if (type == QLatin1String(GET_EPTZIMAGE))
        messageReceivedGetEptzImage(reply, record);
    else if (type == QLatin1String(IS_SUPPORTEPTZ))
        messageReceivedIsSupport(reply, record);
    else if (type == QLatin1String(GET_EPTZMODE))
        messageReceivedGetEptzMode(reply, record);
    else if (type == QLatin1String(GET_EPTZPRESETINDEX))
        messageReceivedGetEptzPresetIndex(reply, record);
    else if (type == QLatin1String(IS_GRAPHRUNNING))
        messageReceivedIsGraphRunning(reply, record);
    else if (type == QLatin1String(CURRENT_PROFILE_MODE))
        messageReceivedCurrentProfileMode(reply, record);
    // A reply with any other status keeps its record, so a later reply with the same number still
    // finds its request.
    if (statusIs(reply, "ok") || statusIs(reply, "error"))
        m_messageHistory.remove(QString::number(id));
    // The numbers start over here and not in getNewId, so they keep rising without a jump while
    // one switch sends its requests, and its last number can be worked out by subtraction.
    if (m_messageId >= kLastMessageId)
        m_messageId = kFirstMessageId;
}

void OptivoEptzClient::messageReceivedGetDevice(const QJsonObject& reply, const QVariantList&)
{
    if (!statusIs(reply, "ok"))
        return;
    // The former list is kept to find the cameras that are gone, as the member is replaced before
    // the new list is announced.
    const QJsonArray old = m_deviceList;
    const QJsonArray devices =
        OrvPluginOptivo::OptivoDeviceList::bounded(reply.value(QStringLiteral("devices")).toArray(), "OptivoEptzClient");
    for (const QJsonValue& entry : old) {
        // The whole entry is compared, so a camera whose id stayed but whose other fields changed
        // also counts as gone here. The delayed check below then reads it again.
        if (devices.contains(entry))
            continue;
        const QString id = entry.toObject().value(QStringLiteral("id")).toString();
        // Its state is not known until it is read again, should it come back.
        m_stateManager->forgetDeviceEnableState(id);
        notifyOutsideEptzSupport(id, QJsonObject());
    }
    m_deviceList = devices;
    emit deviceListChanged(m_deviceList);
    // The check walks m_deviceList as it is when the delay ends, so a newer list that arrives
    // meanwhile is the one used.
    OptivoTimer::after(this, kDeviceCheckDelayMs, [this] { checkAllDeviceState(); });
}

void OptivoEptzClient::checkAllDeviceState()
{
    for (const QJsonValue& entry : std::as_const(m_deviceList)) {
        const QJsonObject device = entry.toObject();
        if (!device.contains(QStringLiteral("id")))
            continue;
        const QString id = device.value(QStringLiteral("id")).toString();
        // Two requests for each camera: a full list of 64 sends 128 messages in one go.
        sendIsSupport(id);
        sendGetMode(id);
    }
}

void OptivoEptzClient::messageReceivedIsSupport(const QJsonObject& reply, const QVariantList& record)
{
    if (record.size() < 2)
        return;
    // The camera is taken from the record of the request, so the reply need not name it.
    const QString deviceId = record.at(1).toString();
    if (statusIs(reply, "ok")) {
        qCDebug(lcOptivo) << "[OptivoEptzClient][messageReceivedIsSupport][status OK]" << reply;
        QJsonObject support = reply;
        // The status and number belong to the reply and not to the camera; without them the object
        // holds just what is stored and announced as support.
        support.remove(QStringLiteral("status"));
        support.remove(QStringLiteral("message-id"));
        m_stateManager->addDeviceSupportOption(deviceId, support);
        notifyOutsideEptzSupport(deviceId, support);
    } else {
        // The support recorded earlier stays as it was, and nothing is announced.
        qCInfo(lcOptivo) << "[OptivoEptzClient][messageReceivedIsSupport][error]" << reply;
    }
}

void OptivoEptzClient::messageReceivedGetEptzMode(const QJsonObject& reply, const QVariantList& record)
{
    if (record.size() < 2)
        return;
    const QString deviceId = record.at(1).toString();
    if (!statusIs(reply, "ok")) {
        // The actions show it off; the state is not known.
        m_stateManager->forgetDeviceEnableState(deviceId);
        notifyOutsideEptzEnable(deviceId, m_stateManager->getCurrentDeviceMode(deviceId), false);
        // Waiting toggles are woken after a failure too: resumeSwitchesWaitingFor looks at the
        // record again and fails those whose state is still unknown, sooner than their time-out
        // would.
        resumeSwitchesWaitingFor(deviceId);
        return;
    }
    const QString mode = reply.value(QStringLiteral("mode")).toString();
    const bool enable = reply.value(QStringLiteral("enable")).toBool(false);
    // Stored before the modes part ways, because the manual path announces it later from the
    // record, once the preset index has arrived.
    m_stateManager->updateDeviceEnableState(deviceId, enable);
    if (mode == QLatin1String("manual")) {
        m_stateManager->updateDeviceCurrentMode(deviceId, Manual);
        // Manual is only a provisional value. The answer to this request replaces it with the
        // preset index, and announces the state and wakes the waiting switches, so neither is done
        // here.
        sendGetPresetIndex(deviceId);
        return;
    }
    if (mode == QLatin1String("autoframing"))
        m_stateManager->updateDeviceCurrentMode(deviceId, AutoFraming);
    else if (mode == QLatin1String("speakertracking"))
        m_stateManager->updateDeviceCurrentMode(deviceId, SpeakerTracking);
    // An unknown mode name changes no record, so the mode announced is the one the state manager
    // already had.
    notifyOutsideEptzEnable(deviceId, m_stateManager->getCurrentDeviceMode(deviceId), enable);
    resumeSwitchesWaitingFor(deviceId);
}

void OptivoEptzClient::messageReceivedGetEptzPresetIndex(const QJsonObject& reply, const QVariantList& record)
{
    if (record.size() < 2 || !statusIs(reply, "ok"))
        return;
    const QString deviceId = record.at(1).toString();
    // The preset index is stored as the camera's mode: presets and modes share one range of
    // numbers, as in sendSwitch.
    m_stateManager->updateDeviceCurrentMode(deviceId, intOf(reply.value(QStringLiteral("index"))));
    notifyOutsideEptzEnable(deviceId, m_stateManager->getCurrentDeviceMode(deviceId),
                            m_stateManager->getRecordingEnabled(deviceId));
    resumeSwitchesWaitingFor(deviceId);
}

void OptivoEptzClient::messageReceivedGetEptzImage(const QJsonObject& reply, const QVariantList& record)
{
    if (record.size() < 3)
        return;
    if (statusIs(reply, "error")) {
        qCInfo(lcOptivo) << "[OptivoEptzClient][messageReceivedGetEptzImage][error]"
                         << reply.value(QStringLiteral("error")).toString();
        return;
    }
    const QString deviceId = record.at(1).toString();
    const int index = record.at(2).toInt();
    // The rest happens in the callback, since the path is not known before the picture has been
    // stored. Camera and index are copied into it because the record is removed soon after.
    m_imageHelper->saveImage(reply.value(QStringLiteral("image")).toString(), deviceId, index, this,
                             [this, deviceId, index](const QString& path) {
                                 // A picture that could not be stored is announced to nobody.
                                 if (path.isEmpty())
                                     return;
                                 // Recorded before it is announced, so that the next
                                 // queryOptivoEptzImage can answer from the record without asking
                                 // the engine.
                                 m_stateManager->updateDeviceImagePath(deviceId, index, path);
                                 notifyOutsideEptzImageReceived(deviceId, index, path);
                             });
}

void OptivoEptzClient::messageReceivedIsGraphRunning(const QJsonObject& reply, const QVariantList&)
{
    if (!statusIs(reply, "ok"))
        return;
    const bool running = reply.value(QStringLiteral("running")).toBool(false);
    emit optivoGraphRunningChanged({{QStringLiteral("running"), running}});
    m_graphRunning = running;
}

void OptivoEptzClient::messageReceivedCurrentProfileMode(const QJsonObject& reply, const QVariantList&)
{
    if (!statusIs(reply, "ok"))
        return;
    // Mode 2 alone counts as AR. A missing or non-numeric mode reads as 0 and so as not AR.
    const bool arMode = intOf(reply.value(QStringLiteral("mode"))) == 2;
    emit optivoArModeChanged({{QStringLiteral("arMode"), arMode}});
    m_arMode = arMode;
}

void OptivoEptzClient::eventTypeHandle(const QJsonObject& event)
{
    const QString type = event.value(QStringLiteral("event-type")).toString();
    qCDebug(lcOptivo) << "[OptivoEptzClient][eventTypeHandle][eventType]" << type;
    if (type == QLatin1String("eptzParamChange") && event.contains(QStringLiteral("id"))) {
        const QString id = event.value(QStringLiteral("id")).toString();
        qCDebug(lcOptivo) << "[OptivoEptzClient][eventTypeHandle][eptzDeviceId]" << id;
        // The timer's object name carries the camera id to the time-out. Each event starts the
        // interval again, so a burst of changes, as while a picture is being moved, ends in one
        // query for the id named last.
        m_eptzParamChangeTimer.setObjectName(id);
        m_eptzParamChangeTimer.start();
    } else if (type == QLatin1String("graphStateChange") && event.contains(QStringLiteral("isRunning"))) {
        m_graphRunning = event.value(QStringLiteral("isRunning")).toBool();
        emit optivoGraphRunningChanged({{QStringLiteral("running"), m_graphRunning}});
        if (m_graphRunning) {
            sendCurrentProfileMode();
            // The cameras are asked and the picture ticks attached again only after the delay, not
            // in the moment the graph reports that it runs.
            OptivoTimer::after(this, kProfileDelayMs, [this] {
                checkAllDeviceState();
                connectWithStateManager();
            });
        } else {
            // The state manager's timers may go on, but their ticks reach nobody, so they send no
            // picture requests while the graph stands still.
            disconnectWithStateManager();
        }
    } else if (type == QLatin1String("deviceChange") && event.contains(QStringLiteral("id"))
               && event.contains(QStringLiteral("action"))) {
        // The action itself is not looked at: whether a camera came or went, the list is read anew
        // and compared.
        findDevice();
    } else if (type == QLatin1String("currentProfileChange")) {
        OptivoTimer::after(this, kProfileDelayMs, [this] { sendCurrentProfileMode(); });
    }
}

void OptivoEptzClient::onEptzParamChangeTimerTimeout()
{
    const QString id = m_eptzParamChangeTimer.objectName();
    if (id.isEmpty())
        return;
    qCDebug(lcOptivo) << "[OptivoEptzClient][m_eptzParamChangeTimer timeout][device id getMode]" << id;
    sendGetMode(id);
    // Cleared after use, so that the name stands for a camera only while a change is waiting to be
    // queried.
    m_eptzParamChangeTimer.setObjectName(QString());
}

// ---- operations of the camera service ----

bool OptivoEptzClient::isDeviceInCurrentList(const QString& deviceId) const
{
    // Refused at once, because an entry without an id reads as an empty string and would otherwise
    // match.
    if (deviceId.isEmpty())
        return false;
    for (const QJsonValue& entry : m_deviceList) {
        if (entry.toObject().value(QStringLiteral("id")).toString() == deviceId)
            return true;
    }
    return false;
}

// Starts a switch and returns before it is done. A camera that is not listed or supports none of
// the modes ends here without an eptzSwitchOutcome; a switch that gets its turn object reports its
// result through that signal.
void OptivoEptzClient::manipulateOptivo(const QString& deviceId, Mode mode, SwitchOption option,
                                        bool currentEnabled, const QString& pluginId)
{
    qCDebug(lcOptivo) << "[OptivoEptzClient][manipulateOptivo][device]" << deviceId;
    qCDebug(lcOptivo) << "[OptivoEptzClient][manipulateOptivo][mode]" << int(mode);
    qCDebug(lcOptivo) << "[OptivoEptzClient][manipulateOptivo][option]" << int(option);
    if (!isDeviceInCurrentList(deviceId)) {
        qCWarning(lcOptivo) << "[OptivoEptzClient][manipulateOptivo][Not in current deviceList return]";
        return;
    }
    const SupportEptzContract flags = SupportEptzContract()(m_stateManager->getSupportOptions(deviceId));
    // One supported kind of framing is enough to go on.
    if (!flags.manual && !flags.autoframing && !flags.speakertracking && !flags.zc66aiframing) {
        qCWarning(lcOptivo) << "[OptivoEptzClient][manipulateOptivo][manual, autoframing, speakertracking, "
                               "zc66aiframing][all false return]";
        return;
    }
    // The enable, mode and preset requests name no camera: they act on the
    // engine's current one, which every sender of the plug-in sets only in
    // its turn, but which the engine's own window or another program may
    // set at any time without this link hearing of it.
    auto* turn = new OptivoEptzSwitchTurn(this);
    turn->pluginId = pluginId;
    turn->deviceId = deviceId;
    turn->mode = mode;
    turn->option = option;
    turn->currentEnabled = currentEnabled;
    // Registered before selecting, because take may run the selection at once, and it refuses a
    // turn that is not in this set.
    m_switchTurns.insert(turn);
    selectForSwitch(turn);
}

void OptivoEptzClient::selectForSwitch(OptivoEptzSwitchTurn* turn)
{
    ++turn->tries;
    // The wish may run much later, from the queue. The guarded pointer covers a turn already
    // deleted, and the look into m_switchTurns covers one that has ended but still awaits its
    // deferred deletion.
    const QPointer<OptivoEptzSwitchTurn> guard(turn);
    Selection::take(
        turn,
        [this, guard] {
            if (!guard || !m_switchTurns.contains(guard))
                return false;
            setCurrentFocusDevice(guard->deviceId);
            // Started even when the link is down. The selection then passes to the next user, and
            // askCurrentCamera finds the turn no longer holding it and reports the failure.
            OptivoTimer::after(guard, kSwitchDelayMs, [this, guard] { askCurrentCamera(guard); });
            // Sent on a link that is down, it is lost: the turn goes on.
            return m_socket.state() == QAbstractSocket::ConnectedState;
        },
        kSwitchDelayMs);
}

void OptivoEptzClient::askCurrentCamera(OptivoEptzSwitchTurn* turn)
{
    if (!m_switchTurns.contains(turn))
        return;
    // The holding bound may have taken the selection away in the meantime; another sender's camera
    // may then be current.
    if (!Selection::holds(turn)) {
        failSwitch(turn, QStringLiteral("its turn with the camera ended before it could act"));
        return;
    }
    const QString id = getNewId();
    recordMessageHistory(id, {QString::fromLatin1(GET_CURRENTDEVICE)});
    // Entered before sending, so that the answer finds its turn in onMessageReceived.
    m_switchChecks.insert(id, turn);
    socketSendMessage(getCurrentDevice(id));
    const QPointer<OptivoEptzSwitchTurn> guard(turn);
    OptivoTimer::afterReplyWait(turn, Selection::kHoldMs, [this, guard, id] {
        // Does nothing once the answer has come, as the entry is gone by then. The number also
        // keeps this time-out apart from a later try of the same turn, which asks under a new one.
        if (guard && m_switchChecks.value(id) == guard.data()) {
            m_switchChecks.remove(id);
            failSwitch(guard, QStringLiteral("the engine did not say which camera is current"));
        }
    });
}

void OptivoEptzClient::onCurrentCameraAnswer(OptivoEptzSwitchTurn* turn, const QJsonObject& reply)
{
    if (!m_switchTurns.contains(turn))
        return;
    if (!Selection::holds(turn)) {
        failSwitch(turn, QStringLiteral("its turn with the camera ended before it could act"));
        return;
    }
    // An error reply is treated as naming no camera, which is never a confirmation, so it leads to
    // another try.
    const QString named = statusIs(reply, "ok") ? Selection::reportedCamera(reply) : QString();
    if (Selection::confirms(named, turn->deviceId)) {
        sendSwitch(turn);
        return;
    }
    // Another camera was made current after this switch selected its own
    // (or the engine does not say which one is): what it sends now would
    // act on that one. It selects its camera again in a new turn, behind
    // the senders that wait for theirs.
    qCInfo(lcOptivo) << "[OptivoEptzClient][manipulateOptivo][the engine's current camera]"
                     << (named.isEmpty() ? QStringLiteral("(none named)") : named) << "not" << turn->deviceId;
    // The count went up when the selection was asked for, so with a limit of 3 the third answer
    // that does not confirm ends the switch.
    if (turn->tries >= kSwitchTries) {
        failSwitch(turn, QStringLiteral("another camera stayed the engine's current one"));
        return;
    }
    // Giving first lets the next waiting sender run, and the new wish then joins the end of the
    // queue. With nobody waiting, the camera is selected again at once.
    Selection::give(turn);
    selectForSwitch(turn);
}

void OptivoEptzClient::waitForCameraState(OptivoEptzSwitchTurn* turn)
{
    // The state is asked for once in the life of a turn, which rules out a loop of reading and
    // waiting.
    if (turn->stateRead)
        return;
    turn->stateRead = true;
    m_stateWaits.insert(turn->deviceId, turn);
    sendGetMode(turn->deviceId);
    const QPointer<OptivoEptzSwitchTurn> guard(turn);
    OptivoTimer::afterReplyWait(turn, Selection::kHoldMs, [this, guard] {
        // remove tells how many entries it took out: none means that an answer has already woken
        // the turn, and the time-out then has no effect.
        if (guard && m_stateWaits.remove(guard->deviceId, guard) > 0)
            failSwitch(guard, QStringLiteral("the engine did not say the camera's ePTZ state in time"));
    });
}

void OptivoEptzClient::resumeSwitchesWaitingFor(const QString& deviceId)
{
    // The waiting turns are copied and their entries removed before the loop, because sending or
    // failing a switch can end turns, and that edits the same table. Any mode answer for the
    // camera wakes them, not just the one to their own request.
    const QList<OptivoEptzSwitchTurn*> waiting = m_stateWaits.values(deviceId);
    m_stateWaits.remove(deviceId);
    for (OptivoEptzSwitchTurn* turn : waiting) {
        // A turn may have ended while an earlier one in this list was handled.
        if (!m_switchTurns.contains(turn))
            continue;
        if (!m_stateManager->isRecordingEnabled(deviceId)) {
            failSwitch(turn, QStringLiteral("the engine did not say the camera's ePTZ state"));
        } else if (!Selection::holds(turn)) {
            failSwitch(turn, QStringLiteral("its turn with the camera ended before it could act"));
        } else {
            // On in another mode counts as off for this switch. If the camera is on with
            // AutoFraming and the toggle is for SpeakerTracking, this is false, so sendSwitch
            // enables ePTZ and sets the new mode instead of turning it off.
            turn->currentEnabled = m_stateManager->isEnabled(deviceId)
                                   && m_stateManager->getCurrentDeviceMode(deviceId) == turn->mode;
            sendSwitch(turn);
        }
    }
}

void OptivoEptzClient::sendSwitch(OptivoEptzSwitchTurn* turn)
{
    // A toggle switches the camera's ePTZ the other way from its state: a
    // camera whose state was never read (or is gone from the records) could
    // be switched the same way it already is. Its state is read first, in
    // the switch's turn with the camera.
    if (turn->option == Toggle && !m_stateManager->isRecordingEnabled(turn->deviceId)) {
        waitForCameraState(turn);
        return;
    }
    const int modeValue = turn->mode;
    const int optionValue = turn->option;
    // The enable request takes its number first, ahead of the mode and preset requests that draw
    // theirs below.
    const QString id = getNewId();
    const auto sendEnable = [&](bool enable) {
        recordMessageHistory(id, {QString::fromLatin1(SET_ENABLE_EPTZ)});
        socketSendMessage(setEnableEptz(id, enable));
    };
    if (optionValue == Toggle) {
        sendEnable(!turn->currentEnabled);
    } else if (optionValue == On) {
        sendEnable(true);
    } else if (optionValue == Off) {
        sendEnable(false);
    }
    if (optionValue != Off) {
        // The same value goes to both: a mode with a name sends the first, a valid preset index
        // the second, and each method drops what does not fit. They follow a toggle in either
        // direction.
        sendSetMode(modeValue);
        sendSetPresetIndex(modeValue);
    }
    // From here a lost link ends the turn without a failure, since the outcome below has been
    // reported. That outcome means the requests were sent, not that the engine accepted them.
    turn->sent = true;
    emit eptzSwitchOutcome({{QStringLiteral("pluginId"), turn->pluginId},
                            {QStringLiteral("deviceId"), turn->deviceId},
                            {QStringLiteral("done"), true}});
    // If the enable request had number 10 and the mode 11, the counter stands at 12 and the last
    // is 11; with a preset request as well it is 12.
    const QString last = QString::number(m_messageId - 1);
    // Without a record there is no answer to wait for, so the selection is given back now.
    if (!m_messageHistory.contains(last)) {
        endSwitchTurn(turn);
        return;
    }
    // The turn keeps the selection until this answer, so that no other face changes the camera
    // while the requests are still being worked on.
    m_switchEnds.insert(last, turn);
}

void OptivoEptzClient::failSwitch(OptivoEptzSwitchTurn* turn, const QString& reason)
{
    qCWarning(lcOptivo).noquote() << "[OptivoEptzClient][manipulateOptivo][not switched]" << turn->deviceId << reason;
    // Built before the turn ends and emitted after it, so a slot that starts a new switch finds
    // this one's place already free.
    const QJsonObject outcome{{QStringLiteral("pluginId"), turn->pluginId},
                              {QStringLiteral("deviceId"), turn->deviceId},
                              {QStringLiteral("done"), false},
                              {QStringLiteral("reason"), reason}};
    endSwitchTurn(turn);
    emit eptzSwitchOutcome(outcome);
}

void OptivoEptzClient::endSwitchTurn(OptivoEptzSwitchTurn* turn)
{
    // Taking it out of the set first makes a second call harmless, also one that comes about while
    // the selection passes on below.
    if (!m_switchTurns.remove(turn))
        return;
    // The tables hold plain pointers, so every entry for this turn must go before the object does;
    // a late answer or time-out would otherwise reach a deleted turn.
    for (auto it = m_stateWaits.begin(); it != m_stateWaits.end();) {
        if (it.value() == turn)
            it = m_stateWaits.erase(it);
        else
            ++it;
    }
    for (QHash<QString, OptivoEptzSwitchTurn*>* waits : {&m_switchEnds, &m_switchChecks}) {
        for (auto it = waits->begin(); it != waits->end();) {
            if (it.value() == turn)
                it = waits->erase(it);
            else
                ++it;
        }
    }
    // Its place goes now; the object later, as this may run in its own
    // timer's call.
    Selection::give(turn);
    turn->deleteLater();
}

void OptivoEptzClient::endAllSwitchTurns()
{
    // A copy, because ending a turn removes it from m_switchTurns during the loop.
    const QSet<OptivoEptzSwitchTurn*> turns = m_switchTurns;
    for (OptivoEptzSwitchTurn* turn : turns) {
        if (turn->sent)
            endSwitchTurn(turn);
        else
            failSwitch(turn, QStringLiteral("the link to the engine was lost"));
    }
}

void OptivoEptzClient::queryOptivoEptzImage(const QString& deviceId, int presetIndex)
{
    if (!isPresetIndex(presetIndex))
        return;
    // The camera's picture timer is started even when its ePTZ is off and this query gets no
    // picture.
    m_stateManager->startPresetImageTimer(deviceId);
    if (!m_stateManager->isEnabled(deviceId))
        return;
    const QString path = m_stateManager->getStoredImagePath(deviceId, presetIndex);
    // A stored picture answers at once, without a request to the engine.
    if (!path.isEmpty()) {
        notifyOutsideEptzImageReceived(deviceId, presetIndex, path);
        return;
    }
    // The engine is told to renew its picture before it is asked for it; the result arrives later
    // through messageReceivedGetEptzImage.
    sendUpdateImage(deviceId);
    sendGetImage(deviceId, presetIndex);
}

void OptivoEptzClient::onUpdateImageTimerTimeout(const QJsonObject& params)
{
    const QString deviceId = params.value(QStringLiteral("deviceId")).toString();
    const QJsonArray indexes = params.value(QStringLiteral("updatePresetIndexs")).toArray();
    if (deviceId.isEmpty() || indexes.isEmpty())
        return;
    // One renewal serves all the presets of this tick; the pictures themselves are fetched one by
    // one.
    sendUpdateImage(deviceId);
    QList<int> list;
    for (const QJsonValue& value : indexes)
        list.append(intOf(value));
    sendImageSteps(deviceId, list);
}

// One getEptzImage now, the next one a pacing step later, without blocking
// the thread that serves the interface.
void OptivoEptzClient::sendImageSteps(const QString& deviceId, QList<int> indexes)
{
    if (indexes.isEmpty())
        return;
    // Each step works on its own copy of what is left: three indexes are sent at zero, one and two
    // pacing steps, and the last call sets no timer. An invalid index sends nothing but still uses
    // its step.
    sendGetImage(deviceId, indexes.takeFirst());
    if (indexes.isEmpty())
        return;
    OptivoTimer::after(this, kImageStepMs, [this, deviceId, indexes] { sendImageSteps(deviceId, indexes); });
}

void OptivoEptzClient::updateRecordingData(const QJsonObject& params)
{
    const QString pluginId = params.value(QStringLiteral("pluginId")).toString();
    const QString deviceId = params.value(QStringLiteral("deviceId")).toString();
    const int mode = intOf(params.value(QStringLiteral("mode")));
    // The mere presence of the key unregisters the action; its value is not read, and camera and
    // mode are then ignored.
    if (params.contains(QStringLiteral("unregister"))) {
        m_stateManager->removeUnusedData(pluginId);
    } else if (!deviceId.isEmpty()) {
        m_stateManager->updatePluginTables(pluginId, deviceId, mode);
        // The timers are brought up to date after the tables have changed, so that they reflect
        // the new entry.
        m_stateManager->updateTimer();
    } else {
        // An action without a camera is answered with empty support for an empty id.
        notifyOutsideEptzSupport(QString(), QJsonObject());
    }
}

// ---- signals to the service ----

void OptivoEptzClient::notifyOutside(signalType type, const QJsonObject& params)
{
    const auto it = m_signals.constFind(type);
    if (it == m_signals.constEnd())
        return;
    (this->*(it.value()))(params);
}

void OptivoEptzClient::notifyOutsideEptzSupport(const QString& deviceId, const QJsonObject& support)
{
    // An empty support object stands for no ePTZ at all, as sent for a camera that left the list.
    notifyOutside(DeviceEptzSupport, {{QStringLiteral("deviceId"), deviceId}, {QStringLiteral("support"), support}});
}

void OptivoEptzClient::notifyOutsideEptzEnable(const QString& deviceId, int mode, bool enable)
{
    notifyOutside(DeviceEptzEnable, {{QStringLiteral("deviceId"), deviceId},
                                     {QStringLiteral("enable"), enable},
                                     {QStringLiteral("mode"), mode}});
}

void OptivoEptzClient::notifyOutsideEptzImageReceived(const QString& deviceId, int presetIndex,
                                                      const QString& storedPath)
{
    // Reached both after a fresh picture was stored and when a stored one answers a query, so
    // receivers cannot tell the two apart.
    notifyOutside(EptzImageReceived, {{QStringLiteral("deviceId"), deviceId},
                                      {QStringLiteral("presetIndex"), presetIndex},
                                      {QStringLiteral("storedPath"), storedPath}});
}

void OptivoEptzClient::notifyOutsideDeviceFoundResult(const QString& deviceId, bool found)
{
    notifyOutside(DeviceFound, {{QStringLiteral("deviceId"), deviceId}, {QStringLiteral("found"), found}});
}
