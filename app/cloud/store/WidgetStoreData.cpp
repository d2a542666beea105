#include "cloud/store/WidgetStoreData.h"

#include "cloud/store/StoreLog.h"

#include "CloudServiceUrlManager.h"
#include "OrvPaths.h"
#include "PlugInRemoteDownloader.h"
#include "records/OrvVersion.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

namespace WidgetStore {

namespace {

int defaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    return -1;
}

} // namespace

QString getDownloadFolderPath()
{
    QString folder = OrvPaths::path(OrvPaths::Downloads);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString getStoredPath(const QString& url)
{
    return getDownloadFolderPath() + urlFileName(QUrl(url, QUrl::TolerantMode));
}

QString getDownloadTempPath(const QString& name)
{
    return OrvPaths::filePath(OrvPaths::Temp, name);
}

QString getStoredPackageListFilePath()
{
    return getDownloadFolderPath() + QStringLiteral("WidgetList.json");
}

QString getPackageFullList()
{
    return CloudServiceUrlManager::getWidgetStoreFullList();
}

QString getUserFeedbackList()
{
    return CloudServiceUrlManager::getWidgetStoreUserFeedbackFullList();
}

QString getUserFeedbackScoreUrl()
{
    return CloudServiceUrlManager::getWidgetStoreFeedbackScoreUrl();
}

QString getDownloadCountIncUrl(const QString& id)
{
    return CloudServiceUrlManager::getWidgetStoreDownloadCountIncUrl(id);
}

QString getHotkeyProfileUrl(const QString& language)
{
    return CloudServiceUrlManager::getWidgetStoreHotkeyProfileUrl(language);
}

QString getAudioProfileUrl(const QString& language)
{
    return CloudServiceUrlManager::getWidgetStoreAudioProfileUrl(language);
}

QString getWebChannelUrl(const QString& language)
{
    return CloudServiceUrlManager::getWidgetStoreWebChannelUrl(language);
}

QString getEmbedWebUrl(const QString& language, const QString& id, const QString& token)
{
    Q_UNUSED(token)
    qCInfo(lcStore).noquote() << "[WidgetStore][getEmbedWebUrl][language, package id]" << language << id;
    return CloudServiceUrlManager::getWidgetStorePackageDetailInfoPage(language, id);
}

QJsonObject getProgressParams(const QString& requester, int progressType, int progress)
{
    return {{QStringLiteral("progressType"), progressType},
            {QStringLiteral("requester"), requester},
            {QStringLiteral("progress"), progress}};
}

QJsonObject getDownloadResultParams(int downloadType, int progressType, const QString& requester, const QString& path,
                                    bool success)
{
    return {{QStringLiteral("downloadType"), downloadType},
            {QStringLiteral("progressType"), progressType},
            {QStringLiteral("requester"), requester},
            {QStringLiteral("path"), path},
            {QStringLiteral("success"), success}};
}

QJsonObject getRemoveParams(const QString& requester, int progressType)
{
    return {{QStringLiteral("progressType"), progressType}, {QStringLiteral("requester"), requester}};
}

QJsonObject getCancelParams(const QString& requester, bool doingUpdate)
{
    return {{QStringLiteral("requester"), requester}, {QStringLiteral("doingUpdate"), doingUpdate}};
}

bool isPlatformCompatible(Platform platform)
{
    return platform == MacOS || platform == Web;
}

bool platformSupport(Platform platform)
{
    return platform != Windows;
}

bool runnableOnCurrentAp(const QString& minimumVersion)
{
    return !VersionNumberComparator()(QStringLiteral(ORV_APP_VERSION), minimumVersion);
}

Platform platformOf(const QString& packageId)
{
    const QString last = packageId.section(QLatin1Char('.'), -1);
    if (last == QLatin1String("win"))
        return Windows;
    if (last == QLatin1String("mac"))
        return MacOS;
    return Web;
}

bool isPackageKey(const QString& key)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(key).hasMatch();
}

QString urlFileName(const QUrl& url)
{
    return url.fileName(QUrl::FullyDecoded);
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

bool isCloudOrigin(const QUrl& url)
{
    const QUrl cloud(CloudServiceUrlManager::getDomainUrl(CloudServiceUrlManager::getCloudType()));
    if (!url.isValid() || !cloud.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    const QString cloudScheme = cloud.scheme().toLower();
    return scheme == cloudScheme && url.host().compare(cloud.host(), Qt::CaseInsensitive) == 0
           && url.port(defaultPort(scheme)) == cloud.port(defaultPort(cloudScheme));
}

QNetworkRequest cloudRequest(const QString& url, const QString& bearerToken)
{
    const QUrl target(url, QUrl::TolerantMode);
    QNetworkRequest request(target);
    if (isCloudOrigin(target)) {
        const auto header = CloudServiceUrlManager::authorizationHeader(bearerToken);
        request.setRawHeader(header.first, header.second);
    }
    return request;
}

bool isFetchableUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 || isCloudOrigin(url);
}

} // namespace WidgetStore
