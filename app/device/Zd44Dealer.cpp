/*
 * Connects the knobs of the ZD44 with the knob plugins, the panel editor and the remote clients. A
 * click or turn arrives with a position, is translated to a knob id by the knob controller and
 * goes out on the knob event subject; clients come back through the routine table to set a knob's
 * range, value, colour or mode. setup() has to run first, because it creates the knob controller
 * nearly all of this depends on. Profile events share a queue of delayed steps, so that LEDs go
 * dark one after another and events arriving meanwhile keep their order.
 */
#include "device/Zd44Dealer.h"

#include "device/DeviceController.h"
#include "device/DeviceLog.h"
#include "device/IDeviceDealerHub.h"
#include "device/IDeviceDealerUi.h"
#include "device/IKnobControllerSink.h"
#include "device/KxLedInterface.h"
#include "device/LedSetting.h"
#include "records/AppEventIds.h"
#include "records/IDealerResultParser.h"
#include "records/IProfileTaskRunner.h"
#include "records/OrvSlotList.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QObject>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QWidget>

namespace {

const QString kZd44Task = QStringLiteral("task");
const QString kZd44Params = QStringLiteral("params");
const QString kZd44PluginId = QStringLiteral("pluginId");
const QString kZd44Result = QStringLiteral("result");

// Indices of the knob and knob-profile event lists.
enum Zd44ListIndex : int
{
    // These numbers are shared with the code that builds the lists. The rows of
    // parserKnobProfileContent() are read with 1, 2 and 6 as well, and carry the knob id at 0.
    kZd44CategoryIndex = 1,
    kZd44TitleIndex = 2,
    kZd44PositionIndex = 6,
    kZd44ProfileIdIndex = 21,
    kZd44CurrentProfileIdIndex = 22,
    kZd44KnobIdIndex = 24,
};

QString zd44TextAt(const QVariant& data, int index)
{
    return OrvSlotList::value(data, index).toString();
}

// A missing slot or a value that is not a number reads as 0, which is also a real knob position;
// senders have to fill the position slot.
int zd44IntAt(const QVariant& data, int index)
{
    return OrvSlotList::value(data, index).toInt();
}

// Common envelope of the knob notifications: the task names the message and params carries its
// data, at least the plugin id.
QJsonObject zd44Notification(const QString& task, const QJsonObject& params)
{
    return QJsonObject{{kZd44Task, task}, {kZd44Params, params}};
}

Zd44KnobButton::KNOB_NUM zd44KnobNum(int position)
{
    return static_cast<Zd44KnobButton::KNOB_NUM>(position);
}

// Only the part after the dash is translated. Without a matching translation Qt returns the key
// itself, so the title then ends in the key text.
QString zd44DefaultKnobTitle(const char* key)
{
    return QStringLiteral("Audio Volume Control - ") + QCoreApplication::translate("QObject", key);
}

} // namespace

// ---- Notifications -------------------------------------------------------------

QJsonObject Zd44Dealer::Notification::getValueChangedParams(const QString& id, int value)
{
    // Example: a turn of knob "k1" to 5 gives params with pluginId "k1" and value 5.
    return zd44Notification(QStringLiteral("NotificationKnobPluginValueChanged"),
                            QJsonObject{{kZd44PluginId, id}, {QStringLiteral("value"), value}});
}

QJsonObject Zd44Dealer::Notification::getClickedParams(const QString& id)
{
    return zd44Notification(QStringLiteral("NotificationKnobPluginClicked"),
                            QJsonObject{{kZd44PluginId, id}, {QStringLiteral("clicked"), true}});
}

QJsonObject Zd44Dealer::Notification::getUpdateColorParams(const QString& id)
{
    return zd44Notification(QStringLiteral("NotificationKnobPluginUpdateColor"), QJsonObject{{kZd44PluginId, id}});
}

QJsonObject Zd44Dealer::Notification::getUpdateKnobParams(const QString& id)
{
    // Carries the id alone. Step, bounds and value travel the other way, from a client into
    // onUpdateKnobPluginIntrinsicData().
    return zd44Notification(QStringLiteral("NotificationKnobPluginUpdateIntrinsicData"),
                            QJsonObject{{kZd44PluginId, id}});
}

// ---- Set-up --------------------------------------------------------------------

Zd44Dealer::Zd44Dealer() : m_stepContext(std::make_unique<QObject>()) {}

Zd44Dealer::~Zd44Dealer()
{
    // Pending step timers die with their context first.
    m_stepContext.reset();
    // Steps that have not run are dropped, together with the closing action of a profile change,
    // so neither may be relied on once the dealer is being destroyed.
    m_steps.clear();
}

// Replaces the knob controller. The owner table is emptied with it, because its bindings were made
// against the knobs of the previous controller. Without a device controller the dealer stays
// usable, but each knob action meets a null m_knobController and has to check for it.
void Zd44Dealer::setup(IDeviceDealerHub* hub, DeviceController* deviceController)
{
    m_mainController = hub;
    m_deviceController = deviceController;
    std::unique_ptr<IKnobController> made = deviceController ? deviceController->makeKnobController() : nullptr;
    m_knobController = std::move(made);
    m_knobOwners.clear();
    if (m_knobController)
        m_knobController->init();
    else
        qCWarning(lcOrvDevice) << "[Zd44Dealer::setup] no knob controller maker; the knob actions stay unavailable";
}

