// The hub's member-account events: the user's requests from the login,
// member and streaming-application pages, and the member controller's
// results. They keep the stored member login (in the keychain), the linked
// streaming accounts and the token maps handed to the owning plug-in
// libraries.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "device/DeviceController.h"
#include "plugins/services/ServiceInteractor.h"
#include "records/AppEventIds.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"

#include "CloudAccountRecords.h"
#include "constants/KxRemoteCommands.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>

#include <utility>

namespace {

constexpr const char* kHubSignature = "void MainController::eventReceived(QObject *, int, const QVariant &)";
const QString kRefreshTokenError = QStringLiteral("Account refresh token error");

} // namespace

void MainController::runCredentialWrite(const std::function<void()>& handler)
{
    ++d->credentialWriteDepth;
    handler();
    --d->credentialWriteDepth;
    if (d->credentialWriteDepth > 0)
        return;
    while (!d->pendingEvents.isEmpty() && d->credentialWriteDepth == 0) {
        const Impl::PendingEvent e = d->pendingEvents.takeFirst();
        eventReceived(e.sender.data(), e.eventId, e.data);
    }
}

void MainController::installMemberRoutes()
{
    auto on = [this](int id, std::function<void(const QVariant&)> f) {
        setRoute(id, RouteSender::None, [f = std::move(f)](QObject*, int, const QVariant& data) { f(data); });
    };
    auto cloud = [this]() { return d->neighbours.cloudAccount; };
    auto analytics = [this](const QString& name, const QString& value) {
        updateGoogleAnalytics(name, {{GaParam::Result, value}});
    };

    // The user's requests.
    on(SETTING_EVENT_MEMBER_LOGOUT, [cloud](const QVariant&) {
        if (ICloudAccountRequests* c = cloud())
            c->doLogout();
    });
    on(SETTING_EVENT_ADD_ACCOUNT, [this, cloud](const QVariant& data) {
        const int p = data.toInt();
        if (p == AccountInfo::SPOTIFY) {
            d->serviceInteractor->spotifyAddAccout();
        } else if (p == AccountInfo::STREAMLABS || p == AccountInfo::OBS) {
            return;
        } else if (ICloudAccountRequests* c = cloud()) {
            c->doRequestId(p, false);
        }
    });
    on(SETTING_EVENT_STREAMLABS_AUTH, [this](const QVariant& data) {
        const QVariantList list = data.toList();
        if (list.size() < 2)
            return;
        runCredentialWrite([this, list] {
            d->serviceInteractor->streamlabsSetAuth(list.at(0).toString(), list.at(1).toInt());
            d->serviceInteractor->streamlabsReconnect();
        });
    });
    on(SETTING_EVENT_OBS_CONNECTION, [this](const QVariant& data) {
        const QVariantList list = data.toList();
        if (list.size() < 3) {
            qCWarning(lcHub).noquote() << "[SETTING_EVENT_OBS_CONNECTION][expected port, password and host]"
                                       << list.size();
            return;
        }
        runCredentialWrite([this, list] {
            d->serviceInteractor->obsSetConnectionData(list.at(0).toInt(), list.at(1).toString(),
                                                       list.at(2).toString());
            d->serviceInteractor->obsReconnect();
        });
    });
    on(SETTING_EVENT_UPDATE_SPOTIFY_ACCOUNT, [this](const QVariant&) { d->serviceInteractor->spotifyUpdateAccout(); });
    on(SETTING_EVENT_REMOVE_SPOTIFY_ACCOUNT, [this, cloud](const QVariant&) {
        d->serviceInteractor->spotifyLogout();
        if (ICloudAccountRequests* c = cloud())
            c->doRequestCdnList();
    });
    on(SETTING_EVENT_REMOVE_ACCOUNT, [cloud](const QVariant& data) {
        if (ICloudAccountRequests* c = cloud())
            c->doRemoveAccount(data.value<AccountInfo>().id);
    });
    on(EVENT_KEEP_LOGIN_ACCOUNT, [this](const QVariant& data) {
        if (d->settings)
            d->settings->setKeepLoginAccount(data.toBool());
    });
    on(EVENT_MEMBER_LOGIN, [cloud](const QVariant& data) {
        const QVariantList list = data.toList();
        if (ICloudAccountRequests* c = cloud())
            c->doOrvaneLogin(list.value(30).toString(), list.value(31).toString());
    });
    on(EVENT_MEMBER_LOGIN_FACEBOOK, [cloud](const QVariant&) {
        if (ICloudAccountRequests* c = cloud())
            c->doRequestId(AccountInfo::FACEBOOK, true);
    });

    // A login that completed leaves the login or loading page for the panel
    // of the connected controller; the first one of the run reports how long
    // it took, as a stored login confirmed by the account check or as a login
    // on the login page.
    auto showPanelAfterLogin = [this] {
        if (d->ui)
            d->ui->showWidgetById(MainWindow::PAGE_PANEL, QVariant());
        executeKxTutorial();
        if (d->loginTime == -1) {
            d->loginTime = QDateTime::currentSecsSinceEpoch();
            updateGoogleAnalytics(d->autoLogin ? GaEvent::ElapsedTimeAutoLogin
                                               : GaEvent::ElapsedTimeLogin,
                                  {{GaParam::Value, QString::number(d->loginTime - d->startTime)}});
        }
    };

    // The member controller's results.
    on(EVENT_MEMBER_LOGIN_SUCCESS, [this, cloud, analytics, showPanelAfterLogin](const QVariant& data) {
        const AccessTokenInfo t = data.value<AccessTokenInfo>();
        runCredentialWrite([this, t] {
            if (d->settings)
                d->settings->setAccessTokenInfo(t);
        });
        if (ICloudAccountRequests* c = cloud()) {
            c->doRequestProfile();
            c->doRequestCdnList();
        }
        if (d->device && d->device->isDeviceConnected())
            showPanelAfterLogin();
        else
            showDeviceLoading(true);
        analytics(GaEvent::LoginAccountType, t.loginType);
    });
    on(EVENT_MEMBER_LOGIN_FAIL, [this](const QVariant&) {
        if (d->ui)
            d->ui->showLoginErrorMsg();
    });
    on(EVENT_MEMBER_PROFILE, [this](const QVariant& data) {
        if (d->ui)
            d->ui->updateMembershipSettingProfile(data.value<Profile>());
    });
    on(EVENT_MEMBER_LOGOUT_DONE, [this, analytics](const QVariant&) {
        runCredentialWrite([this] {
            if (d->settings)
                d->settings->clearAccessTokenInfo();
        });
        checkAccountLogin(true);
        analytics(GaEvent::LogoutEvent, QStringLiteral("Normal Logout"));
    });
    on(EVENT_MEMBER_TOKEN_REFRESHED, [this, cloud](const QVariant& data) {
        const AccessTokenInfo t = data.value<AccessTokenInfo>();
        runCredentialWrite([this, t] {
            if (d->settings)
                d->settings->setAccessTokenInfo(t);
        });
        if (ICloudAccountRequests* c = cloud()) {
            c->doRequestProfile();
            c->doRequestCdnList();
        }
    });
    // The refresh the account check asked for confirmed the stored login
    // (right after 377): the loading page the check showed gives way to the
    // panel. Without a controller the device-loading page the check showed
    // stays.
    on(EVENT_MEMBER_LOGIN_CONFIRMED, [this, showPanelAfterLogin](const QVariant&) {
        if (d->device && d->device->isDeviceConnected())
            showPanelAfterLogin();
    });
    on(EVENT_MEMBER_SUB_ACCOUNT_ADDED, [this, cloud](const QVariant&) {
        d->accountAdded = true;
        if (ICloudAccountRequests* c = cloud())
            c->doRequestCdnList();
    });
    on(EVENT_MEMBER_TOKEN_REFRESH_FAIL, [this, analytics](const QVariant&) {
        checkAccountLogin(true);
        analytics(GaEvent::LogoutEvent,
                  QStringLiteral("%1 (%2)").arg(QStringLiteral("Error Logout"), QStringLiteral("Fail Refresh Token")));
    });
    on(EVENT_MEMBER_ACCOUNT_LIST,
       [this](const QVariant& data) { updateAccountList(data.value<QList<AccountInfo>>()); });

    on(EVENT_TWITCH_TOKEN_INFO, [this](const QVariant& data) {
        const TwitchTokenInfo i = data.value<TwitchTokenInfo>();
        d->twitchTokens.insert(i.userName, QStringList{i.accountId, i.token, i.refreshToken, i.broadcasterId});
    });
    on(EVENT_TWITCH_BROADCASTER, [this](const QVariant& data) {
        const TwitchTokenInfo i = data.value<TwitchTokenInfo>();
        const auto it = d->twitchTokens.find(i.userName);
        if (it == d->twitchTokens.end())
            return;
        const QStringList old = it.value();
        const QStringList entry{old.value(0), old.value(1), old.value(2), old.value(3), i.broadcasterName};
        it.value() = entry;
        if (!d->commandServer || !d->tokenPublisher)
            return;
        const QString member = d->settings ? d->settings->getAccessTokenInfo().accessToken : QString();
        const QJsonObject params{
            {QStringLiteral("accountId"), entry.at(0)},     {QStringLiteral("userName"), i.userName},
            {QStringLiteral("token"), entry.at(1)},         {QStringLiteral("refreshToken"), entry.at(2)},
            {QStringLiteral("broadcasterId"), entry.at(3)}, {QStringLiteral("broadcasterName"), i.broadcasterName},
            {QStringLiteral("accessToken"), member}};
        d->tokenPublisher->sendToTwitch(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateTwitchToken},
                                                    {QStringLiteral("params"), params}});
    });
    on(EVENT_TWITCH_TOKEN_INVALID, [](const QVariant& data) {
        qCInfo(lcHub).noquote() << "Twitch Token Invalid : " + QStringLiteral("Twitch - ") + data.toString();
    });
}

