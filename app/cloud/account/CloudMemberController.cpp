// The member's own requests (logins, refresh, logout, profile) and the
// request pattern every operation of the controller shares. The linked
// accounts are in CloudMemberLinks.cpp.
#include "cloud/account/CloudMemberController.h"

#include "cloud/account/CloudAccountLog.h"
#include "cloud/account/CloudMemberRequest.h"
#include "cloud/account/CloudRequestText.h"
#include "records/AppEventIds.h"

#include "CloudResponseParser.h"
#include "CloudServiceUrlManager.h"
#include "OrvClock.h"
#include "ReplyBody.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

using CloudRequestText::FormItems;

namespace {

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

FormItems clientItems()
{
    return {{QStringLiteral("client_id"), CloudServiceUrlManager::getCloudClientID()},
            {QStringLiteral("client_secret"), CloudServiceUrlManager::getCloudClientSecret()}};
}

} // namespace

CloudMemberController::CloudMemberController(QObject* parent)
    : QObject(parent), m_networkManager(new QNetworkAccessManager(this))
{
    m_refreshTimer.setSingleShot(false);
    m_refreshTimer.setInterval(int(OrvClock::scaled(kRefreshIntervalMs)));
    connect(&m_refreshTimer, &QTimer::timeout, this, &CloudMemberController::onAccessTokenRefresh);
    m_refreshTimer.start();
    // The network manager goes while the application object is still there:
    // one destroyed after it leaves the worker objects of its requests in
    // flight behind (the application object's teardown uses this object, so
    // this object itself outlives it).
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &CloudMemberController::closeNetwork);
}

CloudMemberController::~CloudMemberController()
{
    for (const QString& page : std::as_const(m_tokenPages))
        QFile::remove(page);
    closeNetwork();
}

void CloudMemberController::closeNetwork()
{
    m_refreshTimer.stop();
    if (!m_networkManager)
        return;
    // Outstanding replies go with the network manager; none reaches a handler.
    const auto replies = m_networkManager->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        reply->disconnect(this);
        reply->abort();
    }
    delete m_networkManager;
    m_networkManager = nullptr;
}

void CloudMemberController::initAccessTokenInfo(const AccessTokenInfo& info)
{
    m_accessTokenInfo = info;
}

void CloudMemberController::updateAccessTokenInfo(const AccessTokenInfo& info)
{
    m_accessTokenInfo = info;
}

QString CloudMemberController::getReplyData(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

void CloudMemberController::onAccessTokenRefresh()
{
    doRefreshToken(false);
}

// ---------------------------------------------------------------- request pattern

QNetworkReply* CloudMemberController::send(const Request& r)
{
    const QUrl url(r.url);
    QNetworkRequest request(url);
    request.setTransferTimeout(int(OrvClock::scaled(kTransferTimeoutMs)));
    if (r.body == Body::Form)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    else if (r.body == Body::Json)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (r.bearer) {
        const QUrl cloud(CloudServiceUrlManager::getDomainUrl(CloudServiceUrlManager::getCloudType()));
        if (CloudRequestText::sameOrigin(url, cloud))
            request.setRawHeader(QByteArrayLiteral("Authorization"),
                                 QByteArrayLiteral("Bearer ") + m_accessTokenInfo.accessToken.toLatin1());
        else
            qCWarning(lcCloudAccount).noquote() << QStringLiteral("%1 Bearer withheld from a host other than the cloud's")
                                                       .arg(QLatin1String(r.operation));
        // A redirect never carries the bearer to another origin.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, r.manualRedirect
                                                                          ? QNetworkRequest::ManualRedirectPolicy
                                                                          : QNetworkRequest::SameOriginRedirectPolicy);
    } else if (r.manualRedirect) {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }

    if (!m_networkManager) {
        qCWarning(lcCloudAccount).noquote() << r.operation << "not sent: the program is quitting";
        return nullptr;
    }
    if (r.method == "GET")
        return m_networkManager->get(request);
    if (r.method == "DELETE")
        return m_networkManager->deleteResource(request);
    return m_networkManager->post(request, r.payload);
}

void CloudMemberController::onFinished(QNetworkReply* reply, std::function<void(const QString&)> handler)
{
    if (!reply)
        return; // nothing was sent
    connect(reply, &QNetworkReply::finished, this, [reply, handler = std::move(handler)] {
        const QByteArray bytes = reply->readAll();
        const bool whole = isReplyBodyComplete(reply, bytes.size());
        reply->deleteLater();
        handler(whole ? getReplyData(bytes) : QString());
    });
}

