#include "OptivoCameraKeyFace.h"
#include "OptivoTimer.h"

#include "OptivoLog.h"
#include "engine/COptivoConnector.h"
#include "engine/OptivoCameraSelection.h"
#include "engine/OptivoDeviceList.h"

#include "constants/KxRemoteCommands.h"
#include "delegates/KxMixerPluginDelegate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>

namespace OrvPluginOptivo {

namespace {

int versionValue(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    bool ok = false;
    const int major = parts.value(0).toInt(&ok);
    const int majorValue = ok ? major : 0;
    const int minor = parts.value(1).toInt(&ok);
    const int minorValue = ok ? minor : 0;
    return majorValue * 1000 + minorValue;
}

QString indented(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

} // namespace

OptivoCameraKeyFace::OptivoCameraKeyFace(QWidget* parent)
    : QWidget(parent), m_mixerDelegate(new KxMixerPluginDelegate())
{
    connect(m_mixerDelegate, &KxMixerPluginDelegate::response, this, &OptivoCameraKeyFace::response);
}

OptivoCameraKeyFace::~OptivoCameraKeyFace()
{
    OptivoCameraSelection::leave(this);
    m_ledState = LedOff;
    if (m_ledForce || m_ledSent != LedOff) {
        m_ledForce = false;
        m_ledSent = LedOff;
        sendLedLevel(0);
    }
    if (m_joined && g_OptivoConnector) {
        disconnect(g_OptivoConnector, nullptr, this, nullptr);
        if (!m_knobFace && g_OptivoConnector->deleteObj() <= 0) {
            delete g_OptivoConnector;
            g_OptivoConnector = nullptr;
        }
    }
    delete m_mixerDelegate;
}

bool OptivoCameraKeyFace::CheckApiVersion(const QString& version)
{
    return versionValue(version) >= versionValue(QStringLiteral("2.4"));
}

QJsonObject OptivoCameraKeyFace::getJsonFromQString(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

void OptivoCameraKeyFace::joinConnector()
{
    // A knob face's first poll of an existing connector goes through the
    // clock (tests scale it); a key face's is real time.
    const auto firstPoll = [this] {
        if (m_knobFace)
            OptivoTimer::afterScaled(this, firstOpenDelayMs(), [this] { onDelayOpen(); });
        else
            OptivoTimer::after(this, firstOpenDelayMs(), [this] { onDelayOpen(); });
    };
    m_objId = -1;
    if (g_OptivoConnector) {
        m_objId = int(g_OptivoConnector->getObjId());
        setConnectorNewConnect();
        firstPoll();
    } else {
        QWriteLocker lock(&g_locker_Optivo);
        if (g_OptivoConnector) {
            m_objId = int(g_OptivoConnector->getObjId());
            setConnectorNewConnect();
            firstPoll();
        } else {
            g_OptivoConnector = new COptivoConnector();
            setConnectorNewConnect();
            g_OptivoConnector->ConnectToOptivo();
            m_objId = int(g_OptivoConnector->getObjId());
        }
    }
    m_joined = true;
    m_connected = g_OptivoConnector->bIsConnected();
    m_requestsBlocked = !m_connected;
    m_graphRunning = m_supportMode = m_apiSupported = false;
}

void OptivoCameraKeyFace::selectCameraInTurn(int localId, std::function<bool()> wanted)
{
    OptivoCameraSelection::take(this, [this, localId, wanted = std::move(wanted)] {
        if ((wanted && !wanted()) || !g_OptivoConnector || !m_connected || m_requestsBlocked)
            return false;
        return sendOptivoRequest(QStringLiteral("setCurrentDevice"), QString::number(localId),
                                 QJsonObject{{QStringLiteral("id"), m_deviceId}});
    });
}

void OptivoCameraKeyFace::logPressIgnored(const char* why) const
{
    qCInfo(lcOptivo).noquote() << QStringLiteral("[%1] %2: a press ignored: %3")
                                      .arg(QLatin1String(metaObject()->className()), m_deviceId, QLatin1String(why));
}

bool OptivoCameraKeyFace::startPressInTurn(int localId)
{
    if (m_pressOut) {
        logPressIgnored("an earlier press is still out");
        return false;
    }
    m_pressOut = true;
    m_pressNotDone.clear();
    m_pressSelectId = localId;
    m_pressTries = 0;
    selectForPress();
    return true;
}

void OptivoCameraKeyFace::selectForPress()
{
    ++m_pressTries;
    const int mark = ++m_pressMark;
    selectCameraInTurn(m_pressSelectId, [this, mark] {
        if (!m_pressOut || mark != m_pressMark)
            return false;
        OptivoTimer::afterReplyWait(this, kPressTimeoutMs, [this, mark] {
            if (m_pressOut && mark == m_pressMark)
                failPress(QStringLiteral("the engine did not answer in time"));
        });
        return true;
    });
}

void OptivoCameraKeyFace::checkPressCamera()
{
    if (!m_pressOut)
        return;
    m_pressCheckMark = m_pressMark;
    sendOptivoRequest(QStringLiteral("getCurrentDevice"), QString::number(kPressCameraCheck));
}

void OptivoCameraKeyFace::onPressCameraCheck(const QJsonObject& reply, bool ok)
{
    // Answers come in the order asked on the one link: a check answered
    // while no check of this press is out is an earlier press's.
    if (!m_pressOut || m_pressCheckMark != m_pressMark)
        return;
    m_pressCheckMark = -1;
    if (!OptivoCameraSelection::holds(this)) {
        failPress(QStringLiteral("its turn with the camera ended before it could act"));
        return;
    }
    const QString named = ok ? OptivoCameraSelection::reportedCamera(reply) : QString();
    if (OptivoCameraSelection::confirms(named, m_deviceId)) {
        sendPressSwitch();
        releasePress();
        notePressReadiness();
        return;
    }
    qCInfo(lcOptivo).noquote() << QStringLiteral("[%1] %2: the engine's current camera is %3")
                                      .arg(QLatin1String(metaObject()->className()), m_deviceId,
                                           named.isEmpty() ? QStringLiteral("(none named)") : named);
    if (m_pressTries >= kPressTries) {
        failPress(QStringLiteral("another camera stayed the engine's current one"));
        return;
    }
    // A new turn, behind the senders that wait for theirs.
    OptivoCameraSelection::give(this);
    selectForPress();
}

void OptivoCameraKeyFace::failPress(const QString& reason)
{
    releasePress();
    qCWarning(lcOptivo).noquote() << QStringLiteral("[%1] %2: a press not done: %3")
                                         .arg(QLatin1String(metaObject()->className()), m_deviceId, reason);
    m_pressNotDone = reason;
    notePressReadiness();
}

void OptivoCameraKeyFace::setConnectorNewConnect()
{
    COptivoConnector* c = g_OptivoConnector;
    if (!c)
        return;
    connect(c, SIGNAL(onOpen()), this, SLOT(onOpened()));
    connect(c, SIGNAL(onClose()), this, SLOT(onClosed()));
    connect(c, SIGNAL(onRxMessage(QString)), this, SLOT(onMessage(QString)));
    if (usesDevices()) {
        connect(c, SIGNAL(updateDeviceList(QString)), this, SLOT(onUpdateDeviceList(QString)));
        connect(c, SIGNAL(updateCurrentDevice(QString)), this, SLOT(onUpdateCurrentDevice(QString)));
        connect(c, SIGNAL(replyDeviceFunctions(QString, QList<bool>)), this,
                SLOT(onReplyDeviceFunctions(QString, QList<bool>)));
    }
    connect(c, SIGNAL(replyRequest(QString)), this, SLOT(onReplyRequest(QString)));
    connect(c, SIGNAL(graphRunningChanged(bool)), this, SLOT(onGraphRunningChanged(bool)));
    connect(c, SIGNAL(supportModeChanged(bool)), this, SLOT(onSupportModeChanged(bool)));
}

QString OptivoCameraKeyFace::encodeMsgId(int n) const
{
    return QString::number(qint64(m_objId) * 1000 + n);
}

int OptivoCameraKeyFace::decoderMsgId(int id) const
{
    return id / 1000 == m_objId ? id % 1000 : -1;
}

bool OptivoCameraKeyFace::sendOptivoRequest(const QString& requestType, const QString& messageId,
                                            const QJsonObject& params)
{
    if (requestType.isEmpty())
        return false;
    bool ok = false;
    const int n = messageId.toInt(&ok);
    if (!ok || n <= 0)
        return false;
    if (!g_OptivoConnector || !m_connected)
        return false;
    QJsonObject request = params;
    request.insert(QStringLiteral("request-type"), requestType);
    request.insert(QStringLiteral("message-id"), encodeMsgId(n));
    const QString text = indented(request);
    if (!m_requestsBlocked) {
        g_OptivoConnector->sendOptivoRequest(text);
        qCDebug(lcOptivo) << "[MSG][sendOptivoRequest]" << text;
    }
    return true;
}

void OptivoCameraKeyFace::onDelayOpen()
{
    if (g_OptivoConnector && g_OptivoConnector->bIsConnected())
        onOpened();
    else
        OptivoTimer::after(this, 500, [this] { onDelayOpen(); });
}

void OptivoCameraKeyFace::onOpened()
{
    COptivoConnector* c = g_OptivoConnector;
    if (!c)
        return;
    m_requestsBlocked = false;
    m_connected = true;
    if (!usesDevices()) {
        // A face without a camera: the engine flags, the LED, the state,
        // and its evaluation half a second later.
        m_graphRunning = c->isGraphRunning();
        emit graphRunningChanged(m_graphRunning);
        const QString version = c->getApiVersion();
        if (version != QLatin1String("INVALID")) {
            m_apiSupported = CheckApiVersion(version);
            emit supportApiVersionChanged(m_apiSupported);
        } else {
            OptivoTimer::after(this, 500, [this] { updateApiVersionString(); });
        }
        m_supportMode = c->isSupportMode();
        emit supportModeChanged(m_supportMode);
        sendLedLevel(100);
        m_runState = NotUsable;
        emit connectStateChange(1);
        OptivoTimer::after(this, 500, [this] { updateRunTimeUi(); });
        return;
    }
    sendLedLevel(100);
    m_runState = NotUsable;
    openStarting();
    emit connectStateChange(1);
    m_graphRunning = c->isGraphRunning();
    emit graphRunningChanged(m_graphRunning);
    const QString version = c->getApiVersion();
    if (version != QLatin1String("INVALID")) {
        m_apiSupported = CheckApiVersion(version);
        emit supportApiVersionChanged(m_apiSupported);
    } else {
        OptivoTimer::after(this, 500, [this] { updateApiVersionString(); });
    }
    m_supportMode = c->isSupportMode();
    emit supportModeChanged(m_supportMode);
    showLook();
    refreshKeyState();
    if (usesDevices()) {
        c->getDeviceList(m_objId);
        c->getCurrentDevice(m_objId);
    }
    if (evaluatesAfterOpen()) {
        OptivoTimer::after(this, 500, [this] { updateRunTimeUi(); });
        afterOpen();
    }
    if (usesDevices()) {
        beforeSupportCheck();
        OptivoTimer::after(this, 100, [this] { delayOnRequestUpdateSupportFuncions(); });
    }
}

void OptivoCameraKeyFace::onClosed()
{
    if (!m_connected)
        return;
    sendLedLevel(0);
    m_runState = NoLink;
    emit connectStateChange(0);
    m_requestsBlocked = true;
    m_connected = false;
    m_graphRunning = m_supportMode = m_apiSupported = false;
    // Whatever the engine was asked to select is void with the link.
    OptivoCameraSelection::give(this);
    onLinkClosed();
    showLook();
    refreshKeyState();
}

void OptivoCameraKeyFace::updateApiVersionString()
{
    QString version = g_OptivoConnector ? g_OptivoConnector->getApiVersion() : QStringLiteral("INVALID");
    if (version == QLatin1String("INVALID"))
        version = QStringLiteral("0.0");
    m_apiSupported = CheckApiVersion(version);
    emit supportApiVersionChanged(m_apiSupported);
    updateRunTimeUi();
}

void OptivoCameraKeyFace::fillDevices(const QJsonArray& array)
{
    for (const QJsonValue& value : array) {
        const QJsonObject device = value.toObject();
        const QString id = device.value(QStringLiteral("id")).toString();
        const QString name = device.value(QStringLiteral("name")).toString();
        if (!id.isEmpty() && !name.isEmpty())
            m_devices.insert(id, name);
    }
}

void OptivoCameraKeyFace::onMessage(QString msg)
{
    const QJsonObject o = getJsonFromQString(msg);
    if (o.isEmpty())
        return;
    if (o.contains(QStringLiteral("status"))) {
        const QJsonValue idValue = o.value(QStringLiteral("message-id"));
        const int id = idValue.isDouble() ? idValue.toInt() : 0;
        const int local = decoderMsgId(id);
        if (local == -1)
            return;
        const QString status = o.value(QStringLiteral("status")).toString();
        const bool ok = status == QLatin1String("ok");
        if (ok && usesDevices() && (local == 3 || local == 10)) {
            if (m_connected) {
                const QJsonArray array =
                    OptivoDeviceList::bounded(o.value(QStringLiteral("devices")).toArray(), "OptivoCameraKeyFace");
                if (!array.isEmpty()) {
                    m_devices.clear();
                    fillDevices(array);
                    emit deviceListChanged(indented(QJsonObject{{QStringLiteral("data"), array}}));
                    updateRunTimeUi();
                }
            }
        } else if (ok && usesDevices() && local == 11) {
            if (m_connected) {
                const QString id11 = o.contains(QStringLiteral("id")) ? o.value(QStringLiteral("id")).toString()
                                                                       : o.value(QStringLiteral("name")).toString();
                if (id11 != m_currentDeviceId)
                    m_currentDeviceId = id11;
            }
        } else if (local == kPressCameraCheck) {
            onPressCameraCheck(o, ok);
        } else {
            handleOwnReply(local, o, ok);
        }
        if (status.isEmpty())
            return;
    }
    if (o.contains(QStringLiteral("event-type")))
        handleOwnEvent(o.value(QStringLiteral("event-type")).toString(), o.value(QStringLiteral("id")).toString());
}

void OptivoCameraKeyFace::onReplyRequest(QString text)
{
    if (!m_connected)
        return;
    const QJsonObject o = getJsonFromQString(text);
    if (o.isEmpty())
        return;
    const QString devId = o.value(QStringLiteral("deviceId")).toString();
    if (devId != QLatin1String("999") && devId != m_deviceId)
        return;
    const QString type = o.value(QStringLiteral("request-type")).toString();
    if (type == QLatin1String("deviceList")) {
        if (!usesDevices()) {
            const QJsonArray array = o.value(QStringLiteral("data")).toArray();
            if (!array.isEmpty())
                emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateDeviceList")},
                                                       {QStringLiteral("data"), array}}));
            return;
        }
        m_devices.clear();
        const QJsonArray array = o.value(QStringLiteral("data")).toArray();
        if (array.isEmpty())
            return;
        fillDevices(array);
        emit replyRequest(indented(QJsonObject{{QStringLiteral("request-type"), QStringLiteral("UpdateDeviceList")},
                                               {QStringLiteral("data"), array}}));
        handleDeviceList();
    } else if (type == QLatin1String("currentDeviceId")) {
        m_currentDeviceId = o.value(QStringLiteral("id")).toString();
    } else if (type == QLatin1String("SupportFunctions")) {
        if (!usesDevices() || !o.contains(QStringLiteral("list1")) || devId != m_deviceId)
            return;
        QList<bool> flags;
        for (const char* key : {"list0", "list1", "list2", "list3"})
            flags.append(o.value(QLatin1String(key)).toBool());
        m_supportFunctions = flags;
        handleSupportFunctions(flags);
    } else {
        handleOwnNotice(type);
    }
}

