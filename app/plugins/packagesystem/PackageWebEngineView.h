#pragma once
// The web view of package pages (the hidden page of a web package, the
// property page of a widget), over a view of the web module. A page that
// asks for a new tab gets a 600 x 600 pop-up window "Corvalen" of its own;
// other window types get nothing.
//
// The page bridge "__OrvOwner" (WebChannelImpl) is for the package's own
// pages only: the view knows the package folder it serves, and
// enableWebChannel and the pop-up's load handler register the object only
// while the page's address is a local file inside that folder, or a page of
// the package's own profile's scheme (which serves that folder only). Any other page
// (a remote one, a file elsewhere) gets no bridge: one it had is dropped as
// soon as a navigation to such a page starts, before its scripts can run.
//
// The object is a child of its view's widget and goes with it: delete the
// widget (deleteView()), never this object.

#include "OrvWebViews.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class WebChannelImpl;

class PackageWebEngineView : public QObject
{
    Q_OBJECT
public:
    // A view with its widget a child of `parent` (may be null); null when the
    // web engine is unavailable (OrvWebModule says why).
    static PackageWebEngineView* make(QWidget* parent = nullptr, const QString& text = QString());

    // The view's widget; null once it is gone.
    QWidget* widget() const { return m_widget.data(); }
    OrvWebView& view() const { return *m_view; }
    // Deletes the widget, and this object with it.
    void deleteView();

    // Script run in pop-up pages after each of their loads.
    void setJsCodeSnippet(const QString& snippet);
    // The package folder whose pages may have the bridge; pop-ups take it
    // from their opener. Empty (the default): no page has it.
    void setPackageFolder(const QString& folder);
    QString packageFolder() const { return m_packageFolder; }
    // Gives the view a page in the package's own web profile (served from
    // the package folder, see WidgetPageProfiles), which it keeps while it
    // lives; its pop-ups get pages in it too. Call before the first load.
    void usePackageProfile(std::shared_ptr<OrvWebProfile> profile);

    // Makes a new channel object for the current page, replacing (and
    // deleting) the previous one; a page outside the package folder gets
    // none and loses the one it had.
    void enableWebChannel();
    // The current channel object, or null.
    WebChannelImpl* webChannel() const { return m_channel; }

    void load(const QUrl& url) { m_view->load(url); }
    void stop() { m_view->stop(); }
    QUrl url() const { return m_view->url(); }

signals:
    // A pop-up window was made for a page's new tab.
    void popupMade(PackageWebEngineView* popup);

private:
    PackageWebEngineView(OrvWebView* view, const QString& text);
    ~PackageWebEngineView() override;
    void watchNavigation();
    bool isPackagePage(const QUrl& address) const;
    bool showsPackagePage() const;
    void replaceChannel(WebChannelImpl* channel);
    OrvWebView* makePopup();
    void onPopupLoadFinished(PackageWebEngineView* popup, bool ok);

    OrvWebView* m_view = nullptr; // the widget's, lives as long as this object
    QPointer<QWidget> m_widget;
    QString m_jsCodeSnippet;
    QString m_text;
    WebChannelImpl* m_channel = nullptr; // owned
    QString m_packageFolder;
    std::shared_ptr<OrvWebProfile> m_profile; // released after the view's pages
};
