// The image knob action's engine dialogue: its requests on the connector
// OptivoClient holds, the replies it recognises by id, the engine's events,
// and the host's knob messages.

#include "PluginOptivoImage.h"

#include "OptivoLog.h"
#include "OptivoTimer.h"
#include "engine/COptivoConnector.h"
#include "engine/OptivoCameraSelection.h"
#include "engine/OptivoDeviceList.h"
#include "knobs/WidgetIconOptivoImage.h"
#include "knobs/WidgetPropertyOptivoImage.h"

#include "constants/KxRemoteCommands.h"
#include "delegates/JsonStringConverter.h"
#include "delegates/KxPluginKnobDelegate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <utility>

namespace OrvPluginOptivo {

namespace {

// The pause before the device list is read again after a device event.
constexpr int kDeviceRefreshMs = 650;
// After this the echo guard of a write lets every engine report through
// again, also when the engine stored another value than the one written.
constexpr qint64 kEchoGuardMs = 1000;
constexpr qint64 kMinimumApiVersion = 2 * 1000 + 4;

// The bare ids of the connector's own start-up requests.
constexpr qint64 kGraphStateId = 4;
constexpr qint64 kProfileModeId = 55;
constexpr qint64 kApiVersionId = 56;

} // namespace

qint64 PluginOptivoImage::versionNumber(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    bool ok = false;
    const int major = parts.value(0).toInt(&ok);
    const qint64 m = ok ? major : 0;
    const int minor = parts.size() > 1 ? parts.at(1).toInt(&ok) : 0;
    const qint64 n = (parts.size() > 1 && ok) ? minor : 0;
    return m * 1000 + n;
}

// ---- requests -----------------------------------------------------------------

void PluginOptivoImage::sendRequest(const char* type, int step, const QJsonObject& fields)
{
    QJsonObject request = fields;
    request.insert(QStringLiteral("request-type"), QLatin1String(type));
    request.insert(QStringLiteral("message-id"), QString::number(qint64(m_messageIdBase) + step));
    if (m_connector)
        m_connector->executeCommand(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
}

OptivoVideoProperty* PluginOptivoImage::selectedProperty()
{
    const auto it = m_videoProperties.find(m_payload.propertyName);
    return it == m_videoProperties.end() ? nullptr : &it.value();
}

OptivoVideoProperty PluginOptivoImage::selectedPropertyOrDefault() const
{
    return m_videoProperties.value(m_payload.propertyName);
}

void PluginOptivoImage::writeSelectedProperty()
{
    if (!selectedProperty()) {
        qCWarning(lcOptivo) << "[PluginOptivoImage] no write: the camera offers no property"
                            << m_payload.propertyName;
        return;
    }
    // "setVideoProperty" names no camera: it acts on the engine's current
    // one, which any sender of the plug-in may have changed since this
    // action last heard of it. So a write goes out only while the action
    // holds the camera selection and the engine has confirmed its camera;
    // otherwise it waits for the confirmation and then carries the values
    // current at that moment.
    if (OptivoCameraSelection::holds(this) && m_cameraConfirmed) {
        executeTask(SET_VIDEO_PROPERTY);
        if (m_writesInFlight == 0)
            releaseCamera();
        return;
    }
    m_pendingTask = SET_VIDEO_PROPERTY;
    if (OptivoCameraSelection::holds(this))
        return;
    m_cameraConfirmed = false;
    OptivoCameraSelection::take(this, [this] {
        if (!m_connector || !m_connector->bIsConnected() || m_pendingTask == NO_TASK)
            return false;
        executeTask(SET_CURRENT_DEVICE);
        return true;
    });
}

void PluginOptivoImage::releaseCamera()
{
    m_cameraConfirmed = false;
    m_writesInFlight = 0;
    OptivoCameraSelection::give(this);
}

void PluginOptivoImage::onEngineCameraReport(const QString& named)
{
    // The engine reports a camera switch or answers which camera is current,
    // on the link the confirmation came on and after it: when the camera it
    // names is not this action's, or it names none (the switch event of the
    // engine's own window may carry no id), the camera confirmed for this
    // turn may no longer be the current one. A write sent on it would act on
    // another camera, so the turn ends and the next write selects its camera
    // again. Reports that come before the confirmation date from before the
    // selection and change nothing.
    if (OptivoCameraSelection::confirms(named, m_payload.deviceId) || !m_cameraConfirmed
        || !OptivoCameraSelection::holds(this))
        return;
    qCDebug(lcOptivo) << "[PluginOptivoImage] the engine's camera may have changed"
                      << (named.isEmpty() ? QStringLiteral("(none named)") : named) << "; the turn ends";
    releaseCamera();
}

void PluginOptivoImage::onCameraSelected(bool ok)
{
    if (!OptivoCameraSelection::holds(this)) {
        // An answer after this action's turn ended: another sender may have
        // selected its camera since, so a waiting write asks again.
        if (ok && m_pendingTask != NO_TASK)
            writeSelectedProperty();
        return;
    }
    if (!ok) {
        // Refused: the write waits for the next confirmed selection.
        releaseCamera();
        return;
    }
    m_cameraConfirmed = true;
    if (m_pendingTask != NO_TASK) {
        const Task task = Task(m_pendingTask);
        m_pendingTask = NO_TASK;
        executeTask(task);
    }
    if (m_writesInFlight == 0)
        releaseCamera();
}

void PluginOptivoImage::onPropertyWritten()
{
    if (m_writesInFlight > 0 && --m_writesInFlight == 0 && OptivoCameraSelection::holds(this)
        && m_pendingTask == NO_TASK)
        releaseCamera();
}

void PluginOptivoImage::setEchoGuard(int value)
{
    m_userValue = quint32(value);
    m_userValueSet = true;
    const quint64 generation = ++m_echoGuardGeneration;
    OptivoTimer::afterScaled(this, kEchoGuardMs, [this, generation] {
        if (generation == m_echoGuardGeneration)
            m_userValueSet = false;
    });
}

void PluginOptivoImage::executeTask(PluginOptivoImage::Task task)
{
    switch (task) {
    case GET_CURRENT_LAYOUT_DEVICE_LIST:
        sendRequest("getCurrentLayoutDeviceList", 10);
        break;
    case GET_CURRENT_DEVICE:
        sendRequest("getCurrentDevice", 11);
        break;
    case SET_CURRENT_DEVICE:
        sendRequest("setCurrentDevice", 12, {{QStringLiteral("id"), m_payload.deviceId}});
        break;
    case GET_SUPPORT_VIDEO_PROPERTY:
        sendRequest("getSupportVideoProperty", 13, {{QStringLiteral("id"), m_payload.deviceId}});
        break;
    case GET_VIDEO_PROPERTY:
        if (m_ready) {
            sendRequest("getVideoProperty", 14,
                        {{QStringLiteral("id"), m_payload.deviceId}, {QStringLiteral("name"), m_payload.propertyName}});
            m_valueRead.start(this, [this](bool dropped) { onValueReadExpired(dropped); });
        }
        break;
    case SET_VIDEO_PROPERTY: {
        OptivoVideoProperty* p = selectedProperty();
        if (!p || p->maximum < p->minimum) {
            qCWarning(lcOptivo) << "[PluginOptivoImage] setVideoProperty refused for" << m_payload.propertyName;
            break;
        }
        if (!valueKnown()) {
            // The table holds no value of the camera's now (the property
            // list was read again): what the user changed waits in
            // m_valueRead for the value and is written with it.
            qCDebug(lcOptivo).noquote() << QStringLiteral("[PluginOptivoImage] %1: no write of %2 before its value is read")
                                               .arg(m_id, m_payload.propertyName);
            break;
        }
        p->value = qBound(p->minimum, p->value, p->maximum);
        cameraHas(p->value);
        sendRequest("setVideoProperty", 15,
                    {{QStringLiteral("name"), p->name}, {QStringLiteral("value"), p->value},
                     {QStringLiteral("auto"), p->isAuto}});
        ++m_writesInFlight;
        break;
    }
    case REFRESH_DEVICE_LIST:
        m_propertyWidget->refreshDeviceList(m_devices.values());
        if (m_payload.deviceId.isEmpty() && !m_devices.isEmpty()) {
            const OptivoDevice& first = m_devices.first();
            m_payload.deviceId = first.id;
            m_payload.deviceName = first.name;
            onSetSettingsEvent(m_payload.toJson());
        }
        warningOccurredDisplay();
        break;
    case SYNC_CURRENT_DEVICE:
        m_propertyWidget->setCurrentDevice(m_payload.deviceId, m_payload.deviceName);
        break;
    case REFRESH_PROPERTY_LIST:
        for (const OptivoVideoProperty& p : std::as_const(m_videoProperties))
            qCDebug(lcOptivo) << "[PluginOptivoImage][property]" << p.name << p.isAuto << p.value << p.maximum
                              << p.minimum << p.defaultValue;
        m_propertyWidget->refreshPropertyList(m_videoProperties.values());
        if (m_payload.propertyName.isEmpty() && !m_videoProperties.isEmpty()) {
            m_payload.propertyName = m_videoProperties.first().name;
            onSetSettingsEvent(m_payload.toJson());
        }
        break;
    case SYNC_CURRENT_PROPERTY:
        showSelectedProperty(true);
        break;
    case SYNC_CURRENT_PROPERTY_FROM_EVENT:
        showSelectedProperty(false);
        break;
    case IS_OPTIVO_GRAPH_RUNNING:
        sendRequest("isOptivoGraphRunning", 4);
        break;
    case GET_CURRENT_PROFILE_MODE:
        sendRequest("currentProfileMode", 55);
        break;
    case GET_API_VERSION:
        sendRequest("getApiVersion", 56);
        break;
    case NO_TASK:
        break;
    }
}

void PluginOptivoImage::showSelectedProperty(bool withRange)
{
    const OptivoVideoProperty p = selectedPropertyOrDefault();
    m_propertyWidget->setCurrentProperty(p);
    if (withRange) {
        m_pluginWidget->setKnobMinimum(p.minimum);
        m_pluginWidget->setKnobMaximum(p.maximum);
    }
    m_pluginWidget->setKnobValue(p.value);
    if (m_advanceOptions.contains(p.name) && p.isAuto)
        m_pluginWidget->showIcon();
    else
        m_pluginWidget->hideIcon();
    updateWidgetIconByDisableState(p);
    if (withRange) {
        m_knobMinimum = p.minimum;
        m_knobMaximum = p.maximum;
        m_knobStep = (p.maximum - p.minimum) / 20;
    }
    m_knobValue = p.value;
    if (withRange)
        notifyDeviceKnobIntrinsicData();
    else
        notifyDeviceCurrentValue();
    noteTurnReadiness();
}

void PluginOptivoImage::syncOptivoParams() { executeTask(GET_CURRENT_LAYOUT_DEVICE_LIST); }

void PluginOptivoImage::onEventDeviceListChanged()
{
    qCDebug(lcOptivo) << "[MSG][onEventDeviceListChanged] ENTRY";
    executeTask(GET_CURRENT_LAYOUT_DEVICE_LIST);
}

// ---- the engine's messages ------------------------------------------------------

void PluginOptivoImage::connectWithOptivoSocket()
{
    if (!m_connector)
        return;
    connect(m_connector.get(), &COptivoConnector::onReplyReceived, this, &PluginOptivoImage::onSocketMessageReceived);
    connect(m_connector.get(), &COptivoConnector::onOpen, this, [this] {
        executeTask(IS_OPTIVO_GRAPH_RUNNING);
        warningOccurredDisplay();
        executeTask(GET_CURRENT_LAYOUT_DEVICE_LIST);
    });
    connect(m_connector.get(), &COptivoConnector::onClose, this, [this] {
        // Whatever the engine was asked to select is void with the link.
        releaseCamera();
        warningOccurredDisplay();
    });
}

void PluginOptivoImage::onSocketMessageReceived(const QString& text)
{
    const QJsonObject message = JsonStringConverter::getJsonObjFromQString(text);
    if (message.isEmpty())
        return;
    const QString status =
        message.contains(QStringLiteral("status")) ? message.value(QStringLiteral("status")).toString() : QString();
    if (message.contains(QStringLiteral("message-id")) && status == QLatin1String("ok")) {
        // A textual or fractional id reads 0, which is no id of ours.
        handleReply(message.value(QStringLiteral("message-id")).toInteger(0), message);
    } else if (message.contains(QStringLiteral("message-id")) && !status.isEmpty()) {
        // Any answer ends a camera selection or a write.
        const qint64 id = message.value(QStringLiteral("message-id")).toInteger(0);
        if (id == qint64(m_messageIdBase) + 12)
            onCameraSelected(false);
        else if (id == qint64(m_messageIdBase) + 15)
            onPropertyWritten();
        else if (id == qint64(m_messageIdBase) + 14)
            onValueReadRefused();
    }
    if (message.contains(QStringLiteral("event-type")))
        handleEvent(message.value(QStringLiteral("event-type")).toString(), message);
}

void PluginOptivoImage::handleReply(qint64 id, const QJsonObject& reply)
{
    const qint64 base = m_messageIdBase;
    if (id == base + 13)
        onSupportedProperties(reply);
    else if (id == base + 14)
        onPropertyValue(reply);
    else if (id == base + 10)
        onDeviceList(reply);
    else if (id == base + 11)
        onCurrentDevice(reply);
    else if (id == base + 12)
        onCameraSelected(true);
    else if (id == base + 15)
        onPropertyWritten();
    else if (id == kGraphStateId || id == base + 4)
        onGraphState(reply);
    else if (id == kProfileModeId || id == base + 55)
        onProfileMode(reply);
    else if (id == kApiVersionId || id == base + 56)
        onApiVersion(reply);
}

void PluginOptivoImage::onSupportedProperties(const QJsonObject& reply)
{
    // The list read again describes the properties but not their values:
    // the selected one's value is not known until it is read. Until then
    // the knob, the face and the panel keep showing the value they showed
    // (for the same camera), and a write that was on its way waits for the
    // value with the value it carried.
    const std::optional<OptivoVideoProperty> shown =
        selectedProperty() && m_tableCamera == m_payload.deviceId ? std::optional(*selectedProperty()) : std::nullopt;
    // (A write already sent reached the engine before the read that
    // follows, which answers with it.)
    if (shown && m_valueKnown && !m_valueRead.waiting()
        && (m_pendingTask == SET_VIDEO_PROPERTY || m_delayedUpdatePending))
        m_valueRead.set(shown->value);
    m_valueKnown = false;
    m_tableCamera = m_payload.deviceId;
    m_videoProperties.clear();
    bool storedOffered = false;
    for (const QJsonValue& v : reply.value(QStringLiteral("properties")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        if (!m_basicProperties.contains(name))
            continue;
        OptivoVideoProperty p;
        p.name = name;
        p.title = m_propertyTitles.value(name, name);
        p.isAuto = o.value(QStringLiteral("auto")).toBool();
        p.defaultValue = o.value(QStringLiteral("default")).toInt();
        p.maximum = o.value(QStringLiteral("max")).toInt();
        p.minimum = o.value(QStringLiteral("min")).toInt();
        p.step = int((qint64(p.maximum) - qint64(p.minimum)) / 20);
        p.disabled = o.value(QStringLiteral("disable")).toBool();
        // Until it is read, the selected property shows what the knob shows
        // (the value it showed for this camera, else where the host's knob
        // stands), so that the host's knob is never moved to a value that
        // is no one's.
        p.value = shown && shown->name == name ? shown->value : name == m_payload.propertyName ? m_hostKnobValue : 0;
        m_videoProperties.insert(name, p);
        if (name == m_payload.propertyName)
            storedOffered = true;
    }
    if (!storedOffered && !m_videoProperties.isEmpty()) {
        m_payload.propertyName = m_videoProperties.firstKey();
        onSetSettingsEvent(m_payload.toJson());
    }
    executeTask(REFRESH_PROPERTY_LIST);
    executeTask(GET_VIDEO_PROPERTY);
}

void PluginOptivoImage::onPropertyValue(const QJsonObject& reply)
{
    const int value = reply.value(QStringLiteral("value")).toInt();
    const OptivoValueRead::Answer answered = m_valueRead.answer(value);
    if (!answered.last) {
        // A later read is out: its answer is the newer value.
        qCDebug(lcOptivo) << "[PluginOptivoImage] an earlier read's value" << value << "; a later read is out";
        return;
    }
    // After the property list was read again (its range, its state) the
    // property is shown again whatever its value.
    const bool listRead = !std::exchange(m_valueKnown, true);
    if (OptivoVideoProperty* p = selectedProperty()) {
        bool changed = listRead;
        const bool automatic = m_autoWaiting.value_or(reply.value(QStringLiteral("auto")).toBool());
        if (value != p->value) {
            p->value = value;
            changed = true;
        }
        cameraHas(value);
        if (automatic != p->isAuto) {
            p->isAuto = automatic;
            changed = true;
        }
        // What the user did while the value was read, applied to it.
        const bool write = answered.write.has_value() || m_autoWaiting.has_value();
        m_autoWaiting.reset();
        if (write && !turnRefusal().isEmpty()) {
            qCWarning(lcOptivo).noquote() << QStringLiteral("[PluginOptivoImage] %1: a change not done (%2)")
                                                 .arg(m_id, turnRefusal());
        } else if (write) {
            const int v = qBound(p->minimum, answered.write.value_or(p->value), p->maximum);
            if (v != p->value)
                changed = true;
            p->value = v;
            setEchoGuard(v);
            writeSelectedProperty();
        }
        if (m_syncState == SYNCING)
            m_syncState = OPTIVO_ONLINE;
        if (changed || m_propertyChangedByUser)
            executeTask(SYNC_CURRENT_PROPERTY);
    } else {
        m_autoWaiting.reset();
        if (answered.write)
            noteChangesDropped(true, "the camera does not offer the property");
        qCDebug(lcOptivo) << "[PluginOptivoImage] a value of a property the camera does not offer"
                          << m_payload.propertyName;
        if (m_syncState == SYNCING)
            m_syncState = OPTIVO_ONLINE;
        if (m_propertyChangedByUser)
            executeTask(SYNC_CURRENT_PROPERTY);
    }
    m_propertyChangedByUser = false;
}

void PluginOptivoImage::onDeviceList(const QJsonObject& reply)
{
    m_devices.clear();
    const QJsonArray listed = OptivoDeviceList::bounded(reply.value(QStringLiteral("devices")).toArray(), "PluginOptivoImage");
    for (const QJsonValue& v : listed) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        OptivoDevice device{o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("name")).toString()};
        if (device.id.isEmpty())
            continue;
        m_devices.insert(device.id, device);
    }
    executeTask(REFRESH_DEVICE_LIST);
    executeTask(GET_CURRENT_DEVICE);
    executeTask(SYNC_CURRENT_DEVICE);
}

void PluginOptivoImage::onCurrentDevice(const QJsonObject& reply)
{
    const QString named = OptivoCameraSelection::reportedCamera(reply);
    const OptivoDevice device = m_devices.value(named);
    onEngineCameraReport(named);
    m_engineDeviceId = device.id;
    m_engineDeviceName = device.name;
    if (m_syncState == SYNCING)
        executeTask(GET_SUPPORT_VIDEO_PROPERTY);
}

void PluginOptivoImage::onGraphState(const QJsonObject& reply)
{
    m_graphRunning = reply.value(QStringLiteral("running")).toBool();
    warningOccurredDisplay();
    if (m_graphRunning && m_profileModeSupported && m_apiVersionSupported) {
        m_syncState = SYNCING;
        executeTask(GET_CURRENT_LAYOUT_DEVICE_LIST);
    }
    executeTask(GET_CURRENT_PROFILE_MODE);
}

void PluginOptivoImage::onProfileMode(const QJsonObject& reply)
{
    m_profileModeSupported = reply.value(QStringLiteral("mode")).toInt() != 2;
    warningOccurredDisplay();
    if (m_profileModeSupported && m_graphRunning && m_apiVersionSupported) {
        m_syncState = SYNCING;
        executeTask(GET_CURRENT_LAYOUT_DEVICE_LIST);
    }
}

void PluginOptivoImage::onApiVersion(const QJsonObject& reply)
{
    m_apiVersionSupported = false;
    if (versionNumber(reply.value(QStringLiteral("version")).toString()) < kMinimumApiVersion) {
        warningOccurredDisplay();
        return;
    }
    m_apiVersionSupported = true;
    warningOccurredDisplay();
    executeTask(IS_OPTIVO_GRAPH_RUNNING);
}

void PluginOptivoImage::handleEvent(const QString& type, const QJsonObject& event)
{
    const QString id = event.value(QStringLiteral("id")).toString();
    if (type == QLatin1String("videoPropertyParamChange")) {
        onPropertyChangeEvent(event);
    } else if (type == QLatin1String("selectDeviceChange")) {
        // The engine's window or another program may have made another
        // camera current while this action holds its turn.
        onEngineCameraReport(OptivoCameraSelection::reportedCamera(event));
        executeTask(GET_CURRENT_DEVICE);
    } else if (type == QLatin1String("deviceChange") || type == QLatin1String("layoutIndexChange")
               || type == QLatin1String("currentLayoutDeviceChange")) {
        // Each event its own refresh.
        OptivoTimer::after(this, kDeviceRefreshMs, [this] { onEventDeviceListChanged(); });
    } else if (type == QLatin1String("graphStateChange")) {
        executeTask(IS_OPTIVO_GRAPH_RUNNING);
    } else if (type == QLatin1String("currentProfileChange")) {
        executeTask(GET_CURRENT_PROFILE_MODE);
    } else if (type == QLatin1String("enableVideoPropertyChange")) {
        if (id == m_payload.deviceId)
            executeTask(GET_SUPPORT_VIDEO_PROPERTY);
    }
}

void PluginOptivoImage::onPropertyChangeEvent(const QJsonObject& event)
{
    if (event.value(QStringLiteral("id")).toString() != m_payload.deviceId
        || event.value(QStringLiteral("name")).toString() != m_payload.propertyName)
        return;
    const int value = event.value(QStringLiteral("value")).toInt();
    if (m_userValueSet) {
        if (quint32(value) != m_userValue)
            return;
        m_userValueSet = false;
    }
    OptivoVideoProperty* p = selectedProperty();
    if (!p)
        return;
    // While the value is read, its answer counts: what the user did
    // meanwhile is applied to it.
    if (m_valueRead.reading())
        return;
    m_valueKnown = true;
    cameraHas(value);
    const bool automatic = event.value(QStringLiteral("auto")).toBool();
    bool changed = false;
    if (value != p->value) {
        p->value = value;
        changed = true;
    }
    if (automatic != p->isAuto) {
        p->isAuto = automatic;
        changed = true;
    }
    if (m_syncState == SYNCING) {
        m_syncState = OPTIVO_ONLINE;
        if (changed)
            executeTask(SYNC_CURRENT_PROPERTY);
    } else if (changed) {
        executeTask(SYNC_CURRENT_PROPERTY_FROM_EVENT);
    }
}

// ---- the host's knob messages -------------------------------------------------

void PluginOptivoImage::initResponseHandlers()
{
    using namespace KxRemoteCommands;
    m_responseHandlers.insert(kRegisterToServer, [this](const QJsonObject&) {
        notifyDeviceKnobIntrinsicData();
        m_knobDelegate->subscribeSubjects({KxRemoteSubjects::kSubjectKnobEvents});
        notifyDeviceCurrentColor();
    });
    m_responseHandlers.insert(kNotificationKnobPluginValueChanged, [this](const QJsonObject& m) {
        if (addressedToMe(m))
            onKnobTurn(m.value(QStringLiteral("params")).toObject());
    });
    m_responseHandlers.insert(kNotificationKnobPluginClicked, [this](const QJsonObject& m) {
        if (addressedToMe(m))
            onKnobPress(m.value(QStringLiteral("params")).toObject());
    });
    m_responseHandlers.insert(kNotificationKnobPluginUpdateColor, [this](const QJsonObject& m) {
        if (addressedToMe(m))
            notifyDeviceCurrentColor();
    });
    m_responseHandlers.insert(kNotificationKnobPluginUpdateIntrinsicData, [this](const QJsonObject& m) {
        if (!addressedToMe(m))
            return;
        qCDebug(lcOptivo) << "[PluginOptivoImage][range request]" << m;
        notifyDeviceKnobIntrinsicData();
    });
}

QString PluginOptivoImage::turnRefusal() const
{
    if (!m_connector || !m_connector->bIsConnected() || !m_apiVersionSupported || !m_graphRunning
        || !m_profileModeSupported || !m_ready)
        return QStringLiteral("the engine is not ready");
    const auto p = m_videoProperties.constFind(m_payload.propertyName);
    if (p == m_videoProperties.cend())
        return QStringLiteral("the camera's property is not known");
    if (p->isAuto || p->disabled || p->maximum < p->minimum)
        return QStringLiteral("the property is automatic, disabled or has no range");
    return QString();
}

void PluginOptivoImage::noteTurnReadiness()
{
    const QString refusal = turnRefusal();
    m_pressNote.note(lcOptivo(), this, m_id,
                     refusal.isEmpty() ? QStringLiteral("a turn acts")
                                       : QStringLiteral("a turn does nothing (%1)").arg(refusal));
}

bool PluginOptivoImage::changeWaitsForValue()
{
    if (valueKnown())
        return false;
    if (!m_valueRead.reading())
        executeTask(GET_VIDEO_PROPERTY);
    return true;
}

void PluginOptivoImage::noteChangesDropped(bool dropped, const char* why, bool showAgain)
{
    dropped = dropped || m_autoWaiting.has_value();
    m_autoWaiting.reset();
    if (!dropped)
        return;
    qCWarning(lcOptivo).noquote()
        << QStringLiteral("[PluginOptivoImage] %1: a change not done (%2)").arg(m_id, QLatin1String(why));
    if (showAgain)
        showCameraValueAgain();
}

void PluginOptivoImage::cameraHas(int value)
{
    m_cameraValue = CameraValue{m_payload.deviceId, m_payload.propertyName, value};
}

void PluginOptivoImage::showCameraValueAgain()
{
    OptivoVideoProperty* p = selectedProperty();
    if (!p || !m_cameraValue || m_cameraValue->camera != m_payload.deviceId
        || m_cameraValue->property != m_payload.propertyName)
        return;
    p->value = m_cameraValue->value;
    showSelectedProperty(false);
}

void PluginOptivoImage::dropWaitingChanges(const char* why, bool showAgain)
{
    noteChangesDropped(m_valueRead.drop(), why, showAgain);
}

void PluginOptivoImage::onValueReadRefused()
{
    bool dropped = false;
    if (m_valueRead.refused(dropped))
        noteChangesDropped(dropped, "the engine did not read the camera's value");
}

void PluginOptivoImage::onValueReadExpired(bool dropped)
{
    noteChangesDropped(dropped, "the camera's value was not read in time");
}

void PluginOptivoImage::onKnobTurn(const QJsonObject& params)
{
    const int knob = params.value(QStringLiteral("value")).toInt();
    const int moved = knob - m_hostKnobValue;
    if (!turnRefusal().isEmpty()) {
        notifyDeviceCurrentValue();
        return;
    }
    m_hostKnobValue = knob;
    OptivoVideoProperty* p = selectedProperty();
    // The knob's value, within the property's range.
    const int v = qBound(p->minimum, knob, p->maximum);
    p->value = v;
    m_pluginWidget->setKnobValue(v);
    m_propertyWidget->setParameterValue(v);
    if (changeWaitsForValue() && m_valueRead.reading()) {
        // The distance the knob moved, added to the value once it is read.
        m_valueRead.turn(moved);
        qCDebug(lcOptivo).noquote()
            << QStringLiteral("[PluginOptivoImage] %1: a turn by %2 waits for the camera's value").arg(m_id).arg(moved);
        return;
    }
    if (!valueKnown()) {
        noteChangesDropped(true, "the camera's value cannot be read now");
        return;
    }
    setEchoGuard(v);
    writeSelectedProperty();
}

void PluginOptivoImage::onKnobPress(const QJsonObject& params)
{
    if (!params.contains(QStringLiteral("clicked")) || !m_ready)
        return;
    OptivoVideoProperty* p = selectedProperty();
    if (!p) {
        qCWarning(lcOptivo) << "[PluginOptivoImage] press ignored: the camera offers no property"
                            << m_payload.propertyName;
        return;
    }
    const bool waits = changeWaitsForValue() && m_valueRead.reading();
    if (m_advanceOptions.contains(m_payload.propertyName)) {
        p->isAuto = !p->isAuto;
        m_propertyWidget->setAuto(p->isAuto);
        if (p->isAuto)
            m_pluginWidget->showIcon();
        else
            m_pluginWidget->hideIcon();
        if (waits) {
            m_autoWaiting = p->isAuto;
            m_valueRead.keep();
        } else {
            writeSelectedProperty();
        }
        return;
    }
    p->value = p->defaultValue;
    m_pluginWidget->setKnobValue(p->value);
    m_propertyWidget->setParameterValue(p->value);
    if (waits)
        m_valueRead.set(p->defaultValue);
    else
        writeSelectedProperty();
    notifyDeviceCurrentValue();
}

} // namespace OrvPluginOptivo
