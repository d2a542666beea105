#include "plugins/services/ServiceInteractor.h"

#include "plugins/PluginsLog.h"
#include "plugins/api/KxInterfacePluginSystem.h"
#include "settings/CommonSettingController.h"

#include "CloudAccountRecords.h"
#include "KxInterfaceRcc.h"
#include "constants/KxRemoteCommands.h"

namespace {

const QString kSpotify = QStringLiteral("spotify");
const QString kTwitch = QStringLiteral("twitch");
const QString kYoutube = QStringLiteral("youtube");
const QString kStreamlabs = QStringLiteral("streamlabs");
const QString kObs = QStringLiteral("obs");

QJsonObject task(const QString& name)
{
    return QJsonObject{{QStringLiteral("task"), name}};
}

QJsonObject task(const QString& name, const QJsonObject& payload)
{
    return QJsonObject{{QStringLiteral("task"), name}, {QStringLiteral("payload"), payload}};
}

QString textOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

void ServiceInteractor::sleep()
{
    spotifySuspend();
    twitchSuspend();
    youtubeSuspend();
}

void ServiceInteractor::wakeUp()
{
    spotifyWakeUp();
}

void ServiceInteractor::spotifySuspend()
{
    executeTask(kSpotify, task(QStringLiteral("suspend")));
}
void ServiceInteractor::twitchSuspend()
{
    executeTask(kTwitch, task(QStringLiteral("suspend")));
}
void ServiceInteractor::youtubeSuspend()
{
    executeTask(kYoutube, task(QStringLiteral("suspend")));
}
void ServiceInteractor::spotifyWakeUp()
{
    executeTask(kSpotify, task(QStringLiteral("wakeUp")));
}
void ServiceInteractor::spotifyAddAccout()
{
    executeTask(kSpotify, task(QStringLiteral("addNew")));
}
void ServiceInteractor::spotifyUpdateAccout()
{
    executeTask(kSpotify, task(QStringLiteral("update")));
}
void ServiceInteractor::spotifyLogout()
{
    executeTask(kSpotify, task(QStringLiteral("logout")));
}

bool ServiceInteractor::spotifyApiLimitReached()
{
    QJsonObject reply;
    executeTask(kSpotify, task(QStringLiteral("apiLimitReached")), reply);
    return reply.value(QStringLiteral("result")).toBool(false);
}

void ServiceInteractor::streamlabsConnect()
{
    executeTask(kStreamlabs,
                task(QStringLiteral("connect"), CommonSettingController::getInstance()->getSlobsWebSocketInfoJson()));
}

void ServiceInteractor::streamlabsDisconnect()
{
    executeTask(kStreamlabs, task(QStringLiteral("disconnect")));
}

void ServiceInteractor::streamlabsReconnect()
{
    executeTask(kStreamlabs,
                task(QStringLiteral("reconnect"), CommonSettingController::getInstance()->getSlobsWebSocketInfoJson()));
}

void ServiceInteractor::obsReconnect()
{
    executeTask(kObs,
                task(QStringLiteral("reconnect"), CommonSettingController::getInstance()->getObsWebSocketInfoJson()));
}

void ServiceInteractor::executeTask(const QString& library, const QJsonObject& task)
{
    QJsonObject reply;
    executeTask(library, task, reply);
}

void ServiceInteractor::executeTask(const QString& library, const QJsonObject& task, QJsonObject& reply)
{
    if (!pluginSystem)
        return;
    pluginSystem->executeTask(library, task, reply);
}

void ServiceInteractor::broadcastRcc(const QString& subject, const QJsonObject& message)
{
    if (commandRouter)
        commandRouter->sendSubjectMessage(subject, message);
}

bool ServiceInteractor::streamlabsSetAuth(const QString& token, int port)
{
    CommonSettingController::getInstance()->setStreamlabsToken(token, port);
    // The subscribers learn that the connection changed; the token itself
    // goes only to the Streamlabs library, in the reconnect task's payload.
    const QJsonObject message{
        {QStringLiteral("task"), KxRemoteCommands::kUpdateStreamlabsToken},
        {QStringLiteral("params"), QJsonObject{{QStringLiteral("port"), port}}},
    };
    broadcastRcc(KxRemoteSubjects::kSubjectStreamlabsToken, message);
    return true;
}

bool ServiceInteractor::streamlabsGetAuth(QString& token, int& port)
{
    CommonSettingController::getInstance()->getStreamlabsToken(token, port);
    return true;
}

bool ServiceInteractor::streamlabsGetAccountInfo(AccountInfo& info)
{
    QString token;
    int port = -1;
    CommonSettingController::getInstance()->getStreamlabsToken(token, port);
    if (port < 0 || token.isEmpty())
        return false;
    info.id = QStringLiteral("-1");
    info.email = QString::number(port);
    info.username = maskedToken(token);
    info.type = AccountInfo::STREAMLABS;
    info.loginAccount = false;
    info.providerVersion = 1;
    return true;
}

bool ServiceInteractor::spotifyGetAccountInfo(AccountInfo& info)
{
    QJsonObject stored;
    CommonSettingController::getInstance()->getSpotifyInfo(stored);
    if (textOf(stored, "access token").isEmpty() || textOf(stored, "refresh token").isEmpty()
        || textOf(stored, "client id").isEmpty() || textOf(stored, "client secret").isEmpty()) {
        qCWarning(lcPlugins) << "token or client info empty";
        return false;
    }
    info.id = textOf(stored, "user id");
    info.email = textOf(stored, "user email");
    info.username = textOf(stored, "user name");
    info.type = AccountInfo::SPOTIFY;
    info.loginAccount = false;
    return true;
}

void ServiceInteractor::obsSetConnectionData(int port, const QString& password, const QString& ipAddress)
{
    CommonSettingController::getInstance()->setObsWebSocketsInfo(port, password, ipAddress);
}

QString ServiceInteractor::maskedToken(const QString& token)
{
    static const QString kMask = QStringLiteral("****");
    return token.size() >= 8 ? kMask + token.right(4) : kMask;
}
