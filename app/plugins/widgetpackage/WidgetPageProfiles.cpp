#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "plugins/widgetpackage/WidgetPackageLog.h"

#include "OrvWebModule.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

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

} // namespace

namespace WidgetPageProfiles {

std::shared_ptr<OrvWebProfile> profile(const QString& packageId, const QString& packageFolder)
{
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
