#pragma once
// The face of the web-view action on the touch panel: the layout's
// connecting picture, then the live pictures of its off-screen page, with
// the warning picture above them while the page failed to load. It owns the
// off-screen page of the last loadingPage and opens it as the interactive
// window on request.

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class KxGraphicsWebView;
class QLabel;

class WidgetViewPluginSystemWebView : public QWidget
{
public:
    explicit WidgetViewPluginSystemWebView(const QSize& size, QWidget* parent = nullptr);
    ~WidgetViewPluginSystemWebView() override;

    void resizeWebView(const QSize& size);
    void setConnectingImgFile(const QString& path);
    void setWarningImgFile(const QString& path);
    // A new page replaces (and deletes) the previous one; it starts loading
    // with its window hidden.
    void loadingPage(const QString& url, const QSize& size, const QString& css, int interval);
    void stopPage();
    void showConnecting();
    void showWarning();
    void showWebView();
    void setTitle(const QString& title);

    // For the owner's tests and pictures.
    QLabel* warningLabel() const;
    QLabel* pageLabel() const;
    KxGraphicsWebView* page() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
