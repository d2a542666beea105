/*
 * Runs a chain of steps per kind, each started by the previous one's signal: a query stores the
 * account and starts a delay, the delay ends in a script download or straight in a lookup, each
 * reply may open a page, and each finished load injects the script whose reports are relayed as
 * signals. The kinds share this code and differ through the accounts, views and script path picked
 * by kind. Views are keyed by page address, which also names their chat session. init() must run
 * before results reach the router, and deinit() cuts that tie again.
 */
#include "YoutubeLiveServices.h"

#include "ChatboxSessionManager.h"
#include "CloudResponseParser.h"
#include "OrvWebEngineLateStart.h"
#include "CloudServiceUrlManager.h"
#include "KxInterfaceRcc.h"
#include "OrvClock.h"
#include "YoutubeLiveDelegate.h"
#include "constants/KxRemoteCommands.h"

#include "OrvRegularFile.h"

#include <QtCore/QDebug>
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

// Malformed UTF-8 does not fail here: the decoder puts replacement characters in its place and the
// parsers get the text as it is.
QString getReplyData(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

// Makes text fit between quotes in a script. Quotes and backslashes get a backslash in front, line
// breaks become escapes, and '<' becomes \x3c, so a'b<c turns into a\'b\x3cc.
QString scriptStringLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Only the backslash is added here; the character itself follows through the last branch
        // below.
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\') || c == QLatin1Char('"'))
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

// Dynamic properties of a hidden view: its load under way, its last load
// failed, and when it was last heard of (a load started or finished, a
// report), on the services' clock.
const char* const kLoading = "orvLoading";
const char* const kLoadFailed = "orvLoadFailed";
const char* const kHeardAt = "orvHeardAt";
// A count page that reported nothing this long is silent, and so is a load
// that has not finished in this time.
constexpr qint64 kSilentPageMs = 30000;

// The numbers follow the order of the Kind enum, and any other number gives "Chat". The names are
// more than log text: openView() sets them as the receiver's mode, so a changed name must change
// in YoutubeLiveDelegate too or its reports are dropped.
const char* kindName(int kind)
{
    switch (kind) {
    case 0: return "Watching";
    case 1: return "Subscribe";
    default: return "Chat";
    }
}

} // namespace

YoutubeLiveServices::YoutubeLiveServices() : QObject(nullptr), m_network(new QNetworkAccessManager)
{
    // Started first, because the times stored on the views are read from this clock.
    m_clock.start();
    // No storage name: an off-the-record profile of the services' own.
    orvStartWebEngineLate();
    m_profile = new QWebEngineProfile(this);
}

// The order matters: first what could start new work (replies, timers), then the views, and the
// profile last. The profile is a child of this object, so it goes in the QObject destructor, after
// this body has deleted the pages that use it.
YoutubeLiveServices::~YoutubeLiveServices()
{
    // Replies are children of the manager, so lookups still under way end with it and can no
    // longer open a view.
    delete m_network;
    m_network = nullptr;
    // Pointers to the members are walked, so that each member itself is set to null; a timer that
    // was never needed is null and skipped.
    for (QTimer** timer : {&m_watchingTimer, &m_subscribeReloadTimer, &m_subscribeTimer, &m_chatTimer,
                           &m_chatCleanupTimer}) {
        if (*timer) {
            (*timer)->stop();
            delete *timer;
            *timer = nullptr;
        }
    }
    for (Kind kind : {Watching, Subscribe, Chat}) {
        // Deleted at once rather than later, since a deferred deletion could come after the
        // profile is gone.
        for (QWebEngineView* view : views(kind))
            dropView(view, false);
        views(kind).clear();
    }
    // A view whose deferred deletion has already run reads as null here, and deleting null does
    // nothing.
    for (const QPointer<QWebEngineView>& view : std::as_const(m_retiring))
        delete view.data();
    m_retiring.clear();
    delete m_downloader;
    m_downloader = nullptr;
}

