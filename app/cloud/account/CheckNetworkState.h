#pragma once
// The reachability probe: one GET of a public site's home page, or of the
// cloud's version address, answered within a bounded wait. The hosts are the
// settings of CloudServiceUrlManager (the probe site and the cloud of the
// selected environment).

#include "records/IHubNeighbours.h"

#include <QtCore/QObject>

class QNetworkAccessManager;
class QUrl;

class CheckNetworkState : public QObject, public INetworkProbe
{
    Q_OBJECT
public:
    static constexpr int kTransferTimeoutMs = 8000;

    explicit CheckNetworkState(QObject* parent = nullptr);
    ~CheckNetworkState() override;

    // True only when the page answered without error and with status 200.
    bool isNetworkOnlineGoogle() override;
    bool isNetworkOnlineOrvane() override;

private:
    bool probe(const QUrl& url);

    QNetworkAccessManager* m_networkManager = nullptr;
};
