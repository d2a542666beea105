/*
 * Turns notifications from the profile controller and the plug-in system into calls on the host:
 * hub events, usage events, settings changes and window updates. Package changes are told apart by
 * a numeric code, archive results and user events by the text under their "task" key. The schedule
 * methods arm one timer per call and do their work when it fires. No state is kept besides the
 * reference to the host, which must outlive this object; the UI, settings, store, DSP and
 * system-information objects are fetched from it on use, and a null one just skips its step.
 */
#include "remotehandlers/HubObservers.h"

#include "remotehandlers/RemoteHandlersLog.h"

#include "profiles/dsp/IDspProfiles.h"
#include "records/AppEventIds.h"
#include "records/IHubNeighbours.h"
#include "records/IRemoteHandlerHost.h"
#include "records/IRemoteHandlerUi.h"
#include "settings/CommonSettingController.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace {

// Package-change codes.
constexpr int kPackageInstalled = 200;
constexpr int kPackageProgress = 202;
constexpr int kPackageUpdateList = 203;
constexpr int kPackageUpdateCancelled = 204;

// The JSON object a variant holds (as a JSON object or a variant map);
// empty for anything else.
QJsonObject objectOf(const QVariant& value)
{
    // The stored type has to match exactly. JSON text or a QJsonValue is not converted, so it ends
    // as the empty object below.
    if (value.metaType() == QMetaType::fromType<QJsonObject>())
        return value.toJsonObject();
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return QJsonObject::fromVariantMap(value.toMap());
    return {};
}

