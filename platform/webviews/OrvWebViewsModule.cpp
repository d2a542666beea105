// The web module: the program's web views on Qt WebEngine (see
// OrvWebViews.h). Nothing else of the program links the engine.

#include "OrvPackagePages.h"
#include "OrvWebViews.h"
#include "OrvWebEngineLateStart.h"

#include "OrvRegularFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMimeDatabase>
#include <QtCore/QPointer>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEngineHttpRequest>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <QtWebEngineWidgets/QWebEngineView>

#include <vector>

namespace {

// Puts the OrvWebViews interface on top of Qt WebEngine: orv_web_views() hands out one Views
// object, whose constructor starts the engine and which then makes views and profiles. A package
// profile gets a scheme handler and a request interceptor, both tied to one folder; a private
// profile gets neither. A view keeps its navigation filter and page callbacks itself and adopt()
// gives them to a page it installs, so they outlast a change of page in usePageOf(). A page has to
// be deleted before its profile, which usePageOf() and the view's destructor see to.
Q_LOGGING_CATEGORY(lcWebViews, "orv.platform.web")

using OrvPackagePages::canonicalFolder;
using OrvPackagePages::insideFolder;
using OrvPackagePages::kHost;

// ---- package profiles

class PackageFileHandler : public QWebEngineUrlSchemeHandler
{
public:
    PackageFileHandler(const QString& folder, QObject* parent) : QWebEngineUrlSchemeHandler(parent), m_folder(folder) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        if (job->requestMethod() != QByteArrayLiteral("GET") || url.host() != kHost) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        // The path is relative to the package folder, never above it.
        const QString relative = QDir::cleanPath(url.path(QUrl::FullyDecoded)).mid(1);
        // The leading slash is gone by now: "/css/../img/a.png" is cleaned to "/img/a.png" and
        // looked up as "img/a.png". A bare "/" leaves an empty name and ends as not found, so a
        // page's address has to name its file.
        const QString file = insideFolder(m_folder, relative);
        if (relative.isEmpty() || relative.startsWith(QLatin1String("..")) || file.isEmpty()
            || !QFileInfo(file).isFile()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // Only a regular file of the folder, read whole from what was checked.
        bool read = false;
        const QByteArray bytes = OrvRegularFile::readAll(file, &read);
        if (!read) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The engine reads the device after this method has returned, so the buffer cannot live on
        // the stack; as a child of the job it goes when the job does.
        auto* device = new QBuffer(job);
        device->setData(bytes);
        device->open(QIODevice::ReadOnly);
        // The type comes from the file name's extension alone, never from the bytes; an extension
        // the database does not know gives application/octet-stream.
        job->reply(QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toUtf8(), device);
    }

private:
    const QString m_folder;
};

class FileAccessInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    FileAccessInterceptor(const QString& folder, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), m_folder(folder)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        // Other schemes pass untouched, the package scheme among them: its requests are answered
        // by PackageFileHandler, which does its own folder check.
        if (!url.isLocalFile() && url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
            return;
        if (insideFolder(m_folder, url.toLocalFile()).isEmpty()) {
            qCWarning(lcWebViews).noquote() << "[WidgetPageProfiles] file outside the package refused:"
                                            << url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
            info.block(true);
        }
    }

private:
    const QString m_folder;
};

// What a shared OrvWebProfile handle really holds. It owns the engine's profile, and with it the
// interceptor and scheme handler that packageProfile() makes as the profile's children.
class Profile : public OrvWebProfile
{
public:
    Profile()
    {
        // No storage name: off the record, nothing kept on disk.
        engine = new QWebEngineProfile();
        engine->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        engine->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    }
    ~Profile() override { delete engine; }

    QWebEngineProfile* engine = nullptr;
};

// The cast is unchecked: it relies on the handle having come from packageProfile() or
// privateProfile(), which make nothing but Profile. A null handle gives a null engine profile.
QWebEngineProfile* engineOf(const std::shared_ptr<OrvWebProfile>& profile)
{
    return profile ? static_cast<Profile*>(profile.get())->engine : nullptr;
}

// ---- views

class Page : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

    // Points at the view's m_filter itself, so a filter set later with setNavigationFilter() works
    // on the current page without the page being told.
    OrvWebView::NavigationFilter* filter = nullptr; // the view's, borrowed

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        // Without a filter, or with an empty one, navigation is allowed.
        if (!filter || !*filter)
            return true;
        // Only a clicked link is told apart; a typed address, a form, a reload or a redirect
        // reaches the filter as Other.
        const auto kind = type == NavigationTypeLinkClicked ? OrvWebView::Navigation::LinkClicked
                                                            : OrvWebView::Navigation::Other;
        return (*filter)(url, kind, isMainFrame);
    }
};

