#pragma once
// The Twitch plug-in's live services for the viewer, follower and chat-box
// widgets. The widgets' clients send query tasks to the application's
// command server; the handlers registered here keep every user ever asked
// about and
//  - poll Helix for the viewer count (a 5011 ms repeating timer, and a
//    511 ms kick after each query) and the follower count (60780 ms, 713 ms
//    kick), publishing each result on "remote.subject.twitch.live.events";
//  - open each user's chat page (its address from the maker's cloud) in a
//    hidden web view 1000 ms after a chat query, run the chat page script in
//    it (the bundled ":/Twitch/chatbox_twitch.js", or the newer copy the
//    script downloader fetched and checked), and publish the chat lines the
//    script reports through the chat-session server.
// Each kind is published only once a query of that kind came through its
// handler (the "TwitchViewer", "TwitchFollower" and "TwitchChatbox"
// properties). Counts: 0 or more from Twitch; -1 no live stream for two or
// more passes; -99 a refused token (with an empty id or name).
//
// Chat pages open only from https on a host of the "twitchChatPageHosts"
// setting (plain http only on a loopback host, as in tests); the hidden
// views share one off-the-record profile and refuse to navigate off their
// page's host. Tokens stay in memory and never reach a log line.
//
// Part of orvtwitch; the library object TwitchDll makes the service in
// startService and de-initialises and deletes it in stopService. GUI thread
// only; every interval goes through OrvClock.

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
class QNetworkRequest;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;

class TwitchLiveServices : public QObject
{
    Q_OBJECT
public:
    static constexpr int kViewerPollMs = 5011;
    static constexpr int kViewerKickMs = 511;
    static constexpr int kFollowerPollMs = 60780;
    static constexpr int kFollowerKickMs = 713;
    static constexpr int kChatKickMs = 1000;
    // Bound of one Helix or cloud request.
    static constexpr int kRequestTimeoutMs = 30000;
    static constexpr const char* kBundledChatScript = ":/Twitch/chatbox_twitch.js";

    explicit TwitchLiveServices(QObject* parent = nullptr);
    ~TwitchLiveServices() override;

    void queryViewerCount(const QString& userName, const QString& token, const QString& broadcasterId);
    void queryFollowerCount(const QString& userName, const QString& token, const QString& broadcasterId);
    void queryChatUrl(const QString& userName, const QString& accountId, const QString& accessToken);
    // Opens the chat page at chatUrl in a hidden view, unless one is open
    // (the account id is not used).
    void initWebview(const QString& userName, const QString& accountId, const QString& chatUrl);
    // Closes every chat page and ends its session; users, timers and the
    // script downloader stay, so the next chat query opens them again.
    void suspendWebview();

    QString getRemoteJs() const { return m_chatScriptPath; }
    void setRemoteJs(const QString& path) { m_chatScriptPath = path; }

    void init(KxInterfaceRcc* rcc);
    void deinit();

    // Whether a chat page address from the cloud may be opened: https with a
    // host of the "twitchChatPageHosts" setting (space-separated, compared
    // without case), or plain http on a loopback host.
    static bool isAllowedChatUrl(const QUrl& url);
    // The chat page address a lookup reply names, when it may be opened;
    // empty otherwise (refusals are logged).
    static QString acceptedChatUrl(const QByteArray& body);

    // Test access.
    QMap<QString, QWebEngineView*> chatViews() const { return m_chatViews; }
    QMap<QString, QStringList> viewerUsers() const { return m_viewerUsers; }
    PlugInRemoteDownloader* scriptDownloader() const { return m_downloader; }

signals:
    void ackViewerCount(QString broadcasterId, int viewerCount);
    void ackFollowerCount(QString userName, int followerCount);
    void ackChatContent(QString userName, QJsonValue content);

public slots:
    void getViewrCount();
    void getFollowerCount();
    void downloadChatJs();
    void getChatUrl();

private:
    QNetworkRequest helixRequest(const QString& pathAndQuery, const QString& token) const;
    void onViewerReply(QNetworkReply* reply);
    void onFollowerReply(QNetworkReply* reply, const QString& userName);
    void onChatUrlReply(QNetworkReply* reply, const QString& userName, const QString& accountId);
    void onScriptDownloaded(const PlugInRemote::DownloadResult& result);
    void injectScript(QWebEngineView* view, const QString& chatUrl, quint16 port);
    // Creates the timer at the first call; a single-shot timer is started
    // again at every call, a repeating one only when made.
    void restart(QTimer*& timer, int intervalMs, bool singleShot, void (TwitchLiveServices::*slot)());
    void publish(const char* gate, const QString& task, const QJsonObject& params);

    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_viewerPollTimer = nullptr;
    QTimer* m_viewerKickTimer = nullptr;
    QTimer* m_followerPollTimer = nullptr;
    QTimer* m_followerKickTimer = nullptr;
    QTimer* m_chatKickTimer = nullptr;
    QMap<QString, QStringList> m_viewerUsers;    // user name -> [token, broadcaster id]
    int m_missedViewerPasses = 0;
    QMap<QString, QStringList> m_followerUsers;  // user name -> [token, broadcaster id]
    QMap<QString, QStringList> m_chatUsers;      // user name -> [account id, cloud access token]
    QMap<QString, QWebEngineView*> m_chatViews;  // chat page URL -> hidden view
    QString m_chatScriptPath = QString::fromLatin1(kBundledChatScript);
    PlugInRemoteDownloader* m_downloader = nullptr;
    KxInterfaceRcc* m_rcc = nullptr;
    // The hidden views' off-the-record profile (made with the first view);
    // views go before it.
    QWebEngineProfile* m_profile = nullptr;
    // Views deleted later that may still be alive when the service goes.
    QList<QPointer<QWebEngineView>> m_retiring;
};
