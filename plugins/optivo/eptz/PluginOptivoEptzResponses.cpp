// The ePTZ action's side of its exchange with the camera service: the
// handlers of the replies and pushes, keyed by command name. Together they
// form the status chain greeting → connect state → graph running → profile
// mode → device list → support → ePTZ enable; a negative answer stops the
// chain at its step and a later push resumes it there.

#include "PluginOptivoEptz.h"
#include "OptivoTimer.h"

#include "OptivoLog.h"
#include "eptz/KxPluginDelegateOptivoEptz.h"
#include "eptz/WidgetOptivoEptzIcon.h"
#include "eptz/WidgetOptivoEptzProperty.h"

#include "constants/KxRemoteCommands.h"
#include "widgets/OrvPictureFile.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>

#include <algorithm>

namespace {

const QString kParams = QStringLiteral("params");

// Gives an empty object when "params" is missing or is not an object; the handlers take that as
// nothing to act on. The device list carries an array instead and is read without this helper.
QJsonObject paramsOf(const QJsonObject& message)
{
    return message.value(kParams).toObject();
}

} // namespace

// Enters one handler per task name. A command that gets a new reply or push has to be added here,
// or dispatchResponse() drops it silently.
void PluginOptivoEptz::initResponseHandlers()
{
    using namespace KxRemoteCommands;
    // Turns a member function pointer into a plain callable bound to this action, so that handlers
    // with one signature can be kept in the same table.
    const auto bind = [this](void (PluginOptivoEptz::*handler)(const QJsonObject&)) {
        return Handler([this, handler](const QJsonObject& message) { (this->*handler)(message); });
    };
    m_responseHandlers.insert(kRegisterToServer, bind(&PluginOptivoEptz::onRegisterToServer));
    m_responseHandlers.insert(kUpdateOptivoDeviceList, bind(&PluginOptivoEptz::onDeviceList));
    m_responseHandlers.insert(kUpdateOptivoConnected, bind(&PluginOptivoEptz::onConnected));
    m_responseHandlers.insert(kUpdateOptivoGraphRunningState, bind(&PluginOptivoEptz::onGraphRunningState));
    m_responseHandlers.insert(kUpdateOptivoProfileMode, bind(&PluginOptivoEptz::onProfileMode));
    m_responseHandlers.insert(kUpdateOptivoEptzEnable, bind(&PluginOptivoEptz::onEptzEnable));
    m_responseHandlers.insert(kUpdateOptivoEptzImage, bind(&PluginOptivoEptz::onEptzImage));
    m_responseHandlers.insert(kUpdateOptivoEptzSupport, bind(&PluginOptivoEptz::onEptzSupport));
    m_responseHandlers.insert(kUpdateOptivoDeviceFoundState, bind(&PluginOptivoEptz::onDeviceFoundState));
    m_responseHandlers.insert(kManipulateOptivoEptz, bind(&PluginOptivoEptz::onSwitchOutcome));
}

void PluginOptivoEptz::dispatchResponse(const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("task")))
        return;
    const auto handler = m_responseHandlers.constFind(message.value(QStringLiteral("task")).toString());
    // An unknown task is ignored rather than reported, since the subject's pushes also reach
    // actions that have no use for them.
    if (handler != m_responseHandlers.constEnd())
        (*handler)(message);
}

// A message without a pluginId is a push to every key and passes. One that carries an id is the
// answer to a single action's query and passes only there.
bool PluginOptivoEptz::passesPlugin(const QJsonObject& params) const
{
    return !params.contains(QStringLiteral("pluginId")) || params.value(QStringLiteral("pluginId")).toString() == m_id;
}

// Stricter than passesPlugin(): a message that names no camera fails, because a camera's state
// must not be taken over by a key set to another one.
bool PluginOptivoEptz::passesDevice(const QJsonObject& params) const
{
    return params.contains(QStringLiteral("deviceId"))
           && params.value(QStringLiteral("deviceId")).toString() == m_payload.deviceId;
}

void PluginOptivoEptz::onRegisterToServer(const QJsonObject&)
{
    // Subscribes before the first query, so that a change happening after the query's answer still
    // arrives as a push.
    m_delegate->subscribeSubjects({KxRemoteSubjects::kSubjectOptivoEptz});
    OptivoTimer::after(this, 200, [this] { m_delegate->queryConnectState(pluginParams()); });
}

