#pragma once
// Web views, as the rest of the program sees them. The web engine (Qt
// WebEngine, and the Quick and Qml libraries it pulls in) is tens of
// megabytes mapped and relocated at load: the program does not link it. Its
// one user is the web module (liborvwebviews, built from platform/webviews),
// which OrvWebModule opens from the program's own library folder the first
// time a web view is needed; everything else reaches the engine through the
// interfaces below. They are header-only and virtual only, so that the
// module needs no symbol of the program and the program none of the module.
//
// Where the module cannot load, OrvWebModule::views() answers null and says
// why: only what needs a web view stays off.
//
// Raise kOrvWebViewsLevel whenever a virtual function is added, removed or
// changed: a module of another level is refused.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <functional>
#include <memory>

class QObject;
class QWidget;

inline constexpr int kOrvWebViewsLevel = 1;
// The module's one exported function: `OrvWebViews* orv_web_views(int level)`,
// null for a level it does not speak.
inline constexpr char kOrvWebViewsSymbol[] = "orv_web_views";
// The scheme package pages are served under (declared when the module loads):
// <scheme>://package/<path inside the package folder>.
inline constexpr char kOrvPackageScheme[] = "orvwidget";

// A web profile (cookies, cache, the schemes it serves). Held by the views
// that use it; a view's pages go before their profile.
class OrvWebProfile
{
public:
    virtual ~OrvWebProfile() = default;
};

// One web view: a widget showing one page at a time. Deleting the object
// deletes the widget and the reverse (widget() is the same object); a
// QPointer on widget() tells whether it still lives. GUI thread only.
class OrvWebView
{
public:
    enum class World
    {
        Main,        // the page's own scripts' world
        Application, // a world of its own, apart from the page's scripts
    };
    enum class Setting
    {
        LocalContentCanAccessRemoteUrls,
        LocalContentCanAccessFileUrls,
        PluginsEnabled,
        PlaybackRequiresUserGesture,
    };
    enum class Navigation
    {
        LinkClicked, // the user clicked a link
        Other,       // typed, redirected, reloaded, scripted, ...
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    // Whether a navigation may go on (true) or is refused.
    using NavigationFilter = std::function<bool(const QUrl& url, Navigation kind, bool isMainFrame)>;
    // The view that takes a page's request for a new browser tab; null opens
    // nothing. Other kinds of window open nothing.
    using NewTabMaker = std::function<OrvWebView*()>;

    virtual ~OrvWebView() = default;

    virtual QWidget* widget() = 0;

    // Gives the view a fresh page in `profile` (kept while the view lives),
    // with local content allowed to reach remote addresses and no local file
    // access from scripts; the view's earlier pages go, before an earlier
    // profile is released. Callbacks set on the view stay.
    virtual void usePageOf(std::shared_ptr<OrvWebProfile> profile) = 0;

    virtual void load(const QUrl& url, const Headers& headers = {}) = 0;
    virtual void stop() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void setSetting(Setting setting, bool on) = 0;
    virtual void setBackgroundColor(const QColor& color) = 0;
    // Runs a script in the current page; `done` gets its result, if set.
    virtual void runJavaScript(const QString& script, World world,
                               std::function<void(const QVariant&)> done = {}) = 0;

    // Puts a new web channel on the current page (main world) with `object`
    // as `name`, in place of the one it had; a null object takes the page's
    // channel away. The object is not owned.
    virtual void setChannelObject(const QString& name, QObject* object) = 0;
    // Takes `object` off the current page's channel; the channel stays.
    virtual void withdrawChannelObject(QObject* object) = 0;
    // Whether the current page has a channel.
    virtual bool hasChannel() const = 0;

    virtual void setNavigationFilter(NavigationFilter filter) = 0;
    virtual void setNewTabMaker(NewTabMaker maker) = 0;

    // Callbacks, run while `context` lives (as a Qt connection to it).
    virtual QMetaObject::Connection onLoadFinished(QObject* context, std::function<void(bool ok)> done) = 0;
    // A navigation of the main frame starts, to `url`; before its scripts run.
    virtual void onLoadStarted(QObject* context, std::function<void(const QUrl& url)> started) = 0;
    // The page's script asked to close its window.
    virtual void onCloseRequested(QObject* context, std::function<void()> close) = 0;
};

// What the module makes.
class OrvWebViews
{
public:
    virtual ~OrvWebViews() = default;

    // A view in the default profile of the process, its widget a child of
    // `parent` (may be null).
    virtual OrvWebView* createView(QWidget* parent) = 0;

    // The off-the-record profile of a package (nothing kept on disk), made on
    // first use and shared by the pages of `key` while any of them holds it.
    // It serves the files of `folder` (and nothing outside it) under
    // kOrvPackageScheme, and refuses every file:
    // address outside the folder. An empty folder serves no file.
    virtual std::shared_ptr<OrvWebProfile> packageProfile(const QString& key, const QString& folder) = 0;

    // A new off-the-record profile of its own (memory cache, no cookies kept).
    virtual std::shared_ptr<OrvWebProfile> privateProfile() = 0;
};