// Checks scheme and host only; path, query and port play no part. Schemes other than https and
// http are refused.
bool YoutubeLiveServices::isAllowedPageUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString host = url.host().toLower();
    if (url.scheme() == QLatin1String("https"))
    {
        const QStringList allowed =
            CloudServiceUrlManager::settings().youtubePageHosts.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& entry : allowed) {
            const QString h = entry.toLower();
            if (host == h || host.endsWith(QLatin1Char('.') + h))
                return true;
        }
        return false;
    }
    if (url.scheme() == QLatin1String("http")) {
        if (host == QLatin1String("localhost"))
            return true;
        const QHostAddress address(host);
        return !address.isNull() && address.isLoopback();
    }
    return false;
}

// This and the next two return references to the members, so callers change the stored maps and
// paths through them. Chat is the fallback of each choice.
QMap<QString, QStringList>& YoutubeLiveServices::accounts(Kind kind)
{
    return kind == Watching ? m_watchingAccounts : kind == Subscribe ? m_subscribeAccounts : m_chatAccounts;
}

QMap<QString, QWebEngineView*>& YoutubeLiveServices::views(Kind kind)
{
    return kind == Watching ? m_watchingViews : kind == Subscribe ? m_subscribeViews : m_chatViews;
}

QString& YoutubeLiveServices::scriptPath(Kind kind)
{
    return kind == Watching ? m_watchingJs : kind == Subscribe ? m_subscribeJs : m_chatJs;
}

// ---- queries

void YoutubeLiveServices::startDelay(QTimer*& timer, int delayMs, void (YoutubeLiveServices::*step)())
{
    // The timer is taken by reference so that the first call can fill in the member. The step is
    // connected only then, so a timer must be used with the same step each time.
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, step);
    }
    // Starting a running timer begins its delay anew. With 511 ms unscaled, queries at 0 and 300
    // ms lead to one pass at 811 ms, which covers both accounts.
    timer->start(int(OrvClock::scaled(delayMs)));
}

void YoutubeLiveServices::queryWatchingCount(const QString& userName, const QString& accountId,
                                             const QString& accessToken)
{
    // A second query for the same user replaces the account id and token instead of adding an
    // entry. lookup() reads the two by position: 0 is the id, 1 the token.
    m_watchingAccounts.insert(userName, {accountId, accessToken});
    startDelay(m_watchingTimer, 511, &YoutubeLiveServices::downloadWatchingJs);
}

void YoutubeLiveServices::querySubscribeUrl(const QString& userName, const QString& accountId,
                                            const QString& accessToken)
{
    m_subscribeAccounts.insert(userName, {accountId, accessToken});
    startDelay(m_subscribeTimer, 719, &YoutubeLiveServices::downloadSubscribeJs);
    // Unlike the delay timers this one repeats, and it is created and started once, so further
    // queries do not push the next reload back.
    if (!m_subscribeReloadTimer) {
        m_subscribeReloadTimer = new QTimer(this);
        connect(m_subscribeReloadTimer, &QTimer::timeout, this, &YoutubeLiveServices::reloadSubscribeCount);
        m_subscribeReloadTimer->start(int(OrvClock::scaled(120000)));
    }
}

void YoutubeLiveServices::queryChatUrl(const QString& userName, const QString& accountId, const QString& accessToken)
{
    m_chatAccounts.insert(userName, {accountId, accessToken});
    startDelay(m_chatTimer, 1500, &YoutubeLiveServices::downloadChatJs);
}

// ---- script downloads

void YoutubeLiveServices::downloadWatchingJs() { download(Watching); }
void YoutubeLiveServices::downloadSubscribeJs() { download(Subscribe); }
void YoutubeLiveServices::downloadChatJs() { download(Chat); }

// Must stay one-to-one with the kinds: the same mapping requests a script and recognises its
// result.
static PlugInRemote::TargetDependency targetOf(int kind)
{
    return kind == 0 ? PlugInRemote::YouTubeWatchNowScript
         : kind == 1 ? PlugInRemote::YouTubeSubscribeScript
                     : PlugInRemote::YouTubeChatScript;
}