void PluginOptivoEptz::onConnected(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    if (params.isEmpty() || !passesPlugin(params))
        return;
    // The flag changes only if the message carries the key. Otherwise the last known state stays,
    // and the test below goes by that state.
    if (params.contains(QStringLiteral("connect"))) {
        m_connected = params.value(QStringLiteral("connect")).toBool();
        statusRefresh();
    }
    // A repeated "connected" message runs the rest of the chain again, which brings the later
    // flags up to date after a reconnect. With no connection the chain rests here.
    if (m_connected)
        OptivoTimer::after(this, 50, [this] { m_delegate->queryGraphRunningState(pluginParams()); });
}

void PluginOptivoEptz::onGraphRunningState(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    if (params.isEmpty() || !passesPlugin(params))
        return;
    if (params.contains(QStringLiteral("running"))) {
        m_graphRunning = params.value(QStringLiteral("running")).toBool();
        statusRefresh();
    }
    // The profile mode is asked for only while the graph runs; a later push with running = true
    // continues from this point.
    if (m_graphRunning)
        OptivoTimer::after(this, 50, [this] { m_delegate->queryProfileMode(pluginParams()); });
}

void PluginOptivoEptz::onProfileMode(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    if (params.isEmpty() || !passesPlugin(params))
        return;
    if (params.contains(QStringLiteral("arMode"))) {
        m_arMode = params.value(QStringLiteral("arMode")).toBool();
        statusRefresh();
    }
    // A message without "arMode" goes on as well if the stored flag is false, which is its
    // starting value.
    if (!m_arMode)
        m_delegate->queryDeviceList(pluginParams());
}

void PluginOptivoEptz::onDeviceList(const QJsonObject& message)
{
    // The parameters are a bare array with no pluginId or deviceId beside it, so the list is taken
    // by any action that receives it. Anything other than an array reads as empty and changes
    // nothing.
    const QJsonArray array = message.value(kParams).toArray();
    if (array.isEmpty())
        return;
    QList<QPair<QString, QString>> devices;
    for (const QJsonValue& value : array) {
        const QJsonObject device = value.toObject();
        devices.append({device.value(QStringLiteral("id")).toString(), device.value(QStringLiteral("name")).toString()});
    }
    // A key without a camera adopts the first one listed and saves that choice at once, so the
    // next start looks for the same camera instead of taking whichever is first then.
    if (m_payload.deviceId.isEmpty()) {
        m_payload.deviceId = devices.first().first;
        m_payload.deviceName = devices.first().second;
        m_deviceExist = true;
        setSettings();
    } else {
        // Cameras are compared by id, not by name. With "B" saved and "A" and "C" listed, the
        // camera counts as missing, and "B" is appended below so the panel can still show the
        // user's choice.
        m_deviceExist = std::any_of(devices.cbegin(), devices.cend(),
                                    [this](const auto& d) { return d.first == m_payload.deviceId; });
        if (!m_deviceExist)
            devices.append({m_payload.deviceId, m_payload.deviceName});
    }
    m_propertyWidget->refreshDeviceList(devices);
    m_propertyWidget->setCurrentDevice(m_payload.deviceId, !m_deviceExist);
    controlEnabledDisplay();
    // A found camera is registered and asked for its support, the next step of the chain. The
    // picture query waits 1500 ms, which leaves time for the support and enable answers that
    // isEptzImageShowable() depends on.
    if (m_deviceExist) {
        delayQueryEptzImage(1500);
        updateOptivoEptzData();
        m_delegate->queryDeviceEptzSupport(deviceParams());
    } else {
        controlEptzImageDisplay();
        unregisterOptivoEptzData();
    }
}

// Handles one camera coming or going without a new list. Messages about other cameras are dropped
// by passesDevice(), so they cannot make this key unusable.
void PluginOptivoEptz::onDeviceFoundState(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    if (params.isEmpty() || !passesDevice(params) || !passesPlugin(params))
        return;
    if (params.contains(QStringLiteral("found"))) {
        m_deviceExist = params.value(QStringLiteral("found")).toBool();
        statusRefresh();
    }
    if (m_deviceExist) {
        updateOptivoEptzData();
        // Support is asked for again each time the camera is found, and its answer leads on to the
        // enable query, so both states are renewed after a replug.
        m_delegate->queryDeviceEptzSupport(deviceParams());
    }
}

