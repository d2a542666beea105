// The member account at the hub: the start-up login check, the notices that
// hand the linked Twitch and YouTube accounts to their plug-in libraries
// (through the token publisher, so a token reaches only the library that owns
// its service), the widget store's bearer token, the automatic package
// installation queue, the profile title lookup, the profile list refresh and
// the model tutorial. Then the hub's member-account events: the user's
// requests and the member controller's results.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "device/DeviceController.h"
#include "device/KxDeviceDealer.h"
#include "plugins/services/ServiceInteractor.h"
#include "profiles/results/ParserTaskCommand.h"
#include "records/AppEventIds.h"
#include "records/IProfileTaskRunner.h"
#include "remote/RemoteCommandController.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"

#include "CloudAccountRecords.h"
#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace {

constexpr const char* kHubSignature = "void MainController::eventReceived(QObject *, int, const QVariant &)";
// The disconnected page follows the loading page after this long.
constexpr int kDisconnectedAfterMs = 12000;

QJsonObject task(const QString& name, const QJsonObject& params)
{
    return QJsonObject{{QStringLiteral("task"), name}, {QStringLiteral("params"), params}};
}

QJsonObject noAccount(const QString& name)
{
    return task(name, QJsonObject{{QStringLiteral("noAccount"), true}});
}

} // namespace

bool MainController::isLoggedIn() const
{
    return d->loggedIn;
}

bool MainController::isCheckingAccount() const
{
    return d->accountCheck != 0;
}

void MainController::checkAccountLogin(bool force)
{
    // The login time of the run is measured from the start of the check that
    // leads to it.
    if (d->loginTime == -1)
        d->startTime = QDateTime::currentSecsSinceEpoch();
    // Without a probe the network counts as reachable.
    if (!d->neighbours.networkProbe) {
        checkAccountLoginOnline(force);
        return;
    }
    // The public site first, the cloud when that fails. The answers come from
    // the event loop, so a caller (the connection flow) goes on meanwhile; a
    // newer check makes the answers of this one void.
    const quint64 check = ++d->accountCheck;
    auto current = [this, check] { return d->accountCheck == check; };
    d->neighbours.networkProbe->checkNetworkOnlineGoogle(this, [this, force, current](bool online) {
        if (!current())
            return;
        if (online) {
            d->accountCheck = 0;
            checkAccountLoginOnline(force);
            return;
        }
        qCInfo(lcHub).noquote() << "isOnline Ping Google Fail";
        INetworkProbe* probe = d->neighbours.networkProbe;
        auto answered = [this, force, current](bool online) {
            if (!current())
                return;
            d->accountCheck = 0;
            if (online) {
                checkAccountLoginOnline(force);
                return;
            }
            qCInfo(lcHub).noquote() << "isOnline Ping Orvane Fail";
            DeviceController* device = d->device.get();
            if (!(device && device->isMultiDevicesConnected()))
                showNoInternetInfo();
        };
        if (probe)
            probe->checkNetworkOnlineOrvane(this, answered);
        else
            answered(true);
    });
}

void MainController::checkAccountLoginOnline(bool force)
{
    DeviceController* device = d->device.get();
    if (device && device->isMultiDevicesConnected()) {
        qCCritical(lcHub).noquote() << "Multiple KxDevices connected!!";
        return;
    }

    d->lastLoginCheck = QDateTime::currentSecsSinceEpoch();
    const AccessTokenInfo info = d->settings ? d->settings->getAccessTokenInfo() : AccessTokenInfo();
    ICloudAccountRequests* cloud = d->neighbours.cloudAccount;
    if (cloud)
        cloud->initAccessTokenInfo(info);

    if (info.accessToken.isEmpty() || force) {
        QVariantHash hash;
        hash.insert(QStringLiteral("keepLogin"), d->settings ? d->settings->getKeepLoginAccount() : false);
        hash.insert(QStringLiteral("account"), d->settings ? d->settings->getLoginAccount() : QString());
        qCWarning(lcHub).noquote() << "show login signup";
        if (d->ui)
            d->ui->showWidgetById(MainWindow::PAGE_LOGIN, hash);
        d->loggedIn = false;
        d->autoLogin = false;
        return;
    }

    if (device && device->isDeviceConnected()) {
        if (d->ui)
            d->ui->showWidgetById(MainWindow::PAGE_LOADING_LOGIN, QVariant());
    } else {
        qCWarning(lcHub).noquote() << "no KX device connected!!";
        if (d->ui)
            d->ui->showWidgetById(MainWindow::PAGE_LOADING_DEVICE, QVariant());
        OrvClock::singleShot(kDisconnectedAfterMs, this, [this] { showDeviceDisconnected(); });
    }
    if (cloud)
        cloud->doRefreshToken(true);
    d->loggedIn = true;
    d->autoLogin = true;
}

