#include "CloudServiceUrlManager.h"

#include <QtCore/QList>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

CloudAPI::CloudType CloudServiceUrlManager::m_type = CloudAPI::Official;

namespace {

CloudServiceSettings& currentSettings()
{
    static CloudServiceSettings settings;
    return settings;
}

QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// One argument as a path segment: everything but unreserved characters is
// percent-encoded, "/" included.
QString segment(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

using QueryItems = QList<QPair<QString, QString>>;

// base followed by encodedPath (whose arguments are already encoded) and the
// query items in the given order, each value percent-encoded.
QString build(const QString& base, const QString& encodedPath, const QueryItems& query = {})
{
    QUrl url(withoutTrailingSlash(base), QUrl::StrictMode);
    url.setPath(url.path(QUrl::FullyEncoded) + encodedPath, QUrl::StrictMode);
    if (!query.isEmpty()) {
        QUrlQuery q;
        for (const auto& item : query)
            q.addQueryItem(item.first, QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
        url.setQuery(q);
    }
    return url.toString(QUrl::FullyEncoded);
}

QString cloud(const QString& encodedPath, const QueryItems& query = {})
{
    return build(CloudServiceUrlManager::getDomainUrl(CloudServiceUrlManager::getCloudType()), encodedPath, query);
}

} // namespace

void CloudServiceUrlManager::setCloudType(CloudAPI::CloudType type)
{
    m_type = type;
}

CloudAPI::CloudType CloudServiceUrlManager::getCloudType()
{
    return m_type;
}

void CloudServiceUrlManager::setSettings(const CloudServiceSettings& settings)
{
    currentSettings() = settings;
}

CloudServiceSettings CloudServiceUrlManager::settings()
{
    return currentSettings();
}

QString CloudServiceUrlManager::getDomainUrl(CloudAPI::CloudType type)
{
    const CloudServiceSettings& s = currentSettings();
    if (CloudAPI::isTypeDev(type))
        return withoutTrailingSlash(s.devUrl);
    if (CloudAPI::isTypeTest(type))
        return withoutTrailingSlash(s.testUrl);
    return withoutTrailingSlash(s.officialUrl);
}

QString CloudServiceUrlManager::getCloudClientID()
{
    return currentSettings().clientId;
}

QString CloudServiceUrlManager::getCloudClientSecret()
{
    return currentSettings().clientSecret;
}

QPair<QByteArray, QByteArray> CloudServiceUrlManager::authorizationHeader(const QString& token)
{
    return {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()};
}

QString CloudServiceUrlManager::getPluginVersionJson() { return cloud(QStringLiteral("/cdn/zd77/plugin-version.json")); }
QString CloudServiceUrlManager::getIconBuilderUrl() { return cloud(QStringLiteral("/main/iconbuilder/")); }
QString CloudServiceUrlManager::getOrvaneLoginUrl() { return cloud(QStringLiteral("/api/v2/orv/login/")); }
QString CloudServiceUrlManager::getRevokeTokenUrl() { return cloud(QStringLiteral("/api/v2/orv/token/revoke/")); }
QString CloudServiceUrlManager::getRefreshTokenUrl() { return cloud(QStringLiteral("/api/v2/orv/token/refresh/")); }
QString CloudServiceUrlManager::getRequestProfileUrl() { return cloud(QStringLiteral("/api/v2/orv/user/")); }
QString CloudServiceUrlManager::getRequestIdUrl() { return cloud(QStringLiteral("/api/v2/orv/authentication/request/id/")); }

QString CloudServiceUrlManager::getFullRequestIdCheckUrl(const QString& id)
{
    return cloud(QStringLiteral("/api/v2/orv/authentication/request/id/check/") + segment(id) + QLatin1Char('/'));
}

QString CloudServiceUrlManager::getFaceBookAuthorizeUrl(const QString& requestId)
{
    return cloud(QStringLiteral("/api/v2/orv/authorize"),
                 {{QStringLiteral("client_id"), getCloudClientID()},
                  {QStringLiteral("request_type"), QStringLiteral("orv_facebook_login")},
                  {QStringLiteral("request_id"), requestId}});
}

QString CloudServiceUrlManager::getFullAuthorizeUrl(const QString& requestType, const QString& requestId)
{
    return cloud(QStringLiteral("/api/v2/orv/authorize/"),
                 {{QStringLiteral("client_id"), getCloudClientID()},
                  {QStringLiteral("request_type"), requestType},
                  {QStringLiteral("request_id"), requestId}});
}

QString CloudServiceUrlManager::getPlatformAccountUrl() { return cloud(QStringLiteral("/api/v2/orv/platform/accounts/")); }

QString CloudServiceUrlManager::getPlatformAccountAllUrl()
{
    return cloud(QStringLiteral("/api/v3/orv/platform/accounts/"),
                 {{QStringLiteral("params"), QStringLiteral("all")}, {QStringLiteral("refresh"), QStringLiteral("1")}});
}

QString CloudServiceUrlManager::getFullPlatformAccountUrl(const QString& id)
{
    return cloud(QStringLiteral("/api/v2/orv/platform/accounts/") + segment(id) + QLatin1Char('/'));
}

QString CloudServiceUrlManager::getRefreshCdnAccountTokenUrl()
{
    return cloud(QStringLiteral("/api/v2/orv/platform/accounts/refresh/"));
}

QString CloudServiceUrlManager::getTwitchToken() { return cloud(QStringLiteral("/api/v2/orv/platform/token/")); }

QString CloudServiceUrlManager::getFullStreamsUrl(const QString& id)
{
    return cloud(QStringLiteral("/api/v2/orv/streams/") + segment(id) + QLatin1Char('/'));
}

QString CloudServiceUrlManager::getYoutubeCheckTokenInvalid(const QString& id) { return getFullStreamsUrl(id); }
QString CloudServiceUrlManager::getTwitchCheckTokenInvalid(const QString& id) { return getFullStreamsUrl(id); }

QString CloudServiceUrlManager::getFullChannelUrl(const QString& id)
{
    return cloud(QStringLiteral("/api/v2/orv/channel/") + segment(id) + QLatin1Char('/'));
}

QString CloudServiceUrlManager::getFullChatUrl(const QString& id)
{
    return cloud(QStringLiteral("/api/v2/orv/related/urls/") + segment(id) + QLatin1Char('/'));
}

QString CloudServiceUrlManager::getWidgetStoreUrl() { return cloud(QStringLiteral("/widgetstore/corvalen/")); }
QString CloudServiceUrlManager::getWidgetStoreFullList() { return cloud(QStringLiteral("/api/v2/package/list/")); }

QString CloudServiceUrlManager::getWidgetStoreUserFeedbackFullList()
{
    return cloud(QStringLiteral("/api/v2/package/user/feedback/list/"));
}

QString CloudServiceUrlManager::getWidgetStoreUserFeedback(const QString& packageId)
{
    return cloud(QStringLiteral("/api/v2/package/user/feedback/list/"), {{QStringLiteral("package_id"), packageId}});
}

QString CloudServiceUrlManager::getWidgetStoreFeedbackScoreUrl()
{
    return cloud(QStringLiteral("/api/v2/package/feedback/score/"));
}

QString CloudServiceUrlManager::getWidgetStoreDownloadCountIncUrl(const QString& packageId)
{
    return cloud(QStringLiteral("/api/v2/package/inc_download_num/") + segment(packageId) + QLatin1Char('/'));
}

QString CloudServiceUrlManager::getWidgetStoreWebChannelUrl(const QString& language)
{
    return cloud(QLatin1Char('/') + segment(language) + QStringLiteral("/widgetstore/corvalen/widget_list_web.html/"),
                 {{QStringLiteral("page"), QStringLiteral("allpackages")}});
}

QString CloudServiceUrlManager::getWidgetStorePackageDetailInfoPage(const QString& language, const QString& packageId)
{
    return cloud(QLatin1Char('/') + segment(language) + QStringLiteral("/widgetstore/corvalen/widget_detail_web.html"),
                 {{QStringLiteral("pkid"), packageId}, {QStringLiteral("page"), QStringLiteral("allpackages")}});
}

QString CloudServiceUrlManager::getWidgetStoreHotkeyProfileUrl(const QString& language)
{
    return cloud(QLatin1Char('/') + segment(language) + QStringLiteral("/widgetstore/corvalen/hotkey_list.html/"));
}

QString CloudServiceUrlManager::getWidgetStoreAudioProfileUrl(const QString& language)
{
    return cloud(QLatin1Char('/') + segment(language) + QStringLiteral("/widgetstore/corvalen/audio_list.html/"));
}

QString CloudServiceUrlManager::getOBSGuideUrl() { return cloud(QStringLiteral("/cdn/media/OBS.pdf")); }

QString CloudServiceUrlManager::getMicApoGuideUrl()
{
    return build(currentSettings().webSiteUrl, QStringLiteral("/support/faq/vLO05Pko"));
}

QString CloudServiceUrlManager::getSoftwarePrivacyUrl()
{
    return build(currentSettings().webSiteUrl, QStringLiteral("/software_privacy"));
}

QString CloudServiceSettings::defaultTwitchClientId()
{
    return QStringLiteral(ORV_TWITCH_CLIENT_ID);
}