void PluginOptivoEptz::onEptzSupport(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    if (params.isEmpty() || !passesDevice(params) || !passesPlugin(params))
        return;
    if (params.contains(QStringLiteral("support"))) {
        // The contract is filled from a fresh object, so nothing from an earlier answer remains in
        // it.
        m_supportContract = SupportEptzContract()(params.value(QStringLiteral("support")).toObject());
        // One of the three abilities is enough, whichever mode the key is set to: a camera that
        // reports only autoframing makes a preset key count as supported too.
        m_supported = m_supportContract.manual || m_supportContract.autoframing || m_supportContract.speakertracking;
        statusRefresh();
    }
    if (m_supported)
        m_delegate->queryDeviceEptzEnable(deviceParams());
}

// Sets the two flags that make up isCurrentEnabled(). A message without a mode is dropped whole,
// because "enable" alone would not say which mode is on.
void PluginOptivoEptz::onEptzEnable(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    if (params.isEmpty() || !passesDevice(params) || !passesPlugin(params))
        return;
    if (!params.contains(QStringLiteral("mode")))
        return;
    // Compared with the payload's mode as it is now. For a key on mode 2, a message with mode 5
    // and enable true gives matched = false and enabled = true: the key looks "off", but a live
    // picture may still be shown.
    m_modeMatched = params.value(QStringLiteral("mode")).toInt() == m_payload.mode;
    if (params.contains(QStringLiteral("enable"))) {
        m_deviceEptzEnabled = params.value(QStringLiteral("enable")).toBool();
        statusRefresh();
    }
}

// There is no passesPlugin() check here, so a picture fetched for one key also serves any other
// key with the same camera and preset.
void PluginOptivoEptz::onEptzImage(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    if (params.isEmpty() || !passesDevice(params))
        return;
    // A picture asked for before the user changed the mode arrives with the old index and is
    // dropped here, so it cannot appear under the new preset.
    if (!params.contains(QStringLiteral("presetIndex"))
        || params.value(QStringLiteral("presetIndex")).toInt() != getEptzIndex())
        return;
    if (!m_payload.liveFeed || !m_deviceEptzEnabled || !params.contains(QStringLiteral("storedPath")))
        return;
    // The message carries a file path, not the image. The file is read at once, and one that
    // cannot be read gives a null pixmap, handled next.
    const QPixmap picture = OrvPictureFile::readPixmap(params.value(QStringLiteral("storedPath")).toString());
    if (picture.isNull() || !m_payload.liveFeed) {
        // The labels also drop the older picture: the refresh below shows
        // them again, and no stale preset picture may come back with them.
        m_iconWidget->setEptzImage(QPixmap());
        m_propertyWidget->setEptzImage(QPixmap());
        m_iconWidget->hideEptzImage();
        m_propertyWidget->hideEptzImage();
    } else {
        m_iconWidget->setEptzImage(picture);
        m_propertyWidget->setEptzImage(picture);
    }
    // Runs last, after the labels have their new content, and also checks isUsable(), which the
    // tests above leave out.
    controlEptzImageDisplay();
}

// The pluginId is required on top of passesPlugin(), which lets a message without one through.
// Otherwise one key's failed press would be noted by each key set to the same camera.
void PluginOptivoEptz::onSwitchOutcome(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    if (params.isEmpty() || !passesDevice(params) || !params.contains(QStringLiteral("pluginId"))
        || !passesPlugin(params))
        return;
    // A missing "done" reads as false, so the press counts as not done and is noted, with an empty
    // reason if none was given.
    if (params.value(QStringLiteral("done")).toBool()) {
        // What a press does now, after a press that was not done.
        controlEnabledDisplay();
        return;
    }
    // The key's look stays as the engine reports the camera: nothing was
    // switched.
    m_pressNote.note(lcOptivo(), this, m_id,
                     QStringLiteral("the last press was not done (%1)")
                         .arg(params.value(QStringLiteral("reason")).toString()));
}
