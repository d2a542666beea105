#include "CloudHostTable.h"

#include "OrvSdkLog.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace CloudHostTable {

namespace {

using S = CloudServiceSettings;

// The entries of the first four keep the names the init object always gave
// them.
constexpr CloudHostRow kRows[] = {
    {"officialUrl", &S::officialUrl, "https://cloud.orvane.com", "official"},
    {"testUrl", &S::testUrl, "https://cloud-test.orvane.com", "test"},
    {"devUrl", &S::devUrl, "https://cloud-dev.orvane.com", "dev"},
    {"webSiteUrl", &S::webSiteUrl, "https://www.orvane.com", "webSite"},
    {"codeHostUrl", &S::codeHostUrl, "https://github.com", "codeHostUrl"},
    {"probeSiteUrl", &S::probeSiteUrl, "https://www.google.com", "probeSiteUrl"},
    {"softwareUpdateUrl", &S::softwareUpdateUrl, "https://software.orvane.com", "softwareUpdateUrl"},
    {"softwareUpdateTestUrl", &S::softwareUpdateTestUrl, "http://software-test.orvane.com", "softwareUpdateTestUrl"},
    {"supportUrl", &S::supportUrl, "https://support.orvane.com", "supportUrl"},
    // The webcam engine of the camera plug-in, a program on this computer.
    {"optivoEngineUrl", &S::optivoEngineUrl, "ws://127.0.0.1:42667", "optivoEngineUrl"},
    // Twitch, for the Twitch plug-in: the Helix API, the chat endpoint, the
    // chat server's own name, the chat-page and clip hosts (space-separated)
    // and the registered application's client id (the build's).
    {"twitchHelixUrl", &S::twitchHelixUrl, "https://api.twitch.tv", "twitchHelixUrl"},
    {"twitchChatUrl", &S::twitchChatUrl, "wss://irc-ws.chat.twitch.tv:443", "twitchChatUrl"},
    {"twitchChatServer", &S::twitchChatServer, "tmi.twitch.tv", "twitchChatServer"},
    {"twitchChatPageHosts", &S::twitchChatPageHosts, "www.twitch.tv", "twitchChatPageHosts"},
    {"twitchClipHosts", &S::twitchClipHosts, "clips.twitch.tv www.twitch.tv", "twitchClipHosts"},
    {"twitchClientId", &S::twitchClientId, ORV_TWITCH_CLIENT_ID, "twitchClientId"},
    // YouTube, for the YouTube plug-in: the hosts its hidden pages may open
    // from (space-separated, sub-domains included).
    {"youtubePageHosts", &S::youtubePageHosts, "youtube.com", "youtubePageHosts"},
    // Spotify, for the Spotify plug-in: the accounts service (authorisation
    // and tokens) and the Web API.
    {"spotifyAccountsUrl", &S::spotifyAccountsUrl, "https://accounts.spotify.com", "spotifyAccountsUrl"},
    {"spotifyApiUrl", &S::spotifyApiUrl, "https://api.spotify.com", "spotifyApiUrl"},
};

bool isSecureScheme(const QString& scheme)
{
    return scheme == QLatin1String("https") || scheme == QLatin1String("wss");
}

} // namespace

std::span<const CloudHostRow> rows()
{
    return kRows;
}

const CloudHostRow* find(const QString& key)
{
    for (const CloudHostRow& row : kRows)
        if (key == QLatin1String(row.key))
            return &row;
    return nullptr;
}

bool isLoopbackHost(const QString& host)
{
    const QString h = host.toLower();
    if (h == QLatin1String("localhost") || h == QLatin1String("::1") || h == QLatin1String("[::1]"))
        return true;
    const QStringList parts = h.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return parts.first() == QLatin1String("127");
}

bool accepts(const CloudHostRow& row, const QString& value)
{
    const QUrl wanted(QString::fromLatin1(row.absent));
    // A row whose default is a program on this computer (the webcam engine)
    // takes only addresses on this computer.
    if (isLoopbackHost(wanted.host())) {
        if (isLoopbackHost(QUrl(value).host()))
            return true;
        qCWarning(lcSdk).noquote() << "[CloudHosts] refused an address off this computer for" << row.key << ":" << value;
        return false;
    }
    if (!isSecureScheme(wanted.scheme()))
        return true;
    const QUrl given(value);
    if (isSecureScheme(given.scheme().toLower()) || isLoopbackHost(given.host()))
        return true;
    qCWarning(lcSdk).noquote() << "[CloudHosts] refused a plain address for" << row.key << ":" << value;
    return false;
}

QJsonObject toInitObject(const CloudServiceSettings& settings)
{
    QJsonObject o;
    for (const CloudHostRow& row : kRows)
        o.insert(QLatin1String(row.initName), settings.*row.member);
    return o;
}

void takeInitObject(const QJsonObject& hosts, CloudServiceSettings& settings)
{
    for (const CloudHostRow& row : kRows) {
        const QString value = hosts.value(QLatin1String(row.initName)).toString();
        if (!value.isEmpty() && accepts(row, value))
            settings.*row.member = value;
    }
}

} // namespace CloudHostTable
