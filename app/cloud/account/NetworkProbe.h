#pragma once
// The hub's reachability probe (INetworkProbe) over the shared network
// check (plugins/spotify/shared/network/CheckNetworkState): the public site
// ("probeSiteUrl") and the production cloud's version address
// ("officialUrl"), whatever cloud is selected.
//
// Two forms: the blocking one (the shared check's local event loop, bounded
// by the transfer time-out) for callers off the connection road, and the
// asynchronous one, whose answer comes from the event loop, for the hub.

#include "records/IHubNeighbours.h"

#include <QtCore/QObject>

#include <functional>

class CheckNetworkState;

class NetworkProbe : public QObject, public INetworkProbe
{
    Q_OBJECT
public:
    explicit NetworkProbe(QObject* parent = nullptr);
    ~NetworkProbe() override;

    // True only when the page answered without error and with status 200.
    bool isNetworkOnlineGoogle();
    bool isNetworkOnlineOrvane();

    // INetworkProbe: the same probes, answered from the event loop.
    void checkNetworkOnlineGoogle(QObject* context, std::function<void(bool online)> done) override;
    void checkNetworkOnlineOrvane(QObject* context, std::function<void(bool online)> done) override;

private:
    void probeLater(const QString& url, QObject* context, std::function<void(bool)> done);

    CheckNetworkState* m_check = nullptr;  // child
};