void Zd44Dealer::clean()
{
    KxDeviceDealer::clean();
}

// Passes on a plain pointer while the dealer keeps ownership. It has an effect only after setup()
// has made a controller.
void Zd44Dealer::setPluginSystem(IKnobControllerSink* pluginSystem)
{
    if (pluginSystem && m_knobController)
        pluginSystem->append(m_knobController.get());
}

// Shared first half of both catalogue loaders. A true result also guarantees that the UI
// controller and the parser exist, which is why the callers use them without a check of their own.
// On false, result is untouched.
bool Zd44Dealer::queryCategories(QJsonObject& result)
{
    if (!m_profileController) {
        qCCritical(lcOrvDevice).noquote() << "Profile Controller not exist!";
        return false;
    }
    if (!m_uiController)
        return false;
    if (!m_parser) {
        qCWarning(lcOrvDevice) << "[Zd44Dealer] no result parser; the catalogue is not refreshed";
        return false;
    }
    const QJsonObject task = m_pluginTaskCommand.queryPluginCategory();
    m_profileController->executeTask(task, result);
    return true;
}

bool Zd44Dealer::initPluginCategory()
{
    QJsonObject result;
    if (!queryCategories(result))
        return false;
    m_uiController->setupPluginCategory(m_parser->parserPluginCategory(DEVICE_ZD44, result, m_settings));
    return true;
}

bool Zd44Dealer::initZd77KnobCategory()
{
    QJsonObject result;
    if (!queryCategories(result))
        return false;
    // The parser keeps the knob actions the ZD44 supports.
    m_uiController->setupKnobCategory(m_parser->parserKnobCategory(DEVICE_ZD44, result));
    return true;
}

// Reads only the plugin catalogue again; the knob categories stay as initZd77KnobCategory() last
// set them.
void Zd44Dealer::refreshWhenPackageInstalled()
{
    initPluginCategory();
}

void Zd44Dealer::initDeviceInterface(AudioMixerData&)
{
    if (!m_rcc)
        return;
    // Starts with the four positions as free and strikes out the occupied ones. With knobs at 0
    // and 2, positions 1 and 3 are left and go dark below. Without a knob controller the list is
    // empty and all four are turned off.
    QList<int> free{0, 1, 2, 3};
    const QJsonArray knobs = m_knobController ? m_knobController->queryKnobList(QString()) : QJsonArray();
    for (const QJsonValue& value : knobs) {
        const QJsonObject knob = value.toObject();
        const QString id = knob.value(QStringLiteral("id")).toString();
        free.removeOne(knob.value(QStringLiteral("x")).toInt());
        // The dealer keeps no range or colour of a knob here, so it announces each knob to the
        // clients, which can answer with the matching update commands.
        publish(Notification::getUpdateKnobParams(id));
        publish(Notification::getUpdateColorParams(id));
    }
    for (int position : std::as_const(free))
        turnOffZd44KnobLed(position);
}

QVariant Zd44Dealer::getSettingPageData() const
{
    return m_settings ? m_settings->getZd44SettingPageData() : QVariant();
}

bool Zd44Dealer::getFirstRun() const
{
    // Without settings the run counts as the first one.
    return m_settings ? m_settings->getZd44FirstRun() : true;
}

void Zd44Dealer::executeTutorial()
{
    if (!getFirstRun())
        return;
    if (m_uiController)
        m_uiController->showDialogZd44Tutorial();
    if (m_settings)
        m_settings->setZd44FirstRun(false);
}

// Returns true for an event that ends here. EVENT_COMMON_SETTING_READY is the exception: its
// settings pointer is taken, yet the result is false as for an event not handled here.
// SETTING_EVENT_KNOB_MODE is the reverse, claimed without any action.
bool Zd44Dealer::eventProcessed(int eventId, const QVariant& data, AudioMixerData&)
{
    switch (eventId) {
    case EVENT_COMMON_SETTING_READY: m_settings = CommonSettingController::getInstance(); return false;
    case SETTING_EVENT_KNOB_MODE: return true;
    case PLUGIN_TASK_CREATE_KNOB: onCreateKnob(data); return true;
    case PLUGIN_TASK_SHOW_KNOB_INFO: onShowKnobInfo(data); return true;
    case PLUGIN_TASK_UPDATE_KNOB: onUpdateKnob(data); return true;
    case PLUGIN_TASK_SWITCH_KNOB: onUpdateSwitchKnob(data); return true;
    case PLUGIN_TASK_DELETE_KNOB: onDeleteKnob(data); return true;
    case EVENT_PROFILE_KNOB_CREATE:
    case EVENT_PROFILE_KNOB_COPY:
    case EVENT_PROFILE_KNOB_DELETE:
    case EVENT_PROFILE_KNOB_UPDATE_TITLE:
    case EVENT_PROFILE_KNOB_SWITCH:
    case EVENT_PROFILE_KNOB_RESTORE: profileEvent(eventId, data); return true;
    default: return false;
    }
}

// ---- Device knob events ----------------------------------------------------------

