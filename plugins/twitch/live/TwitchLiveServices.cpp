/*
 * Answers three kinds of task that arrive through the rcc: viewer count, follower count and chat
 * page. init registers the handlers and links the ack signals to publish; a handler records the
 * account and starts timers, whose slots send the web requests for all recorded accounts. Count
 * replies end in an ack signal. A chat reply gives a page address, which is opened in a web view,
 * and the script injected there reports lines through the chat-session server to a
 * TwitchLiveDelegate. deinit has to run while the rcc still exists, because the handlers hold this
 * object's address.
 */
#include "TwitchLiveServices.h"

#include "ChatboxSessionManager.h"
#include "CloudResponseParser.h"
#include "OrvWebEngineLateStart.h"
#include "CloudServiceUrlManager.h"
#include "KxInterfaceRcc.h"
#include "OrvClock.h"
#include "common/TwitchHosts.h"
#include "common/TwitchLog.h"
#include "constants/KxRemoteCommands.h"
#include "live/TwitchLiveDelegate.h"

#include "OrvRegularFile.h"

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QStringDecoder>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineWidgets/QWebEngineView>

namespace {

// Names of dynamic properties on the service, each a switch for one kind of result: unset at
// first, and set by the first task of its kind.
const char* const kViewerGate = "TwitchViewer";
const char* const kFollowerGate = "TwitchFollower";
const char* const kChatGate = "TwitchChatbox";

QString decodeUtf8(const QByteArray& bytes)
{
    // Bytes that are not valid UTF-8 become replacement characters, so a damaged body still
    // reaches the parser as text.
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

QString field(const QJsonObject& request, const char* key)
{
    // A missing key, or a value that is not a string, gives an empty string; a number is not
    // converted.
    return request.value(QLatin1String(key)).toString();
}

// A value as a single-quoted script string.
QString scriptString(const QString& text)
{
    // Returns only the inside of the literal; the caller writes the quotes around it. The text
    // it's<b comes out as it\'s\x3cb.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Only the backslash is added here; the character itself follows in the last branch below.
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("\\x3c");
        else
            out += c;
    }
    return out;
}

// The reply's body, or nothing when it never reached a server (no HTTP
// status): a status such as 401 is an answer to read, not a network error.
bool isNetworkError(QNetworkReply* reply)
{
    // A refused connection has an error and no status, so it counts as a network error; an error
    // that comes with a status does not.
    return reply->error() != QNetworkReply::NoError
        && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A chat page that stays on its own host: navigation of the main frame to
// any other host is refused.
class TwitchChatPage : public QWebEnginePage
{
public:
    TwitchChatPage(QWebEngineProfile* profile, const QUrl& home, QObject* parent)
        : QWebEnginePage(profile, parent), m_host(home.host())
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type);
        if (!isMainFrame || url.host().compare(m_host, Qt::CaseInsensitive) == 0)
            return true;
        qCWarning(lcTwitch) << "Twitch Chatbox refused a navigation to" << url.host();
        return false;
    }

private:
    QString m_host;
};

} // namespace

TwitchLiveServices::TwitchLiveServices(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager)
{
}

TwitchLiveServices::~TwitchLiveServices()
{
    // Replies are children of the manager, so this also ends the requests still under way.
    delete m_network;
    m_network = nullptr;
    if (m_downloader) {
        // Unlinked first, so that no download result reaches an object that is half destroyed.
        m_downloader->disconnect(this);
        delete m_downloader;
        m_downloader = nullptr;
    }
    // The loop takes the addresses of the members, so each pointer is set to null along with its
    // timer.
    for (QTimer** timer : {&m_viewerPollTimer, &m_viewerKickTimer, &m_followerPollTimer, &m_followerKickTimer,
                           &m_chatKickTimer}) {
        if (*timer) {
            (*timer)->stop();
            delete *timer;
            *timer = nullptr;
        }
    }
    ChatboxSessionManager* sessions = ChatboxSessionManager::getInstance();
    // Views are deleted at once, not with deleteLater: their pages use m_profile, a child of this
    // object that QObject destroys after this body, and a page must not outlive its profile.
    for (auto it = m_chatViews.cbegin(); it != m_chatViews.cend(); ++it) {
        sessions->leaveSession(it.key());
        it.value()->stop();
        delete it.value();
    }
    m_chatViews.clear();
    // Views retired by suspendWebview may still wait for their deferred deletion. A QPointer whose
    // view is already gone is null, and deleting null does nothing.
    for (const QPointer<QWebEngineView>& view : std::as_const(m_retiring))
        delete view.data();
    m_retiring.clear();
}