QWebEngineSettings::WebAttribute attributeOf(OrvWebView::Setting setting)
{
    switch (setting) {
    case OrvWebView::Setting::LocalContentCanAccessRemoteUrls: return QWebEngineSettings::LocalContentCanAccessRemoteUrls;
    case OrvWebView::Setting::LocalContentCanAccessFileUrls: return QWebEngineSettings::LocalContentCanAccessFileUrls;
    case OrvWebView::Setting::PluginsEnabled: return QWebEngineSettings::PluginsEnabled;
    case OrvWebView::Setting::PlaybackRequiresUserGesture: return QWebEngineSettings::PlaybackRequiresUserGesture;
    }
    return QWebEngineSettings::LocalContentCanAccessRemoteUrls;
}

// setChannelObject() puts its channel in the main world, so a script run in the application world
// does not find the channel's transport there.
quint32 worldOf(OrvWebView::World world)
{
    return world == OrvWebView::World::Main ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld;
}

class View : public QWebEngineView, public OrvWebView
{
public:
    // The first page is made without a profile of the caller's and so uses the engine's default
    // one, until usePageOf() replaces it.
    explicit View(QWidget* parent) : QWebEngineView(parent) { adopt(new Page(this)); }

    ~View() override
    {
        // The pages go before their profile.
        const QList<QWebEnginePage*> pages = findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly);
        // Left to the base class, the child pages would be deleted only after this class's
        // members, when m_filter, which they point to, and m_profile are already gone.
        qDeleteAll(pages);
    }

    QWidget* widget() override { return this; }

    void usePageOf(std::shared_ptr<OrvWebProfile> profile) override
    {
        // Guarded pointers, because setPage() inside adopt() itself deletes a current page that is
        // the view's child; the loop below then finds null and skips it.
        QList<QPointer<QWebEnginePage>> earlier;
        for (QWebEnginePage* old : findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly))
            earlier.append(old);
        // Settings, background colour and channel object belong to a page. What was set on the
        // earlier page is not carried over and has to be set again after this call.
        auto* page = new Page(engineOf(profile), this);
        page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        adopt(page);
        // The earlier pages go now, while their profile is still held.
        for (const QPointer<QWebEnginePage>& old : std::as_const(earlier))
            if (old && old.data() != page)
                delete old.data();
        // Assigned last: this may drop the final reference to the earlier profile and delete it,
        // which must not happen while one of its pages exists.
        m_profile = std::move(profile);
    }

    void load(const QUrl& url, const Headers& headers) override
    {
        if (headers.isEmpty()) {
            QWebEngineView::load(url);
            return;
        }
        QWebEngineHttpRequest request(url);
        for (const auto& header : headers)
            request.setHeader(header.first, header.second);
        QWebEngineView::load(request);
    }
    void stop() override { QWebEngineView::stop(); }
    QUrl url() const override { return QWebEngineView::url(); }
    QString title() const override { return QWebEngineView::title(); }
    void setSetting(Setting setting, bool on) override { page()->settings()->setAttribute(attributeOf(setting), on); }
    void setBackgroundColor(const QColor& color) override { page()->setBackgroundColor(color); }

    void runJavaScript(const QString& script, World world, std::function<void(const QVariant&)> done) override
    {
        if (done)
            page()->runJavaScript(script, worldOf(world), std::move(done));
        else
            page()->runJavaScript(script, worldOf(world));
    }

    void setChannelObject(const QString& name, QObject* object) override
    {
        QWebEnginePage* current = page();
        QWebChannel* previous = current->webChannel();
        if (!object) {
            current->setWebChannel(nullptr);
        } else {
            auto* channel = new QWebChannel(current);
            current->setWebChannel(channel, QWebEngineScript::MainWorld);
            channel->registerObject(name, object);
        }
        // Only a channel made here, a child of the page, is deleted. Deletion waits for the event
        // loop, so this may be called from a slot that the old channel is still running.
        if (previous && previous->parent() == current)
            previous->deleteLater();
    }

    void withdrawChannelObject(QObject* object) override
    {
        // The channel itself stays, so hasChannel() remains true; setChannelObject() with a null
        // object takes it away.
        if (QWebChannel* channel = page()->webChannel())
            channel->deregisterObject(object);
    }

    bool hasChannel() const override { return page()->webChannel() != nullptr; }

    void setNavigationFilter(NavigationFilter filter) override { m_filter = std::move(filter); }
    void setNewTabMaker(NewTabMaker maker) override { m_newTab = std::move(maker); }

    QMetaObject::Connection onLoadFinished(QObject* context, std::function<void(bool)> done) override
    {
        // Connected to the view rather than the page, so it needs no record for adopt() to repeat
        // when the page changes.
        return QObject::connect(this, &QWebEngineView::loadFinished, context, std::move(done));
    }

    void onLoadStarted(QObject* context, std::function<void(const QUrl&)> started) override
    {
        // Copied into the record before the original is moved into the connection. Records stay
        // for the view's life; adopt() skips those whose context has been destroyed.
        m_started.push_back({QPointer<QObject>(context), started});
        connectStarted(static_cast<Page*>(page()), context, std::move(started));
    }

    void onCloseRequested(QObject* context, std::function<void()> close) override
    {
        m_closes.push_back({QPointer<QObject>(context), close});
        QObject::connect(page(), &QWebEnginePage::windowCloseRequested, context, std::move(close));
    }

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override
    {
        // Returning null refuses the window: only a request for a foreground tab gets through, and
        // only when a maker is set.
        if (type != QWebEnginePage::WebBrowserTab || !m_newTab)
            return nullptr;
        OrvWebView* made = m_newTab();
        // The maker has to return a view from createView(), since the cast is not checked.
        return made ? static_cast<View*>(made) : nullptr;
    }