void Zd44Dealer::knobClicked(const QVariant& data, AudioMixerData&)
{
    ZD44KnobClicked(data);
}

void Zd44Dealer::knobTurned(const QVariant& data, AudioMixerData&)
{
    ZD44KnobTurned(data);
}

void Zd44Dealer::ledChanged(const QVariant& data, AudioMixerData&)
{
    ZD44LEDChanged(data);
}

void Zd44Dealer::ZD44KnobClicked(const QVariant& data)
{
    qCInfo(lcOrvDevice) << "ZD44KnobClicked param" << data;
    // A click brings the bare position as a number, while a turn brings a list of position and
    // value.
    const QString id = m_knobController ? m_knobController->queryKnobId(data.toInt(), QString()) : QString();
    publish(Notification::getClickedParams(id));
}

void Zd44Dealer::ZD44KnobTurned(const QVariant& data)
{
    qCInfo(lcOrvDevice) << "ZD44KnobTurned param" << data;
    // Example: the list 2, 5 means that the knob at position 2 now stands at 5; its id is looked
    // up and sent out with that value. A list with fewer than two entries is ignored.
    const QVariantList list = data.toList();
    if (list.size() < 2)
        return;
    const int position = list.at(0).toInt();
    const int value = list.at(1).toInt();
    qCInfo(lcOrvDevice) << "ZD44KnobTurned param index, value" << position << value;
    if (!m_rcc)
        return;
    const QString id = m_knobController ? m_knobController->queryKnobId(position, QString()) : QString();
    publish(Notification::getValueChangedParams(id, value));
}

void Zd44Dealer::ZD44LEDChanged(const QVariant& data)
{
    // Anything but an LED setting would store black for knob A.
    if (data.metaType() != QMetaType::fromType<LedSetting>()) {
        qCWarning(lcOrvDevice) << "[Zd44Dealer::ZD44LEDChanged] not an LED setting; ignored" << data;
        return;
    }
    LedSetting setting = data.value<LedSetting>();
    // Section and mode are forced, so only the colour and the node index of the incoming setting
    // count. A caller may leave the other two at their defaults.
    setting.setSection(LedSetting::SECTION_KNOB);
    setting.setMode(LedSetting::MODE_CONSTANT);
    if (m_settings) {
        const QString color = setting.getColor().name();
        // The node index shares its field with the speed. Indices 0 to 3 select the stored colours
        // of knobs A to D; another index is not stored, though the setting still goes to the
        // device controller.
        switch (setting.getNodeIndex()) {
        case 0: m_settings->setZd44KnobAColor(color); break;
        case 1: m_settings->setZd44KnobBColor(color); break;
        case 2: m_settings->setZd44KnobCColor(color); break;
        case 3: m_settings->setZd44KnobDColor(color); break;
        default: break;
        }
    }
    if (m_deviceController)
        m_deviceController->setLeds(KxLedsGroupSetting(setting), true);
}

// Off means constant black for the LED and kNoColor for the UI. The UI is updated even when there
// is no device controller.
void Zd44Dealer::turnOffZd44KnobLed(int position)
{
    if (m_deviceController) {
        LedSetting off(LedSetting::SECTION_KNOB);
        // The index is kept in the speed field, so a setSpeed() call after this line would address
        // a different knob.
        off.setNodeIndex(position);
        off.setMode(LedSetting::MODE_CONSTANT);
        off.setColor(QColor(0, 0, 0, 255));
        m_deviceController->setLeds(KxLedsGroupSetting(off), true);
    }
    showKnobColor(position, QLatin1String(kNoColor));
}

void Zd44Dealer::showKnobColor(int position, const QString& color)
{
    // The "id" sent here is the knob position, not the plugin id used in the messages to the
    // clients.
    if (m_uiController)
        m_uiController->updateZd44KnobData(
            QVariant(QJsonObject{{QStringLiteral("id"), position}, {QStringLiteral("color"), color}}));
}

void Zd44Dealer::publish(const QJsonObject& message)
{
    // Without a remote controller the message is lost, not kept for later.
    if (m_rcc)
        m_rcc->sendSubjectMessage(KxRemoteSubjects::kSubjectKnobEvents, message);
}

// The property names start with the knob id: for id "k1" they are "k1title" and "k1category". A
// reader therefore needs the id, which is the object name, before it can ask for either. The
// widget must not be null.
void Zd44Dealer::nameKnobWidget(QWidget* widget, const QString& id, const QString& title, const QString& category)
{
    widget->setObjectName(id);
    // The temporary byte array lives until the end of the statement, which keeps the constData()
    // pointer valid for the call.
    widget->setProperty((id + QStringLiteral("title")).toUtf8().constData(), title);
    widget->setProperty((id + QStringLiteral("category")).toUtf8().constData(), category);
}

// ---- Panel editor knob events ------------------------------------------------------

