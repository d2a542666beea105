#pragma once
// The application's client of the member service of the maker's cloud: the
// e-mail and Facebook logins, the member's token record with its refresh
// every 12 hours, logout, the member profile, and the streaming accounts
// linked to the member (link through the system browser, list, removal,
// token refresh and checks, re-authorisation, the Twitch broadcaster).
//
// Every result reaches the application as an event of eventDidDispatch (ids
// 370 to 386 of records/AppEventIds.h) with the controller as sender. A reply
// is judged by the cloud reply parser alone, never by its HTTP status; a
// transfer error, a time-out (30 s without data) or a body that is not JSON
// takes the failure path. Failed requests are sent again after 3000 ms on a
// single-shot timer, a bounded number of times (polls 200, other requests
// 10); each give-up is one "Too many errors" warning and no event.
//
// Form values are percent-encoded by one encoder; the bearer header goes only
// to the configured cloud's own origin; no log line carries a password, a
// token or the client secret. Everything runs on the GUI thread; deleting the
// controller drops its outstanding replies and timers.

#include "records/IHubNeighbours.h"

#include "CloudAccountRecords.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtCore/QVariant>

#include <QtCore/QStringList>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

class CloudMemberController : public QObject, public ICloudAccountRequests
{
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 43200000;   // 12 hours
    static constexpr int kRetryDelayMs = 3000;
    static constexpr int kTransferTimeoutMs = 30000;      // without data
    static constexpr int kMaxRequestTries = 10;
    static constexpr int kMaxPollTries = 200;
    static constexpr int kMaxBroadcasterRetries = 3;
    // How long the local page that hands the member token to the cloud's
    // page is kept (the browser reads it once, when it opens it).
    static constexpr int kTokenPageLifeMs = 60000;

    explicit CloudMemberController(QObject* parent = nullptr);
    ~CloudMemberController() override;

    QObject* eventSource() override { return this; }

    void initAccessTokenInfo(const AccessTokenInfo& info) override;
    void updateAccessTokenInfo(const AccessTokenInfo& info);
    AccessTokenInfo accessTokenInfo() const { return m_accessTokenInfo; }

    // ---- the member
    // kind (int): 4 the Facebook login, 1 YouTube or 2 Twitch a linked account.
    void doRequestId(const QVariant& kind, bool login) override;
    void doOrvaneLogin(const QString& email, const QString& password) override;
    void doFacebookLogin(const QString& requestId);
    void doCheckFacebookLogin(const QString& requestId);
    // isLogin: the refresh confirms a stored login (378 after 377).
    void doRefreshToken(bool isLogin) override;
    void doLogout() override;
    void doRequestProfile() override;
    static QString getReplyData(const QByteArray& bytes);

    // ---- linked streaming accounts
    void doAddSubAccount(AccountInfo::TYPE kind, bool login, const QString& requestId);
    void doCheckAddSubAccount(const QString& requestId);
    void updateRequestUrlRepeatCount(const QString& url);
    int getRequestUrlRepeatCount(const QString& url) const;
    void removeRepeatedRequestUrl(const QString& url);
    void doRequestCdnList() override;
    void doRemoveAccount(const QString& accountId) override;
    void doRefreshCdnAccountToken(const QString& accountId);
    void doCheckYoutuebTokenInvalid(const QString& accountId);
    void doCheckTwitchTokenInvalid(const QString& accountId);
    void doRequestIdYoutubeInvalid() override;
    void doRequestIdTwitchInvalid() override;
    // key: the caller's name of the lookup, given back in 385 and 386.
    void doGetTwitchBroadCaster(const QString& accountId, const QString& key) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

public slots:
    void onAccessTokenRefresh();

private:
    enum class Body { None, Form, Json };
    struct Request;

    // The request on the network manager; nullptr (nothing sent) once the
    // network manager is closed.
    QNetworkReply* send(const Request& request);
    // At the quit: outstanding replies are aborted unanswered and the network
    // manager goes; the refresh stops.
    void closeNetwork();
    // Runs handler(body) when the reply has finished; a reply whose body did
    // not arrive whole gives an empty body.
    void onFinished(QNetworkReply* reply, std::function<void(const QString& body)> handler);
    // The failure path of a retried request: the "<operation> Error (%s)"
    // warning, then `again` after the pause, or the give-up warning once
    // `tries` has reached `maxTries`.
    void retry(const char* operation, const QString& body, int tries, int maxTries, std::function<void()> again);
    // The pause before a request is sent again: a single-shot timer of 3000 ms.
    void eventLoopSleep(std::function<void()> then);
    void raise(int eventId, const QVariant& data);
    QString loggable(const QString& body) const;
    static bool isComplete(const AccessTokenInfo& info);

    void requestId(int kind, bool login, int tries);
    void checkFacebookLogin(const QString& requestId, int tries);
    void logout(int tries);
    void requestProfile(int tries);
    void requestCdnList(int tries);
    void removeAccount(const QString& accountId, int tries);
    void refreshCdnAccountToken(const QString& accountId, int tries);
    void checkTokenInvalid(AccountInfo::TYPE kind, const QString& accountId, int tries);
    void requestIdInvalid(AccountInfo::TYPE kind, int tries);
    // Opens `address` in the system browser with the member token in the
    // body of a form post, never in the address (see CloudMemberLinks.cpp).
    void openWithToken(const QString& address);
    void removeTokenPage(const QString& path);

    QNetworkAccessManager* m_networkManager = nullptr;
    AccessTokenInfo m_accessTokenInfo;
    QTimer m_refreshTimer;
    QMap<QString, int> m_requestUrlRepeatCount;
    int m_broadcasterRetryCount = 0;
    QStringList m_tokenPages; // local pages still holding the member token
};
