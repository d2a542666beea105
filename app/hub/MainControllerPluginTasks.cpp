// The application object's handler of the plug-in task events (400-421): the
// panel and multi-action editors' place, paste, move, delete, restore, inspect
// and trigger requests become tasks for the profile controller; the replies
// go to the action's widget, the UI facade and the command server's
// subscribers. Also the route table entries of the hub's handler groups.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "device/DeviceController.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/services/ServiceInteractor.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/UiController.h"
#include "records/AnalyticsNames.h"
#include "hub/CategoryAnalyticsNames.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtWidgets/QWidget>

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kFunctionKey = QStringLiteral("function_key");
const QString kMultiActionCategory = QStringLiteral("com.orvane.system.multiaction");
// Positions on function keys arrive raised by this amount: an x of 103 means 3.
constexpr int kFunctionKeyOffset = 100;
// Page count handed to the UI when there is no settings object.
constexpr int kDefaultWidgetPages = 2;
// Length of the list built for a group event. It must exceed the highest position written to it,
// which is kOwnerId (24).
constexpr int kGroupEventEntries = 100;

// Positions of the plug-in description list.
enum Index {
    kId = 0,
    kCategory = 1,
    kTitle = 2,
    kSlot = 3,
    kType = 4,
    kPage = 5,
    kX = 6,
    kY = 7,
    kWidth = 8,
    kHeight = 9,
    kLayout = 10,
    // For PLUGIN_TASK_CREATE_GROUP_PLUGIN this position holds the id of the new group action.
    kGroupId = 11,
    kPackageId = 12,
    kProfileId = 21,
    // The meaning depends on the event: the owning multi-action when a step is created, the source
    // when a group is cloned, the group to remove when one is deleted, and the action itself when
    // its info is shown.
    kOwnerId = 24,
    kMultiActionMode = 42,
    kStepPayload = 43,
    kForFile = 44,
    kFileTitle = 45,
    kFileImage = 46,
    kFilePath = 47,
};

// The description list; a position past its end reads as an empty value.
struct PluginValues
{
    // A payload that does not convert to a list leaves the list empty, and every accessor then
    // returns its default. Events that carry a bare id read the QVariant directly instead.
    explicit PluginValues(const QVariant& data) : list(data.toList()) {}

    QString text(int i) const { return i < list.size() ? list.at(i).toString() : QString(); }
    int number(int i) const { return i < list.size() ? list.at(i).toInt() : 0; }
    bool flag(int i) const { return i < list.size() && list.at(i).toBool(); }
    // Accepts the three forms in which an object may arrive: a QJsonObject, a QJsonValue wrapping
    // one, or a variant map. Anything that cannot become a map yields an empty object.
    QJsonObject object(int i) const
    {
        if (i >= list.size())
            return {};
        const QVariant& v = list.at(i);
        if (v.metaType() == QMetaType::fromType<QJsonObject>())
            return v.toJsonObject();
        if (v.metaType() == QMetaType::fromType<QJsonValue>())
            return v.toJsonValue().toObject();
        return QJsonObject::fromVariantMap(v.toMap());
    }

    QVariantList list;
};

