#include "remotehandlers/RemoteTokenPublisher.h"

#include "remotehandlers/RemoteHandlersLog.h"

#include "records/IRemoteHandlerHost.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

const QString RemoteTokenPublisher::kTwitchLibrary = QStringLiteral("BridgeTwitch");

RemoteTokenPublisher::RemoteTokenPublisher(IRemoteHandlerHost& host, QObject* parent) : QObject(parent), m_host(host) {}

RemoteTokenPublisher::~RemoteTokenPublisher() = default;

void RemoteTokenPublisher::queryTwitchToken()
{
    if (m_twitchAnswerPending)
        return;
    m_twitchAnswerPending = true;
    OrvClock::singleShot(kTwitchAnswerDelayMs, this, [this] {
        publishTwitchTokens();
        m_twitchAnswerPending = false;
    });
}

void RemoteTokenPublisher::publishTwitchTokens()
{
    if (!m_host.commandServer())
        return;
    const QMap<QString, QStringList> accounts = m_host.twitchAccounts();
    if (accounts.isEmpty()) {
        sendToTwitch(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateTwitchToken},
                                 {QStringLiteral("params"), QJsonObject{{QStringLiteral("noAccount"), true}}}});
        return;
    }
    CommonSettingController* settings = m_host.settings();
    const QString accessToken = settings ? settings->getAccessTokenInfo().accessToken : QString();
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        const QStringList& v = it.value();
        const QJsonObject params{
            {QStringLiteral("userName"), it.key()},        {QStringLiteral("accountId"), v.value(0)},
            {QStringLiteral("token"), v.value(1)},         {QStringLiteral("refreshToken"), v.value(2)},
            {QStringLiteral("broadcasterId"), v.value(3)}, {QStringLiteral("broadcasterName"), v.value(4)},
            {QStringLiteral("accessToken"), accessToken},
        };
        sendToTwitch(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateTwitchToken},
                                 {QStringLiteral("params"), params}});
    }
}

void RemoteTokenPublisher::sendToTwitch(const QJsonObject& message)
{
    RemoteCommandController* server = m_host.commandServer();
    if (!server)
        return;
    // The task name only: the message carries tokens.
    qCDebug(lcRemoteHandlers).noquote() << "[token] to" << kTwitchLibrary
                                        << message.value(QStringLiteral("task")).toString();
    server->sendOwnedSubjectMessage(kTwitchLibrary, KxRemoteSubjects::kSubjectTwitchTokenEvents, message);
}
