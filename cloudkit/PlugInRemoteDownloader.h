#pragma once
// Fetches the page scripts of the Twitch and YouTube services by version.
//
// The cloud publishes a remote dependency table (platform, type, version, url
// per script). A downloader fetches it once, compares the table's version of
// each queued script with the version recorded on disk, downloads what is newer
// (or not recorded) into the download folder and reports, per queued script,
// the local file to use through fileDownloaded().
//
// Scripts end up running inside web pages, so they are accepted only from the
// host of the table's address and only over https (plain http only when that
// host is the loopback address, as in tests), and are stored under the script
// name that later runs look up.

#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QQueue>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <functional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace PlugInRemote {

enum TargetDependency {
    YouTubeChatScript = 1,
    YouTubeSubscribeScript = 2,
    YouTubeWatchNowScript = 3,
    TwitchChatScript = 4,
    TwitchFollowerScript = 5,
};

struct DownloadResult
{
    bool success = false;  // filePath names a script the service may use
    TargetDependency target = YouTubeChatScript;
    QString filePath;
};

} // namespace PlugInRemote

Q_DECLARE_METATYPE(PlugInRemote::DownloadResult)

// Addresses, folders, file names and table keys.
class PlugInRemoteAPI
{
public:
    // Address of the remote dependency table: the cloud service's table for
    // the current cloud type, unless a source is set below (tests point it
    // at a local server; an empty source restores the default).
    static QString getRemoteTableUrl();
    static void setRemoteTableUrlSource(std::function<QString()> source);

    static QString getRemoteDownloadDir();
    static QString getVersionStorageFilePath();
    static QString getTargetKeyInVersion(PlugInRemote::TargetDependency target);
    static QString getTargetKeyInRemoteTable(PlugInRemote::TargetDependency target);
    static QString getRemoteDownloadPath(const QString& fileName);

    // Whether a script (or the table itself) may be fetched from url when the
    // table lives at tableUrl: same host, https, or http on a loopback host.
    static bool isTrustedUrl(const QUrl& url, const QUrl& tableUrl);
};

// The version file: an INI file with one key per script name.
class PlugInRemoteVersionRecorder
{
public:
    QString getVersion(PlugInRemote::TargetDependency target) const;
    void setVersion(PlugInRemote::TargetDependency target, const QString& version);
};

// recorded, table -> true when the script must be downloaded.
struct VersionNumberComparator
{
    bool operator()(const QString& recorded, const QString& table) const;
};

class PlugInRemoteDownloader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;              // download and table timer interval
    static constexpr int kRetryLimit = 50;           // ticks the head target waits for the table
    static constexpr qint64 kRequestTimeoutMs = 20000;  // bound of one table or script request
    // Largest table and page script accepted; a larger reply is aborted and
    // nothing of it is stored.
    static constexpr qint64 kMaxTableBytes = 1024 * 1024;
    static constexpr qint64 kMaxScriptBytes = 4 * 1024 * 1024;

    explicit PlugInRemoteDownloader(QObject* parent = nullptr);
    ~PlugInRemoteDownloader() override;

    void setTarget(PlugInRemote::TargetDependency target);

    QNetworkAccessManager* getNetworkManager() const { return m_manager; }

signals:
    void fileDownloaded(PlugInRemote::DownloadResult result);

public slots:
    void onRequestFinished(QNetworkReply* reply);
    void onDownloadTimerTimeOut();
    void onFetchTableTimerTimeOut();

private:
    void handleTableReply(QNetworkReply* reply);
    void handleDownloadReply(QNetworkReply* reply, PlugInRemote::TargetDependency target);
    void doFetchRemoteTableRequest();
    void doDownloadRequest(const QUrl& url, PlugInRemote::TargetDependency target);
    QString getVersionFromRemoteTable(const QString& key) const;
    QString getUrlFromRemoteTable(const QString& key) const;
    QString getDownloadLocationFromRemoteTable(const QString& key) const;
    void emitResult(bool success, PlugInRemote::TargetDependency target, const QString& path);

    QNetworkAccessManager* m_manager = nullptr;
    QHash<QString, QString> m_versions;
    QHash<QString, QString> m_urls;
    QHash<QString, QString> m_locations;
    QHash<QString, QString> m_hashes;  // table key -> SHA-256 of the script, lower-case hex
    QTimer* m_downloadTimer = nullptr;
    QTimer* m_tableTimer = nullptr;
    bool m_tableReady = false;
    int m_retryLimit = kRetryLimit;
    int m_retryCount = 0;
    QQueue<PlugInRemote::TargetDependency> m_targets;
    PlugInRemoteVersionRecorder m_recorder;
    QUrl m_tableUrl;  // address the table was requested from
};