// Requests the script of a kind once in the life of the service; later passes go straight to the
// lookup with the script path held at that time.
void YoutubeLiveServices::download(Kind kind)
{
    if (!m_downloader)
        m_downloader = new PlugInRemoteDownloader;
    // The flag is kept on the downloader under a name per kind, such as YoutubeWatching, so the
    // kinds do not block each other.
    const QByteArray property = QByteArray("Youtube") + kindName(kind);
    if (m_downloader->property(property.constData()).toBool()) {
        lookup(kind);
        return;
    }
    m_downloader->setProperty(property.constData(), true);
    // Connected before the target is set, so that a result cannot be missed, and behind the flag
    // above, so that a kind has one connection and does not look up twice per result.
    connect(m_downloader, &PlugInRemoteDownloader::fileDownloaded, this,
            [this, kind](const PlugInRemote::DownloadResult& result) { onDownloaded(kind, result); });
    m_downloader->setTarget(targetOf(kind));
}

void YoutubeLiveServices::onDownloaded(Kind kind, const PlugInRemote::DownloadResult& result)
{
    // The kinds listen to one shared downloader, so each handler also hears the results of the
    // others and must pass over them.
    if (result.target != targetOf(kind))
        return;
    static const char* const lines[] = {"Youtube Watching download WatchingJs", "Youtube Subscribe download SubscribeJs",
                                        "Youtube Chat download ChatJs"};
    qInfo() << lines[kind] << result.success << result.filePath;
    // A failed download keeps the script the kind has (the bundled one at first).
    if (result.success && !result.filePath.isEmpty()) {
        // The new path is taken over only if the file can be opened; otherwise the page would
        // later get no script at all.
        OrvRegularFile file;
        if (file.open(result.filePath))
            scriptPath(kind) = result.filePath;
    }
    // Runs after a failed download too, so accounts waiting for this pass are still looked up.
    lookup(kind);
}

// ---- lookups

void YoutubeLiveServices::getWatchingCount() { lookup(Watching); }
void YoutubeLiveServices::getSubscribeUrl() { lookup(Subscribe); }
void YoutubeLiveServices::getChatUrl() { lookup(Chat); }

// Sends one request per stored account without waiting for the replies, which may arrive in a
// different order.
void YoutubeLiveServices::lookup(Kind kind)
{
    // The list is rebuilt by the replies of this pass. Pages that no reply names again are what
    // the cleanup below closes.
    if (kind == Chat)
        m_activeChatUrls.clear();
    const QMap<QString, QStringList>& entries = accounts(kind);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString accountId = it.value().value(0);
        const QString token = it.value().value(1);
        const QString url = kind == Watching ? CloudServiceUrlManager::getFullStreamsUrl(accountId)
                          : kind == Subscribe ? CloudServiceUrlManager::getFullChannelUrl(accountId)
                                              : CloudServiceUrlManager::getFullChatUrl(accountId);
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(token).toLatin1());
        QNetworkReply* reply = m_network->get(request);
        // Copied for the lambda, because the map may have changed by the time the reply arrives.
        const QString userName = it.key();
        connect(reply, &QNetworkReply::finished, this, [this, kind, reply, userName] { onReply(kind, reply, userName); });
    }
    if (kind == Chat) {
        if (!m_chatCleanupTimer) {
            m_chatCleanupTimer = new QTimer(this);
            m_chatCleanupTimer->setSingleShot(true);
            connect(m_chatCleanupTimer, &QTimer::timeout, this, qOverload<>(&YoutubeLiveServices::deleteChatWebview));
        }
        // Gives the replies 5 s (scaled) to name their pages; a new pass restarts the wait. A chat
        // page not named by then is closed, and a later reply that names it opens it again.
        m_chatCleanupTimer->start(int(OrvClock::scaled(5000)));
    }
}

void YoutubeLiveServices::onReply(Kind kind, QNetworkReply* reply, const QString& userName)
{
    // A request that failed also finishes, and its body, possibly empty, goes the same way as a
    // good one. The reply is released with deleteLater() because this runs inside its own signal.
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    handleLookupBody(kind, userName, body);
}

