/*
 * Prepares what a widget page needs to load: its package's web profile, its address under the
 * package scheme, and text quoted for use in a script. The functions keep no state of their own.
 */
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "plugins/widgetpackage/WidgetPackageLog.h"

#include "OrvPackagePages.h"
#include "OrvWebModule.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

using OrvPackagePages::canonicalFolder;
using OrvPackagePages::insideFolder;
using OrvPackagePages::kHost;

} // namespace

namespace WidgetPageProfiles {

std::shared_ptr<OrvWebProfile> profile(const QString& packageId, const QString& packageFolder)
{
    // Without the web engine there are no views, and callers get null.
    OrvWebViews* views = OrvWebModule::views();
    return views ? views->packageProfile(packageId, packageFolder) : nullptr;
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
    // Cutting off the folder keeps the leading slash: "/w/pkg/a/b.htm" in "/w/pkg" becomes
    // "/a/b.htm".
    url.setPath(file.mid(folder.size()));
    return url;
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