// ---- the command router

void TwitchLiveServices::init(KxInterfaceRcc* rcc)
{
    // Without an rcc nothing is registered or linked, so the service stays idle.
    if (!rcc) {
        qCWarning(lcTwitch) << "TwitchLiveServices::init !! NO RCC !!";
        return;
    }
    m_rcc = rcc;
    // Each handler opens its gate before it queries, so the results of this query can be
    // published.
    rcc->addExternalTaskHandler(KxRemoteCommands::kQueryViewerCount, [this](QWebSocket&, const QJsonObject& r) {
        setProperty(kViewerGate, true);
        queryViewerCount(field(r, "userName"), field(r, "token"), field(r, "broadcasterId"));
    });
    rcc->addExternalTaskHandler(KxRemoteCommands::kQueryFollowerCount, [this](QWebSocket&, const QJsonObject& r) {
        setProperty(kFollowerGate, true);
        queryFollowerCount(field(r, "userName"), field(r, "token"), field(r, "broadcasterId"));
    });
    rcc->addExternalTaskHandler(KxRemoteCommands::kQueryChatUrl, [this](QWebSocket&, const QJsonObject& r) {
        setProperty(kChatGate, true);
        queryChatUrl(field(r, "userName"), field(r, "accountId"), field(r, "accessToken"));
    });

    // A second init without deinit in between would link these signals again and publish each
    // result twice. Viewer results are keyed by channel id, follower and chat results by user
    // name.
    connect(this, &TwitchLiveServices::ackViewerCount, this, [this](const QString& id, int count) {
        publish(kViewerGate, KxRemoteCommands::kUpdateViewerCount,
                {{QStringLiteral("broadcasterId"), id}, {QStringLiteral("viewerCount"), count}});
    });
    connect(this, &TwitchLiveServices::ackFollowerCount, this, [this](const QString& name, int count) {
        publish(kFollowerGate, KxRemoteCommands::kUpdateFollowerCount,
                {{QStringLiteral("userName"), name}, {QStringLiteral("followerCount"), count}});
    });
    connect(this, &TwitchLiveServices::ackChatContent, this, [this](const QString& name, const QJsonValue& content) {
        publish(kChatGate, KxRemoteCommands::kUpdateChatContent,
                {{QStringLiteral("userName"), name}, {QStringLiteral("chatContent"), content}});
    });
}

void TwitchLiveServices::deinit()
{
    // Every connection this service sends on: nothing is published any more.
    disconnect(this, nullptr, nullptr, nullptr);
    if (m_rcc) {
        m_rcc->removeExternalTaskHandler(KxRemoteCommands::kQueryViewerCount);
        m_rcc->removeExternalTaskHandler(KxRemoteCommands::kQueryFollowerCount);
        m_rcc->removeExternalTaskHandler(KxRemoteCommands::kQueryChatUrl);
    }
    // With the pointer null, publish returns early and a second deinit skips the removals.
    m_rcc = nullptr;
}

void TwitchLiveServices::publish(const char* gate, const QString& task, const QJsonObject& params)
{
    // Drops the result if no task of this kind has come yet or the service is detached.
    if (!property(gate).toBool() || !m_rcc)
        return;
    m_rcc->sendSubjectMessage(KxRemoteSubjects::kSubjectTwitchLiveEvents,
                              QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("params"), params}});
}

// ---- queries

void TwitchLiveServices::restart(QTimer*& timer, int intervalMs, bool singleShot, void (TwitchLiveServices::*slot)())
{
    // Takes the member by reference, so the timer is created in place on first use. A single-shot
    // timer starts over at each call: three queries arriving within one interval lead to one pass,
    // an interval after the last.
    if (!timer) {
        timer = new QTimer;
        timer->setSingleShot(singleShot);
        connect(timer, &QTimer::timeout, this, slot);
    } else if (!singleShot) {
        // If a repeating timer were started anew at each query, frequent queries could put its
        // timeout off again and again.
        return;  // a poll timer keeps its rhythm
    }
    timer->start(int(OrvClock::scaled(intervalMs)));
}