void Zd44Dealer::onCreateKnob(const QVariant& data)
{
    if (!m_knobController) {
        qCCritical(lcOrvDevice).noquote() << "void Zd44Dealer::onCreateKnob(const QVariant &)"
                                          << "Unable to create knob";
        return;
    }
    const QString category = zd44TextAt(data, kZd44CategoryIndex);
    const int position = zd44IntAt(data, kZd44PositionIndex);
    const QString title = zd44TextAt(data, kZd44TitleIndex);
    const QString profileId = zd44TextAt(data, kZd44ProfileIdIndex);
    const QJsonObject reply = m_knobController->createKnob(category, position, profileId);
    // The controller assigns the id and returns it under result. A reply without one gives an
    // empty id, with which the widget lookup below is still made.
    const QString id = reply.value(kZd44Result).toObject().value(QStringLiteral("id")).toString();
    if (QWidget* widget = m_knobController->queryKnobPluginWidget(id)) {
        nameKnobWidget(widget, id, title, category);
        if (m_uiController)
            m_uiController->createKnobPos(widget, position);
    }
    // Sent after the widget has been named and placed, so a client that reacts to it meets a
    // finished knob.
    publish(Notification::getUpdateKnobParams(id));
}

void Zd44Dealer::onShowKnobInfo(const QVariant& data)
{
    if (!m_knobController) {
        qCCritical(lcOrvDevice).noquote() << "void Zd44Dealer::onShowKnobInfo(const QVariant &)"
                                          << "Unable to show knob info";
        return;
    }
    // This event and the delete event carry the knob id itself, while create, update and switch
    // carry a slot list.
    const QString id = data.toString();
    if (QWidget* widget = m_knobController->queryKnobPropertyWidget(id)) {
        widget->setObjectName(id);
        if (m_uiController)
            m_uiController->setupKnobInfo(widget);
    }
}

void Zd44Dealer::onUpdateKnob(const QVariant& data)
{
    if (!m_knobController) {
        qCCritical(lcOrvDevice).noquote() << "void Zd44Dealer::onUpdateKnob(const QVariant &)"
                                          << "Unable to update knob";
        return;
    }
    // A plain move leaves its old position empty, so the LED there has to go dark.
    moveKnob(data, true);
}

void Zd44Dealer::onUpdateSwitchKnob(const QVariant& data)
{
    if (!m_knobController) {
        qCCritical(lcOrvDevice).noquote() << "void Zd44Dealer::onUpdateSwitchKnob(const QVariant &)"
                                          << "Unable to update knob";
        return;
    }
    moveKnob(data, false);
}

// Common part of a move and an exchange; the callers have already checked m_knobController.
// Example: a knob moved from 1 to 3 with freesOldPosition true turns LED 1 off, clears its colour
// in the UI and asks the clients for the knob's data and colour, now meant for position 3.
void Zd44Dealer::moveKnob(const QVariant& data, bool freesOldPosition)
{
    const QString profileId = zd44TextAt(data, kZd44ProfileIdIndex);
    const QString id = zd44TextAt(data, kZd44KnobIdIndex);
    // Must be read before updateKnobPos(), after which the controller knows only the new position.
    const int oldPosition = m_knobController->queryKnobPosX(id, profileId);
    const int newPosition = zd44IntAt(data, kZd44PositionIndex);
    m_knobController->updateKnobPos(id, newPosition, profileId);
    // In an exchange the old position gets the other knob: its LED stays.
    if (freesOldPosition && m_deviceController) {
        LedSetting off(LedSetting::SECTION_KNOB);
        off.setNodeIndex(oldPosition);
        off.setMode(LedSetting::MODE_CONSTANT);
        off.setColor(QColor(0, 0, 0, 255));
        m_deviceController->setLeds(KxLedsGroupSetting(off), true);
    }
    // The UI drops the colour of the old position in both cases. onUpdateKnobPluginColor() shows
    // one there again when a client sends a colour for the knob in that place.
    showKnobColor(oldPosition, QLatin1String(kNoColor));
    publish(Notification::getUpdateKnobParams(id));
    publish(Notification::getUpdateColorParams(id));
}

void Zd44Dealer::onDeleteKnob(const QVariant& data)
{
    if (!m_knobController) {
        qCCritical(lcOrvDevice).noquote() << "void Zd44Dealer::onDeleteKnob(const QVariant &)"
                                          << "Unable to delete knob";
        return;
    }
    const QString id = data.toString();
    // The position has to be fetched before the deletion, since the LED is addressed by position
    // and the id is gone afterwards.
    const int position = m_knobController->queryKnobPosX(id, QString());
    m_knobController->deleteKnob(id, QString());
    // Without this the owner table would keep an entry for a knob that no longer exists.
    releaseKnob(id);
    turnOffZd44KnobLed(position);
}

// ---- Knob commands ---------------------------------------------------------------

void Zd44Dealer::installRemoteEventHandler(RemoteHandlerMap&)
{
    // The knob commands never reply; they live in the routine table, which
    // hands over the sending connection that owns a knob.
}

void Zd44Dealer::initRCCRoutineTable(RemoteRoutineTable& table)
{
    // Each entry captures this, so the table may call them only while the dealer lives.
    table.insert(
        KxRemoteCommands::kUpdateKnobPluginIntrinsicData,
        [this](QWebSocket* client, const QJsonObject& request) { onUpdateKnobPluginIntrinsicData(client, request); });
    table.insert(KxRemoteCommands::kUpdateKnobPluginValue,
                 [this](QWebSocket* client, const QJsonObject& request) { onUpdateKnobPluginValue(client, request); });
    table.insert(KxRemoteCommands::kUpdateKnobPluginColor,
                 [this](QWebSocket* client, const QJsonObject& request) { onUpdateKnobPluginColor(client, request); });
    table.insert(KxRemoteCommands::kUpdateKnobPluginMode,
                 [this](QWebSocket* client, const QJsonObject& request) { onUpdateKnobPluginMode(client, request); });
}