void YoutubeLiveServices::handleLookupBody(int kindNumber, const QString& userName, const QByteArray& body)
{
    // Callers pass a plain number, so it is checked before the cast; the maps would otherwise
    // treat an unknown kind as chat.
    if (kindNumber < Watching || kindNumber > Chat)
        return;
    const Kind kind = Kind(kindNumber);
    const QString text = getReplyData(body);
    const QString accountId = accounts(kind).value(userName).value(0);
    QString pageUrl;
    if (kind == Watching) {
        qInfo() << "Youtube Watching rawDate" << text.left(2048);
        // A count of -1 means that there is no page to open. Any other count only leads to opening
        // the page: the figure that users get comes from the page's reports, not from this reply.
        int count = -1;
        CloudResponseParser::parseYoutubeWatchingCount(text, count, pageUrl);
        if (count != -1 && !isAllowedPageUrl(QUrl(pageUrl))) {
            qWarning() << "Youtube Watching refused a page address" << QUrl(pageUrl).host();
            // A refused address is handled like a missing one, so the user still gets an answer,
            // the string "-1".
            count = -1;
        }
        if (count == -1)
            emit ackWatchingCount(userName, QStringLiteral("-1"));
        else
            openView(Watching, userName, accountId, pageUrl);
    } else if (kind == Subscribe) {
        CloudResponseParser::parseYoutubeSubscribeUrl(text, pageUrl);
        if (!pageUrl.isEmpty() && !isAllowedPageUrl(QUrl(pageUrl))) {
            qWarning() << "Youtube Subscribe refused a page address" << QUrl(pageUrl).host();
            pageUrl.clear();
        }
        // With no usable address nothing is emitted for this kind, and a page opened earlier stays
        // open.
        if (!pageUrl.isEmpty())
            openView(Subscribe, userName, accountId, pageUrl);
    } else {
        CloudResponseParser::parseYoutubeChatUrl(text, pageUrl);
        if (!pageUrl.isEmpty() && !isAllowedPageUrl(QUrl(pageUrl))) {
            qWarning() << "Youtube Chat refused a page address" << QUrl(pageUrl).host();
            pageUrl.clear();
        }
        if (pageUrl.isEmpty()) {
            emit ackChatStatus(userName, QStringLiteral("ready"));
        } else {
            openView(Chat, userName, accountId, pageUrl);
            // Added also when openView() found the page already open; without the entry the
            // cleanup would close a page that is still in use.
            m_activeChatUrls.append(pageUrl);
            emit ackChatStatus(userName, QStringLiteral("active"));
        }
    }
}

// ---- views

void YoutubeLiveServices::openView(Kind kind, const QString& userName, const QString& accountId,
                                   const QString& pageUrl)
{
    QMap<QString, QWebEngineView*>& map = views(kind);
    if (QWebEngineView* shared = map.value(pageUrl)) {
        // Another user's lookup returned the same page: its reports reach
        // this user too, under this user's name.
        QStringList users = shared->property("Accounts").toStringList();
        if (!users.contains(userName)) {
            users << userName;
            shared->setProperty("Accounts", users);
        }
        // The lookup names a page that is open but silent: it loads again.
        if (isSilent(kind, shared)) {
            qInfo() << "Youtube" << kindName(kind) << "Webview Reload silent page" << pageUrl;
            // Set by hand, before loadStarted can arrive, so that isSilent() judges the page by
            // its running load and no longer by the failed one.
            shared->setProperty(kLoading, true);
            shared->load(QUrl(pageUrl));
        }
        return;
    }
    auto* receiver = new YoutubeLiveDelegate;
    receiver->setUserName(userName);
    receiver->setMode(QString::fromLatin1(kindName(kind)));
    // Each report goes out once per user of the page (the receiver's own user first).
    const auto relay = [this, kind, pageUrl](const QString& user, const QJsonValue& value) {
        QStringList users{user};
        // The view is looked up by address at each report instead of being captured, so a report
        // that comes after the view was dropped touches no deleted object and goes to the
        // receiver's own user alone.
        if (QWebEngineView* view = views(kind).value(pageUrl)) {
            users = view->property("Accounts").toStringList();
            view->setProperty(kHeardAt, m_clock.elapsed());
        }
        relayReport(kind, users, value);
    };
    if (kind == Watching)
        connect(receiver, &YoutubeLiveDelegate::ackWatchingContent, this, relay);
    else if (kind == Subscribe)
        connect(receiver, &YoutubeLiveDelegate::ackSubscribeContent, this, relay);
    else
        connect(receiver, &YoutubeLiveDelegate::ackChatContent, this, relay);

    ChatboxSessionManager* sessions = ChatboxSessionManager::getInstance();
    // The session must exist before a load finishes, since injectScript() asks for its token by
    // this same address.
    const bool joined = sessions->joinSession(receiver, pageUrl, 0);
    qInfo() << "Youtube" << kindName(kind) << "Join Session" << pageUrl << (joined ? "true" : "false");

    auto* view = new QWebEngineView;
    view->setPage(new QWebEnginePage(m_profile, view));
    // dropView() leaves the session by this name, so it must stay equal to the address used to
    // join.
    view->setObjectName(pageUrl);
    if (kind == Watching)
        view->setProperty("Account", userName);
    view->setProperty("Accounts", QStringList{userName});
    map.insert(pageUrl, view);
    // Covers loads not started here as well, such as the reloads of the count pages.
    connect(view, &QWebEngineView::loadStarted, this, [this, view] {
        view->setProperty(kLoading, true);
        view->setProperty(kHeardAt, m_clock.elapsed());
    });
    view->setProperty(kLoading, true);
    view->setProperty(kHeardAt, m_clock.elapsed());
    view->load(QUrl(pageUrl));
    // Ties this receiver's life to its view, which is one reason why a view must not be deleted
    // while the receiver is delivering a report.
    if (kind == Watching)
        receiver->setParent(view);
    // Fires after every load, reloads included. That is needed because a fresh document no longer
    // holds the script, so it has to be injected again. The account id logged is that of the user
    // who opened the page.
    connect(view, &QWebEngineView::loadFinished, this, [this, kind, view, pageUrl, accountId](bool ok) {
        view->setProperty(kLoading, false);
        view->setProperty(kLoadFailed, !ok);
        view->setProperty(kHeardAt, m_clock.elapsed());
        injectScript(kind, view, pageUrl, ok, accountId);
    });
}

