// The application object's handler of the hot-key profile events (550-557):
// create, copy, delete, rename, switch and restore a profile and the page
// indicator. Follow-up events 82 and 84 are scheduled through the hub's
// observers, so they reach the hub in the order of their deadlines.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/UiController.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QJsonDocument>

namespace {

const QString kSuccess = QStringLiteral("success");
constexpr int kNewProfilePages = 2;
constexpr int kTitleIndex = 2;
constexpr int kPageIndex = 5;
constexpr int kProfileIndex = 21;

QString textAt(const QVariantList& list, int i)
{
    return i < list.size() ? list.at(i).toString() : QString();
}

int numberAt(const QVariantList& list, int i)
{
    return i < list.size() ? list.at(i).toInt() : 0;
}

QString jsonText(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString newProfileId(const QJsonObject& reply)
{
    return reply.value(kSuccess).toObject().value(QStringLiteral("id")).toString();
}

} // namespace

void MainController::eventReceived_profileEvent_widget(QObject* sender, int eventId, const QVariant& data)
{
    if (sender != this)
        return;
    KxProfileController* profile = d->flow.profile;
    CommonSettingController* settings = d->settings;
    PluginTaskCommand tasks;
    const QVariantList list = data.toList();
    const QString title = textAt(list, kTitleIndex);
    const QString profileId = textAt(list, kProfileIndex);
    const QMap<QString, QString> named{{GaParam::Name, title}};

    auto run = [profile](const QJsonObject& task) {
        QJsonObject reply;
        profile->executeTask(task, reply);
        return reply;
    };
    auto notifyChange = [this] {
        if (d->commandServer)
            d->commandServer->sendSubjectMessage(QStringLiteral("remote.subject.switch.hotkey.profile"),
                                                 {{QStringLiteral("task"), QStringLiteral("remote.command.subject.message")}});
    };
    auto hideSwitchWindowLater = [this] {
        if (d->observers)
            d->observers->scheduleHideProfileSwitchWindow();
    };
    auto checkAutoInstallLater = [this] {
        if (d->observers)
            d->observers->scheduleCheckAutoInstall();
    };

    switch (eventId) {
    case EVENT_PROFILE_WIDGET_CREATE:
        if (profile) {
            const QJsonObject reply = run(tasks.createWidgetsProfile(title));
            if (reply.contains(kSuccess)) {
                updateGoogleAnalytics(GaEvent::HotkeyProfileCreate, named);
                const QString id = newProfileId(reply);
                qCDebug(lcHub) << "switch to new profile" << jsonText(run(tasks.switchWidgetsProfile(id)));
                if (settings)
                    settings->setWidgetsPage(id, kNewProfilePages);
                initKxDeviceWidgetsProfiles();
            } else {
                qCCritical(lcHub) << "EVENT_PROFILE_WIDGET_CREATE" << jsonText(reply);
            }
        }
        notifyChange();
        hideSwitchWindowLater();
        break;
    case EVENT_PROFILE_WIDGET_COPY:
        if (profile) {
            const QJsonObject reply = run(tasks.copyWidgetsProfile(profileId, title));
            if (reply.contains(kSuccess)) {
                updateGoogleAnalytics(GaEvent::HotkeyProfileCopy, named);
                const QString id = newProfileId(reply);
                run(tasks.switchWidgetsProfile(id));
                if (settings)
                    settings->setWidgetsPage(id, getWidgetPage(profileId));
                initKxDeviceWidgetsProfiles();
            } else {
                qCCritical(lcHub) << "Unable to clone profile";
            }
            checkAutoInstallLater();
        }
        notifyChange();
        hideSwitchWindowLater();
        break;
    case EVENT_PROFILE_WIDGET_DELETE:
        if (profile) {
            if (run(tasks.deleteWidgetsProfile(profileId)).contains(kSuccess)) {
                updateGoogleAnalytics(GaEvent::HotkeyProfileDelete, named);
                if (settings)
                    settings->deleteWidgetsPage(profileId);
            } else {
                qCCritical(lcHub) << "EVENT_PROFILE_WIDGET_DELETE failed" << profileId;
            }
        }
        notifyChange();
        break;
    case EVENT_PROFILE_WIDGET_UPDATE_TITLE:
        if (profile) {
            if (run(tasks.updateWidgetsProfileTitle(profileId, title)).contains(kSuccess))
                updateGoogleAnalytics(GaEvent::HotkeyProfileEdit, named);
            else
                qCCritical(lcHub) << "EVENT_PROFILE_WIDGET_UPDATE_TITLE failed" << profileId;
        }
        notifyChange();
        break;
    case EVENT_PROFILE_WIDGET_SWITCH: {
        clearAutoInstallQueue();
        setAutoInstalling(false);
        if (d->ui)
            d->ui->hidePackageInstallWindow();
        if (profile) {
            const QString origin = profile->queryCurrentHotkeyProfileId();
            const QJsonObject reply = run(tasks.switchWidgetsProfile(profileId));
            if (profileId == profile->queryDummyHotkeyProfileId()) {
                if (d->ui)
                    d->ui->hideProfileSwitchWindow();
                break;
            }
            if (!reply.contains(kSuccess))
                qCCritical(lcHub) << "EVENT_PROFILE_WIDGET_SWITCH" << profileId;
            initWidgetsProfileContent(profileId);
            if (origin != profileId)
                checkAutoInstallLater();
            else
                qCInfo(lcHub) << "EVENT_PROFILE_WIDGET_SWITCH originProfileId == targetProfileId";
        }
        hideSwitchWindowLater();
        break;
    }
    case EVENT_PROFILE_WIDGET_RESTORE:
        if (profile && run(tasks.restoreWidgetsProfile(profileId)).contains(kSuccess))
            updateGoogleAnalytics(GaEvent::HotkeyProfileRestore, named);
        if (settings)
            settings->setWidgetsPage(profileId, kNewProfilePages);
        initWidgetsProfileContent(profileId);
        break;
    case EVENT_PROFILE_WIDGET_PAGE_CHANGED: {
        const int page = numberAt(list, kPageIndex);
        if (settings)
            settings->setWidgetsPage(profileId, page);
        if (d->commandServer)
            d->commandServer->sendSubjectMessage(
                QStringLiteral("remote.subject.page.indicator"),
                {{QStringLiteral("task"), QStringLiteral("NotificationPageIndicatorChanged")},
                 {QStringLiteral("params"), QJsonObject{{QStringLiteral("page"), page + 1}}}});
        break;
    }
    default: break;
    }
}
