#pragma once
// Can a web address be fetched right now? One GET, answered within a local
// event loop, true only for status 200. Two fixed probes build on it: the
// public site (the "probeSiteUrl" host setting) and the version address of
// the production cloud ("officialUrl"), whatever cloud is selected.
//
// The call runs a local event loop: other events of the calling thread are
// delivered meanwhile, so callers must tolerate being re-entered. Callers
// make one on the stack for a check and drop it afterwards.

#include <QtCore/QObject>
#include <QtCore/QString>

class QNetworkAccessManager;
class QNetworkReply;

class CheckNetworkState : public QObject
{
    Q_OBJECT
public:
    static constexpr int kProbeTimeoutMs = 8000;

    explicit CheckNetworkState(QObject* parent = nullptr);
    ~CheckNetworkState() override;

    // True when the request ended without a network error and with status
    // 200. `timeout` (ms, scaled by OrvClock) ends a request once no data has
    // moved for that long.
    bool checkUrl(const QString& url, int timeout);

    bool isNetworkOnlineGoogle();
    bool isNetworkOnlineOrvane();

    // The two probes' addresses.
    static QString probeSiteAddress();
    static QString cloudVersionAddress();

    // The parts of checkUrl, for callers that wait for the answer through
    // the event loop instead: the probe request sent through this object's
    // manager (aborted at the latest after twice the time-out, an answer
    // that trickles in), and the rule for a finished reply, with its log line.
    QNetworkReply* sendProbe(const QString& url, int timeout);
    static bool isOnline(QNetworkReply* reply, const QString& url);

private:
    QNetworkAccessManager* m_manager = nullptr;
};
