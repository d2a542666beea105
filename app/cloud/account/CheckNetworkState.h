#pragma once
// The reachability probe: one GET of a public site's home page, or of the
// cloud's version address, answered within a bounded wait. The hosts are the
// settings of CloudServiceUrlManager (the probe site and the cloud of the
// selected environment).
//
// Two forms: the blocking one (a local event loop, bounded by the transfer
// time-out) for callers off the connection road, and the asynchronous one of
// INetworkProbe, whose answer comes from the event loop, for the hub.

#include "records/IHubNeighbours.h"

#include <QtCore/QObject>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

class CheckNetworkState : public QObject, public INetworkProbe
{
    Q_OBJECT
public:
    static constexpr int kTransferTimeoutMs = 8000;

    explicit CheckNetworkState(QObject* parent = nullptr);
    ~CheckNetworkState() override;

    // True only when the page answered without error and with status 200.
    bool isNetworkOnlineGoogle();
    bool isNetworkOnlineOrvane();

    // INetworkProbe: the same probes, answered from the event loop.
    void checkNetworkOnlineGoogle(QObject* context, std::function<void(bool online)> done) override;
    void checkNetworkOnlineOrvane(QObject* context, std::function<void(bool online)> done) override;

private:
    static QUrl probeSiteUrl();
    static QUrl cloudVersionUrl();
    // Sends the GET; the reply is aborted after twice the transfer time-out
    // at the latest (an answer that trickles in for longer).
    QNetworkReply* send(const QUrl& url);
    // Whether the finished reply counts as online; logs its error.
    static bool online(QNetworkReply* reply, const QUrl& url);
    bool probe(const QUrl& url);
    void probeLater(const QUrl& url, QObject* context, std::function<void(bool)> done);

    QNetworkAccessManager* m_networkManager = nullptr;
};