void OptivoCameraKeyFace::onUpdateDeviceList(QString text)
{
    if (!m_connected)
        return;
    m_devices.clear();
    fillDevices(getJsonFromQString(text).value(QStringLiteral("data")).toArray());
    emit deviceListChanged(text);
    updateRunTimeUi();
}

void OptivoCameraKeyFace::onUpdateCurrentDevice(QString id)
{
    if (!m_connected)
        return;
    m_currentDeviceId = id;
    emit updateCurrentDevice(m_currentDeviceId);
}

void OptivoCameraKeyFace::onReplyDeviceFunctions(QString device, QList<bool> flags)
{
    if (!m_connected || device != m_deviceId)
        return;
    m_supportFunctions = flags;
    emit replyDeviceFunctions(m_supportFunctions);
}

void OptivoCameraKeyFace::onSendOptivoRequest(int) {}

void OptivoCameraKeyFace::onRequestUpdateSupportFuncions(QString)
{
    OptivoTimer::after(this, 100, [this] { delayOnRequestUpdateSupportFuncions(); });
}

void OptivoCameraKeyFace::onDeviceIdChanged(QString id, QString name)
{
    if (id == m_deviceId)
        return;
    m_deviceId = id;
    m_deviceName = name;
}

void OptivoCameraKeyFace::onGraphRunningChanged(bool running)
{
    emit graphRunningChanged(running);
    if (m_connected)
        m_graphRunning = running;
    updateRunTimeUi();
}