bool YoutubeLiveServices::isSilent(Kind kind, const QWebEngineView* view) const
{
    // Strictly more than the limit: unscaled, a page last heard of at 10000 ms is not yet quiet at
    // 40000 ms but is at 40001 ms.
    const bool quietLong = m_clock.elapsed() - view->property(kHeardAt).toLongLong() > OrvClock::scaled(kSilentPageMs);
    // A load under way is given its time.
    if (view->property(kLoading).toBool())
        return quietLong;
    if (view->property(kLoadFailed).toBool())
        return true;
    // A chat page speaks only when someone writes; the count pages report
    // every few seconds while their script runs.
    return kind != Chat && quietLong;
}

void YoutubeLiveServices::injectScript(Kind kind, QWebEngineView* view, const QString& pageUrl, bool ok,
                                       const QString& accountId)
{
    const QString path = scriptPath(kind);
    qInfo() << "Youtube" << kindName(kind) << "js" << path;
    bool read = false;
    const QByteArray bytes = OrvRegularFile::readAll(path, &read);
    // The page then stays open without a script. A count page sends no reports in that state,
    // turns silent after the limit and is loaded again by the next lookup that names it.
    if (!read)
        return;
    QString text = QString::fromUtf8(bytes);
    ChatboxSessionManager* sessions = ChatboxSessionManager::getInstance();
    // The page names its session by the session's token, never by its address.
    const QString token = scriptStringLiteral(sessions->sessionToken(pageUrl));
    const int port = sessions->getListeningPort();
    // Put in front of the script, so that the variable is set before the script's own code runs.
    const QString prefix = QStringLiteral("var orvTimeScale = %1;\n").arg(OrvClock::scale());
    // The call comes after the script text that it relies on. With port 5000 and token ab the chat
    // line reads connectChatBox(5000, 'ab'); the token is filled in last, so a percent sign in it
    // is not taken for a placeholder.
    if (kind == Chat)
        text += QStringLiteral("\nconnectChatBox(%1, '%2');").arg(port).arg(token);
    else
        text += QStringLiteral("connectVantor(%1, '%2');").arg(port).arg(token);
    // The application world shares the document with the page but not its script variables; the
    // main world runs the count scripts among the page's own.
    view->page()->runJavaScript(prefix + text,
                                kind == Chat ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld);
    if (kind == Watching)
        qInfo() << "Youtube Watching Web Load Success" << ok << accountId;
    else
        qInfo() << "Youtube" << kindName(kind) << "Web Load Success" << pageUrl;
}