// Decides whether a connection may command a knob. The first client to command a knob of the
// current profile becomes its owner; others are refused while that connection is up. Example: A
// sets the colour of "k1" and owns it, B is refused, and once A has disconnected the next command
// from B is admitted and moves the ownership to B. Callers must have checked m_knobController,
// which is used below.
bool Zd44Dealer::admitKnobCommand(QWebSocket* client, const QString& pluginId, const char* command)
{
    if (!client)
        return true; // handed over in-process
    const auto it = m_knobOwners.constFind(pluginId);
    if (it != m_knobOwners.constEnd()) {
        // The QPointer turns null when the socket is deleted, so an owner that is gone does not
        // block the knob and no dangling pointer is read.
        const QWebSocket* owner = it->data();
        if (owner && owner != client && owner->state() == QAbstractSocket::ConnectedState) {
            qCWarning(lcOrvDevice).noquote()
                << QStringLiteral("%1 for knob \"%2\" refused: another connection owns the knob")
                       .arg(QLatin1String(command), pluginId);
            return false;
        }
    }
    // Only a knob of the current profile is bound.
    if (m_knobController->queryKnobPosX(pluginId, QString()) >= 0)
        m_knobOwners.insert(pluginId, QPointer<QWebSocket>(client));
    return true;
}

void Zd44Dealer::releaseKnob(const QString& knobId)
{
    m_knobOwners.remove(knobId);
}

void Zd44Dealer::onUpdateKnobPluginIntrinsicData(QWebSocket* client, const QJsonObject& request)
{
    static const char* const kSignature = "void Zd44Dealer::onUpdateKnobPluginIntrinsicData(const QJsonObject &)";
    if (!m_knobController || !m_deviceController) {
        qCCritical(lcOrvDevice).noquote() << kSignature << "Unable to update knob plugin";
        return;
    }
    const QJsonObject params = request.value(kZd44Params).toObject();
    const QString pluginId = params.value(kZd44PluginId).toString();
    // toInt() gives 0 for a missing or non-numeric field, so a partial request sets the fields it
    // leaves out to 0 instead of keeping their earlier values.
    const int minimum = params.value(QStringLiteral("minimum")).toInt();
    const int maximum = params.value(QStringLiteral("maximum")).toInt();
    const int step = params.value(QStringLiteral("step")).toInt();
    const int value = params.value(QStringLiteral("value")).toInt();
    qCDebug(lcOrvDevice).noquote() << kSignature << pluginId << "minimum" << minimum << "maximum" << maximum
                                   << "step" << step << "value" << value;
    if (pluginId.isEmpty()) {
        qCWarning(lcOrvDevice).noquote() << KxRemoteCommands::kUpdateKnobPluginIntrinsicData
                                         << "refused: the request names no pluginId";
        return;
    }
    if (!admitKnobCommand(client, pluginId, "UpdateKnobPluginIntrinsicData"))
        return;
    const Zd44KnobButton::KNOB_NUM knob = zd44KnobNum(m_knobController->queryKnobPosX(pluginId, QString()));
    // Mode first, then step and bounds, then the value, so that the value is set when the range it
    // belongs to is already in place.
    m_deviceController->setZd44KnobMode(knob, Zd44KnobButton::KNOB_MODE_ABSOLUTE);
    // The step is passed as an unsigned short: only 0 to 65535 arrives unchanged.
    m_deviceController->setZd44KnobStepAndBound(knob, static_cast<unsigned short>(step), minimum, maximum);
    m_deviceController->setZd44KnobValue(knob, value);
}

void Zd44Dealer::onUpdateKnobPluginValue(QWebSocket* client, const QJsonObject& request)
{
    if (!m_knobController || !m_deviceController) {
        qCCritical(lcOrvDevice).noquote() << "void Zd44Dealer::onUpdateKnobPluginValue(const QJsonObject &)"
                                          << "Unable to update knob plugin";
        return;
    }
    const QJsonObject params = request.value(kZd44Params).toObject();
    const QString pluginId = params.value(kZd44PluginId).toString();
    if (!admitKnobCommand(client, pluginId, "UpdateKnobPluginValue"))
        return;
    // Changes the value alone. Mode, step and bounds stay as the last intrinsic-data or mode
    // command left them.
    const int position = m_knobController->queryKnobPosX(pluginId, QString());
    m_deviceController->setZd44KnobValue(zd44KnobNum(position), params.value(QStringLiteral("value")).toInt());
}