void OptivoCameraKeyFace::onSupportModeChanged(bool allowed)
{
    emit supportModeChanged(allowed);
    if (m_connected && allowed != m_supportMode) {
        m_supportMode = allowed;
        if (allowed)
            onOpened();
    }
    updateRunTimeUi();
}

void OptivoCameraKeyFace::delayOnRequestUpdateSupportFuncions()
{
    sendSupportRequest();
}

void OptivoCameraKeyFace::updateRunTimeUi()
{
    if (!m_connected)
        m_runState = NoLink;
    else if (!m_graphRunning || !m_supportMode || !m_apiSupported)
        m_runState = NotUsable;
    else
        m_runState = readyState();
    showLook();
    refreshKeyState();
    afterRunTimeUi();
}

void OptivoCameraKeyFace::refreshKeyState()
{
    setHotkeyEnableState();
    notePressReadiness();
}

void OptivoCameraKeyFace::notePressReadiness()
{
    QString what = userInput() + QStringLiteral(" acts");
    if (!canAct()) {
        const char* why = m_runState == NoLink      ? "no link to the engine"
                          : m_runState == NotUsable ? "the engine cannot use it now"
                          : m_runState == Missing   ? "its camera is missing or cannot do it"
                                                    : "not ready";
        what = userInput() + QStringLiteral(" does nothing (%1)").arg(QLatin1String(why));
    } else if (!m_pressNotDone.isEmpty()) {
        // Said until the next press.
        what = QStringLiteral("the last press was not done (%1); ").arg(m_pressNotDone) + what;
    }
    m_pressNote.note(lcOptivo(), this, usesDevices() ? m_deviceId : QStringLiteral("no camera"), what);
}

