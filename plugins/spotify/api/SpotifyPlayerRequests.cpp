// The player and device half of the Web API client: the playback state, the
// device list, the transfer and the seven playback commands, each one
// request whose reply becomes one result object (see SpotifyApiCommand.h).

#include "SpotifyApiCommand.h"

#include "api/SpotifyApiLog.h"
#include "api/SpotifyApiReplies.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

using namespace SpotifyApi;

namespace {

enum class Kind
{
    Player,
    Devices,
    Command,  // done only with 204
    Shuffle,
    Repeat,
};

enum class Verb
{
    Get,
    Put,
    Post,
};

// What a reply handler keeps from its call, and the request itself, so that
// a request the Web API refused for its token can go again once.
struct Kept
{
    QString task;
    Kind kind = Kind::Command;
    QString deviceId;
    bool shuffle = false;
    QString repeat;
    Verb verb = Verb::Get;
    QString url;
    QString body;
    bool again = false;  // sent a second time after a renewed token
};

void issue(SpotifyApiCommand::Impl* d, const Kept& kept);

QString apiUrl(const QString& pathAndQuery)
{
    QString base = CloudServiceUrlManager::settings().spotifyApiUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + pathAndQuery;
}

// "?device_id=<id>" (or "&…" after a query) when the id is not empty; the id
// goes in as it is, the whole address is then read tolerantly.
QString devicePart(const QString& deviceId, bool afterQuery)
{
    if (deviceId.isEmpty())
        return QString();
    return (afterQuery ? QStringLiteral("&device_id=") : QStringLiteral("?device_id=")) + deviceId;
}

void handle(SpotifyApiCommand::Impl* d, QObject* sender, const Kept& kept)
{
    QJsonObject result{{QStringLiteral("task"), kept.task}};
    auto finish = [&](const QString& key, const QJsonValue& value) {
        result.insert(key, value);
        emit d->q->response(result);
    };
    if (!sender) {
        qCCritical(lcSpotifyApi).noquote() << "[SpotifyService] sender() nullptr" << kept.task;
        finish(QStringLiteral("error"), QStringLiteral("sender() nullptr"));
        return;
    }
    auto* reply = qobject_cast<QNetworkReply*>(sender);
    if (!reply) {
        qCCritical(lcSpotifyApi).noquote() << "[SpotifyService] reply() nullptr" << kept.task;
        finish(QStringLiteral("error"), QStringLiteral("reply() nullptr"));
        return;
    }
    // A refused token (401: revoked, or expired over a sleep) is renewed
    // once and the request sent once more; the requests refused meanwhile
    // wait for the same renewal.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 401 && !kept.again && d->q->renewsRefusedTokens()) {
        reply->deleteLater();
        const bool first = d->waitingForToken.empty();
        d->waitingForToken.push_back([d, kept](bool renewed) {
            Kept again = kept;
            again.again = true;
            if (renewed)
                issue(d, again);
            else
                emit d->q->response(QJsonObject{{QStringLiteral("task"), kept.task}, {QStringLiteral("error"), 401}});
        });
        qCWarning(lcSpotifyApi).noquote() << "[SpotifyService] the Web API refused the access token" << kept.task;
        if (first)
            emit d->q->accessTokenRefused();
        return;
    }
    // Before the failure test: the limit answer (429 with Retry-After) is a
    // failed reply to the network layer.
    const int wait = SpotifyApiCommand::Impl::verifyApiLimitReached(reply);
    if (wait > 0) {
        reply->deleteLater();
        emit d->q->apiLimitReached(wait);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const QString text = reply->errorString();
        qCCritical(lcSpotifyApi).noquote() << "[SpotifyService] reply error" << text << kept.task;
        reply->deleteLater();
        finish(QStringLiteral("error"), text);
        return;
    }
    switch (kept.kind) {
    case Kind::Player: {
        if (status != 200) {
            reply->deleteLater();
            finish(QStringLiteral("error"), status);
            return;
        }
        const SpotifyReplies::Body body = SpotifyReplies::readBody(reply);
        reply->deleteLater();
        if (!body.error.isEmpty()) {
            finish(QStringLiteral("error"), body.error);
            return;
        }
        // Only the reply's own "error" member: a track or show may well be
        // named "Error".
        if (body.object.contains(QStringLiteral("error"))) {
            qCWarning(lcSpotifyApi).noquote() << "[SpotifyService][GetPlayer][Response][Error]"
                                              << QString::fromUtf8(body.bytes);
            finish(QStringLiteral("error"), QStringLiteral("something happened"));
            return;
        }
        finish(QStringLiteral("payload"), SpotifyApiCommand::Impl::parsePlayer(body.object).toJson());
        return;
    }
    case Kind::Devices: {
        const SpotifyReplies::Body body = SpotifyReplies::readBody(reply);
        reply->deleteLater();
        if (!body.error.isEmpty()) {
            finish(QStringLiteral("error"), body.error);
            return;
        }
        const QList<Device> devices = SpotifyApiCommand::Impl::parseDevices(body.object);
        if (devices.isEmpty()) {
            qCWarning(lcSpotifyApi).noquote() << "[Spotify][Service] Failed to Parse Devices";
            emit d->q->response(result);
            return;
        }
        QJsonArray list;
        for (const Device& device : devices)
            list.append(device.toJson());
        finish(QStringLiteral("list"), list);
        return;
    }
    case Kind::Command:
        reply->deleteLater();
        if (status == 204)
            finish(QStringLiteral("device_id"), kept.deviceId);
        else
            finish(QStringLiteral("error"), status);
        return;
    case Kind::Shuffle:
    case Kind::Repeat:
        reply->deleteLater();
        if (status != 204)
            result.insert(QStringLiteral("error"), status);
        if (kept.kind == Kind::Shuffle)
            result.insert(QStringLiteral("shuffle_state"), kept.shuffle);
        else
            result.insert(QStringLiteral("repeat_state"), kept.repeat);
        finish(QStringLiteral("device_id"), kept.deviceId);
        return;
    }
}

