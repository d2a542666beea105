#pragma once
// An off-screen browser: a web page loaded into a web engine view inside a
// graphics scene, grabbed at a fixed interval (every grab handed out as a
// picture) and shown on request in a window where the user can work with it.
// The window's Close button only hides it; the page and its grabs go on until
// the object is deleted.

#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <memory>

class QDialog;
class QPixmap;
class QPushButton;
class QWidget;
class WindowWarpper;

struct KxGraphicsWebViewParameter
{
    QString url;        // parsed tolerantly
    QString customCss;  // added to the page after each successful load; empty for none
    QSize viewSize = QSize(800, 640);
    int captureInterval = 62; // milliseconds from the end of one grab to the next
};

class KxGraphicsWebView : public QObject
{
    Q_OBJECT
public:
    explicit KxGraphicsWebView(QObject* parent = nullptr);
    ~KxGraphicsWebView() override;

    // Before build(), which hands the stored copy to the page.
    void setParameter(const KxGraphicsWebViewParameter& parameter);
    // Makes the window (hidden) and starts loading the page.
    void build();
    // Shows, raises and activates the window; nothing before build().
    void showView();
    // The window's title; nothing before build().
    void setWebViewTitle(const QString& title);

    QWidget* getFooterWidget();
    QPushButton* getCloseButton();

    // What the owner and its tests look at: null before build().
    QDialog* window() const;
    WindowWarpper* wrapper() const;
    KxGraphicsWebViewParameter parameter() const;

signals:
    void loadDone(bool ok);
    void viewCaptured(const QPixmap& picture);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
