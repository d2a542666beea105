#pragma once
// The web view of package pages (the hidden page of a web package, the
// property page of a widget). A page that asks for a new tab gets a 600 x 600
// pop-up window "Corvalen" of its own; other window types get nothing.
//
// The page bridge "__OrvOwner" (WebChannelImpl) is for the package's own
// pages only: the view knows the package folder it serves, and
// enableWebChannel and the pop-up's load handler register the object only
// while the page's address is a local file inside that folder, or a page of
// the package's own profile's scheme (which serves that folder only). Any other page
// (a remote one, a file elsewhere) gets no bridge: one it had is dropped as
// soon as a navigation to such a page starts, before its scripts can run.

#include <QtCore/QString>
#include <QtWebEngineWidgets/QWebEngineView>

#include <memory>

class QWebEngineProfile;
class WebChannelImpl;

class PackageWebEngineView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit PackageWebEngineView(QWidget* parent = nullptr);
    PackageWebEngineView(const QString& text, QWidget* parent = nullptr);
    ~PackageWebEngineView() override;

    // Script run in pop-up pages after each of their loads.
    void setJsCodeSnippet(const QString& snippet);
    // The package folder whose pages may have the bridge; pop-ups take it
    // from their opener. Empty (the default): no page has it.
    void setPackageFolder(const QString& folder);
    QString packageFolder() const { return m_packageFolder; }
    // Gives the view a page in the package's own web profile (served from
    // the package folder, see WidgetPageProfiles), which it keeps while it
    // lives; its pop-ups get pages in it too. Call before the first load.
    void usePackageProfile(std::shared_ptr<QWebEngineProfile> profile);

    // Makes a new channel object for the current page, replacing (and
    // deleting) the previous one; a page outside the package folder gets
    // none and loses the one it had.
    void enableWebChannel();
    // The current channel object, or null.
    WebChannelImpl* webChannel() const { return m_channel; }

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;

private:
    void init();
    void watchNavigation();
    bool isPackagePage(const QUrl& address) const;
    bool showsPackagePage() const;
    void replaceChannel(WebChannelImpl* channel);
    void onPopupLoadFinished(PackageWebEngineView* popup, bool ok);

    QString m_jsCodeSnippet;
    QString m_text;
    WebChannelImpl* m_channel = nullptr; // owned
    QString m_packageFolder;
    std::shared_ptr<QWebEngineProfile> m_profile; // released after the view's pages (see the destructor)
};