void watch(SpotifyApiCommand::Impl* d, QNetworkReply* reply, const Kept& kept)
{
    const QByteArray what = kept.task.toLatin1();
    if (!reply) {
        qCCritical(lcSpotifyApi).noquote() << what << "Q_NULLPTR";
        return;
    }
    if (reply->isFinished() && reply->error() != QNetworkReply::NoError) {
        qCCritical(lcSpotifyApi).noquote() << what << reply->errorString();
        reply->deleteLater();
        return;
    }
    QObject::connect(reply, &QNetworkReply::finished, d->q, [d, reply = QPointer<QNetworkReply>(reply), kept] {
        handle(d, reply.data(), kept);
    });
}

void issue(SpotifyApiCommand::Impl* d, const Kept& kept)
{
    QNetworkReply* reply = nullptr;
    switch (kept.verb) {
    case Verb::Get:
        reply = d->makeGetRequest(kept.url);
        break;
    case Verb::Put:
        reply = d->makePutRequest(kept.url, kept.body);
        break;
    case Verb::Post:
        reply = d->makePostRequest(kept.url, kept.body);
        break;
    }
    watch(d, reply, kept);
}

Kept request(const char* task, Kind kind, Verb verb, const QString& url, const QString& deviceId = QString(),
             const QString& body = QString())
{
    Kept kept;
    kept.task = QLatin1String(task);
    kept.kind = kind;
    kept.deviceId = deviceId;
    kept.verb = verb;
    kept.url = url;
    kept.body = body;
    return kept;
}

} // namespace

bool SpotifyApiCommand::renewsRefusedTokens() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&SpotifyApiCommand::accessTokenRefused));
}

void SpotifyApiCommand::retryRefused(bool renewed)
{
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(d->waitingForToken);
    for (const auto& next : waiting)
        next(renewed);
}

void SpotifyApiCommand::getPlayerState(bool withEpisodes)
{
    const QString path = withEpisodes ? QStringLiteral("/v1/me/player?additional_types=episode")
                                      : QStringLiteral("/v1/me/player");
    issue(d.get(), request("getPlayerState", Kind::Player, Verb::Get, apiUrl(path)));
}

void SpotifyApiCommand::queryDevices()
{
    issue(d.get(), request("queryDevices", Kind::Devices, Verb::Get, apiUrl(QStringLiteral("/v1/me/player/devices"))));
}

void SpotifyApiCommand::transferDevice(const QString& deviceId)
{
    if (deviceId.isEmpty()) {
        emit response(QJsonObject{{QStringLiteral("task"), QStringLiteral("transferDevice")}, {QStringLiteral("error"), 400}});
        return;
    }
    const QJsonObject body{{QStringLiteral("device_ids"), QJsonArray{deviceId}}};
    issue(d.get(), request("transferDevice", Kind::Command, Verb::Put, apiUrl(QStringLiteral("/v1/me/player")), deviceId,
                           QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))));
}

void SpotifyApiCommand::startPlayback(const QString& deviceId)
{
    issue(d.get(), request("startPlayback", Kind::Command, Verb::Put,
                           apiUrl(QStringLiteral("/v1/me/player/play") + devicePart(deviceId, false)), deviceId));
}

void SpotifyApiCommand::pausePlayback(const QString& deviceId)
{
    issue(d.get(), request("pausePlayback", Kind::Command, Verb::Put,
                           apiUrl(QStringLiteral("/v1/me/player/pause") + devicePart(deviceId, false)), deviceId));
}

void SpotifyApiCommand::skipToNextTrack(const QString& deviceId)
{
    issue(d.get(), request("skipToNextTrack", Kind::Command, Verb::Post,
                           apiUrl(QStringLiteral("/v1/me/player/next") + devicePart(deviceId, false)), deviceId));
}

void SpotifyApiCommand::skipToPrevTrack(const QString& deviceId)
{
    issue(d.get(), request("skipToPrevTrack", Kind::Command, Verb::Post,
                           apiUrl(QStringLiteral("/v1/me/player/previous") + devicePart(deviceId, false)), deviceId));
}

void SpotifyApiCommand::setPlaybackVolume(int volume, const QString& deviceId)
{
    if (static_cast<unsigned>(volume) > 100u)
        return;
    issue(d.get(), request("setPlaybackVolume", Kind::Command, Verb::Put,
                           apiUrl(QStringLiteral("/v1/me/player/volume?volume_percent=") + QString::number(volume)
                                  + devicePart(deviceId, true)),
                           deviceId));
}

void SpotifyApiCommand::togglePlaybackShuffle(bool state, const QString& deviceId)
{
    Kept kept = request("togglePlaybackShuffle", Kind::Shuffle, Verb::Put,
                        apiUrl(QStringLiteral("/v1/me/player/shuffle?state=")
                               + (state ? QStringLiteral("true") : QStringLiteral("false")) + devicePart(deviceId, true)),
                        deviceId);
    kept.shuffle = state;
    issue(d.get(), kept);
}

void SpotifyApiCommand::setRepeatMode(SpotifyApi::RepeatMode mode, const QString& deviceId)
{
    const QString repeat = toStringMode(mode);
    Kept kept = request("setRepeatMode", Kind::Repeat, Verb::Put,
                        apiUrl(QStringLiteral("/v1/me/player/repeat?state=") + repeat + devicePart(deviceId, true)), deviceId);
    kept.repeat = repeat;
    issue(d.get(), kept);
}
