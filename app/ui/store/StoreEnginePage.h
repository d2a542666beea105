#pragma once
// The page of the store's web views. A link the user clicks, in any frame,
// goes to the system browser and the view stays where it is. Other
// navigations stay in the view, but the main frame never leaves the store's
// origin (the cloud's scheme, host and port).

#include <QtWebEngineCore/QWebEnginePage>

class StoreEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit StoreEnginePage(QObject* parent = nullptr);
    ~StoreEnginePage() override;

    // True when the address has the scheme, host and port of the configured
    // cloud base address.
    static bool isStoreOrigin(const QUrl& url);

signals:
    // After a clicked link went to the system browser; its full address.
    void openUrlFinished(const QString& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) override;
};
