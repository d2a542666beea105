#include "plugins/packagesystem/PackageWebEngineView.h"

#include "base/LogSafe.h"

#include "OrvWebModule.h"

#include "plugins/packagesystem/PackageConfig.h"
#include "plugins/packagesystem/PackageSystemLog.h"
#include "plugins/packagesystem/WebChannelImpl.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

PackageWebEngineView* PackageWebEngineView::make(QWidget* parent, const QString& text)
{
    OrvWebViews* views = OrvWebModule::views();
    if (!views)
        return nullptr;
    return new PackageWebEngineView(views->createView(parent), text);
}

PackageWebEngineView::PackageWebEngineView(OrvWebView* view, const QString& text)
    : QObject(view->widget()), m_view(view), m_widget(view->widget()), m_text(text)
{
    setObjectName(QStringLiteral("PackageWebEngineView"));
    m_view->setNewTabMaker([this] { return makePopup(); });
    watchNavigation();
}

PackageWebEngineView::~PackageWebEngineView()
{
    // The widget is going (its pages went first); the channel object only
    // leaves the channel it was on.
    delete std::exchange(m_channel, nullptr);
}

void PackageWebEngineView::deleteView()
{
    delete m_widget.data();
}

void PackageWebEngineView::usePackageProfile(std::shared_ptr<OrvWebProfile> profile)
{
    if (!profile)
        return;
    m_view->usePageOf(profile);
    m_profile = std::move(profile);
}

void PackageWebEngineView::watchNavigation()
{
    // A page that leaves the package loses the bridge when the navigation
    // starts: the channel serves each new document as soon as it exists, so
    // waiting for the load to finish would hand the object to the new page's
    // first scripts. The object leaves the channel at once; the channel
    // leaves the page after the load (taking it off in the middle of a
    // navigation brings the engine down).
    m_view->onLoadStarted(this, [this](const QUrl& address) {
        if (m_channel && !isPackagePage(address)) {
            qCWarning(lcPackageSystem) << "[PackageWebEngineView] bridge dropped for a page outside the package"
                                       << LogSafe::url(address);
            m_channel->withdraw();
        }
    });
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
        channel->registerPage(*m_view);
    else
        m_view->setChannelObject(QString(), nullptr);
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

OrvWebView* PackageWebEngineView::makePopup()
{
    PackageWebEngineView* popup = make(nullptr, m_text);
    if (!popup)
        return nullptr;
    popup->setPackageFolder(m_packageFolder);
    popup->usePackageProfile(m_profile);
    QWidget* window = popup->widget();
    window->setWindowTitle(QStringLiteral("Corvalen"));
    popup->m_view->onCloseRequested(window, [window] { window->close(); });
    popup->m_view->onLoadFinished(this, [this, popup](bool ok) { onPopupLoadFinished(popup, ok); });
    popup->m_view->setSetting(OrvWebView::Setting::LocalContentCanAccessRemoteUrls, true);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPoint centre(0, 0);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        centre = screen->geometry().center();
    window->setGeometry(QRect(QPoint(centre.x() - 300, centre.y() - 300), QPoint(centre.x() + 299, centre.y() + 299)));
    window->show();
    emit popupMade(popup);
    return popup->m_view;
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
        popup->m_view->runJavaScript(m_jsCodeSnippet, OrvWebView::World::Main);
}