void MainController::notifyClearCdnAccount()
{
    if (!d->commandServer || !d->tokenPublisher)
        return;
    using namespace KxRemoteCommands;
    // These messages carry no secret; they still go to the owning library only.
    d->tokenPublisher->sendToTwitch(task(QStringLiteral("remote.command.clear.twitch.account"), QJsonObject()));
    d->twitchTokens.clear();
    d->tokenPublisher->sendToTwitch(noAccount(kUpdateTwitchToken));
    d->tokenPublisher->sendToYoutube(task(QStringLiteral("remote.command.clear.youtube.account"), QJsonObject()));
    d->youtubeTokens.clear();
    d->tokenPublisher->sendToYoutube(noAccount(kUpdateYoutubeToken));
}

void MainController::handOnLinkedAccounts(const QMap<QString, QList<QString>>& twitchBefore,
                                          const QMap<QString, QList<QString>>& youtubeBefore)
{
    if (d->tokenPublisher
        && d->tokenPublisher->handOnTwitchRenewal(twitchBefore, d->twitchTokens, d->youtubeTokens == youtubeBefore))
        return;
    // The whole list: cleared first (which empties the maps), then every account.
    const QMap<QString, QStringList> twitch = d->twitchTokens;
    const QMap<QString, QStringList> youtube = d->youtubeTokens;
    notifyClearCdnAccount();
    d->twitchTokens = twitch;
    d->youtubeTokens = youtube;
    notifyUpdateYoutubeToken(QStringLiteral("All"));
    notifyUpdateTwitchToken(d->twitchTokens);
}

void MainController::notifyUpdateTwitchToken(const QMap<QString, QList<QString>>& tokens)
{
    if (d->tokenPublisher)
        d->tokenPublisher->notifyUpdateTwitchToken(tokens);
}

void MainController::notifyUpdateYoutubeToken(const QString& category)
{
    if (!d->tokenPublisher)
        return;
    // Notices within the pending push merge into it with the first category.
    if (d->tokenPublisher->isYoutubePushPending())
        return;
    d->tokenPublisher->notifyUpdateYoutubeToken(category);
}

void MainController::updateWidgetStoreToken()
{
    IWidgetStoreInstaller* store = d->neighbours.widgetStore;
    if (!store || !d->settings)
        return;
    const QString token = d->settings->getAccessTokenInfo().accessToken;
    if (token.isEmpty())
        return;
    store->setBearerAccessToken(token);
    store->doFirstQueryList();
}

void MainController::updateAutoInstallingProgress()
{
    if (!d->autoInstalling || d->autoInstallQueue.isEmpty())
        return;
    d->autoInstallQueue.removeFirst();
    if (d->ui)
        d->ui->updatePackageInstallWindowFullInstallationProgress();
}

void MainController::InstallNextPackageOrHidePackageInstallWindow()
{
    if (!d->autoInstalling) {
        if (d->ui)
            d->ui->hidePackageInstallWindow();
        return;
    }
    if (!d->autoInstallQueue.isEmpty()) {
        if (IWidgetStoreInstaller* store = d->neighbours.widgetStore)
            store->doInstall(d->autoInstallQueue.first());
        return;
    }
    if (d->ui)
        d->ui->hidePackageInstallWindow();
    d->autoInstalling = false;
}

QString MainController::getProfileTitleFromProfileId(const QString& profileId)
{
    IProfileTaskRunner* runner = profileTasks();
    if (!runner)
        return QString();
    QJsonObject result;
    runner->executeTask(PluginTaskCommand().queryWidgetsProfiles(), result);
    const QJsonArray list = result.value(QStringLiteral("success")).toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("id")).toString() == profileId)
            return o.value(QStringLiteral("title")).toString();
    }
    qCWarning(lcHub).noquote() << "[MainController][getProfileTitleFromProfileId][Empty title]" << profileId;
    return QString();
}

void MainController::updateKxDeviceWidgetsProfiles()
{
    IProfileTaskRunner* runner = profileTasks();
    if (!runner || !d->ui)
        return;
    if (d->ui->deviceType() != DEVICE_ZD44) {
        d->ui->updateWidgetsProfiles(queryWidgetsProfileList(*runner, nullptr));
        return;
    }
    // The ZD44 editor takes its list only with the current profile's place in
    // it: without it a profile imported (or the first run's example profiles)
    // would stay out of its row, and switching to it would find nothing.
    int current = -1;
    const QList<AudioMixer::WidgetsProfiles> list = queryWidgetsProfileList(*runner, &current);
    d->ui->setupWidgetsProfiles(list, current);
}

void MainController::executeKxTutorial()
{
    KxDeviceDealer* dealer = d->device ? d->device->getKxDeviceDealer() : nullptr;
    if (!dealer) {
        qCCritical(lcHub).noquote() << "m_deviceController->getKxDeviceDealer()->executeTutorial()";
        return;
    }
    dealer->executeTutorial();
}

QMap<QString, QStringList> MainController::twitchAccounts()
{
    return d->twitchTokens;
}

QMap<QString, QStringList> MainController::youtubeAccounts()
{
    return d->youtubeTokens;
}

void MainController::installAccountRoutes()
{
    // Retry on the information page: the loading page shows while the
    // account check runs again.
    setRoute(EVENT_INTERNET_RETRY, RouteSender::None, [this](QObject*, int, const QVariant&) {
        if (d->ui)
            d->ui->showWidgetById(MainWindow::PAGE_LOADING_LOGIN, QVariant());
        checkAccountLogin(false);
    });
}