// Sends one report to each user of its page. A kind outside the three emits nothing.
void YoutubeLiveServices::relayReport(int kind, const QStringList& users, const QJsonValue& value)
{
    if (kind == Watching) {
        relayWatching(users, value);
        return;
    }
    for (const QString& u : users) {
        if (kind == Subscribe)
            emit ackSubscribeContent(u, value);
        else if (kind == Chat)
            emit ackChatContent(u, value);
    }
}

void YoutubeLiveServices::relayWatching(const QStringList& users, const QJsonValue& value)
{
    // Only strings are recognised as codes: a JSON number -1 gives an empty text here and is
    // passed on as an ordinary value.
    const QString text = value.toString();
    if (text == QLatin1String("-1")) {
        // Closes every watching page that lists one of these users. The "-1" itself still goes out
        // through the loop at the end, so the users learn that the count has ended.
        for (const QString& user : users)
            deleteWatchingWebview(user);
    }
    if (text == QLatin1String("-99")) {
        // The code "-99" reloads all watching pages, not just the one that sent it, and is not
        // passed on to users.
        reloadWatchingCount();
        return;
    }
    for (const QString& user : users)
        emit ackWatchingCount(user, value);
}

void YoutubeLiveServices::reloadWatchingCount()
{
    for (QWebEngineView* view : std::as_const(m_watchingViews))
        view->reload();
}

void YoutubeLiveServices::reloadSubscribeCount()
{
    for (QWebEngineView* view : std::as_const(m_subscribeViews))
        view->reload();
}

// The caller must take the view out of its map, as this leaves the entry in place. With later set,
// the view outlives the current call, which is needed when a report from its own receiver led
// here.
void YoutubeLiveServices::dropView(QWebEngineView* view, bool later)
{
    // Comes first because the name is read from the view, which may be deleted below.
    ChatboxSessionManager::getInstance()->leaveSession(view->objectName());
    view->stop();
    if (later) {
        // Clears out entries whose views are gone by now, so the list does not grow with every
        // dropped page.
        m_retiring.removeAll(nullptr);
        m_retiring.append(view);
        view->deleteLater();
    }
    else
        delete view;
}

// A page shared by several users is closed for all of them as soon as one of them is named.
void YoutubeLiveServices::deleteWatchingWebview(const QString& userName)
{
    for (auto it = m_watchingViews.begin(); it != m_watchingViews.end();) {
        if (it.value()->property("Accounts").toStringList().contains(userName)) {
            qInfo() << "Youtube Watching Webview Delete" << userName;
            dropView(it.value(), true);
            // The view is dropped before its entry is erased, since the iterator is no longer
            // valid afterwards; erase() returns the next one.
            it = m_watchingViews.erase(it);
        } else {
            ++it;
        }
    }
}

void YoutubeLiveServices::deleteChatWebview()
{
    deleteChatWebview(QStringList(m_activeChatUrls));
}

// Closes the chat pages that are not in the list: with pages A and B open and only B listed, A
// goes. An empty list closes them all.
void YoutubeLiveServices::deleteChatWebview(const QStringList& active)
{
    qInfo() << "Youtube Chat Webview Current Active" << active;
    for (auto it = m_chatViews.begin(); it != m_chatViews.end();) {
        if (!active.contains(it.key(), Qt::CaseSensitive)) {
            qInfo() << "Youtube Chat Webview Delete" << it.key();
            dropView(it.value(), true);
            it = m_chatViews.erase(it);
        } else {
            ++it;
        }
    }
    qInfo() << "Youtube Chat Webview Active" << m_chatViews.keys();
}

void YoutubeLiveServices::suspenWebview()
{
    for (Kind kind : {Watching, Subscribe, Chat}) {
        for (QWebEngineView* view : std::as_const(views(kind))) {
            qInfo() << "Youtube" << kindName(kind) << "Webview Delete" << view->objectName();
            dropView(view, true);
        }
        views(kind).clear();
    }
}

// ---- the command router

void YoutubeLiveServices::init(KxInterfaceRcc* router)
{
    // The router is only borrowed: it is not deleted here, so deinit() should run before it goes
    // away. With a null router the signals are still connected, but sendRccMessage() sends
    // nothing.
    m_router = router;
    initRccHandler();
}

