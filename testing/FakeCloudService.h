#pragma once
// The maker's cloud as tests meet it: a LoopbackHttpServer on 127.0.0.1 that
// serves the member, linked-account, store and reachability paths with
// settable replies and keeps a log of the requests it received. Started, it
// answers each fixed path with a plausible reply; paths that carry an id
// (checks, accounts, streams, related addresses) answer once a test sets
// them. Unknown paths get 404. The Spotify relay page sends the browser on to
// the loopback address in its `state`, with the code added.
//
// pointCloudHostsAt() points every host of the "CloudHosts" settings group at
// the fake (the running process's addresses, and optionally its settings
// file), so that no test reaches a production host.

#include "LoopbackHttpServer.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>

struct CloudServiceSettings;

class FakeCloudService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kRequestId = "fake-request-1";
    static constexpr const char* kAccessToken = "fake-access-7c1e";
    static constexpr const char* kRefreshToken = "fake-refresh-90ab";
    static constexpr const char* kEmail = "member@example.com";

    explicit FakeCloudService(QObject* parent = nullptr);

    // Listens on 127.0.0.1 (a free port) and sets the default replies.
    bool start();
    QString baseUrl() const;  // "http://127.0.0.1:<port>"
    LoopbackHttpServer& server() { return m_server; }

    // ---- paths
    static QString requestIdPath() { return QStringLiteral("/api/v2/orv/authentication/request/id/"); }
    static QString requestIdCheckPath(const QString& id) { return requestIdPath() + QStringLiteral("check/") + id + QLatin1Char('/'); }
    static QString loginPath() { return QStringLiteral("/api/v2/orv/login/"); }
    static QString refreshPath() { return QStringLiteral("/api/v2/orv/token/refresh/"); }
    static QString revokePath() { return QStringLiteral("/api/v2/orv/token/revoke/"); }
    static QString profilePath() { return QStringLiteral("/api/v2/orv/user/"); }
    static QString authorizePath() { return QStringLiteral("/api/v2/orv/authorize/"); }
    static QString facebookAuthorizePath() { return QStringLiteral("/api/v2/orv/authorize"); }
    static QString accountsAllPath() { return QStringLiteral("/api/v3/orv/platform/accounts/"); }
    static QString accountPath(const QString& id) { return QStringLiteral("/api/v2/orv/platform/accounts/") + id + QLatin1Char('/'); }
    static QString accountsRefreshPath() { return QStringLiteral("/api/v2/orv/platform/accounts/refresh/"); }
    static QString streamsPath(const QString& id) { return QStringLiteral("/api/v2/orv/streams/") + id + QLatin1Char('/'); }
    static QString channelPath(const QString& id) { return QStringLiteral("/api/v2/orv/channel/") + id + QLatin1Char('/'); }
    static QString relatedUrlsPath(const QString& id) { return QStringLiteral("/api/v2/orv/related/urls/") + id + QLatin1Char('/'); }
    static QString versionPath() { return QStringLiteral("/api/v2/orv/version/"); }
    static QString packageListPath() { return QStringLiteral("/api/v2/package/list/"); }
    static QString packageFeedbackListPath() { return QStringLiteral("/api/v2/package/user/feedback/list/"); }
    static QString feedbackScorePath() { return QStringLiteral("/api/v2/package/feedback/score/"); }
    static QString downloadCountPath(const QString& id) { return QStringLiteral("/api/v2/package/inc_download_num/") + id + QLatin1Char('/'); }
    // The maker's relay page of the Spotify login (on the web-site host).
    static QString spotifyRelayPath() { return QStringLiteral("/oauth/auth_v2.0.php"); }
    // The home page of the public site of the reachability probe.
    static QString probeSitePath() { return QStringLiteral("/"); }

    // ---- replies
    void setReply(const QString& path, const QJsonObject& body, int status = 200);
    void setReply(const QString& path, const LoopbackHttpServer::Route& route);
    // The remote dependency table at `tablePath` with one entry per script,
    // each script served beside it; an entry's "sha256" is the script's
    // SHA-256 unless `sha256` overrides it ("-" leaves the member out).
    struct RemoteScript
    {
        QString platform;  // "youtube", "twitch"
        QString type;      // "watch_now", "subscribe", "chat"
        QString version;
        QByteArray body;
        QString sha256;
    };
    // The account's related page addresses (relatedUrlsPath): one stream
    // entry with "live_url" and "chat_url".
    void setRelatedUrls(const QString& accountId, const QString& liveUrl, const QString& chatUrl);
    void setRemoteScripts(const QString& tablePath, const QList<RemoteScript>& scripts);
    // A complete login record (what the login and the browser-login check answer).
    static QJsonObject loginReply(const QString& accessToken = QLatin1String(kAccessToken),
                                  const QString& refreshToken = QLatin1String(kRefreshToken));

    // ---- the request log
    QList<LoopbackHttpServer::Request> requests(const QString& path) const;
    int hitCount(const QString& path) const { return m_server.hitCount(path); }
    void clearRequests() { m_server.clearRequests(); }
    // A form body as a server reads it: names and values percent-decoded ("+" a blank).
    static QList<QPair<QString, QString>> formItems(const QByteArray& body);

    // The hosts of the "CloudHosts" group with every address at `baseUrl`.
    static CloudServiceSettings hostsAt(const QString& baseUrl, const QString& clientId = QStringLiteral("fake-client-id"),
                                        const QString& clientSecret = QString());
    // Points the process's addresses at the fake (CloudServiceUrlManager).
    void pointCloudHostsAt(const QString& clientId = QStringLiteral("fake-client-id"),
                           const QString& clientSecret = QString()) const;
    // Writes the group's addresses, pointed at the fake, into a common
    // settings file (another process's home); the client secret is left out.
    bool writeCloudHosts(const QString& commonSettingFile, const QString& clientId = QStringLiteral("fake-client-id")) const;

private:
    LoopbackHttpServer m_server;
};