void MainController::updateAccountList(QList<AccountInfo> list)
{
    qCDebug(lcHub).noquote() << QString::asprintf("[%s] Get member account list(size: %d)", kHubSignature,
                                                  int(list.size()));
    const AccessTokenInfo member = d->settings ? d->settings->getAccessTokenInfo() : AccessTokenInfo();
    // The new list replaces the maps; what was handed on before decides what
    // is handed on again (handOnLinkedAccounts).
    const QMap<QString, QStringList> twitchBefore = std::exchange(d->twitchTokens, {});
    const QMap<QString, QStringList> youtubeBefore = std::exchange(d->youtubeTokens, {});

    QStringList platforms;
    ICloudAccountRequests* cloud = d->neighbours.cloudAccount;
    auto askTwitch = [this, cloud](const AccountInfo& a) {
        if (d->ui && d->ui->showReloginDialog(QStringLiteral("Twitch - ") + a.username) && cloud)
            cloud->doRequestIdTwitchInvalid();
    };
    if (!list.isEmpty()) {
        for (const AccountInfo& a : list) {
            if (a.type != AccountInfo::TWITCH)
                continue;
            const QString key = a.username + QStringLiteral("_") + QStringLiteral("Twitch");
            const int stored = d->settings ? d->settings->getCdnAccountVersion(key) : 1;
            if (a.providerVersion <= stored || d->accountAdded) {
                if (d->settings)
                    d->settings->setCdnAccountVersion(key, a.providerVersion);
            } else {
                askTwitch(a);
            }
        }
        for (const AccountInfo& a : list)
            if (a.type == AccountInfo::TWITCH && (a.errorMessage == kRefreshTokenError || a.errorStatus == 400))
                askTwitch(a);
        for (const AccountInfo& a : list)
            if (a.type == AccountInfo::GOOGLE && a.errorMessage == kRefreshTokenError)
                if (d->ui && d->ui->showReloginDialog(QStringLiteral("Youtube - ") + a.username) && cloud)
                    cloud->doRequestIdYoutubeInvalid();
        for (const AccountInfo& a : list) {
            if (a.type == AccountInfo::GOOGLE) {
                d->youtubeTokens.insert(a.username, QStringList{a.id, member.accessToken});
                platforms << QStringLiteral("Youtube");
            } else if (a.type == AccountInfo::TWITCH) {
                d->twitchTokens.insert(a.username, QStringList{a.id, a.accessToken, a.refreshToken, a.broadcasterId});
                platforms << QStringLiteral("Twitch");
            }
        }
    }
    handOnLinkedAccounts(twitchBefore, youtubeBefore);

    AccountInfo streamlabs;
    if (d->serviceInteractor->streamlabsGetAccountInfo(streamlabs))
        platforms << QStringLiteral("Streamlabs");
    int port = -1;
    QString password;
    QString host = QStringLiteral("127.0.0.1");
    if (d->settings)
        d->settings->getObsWebSocketsInfo(port, password, host);
    if (port != -1)
        platforms << QStringLiteral("OBS");
    AccountInfo spotify;
    if (d->serviceInteractor->spotifyGetAccountInfo(spotify)) {
        list.append(spotify);
        platforms << QStringLiteral("Spotify");
    }
    d->accountList = list;
    if (d->ui)
        d->ui->updateMembershipSettingAccountList(list, member.loginType);
    updateWidgetStoreToken();
    for (const QString& p : platforms)
        updateGoogleAnalytics(GaEvent::SocialAccount, {{GaParam::Result, p}});
}