void CloudMemberController::eventLoopSleep(std::function<void()> then)
{
    qCWarning(lcCloudAccount).noquote() << "CloudMemberCtrl eventLoopSleep enter";
    OrvClock::singleShot(kRetryDelayMs, this, [then = std::move(then)] {
        qCWarning(lcCloudAccount).noquote() << "CloudMemberCtrl eventLoopSleep leave";
        then();
    });
}

void CloudMemberController::retry(const char* operation, const QString& body, int tries, int maxTries,
                                  std::function<void()> again)
{
    qCWarning(lcCloudAccount).noquote() << QStringLiteral("%1 Error (%2)").arg(QLatin1String(operation), loggable(body));
    if (tries >= maxTries) {
        qCWarning(lcCloudAccount).noquote()
            << QStringLiteral("Too many errors for %1 (%2 tries)").arg(QLatin1String(operation)).arg(tries);
        return;
    }
    eventLoopSleep(std::move(again));
}

void CloudMemberController::raise(int eventId, const QVariant& data)
{
    emit eventDidDispatch(this, eventId, data);
}

QString CloudMemberController::loggable(const QString& body) const
{
    return CloudRequestText::forLog(body, {m_accessTokenInfo.accessToken, m_accessTokenInfo.refreshToken,
                                           CloudServiceUrlManager::getCloudClientSecret()});
}

bool CloudMemberController::isComplete(const AccessTokenInfo& info)
{
    return !info.userId.isEmpty() && !info.accessToken.isEmpty() && !info.refreshToken.isEmpty()
        && !info.email.isEmpty() && !info.expireOn.isNull();
}

// ---------------------------------------------------------------- request id

void CloudMemberController::doRequestId(const QVariant& kind, bool login)
{
    requestId(kind.toInt(), login, 1);
}

void CloudMemberController::requestId(int kind, bool login, int tries)
{
    Request r{"doRequestId", "POST", CloudServiceUrlManager::getRequestIdUrl(), Body::Form,
              CloudRequestText::formBody(clientItems())};
    onFinished(send(r), [this, kind, login, tries](const QString& body) {
        QString id;
        if (CloudResponseParser::parseRequestIdResponse(body, id)) {
            if (kind == AccountInfo::FACEBOOK) {
                doFacebookLogin(id);
                doCheckFacebookLogin(id);
            } else {
                doAddSubAccount(AccountInfo::TYPE(kind), login, id);
                // Nothing was opened for another kind: there is nothing to wait for.
                if (kind == AccountInfo::GOOGLE || kind == AccountInfo::TWITCH)
                    doCheckAddSubAccount(id);
            }
            return;
        }
        retry("doRequestId", body, tries, kMaxRequestTries, [this, kind, login, tries] {
            requestId(kind, login, tries + 1);
        });
    });
}

// ---------------------------------------------------------------- logins

void CloudMemberController::doOrvaneLogin(const QString& email, const QString& password)
{
    FormItems items = clientItems();
    items << qMakePair(QStringLiteral("email"), email) << qMakePair(QStringLiteral("password"), password);
    Request r{"doOrvaneLogin", "POST", CloudServiceUrlManager::getOrvaneLoginUrl(), Body::Form,
              CloudRequestText::formBody(items)};
    onFinished(send(r), [this](const QString& body) {
        AccessTokenInfo info;
        if (CloudResponseParser::parseCheckLoginResponse(body, info)) {
            qCDebug(lcCloudAccount).noquote() << "Get orvane access token";
            if (isComplete(info)) {
                info.loginType = QStringLiteral("Orvane");
                m_accessTokenInfo = info;
                raise(EVENT_MEMBER_LOGIN_SUCCESS, QVariant::fromValue(info));
            } else {
                qCWarning(lcCloudAccount).noquote() << "doOrvaneLogin token Error";
                raise(EVENT_MEMBER_LOGIN_FAIL, QString());
            }
            return;
        }
        qCWarning(lcCloudAccount).noquote() << QStringLiteral("doOrvaneLogin Error (%1)").arg(loggable(body));
        raise(EVENT_MEMBER_LOGIN_FAIL, QString());
    });
}

void CloudMemberController::doFacebookLogin(const QString& requestId)
{
    QDesktopServices::openUrl(QUrl(CloudServiceUrlManager::getFaceBookAuthorizeUrl(requestId)));
}

