// The streaming accounts linked to the member: linking through the system
// browser with its check polling, the list, removal, token refresh and
// checks, re-authorisation and the Twitch broadcaster lookup.
#include "cloud/account/CloudMemberController.h"

#include "cloud/account/CloudAccountLog.h"
#include "cloud/account/CloudMemberRequest.h"
#include "cloud/account/CloudRequestText.h"
#include "records/AppEventIds.h"

#include "CloudResponseParser.h"
#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "OrvPaths.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryFile>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkReply>

namespace {

const QString kRefreshTokenError = QStringLiteral("Account refresh token error");
constexpr int kUnauthorized = 401;

QByteArray requestIdForm()
{
    return CloudRequestText::formBody({{QStringLiteral("client_id"), CloudServiceUrlManager::getCloudClientID()},
                                       {QStringLiteral("client_secret"),
                                        CloudServiceUrlManager::getCloudClientSecret()}});
}

// The page the browser opens first: it posts the member token to the
// cloud's page in a form body, so the token never stands in an address
// (browser history, the process list of the browser's helper, proxies' logs).
QByteArray tokenPostPage(const QString& address, const QString& token)
{
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                        "<meta name=\"referrer\" content=\"no-referrer\"></head>\n"
                                        "<body onload=\"document.forms[0].submit()\">\n"
                                        "<form method=\"post\" action=\"%1\">"
                                        "<input type=\"hidden\" name=\"token\" value=\"%2\">"
                                        "<noscript><button type=\"submit\">Continue</button></noscript></form>\n"
                                        "</body></html>\n")
                             .arg(address.toHtmlEscaped(), token.toHtmlEscaped());
    return page.toUtf8();
}

} // namespace

// ---------------------------------------------------------------- linking

void CloudMemberController::doAddSubAccount(AccountInfo::TYPE kind, bool login, const QString& requestId)
{
    QString requestType;
    if (kind == AccountInfo::GOOGLE)
        requestType = login ? QStringLiteral("orv_youtube_login") : QStringLiteral("orv_youtube_account");
    else if (kind == AccountInfo::TWITCH)
        requestType = login ? QStringLiteral("orv_twitch_login") : QStringLiteral("orv_twitch_account");
    if (requestType.isEmpty()) {
        qCWarning(lcCloudAccount).noquote() << "doAddSubAccount: no authorisation page for account kind" << int(kind);
        return;
    }
    const QString address = CloudServiceUrlManager::getFullAuthorizeUrl(requestType, requestId);
    if (login)
        QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
    else
        openWithToken(address);
}

