#include "cloud/account/NetworkProbe.h"

#include "cloud/account/CloudAccountLog.h"

#include "network/CheckNetworkState.h"

#include <QtNetwork/QNetworkReply>

NetworkProbe::NetworkProbe(QObject* parent)
    : QObject(parent), m_check(new CheckNetworkState(this))
{
}

NetworkProbe::~NetworkProbe() = default;

bool NetworkProbe::isNetworkOnlineGoogle()
{
    return m_check->isNetworkOnlineGoogle();
}

bool NetworkProbe::isNetworkOnlineOrvane()
{
    return m_check->isNetworkOnlineOrvane();
}

void NetworkProbe::checkNetworkOnlineGoogle(QObject* context, std::function<void(bool)> done)
{
    probeLater(CheckNetworkState::probeSiteAddress(), context, std::move(done));
}

void NetworkProbe::checkNetworkOnlineOrvane(QObject* context, std::function<void(bool)> done)
{
    probeLater(CheckNetworkState::cloudVersionAddress(), context, std::move(done));
}

void NetworkProbe::probeLater(const QString& url, QObject* context, std::function<void(bool)> done)
{
    QNetworkReply* reply = m_check->sendProbe(url, CheckNetworkState::kProbeTimeoutMs);
    qCDebug(lcCloudAccount).noquote() << "[CheckNetworkState] probe" << url;
    // The answer goes through the context: a context destroyed meanwhile
    // drops it. finished always comes, after an error too.
    connect(reply, &QNetworkReply::finished, context ? context : this, [reply, url, done = std::move(done)] {
        const bool result = CheckNetworkState::isOnline(reply, url);
        if (done)
            done(result);
    });
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
