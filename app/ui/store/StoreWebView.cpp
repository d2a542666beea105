#include "ui/store/StoreWebView.h"

#include "base/LogSafe.h"

#include "ui/store/StoreEnginePage.h"

#include "cloud/store/StoreLog.h"

StoreWebView::StoreWebView(QWidget* parent) : QWebEngineView(parent)
{
    setWindowFlag(Qt::WindowFullscreenButtonHint, false);
}

StoreWebView::~StoreWebView()
{
    qCDebug(lcStore) << "~StoreWebView";
}

QWebEngineView* StoreWebView::createWindow(QWebEnginePage::WebWindowType type)
{
    if (type != QWebEnginePage::WebBrowserTab)
        return QWebEngineView::createWindow(type);
    auto* view = new StoreWebView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    auto* page = new StoreEnginePage(view);
    view->setPage(page);
    connect(page, &StoreEnginePage::openUrlFinished, this, [view](const QString& url) {
        qCDebug(lcStore) << "Receive openurl finished" << LogSafe::url(url);
        view->deleteLater();
    });
    return view;
}
