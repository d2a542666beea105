#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "plugins/widgetpackage/WidgetPackageLog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMimeDatabase>
#include <QtCore/QPointer>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <QtWebEngineWidgets/QWebEngineView>

namespace {

// Every page address is orvwidget://package/<path inside the package folder>.
const QString kHost = QStringLiteral("package");

QString canonicalFolder(const QString& folder)
{
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

// The file of `path` (absolute or relative to the folder) when it lies inside
// the folder, links resolved; empty otherwise.
QString insideFolder(const QString& folder, const QString& path)
{
    if (folder.isEmpty())
        return QString();
    const QString file = QFileInfo(QDir(folder), path).canonicalFilePath();
    if (file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return QString();
    return file;
}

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
        const QString file = insideFolder(m_folder, relative);
        if (relative.isEmpty() || relative.startsWith(QLatin1String("..")) || file.isEmpty()
            || !QFileInfo(file).isFile()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* device = new QFile(file, job);
        if (!device->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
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
        if (!url.isLocalFile() && url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
            return;
        if (insideFolder(m_folder, url.toLocalFile()).isEmpty()) {
            qCWarning(lcWidgetPackage).noquote() << "[WidgetPageProfiles] file outside the package refused:"
                                                 << url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
            info.block(true);
        }
    }

private:
    const QString m_folder;
};

QHash<QString, std::weak_ptr<QWebEngineProfile>>& profiles()
{
    static QHash<QString, std::weak_ptr<QWebEngineProfile>> byPackage;
    return byPackage;
}

} // namespace

namespace WidgetPageProfiles {

void registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme)
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // A page may fetch its own files; the handler answers nothing else.
    scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

std::shared_ptr<QWebEngineProfile> profile(const QString& packageId, const QString& packageFolder)
{
    if (std::shared_ptr<QWebEngineProfile> existing = profiles().value(packageId).lock())
        return existing;
    const QString folder = canonicalFolder(packageFolder);
    // No storage name: off the record, nothing kept on disk.
    auto* made = new QWebEngineProfile();
    made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    made->setUrlRequestInterceptor(new FileAccessInterceptor(folder, made));
    made->installUrlSchemeHandler(QByteArray(kScheme), new PackageFileHandler(folder, made));
    std::shared_ptr<QWebEngineProfile> shared(made, [](QWebEngineProfile* gone) { delete gone; });
    profiles().insert(packageId, shared);
    return shared;
}

QUrl pageUrl(const QString& packageFolder, const QString& filePath)
{
    const QString folder = canonicalFolder(packageFolder);
    const QString file = insideFolder(folder, filePath);
    if (file.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(kHost);
    url.setPath(file.mid(folder.size()));
    return url;
}

QWebEnginePage* preparePage(QWebEngineView* view, const std::shared_ptr<QWebEngineProfile>& profile)
{
    QList<QPointer<QWebEnginePage>> earlier;
    for (QWebEnginePage* old : view->findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly))
        earlier.append(old);
    auto* page = new QWebEnginePage(profile.get(), view);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    view->setPage(page);
    // The view's earlier pages go now, while their profile is still held.
    for (const QPointer<QWebEnginePage>& old : std::as_const(earlier))
        if (old && old.data() != page)
            delete old.data();
    return page;
}

QString scriptLiteral(const QString& text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal.append(QLatin1Char('\''));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'\'' || u == u'"')
            literal.append(QLatin1Char('\\')).append(c);
        else if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == u'<' || u == u'>')
            literal.append(QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')));
        else
            literal.append(c);
    }
    literal.append(QLatin1Char('\''));
    return literal;
}

} // namespace WidgetPageProfiles