QString compactText(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

HubObservers::HubObservers(IRemoteHandlerHost& host, QObject* parent) : QObject(parent), m_host(host) {}

HubObservers::~HubObservers() = default;

void HubObservers::archiveFinished(const QJsonObject& result)
{
    const QString task = result.value(QStringLiteral("task")).toString();
    qCDebug(lcRemoteHandlers) << "KxProfileController::finished" << task;
    const int eventId = archiveResultEvent(task);
    // A result without a text "task" also maps to -1 and stops here. For a known task the whole
    // result travels with the event.
    if (eventId >= 0)
        m_host.eventReceived(eventId, QVariant(result));
}

int HubObservers::archiveResultEvent(const QString& task)
{
    if (task == QLatin1String("import.hotkey.profile"))
        return RESULT_IMPORT_HOTKEY_PROFILE;
    if (task == QLatin1String("export.hotkey.profile"))
        return RESULT_EXPORT_HOTKEY_PROFILE;
    if (task == QLatin1String("import.dsp.profile"))
        return RESULT_IMPORT_DSP_PROFILE;
    if (task == QLatin1String("export.dsp.profile"))
        return RESULT_EXPORT_DSP_PROFILE;
    return -1;
}

void HubObservers::pluginAnalytics(const QString& eventName, const QJsonObject& params)
{
    qCDebug(lcRemoteHandlers).noquote() << "[MainController] KxVantorPluginSystem::ga" << eventName
                                        << compactText(params);
    QMap<QString, QString> map;
    // Text values are copied as they are. A number or flag is not formatted: {"name": "a",
    // "count": 3} gives name = a and an empty count.
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        map.insert(it.key(), it.value().toString());
    m_host.updateGoogleAnalytics(eventName, map);
}

void HubObservers::userEvent(const QJsonObject& event)
{
    const QString task = event.value(QStringLiteral("task")).toString();
    if (task == QLatin1String("iconFolderChanged")) {
        // The usage event is sent even when there are no settings to keep the folder in. A missing
        // "folder" is handed on as empty text, which provideFolder would treat as none remembered.
        if (CommonSettingController* settings = m_host.settings())
            settings->setFileDialogDir(event.value(QStringLiteral("folder")).toString());
        m_host.updateGoogleAnalytics(GaEvent::ChangeHotkeyIcon, {});
    } else if (task == QLatin1String("buildIcon")) {
        QDesktopServices::openUrl(QUrl(CloudServiceUrlManager::getIconBuilderUrl()));
        m_host.updateGoogleAnalytics(GaEvent::OpenHotkeyIconBuilder, {});
    } else {
        qCCritical(lcRemoteHandlers) << "[MainController] KxVantorPluginSystem::userEvent" << task;
    }
}

void HubObservers::provideFolder(QString& folder, const char* warning)
{
    // folder is both input and output: it holds the caller's choice on entry and is written only
    // on the last line. Missing settings leave it silently.
    CommonSettingController* settings = m_host.settings();
    if (!settings)
        return;
    const QString remembered = settings->getFileDialogDir();
    if (remembered.isEmpty()) {
        qCWarning(lcRemoteHandlers) << warning;
        return;
    }
    folder = remembered;
}

std::function<void(QString&)> HubObservers::iconFolderProvider()
{
    // The callable keeps a bare pointer to this object, so its holder must not call it after this
    // object is destroyed. The DSP provider and the package observer below have the same limit.
    return [this](QString& folder) {
        provideFolder(folder, "m_pluginSystem CommonSettingController::getFileDialogDir get empty path");
    };
}

std::function<void(QString&)> HubObservers::dspFolderProvider()
{
    return
        [this](QString& folder) { provideFolder(folder, "CommonSettingController::getFileDialogDir get empty path"); };
}

std::function<void(QVariant)> HubObservers::packageChangeObserver()
{
    return [this](const QVariant& value) { packageChanged(value); };
}

void HubObservers::packageChanged(const QVariant& value)
{
    const QJsonObject change = objectOf(value);
    if (change.isEmpty())
        return;
    // The code must be a JSON number. The text "202" or a missing key reads as 0 and reaches the
    // default case, which does nothing.
    const int code = change.value(QStringLiteral("task")).toInt(0);
    const QJsonObject payload = change.value(QStringLiteral("payload")).toObject();
    IRemoteHandlerUi* ui = m_host.ui();
    switch (code) {
    case kPackageInstalled:
        qCDebug(lcRemoteHandlers) << "Main Controller Did Receive Installed Notification";
        if (!m_host.initPluginCategory())
            qCCritical(lcRemoteHandlers) << "m_deviceController->getKxDeviceDealer()->initPluginCategory()";
        break;
    case kPackageProgress: {
        const QString id = payload.value(QStringLiteral("packageId")).toString();
        const int progress = payload.value(QStringLiteral("progress")).toInt(0);
        IWidgetStoreInstaller* store = m_host.widgetStore();
        // The title comes from the store, not from the message. Without a store or a known name
        // the title call is left out and only the progress is passed on.
        const QString name = store ? store->getPackageDisplayName(id) : QString();
        if (ui) {
            if (!name.isEmpty())
                ui->updatePackageInstallWindowIdAndTitle(id, name);
            ui->upgradingPackage(id, progress);
        }
        qCDebug(lcRemoteHandlers) << "Main Controller Did Receive Updated PROGRESS Notification";
        break;
    }
    case kPackageUpdateList: {
        const QJsonArray list = payload.value(QStringLiteral("updateList")).toArray();
        if (ui) {
            for (const QJsonValue& id : list)
                ui->needUpgradePackageId(id.toString());
            ui->showWidgetStoreUpgradeTip(!list.isEmpty());
        }
        qCDebug(lcRemoteHandlers) << "Main Controller Did Receive Updated BUTTON Notification";
        break;
    }
    case kPackageUpdateCancelled: {
        const QString requester = payload.value(QStringLiteral("requester")).toString();
        // Without a requester the notice is dropped whole: no event is raised, and a running
        // automatic installation is left alone.
        if (requester.isEmpty())
            return;
        if (payload.value(QStringLiteral("doingUpdate")).toBool(false) && ui)
            ui->cancelUpdatingPackageId(requester);
        // A cancellation during an automatic installation ends the whole run, not just one
        // package: the queue is emptied, the flag lowered and the window hidden. Queue and flag
        // are reset even without a UI.
        if (m_host.isAutoInstalling()) {
            m_host.clearAutoInstallQueue();
            m_host.setAutoInstalling(false);
            if (ui)
                ui->hidePackageInstallWindow();
        }
        m_host.raiseEvent(EVENT_PACKAGE_INSTALL_FAIL, QVariant(change));
        qCDebug(lcRemoteHandlers).noquote()
            << "Main Controller Did Receive Updated Cancelled Notification" << compactText(payload);
        break;
    }
    default: break;
    }
}

void HubObservers::scheduleQuit()
{
    // Passing this as the context ties the timer to the object's lifetime, which is what allows
    // the lambda to use this. The other timers here rely on the same.
    OrvClock::singleShot(kQuitDelayMs, this, [this] {
        m_host.closeDevice();
        m_host.exitEventLoop(0);
    });
}

void HubObservers::scheduleMultiActionEditor(const QString& actionId)
{
    OrvClock::singleShot(kMultiActionEditorDelayMs, this, [this, actionId] { m_host.showMultiActionEditor(actionId); });
}

void HubObservers::scheduleGroupPluginEvent(const QVariant& values)
{
    OrvClock::singleShot(kGroupPluginEventDelayMs, this,
                         [this, values] { m_host.eventReceived(PLUGIN_TASK_CREATE_GROUP_PLUGIN, values); });
}

void HubObservers::scheduleAccountSettingDialog(int accountType)
{
    OrvClock::singleShot(kAccountDialogDelayMs, this, [this, accountType] {
        if (IRemoteHandlerUi* ui = m_host.ui())
            ui->showAccountSettingDialog(accountType);
    });
}

void HubObservers::scheduleHideProfileSwitchWindow()
{
    OrvClock::singleShot(kHideProfileSwitchDelayMs, this,
                         [this] { m_host.raiseEvent(EVENT_HIDE_PROFILE_SWITCH_WINDOW, QVariant(0)); });
}

void HubObservers::scheduleCheckAutoInstall()
{
    OrvClock::singleShot(kCheckAutoInstallDelayMs, this,
                         [this] { m_host.raiseEvent(EVENT_CHECK_AUTO_INTALL_PACKAGE, QVariant(false)); });
}

void HubObservers::scheduleDspImport(const QVariant& eventValue)
{
    // The path is read out now and only its text is kept for the timer. A value of another type,
    // or one without "path", passes empty text to the import.
    const QString path = objectOf(eventValue).value(QStringLiteral("path")).toString();
    OrvClock::singleShot(kDspImportDelayMs, this, [this, path] {
        if (IDspProfiles* dsp = m_host.dspProfiles())
            dsp->importProfile(path, QString());
    });
}

void HubObservers::systemInfoCollected()
{
    qCInfo(lcRemoteHandlers)
        << "[MainController][collectGaSystemInfo][m_systemLogCollecter, m_softwareScannerThread start]";
    ISystemInfoCollection* info = m_host.systemInfo();
    if (!info)
        return;
    info->collectAll();
    info->startSoftwareScan();
    CommonSettingController* settings = m_host.settings();
    // Collecting and scanning have been started by now whatever the user chose; consent only
    // decides whether the usage event is sent.
    if (!settings || !settings->getUserGa())
        return;
    qCDebug(lcRemoteHandlers) << "Prepare to upload GA";
    m_host.updateGoogleAnalytics(info->getGaEventName(), info->getGaSystemInfo());
}