// "<package> - <widget>": both names, or both empty.
QPair<QString, QString> splitTitle(const QString& title)
{
    // Parts after the second are dropped: "A - B - C" gives "A" and "B", while "Solo" has no
    // separator and gives two empty names. Empty parts are kept, so a title that starts with the
    // separator keeps its widget name in second place.
    const QStringList parts = title.split(QStringLiteral(" - "), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return {};
    return {parts.at(0), parts.at(1)};
}

QString jsonText(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The object name and the ten properties of an action's widget.
void describeWidget(QWidget* widget, const QString& id, const PluginValues& v, const QString& packageId)
{
    widget->setObjectName(id);
    // Each property name is prefixed with the action's id, so for an action "p1" the title is
    // stored as "p1title". PLUGIN_TASK_SHOW_PLUGIN_INFO builds the same key to read the package
    // back; change both together.
    auto set = [&](const char* key, const QVariant& value) { widget->setProperty((id + QLatin1String(key)).toUtf8(), value); };
    set("title", v.text(kTitle));
    set("category", v.text(kCategory));
    set("x", v.number(kX));
    set("y", v.number(kY));
    set("page", v.number(kPage));
    set("width", v.number(kWidth));
    set("height", v.number(kHeight));
    set("layout", v.number(kLayout));
    set("groupId", v.text(kGroupId));
    set("packageId", packageId);
}

} // namespace

// The id last stored by a create, paste or restore task. A multi-action step does not change it.
QString MainController::rememberedPluginId() const
{
    return d->handlerState.rememberedPluginId;
}

// Binds each event id to a small lambda that forwards to the member handler of its group. An event
// added to one of the listed groups needs its id here as well as a case in the handler.
void MainController::installHandlerRoutes()
{
    auto pluginTask = [this](QObject* sender, int eventId, const QVariant& data) {
        eventReceived_pluginTask(sender, eventId, data);
    };
    for (int id : {PLUGIN_TASK_CREATE_PLUGIN, PLUGIN_TASK_CREATE_GROUP_PLUGIN, PLUGIN_TASK_PASTE_PLUGIN,
                   PLUGIN_TASK_UPDATE_PLUGIN, PLUGIN_TASK_REINDEX_PLUGINS, PLUGIN_TASK_DELETE_PLUGIN,
                   PLUGIN_TASK_DELETE_GROUP_PLUGIN, PLUGIN_TASK_RESTORE_PLUGIN, PLUGIN_TASK_RESTORE_PAGE,
                   PLUGIN_TASK_EXEC_PLUGIN_ACTION, PLUGIN_TASK_SHOW_PLUGIN_INFO, PLUGIN_TASK_LEAVE_PLUGIN_INFO,
                   PLUGIN_TASK_CHECK_ACCOUNT_STATUS})
        setRoute(id, RouteSender::Application, pluginTask);

    auto profileEvent = [this](QObject* sender, int eventId, const QVariant& data) {
        eventReceived_profileEvent_widget(sender, eventId, data);
    };
    for (int id : {EVENT_PROFILE_WIDGET_CREATE, EVENT_PROFILE_WIDGET_COPY, EVENT_PROFILE_WIDGET_DELETE,
                   EVENT_PROFILE_WIDGET_UPDATE_TITLE, EVENT_PROFILE_WIDGET_SWITCH, EVENT_PROFILE_WIDGET_RESTORE,
                   EVENT_PROFILE_WIDGET_PAGE_CHANGED})
        setRoute(id, RouteSender::Application, profileEvent);

    for (int id : {EVENT_PROFILE_MIXER_CREATE, EVENT_PROFILE_MIXER_COPY, EVENT_PROFILE_MIXER_DELETE,
                   EVENT_PROFILE_MIXER_UPDATE_TITLE, EVENT_PROFILE_MIXER_SWITCH, EVENT_PROFILE_MIXER_UPDATE_CONTENT})
        setRoute(id, RouteSender::Application, [this](QObject* sender, int eventId, const QVariant& data) {
            eventReceived_profileEvent_mixer(sender, eventId, data);
        });
    // The only group registered with RouteSender::None; the other groups pass
    // RouteSender::Application.
    for (int id : {SETTING_EVENT_EXPORT_DSP_PROFILE, RESULT_EXPORT_DSP_PROFILE, EVENT_DSP_PROFILE_DOWNLOADED,
                   RESULT_IMPORT_DSP_PROFILE, EVENT_PROFILE_DSP_CREATE, EVENT_PROFILE_DSP_COPY,
                   EVENT_PROFILE_DSP_DELETE, EVENT_PROFILE_DSP_UPDATE_TITLE, EVENT_PROFILE_DSP_SWITCH,
                   EVENT_PROFILE_DSP_RESTORE})
        setRoute(id, RouteSender::None, [this](QObject* sender, int eventId, const QVariant& data) {
            eventReceived_profileEvent_dsp(sender, eventId, data);
        });
    // Walks the id range with both ends included, so it relies on the enum order: an id inserted
    // between these two is routed to the microphone handler. The audio effect loop below depends
    // on its range in the same way.
    for (int id = EVENT_CHANCE_MIC_TPYE; id <= EVENT_CHANGE_MIC_DEVICE_ICON; ++id)
        setRoute(id, RouteSender::Application, [this](QObject* sender, int eventId, const QVariant& data) {
            eventReceived_micChangeEvent(sender, eventId, data);
        });
    for (int id = EVENT_NOISE_GATE_ENABLE; id <= EVENT_EQ_PRESET; ++id)
        setRoute(id, RouteSender::Application, [this](QObject* sender, int eventId, const QVariant& data) {
            eventReceived_audioEffectChangeEvent(sender, eventId, data);
        });
}

// Decodes the payload once, prepares the shared helpers and then branches on the event. In most
// cases a task is built by PluginTaskCommand and executed by the profile controller, and the reply
// decides which of the UI, observers and server hear about it.
void MainController::eventReceived_pluginTask(QObject* sender, int eventId, const QVariant& data)
{
    if (sender != this || eventId < PLUGIN_TASK_CREATE_PLUGIN || eventId > PLUGIN_TASK_CHECK_ACCOUNT_STATUS)
        return;
    KxProfileController* profile = d->flow.profile;
    // Page restore and the account check get through without a profile controller because neither
    // calls run(), which dereferences the pointer untested. A new case that uses run() must not be
    // added to these exceptions.
    if (!profile && eventId != PLUGIN_TASK_RESTORE_PAGE && eventId != PLUGIN_TASK_CHECK_ACCOUNT_STATUS)
        return;

    PluginTaskCommand tasks;
    const PluginValues v(data);
    KxVantorPluginSystem* plugins = d->pluginSystem.get();
    RemoteCommandController* server = d->commandServer;
    UiController* ui = d->ui;

    auto run = [profile](const QJsonObject& task) {
        QJsonObject reply;
        profile->executeTask(task, reply);
        return reply;
    };
    // Returns false only when the plugin system or the widget is missing; with no UI the widget is
    // still described and the result is true. The position comes straight from the list, so a
    // function key's x and y still include the offset of 100 here.
    auto placeWidget = [&](const QString& id, const QString& packageId) -> bool {
        QWidget* widget = plugins ? plugins->queryPluginWidget(id) : nullptr;
        if (!widget)
            return false;
        describeWidget(widget, id, v, packageId);
        if (ui)
            ui->setupPluginPos(widget, v.number(kX), v.number(kY), v.number(kPage));
        return true;
    };
    // A creation on a function key sends three events, one on the panel two: the position and the
    // general creation event are common to both.
    auto recordCreation = [this](const QString& slot, const QString& category) {
        const QString name = GaParam::Name;
        updateGoogleAnalytics(GaEvent::CreateHotkeyWidgetPos,
                              {{GaParam::Result, slot == kFunctionKey ? QStringLiteral("FnKey")
                                                                               : QStringLiteral("Panel")}});
        if (slot == kFunctionKey)
            updateGoogleAnalytics(GaEvent::HotkeyOnFnkey, {{name, category}});
        updateGoogleAnalytics(GaEvent::CreateHotkeyWidget, {{name, category}});
        // The events carry the category id; the analytics name is only looked up.
        qCDebug(lcHub) << "[MainController] category analytics name" << CategoryAnalyticsNames::lookup(category);
    };
    // Applies the stored page settings to the UI. Without settings it passes two pages and both
    // tips off, and leaves the border transparency as it is.
    auto restorePageSettings = [this, ui](const QString& profileId) {
        CommonSettingController* settings = d->settings;
        const int pages = settings ? settings->getWidgetsPage(profileId) : kDefaultWidgetPages;
        if (!ui)
            return;
        // A ZD44 gets the profile's page, a ZD77 its mixer mode.
        const bool zd44 = d->device && d->device->getDeviceType() == DEVICE_ZD44;
        // With no device attached, zd44 is false and the mixer mode is passed.
        ui->restoreUserParams(zd44 ? pages : d->mixer.mixerMode, settings && settings->getPluginDeleteTip(),
                              settings && settings->getPluginOverwriteTip());
        ui->updateWidgetsPage(pages);
        if (settings)
            ui->setupBorderTransparency(settings->getScreenGridAlpha(), settings->getScreenGridAutoHide());
    };

    const QString slot = v.text(kSlot);
    const QString category = v.text(kCategory);
    const bool functionKey = slot == kFunctionKey;
    const auto [packageName, widgetName] = splitTitle(v.text(kTitle));
    // The tasks that create and paste get positions with the function key offset removed, so 103
    // becomes 3. Panel positions pass unchanged.
    const int x = functionKey ? v.number(kX) - kFunctionKeyOffset : v.number(kX);
    const int y = functionKey ? v.number(kY) - kFunctionKeyOffset : v.number(kY);

    switch (eventId) {
    case PLUGIN_TASK_CREATE_PLUGIN: {
        const bool forFile = v.number(kForFile) == 1;
        QJsonObject filePayload;
        // Filled only for an action made from a file; otherwise createPlugin() receives an empty
        // object.
        if (forFile)
            filePayload = {{QStringLiteral("Title"), v.text(kFileTitle)},
                           {QStringLiteral("ImagePath"), v.text(kFileImage)},
                           {QStringLiteral("FilePath"), v.text(kFilePath)}};
        // The function key and file cases win over the multi-action flag: such an action is
        // created as an ordinary one even when the flag is set.
        const bool multiActionStep = !functionKey && !forFile && v.flag(kMultiActionMode);
        QJsonObject task;
        if (multiActionStep)
            task = tasks.createMultiActionPlugin(v.text(kOwnerId), category, v.text(kType), slot, v.number(kPage), x,
                                                 y, v.number(kWidth), v.number(kHeight), v.number(kLayout),
                                                 packageName, widgetName, v.text(kGroupId), v.object(kStepPayload));
        else
            task = tasks.createPlugin(category, v.text(kType), slot, v.number(kPage), x, y, v.number(kWidth),
                                      v.number(kHeight), v.number(kLayout), packageName, widgetName,
                                      v.text(kGroupId), filePayload);
        const QJsonObject reply = run(task);
        // A step of a multi-action has no widget of its own to place here, so the case ends after
        // the task: no remembered id, no editor and no analytics.
        if (!reply.contains(kSuccess) || multiActionStep)
            break;
        const QJsonObject success = reply.value(kSuccess).toObject();
        d->handlerState.rememberedPluginId = success.value(QStringLiteral("id")).toString();
        // The result is not examined, so the editor and the analytics follow even if the widget
        // was not found. The paste case stops there instead.
        placeWidget(d->handlerState.rememberedPluginId, success.value(QStringLiteral("packageId")).toString());
        if (category == kMultiActionCategory && d->observers)
            d->observers->scheduleMultiActionEditor(d->handlerState.rememberedPluginId);
        recordCreation(slot, category);
        break;
    }
    case PLUGIN_TASK_CREATE_GROUP_PLUGIN: {
        // The new id is chosen by the sender, not taken from the reply. These are the two
        // positions that the paste case fills in its group event.
        const QString source = v.text(kOwnerId);
        const QString newId = v.text(kGroupId);
        const QJsonObject reply = run(tasks.cloneHotkeyGroup(source, newId, QString(), QJsonObject()));
        qCDebug(lcHub) << "PLUGIN_TASK_CREATE_GROUP_PLUGIN result " << jsonText(reply);
        // Here "success" holds an array, the cloned actions, whereas the create and paste replies
        // hold an object under that key.
        if (reply.contains(kSuccess) && server)
            server->sendSubjectMessage(
                QStringLiteral("remote.subject.multiaction"),
                {{QStringLiteral("task"), QStringLiteral("remote.command.update.multiaction.list")},
                 {QStringLiteral("params"),
                  QJsonObject{{QStringLiteral("pluginId"), newId},
                              {QStringLiteral("actions"), reply.value(kSuccess).toArray()}}}});
        break;
    }
    case PLUGIN_TASK_PASTE_PLUGIN: {
        const QString source = v.text(kId);
        const QJsonObject reply =
            run(tasks.pastePlugin(source, category, v.text(kType), slot, v.number(kPage), x, y, v.number(kWidth),
                                  v.number(kHeight), v.number(kLayout), packageName, widgetName, v.text(kGroupId),
                                  QJsonObject()));
        if (!reply.contains(kSuccess))
            break;
        const QJsonObject success = reply.value(kSuccess).toObject();
        const QString newId = success.value(QStringLiteral("id")).toString();
        // Stored before the widget is looked up, so the remembered id changes even when the
        // placement below fails.
        d->handlerState.rememberedPluginId = newId;
        if (!placeWidget(newId, success.value(QStringLiteral("packageId")).toString())) {
            qCDebug(lcHub) << "Paste Plugin Error : Widget is NULL";
            break;
        }
        // Pasting a multi-action creates only the outer action. Its steps are left to a group
        // event that names the source and the new id.
        if (category == kMultiActionCategory && d->observers) {
            // Starts as 100 invalid values, which read as empty text, zero or false. Only
            // positions 24 and 11 are filled, because PLUGIN_TASK_CREATE_GROUP_PLUGIN needs no
            // others.
            QVariantList values(kGroupEventEntries);
            values[kOwnerId] = source;
            values[kGroupId] = newId;
            d->observers->scheduleGroupPluginEvent(values);
        }
        recordCreation(slot, category);
        break;
    }
    case PLUGIN_TASK_UPDATE_PLUGIN: {
        const QString id = v.text(kId);
        const QJsonObject reply = run(
            tasks.updatePlugin(id, v.text(kGroupId), slot, v.number(kPage), v.number(kX), v.number(kY)));
        if (!reply.contains(kSuccess))
            qCCritical(lcHub) << "PLUGIN_TASK_UPDATE_PLUGIN" << id;
        // Sent whatever the reply was, so subscribers are told to query the function key slots
        // again even after a failed update.
        if (functionKey && server)
            server->sendSubjectMessage(QStringLiteral("remote.subject.functionkey.slot"),
                                       {{QStringLiteral("task"), QStringLiteral("remote.command.query.functionkey.slot")}});
        break;
    }
    case PLUGIN_TASK_REINDEX_PLUGINS:
        // The sender supplies the finished task, as a JSON object or as a variant map. The map is
        // tried when the first form is empty, and the reply is not used.
        run(data.toJsonObject().isEmpty() ? QJsonObject::fromVariantMap(data.toMap()) : data.toJsonObject());
        break;
    case PLUGIN_TASK_DELETE_PLUGIN: {
        // The payload is the bare id, not the description list.
        const QString id = data.toString();
        if (!run(tasks.deletePlugin(id)).contains(kSuccess))
            qCCritical(lcHub) << "PLUGIN_TASK_DELETE_PLUGIN" << id;
        break;
    }
    case PLUGIN_TASK_DELETE_GROUP_PLUGIN: {
        const QString groupId = v.text(kOwnerId);
        const QString profileId = v.text(kProfileId);
        if (!run(tasks.deleteHotkeyGroup(groupId, profileId)).contains(kSuccess))
            qCCritical(lcHub) << "PLUGIN_TASK_DELETE_GROUP_PLUGIN" << groupId;
        // The profile content is initialised again whether or not the deletion succeeded.
        initWidgetsProfileContent(profileId);
        break;
    }
    case PLUGIN_TASK_RESTORE_PLUGIN: {
        const QString id = v.text(kId);
        // No task runs here, since the action already exists in the profile. Its id is remembered,
        // the page settings are applied, and only then is the widget described and placed.
        d->handlerState.rememberedPluginId = id;
        restorePageSettings(v.text(kProfileId));
        if (!placeWidget(id, v.text(kPackageId)))
            qCCritical(lcHub) << "[KX_PROFILE_CONTROLLER][QUERY_PLUGIN_WIDGET][PLUGIN_TASK_RESTORE_PLUGIN]" << id
                              << category;
        break;
    }
    case PLUGIN_TASK_RESTORE_PAGE:
        // Without settings a page restore does nothing, so the default page count is reached only
        // through PLUGIN_TASK_RESTORE_PLUGIN.
        if (d->settings)
            restorePageSettings(data.toString());
        break;
    case PLUGIN_TASK_EXEC_PLUGIN_ACTION: {
        const QString id = data.toString();
        const QJsonObject reply = run(tasks.execPluginTask(id));
        if (reply.contains(kSuccess))
            updateGoogleAnalytics(GaEvent::HotkeyTrigger,
                                  {{GaParam::Name, reply.value(QStringLiteral("category")).toString()}});
        else
            qCCritical(lcHub) << "PLUGIN_TASK_EXEC_PLUGIN_ACTION" << id;
        break;
    }
    case PLUGIN_TASK_SHOW_PLUGIN_INFO: {
        const bool multiAction = v.flag(kMultiActionMode);
        QString id = v.text(kOwnerId);
        QString packageId = v.text(kPackageId);
        if (data.metaType() == QMetaType::fromType<QString>()) {
            // The ZD44 editor names only the action: its package is the one
            // its widget was described with.
            id = data.toString();
            if (QWidget* widget = plugins ? plugins->queryPluginWidget(id) : nullptr)
                packageId = widget->property((id + QLatin1String("packageId")).toUtf8()).toString();
        }
        // For a multi-action the profile is asked for the package, and its answer replaces the one
        // from the list. If the read fails, the earlier value stays.
        if (multiAction) {
            const QJsonObject reply = run(tasks.readPlugin(id));
            if (reply.contains(kSuccess))
                packageId = reply.value(kSuccess).toObject().value(QStringLiteral("packageId")).toString();
        }
        qCDebug(lcHub) << "PLUGIN_TASK_SHOW_PLUGIN_INFO" << id << packageId;
        // Sent before the property widget is looked up, so subscribers learn of the selection even
        // when there is no view to show.
        if (server)
            server->sendSubjectMessage(
                QStringLiteral("remote.subject.property.display"),
                {{QStringLiteral("task"), QStringLiteral("remote.command.query.property.display.item")},
                 {QStringLiteral("id"), id}});
        QWidget* view = plugins ? plugins->queryPluginPropertyWidget(id) : nullptr;
        // A view can only come from the plugin system, so past this test plugins is known not to
        // be null and is used without another check.
        if (!view) {
            qCCritical(lcHub) << "m_pluginSystem->queryPluginPropertyWidget NULL" << id;
            break;
        }
        bool builtIn = false;
        const bool known = plugins->isPackageExisting(packageId, &builtIn);
        IWidgetStoreInstaller* store = d->neighbours.widgetStore;
        const bool inStore = store && store->isPackageExisting(packageId);
        qCDebug(lcHub) << "[PLUGIN_TASK_SHOW_PLUGIN_INFO][m_pluginSystem search]" << packageId << known << inStore;
        if (packageId.isEmpty())
            qCWarning(lcHub) << "[PLUGIN_TASK_SHOW_PLUGIN_INFO][packageId is Empty]";
        // The store is offered only for a named package that the plugin system does not know. An
        // empty package id never offers it, and inStore goes to the log without affecting the
        // choice.
        const bool showStore = !packageId.isEmpty() && !known;
        if (!ui)
            break;
        // The multi-action form passes the package id to the UI separately; the ordinary form
        // labels the view with the action's id through its object name.
        if (multiAction) {
            ui->setupMultiActionPluginInfo(view, packageId, showStore);
        } else {
            view->setObjectName(id);
            ui->setupPluginInfo(view, showStore);
        }
        break;
    }
    case PLUGIN_TASK_LEAVE_PLUGIN_INFO: {
        const QString id = data.toString();
        qCDebug(lcHub) << "PLUGIN_TASK_LEAVE_PLUGIN_INFO" << id;
        // Uses the same subject and task as the show case, so only the value "LEAVE_PROPERTY" in
        // place of an id tells subscribers that the panel was left.
        if (server)
            server->sendSubjectMessage(
                QStringLiteral("remote.subject.property.display"),
                {{QStringLiteral("task"), QStringLiteral("remote.command.query.property.display.item")},
                 {QStringLiteral("id"), QStringLiteral("LEAVE_PROPERTY")}});
        if (plugins)
            plugins->leavePluginPropertyWidget(id);
        break;
    }
    case PLUGIN_TASK_CHECK_ACCOUNT_STATUS: {
        // The payload is the provider's number, compared with the AccountInfo types. Each branch
        // only works out linked; the reaction is common to all and comes at the end.
        const int provider = data.toInt();
        bool linked = false;
        if (provider == AccountInfo::STREAMLABS) {
            AccountInfo info;
            linked = d->serviceInteractor && d->serviceInteractor->streamlabsGetAccountInfo(info);
        } else if (provider == AccountInfo::OBS) {
            // -1 marks an unset port. It survives when there are no settings or they leave it
            // alone; any other value counts as linked, without a connection being tried.
            int port = -1;
            QString password;
            QString address = QStringLiteral("127.0.0.1");
            if (d->settings)
                d->settings->getObsWebSocketsInfo(port, password, address);
            linked = port != -1;
        } else {
            // One account of the requested type is enough. An empty account list leaves linked
            // false. std::as_const keeps the loop from detaching a shared Qt container.
            for (const AccountInfo& account : std::as_const(d->accountList))
                linked = linked || account.type == provider;
        }
        // A linked account produces no reaction at all; the dialog is scheduled only when the
        // check fails.
        if (!linked && d->observers)
            d->observers->scheduleAccountSettingDialog(provider);
        break;
    }
    default: break;
    }
}
