#include "plugins/packagesystem/PackageWebEngineView.h"

#include "plugins/packagesystem/PackageConfig.h"
#include "plugins/packagesystem/PackageSystemLog.h"
#include "plugins/packagesystem/WebChannelImpl.h"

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
    // A page that leaves the package loses the bridge when the navigation
    // starts: the channel serves each new document as soon as it exists, so
    // waiting for the load to finish would hand the object to the new page's
    // first scripts. The object leaves the channel at once; the channel
    // leaves the page after the load (taking it off in the middle of a
    // navigation brings the engine down).
    connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus && m_channel && !isPackagePage(info.url())) {
            qCWarning(lcPackageSystem) << "[PackageWebEngineView] bridge dropped for a page outside the package"
                                       << info.url().toString();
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
    return !m_packageFolder.isEmpty() && address.isLocalFile()
        && packagePathInside(m_packageFolder, address.toLocalFile());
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
                                   << url().toString();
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
                                   << popup->url().toString();
        popup->replaceChannel(nullptr);
    }
    if (!m_jsCodeSnippet.isEmpty())
        popup->page()->runJavaScript(m_jsCodeSnippet);
}
