#pragma once
// The script object "__OrvOwner" of a package page: page scripts call
// requestJson(url) and get the JSON answer of a GET to that address later
// through the signal response(message), as the compact text of
// {"event": "__cros__get__", "url": <url as passed>, "payload": ...}.
// The request goes through the application's own network access, so it does
// not depend on the page's origin. Only http and https addresses are fetched;
// any other address, a failed request, a time-out (5000 ms) or a body over
// 4 MiB answers the failure form with "payload": [].
//
// The meta-object adds exactly two methods to QObject's: the signal response
// and the invokable requestJson. One object serves one page.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtNetwork/QNetworkAccessManager>

class OrvWebView;
class QNetworkReply;

class WebChannelImpl : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTransferTimeoutMs = 5000;
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

    explicit WebChannelImpl(QObject* parent = nullptr);
    ~WebChannelImpl() override;

    // Installs a new web channel on the page (main script world) with this
    // object as "__OrvOwner" and calls the page's setupWebChannel(), if it
    // has one. The view must outlive this object's withdraw().
    void registerPage(OrvWebView& page);

    Q_INVOKABLE void requestJson(const QString& url);

    // Takes this object off its channel: pages reach it no more, and its
    // answers still running are dropped.
    void withdraw();

signals:
    void response(const QString& message);

private:
    void onReplyFinished(QNetworkReply* reply, const QString& url);
    void answerFailure(const QString& url);

    QNetworkAccessManager m_network;
    // The view whose page has this object on its channel (the channel
    // forgets the object when it goes); null before registerPage.
    OrvWebView* m_view = nullptr;
    bool m_withdrawn = false;
};