void CloudMemberController::doCheckFacebookLogin(const QString& requestId)
{
    checkFacebookLogin(requestId, 1);
}

void CloudMemberController::checkFacebookLogin(const QString& requestId, int tries)
{
    Request r{"doCheckFacebookLogin", "GET", CloudServiceUrlManager::getFullRequestIdCheckUrl(requestId), Body::None, {}};
    onFinished(send(r), [this, requestId, tries](const QString& body) {
        AccessTokenInfo info;
        if (CloudResponseParser::parseCheckLoginResponse(body, info)) {
            qCDebug(lcCloudAccount).noquote() << "Get facebook access token";
            if (isComplete(info)) {
                info.loginType = QStringLiteral("Facebook");
                m_accessTokenInfo = info;
                raise(EVENT_MEMBER_LOGIN_SUCCESS, QVariant::fromValue(info));
            } else {
                // The polling ends; the login page stays as it is.
                qCWarning(lcCloudAccount).noquote() << "doCheckFacebookLogin token Error";
            }
            return;
        }
        retry("doCheckFacebookLogin", body, tries, kMaxPollTries,
              [this, requestId, tries] { checkFacebookLogin(requestId, tries + 1); });
    });
}

// ---------------------------------------------------------------- token refresh, logout, profile

void CloudMemberController::doRefreshToken(bool isLogin)
{
    qCDebug(lcCloudAccount).noquote() << "doRefreshToken enter, isLogin" << boolText(isLogin);
    FormItems items = clientItems();
    items << qMakePair(QStringLiteral("refresh_token"), m_accessTokenInfo.refreshToken);
    Request r{"doRefreshToken", "POST", CloudServiceUrlManager::getRefreshTokenUrl(), Body::Form,
              CloudRequestText::formBody(items), true};
    onFinished(send(r), [this, isLogin](const QString& body) {
        qCDebug(lcCloudAccount).noquote() << "doRefreshToken reply, isLogin" << boolText(isLogin);
        QString access;
        QString refresh;
        if (CloudResponseParser::parseRefreshTokenResponse(body, access, refresh)) {
            m_accessTokenInfo.accessToken = access;
            m_accessTokenInfo.refreshToken = refresh;
            raise(EVENT_MEMBER_TOKEN_REFRESHED, QVariant::fromValue(m_accessTokenInfo));
            if (isLogin) {
                raise(EVENT_MEMBER_LOGIN_CONFIRMED, 0);
                qCDebug(lcCloudAccount).noquote() << "Refresh token success by login";
            } else {
                qCDebug(lcCloudAccount).noquote() << "Refresh Token success";
            }
            return;
        }
        qCWarning(lcCloudAccount).noquote() << QStringLiteral("doRefreshToken Error (%1)").arg(loggable(body));
        raise(EVENT_MEMBER_TOKEN_REFRESH_FAIL, 0);
    });
}

void CloudMemberController::doLogout()
{
    logout(1);
}

void CloudMemberController::logout(int tries)
{
    FormItems items = clientItems();
    items << qMakePair(QStringLiteral("refresh_token"), m_accessTokenInfo.refreshToken);
    Request r{"doLogout", "POST", CloudServiceUrlManager::getRevokeTokenUrl(), Body::Form,
              CloudRequestText::formBody(items), true};
    onFinished(send(r), [this, tries](const QString& body) {
        if (CloudResponseParser::parseRevokeTokenResponse(body)) {
            raise(EVENT_MEMBER_LOGOUT_DONE, 0);
            return;
        }
        retry("doLogout", body, tries, kMaxRequestTries, [this, tries] { logout(tries + 1); });
    });
}

void CloudMemberController::doRequestProfile()
{
    requestProfile(1);
}

void CloudMemberController::requestProfile(int tries)
{
    Request r{"doRequestProfile", "GET", CloudServiceUrlManager::getRequestProfileUrl(), Body::None, {}, true, true};
    onFinished(send(r), [this, tries](const QString& body) {
        Profile profile;
        if (CloudResponseParser::parseGetProfileResponse(body, profile)) {
            raise(EVENT_MEMBER_PROFILE, QVariant::fromValue(profile));
            return;
        }
        retry("doRequestProfile", body, tries, kMaxRequestTries, [this, tries] { requestProfile(tries + 1); });
    });
}