void OptivoCameraKeyFace::setHotkeyEnableState()
{
    const bool ready = canAct();
    setUnavailableMark(!ready);
    m_ledState = ready ? LedOn : LedOff;
    emit cantFindPlayerDevice(m_runState == NoLink ? missingWithoutLink() : !ready);
    if (m_ledForce || m_ledState != m_ledSent) {
        m_ledForce = false;
        m_ledSent = m_ledState;
        if (m_ledState == LedOn)
            sendLedLevel(100);
        else if (m_ledState != LedKeep)
            sendLedLevel(0);
    }
    OptivoTimer::after(this, 200, [this] { onUpdateFunctionKeyLedLevel(); });
}

void OptivoCameraKeyFace::onUpdateFunctionKeyLedLevel()
{
    if (m_knobFace)
        return;
    m_mixerDelegate->updateFunctionKeyImageColor(m_uuid);
}

void OptivoCameraKeyFace::sendLedLevel(int level)
{
    if (m_knobFace)
        return;
    m_mixerDelegate->updateFunctionKeyLedLevel(m_uuid, level);
}

void OptivoCameraKeyFace::response(const QJsonObject& message)
{
    const QString task = message.value(QStringLiteral("task")).toString();
    if (task == KxRemoteCommands::kRegisterToServer) {
        m_mixerDelegate->subscribeSubject(KxRemoteSubjects::kSubjectFunctionkeySlot);
        sendLedLevel(m_connected ? 100 : 0);
    } else if (task == KxRemoteCommands::kQueryFunctionkeySlot) {
        sendLedLevel(m_connected ? 100 : 0);
    }
}

} // namespace OrvPluginOptivo
