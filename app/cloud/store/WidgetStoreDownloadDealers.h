#pragma once
// The widget store's GET requests to the cloud, one handler ("dealer") per
// download kind: a dealer sends its request tagged with its download type,
// and turns the reply into a stored file or a JSON object that it hands to
// its post function. The cloud service delegate owns the dealers, routes each
// finished reply to the dealer of its tag and keeps the profile dealers'
// processing flags.
//
// The bearer header goes only with requests to the configured cloud (scheme,
// host and port); a file is stored only under a plain name (no folder part,
// not "." or "..").

#include "plugins/packages/WidgetStoreItem.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtNetwork/QNetworkRequest>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

class WidgetStoreDownloadPostDealer
{
public:
    using PostFunc = std::function<void(const QJsonObject&)>;

    // The request attribute that carries the download type.
    static constexpr QNetworkRequest::Attribute kTagAttribute = QNetworkRequest::Attribute(1000);

    explicit WidgetStoreDownloadPostDealer(WidgetStore::DownloadType downloadType);
    virtual ~WidgetStoreDownloadPostDealer();
    WidgetStoreDownloadPostDealer(const WidgetStoreDownloadPostDealer&) = delete;
    WidgetStoreDownloadPostDealer& operator=(const WidgetStoreDownloadPostDealer&) = delete;

    // True when the reply became a usable outcome. Called for the dealer's
    // own tag; the caller releases the reply.
    virtual bool handleNetworkReply(QNetworkReply* reply) = 0;

    void setDownloadPostFunc(PostFunc func);
    void processPostFunc(const QJsonObject& object);
    void downloadByGet(QNetworkAccessManager* manager, const QString& bearerToken, const QString& url);
    // Where a profile reply is stored: the download folder and the reply
    // URL's file name, as an absolute path.
    QString getStoredFileLocation(QNetworkReply* reply) const;

    WidgetStore::DownloadType downloadType() const { return m_downloadType; }
    // A profile request of this dealer is pending (kept by the delegate).
    bool isProcessing() const { return m_isProcessing; }
    void setProcessing(bool processing) { m_isProcessing = processing; }

    // The tag a reply's request carries (0 when none).
    static int replyTag(QNetworkReply* reply);

protected:
    QJsonObject failureResult() const;
    QJsonObject successResult(const QString& path) const;
    // Hands the reply's body to the store writer for `target` (its folder
    // made first), whole or not at all; the post function gets the success
    // or the failure once it is written (`tag` names the dealer in the log).
    void storeBody(QNetworkReply* reply, const QString& target, const char* tag);

    WidgetStore::DownloadType m_downloadType;
    PostFunc m_downloadPostFunc;
    bool m_isProcessing = false;
    // Ends with the dealer: a write finished later reaches no post function.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The package list (tag 100), stored as "WidgetList.json".
class WidgetStorePackageListDownloadDealer : public WidgetStoreDownloadPostDealer
{
public:
    explicit WidgetStorePackageListDownloadDealer(WidgetStore::DownloadType downloadType);
    bool handleNetworkReply(QNetworkReply* reply) override;
};

// The user's feedback list (tag 103): its top-level object, stored nowhere.
class WidgetStoreFeedbackListDowloadDealer : public WidgetStoreDownloadPostDealer
{
public:
    explicit WidgetStoreFeedbackListDowloadDealer(WidgetStore::DownloadType downloadType);
    bool handleNetworkReply(QNetworkReply* reply) override;
};

// A hot-key (105) or audio (106) profile file, stored in the download folder
// under the URL's file name.
class WidgetStoreProfileDownloadDealer : public WidgetStoreDownloadPostDealer
{
public:
    explicit WidgetStoreProfileDownloadDealer(WidgetStore::DownloadType downloadType);
    bool handleNetworkReply(QNetworkReply* reply) override;
};
