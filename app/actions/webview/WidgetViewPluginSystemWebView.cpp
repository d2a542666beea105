#include "actions/webview/WidgetViewPluginSystemWebView.h"

#include "actions/ActionsLog.h"
#include "actions/webview/KxGraphicsWebView.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

namespace {

const QString kLabelStyle = QStringLiteral("QLabel { background-color:#00000000 }");

// The page label: it draws its picture over the whole face while the
// picture has the face's shape (the connecting backgrounds), and a page
// picture of another shape at the largest size that keeps its aspect,
// centred, so the page's text is never squeezed or stretched.
class PageLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QPixmap picture = pixmap();
        if (picture.isNull() || picture.size().isEmpty()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawPixmap(target, picture);
    }
};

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
    d->page = new PageLabel(this);
    d->page->setObjectName(QStringLiteral("lblPage"));
    d->page->setStyleSheet(kLabelStyle);
    resizeWebView(size);
    d->page->hide();
    d->warning->hide();
    d->warning->raise();
}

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

void WidgetViewPluginSystemWebView::resizeWebView(const QSize& size)
{
    qCDebug(lcActions) << Q_FUNC_INFO << "Set Layout Size" << size;
    d->warning->resize(size);
    d->page->resize(size);
    resize(size);
}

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

void WidgetViewPluginSystemWebView::stopPage()
{
    delete d->webView;
    d->webView = nullptr;
}

void WidgetViewPluginSystemWebView::showConnecting()
{
    d->page->show();
}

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

void WidgetViewPluginSystemWebView::setTitle(const QString& title)
{
    if (!d->webView) {
        qCWarning(lcActions) << "[WidgetViewPluginSystemWebView][setTitle][nullptr return]";
        return;
    }
    d->webView->setWebViewTitle(title);
}
