#include "plugins/packagesystem/PackageWebEngineView.h"

#include "base/LogSafe.h"

#include "OrvWebEngineStart.h"

#include "plugins/packagesystem/PackageConfig.h"
#include "plugins/packagesystem/PackageSystemLog.h"
#include "plugins/packagesystem/WebChannelImpl.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineSettings>

PackageWebEngineView::PackageWebEngineView(QWidget* parent) : QWebEngineView(parent)
{
    init();
}

PackageWebEngineView::PackageWebEngineView(const QString& text, QWidget* parent)
    : QWebEngineView(parent), m_text(text)
{
    init();
}

void PackageWebEngineView::init()
{
    // Without a web engine no page is made (making one would end the process).
    if (OrvWebEngineStart::available())
        watchNavigation();
}

void PackageWebEngineView::usePackageProfile(std::shared_ptr<QWebEngineProfile> profile)
{
    if (!profile)
        return;
    WidgetPageProfiles::preparePage(this, profile);
    m_profile = std::move(profile);
    watchNavigation();
}

void PackageWebEngineView::watchNavigation()
{
    // A page that leaves the package loses the bridge when the navigation
    // starts: the channel serves each new document as soon as it exists, so
    // waiting for the load to finish would hand the object to the new page's
    // first scripts. The object leaves the channel at once; the channel
    // leaves the page after the load (taking it off in the middle of a
    // navigation brings the engine down).
    connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus && m_channel && !isPackagePage(info.url())) {
            qCWarning(lcPackageSystem) << "[PackageWebEngineView] bridge dropped for a page outside the package"
                                       << LogSafe::url(info.url());
            m_channel->withdraw();
        }
    });
}

PackageWebEngineView::~PackageWebEngineView()
{
    if (m_channel) {
        delete m_channel;
        m_channel = nullptr;
    }
    // The pages go before their profile.
    if (m_profile) {
        const QList<QWebEnginePage*> pages = findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly);
        qDeleteAll(pages);
    }
}

void PackageWebEngineView::setJsCodeSnippet(const QString& snippet)
{
    m_jsCodeSnippet = snippet;
}

void PackageWebEngineView::setPackageFolder(const QString& folder)
{
    m_packageFolder = folder;
}

bool PackageWebEngineView::isPackagePage(const QUrl& address) const
{
    if (m_packageFolder.isEmpty())
        return false;
    // The package's profile answers its scheme from the package folder only.
    if (m_profile && address.scheme() == QLatin1String(WidgetPageProfiles::kScheme))
        return !WidgetPageProfiles::pageUrl(m_packageFolder, m_packageFolder + address.path()).isEmpty();
    return address.isLocalFile() && packagePathInside(m_packageFolder, address.toLocalFile());
}

bool PackageWebEngineView::showsPackagePage() const
{
    return isPackagePage(url());
}

void PackageWebEngineView::replaceChannel(WebChannelImpl* channel)
{
    WebChannelImpl* previous = m_channel;
    m_channel = channel;
    if (channel)
        channel->registerPage(page());
    delete previous;
}

void PackageWebEngineView::enableWebChannel()
{
    if (!showsPackagePage()) {
        qCWarning(lcPackageSystem) << "[PackageWebEngineView][enableWebChannel] no bridge for a page outside the package"
                                   << LogSafe::url(url());
        replaceChannel(nullptr);
        return;
    }
    replaceChannel(new WebChannelImpl(nullptr));
}

QWebEngineView* PackageWebEngineView::createWindow(QWebEnginePage::WebWindowType type)
{
    if (type != QWebEnginePage::WebBrowserTab)
        return QWebEngineView::createWindow(type);

    auto* popup = new PackageWebEngineView(m_text, nullptr);
    popup->setPackageFolder(m_packageFolder);
    popup->usePackageProfile(m_profile);
    popup->setWindowTitle(QStringLiteral("Corvalen"));
    connect(popup->page(), &QWebEnginePage::windowCloseRequested, popup, &QWidget::close);
    connect(popup, &QWebEngineView::loadFinished, this,
            [this, popup](bool ok) { onPopupLoadFinished(popup, ok); });
    popup->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    QPoint centre(0, 0);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        centre = screen->geometry().center();
    popup->setGeometry(QRect(QPoint(centre.x() - 300, centre.y() - 300), QPoint(centre.x() + 299, centre.y() + 299)));
    popup->show();
    return popup;
}

void PackageWebEngineView::onPopupLoadFinished(PackageWebEngineView* popup, bool ok)
{
    qCDebug(lcPackageSystem).noquote() << "[PackageWebEngineView][createWindow][popping out]"
                                       << (ok ? "true" : "false");
    if (popup->showsPackagePage()) {
        popup->replaceChannel(new WebChannelImpl(nullptr));
    } else {
        qCWarning(lcPackageSystem) << "[PackageWebEngineView][createWindow] no bridge for a page outside the package"
                                   << LogSafe::url(popup->url());
        popup->replaceChannel(nullptr);
    }
    if (!m_jsCodeSnippet.isEmpty())
        popup->page()->runJavaScript(m_jsCodeSnippet);
}
