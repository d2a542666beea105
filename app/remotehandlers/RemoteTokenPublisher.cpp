/*
 * Collects requests for streaming tokens, waits a short time and then sends the accounts read from
 * the host at that moment. Pending flags let one timer serve several requests, and the YouTube
 * side also gathers the requested categories. All messages leave through sendToTwitch() and
 * sendToYoutube(), which look up the command server again for each message. Account changes reach
 * notifyUpdateTwitchToken() or handOnTwitchRenewal(), which ask the cloud account for broadcasters
 * and keep the periodic refresh armed.
 */
#include "remotehandlers/RemoteTokenPublisher.h"

#include "remotehandlers/RemoteHandlersLog.h"

#include "records/IHubNeighbours.h"
#include "records/IRemoteHandlerHost.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonObject>

#include <utility>

const QString RemoteTokenPublisher::kTwitchLibrary = QStringLiteral("BridgeTwitch");
const QString RemoteTokenPublisher::kYoutubeLibrary = QStringLiteral("BridgeYouTube");

RemoteTokenPublisher::RemoteTokenPublisher(IRemoteHandlerHost& host, QObject* parent) : QObject(parent), m_host(host) {}

RemoteTokenPublisher::~RemoteTokenPublisher() = default;

void RemoteTokenPublisher::queryTwitchToken()
{
    if (m_twitchAnswerPending)
        return;
    m_twitchAnswerPending = true;
    // The publisher is passed as the timer's context, which ties the lambda's use of this to the
    // object's life.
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
    // One access token is read for the whole answer and repeated in each account's message;
    // without settings it is empty.
    const QString accessToken = settings ? settings->getAccessTokenInfo().accessToken : QString();
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        // The entries are positional: account id, token, refresh token, broadcaster id,
        // broadcaster name. value() gives an empty string past the end, so an entry without the
        // fifth text sends an empty broadcasterName.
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

void RemoteTokenPublisher::notifyUpdateYoutubeToken(const QString& category)
{
    // Added before the pending check, so a request that starts no timer still gets its category
    // into the waiting push. Requests for A, B and A again give one push for A and B.
    if (!m_youtubeCategories.contains(category))
        m_youtubeCategories << category;
    if (m_youtubePushPending)
        return;
    m_youtubePushPending = true;
    OrvClock::singleShot(kYoutubePushDelayMs, this, [this] {
        // Takes the collected categories and leaves the member empty, so the next push does not
        // repeat them.
        const QStringList categories = std::exchange(m_youtubeCategories, {});
        publishYoutubeTokens(categories);
        m_youtubePushPending = false;
    });
}

void RemoteTokenPublisher::publishYoutubeTokens(const QStringList& categories)
{
    if (!m_host.commandServer())
        return;
    const QMap<QString, QStringList> accounts = m_host.youtubeAccounts();
    if (accounts.isEmpty()) {
        sendToYoutube(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateYoutubeToken},
                                  {QStringLiteral("params"), QJsonObject{{QStringLiteral("noAccount"), true}}}});
        return;
    }
    // Two categories and three accounts give six messages, the three of the first category first.
    for (const QString& category : categories) {
        for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
            const QJsonObject params{{QStringLiteral("userName"), it.key()},
                                     {QStringLiteral("accountId"), it.value().value(0)},
                                     {QStringLiteral("accessToken"), it.value().value(1)},
                                     {QStringLiteral("category"), category}};
            sendToYoutube(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateYoutubeToken},
                                      {QStringLiteral("params"), params}});
        }
    }
}

void RemoteTokenPublisher::sendToYoutube(const QJsonObject& message)
{
    RemoteCommandController* server = m_host.commandServer();
    if (!server)
        return;
    qCDebug(lcRemoteHandlers).noquote() << "[token] to" << kYoutubeLibrary
                                        << message.value(QStringLiteral("task")).toString();
    server->sendOwnedSubjectMessage(kYoutubeLibrary, KxRemoteSubjects::kSubjectYoutubeTokenEvents, message);
}

