#include "ui/store/StoreEnginePage.h"

#include "base/LogSafe.h"

#include "cloud/store/StoreLog.h"

#include "CloudServiceUrlManager.h"

#include <QtGui/QDesktopServices>

StoreEnginePage::StoreEnginePage(QObject* parent) : QObject(parent) {}

StoreEnginePage::~StoreEnginePage()
{
    qCDebug(lcStore) << "~StoreEnginePage";
}

bool StoreEnginePage::isStoreOrigin(const QUrl& url)
{
    const QUrl base(CloudServiceUrlManager::getDomainUrl(CloudServiceUrlManager::getCloudType()));
    if (!url.isValid() || !base.isValid() || base.host().isEmpty())
        return false;
    const auto port = [](const QUrl& u) {
        return u.port(u.scheme() == QLatin1String("https") ? 443 : u.scheme() == QLatin1String("http") ? 80 : -1);
    };
    return url.scheme() == base.scheme() && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
           && port(url) == port(base);
}

bool StoreEnginePage::acceptNavigationRequest(const QUrl& url, OrvWebView::Navigation type, bool isMainFrame)
{
    const bool clicked = type == OrvWebView::Navigation::LinkClicked;
    qCInfo(lcStore) << "Navigation Request intercepted:" << LogSafe::url(url)
                    << (clicked ? "NavigationTypeLinkClicked" : "") << isMainFrame;
    if (clicked) {
        QDesktopServices::openUrl(url);
        emit openUrlFinished(url.toString());
        return false;
    }
    // The page's script bridge must only ever serve the store's own pages.
    if (isMainFrame && !isStoreOrigin(url)) {
        qCWarning(lcStore) << "Navigation to another origin refused:" << LogSafe::url(url);
        return false;
    }
    return true;
}