void TwitchLiveServices::queryViewerCount(const QString& userName, const QString& token, const QString& broadcasterId)
{
    // Keyed by user name, so a new query replaces the old token and id. The passes read the list
    // by position: 0 is the token, 1 the broadcaster id.
    m_viewerUsers.insert(userName, {token, broadcasterId});
    restart(m_viewerPollTimer, kViewerPollMs, false, &TwitchLiveServices::getViewrCount);
    // The short timer brings the first result soon after a query; the poll timer then keeps it up
    // to date.
    restart(m_viewerKickTimer, kViewerKickMs, true, &TwitchLiveServices::getViewrCount);
}

void TwitchLiveServices::queryFollowerCount(const QString& userName, const QString& token,
                                            const QString& broadcasterId)
{
    m_followerUsers.insert(userName, {token, broadcasterId});
    restart(m_followerPollTimer, kFollowerPollMs, false, &TwitchLiveServices::getFollowerCount);
    restart(m_followerKickTimer, kFollowerKickMs, true, &TwitchLiveServices::getFollowerCount);
}

void TwitchLiveServices::queryChatUrl(const QString& userName, const QString& accountId, const QString& accessToken)
{
    // Position 0 is the account id, 1 the access token. There is no poll timer here: an open page
    // reports by itself.
    m_chatUsers.insert(userName, {accountId, accessToken});
    restart(m_chatKickTimer, kChatKickMs, true, &TwitchLiveServices::downloadChatJs);
}

// ---- Helix

QNetworkRequest TwitchLiveServices::helixRequest(const QString& pathAndQuery, const QString& token) const
{
    // Read for each request, so a changed setting applies from the next one on.
    const TwitchHosts hosts = TwitchHosts::current();
    QNetworkRequest request(QUrl(hosts.helixUrl + pathAndQuery));
    request.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(token).toUtf8());
    request.setRawHeader("Client-Id", hosts.clientId.toUtf8());
    // Ends a stalled transfer, so its reply still finishes and is freed.
    request.setTransferTimeout(int(OrvClock::scaled(kRequestTimeoutMs)));
    return request;
}

void TwitchLiveServices::getViewrCount()
{
    // Counts passes since the last answer that named a user. Both the poll and the kick timer lead
    // here, so both add to it.
    ++m_missedViewerPasses;
    for (auto it = m_viewerUsers.cbegin(); it != m_viewerUsers.cend(); ++it) {
        const QString token = it.value().value(0);
        const QString broadcasterId = it.value().value(1);
        // The id is percent-encoded to remain one query value: "1&x" is sent as "1%26x".
        const QNetworkRequest request = helixRequest(
            QStringLiteral("/helix/streams?user_id=%1").arg(QString::fromLatin1(QUrl::toPercentEncoding(broadcasterId))),
            token);
        QNetworkReply* reply = m_network->get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { onViewerReply(reply); });
    }
    // Tested right after sending, before this pass can be answered. With no usable answer to the
    // first pass the counter goes 1, then 2, and the second pass reports -1 with an empty id; a
    // good answer in between sets it back to 0.
    if (m_missedViewerPasses >= 2)
        emit ackViewerCount(QString(), -1);
}

void TwitchLiveServices::onViewerReply(QNetworkReply* reply)
{
    if (!reply) {
        qCCritical(lcTwitch) << "getViewrCount replay nullptr";
        return;
    }
    // Placed ahead of the early returns so that each path frees the reply; deleteLater, because
    // the reply is still emitting its signal.
    reply->deleteLater();
    if (isNetworkError(reply)) {
        qCWarning(lcTwitch) << "getViewrCount replay error" << reply->error();
        return;
    }
    const QString body = decodeUtf8(reply->readAll());
    QString userId;
    int count = -1;
    CloudResponseParser::parseTwitchViewerCount(body, userId, count);
    // An answer without a user id leaves the counter as it is, so such answers lead to the -1
    // report as silence does.
    if (!userId.isEmpty()) {
        m_missedViewerPasses = 0;
        emit ackViewerCount(userId, count);
    }
    // A refused token is reported as -99 with an empty id, distinct from the -1 for missing
    // answers.
    if (CloudResponseParser::parseTwitchTokenUnauthorized(body)) {
        emit ackViewerCount(QString(), -99);
        qCWarning(lcTwitch) << "Tiwtch Viewer Token Unauthorized";
    }
}

