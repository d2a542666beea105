#pragma once
// Addresses of the maker's cloud service, built from the base URL of the
// current cloud type (production, test or development) and a fixed path.
// Host names, the public web site and the OAuth client credentials are
// deployment settings handed in with setSettings(); nothing secret is built in.
//
// Arguments are percent-encoded where they land (path segment or query
// value), so an id cannot change the shape of the address. Tokens never go
// into an address: send them with authorizationHeader().

#include <QtCore/QByteArray>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace CloudAPI {
// A fixed underlying type: a stored number outside the three (read as
// production) is then a valid value of the type, not undefined behaviour.
enum CloudType : int { Official = 0, Test = 1, Dev = 2 };

inline bool isTypeOfficial(int type) { return type == Official; }
inline bool isTypeTest(int type) { return type == Test; }
inline bool isTypeDev(int type) { return type == Dev; }
} // namespace CloudAPI

struct CloudServiceSettings
{
    // Base URLs (scheme, host, optional port), without a trailing slash.
    QString officialUrl = QStringLiteral("https://cloud.orvane.com");
    QString testUrl = QStringLiteral("https://cloud-test.orvane.com");
    QString devUrl = QStringLiteral("https://cloud-dev.orvane.com");
    QString webSiteUrl = QStringLiteral("https://www.orvane.com");
    // The code-hosting site of the third-party projects the pages link to
    // (the obs-websocket release the OBS form names).
    QString codeHostUrl = QStringLiteral("https://github.com");
    // A public site whose home page answers when the internet is reachable.
    QString probeSiteUrl = QStringLiteral("https://www.google.com");
    // The maker's software-update service (release information), production
    // and test hosts.
    QString softwareUpdateUrl = QStringLiteral("https://software.orvane.com");
    QString softwareUpdateTestUrl = QStringLiteral("http://software-test.orvane.com");
    // The application installer offered in the test cloud environment.
    QString softwareTestInstallerUrl =
        QStringLiteral("http://software-test.orvane.com/download/Orvane_Corvalen_Installer.dmg");
    // The publisher a companion installer must be signed by before it is started.
    QString installerPublisher = QStringLiteral("Orvane Technology");
    // The maker's support service, which takes feedback reports, and the
    // support mailbox the reports name.
    QString supportUrl = QStringLiteral("https://support.orvane.com");
    QString supportMailbox = QStringLiteral("support@orvane.com");
    // The maker's webcam engine on this computer (its main and ePTZ
    // WebSocket endpoints hang below this address).
    QString optivoEngineUrl = QStringLiteral("ws://127.0.0.1:42667");
    // Twitch, for the Twitch plug-in: the Helix API, the chat endpoint, the
    // chat server's own name (its PONG lines), the hosts of the chat pages
    // and of clip pages (space-separated), and the registered application's
    // client id (the build's ORV_TWITCH_CLIENT_ID, empty unless set).
    QString twitchHelixUrl = QStringLiteral("https://api.twitch.tv");
    QString twitchChatUrl = QStringLiteral("wss://irc-ws.chat.twitch.tv:443");
    QString twitchChatServer = QStringLiteral("tmi.twitch.tv");
    QString twitchChatPageHosts = QStringLiteral("www.twitch.tv");
    QString twitchClipHosts = QStringLiteral("clips.twitch.tv www.twitch.tv");
    QString twitchClientId = defaultTwitchClientId();
    // YouTube: the hosts the hidden live, channel and chat pages may open
    // from (space-separated, each with its sub-domains).
    QString youtubePageHosts = QStringLiteral("youtube.com");
    // Spotify: the accounts service and the Web API.
    QString spotifyAccountsUrl = QStringLiteral("https://accounts.spotify.com");
    QString spotifyApiUrl = QStringLiteral("https://api.spotify.com");

    // The client id the build was configured with (CMake ORV_TWITCH_CLIENT_ID).
    static QString defaultTwitchClientId();
    // OAuth client of the cloud service; empty unless configured.
    QString clientId;
    QString clientSecret;
};

class CloudServiceUrlManager
{
public:
    static void setCloudType(CloudAPI::CloudType type);
    static CloudAPI::CloudType getCloudType();

    static void setSettings(const CloudServiceSettings& settings);
    static CloudServiceSettings settings();

    // Base URL of the type: 2 development, 1 test, any other production.
    static QString getDomainUrl(CloudAPI::CloudType type);
    static QString getCloudClientID();
    static QString getCloudClientSecret();

    // The header that carries a bearer token with a request.
    static QPair<QByteArray, QByteArray> authorizationHeader(const QString& token);

    static QString getPluginVersionJson();
    static QString getIconBuilderUrl();
    static QString getOrvaneLoginUrl();
    static QString getRevokeTokenUrl();
    static QString getRefreshTokenUrl();
    static QString getRequestProfileUrl();
    static QString getRequestIdUrl();
    static QString getFullRequestIdCheckUrl(const QString& id);
    static QString getFaceBookAuthorizeUrl(const QString& requestId);
    static QString getFullAuthorizeUrl(const QString& requestType, const QString& requestId);
    static QString getPlatformAccountUrl();
    static QString getPlatformAccountAllUrl();
    static QString getFullPlatformAccountUrl(const QString& id);
    static QString getRefreshCdnAccountTokenUrl();
    static QString getTwitchToken();
    static QString getFullStreamsUrl(const QString& id);
    static QString getYoutubeCheckTokenInvalid(const QString& id);
    static QString getTwitchCheckTokenInvalid(const QString& id);
    static QString getFullChannelUrl(const QString& id);
    static QString getFullChatUrl(const QString& id);
    static QString getWidgetStoreUrl();
    static QString getWidgetStoreFullList();
    static QString getWidgetStoreUserFeedbackFullList();
    static QString getWidgetStoreUserFeedback(const QString& packageId);
    static QString getWidgetStoreFeedbackScoreUrl();
    static QString getWidgetStoreDownloadCountIncUrl(const QString& packageId);
    static QString getWidgetStoreWebChannelUrl(const QString& language);
    // The member token goes with the page request in authorizationHeader(),
    // not in the address.
    static QString getWidgetStorePackageDetailInfoPage(const QString& language, const QString& packageId);
    static QString getWidgetStoreHotkeyProfileUrl(const QString& language);
    static QString getWidgetStoreAudioProfileUrl(const QString& language);
    static QString getOBSGuideUrl();
    static QString getMicApoGuideUrl();
    static QString getSoftwarePrivacyUrl();

private:
    CloudServiceUrlManager() = delete;

    static CloudAPI::CloudType m_type;
};
