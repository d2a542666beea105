// The player and device half of the Web API client: the playback state, the
// device list, the transfer and the seven playback commands, each one
// request whose reply becomes one result object (see SpotifyApiCommand.h).

#include "SpotifyApiCommand.h"

#include "api/SpotifyApiLog.h"
#include "api/SpotifyApiReplies.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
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

// What a reply handler keeps from its call.
struct Kept
{
    QString task;
    Kind kind = Kind::Command;
    QString deviceId;
    bool shuffle = false;
    QString repeat;
};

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
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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

Kept command(const char* task, const QString& deviceId)
{
    Kept kept;
    kept.task = QLatin1String(task);
    kept.kind = Kind::Command;
    kept.deviceId = deviceId;
    return kept;
}

} // namespace

void SpotifyApiCommand::getPlayerState(bool withEpisodes)
{
    Kept kept;
    kept.task = QStringLiteral("getPlayerState");
    kept.kind = Kind::Player;
    const QString path = withEpisodes ? QStringLiteral("/v1/me/player?additional_types=episode")
                                      : QStringLiteral("/v1/me/player");
    watch(d.get(), d->makeGetRequest(apiUrl(path)), kept);
}

void SpotifyApiCommand::queryDevices()
{
    Kept kept;
    kept.task = QStringLiteral("queryDevices");
    kept.kind = Kind::Devices;
    watch(d.get(), d->makeGetRequest(apiUrl(QStringLiteral("/v1/me/player/devices"))), kept);
}

void SpotifyApiCommand::transferDevice(const QString& deviceId)
{
    if (deviceId.isEmpty()) {
        emit response(QJsonObject{{QStringLiteral("task"), QStringLiteral("transferDevice")}, {QStringLiteral("error"), 400}});
        return;
    }
    const QJsonObject body{{QStringLiteral("device_ids"), QJsonArray{deviceId}}};
    watch(d.get(),
          d->makePutRequest(apiUrl(QStringLiteral("/v1/me/player")),
                            QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))),
          command("transferDevice", deviceId));
}

void SpotifyApiCommand::startPlayback(const QString& deviceId)
{
    watch(d.get(), d->makePutRequest(apiUrl(QStringLiteral("/v1/me/player/play") + devicePart(deviceId, false)), QString()),
          command("startPlayback", deviceId));
}

void SpotifyApiCommand::pausePlayback(const QString& deviceId)
{
    watch(d.get(), d->makePutRequest(apiUrl(QStringLiteral("/v1/me/player/pause") + devicePart(deviceId, false)), QString()),
          command("pausePlayback", deviceId));
}

void SpotifyApiCommand::skipToNextTrack(const QString& deviceId)
{
    watch(d.get(), d->makePostRequest(apiUrl(QStringLiteral("/v1/me/player/next") + devicePart(deviceId, false)), QString()),
          command("skipToNextTrack", deviceId));
}

void SpotifyApiCommand::skipToPrevTrack(const QString& deviceId)
{
    watch(d.get(),
          d->makePostRequest(apiUrl(QStringLiteral("/v1/me/player/previous") + devicePart(deviceId, false)), QString()),
          command("skipToPrevTrack", deviceId));
}

void SpotifyApiCommand::setPlaybackVolume(int volume, const QString& deviceId)
{
    if (static_cast<unsigned>(volume) > 100u)
        return;
    watch(d.get(),
          d->makePutRequest(apiUrl(QStringLiteral("/v1/me/player/volume?volume_percent=") + QString::number(volume)
                                   + devicePart(deviceId, true)),
                            QString()),
          command("setPlaybackVolume", deviceId));
}

void SpotifyApiCommand::togglePlaybackShuffle(bool state, const QString& deviceId)
{
    Kept kept = command("togglePlaybackShuffle", deviceId);
    kept.kind = Kind::Shuffle;
    kept.shuffle = state;
    watch(d.get(),
          d->makePutRequest(apiUrl(QStringLiteral("/v1/me/player/shuffle?state=")
                                   + (state ? QStringLiteral("true") : QStringLiteral("false")) + devicePart(deviceId, true)),
                            QString()),
          kept);
}

void SpotifyApiCommand::setRepeatMode(SpotifyApi::RepeatMode mode, const QString& deviceId)
{
    Kept kept = command("setRepeatMode", deviceId);
    kept.kind = Kind::Repeat;
    kept.repeat = toStringMode(mode);
    watch(d.get(),
          d->makePutRequest(apiUrl(QStringLiteral("/v1/me/player/repeat?state=") + kept.repeat + devicePart(deviceId, true)),
                            QString()),
          kept);
}