void TwitchLiveServices::getFollowerCount()
{
    for (auto it = m_followerUsers.cbegin(); it != m_followerUsers.cend(); ++it) {
        const QString token = it.value().value(0);
        const QString broadcasterId = it.value().value(1);
        QNetworkRequest request = helixRequest(
            QStringLiteral("/helix/channels/followers?broadcaster_id=%1")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(broadcasterId))),
            token);
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        QNetworkReply* reply = m_network->get(request);
        // The parser gets only a count from this reply, so the name travels with the callback to
        // say whose count it is.
        const QString userName = it.key();
        connect(reply, &QNetworkReply::finished, this, [this, reply, userName] { onFollowerReply(reply, userName); });
    }
}

void TwitchLiveServices::onFollowerReply(QNetworkReply* reply, const QString& userName)
{
    if (!reply) {
        qCCritical(lcTwitch) << "getFollowerCount replay nullptr";
        return;
    }
    reply->deleteLater();
    if (isNetworkError(reply)) {
        qCWarning(lcTwitch) << "getFollowerCount replay error" << reply->error();
        return;
    }
    const QString body = decodeUtf8(reply->readAll());
    // A refused token gives only the "no account" value, never a count of 0.
    if (CloudResponseParser::parseTwitchTokenUnauthorized(body)) {
        emit ackFollowerCount(QString(), -99);
        qCWarning(lcTwitch) << "Tiwtch Follower Token Unauthorized";
        return;
    }
    int count = 0;
    CloudResponseParser::parseTwitchFollowerCount(body, count);
    emit ackFollowerCount(userName, count);
}

// ---- chat pages

void TwitchLiveServices::downloadChatJs()
{
    // An existing downloader means that the script was already asked for; later calls go straight
    // to the page addresses.
    if (m_downloader) {
        getChatUrl();
        return;
    }
    m_downloader = new PlugInRemoteDownloader;
    // Linked before setTarget, so that the result cannot be missed.
    connect(m_downloader, &PlugInRemoteDownloader::fileDownloaded, this, &TwitchLiveServices::onScriptDownloaded);
    m_downloader->setTarget(PlugInRemote::TwitchChatScript);
}

void TwitchLiveServices::onScriptDownloaded(const PlugInRemote::DownloadResult& result)
{
    if (result.target != PlugInRemote::TwitchChatScript)
        return;
    qCDebug(lcTwitch) << "Twitch Chatbox download js" << result.success << result.filePath;
    // Only a checked download replaces the script; a failed one keeps the
    // current script, so the chat never goes silent.
    if (result.success && !result.filePath.isEmpty() && QFile::exists(result.filePath))
        m_chatScriptPath = result.filePath;
    // Goes on after a failed download too, with the script path unchanged.
    getChatUrl();
}

void TwitchLiveServices::getChatUrl()
{
    // Asks for all recorded accounts, not just the newest; an address that is already open is
    // dropped later in initWebview. After suspendWebview the accounts are still recorded, so the
    // next chat query reopens their pages as well.
    for (auto it = m_chatUsers.cbegin(); it != m_chatUsers.cend(); ++it) {
        const QString accountId = it.value().value(0);
        const QString accessToken = it.value().value(1);
        QNetworkRequest request{QUrl(CloudServiceUrlManager::getFullChatUrl(accountId))};
        request.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(accessToken).toUtf8());
        request.setTransferTimeout(int(OrvClock::scaled(kRequestTimeoutMs)));
        QNetworkReply* reply = m_network->get(request);
        const QString userName = it.key();
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, userName, accountId] { onChatUrlReply(reply, userName, accountId); });
    }
}

void TwitchLiveServices::onChatUrlReply(QNetworkReply* reply, const QString& userName, const QString& accountId)
{
    reply->deleteLater();
    // A body that gives no acceptable address comes back empty, and no page is opened for it.
    const QString chatUrl = acceptedChatUrl(reply->readAll());
    if (!chatUrl.isEmpty())
        initWebview(userName, accountId, chatUrl);
}