void CloudMemberController::openWithToken(const QString& address)
{
    // Written where only this user can read it (a temporary file is 0600)
    // and removed once the browser had time to read it.
    const QString folder = OrvPaths::ensure(OrvPaths::Temp);
    QTemporaryFile page(folder + QStringLiteral("/member-link-XXXXXX.html"));
    page.setAutoRemove(false);
    if (folder.isEmpty() || !page.open() || page.write(tokenPostPage(address, m_accessTokenInfo.accessToken)) < 0
        || !page.flush()) {
        qCWarning(lcCloudAccount).noquote()
            << "openWithToken: the page for the browser cannot be written" << page.errorString();
        page.remove();
        return;
    }
    page.close();
    const QString path = page.fileName();
    m_tokenPages << path;
    OrvClock::singleShot(kTokenPageLifeMs, this, [this, path] { removeTokenPage(path); });
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CloudMemberController::removeTokenPage(const QString& path)
{
    QFile::remove(path);
    m_tokenPages.removeAll(path);
}

void CloudMemberController::doCheckAddSubAccount(const QString& requestId)
{
    const QString address = CloudServiceUrlManager::getFullRequestIdCheckUrl(requestId);
    Request r{"doCheckAddSubAccount", "GET", address, Body::None, {}};
    onFinished(send(r), [this, address, requestId](const QString& body) {
        QString accountId;
        if (CloudResponseParser::parseAddAccountResponse(body, accountId)) {
            raise(EVENT_MEMBER_SUB_ACCOUNT_ADDED, 0);
            removeRepeatedRequestUrl(address);
            return;
        }
        updateRequestUrlRepeatCount(address);
        const int count = getRequestUrlRepeatCount(address);
        if (count < kMaxPollTries) {
            qCWarning(lcCloudAccount).noquote()
                << QStringLiteral("doCheckAddSubAccount Error (%1), request counts (%2)").arg(loggable(body)).arg(count);
            OrvClock::singleShot(kRetryDelayMs, this, [this, requestId] { doCheckAddSubAccount(requestId); });
            return;
        }
        qCWarning(lcCloudAccount).noquote() << "Too many errors for requestId" << requestId;
        removeRepeatedRequestUrl(address);
    });
}

void CloudMemberController::updateRequestUrlRepeatCount(const QString& url)
{
    m_requestUrlRepeatCount[url] += 1;
}

int CloudMemberController::getRequestUrlRepeatCount(const QString& url) const
{
    return m_requestUrlRepeatCount.value(url, 0);
}

void CloudMemberController::removeRepeatedRequestUrl(const QString& url)
{
    m_requestUrlRepeatCount.remove(url);
}

// ---------------------------------------------------------------- list, removal, token refresh

void CloudMemberController::doRequestCdnList()
{
    requestCdnList(1);
}

void CloudMemberController::requestCdnList(int tries)
{
    Request r{"doRequestCdnList", "GET", CloudServiceUrlManager::getPlatformAccountAllUrl(), Body::None, {}, true, true};
    onFinished(send(r), [this, tries](const QString& body) {
        QList<AccountInfo> accounts;
        if (CloudResponseParser::parseAccountListResponse(body, accounts)) {
            raise(EVENT_MEMBER_ACCOUNT_LIST, QVariant::fromValue(accounts));
            return;
        }
        retry("doRequestCdnList", body, tries, kMaxRequestTries, [this, tries] { requestCdnList(tries + 1); });
    });
}

void CloudMemberController::doRemoveAccount(const QString& accountId)
{
    removeAccount(accountId, 1);
}

void CloudMemberController::removeAccount(const QString& accountId, int tries)
{
    Request r{"doRemoveAccount", "DELETE", CloudServiceUrlManager::getFullPlatformAccountUrl(accountId), Body::None,
              {}, true};
    onFinished(send(r), [this, accountId, tries](const QString& body) {
        if (CloudResponseParser::parseRemoveAccountResponse(body)) {
            doRequestCdnList();
            return;
        }
        retry("doRemoveAccount", body, tries, kMaxRequestTries,
              [this, accountId, tries] { removeAccount(accountId, tries + 1); });
    });
}

void CloudMemberController::doRefreshCdnAccountToken(const QString& accountId)
{
    refreshCdnAccountToken(accountId, 1);
}

void CloudMemberController::refreshCdnAccountToken(const QString& accountId, int tries)
{
    const QJsonObject body{{QStringLiteral("accounts_id"), QJsonArray{accountId}}};
    Request r{"doRefreshCdnAccountToken", "POST", CloudServiceUrlManager::getRefreshCdnAccountTokenUrl(), Body::Json,
              QJsonDocument(body).toJson(QJsonDocument::Indented), true};
    onFinished(send(r), [this, accountId, tries](const QString& reply) {
        if (CloudResponseParser::parseRefreshCdnAccountTokenResponse(reply)) {
            raise(EVENT_CDN_ACCOUNT_TOKEN_REFRESHED, accountId);
            return;
        }
        retry("doRefreshCdnAccountToken", reply, tries, kMaxRequestTries,
              [this, accountId, tries] { refreshCdnAccountToken(accountId, tries + 1); });
    });
}

// ---------------------------------------------------------------- token checks, re-authorisation

void CloudMemberController::doCheckYoutuebTokenInvalid(const QString& accountId)
{
    checkTokenInvalid(AccountInfo::GOOGLE, accountId, 1);
}

void CloudMemberController::doCheckTwitchTokenInvalid(const QString& accountId)
{
    checkTokenInvalid(AccountInfo::TWITCH, accountId, 1);
}

void CloudMemberController::checkTokenInvalid(AccountInfo::TYPE kind, const QString& accountId, int tries)
{
    const bool youtube = kind == AccountInfo::GOOGLE;
    const char* operation = youtube ? "doCheckYoutuebTokenInvalid" : "doCheckTwitchTokenInvalid";
    Request r{operation, "GET",
              youtube ? CloudServiceUrlManager::getYoutubeCheckTokenInvalid(accountId)
                      : CloudServiceUrlManager::getTwitchCheckTokenInvalid(accountId),
              Body::None, {}, true};
    onFinished(send(r), [this, kind, youtube, operation, accountId, tries](const QString& body) {
        if (youtube ? CloudResponseParser::parseYoutubeTokenInvalid(body)
                    : CloudResponseParser::parseTwitchTokenInvalid(body)) {
            raise(youtube ? EVENT_YOUTUBE_ACCOUNT_TOKEN_INVALID : EVENT_TWITCH_ACCOUNT_TOKEN_INVALID, 0);
            return;
        }
        retry(operation, body, tries, kMaxPollTries,
              [this, kind, accountId, tries] { checkTokenInvalid(kind, accountId, tries + 1); });
    });
}

void CloudMemberController::doRequestIdYoutubeInvalid()
{
    requestIdInvalid(AccountInfo::GOOGLE, 1);
}

void CloudMemberController::doRequestIdTwitchInvalid()
{
    requestIdInvalid(AccountInfo::TWITCH, 1);
}

void CloudMemberController::requestIdInvalid(AccountInfo::TYPE kind, int tries)
{
    const bool youtube = kind == AccountInfo::GOOGLE;
    const char* operation = youtube ? "doRequestIdYoutubeInvalid" : "doRequestIdTwitchInvalid";
    Request r{operation, "POST", CloudServiceUrlManager::getRequestIdUrl(), Body::Form, requestIdForm()};
    onFinished(send(r), [this, kind, youtube, operation, tries](const QString& body) {
        QString requestId;
        if (CloudResponseParser::parseRequestIdResponse(body, requestId)) {
            openWithToken(CloudServiceUrlManager::getFullAuthorizeUrl(youtube ? QStringLiteral("orv_youtube_account")
                                                                              : QStringLiteral("orv_twitch_account"),
                                                                      requestId)
                          + QStringLiteral("&force_login=1"));
            doCheckAddSubAccount(requestId);
            return;
        }
        retry(operation, body, tries, kMaxRequestTries, [this, kind, tries] { requestIdInvalid(kind, tries + 1); });
    });
}

// ---------------------------------------------------------------- Twitch broadcaster

void CloudMemberController::doGetTwitchBroadCaster(const QString& accountId, const QString& key)
{
    Request r{"doGetTwitchBroadCaster", "GET", CloudServiceUrlManager::getFullChatUrl(accountId), Body::None, {}, true};
    onFinished(send(r), [this, accountId, key](const QString& body) {
        TwitchTokenInfo info;
        info.userName = key;
        CloudResponseParser::parseTwitchBroadcaster(body, info.broadcasterName);
        if (!info.broadcasterName.isEmpty()) {
            m_broadcasterRetryCount = 0;
            raise(EVENT_TWITCH_BROADCASTER, QVariant::fromValue(info));
            return;
        }
        qCWarning(lcCloudAccount).noquote() << QStringLiteral("doGetTwitchBroadCaster Error (%1)").arg(loggable(body));
        QString message;
        int status = 0;
        CloudResponseParser::parseTwitchError(body, message, status);
        if (message != kRefreshTokenError && status != kUnauthorized
            && m_broadcasterRetryCount < kMaxBroadcasterRetries) {
            ++m_broadcasterRetryCount;
            OrvClock::singleShot(kRetryDelayMs, this, [this, accountId, key] { doGetTwitchBroadCaster(accountId, key); });
            return;
        }
        m_broadcasterRetryCount = 0;
        raise(EVENT_TWITCH_TOKEN_INVALID, key);
    });
}
