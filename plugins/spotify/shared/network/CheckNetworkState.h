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

private:
    QNetworkAccessManager* m_manager = nullptr;
};