bool TwitchLiveServices::isAllowedChatUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("http"))
        return isLoopbackHost(url.host());
    if (url.scheme() != QLatin1String("https"))
        return false;
    // The whole host has to match: with "a.example" listed, "chat.a.example" is refused. An empty
    // list refuses every https address.
    const QStringList hosts = TwitchHosts::current().chatPageHosts;
    for (const QString& host : hosts)
        if (url.host().compare(host, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TwitchLiveServices::acceptedChatUrl(const QByteArray& body)
{
    QString chatUrl;
    CloudResponseParser::parseTwitchChatUrl(decodeUtf8(body), chatUrl);
    if (chatUrl.isEmpty())
        return QString();
    // Strict parsing leaves a malformed address invalid where the tolerant mode would repair it,
    // and isAllowedChatUrl then turns it down.
    const QUrl url(chatUrl, QUrl::StrictMode);
    if (!isAllowedChatUrl(url)) {
        qCWarning(lcTwitch) << "Twitch Chatbox refused a chat page address on" << url.scheme() << url.host();
        return QString();
    }
    return chatUrl;
}

void TwitchLiveServices::initWebview(const QString& userName, const QString& accountId, const QString& chatUrl)
{
    Q_UNUSED(accountId);
    // One view per address: the object name holds the address the view was opened for, the same
    // text as its key in the map.
    for (QWebEngineView* view : std::as_const(m_chatViews))
        if (view->objectName() == chatUrl)
            return;

    // Made without a parent because the session server takes it over on a successful join;
    // otherwise it is deleted below.
    auto* delegate = new TwitchLiveDelegate;
    delegate->setUserName(userName);
    connect(delegate, &TwitchLiveDelegate::ackChatContent, this, &TwitchLiveServices::ackChatContent);

    ChatboxSessionManager* sessions = ChatboxSessionManager::getInstance();
    const quint16 port = sessions->getListeningPort();
    const bool joined = sessions->joinSession(delegate, chatUrl, 0);
    qCDebug(lcTwitch) << "Twitch Chatbox Join Session" << chatUrl << (joined ? "true" : "false");
    if (!joined)
        delete delegate;

    // Made with the first page (the web engine starts only when a chat box
    // needs it). No storage name: an off-the-record profile of the services' own.
    if (!m_profile) {
        orvStartWebEngineLate();
        m_profile = new QWebEngineProfile(this);
    }
    const QUrl url(chatUrl);
    auto* view = new QWebEngineView;
    // The page is a child of its view and goes with it, which keeps it from outliving the shared
    // profile.
    view->setPage(new TwitchChatPage(m_profile, url, view));
    view->setObjectName(chatUrl);
    m_chatViews.insert(chatUrl, view);
    view->load(url);
    // Runs at each finished load, as a newly loaded document no longer has the script. Linking
    // after load() is in time, since loading finishes later from the event loop.
    connect(view, &QWebEngineView::loadFinished, this,
            [this, view, chatUrl, port](bool) { injectScript(view, chatUrl, port); });
}

void TwitchLiveServices::injectScript(QWebEngineView* view, const QString& chatUrl, quint16 port)
{
    qCDebug(lcTwitch) << "Twitch Chatbox js" << m_chatScriptPath;
    bool read = false;
    // Read from disk at each injection, so a newer download is used from the next load on.
    const QByteArray bytes = OrvRegularFile::readAll(m_chatScriptPath, &read);
    if (!read)
        return;
    QString script = QString::fromUtf8(bytes).remove(QLatin1Char('\r'));
    // The page names its session by the session's token, never by its address.
    const QString token = ChatboxSessionManager::getInstance()->sessionToken(chatUrl);
    // The call is formatted on its own before it is appended, so percent signs in the script are
    // left alone; the token goes in last, so one in the token is not taken for a place marker
    // either. The leading line break ends a comment on the script's last line.
    script += QStringLiteral("\nconnectChatBox(%1, '%2');").arg(port).arg(scriptString(token));
    const QString scale = QStringLiteral("var orvTimeScale = %1;\n").arg(OrvClock::scale());
    // The scale is declared first, so the script can read it from its first statement. The
    // separate script world keeps these variables apart from those of the page's own scripts.
    view->page()->runJavaScript(scale + script, QWebEngineScript::ApplicationWorld);
    qCDebug(lcTwitch) << "Twitch Chatbox Web Load Success";
}

void TwitchLiveServices::suspendWebview()
{
    ChatboxSessionManager* sessions = ChatboxSessionManager::getInstance();
    for (auto it = m_chatViews.cbegin(); it != m_chatViews.cend(); ++it) {
        qCDebug(lcTwitch) << "Twitch Chat Webview Delete" << it.key();
        sessions->leaveSession(it.key());
        it.value()->stop();
        // Removes entries whose view has since been deleted, so the list does not grow with each
        // suspend.
        m_retiring.removeAll(nullptr);
        m_retiring.append(it.value());
        // Deletion waits for the event loop; the entry in m_retiring lets the destructor finish it
        // if the service goes first.
        it.value()->deleteLater();
    }
    // With the map empty, initWebview can open the same addresses again.
    m_chatViews.clear();
}
