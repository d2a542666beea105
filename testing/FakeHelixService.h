#pragma once
// Twitch's Helix API on 127.0.0.1 (over TLS with the trusted test
// certificate, or plain) for tests: it knows its accounts' tokens and the
// registered client id, answers the category search like Helix (three
// categories, found by name; "Game", the token check's word, finds the first),
// and answers
// 401 {"status":401,"message":"Invalid OAuth token"} for an unknown token.
// Streams ("/helix/streams?user_id=") and follower totals
// ("/helix/channels/followers?broadcaster_id=") answer from what a test set;
// clearing the chat (DELETE "/helix/moderation/chat") answers 204 and a
// change of the chat settings (PATCH "/helix/chat/settings") 200; a stream
// marker (POST "/helix/streams/markers") 200, a new clip (POST "/helix/clips")
// 202, the clip list (GET "/helix/clips") what a test set, and a channel
// update (PATCH "/helix/channels") 204.
// Every request is logged: method, path with query, headers in the order
// sent, body, and arrival time on the server's own clock.

#include "LoopbackHttpServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

class FakeHelixService : public QObject
{
    Q_OBJECT
public:
    explicit FakeHelixService(QObject* parent = nullptr);

    // A free port on 127.0.0.1; tls: https with the trusted test certificate
    // (call LoopbackHttpServer::trustTestCertificate() in the client).
    bool listen(bool tls = true);
    // Stops listening and drops its connections; requests then fail.
    void stop();

    void setClientId(const QString& clientId) { m_clientId = clientId; }
    QString clientId() const { return m_clientId; }
    void addAccount(const QString& userName, const QString& token) { m_accounts.insert(token, userName); }
    // A live stream of the broadcaster with this viewer count; without one
    // the streams reply has an empty "data".
    void setStream(const QString& userId, int viewerCount) { m_streams.insert(userId, viewerCount); }
    void clearStream(const QString& userId) { m_streams.remove(userId); }
    // The clips "/helix/clips?broadcaster_id=" lists for the broadcaster
    // (the "data" array as given; an empty one when not set).
    void setClips(const QString& broadcasterId, const QJsonArray& clips) { m_clips.insert(broadcasterId, clips); }
    // The broadcaster's follower "total" (0 when not set).
    void setFollowers(const QString& broadcasterId, int total) { m_followers.insert(broadcasterId, total); }

    // The host values that point at this fake: the twitchHelixUrl row and
    // the twitchClientId row.
    QString helixUrl() const;
    // Writes both into the "CloudHosts" group of a common settings file.
    bool writeHosts(const QString& commonSettingFile) const;
    // Writes rows (key -> value) of the host table into that group.
    static bool writeHostRows(const QString& commonSettingFile, const QMap<QString, QString>& rows);

    QList<LoopbackHttpServer::Request> requests() const { return m_server.requests(); }
    // The requests whose path (query ignored) is path.
    QList<LoopbackHttpServer::Request> requestsTo(const QString& path) const;
    LoopbackHttpServer& server() { return m_server; }

private:
    LoopbackHttpServer::Route answer(const LoopbackHttpServer::Request& request) const;

    LoopbackHttpServer m_server;
    QString m_clientId = QStringLiteral("fake-helix-client");
    QMap<QString, QString> m_accounts;  // token -> user name
    QMap<QString, int> m_streams;       // user id -> viewer count
    QMap<QString, int> m_followers;     // broadcaster id -> total
    QMap<QString, QJsonArray> m_clips;  // broadcaster id -> clips
};