void YoutubeLiveServices::initRccHandler()
{
    if (m_router) {
        // A missing field, or one that is not a string, comes out as an empty string, and the
        // query is made with it.
        const auto field = [](const QJsonObject& message, const char* key) {
            return message.value(QLatin1String(key)).toString();
        };
        addRccTaskHandler(KxRemoteCommands::kQueryYtWatchingCount, [this, field](const QJsonObject& m) {
            queryWatchingCount(field(m, "userName"), field(m, "accountId"), field(m, "accessToken"));
        });
        addRccTaskHandler(KxRemoteCommands::kQuerySubscribeUrl, [this, field](const QJsonObject& m) {
            querySubscribeUrl(field(m, "userName"), field(m, "accountId"), field(m, "accessToken"));
        });
        addRccTaskHandler(KxRemoteCommands::kQueryYtChatUrl, [this, field](const QJsonObject& m) {
            queryChatUrl(field(m, "userName"), field(m, "accountId"), field(m, "accessToken"));
        });
    }
    // The connections are kept so that deinit() can cut them; otherwise a later init() would add a
    // second set and each result would be published twice.
    m_publishers << connect(this, &YoutubeLiveServices::ackWatchingCount, this,
                            [this](const QString& user, const QJsonValue& value) {
                                publish(KxRemoteCommands::kUpdateYtWatchingCount, QStringLiteral("watchingCount"), user, value);
                            });
    m_publishers << connect(this, &YoutubeLiveServices::ackSubscribeContent, this,
                            [this](const QString& user, const QJsonValue& value) {
                                publish(KxRemoteCommands::kUpdateSubscribeContent, QStringLiteral("subscribeContent"), user, value);
                            });
    m_publishers << connect(this, &YoutubeLiveServices::ackChatContent, this,
                            [this](const QString& user, const QJsonValue& value) {
                                publish(KxRemoteCommands::kUpdateYtChatContent, QStringLiteral("chatContent"), user, value);
                            });
    m_publishers << connect(this, &YoutubeLiveServices::ackChatStatus, this,
                            [this](const QString& user, const QString& status) {
                                publish(KxRemoteCommands::kUpdateYtChatStatus, QStringLiteral("chatStatus"), user, status);
                            });
}

void YoutubeLiveServices::deinit()
{
    for (const QMetaObject::Connection& c : std::as_const(m_publishers))
        disconnect(c);
    m_publishers.clear();
    // The handlers must be removed while the router is still set, because removeRccTaskHandler()
    // does nothing without it.
    if (m_router) {
        removeRccTaskHandler(KxRemoteCommands::kQueryYtWatchingCount);
        removeRccTaskHandler(KxRemoteCommands::kQuerySubscribeUrl);
        removeRccTaskHandler(KxRemoteCommands::kQueryYtChatUrl);
    }
    m_router = nullptr;
}

void YoutubeLiveServices::addRccTaskHandler(const QString& name, std::function<void(const QJsonObject&)> handler)
{
    // The socket that sent the command is ignored: results are published on a subject, not
    // returned to the asking client.
    if (m_router)
        m_router->addExternalTaskHandler(name, [handler](QWebSocket&, const QJsonObject& m) { handler(m); });
}

void YoutubeLiveServices::removeRccTaskHandler(const QString& name)
{
    if (m_router)
        m_router->removeExternalTaskHandler(name);
}

void YoutubeLiveServices::sendRccMessage(const QString& subject, const QJsonObject& message)
{
    if (m_router)
        m_router->sendSubjectMessage(subject, message);
}

// Builds the message in one shape for all results, with the value under a key of its own. A
// refused count for user u1 has the params {"userName": "u1", "watchingCount": "-1"}.
void YoutubeLiveServices::publish(const QString& task, const QString& valueKey, const QString& userName,
                                  const QJsonValue& value)
{
    sendRccMessage(KxRemoteSubjects::kSubjectYoutubeLiveEvents,
                   QJsonObject{{QStringLiteral("task"), task},
                               {QStringLiteral("params"),
                                QJsonObject{{QStringLiteral("userName"), userName}, {valueKey, value}}}});
}