private:
    void connectStarted(Page* target, QObject* context, std::function<void(const QUrl&)> started)
    {
        QObject::connect(target, &QWebEnginePage::loadingChanged, context,
                         [started](const QWebEngineLoadingInfo& info) {
                             // loadingChanged also reports loads that stop, succeed or fail; those
                             // are dropped here.
                             if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                                 started(info.url());
                         });
    }

    // A new page takes the view's filter and page callbacks.
    void adopt(Page* page)
    {
        // Set before the page is installed, so that no navigation in the view can get past the
        // filter.
        page->filter = &m_filter;
        setPage(page);
        for (const auto& [context, started] : m_started)
            if (context)
                connectStarted(page, context, started);
        for (const auto& [context, close] : m_closes)
            if (context)
                QObject::connect(page, &QWebEnginePage::windowCloseRequested, context, close);
    }

    NavigationFilter m_filter;
    NewTabMaker m_newTab;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const QUrl&)>>> m_started;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_closes;
    std::shared_ptr<OrvWebProfile> m_profile; // released after the view's pages (see the destructor)
};

class Views : public OrvWebViews
{
public:
    Views()
    {
        // The engine's shared OpenGL context and the package pages' scheme,
        // made now rather than with the application object.
        orvStartWebEngineLate();
    }

    OrvWebView* createView(QWidget* parent) override { return new View(parent); }

    std::shared_ptr<OrvWebProfile> packageProfile(const QString& key, const QString& packageFolder) override
    {
        // While a profile for `key` is in use it is returned as it is, and `packageFolder` is not
        // looked at: a different folder under the same key has no effect until the last holder
        // lets go.
        if (std::shared_ptr<OrvWebProfile> existing = m_packages.value(key).lock())
            return existing;
        const QString folder = canonicalFolder(packageFolder);
        auto made = std::make_shared<Profile>();
        // The engine profile does not take ownership of either object, so each is made its child
        // to be deleted with it.
        made->engine->setUrlRequestInterceptor(new FileAccessInterceptor(folder, made->engine));
        made->engine->installUrlSchemeHandler(QByteArray(kOrvPackageScheme),
                                              new PackageFileHandler(folder, made->engine));
        // Held weakly, so the map does not keep a profile alive. Once its last holder is gone, the
        // next call finds an expired entry, makes a new profile and overwrites the entry.
        m_packages.insert(key, made);
        return made;
    }

    // A new profile for each call, so two callers share no cookies or cache.
    std::shared_ptr<OrvWebProfile> privateProfile() override { return std::make_shared<Profile>(); }

private:
    QHash<QString, std::weak_ptr<OrvWebProfile>> m_packages;
};

} // namespace

extern "C" Q_DECL_EXPORT OrvWebViews* orv_web_views(int level)
{
    // Checked before Views is made, so a caller of another level gets null without the engine
    // being started.
    if (level != kOrvWebViewsLevel)
        return nullptr;
    // The first successful call starts the engine, so it belongs on the GUI thread; later calls
    // return the same object, which the caller must not delete.
    static Views* const views = new Views; // lives for the rest of the run
    return views;
}