// An empty map sends the no-account message and asks for no broadcasters, but the refresh is armed
// all the same, so a later account list is still requested.
void RemoteTokenPublisher::notifyUpdateTwitchToken(const QMap<QString, QStringList>& tokens)
{
    if (tokens.isEmpty() && m_host.commandServer())
        sendToTwitch(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateTwitchToken},
                                 {QStringLiteral("params"), QJsonObject{{QStringLiteral("noAccount"), true}}}});
    armTwitchRefresh();
    ICloudAccountRequests* cloud = m_host.cloudAccount();
    if (!cloud)
        return;
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it)
        cloud->doGetTwitchBroadCaster(it.value().value(0), it.key());
}

// The flag keeps one timer running however many notices arrive, and the two hours count from the
// notice that armed it.
void RemoteTokenPublisher::armTwitchRefresh()
{
    if (m_twitchRefreshArmed)
        return;
    m_twitchRefreshArmed = true;
    OrvClock::singleShot(kTwitchRefreshPeriodMs, this, [this] {
        if (ICloudAccountRequests* cloud = m_host.cloudAccount())
            cloud->doRequestCdnList();
        // Cleared even when there was no cloud account to ask, so a later notice can arm the timer
        // again.
        m_twitchRefreshArmed = false;
    });
}

// Without a cloud account nothing is recorded, since no list would come to answer the renewal.
// Names form a set while requests are counted, so asking twice for one account keeps one name but
// awaits two lists.
void RemoteTokenPublisher::renewTwitchAccount(const QString& userName)
{
    ICloudAccountRequests* cloud = m_host.cloudAccount();
    if (!cloud)
        return;
    m_twitchRenewals.insert(userName);
    ++m_renewalListsAwaited;
    cloud->doRequestCdnList();
}

// Decides whether a new account list can be handled account by account. It edits now only after
// all checks have passed, so a false result leaves the list whole for the caller.
bool RemoteTokenPublisher::handOnTwitchRenewal(const QMap<QString, QStringList>& handed,
                                               QMap<QString, QStringList>& now, bool otherAccountsUnchanged)
{
    if (m_renewalListsAwaited == 0)
        return false;
    // Done before the checks, so the renewal is used up whatever the result. If two accounts were
    // asked for before any list came, the first list takes both names and leaves a count of 1; the
    // second then finds no names and hands on only accounts whose entries changed.
    --m_renewalListsAwaited;
    const QSet<QString> renewed = std::exchange(m_twitchRenewals, {});
    // The same accounts (names and account ids) as before.
    bool sameAccounts = otherAccountsUnchanged && handed.keys() == now.keys();
    // The names already match here, so this compares the account ids: a known name with a new id
    // counts as a different account.
    for (auto it = now.cbegin(); sameAccounts && it != now.cend(); ++it)
        sameAccounts = handed.value(it.key()).value(0) == it.value().value(0);
    ICloudAccountRequests* cloud = m_host.cloudAccount();
    if (!sameAccounts || !cloud || !m_host.commandServer())
        return false;
    for (auto it = now.begin(); it != now.end(); ++it) {
        const QStringList before = handed.value(it.key());
        // The four entries the list gives; a handed entry also carries the
        // broadcaster name learnt since.
        const bool changed = before.mid(0, 4) != it.value().mid(0, 4);
        // An empty name in the set stands for every account, so then none is skipped.
        if (!changed && !renewed.contains(QString()) && !renewed.contains(it.key())) {
            // Puts back the longer handed entry; keeping the new one would lose the broadcaster
            // name learnt earlier.
            it.value() = before;
            continue;
        }
        qCDebug(lcRemoteHandlers).noquote() << "[token] the Twitch account" << it.key() << "is renewed";
        // The clear message is sent before the broadcaster is requested, so the library drops the
        // old account before a new token can follow.
        sendToTwitch(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kClearTwitchAccount},
                                 {QStringLiteral("params"), QJsonObject{{QStringLiteral("userName"), it.key()}}}});
        cloud->doGetTwitchBroadCaster(it.value().value(0), it.key());
    }
    // This path keeps a refresh armed by itself, as notifyUpdateTwitchToken() does for a list
    // handed on whole.
    armTwitchRefresh();
    return true;
}