void Zd44Dealer::onUpdateKnobPluginColor(QWebSocket* client, const QJsonObject& request)
{
    static const char* const kSignature = "void Zd44Dealer::onUpdateKnobPluginColor(const QJsonObject &)";
    if (!m_knobController || !m_deviceController) {
        qCCritical(lcOrvDevice).noquote() << kSignature << "Unable to update knob plugin";
        return;
    }
    const QJsonObject params = request.value(kZd44Params).toObject();
    const QString color = params.value(QStringLiteral("color")).toString();
    const QString pluginId = params.value(kZd44PluginId).toString();
    qCDebug(lcOrvDevice).noquote() << kSignature << color << pluginId;
    if (!admitKnobCommand(client, pluginId, "UpdateKnobPluginColor"))
        return;
    const int position = m_knobController->queryKnobPosX(pluginId, QString());
    // Builds the same constant knob setting as turnOffZd44KnobLed(), but in the requested colour.
    // Unlike ZD44LEDChanged() it does not write the colour to the settings.
    LedSetting setting(LedSetting::SECTION_KNOB);
    setting.setNodeIndex(position);
    setting.setMode(LedSetting::MODE_CONSTANT);
    setting.setColor(QColor(color));
    m_deviceController->setLeds(KxLedsGroupSetting(setting), true);
    // A black knob shows as a knob without colour.
    showKnobColor(position, color == QLatin1String("#000000") ? QString::fromLatin1(kNoColor) : color);
}

void Zd44Dealer::onUpdateKnobPluginMode(QWebSocket* client, const QJsonObject& request)
{
    if (!m_knobController || !m_deviceController) {
        qCCritical(lcOrvDevice).noquote() << "void Zd44Dealer::onUpdateKnobPluginMode(const QJsonObject &)"
                                          << "Unable to update knob plugin";
        return;
    }
    const QJsonObject params = request.value(kZd44Params).toObject();
    const QString pluginId = params.value(kZd44PluginId).toString();
    if (!admitKnobCommand(client, pluginId, "UpdateKnobPluginMode"))
        return;
    const Zd44KnobButton::KNOB_NUM knob = zd44KnobNum(m_knobController->queryKnobPosX(pluginId, QString()));
    // Any number but 0 selects relative mode and ends there. A 0 or a missing mode selects
    // absolute mode, which works with bounds and a value, so the clients are then notified and can
    // send them through onUpdateKnobPluginIntrinsicData().
    if (params.value(QStringLiteral("mode")).toInt() != 0) {
        m_deviceController->setZd44KnobMode(knob, Zd44KnobButton::KNOB_MODE_RELATIVE);
        return;
    }
    m_deviceController->setZd44KnobMode(knob, Zd44KnobButton::KNOB_MODE_ABSOLUTE);
    publish(Notification::getUpdateKnobParams(pluginId));
}

// ---- Knob profiles ---------------------------------------------------------------

bool Zd44Dealer::initKnobProfiles()
{
    // Fills the UI with the profile list and loads the recently used profile. False means that
    // something it needs is missing and nothing has been loaded yet, so the caller can try again
    // later.
    if (!m_knobController) {
        qCCritical(lcOrvDevice).noquote() << "Knob Controller not exist!";
        return false;
    }
    if (!m_settings || !m_uiController)
        return false;
    if (!m_parser) {
        qCWarning(lcOrvDevice) << "[Zd44Dealer::initKnobProfiles] no result parser";
        return false;
    }
    QJsonArray list = m_knobController->queryKnobProfileList();
    const QList<AudioMixer::KnobProfiles> profiles = m_parser->parserKnobProfiles(list);
    QJsonObject recent = m_knobController->queryRecentProfile();
    const int index = m_parser->parserRecentUsedKnobProfile(recent, profiles);
    const QString stored = m_settings->getZd44KnobProfileDefault();
    const QString firstId = profiles.value(0).id;
    // First use means that the recent profile is the first in the list and the stored default is
    // not its id. With "p1" first and nothing stored this is true; with "p1" stored, or with index
    // 2, it is false. value(0) on an empty list gives a default entry instead of failing.
    const bool firstUse = index == 0 && (stored.isEmpty() || stored != firstId);

    m_uiController->setupKnobProfiles(profiles, index);
    const QString id = profiles.value(index).id;
    initKnobProfileContent(id);
    if (firstUse) {
        // Stored before the event is raised, so a later pass with the same first profile no longer
        // counts as first use and does not restore the defaults again.
        m_settings->setZd44KnobProfileDefault(id);
        if (m_mainController)
            m_mainController->raiseEvent(EVENT_PROFILE_KNOB_RESTORE, QVariant(QString()));
    }
    return true;
}

void Zd44Dealer::initKnobProfileContent(const QString& profileId)
{
    if (!m_knobController) {
        qCCritical(lcOrvDevice).noquote() << "Knob Controller not exist!";
        return;
    }
    // Selecting and loading come before the parser check: the profile becomes current even when
    // its knobs cannot be placed in the UI.
    m_knobController->setCurrentProfile(profileId);
    m_knobController->loadKnobs(profileId);
    if (!m_parser) {
        qCWarning(lcOrvDevice) << "[Zd44Dealer::initKnobProfileContent] no result parser; no knob placed";
        return;
    }
    QJsonArray knobs = m_knobController->queryKnobList(profileId);
    const QList<QList<QVariant>> rows = m_parser->parserKnobProfileContent(knobs);
    for (const QList<QVariant>& row : rows) {
        // Row layout: 0 id, 1 category, 2 title, 6 position. value() turns a missing cell into an
        // empty text or 0.
        const QString id = row.value(0).toString();
        const QString category = row.value(kZd44CategoryIndex).toString();
        const int position = row.value(kZd44PositionIndex).toInt();
        const QString title = row.value(kZd44TitleIndex).toString();
        QWidget* widget = m_knobController->queryKnobPluginWidget(id);
        if (!widget) {
            qCCritical(lcOrvDevice).noquote() << "m_knobController->queryKnobPluginWidget get nullptr";
            // One knob without a widget is skipped and the remaining ones are still placed.
            continue;
        }
        nameKnobWidget(widget, id, title, category);
        if (m_uiController)
            m_uiController->setupKnobPos(widget, position);
    }
}

