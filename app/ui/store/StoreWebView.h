#pragma once
// The store's web view. A page's request for a new browser tab gets a hidden
// view whose page hands the address to the system browser; the hidden view
// then deletes itself. Other window kinds open nothing.

#include <QtWebEngineWidgets/QWebEngineView>

class StoreWebView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit StoreWebView(QWidget* parent = nullptr);
    ~StoreWebView() override;

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;
};
