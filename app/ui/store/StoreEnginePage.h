#pragma once
// The navigation rule of the store's web views (see StoreWebView). A link the
// user clicks, in any frame, goes to the system browser and the view stays
// where it is. Other navigations stay in the view, but the main frame never
// leaves the store's origin (the cloud's scheme, host and port). One object
// per view, a child of the view's widget.

#include "OrvWebViews.h"

#include <QtCore/QObject>

class StoreEnginePage : public QObject
{
    Q_OBJECT
public:
    explicit StoreEnginePage(QObject* parent = nullptr);
    ~StoreEnginePage() override;

    // True when the address has the scheme, host and port of the configured
    // cloud base address.
    static bool isStoreOrigin(const QUrl& url);

    // Whether the view may go on to `url`.
    bool acceptNavigationRequest(const QUrl& url, OrvWebView::Navigation type, bool isMainFrame);

signals:
    // After a clicked link went to the system browser; its full address.
    void openUrlFinished(const QString& url);
};