// Unloads the knobs of a profile and darkens their LEDs one by one, then runs `then`. The profile
// itself is not deleted here; onProfileKnobDelete() does that in its own `then`. Returning does
// not mean the work is done: for three knobs the first LED step has no delay, and the other two
// and `then` each wait kLedOffStepMs.
void Zd44Dealer::deleteKnobProfile(const QString& profileId, std::function<void()> then)
{
    std::vector<Step> steps;
    if (m_knobController) {
        // The list is taken before unloadKnobs(), because the ids in it drive the steps below.
        const QJsonArray knobs = m_knobController->queryKnobList(profileId);
        m_knobController->unloadKnobs(profileId);
        for (const QJsonValue& value : knobs) {
            const QString id = value.toObject().value(QStringLiteral("id")).toString();
            releaseKnob(id);
            steps.push_back(Step{steps.empty() ? 0 : kLedOffStepMs, [this, id, profileId] {
                                     // The position is asked for only when the step runs, so the
                                     // profile has to exist until the last LED is off. Work that
                                     // removes it belongs in `then`.
                                     if (m_knobController)
                                         turnOffZd44KnobLed(m_knobController->queryKnobPosX(id, profileId));
                                 }});
        }
    }
    steps.push_back(Step{steps.empty() ? 0 : kLedOffStepMs, std::move(then)});
    // Placed ahead of events already waiting, since these steps are the rest of the event being
    // handled now.
    pushStepsFront(std::move(steps));
    pumpSteps();
}

bool Zd44Dealer::profileStepsPending() const
{
    return m_stepWaiting || !m_steps.empty();
}

void Zd44Dealer::pushStepsFront(std::vector<Step> steps)
{
    // Pushing in reverse keeps the order: steps a, b in front of a queued c give a, b, c.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        m_steps.push_front(std::move(*it));
}

// Runs queued steps until one has to wait or the queue is empty. It returns at once inside a
// running step, whose caller continues the loop, and during a wait, whose timer calls it again.
// Without the two flags, steps would nest or a second timer could start.
void Zd44Dealer::pumpSteps()
{
    if (m_inStep || m_stepWaiting)
        return;
    while (!m_steps.empty()) {
        Step& front = m_steps.front();
        if (front.delayMs > 0) {
            const int delay = front.delayMs;
            // The step stays at the front during the wait; with its delay cleared, the call from
            // the timer runs it instead of waiting again.
            front.delayMs = 0;
            m_stepWaiting = true;
            // Bound to m_stepContext, so destroying that object in the destructor also cancels the
            // callback that uses this.
            OrvClock::singleShot(delay, m_stepContext.get(), [this] {
                m_stepWaiting = false;
                pumpSteps();
            });
            return;
        }
        // Taken out of the queue before it runs, because the step may push new ones to the front,
        // after which `front` would no longer be the entry to remove.
        std::function<void()> run = std::move(front.run);
        m_steps.pop_front();
        if (run) {
            m_inStep = true;
            run();
            m_inStep = false;
        }
    }
}

// Handles a profile event in one of three ways: at once inside a running step, at the end of the
// queue while earlier steps are pending, or directly. Example: a switch that arrives while a
// create is still turning LEDs off waits until the create has loaded its new profile.
void Zd44Dealer::profileEvent(int eventId, const QVariant& data)
{
    // data is captured by value, since the handler may run long after the caller's variant is
    // gone.
    auto handle = [this, eventId, data] {
        switch (eventId) {
        case EVENT_PROFILE_KNOB_CREATE: onProfileKnobCreate(data); break;
        case EVENT_PROFILE_KNOB_COPY: onProfileKnobCopy(data); break;
        case EVENT_PROFILE_KNOB_DELETE: onProfileKnobDelete(data); break;
        case EVENT_PROFILE_KNOB_UPDATE_TITLE: onProfileKnobUpdate(data); break;
        case EVENT_PROFILE_KNOB_SWITCH: onProfileKnobSwitch(data); break;
        default: onProfileKnobRestore(data); break;
        }
    };
    if (m_inStep) {
        // Raised by a running step (the first-use restore): handled at once,
        // as a raised event is.
        handle();
        return;
    }
    if (profileStepsPending()) {
        // An earlier profile event still turns LEDs off: this one follows it.
        m_steps.push_back(Step{0, std::move(handle)});
        return;
    }
    // Marks the handler as a step, so the pumpSteps() call inside deleteKnobProfile() only leaves
    // its steps queued. They start with the pumpSteps() below, after the handler has returned.
    m_inStep = true;
    handle();
    m_inStep = false;
    pumpSteps();
}

