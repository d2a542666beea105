#include "ui/store/StoreWebView.h"

#include "base/LogSafe.h"

#include "ui/store/StoreEnginePage.h"

#include "cloud/store/StoreLog.h"

#include "OrvWebViews.h"

#include <QtWidgets/QWidget>

namespace StoreWebView {

OrvWebView* make(OrvWebViews& views, QWidget* parent)
{
    OrvWebView* view = views.createView(parent);
    QWidget* widget = view->widget();
    widget->setWindowFlag(Qt::WindowFullscreenButtonHint, false);
    auto* rule = new StoreEnginePage(widget);
    view->setNavigationFilter([rule](const QUrl& url, OrvWebView::Navigation type, bool isMainFrame) {
        return rule->acceptNavigationRequest(url, type, isMainFrame);
    });
    OrvWebViews* maker = &views;
    view->setNewTabMaker([maker]() -> OrvWebView* {
        OrvWebView* tab = make(*maker, nullptr);
        QWidget* tabWidget = tab->widget();
        tabWidget->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(tabWidget->findChild<StoreEnginePage*>(), &StoreEnginePage::openUrlFinished, tabWidget,
                         [tabWidget](const QString& url) {
                             qCDebug(lcStore) << "Receive openurl finished" << LogSafe::url(url);
                             tabWidget->deleteLater();
                         });
        return tab;
    });
    return view;
}

} // namespace StoreWebView
