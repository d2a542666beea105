#pragma once
// The YouTube live services: for each linked account and each of three kinds
// (watching count, subscriber text, live chat) the cloud service names a
// YouTube page; a hidden web view loads it, a page script of the plug-in
// reads the figure and reports it to the chat-session server, whose
// receiver (YoutubeLiveDelegate) hands it back here; the results go out on
// "remote.subject.youtube.live.events" through the command router.
//
// Queries (from the router's handlers) are merged by a short delay per kind
// into one lookup pass over every account queried so far. The hidden views
// share one off-the-record web profile owned by the services. An access
// token goes only into the lookup's "Authorization" header. A page that the
// lookups of several users return is opened once and keeps all of them
// (its "Accounts" property); each report goes out once per user. A lookup
// that names a page already open loads it again when it is silent: its last
// load failed or has run for 30 s (OrvClock), or a count page has reported
// nothing for 30 s.
//
// Part of orvyoutube, the static library that the YouTube plug-in library
// links (its library object creates one service in startService).

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonValue>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include "PlugInRemoteDownloader.h"

class KxInterfaceRcc;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;

class YoutubeLiveServices : public QObject
{
    Q_OBJECT
public:
    YoutubeLiveServices();
    ~YoutubeLiveServices() override;

    void queryWatchingCount(const QString& userName, const QString& accountId, const QString& accessToken);
    void querySubscribeUrl(const QString& userName, const QString& accountId, const QString& accessToken);
    void queryChatUrl(const QString& userName, const QString& accountId, const QString& accessToken);

    void init(KxInterfaceRcc* router);
    void initRccHandler();
    void deinit();

    // Drops every hidden page of the three kinds; accounts, scripts and
    // timers stay, so the next pass opens the pages again.
    void suspenWebview();

    QString getRemoteWatchingJs() const { return m_watchingJs; }
    void setRemoteWatchingJs(const QString& path) { m_watchingJs = path; }
    QString getRemoteSubscribeJs() const { return m_subscribeJs; }
    void setRemoteSubscribeJs(const QString& path) { m_subscribeJs = path; }
    QString getRemoteChatJs() const { return m_chatJs; }
    void setRemoteChatJs(const QString& path) { m_chatJs = path; }

    // Whether a page address from the cloud may be opened: https on a host of
    // the "youtubePageHosts" setting (space-separated, default "youtube.com")
    // or one of its sub-domains, or plain http on a loopback host.
    static bool isAllowedPageUrl(const QUrl& url);

    // The reply handler's work on one lookup body of a kind (0 watching,
    // 1 subscribe, 2 chat) for a user, and the relay of one page report to
    // the users of its page; the lookups and the receivers call them, the
    // fuzz target drives them directly.
    void handleLookupBody(int kind, const QString& userName, const QByteArray& body);
    void relayReport(int kind, const QStringList& users, const QJsonValue& value);

    // Test access to the open views (page URL to view) of each kind.
    QMap<QString, QWebEngineView*> watchingViews() const { return m_watchingViews; }
    QMap<QString, QWebEngineView*> subscribeViews() const { return m_subscribeViews; }
    QMap<QString, QWebEngineView*> chatViews() const { return m_chatViews; }
    PlugInRemoteDownloader* remoteDownloader() const { return m_downloader; }

signals:
    void ackWatchingCount(const QString& userName, const QJsonValue& value);
    void ackSubscribeContent(const QString& userName, const QJsonValue& value);
    void ackChatContent(const QString& userName, const QJsonValue& value);
    void ackChatStatus(const QString& userName, const QString& status);

public slots:
    void getWatchingCount();
    void reloadWatchingCount();
    void getSubscribeUrl();
    void reloadSubscribeCount();
    void getChatUrl();
    void downloadWatchingJs();
    void downloadSubscribeJs();
    void downloadChatJs();
    void deleteChatWebview();

private:
    enum Kind { Watching, Subscribe, Chat };

    void addRccTaskHandler(const QString& name, std::function<void(const QJsonObject&)> handler);
    void removeRccTaskHandler(const QString& name);
    void sendRccMessage(const QString& subject, const QJsonObject& message);
    void publish(const QString& task, const QString& valueKey, const QString& userName, const QJsonValue& value);

    void startDelay(QTimer*& timer, int delayMs, void (YoutubeLiveServices::*step)());
    void download(Kind kind);
    void onDownloaded(Kind kind, const PlugInRemote::DownloadResult& result);
    void lookup(Kind kind);
    void onReply(Kind kind, QNetworkReply* reply, const QString& userName);
    void openView(Kind kind, const QString& userName, const QString& accountId, const QString& pageUrl);
    // An open page that will not report unless loaded again: its last load
    // failed or has not finished for a while, or (a count page) it reported
    // nothing for a while.
    bool isSilent(Kind kind, const QWebEngineView* view) const;
    void injectScript(Kind kind, QWebEngineView* view, const QString& pageUrl, bool ok, const QString& accountId);
    void relayWatching(const QStringList& users, const QJsonValue& value);
    void deleteWatchingWebview(const QString& userName);
    void deleteChatWebview(const QStringList& active);
    void dropView(QWebEngineView* view, bool later);

    QMap<QString, QStringList>& accounts(Kind kind);
    QMap<QString, QWebEngineView*>& views(Kind kind);
    QString& scriptPath(Kind kind);

    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_watchingTimer = nullptr;
    QTimer* m_subscribeTimer = nullptr;
    QTimer* m_subscribeReloadTimer = nullptr;
    QTimer* m_chatTimer = nullptr;
    QTimer* m_chatCleanupTimer = nullptr;
    QMap<QString, QStringList> m_watchingAccounts;
    QMap<QString, QStringList> m_subscribeAccounts;
    QMap<QString, QStringList> m_chatAccounts;
    QStringList m_activeChatUrls;
    QMap<QString, QWebEngineView*> m_watchingViews;
    QMap<QString, QWebEngineView*> m_subscribeViews;
    QMap<QString, QWebEngineView*> m_chatViews;
    QString m_watchingJs = QStringLiteral(":/YouTube/watch_now_youtube.js");
    QString m_subscribeJs = QStringLiteral(":/YouTube/subscribe_youtube.js");
    QString m_chatJs = QStringLiteral(":/YouTube/chat_youtube.js");
    PlugInRemoteDownloader* m_downloader = nullptr;
    KxInterfaceRcc* m_router = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    QList<QMetaObject::Connection> m_publishers;
    // Views deleted later; any still alive go with the service, before the
    // profile their pages use.
    QList<QPointer<QWebEngineView>> m_retiring;
    QElapsedTimer m_clock;
};