void Zd44Dealer::publishProfileChanged()
{
    // The message says that something changed, not what: it names no profile, so a receiver has to
    // query the current state itself.
    if (m_rcc)
        m_rcc->sendSubjectMessage(KxRemoteSubjects::kSubjectSwitchKnobProfile,
                                  QJsonObject{{kZd44Task, KxRemoteCommands::kSubjectMessage}});
}

void Zd44Dealer::onProfileKnobCreate(const QVariant& data)
{
    if (!m_knobController) {
        // The message goes out without a controller too, so a client waiting for the end of the
        // operation is not left without one.
        publishProfileChanged();
        return;
    }
    const QString title = zd44TextAt(data, kZd44TitleIndex);
    // The knobs of the current profile go first and the new profile is created when their LEDs are
    // off. The title is captured by value because that happens after this method has returned.
    deleteKnobProfile(zd44TextAt(data, kZd44CurrentProfileIdIndex), [this, title] {
        if (m_knobController) {
            const QJsonObject reply = m_knobController->createProfile(title);
            const QString newId = reply.value(kZd44Result).toObject().value(QStringLiteral("id")).toString();
            // Set before initKnobProfiles(), which asks the controller for the recent profile to
            // decide which one to show and load.
            m_knobController->setCurrentProfile(newId);
            initKnobProfiles();
        }
        publishProfileChanged();
    });
}

void Zd44Dealer::onProfileKnobCopy(const QVariant& data)
{
    if (!m_knobController) {
        publishProfileChanged();
        return;
    }
    const QString source = zd44TextAt(data, kZd44ProfileIdIndex);
    const QString title = zd44TextAt(data, kZd44TitleIndex);
    // Here the source profile is the one unloaded, taken from the profile id slot and not from the
    // current-profile slot that creating and switching use.
    deleteKnobProfile(source, [this, source, title] {
        if (m_knobController) {
            const QJsonObject reply = m_knobController->duplicateProfile(source);
            // A duplicate reports its id as "profile_id", whereas createProfile() uses "id"; the
            // two keys are not interchangeable.
            const QString newId = reply.value(kZd44Result).toObject().value(QStringLiteral("profile_id")).toString();
            // duplicateProfile() is given no title, so the chosen one is set in a second call.
            m_knobController->updateProfileTitle(newId, title);
            m_knobController->setCurrentProfile(newId);
            initKnobProfiles();
        }
        publishProfileChanged();
    });
}

void Zd44Dealer::onProfileKnobDelete(const QVariant& data)
{
    if (!m_knobController) {
        publishProfileChanged();
        return;
    }
    const QString id = zd44TextAt(data, kZd44ProfileIdIndex);
    // No other profile is loaded here; after the deletion the clients are told and the choice of
    // the next profile is left to a further event.
    deleteKnobProfile(id, [this, id] {
        if (m_knobController)
            m_knobController->deleteProfile(id);
        publishProfileChanged();
    });
}

void Zd44Dealer::onProfileKnobUpdate(const QVariant& data)
{
    // A new title touches neither knobs nor LEDs, so no steps are queued and the change is
    // announced right away.
    if (m_knobController)
        m_knobController->updateProfileTitle(zd44TextAt(data, kZd44ProfileIdIndex), zd44TextAt(data, kZd44TitleIndex));
    publishProfileChanged();
}

void Zd44Dealer::onProfileKnobSwitch(const QVariant& data)
{
    if (!m_knobController)
        return;
    const QString chosen = zd44TextAt(data, kZd44ProfileIdIndex);
    // The old profile is unloaded by its own id and the chosen one is loaded only after the last
    // LED step. Loading sooner would let a late step darken a knob of the new profile.
    deleteKnobProfile(zd44TextAt(data, kZd44CurrentProfileIdIndex), [this, chosen] { initKnobProfileContent(chosen); });
}

void Zd44Dealer::onProfileKnobRestore(const QVariant&)
{
    if (m_knobController) {
        m_knobController->restoreDefaultProfile();
        // The restore deletes knob actions: no earlier binding holds.
        m_knobOwners.clear();
    }
    if (!m_mainController)
        return;
    const struct
    {
        int position;
        const char* category;
        const char* titleKey;
    } defaults[] = {
        {0, "com.orvane.system.input", "LAB_SIDEBAR_KNOBS_AUDIO_CONTROL_INPUT"},
        {1, "com.orvane.system.output", "LAB_SIDEBAR_KNOBS_AUDIO_CONTROL_OUTPUT"},
    };
    for (const auto& knob : defaults) {
        // Has the same form as a create request from the panel editor, so onCreateKnob() can
        // handle it. The profile id slot is left out and reads there as an empty text.
        const QVariantList list = OrvSlotList::build({{kZd44CategoryIndex, QString::fromLatin1(knob.category)},
                                                      {kZd44PositionIndex, knob.position},
                                                      {kZd44TitleIndex, zd44DefaultKnobTitle(knob.titleKey)}});
        m_mainController->raiseEvent(PLUGIN_TASK_CREATE_KNOB, QVariant(list));
    }
}
