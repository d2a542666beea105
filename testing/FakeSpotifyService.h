#pragma once
// The Spotify accounts service and Web API on 127.0.0.1 for tests, on one
// LoopbackHttpServer (its reply hook; every request logged with its arrival
// time on the server's clock).
//
// Accounts: GET "/authorize" answers as after the user's consent, 302 to the
// redirect_uri with `code` and `state` (or error=access_denied when a test
// refuses); POST "/api/token" takes both grants. The authorisation-code grant
// checks the client id and secret, the code it issued, the redirect_uri of
// that authorisation and the PKCE verifier against its challenge; the
// refresh grant checks the Basic header and the refresh token. A test can
// set the token endpoint's status, body and Retry-After, or make it hang, or
// have the next few renewals refused.
//
// Web API: "/v1/me", "/v1/me/player", "/v1/me/player/devices" and the seven
// commands over a small player model; an unknown bearer token gets 401. Any
// path's reply can be set by a test (setReply), before the model answers.
//
// pointSpotifyHostsAt() points the spotifyAccountsUrl and spotifyApiUrl rows
// of the process's hosts at the fake and leaves the other rows.

#include "LoopbackHttpServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

struct CloudServiceSettings;

class FakeSpotifyService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kClientId = "fake-spotify-client";
    static constexpr const char* kClientSecret = "fake-spotify-secret-5d2";
    static constexpr const char* kCode = "fake-spotify-code-1";

    explicit FakeSpotifyService(QObject* parent = nullptr);

    bool start();
    QString baseUrl() const;  // "http://127.0.0.1:<port>"
    LoopbackHttpServer& server() { return m_server; }

    // ---- hosts
    // `hosts` with the two Spotify rows at the fake.
    void pointRowsAt(CloudServiceSettings& hosts) const;
    // The process's hosts (CloudServiceUrlManager) with the two rows at the fake.
    void pointSpotifyHostsAt() const;
    // Writes the two rows into the "CloudHosts" group of a common settings file.
    bool writeHosts(const QString& commonSettingFile) const;

    // ---- accounts
    void setClient(const QString& id, const QString& secret);
    // The next authorisations are refused (error=access_denied).
    void setRefuseConsent(bool refuse) { m_refuseConsent = refuse; }
    // The token endpoint's reply, instead of checking the grant.
    void setTokenReply(const LoopbackHttpServer::Route& route) { m_tokenReply = route; }
    void clearTokenReply() { m_tokenReply.reset(); }
    // The next `count` refresh grants get `reply` (the accounts service
    // refusing renewals); the grants after them are checked again.
    void refuseRenewals(int count, const LoopbackHttpServer::Route& reply)
    {
        m_renewalRefusals = count;
        m_renewalRefusal = reply;
    }
    int renewalRefusalsLeft() const { return m_renewalRefusals; }
    // The tokens the grants hand out (and the Web API takes).
    QString accessToken() const { return m_accessToken; }
    QString refreshToken() const { return m_refreshToken; }
    // Makes `token` a valid bearer token.
    void setAccessToken(const QString& token) { m_accessToken = token; }
    void setRefreshToken(const QString& token) { m_refreshToken = token; }
    int tokenGrants() const { return m_grants; }

    // ---- Web API
    struct Device
    {
        QString id;
        QString name;
        QString type = QStringLiteral("Computer");
        bool active = false;
        int volume = 50;
    };
    struct Model
    {
        QList<Device> devices;
        bool playing = false;
        bool shuffle = false;
        QString repeat = QStringLiteral("off");
        int track = 0;            // index into tracks
        QStringList tracks{QStringLiteral("First Song"), QStringLiteral("Second Song"), QStringLiteral("Third Song")};
        qint64 progressMs = 1000;
        bool hasPlayback = true;  // false: "/v1/me/player" answers 204
    };
    Model& model() { return m_model; }
    QJsonObject profile() const { return m_profile; }
    void setProfile(const QJsonObject& profile) { m_profile = profile; }
    // A fixed reply for `path` (query ignored), any method.
    void setReply(const QString& path, const LoopbackHttpServer::Route& route) { m_replies.insert(path, route); }
    void clearReply(const QString& path) { m_replies.remove(path); }
    // The player-state reply of the model.
    QJsonObject playerJson() const;
    QJsonObject devicesJson() const;

    // ---- the request log
    QList<LoopbackHttpServer::Request> requests() const { return m_server.requests(); }
    QList<LoopbackHttpServer::Request> requestsTo(const QString& path) const;
    void clearRequests() { m_server.clearRequests(); }

private:
    LoopbackHttpServer::Route answer(const LoopbackHttpServer::Request& request);
    LoopbackHttpServer::Route authorize(const QUrl& url);
    LoopbackHttpServer::Route token(const LoopbackHttpServer::Request& request);
    LoopbackHttpServer::Route webApi(const LoopbackHttpServer::Request& request, const QUrl& url);
    Device* deviceFor(const QString& id);

    LoopbackHttpServer m_server;
    QString m_clientId = QLatin1String(kClientId);
    QString m_clientSecret = QLatin1String(kClientSecret);
    bool m_refuseConsent = false;
    std::optional<LoopbackHttpServer::Route> m_tokenReply;
    int m_renewalRefusals = 0;
    LoopbackHttpServer::Route m_renewalRefusal;
    // The authorisation the issued code belongs to.
    QString m_codeRedirect;
    QString m_codeChallenge;
    QString m_codeClient;
    bool m_codeIssued = false;
    QString m_accessToken;
    QString m_refreshToken;
    int m_grants = 0;
    Model m_model;
    QJsonObject m_profile;
    QMap<QString, LoopbackHttpServer::Route> m_replies;
};
