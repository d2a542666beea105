#pragma once
// The graphics-scene widget of the off-screen browser: it holds the web
// engine view (in a proxy widget, in a flow layout), handles each page load
// (the custom style sheet goes in, the grab timer starts) and grabs the view
// on a single-shot timer that is started again after every grab, so grabs
// never overlap or queue up.

#include "actions/webview/KxGraphicsWebView.h"

#include <QtCore/QMetaObject>
#include <QtWidgets/QGraphicsWidget>

class FlowLayout;
class QTimer;
class OrvWebView;
class OrvWebViews;

class WindowWarpper : public QGraphicsWidget
{
    Q_OBJECT
public:
    WindowWarpper(OrvWebViews& views, const KxGraphicsWebViewParameter& parameter, QGraphicsItem* parent = nullptr);
    ~WindowWarpper() override;

    OrvWebView* webView() const { return m_view; }
    const QTimer* grabTimer() const { return m_timer; }

    // The script that puts the style sheet into the page's head: the text
    // made one line and written into the script as a JavaScript string
    // literal that nothing in the text can end. Empty for an empty text.
    static QString styleInjectionScript(const QString& css);
    // `text` as a double-quoted JavaScript string literal, safe inside an
    // HTML script element too.
    static QString javaScriptStringLiteral(const QString& text);

signals:
    void loadDone(bool ok);
    void viewCaptured(const QPixmap& picture);

private:
    void onLoadFinished(const KxGraphicsWebViewParameter& parameter, bool ok);
    void onGrab();

    FlowLayout* m_layout = nullptr;
    OrvWebView* m_view = nullptr; // its widget is in the proxy widget
    QTimer* m_timer = nullptr;
    QMetaObject::Connection m_loadConnection;
    QMetaObject::Connection m_grabConnection;
};
