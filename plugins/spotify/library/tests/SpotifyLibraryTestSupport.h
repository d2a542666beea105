/*
 * Plays the application for an in-process library: RecordingRcc keeps what the library registers
 * and sends in plain containers, and its send() calls a registered handler directly. The record
 * from storedRecord() uses the fake's client id and secret and the seed tokens, which a test must
 * also set in the fake for the two to agree. Replies built with route() replace the fake's normal
 * answers.
 */
#pragma once
// Shared by the Spotify library tests: the application's side of the
// command router (recording), the stored account record, and replies.

#include "../../tests/SpotifyTestSupport.h"

#include "KxInterfaceRcc.h"
#include "constants/KxSpotify.h"

#include <QtWebSockets/QWebSocket>

namespace SpotifyLibraryTest {

const QString kPackage = QStringLiteral("com.orvane.spotify");
// The leak checks in the tests also search for the beginning of this text and the next, so a
// changed seed should keep its "fake-spotify-access-" or "fake-spotify-refresh-" prefix.
const QString kSeedAccess = QStringLiteral("fake-spotify-access-seed");
const QString kSeedRefresh = QStringLiteral("fake-spotify-refresh-seed");
const QString kSecret = QLatin1String(FakeSpotifyService::kClientSecret);

// The application's side of the router: the handlers a library registers,
// its pushes and events, and the stored Spotify record (set.info and
// get.info, answered at once as the application does).
class RecordingRcc : public KxInterfaceRcc
{
public:
    void sendSubjectMessage(const QString& subject, const QJsonObject& message) override
    {
        // Messages on other subjects are dropped, so a push on the wrong subject shows up as a
        // missing one.
        if (subject == QLatin1String("remote.subject.spotify"))
            pushes.append(message);
    }
    void addExternalTaskHandler(const QString& task, ExternalTaskHandler handler) override
    {
        // A second registration of a name replaces the first, while adds counts the calls: two
        // starts give 20 adds but 10 handlers.
        handlers.insert(task, std::move(handler));
        ++adds;
    }
    void removeExternalTaskHandler(const QString& task) override
    {
        handlers.remove(task);
        ++removes;
    }
    void dispatchEvent(const QJsonObject& message) override { dispatched.append(message); }
    void executeEvent(const QJsonObject& request, QJsonObject& reply) override
    {
        const QString task = request.value("task").toString();
        if (task == QLatin1String("remote.command.spotify.set.info")) {
            stored = request.value("payload").toObject();
            ++stores;
        } else if (task == QLatin1String("remote.command.spotify.get.info")) {
            // A copy, so filling in the blanks leaves stored as it was. After a logout a reader
            // gets eight empty strings and version 0, while stored is still {}.
            QJsonObject record = stored;
            if (record.isEmpty())  // the application's empty record
                for (const QString& key : {KxSpotify::kFieldUserId, KxSpotify::kFieldUserEmail, KxSpotify::kFieldUserName,
                                           KxSpotify::kFieldAccessToken, KxSpotify::kFieldRefreshToken,
                                           KxSpotify::kFieldUserProduct, KxSpotify::kFieldClientId,
                                           KxSpotify::kFieldClientSecret})
                    record.insert(key, QString());
            if (!record.contains(KxSpotify::kFieldVersion))
                record.insert(KxSpotify::kFieldVersion, 0);
            reply.insert("payload", record);
        }
    }
    // Runs a registered command as a client's message would.
    bool send(const QString& task, const QJsonValue& params = QJsonValue::Undefined)
    {
        // False means that nobody registered the command. True says the handler ran, not that a
        // request went out.
        if (!handlers.contains(task))
            return false;
        QJsonObject message{{"task", task}};
        // Undefined leaves the key out altogether, which differs from passing {}: the play command
        // tests for the key itself.
        if (!params.isUndefined())
            message.insert("params", params);
        // Never connected; the handler's signature asks for a socket.
        QWebSocket socket;
        handlers.value(task)(socket, message);
        return true;
    }
    QList<QJsonObject> pushesOf(const QString& task) const
    {
        // Keeps the order of arrival, so first() and last() are the oldest and newest push of that
        // task.
        QList<QJsonObject> out;
        for (const QJsonObject& p : pushes)
            if (p.value("task").toString() == task)
                out << p;
        return out;
    }

    QMap<QString, ExternalTaskHandler> handlers;
    int adds = 0;
    int removes = 0;
    int stores = 0;
    QJsonObject stored;
    QList<QJsonObject> pushes;
    // Host events in order of arrival, which lets a test compare positions.
    QList<QJsonObject> dispatched;
};

inline QJsonObject storedRecord()
{
    // Both tokens, the client id and the client secret are filled, so the library accepts the
    // record as a complete login.
    return {{KxSpotify::kFieldVersion, 1},
            {KxSpotify::kFieldUserId, "fake-user-1"},
            {KxSpotify::kFieldUserEmail, "listener@example.com"},
            {KxSpotify::kFieldUserName, "Fake Listener"},
            {KxSpotify::kFieldAccessToken, kSeedAccess},
            {KxSpotify::kFieldRefreshToken, kSeedRefresh},
            {KxSpotify::kFieldUserProduct, "premium"},
            {KxSpotify::kFieldClientId, QLatin1String(FakeSpotifyService::kClientId)},
            {KxSpotify::kFieldClientSecret, kSecret}};
}

inline LoopbackHttpServer::Route route(int status, const QByteArray& body = QByteArray(), const QByteArray& retryAfter = QByteArray())
{
    LoopbackHttpServer::Route r;
    r.status = status;
    r.body = body;
    r.contentType = "application/json";
    // The header is added only when a value is given: route(429, "{}", "2") carries "Retry-After:
    // 2", route(200) has no such header.
    if (!retryAfter.isEmpty())
        r.headers << qMakePair(QByteArray("Retry-After"), retryAfter);
    return r;
}

} // namespace SpotifyLibraryTest
