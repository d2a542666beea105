/*
 * Stacks two labels of the face's size, the page picture below and the warning above, and feeds
 * them from the signals of the off-screen page. loadingPage swaps the page and connects it to the
 * labels, after which captures and load results reach them without further calls. Calls that need
 * a page only log a warning while there is none.
 */
#include "actions/webview/WidgetViewPluginSystemWebView.h"

#include "actions/ActionsLog.h"
#include "actions/webview/KxGraphicsWebView.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

namespace {

const QString kLabelStyle = QStringLiteral("QLabel { background-color:#00000000 }");

} // namespace

struct WidgetViewPluginSystemWebView::Impl
{
    QLabel* warning = nullptr;
    QLabel* page = nullptr;
    KxGraphicsWebView* webView = nullptr;
};

WidgetViewPluginSystemWebView::WidgetViewPluginSystemWebView(const QSize& size, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Impl>())
{
    d->warning = new QLabel(this);
    d->warning->setObjectName(QStringLiteral("lblWarning"));
    d->warning->setStyleSheet(kLabelStyle);
    d->warning->setScaledContents(true);
    // Both labels scale their picture to the face: the page is loaded at
    // the size the property panel links to the face's aspect, so its picture
    // fills the face undistorted; a page of another shape is stretched.
    d->page = new QLabel(this);
    d->page->setObjectName(QStringLiteral("lblPage"));
    d->page->setStyleSheet(kLabelStyle);
    d->page->setScaledContents(true);
    // Needs both labels, so it comes after their creation.
    resizeWebView(size);
    d->page->hide();
    d->warning->hide();
    // The warning label was created first and would otherwise lie under the page label.
    d->warning->raise();
}

// The labels go first, which also ends the page's connections to them, so nothing the page signals
// while being deleted can reach a dead label. The page has no parent and must be deleted here.
WidgetViewPluginSystemWebView::~WidgetViewPluginSystemWebView()
{
    qCDebug(lcActions) << Q_FUNC_INFO << "I'm DONE";
    delete d->warning;
    d->warning = nullptr;
    delete d->page;
    d->page = nullptr;
    delete d->webView;
    d->webView = nullptr;
}

QLabel* WidgetViewPluginSystemWebView::warningLabel() const
{
    return d->warning;
}

QLabel* WidgetViewPluginSystemWebView::pageLabel() const
{
    return d->page;
}

KxGraphicsWebView* WidgetViewPluginSystemWebView::page() const
{
    return d->webView;
}

// Changes only the face and its labels; the page keeps the size it was loaded with and its
// pictures are scaled to fit.
void WidgetViewPluginSystemWebView::resizeWebView(const QSize& size)
{
    qCDebug(lcActions) << Q_FUNC_INFO << "Set Layout Size" << size;
    d->warning->resize(size);
    d->page->resize(size);
    resize(size);
}

// Uses the same label as the live pictures, so the next capture replaces it.
void WidgetViewPluginSystemWebView::setConnectingImgFile(const QString& path)
{
    d->page->setPixmap(QPixmap(path));
}

void WidgetViewPluginSystemWebView::setWarningImgFile(const QString& path)
{
    d->warning->setPixmap(QPixmap(path));
}

void WidgetViewPluginSystemWebView::loadingPage(const QString& url, const QSize& size, const QString& css,
                                                int interval)
{
    auto* next = new KxGraphicsWebView();
    KxGraphicsWebView* previous = d->webView;
    d->webView = next;
    // With the old page go its window and its connections.
    delete previous;

    QLabel* page = d->page;
    QLabel* warning = d->warning;
    // The label is the connection's context object, so the connection ends with it and the
    // captured pointer is not used afterwards. Both connections are made before build(), so no
    // signal raised from there on is missed.
    connect(next, &KxGraphicsWebView::viewCaptured, page, [page](const QPixmap& picture) { page->setPixmap(picture); });
    connect(next, &KxGraphicsWebView::loadDone, warning, [warning](bool ok) { warning->setVisible(!ok); });

    KxGraphicsWebViewParameter parameter;
    parameter.url = url;
    parameter.customCss = css;
    parameter.viewSize = size;
    parameter.captureInterval = interval;
    next->setParameter(parameter);
    next->build();
}

// The page label keeps its last picture. Calling this without a page does nothing.
void WidgetViewPluginSystemWebView::stopPage()
{
    delete d->webView;
    d->webView = nullptr;
}

void WidgetViewPluginSystemWebView::showConnecting()
{
    d->page->show();
}

// Stays visible until a page reports a successful load.
void WidgetViewPluginSystemWebView::showWarning()
{
    d->warning->show();
}

void WidgetViewPluginSystemWebView::showWebView()
{
    if (!d->webView) {
        qCWarning(lcActions) << "[WidgetViewPluginSystemWebView][showWebView][nullptr return]";
        return;
    }
    d->webView->showView();
}

// The title goes straight to the current page and is not kept here, so a page made by a later
// loadingPage must be given it again.
void WidgetViewPluginSystemWebView::setTitle(const QString& title)
{
    if (!d->webView) {
        qCWarning(lcActions) << "[WidgetViewPluginSystemWebView][setTitle][nullptr return]";
        return;
    }
    d->webView->setWebViewTitle(title);
}
