/*
 * Answers a client's sign-in and player requests from state held in one object, so tests can
 * script each outcome. Every request enters through answer(), which tries the replies set by a
 * test first and then hands over to authorize(), token() or webApi(). The three are tied by shared
 * fields: authorize() leaves the redirect and challenge that token() checks, and token() leaves
 * the access token that webApi() demands. Player commands change m_model, and the later GET
 * replies are built from it. The server has to be listening before its address is handed out.
 */
#include "FakeSpotifyService.h"

#include "FakeHelixService.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

namespace {

// The HTTP status and the body are set separately, so a caller that also puts a status inside the
// body, as with apiError(), has to pass the same number twice.
LoopbackHttpServer::Route json(int status, const QJsonObject& body)
{
    LoopbackHttpServer::Route route;
    route.status = status;
    route.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    route.contentType = "application/json; charset=utf-8";
    return route;
}

// The 204 reply of accepted player commands, and of the player state when nothing is playing back;
// body and content type stay at the Route defaults.
LoopbackHttpServer::Route noContent()
{
    LoopbackHttpServer::Route route;
    route.status = 204;
    return route;
}

// Web API errors nest status and message under "error", while authorize() and token() send "error"
// as a plain string. The two shapes are not interchangeable for a client that parses them.
QJsonObject apiError(int status, const QString& message)
{
    return {{QStringLiteral("error"), QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("message"), message}}}};
}

// A form body: names and values percent-decoded, "+" a blank.
QMap<QString, QString> formOf(const QByteArray& body)
{
    // A repeated name keeps its last value, because insert() replaces the earlier one.
    QMap<QString, QString> items;
    for (QByteArray pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        // Blanks are restored before percent-decoding, so an encoded plus survives: "1%2B2+3"
        // becomes "1%2B2 3" here and "1+2 3" after decoding. In the other order both would turn
        // into blanks.
        pair.replace('+', ' ');
        // Only the first "=" separates, so a value may contain more of them; a pair without one
        // becomes a name with an empty value.
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        items.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                     QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return items;
}

// Cuts the query off the raw request target, so "/v1/me/player/play?device_id=x" compares equal to
// "/v1/me/player/play".
QString pathOf(const QByteArray& target)
{
    const qsizetype q = target.indexOf('?');
    return QString::fromLatin1(q < 0 ? target : target.left(q));
}

} // namespace

FakeSpotifyService::FakeSpotifyService(QObject* parent)
    : QObject(parent)
{
    // The handler captures this, which holds because m_server is a member and goes away with the
    // object. It returns a route for every request, so the optional is never empty.
    m_server.setHandler([this](const LoopbackHttpServer::Request& request) -> std::optional<LoopbackHttpServer::Route> {
        return answer(request);
    });
    // One active and one idle device: commands without a device_id land on the computer, and the
    // phone is there as a target for a transfer or an explicit device_id.
    m_model.devices = {Device{QStringLiteral("device-computer"), QStringLiteral("Studio Computer"),
                              QStringLiteral("Computer"), true, 60},
                       Device{QStringLiteral("device-phone"), QStringLiteral("Pocket Phone"),
                              QStringLiteral("Smartphone"), false, 30}};
    m_profile = {{QStringLiteral("id"), QStringLiteral("fake-user-1")},
                 {QStringLiteral("display_name"), QStringLiteral("Fake Listener")},
                 {QStringLiteral("email"), QStringLiteral("listener@example.com")},
                 {QStringLiteral("product"), QStringLiteral("premium")},
                 {QStringLiteral("country"), QStringLiteral("SE")}};
}

bool FakeSpotifyService::start()
{
    return m_server.listen();
}

// The port is read from the server at each call, so start() belongs before this and before the
// methods that pass the address on.
QString FakeSpotifyService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port());
}

void FakeSpotifyService::pointRowsAt(CloudServiceSettings& hosts) const
{
    hosts.spotifyAccountsUrl = baseUrl();
    hosts.spotifyApiUrl = baseUrl();
}

// Reads the whole settings, changes the two rows and stores the whole again, as setSettings()
// takes a complete set. The change holds for the process, not just for this object.
void FakeSpotifyService::pointSpotifyHostsAt() const
{
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    pointRowsAt(hosts);
    CloudServiceUrlManager::setSettings(hosts);
}

bool FakeSpotifyService::writeHosts(const QString& commonSettingFile) const
{
    return FakeHelixService::writeHostRows(commonSettingFile, {{QStringLiteral("spotifyAccountsUrl"), baseUrl()},
                                                               {QStringLiteral("spotifyApiUrl"), baseUrl()}});
}

// Takes effect at once for all three checks: the client_id in authorize(), the form fields of the
// code grant and the Basic header of the refresh grant. Tokens already handed out stay valid.
void FakeSpotifyService::setClient(const QString& id, const QString& secret)
{
    m_clientId = id;
    m_clientSecret = secret;
}

// Matches on the path alone, whatever the method or query, and keeps the order of the log. A path
// passed in with a query would match nothing.
QList<LoopbackHttpServer::Request> FakeSpotifyService::requestsTo(const QString& path) const
{
    QList<LoopbackHttpServer::Request> out;
    for (const LoopbackHttpServer::Request& r : m_server.requests())
        if (pathOf(r.target) == path)
            out.append(r);
    return out;
}

// Order decides here. A reply from setReply() wins over everything, including the token reply and
// the bearer check, and leaves the model untouched. A known accounts path with the wrong method
// falls through to the 404.
LoopbackHttpServer::Route FakeSpotifyService::answer(const LoopbackHttpServer::Request& request)
{
    const QUrl url(QString::fromLatin1(request.target), QUrl::TolerantMode);
    const QString path = url.path();
    if (m_replies.contains(path))
        return m_replies.value(path);
    if (request.method == "GET" && path == QLatin1String("/authorize"))
        return authorize(url);
    // A reply set for the token endpoint skips token() entirely, so no code is used up, no refusal
    // is counted down and m_grants stays as it was.
    if (request.method == "POST" && path == QLatin1String("/api/token"))
        return m_tokenReply ? *m_tokenReply : token(request);
    if (path.startsWith(QLatin1String("/v1/")))
        return webApi(request, url);
    return json(404, apiError(404, QStringLiteral("Service not found")));
}

// Plays the consent page: checks the request, remembers what token() will need and sends the
// browser back to the redirect address with either a code or an error.
LoopbackHttpServer::Route FakeSpotifyService::authorize(const QUrl& url)
{
    // The state is everything after "state=" up to the next item: it holds
    // an address with its own query.
    const QUrlQuery query(url);
    const QString redirect = query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    // A bad request gets a plain 400 instead of a redirect, since the redirect address is only
    // used once the client id and response type have passed.
    if (query.queryItemValue(QStringLiteral("client_id")) != m_clientId || redirect.isEmpty()
        || query.queryItemValue(QStringLiteral("response_type")) != QLatin1String("code"))
        return json(400, {{QStringLiteral("error"), QStringLiteral("invalid_request")}});
    QUrl back(redirect);
    // Starts from the query the redirect address already has, so "cb?x=1" comes back as
    // "cb?x=1&code=...&state=..." with x kept.
    QUrlQuery items(back);
    if (m_refuseConsent) {
        items.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    } else {
        // The code text is the same constant every time, so the stored redirect and challenge are
        // what tie it to the latest authorisation. An absent code_challenge is stored as empty,
        // which turns the PKCE check in token() off.
        m_codeIssued = true;
        m_codeRedirect = redirect;
        m_codeClient = m_clientId;
        m_codeChallenge = query.queryItemValue(QStringLiteral("code_challenge"));
        items.addQueryItem(QStringLiteral("code"), QLatin1String(kCode));
    }
    // The state was fully decoded above and must be encoded again, or its own separators would
    // split it: "x?a=1&b=2" has to travel as "x%3Fa%3D1%26b%3D2", otherwise b would arrive as a
    // separate item.
    items.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
    back.setQuery(items);
    LoopbackHttpServer::Route route;
    route.status = 302;
    route.location = back.toEncoded();
    return route;
}

// Handles both grants with one counter, m_grants, that numbers the tokens. A first code grant
// gives access-1 and refresh-1; a renewal then gives access-2 and keeps refresh-1; another code
// grant gives access-3 and refresh-3. Only the latest access token is held, so each grant ends the
// one before.
LoopbackHttpServer::Route FakeSpotifyService::token(const LoopbackHttpServer::Request& request)
{
    const QMap<QString, QString> form = formOf(request.body);
    const QString grant = form.value(QStringLiteral("grant_type"));
    const auto invalid = [](const QString& error) { return json(400, {{QStringLiteral("error"), error}}); };
    if (grant == QLatin1String("authorization_code")) {
        if (form.value(QStringLiteral("client_id")) != m_clientId || form.value(QStringLiteral("client_secret")) != m_clientSecret)
            return invalid(QStringLiteral("invalid_client"));
        // The redirect_uri must equal the one given to authorize() character for character. A
        // failed attempt returns before m_codeIssued is cleared, so the code can still be redeemed
        // by a correct request.
        if (!m_codeIssued || form.value(QStringLiteral("code")) != QLatin1String(kCode)
            || form.value(QStringLiteral("redirect_uri")) != m_codeRedirect)
            return invalid(QStringLiteral("invalid_grant"));
        if (!m_codeChallenge.isEmpty()) {
            const QByteArray verifier = form.value(QStringLiteral("code_verifier")).toLatin1();
            // The verifier's SHA-256 digest has 32 bytes, which is 44 Base64 characters with
            // padding and 43 without. The challenge travels in the URL-safe, unpadded form, so any
            // other encoding would never compare equal.
            const QByteArray challenge = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                             .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
            if (verifier.isEmpty() || QString::fromLatin1(challenge) != m_codeChallenge)
                return invalid(QStringLiteral("invalid_grant"));
        }
        m_codeIssued = false;  // a code is good once
        ++m_grants;
        m_accessToken = QStringLiteral("fake-spotify-access-%1").arg(m_grants);
        m_refreshToken = QStringLiteral("fake-spotify-refresh-%1").arg(m_grants);
        return json(200, {{QStringLiteral("access_token"), m_accessToken},
                          {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                          {QStringLiteral("expires_in"), 3600},
                          {QStringLiteral("refresh_token"), m_refreshToken},
                          {QStringLiteral("scope"), QStringLiteral("user-read-private user-read-email")}});
    }
    if (grant == QLatin1String("refresh_token")) {
        // Scripted refusals come before any credential check, so each refresh request uses one up
        // whatever it contains. With a count of 2, the first two get the set reply and the third
        // is checked. Code grants do not touch the count.
        if (m_renewalRefusals > 0) {
            --m_renewalRefusals;
            return m_renewalRefusal;
        }
        // The refresh grant takes the client from the header, not from the form: "id:secret" in
        // UTF-8, then Base64. The comparison is exact, including the case of "Basic".
        const QByteArray basic = "Basic " + QStringLiteral("%1:%2").arg(m_clientId, m_clientSecret).toUtf8().toBase64();
        if (request.headers.value("authorization") != basic)
            return invalid(QStringLiteral("invalid_client"));
        // The empty test matters before the first grant: a form without refresh_token yields an
        // empty string, which would otherwise equal the empty m_refreshToken.
        if (m_refreshToken.isEmpty() || form.value(QStringLiteral("refresh_token")) != m_refreshToken)
            return invalid(QStringLiteral("invalid_grant"));
        // No refresh_token is sent in this reply, and m_refreshToken stays, so the client must go
        // on using the one it has.
        ++m_grants;
        m_accessToken = QStringLiteral("fake-spotify-access-%1").arg(m_grants);
        return json(200, {{QStringLiteral("access_token"), m_accessToken},
                          {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                          {QStringLiteral("expires_in"), 3600},
                          {QStringLiteral("scope"), QStringLiteral("user-read-private user-read-email")}});
    }
    return invalid(QStringLiteral("unsupported_grant_type"));
}

// An empty id means the active device, any other id must match exactly, and nullptr means neither
// was found. The pointer leads into m_model.devices, so it must not be kept across a change to
// that list.
FakeSpotifyService::Device* FakeSpotifyService::deviceFor(const QString& id)
{
    for (Device& device : m_model.devices)
        if (id.isEmpty() ? device.active : device.id == id)
            return &device;
    return nullptr;
}

QJsonObject FakeSpotifyService::devicesJson() const
{
    QJsonArray list;
    for (const Device& device : m_model.devices)
        list.append(QJsonObject{{QStringLiteral("id"), device.id},
                                {QStringLiteral("is_active"), device.active},
                                {QStringLiteral("name"), device.name},
                                {QStringLiteral("type"), device.type},
                                {QStringLiteral("volume_percent"), device.volume}});
    return {{QStringLiteral("devices"), list}};
}

QJsonObject FakeSpotifyService::playerJson() const
{
    // Stays an empty object when no device is active.
    QJsonObject device;
    for (const Device& d : m_model.devices)
        if (d.active)
            device = QJsonObject{{QStringLiteral("id"), d.id},
                                 {QStringLiteral("is_active"), true},
                                 {QStringLiteral("name"), d.name},
                                 {QStringLiteral("type"), d.type},
                                 {QStringLiteral("volume_percent"), d.volume}};
    // value() gives an empty name for an index outside the list, so an emptied track list does not
    // break the reply.
    const QString name = m_model.tracks.value(m_model.track);
    // Just the name follows the model; duration (180000 ms, three minutes), artist and album are
    // the same for each track.
    const QJsonObject item{
        {QStringLiteral("type"), QStringLiteral("track")},
        {QStringLiteral("name"), name},
        {QStringLiteral("duration_ms"), 180000},
        {QStringLiteral("artists"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Fake Band")}}}},
        {QStringLiteral("album"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("Fake Album")},
                     {QStringLiteral("images"),
                      QJsonArray{QJsonObject{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:1/cover.jpg")}}}}}}};
    return {{QStringLiteral("device"), device},
            {QStringLiteral("shuffle_state"), m_model.shuffle},
            {QStringLiteral("repeat_state"), m_model.repeat},
            {QStringLiteral("progress_ms"), m_model.progressMs},
            {QStringLiteral("is_playing"), m_model.playing},
            {QStringLiteral("currently_playing_type"), QStringLiteral("track")},
            {QStringLiteral("item"), item}};
}

LoopbackHttpServer::Route FakeSpotifyService::webApi(const LoopbackHttpServer::Request& request, const QUrl& url)
{
    const QByteArray authorization = request.headers.value("authorization");
    // The empty test keeps a bare "Bearer " header from matching before a token exists. This check
    // precedes all paths, so even an unknown one gets 401 without a token.
    if (m_accessToken.isEmpty() || authorization != "Bearer " + m_accessToken.toUtf8())
        return json(401, apiError(401, QStringLiteral("Invalid access token")));
    const QString path = url.path();
    const QUrlQuery query(url);
    const QString deviceId = query.queryItemValue(QStringLiteral("device_id"));
    const QByteArray& method = request.method;

    if (method == "GET" && path == QLatin1String("/v1/me"))
        return json(200, m_profile);
    if (method == "GET" && path == QLatin1String("/v1/me/player/devices"))
        return json(200, devicesJson());
    if (method == "GET" && path == QLatin1String("/v1/me/player"))
        return m_model.hasPlayback ? json(200, playerJson()) : noContent();

    const bool put = method == "PUT";
    const bool post = method == "POST";
    // Moves playback to another device. A body that is not valid JSON or lacks device_ids gives an
    // empty array, so it ends in the same 400 as a list of two.
    if (put && path == QLatin1String("/v1/me/player")) {
        const QJsonArray ids = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("device_ids")).toArray();
        if (ids.size() != 1)
            return json(400, apiError(400, QStringLiteral("Bad device_ids")));
        const QString target = ids.first().toString();
        bool found = false;
        // The loop runs to the end without a break, since the other devices must lose their active
        // flag for the target to be the single active one.
        for (Device& device : m_model.devices) {
            device.active = device.id == target;
            found = found || device.active;
        }
        if (!found)
            return json(404, apiError(404, QStringLiteral("Device not found")));
        // Playback exists from now on, so the next GET of the player returns a state instead of
        // 204; playing itself is not changed.
        m_model.hasPlayback = true;
        return noContent();
    }
    Device* device = deviceFor(deviceId);
    // Method and path must both fit, so a POST to play or a PUT to next is an unknown service. The
    // unknown path is reported before a missing device, and the endsWith() tests below rely on
    // this list having let only these seven through.
    const bool command = (put && (path == QLatin1String("/v1/me/player/play") || path == QLatin1String("/v1/me/player/pause")
                                  || path == QLatin1String("/v1/me/player/volume") || path == QLatin1String("/v1/me/player/shuffle")
                                  || path == QLatin1String("/v1/me/player/repeat")))
                         || (post && (path == QLatin1String("/v1/me/player/next") || path == QLatin1String("/v1/me/player/previous")));
    if (!command)
        return json(404, apiError(404, QStringLiteral("Service not found")));
    if (!device)
        return json(404, apiError(404, QStringLiteral("Player command failed: No active device found")));
    // The track index wraps both ways. With three tracks, next from 2 gives 3 % 3 = 0, and
    // previous from 0 gives (0 + 3 - 1) % 3 = 2; adding the size first avoids a negative
    // remainder. qMax() keeps the divisor at 1 when the list is empty.
    if (path.endsWith(QLatin1String("/play")))
        m_model.playing = true;
    else if (path.endsWith(QLatin1String("/pause")))
        m_model.playing = false;
    else if (path.endsWith(QLatin1String("/next")))
        m_model.track = (m_model.track + 1) % qMax(1, int(m_model.tracks.size()));
    else if (path.endsWith(QLatin1String("/previous")))
        m_model.track = (m_model.track + int(m_model.tracks.size()) - 1) % qMax(1, int(m_model.tracks.size()));
    else if (path.endsWith(QLatin1String("/volume"))) {
        // A missing or non-numeric volume_percent leaves ok false and is refused like 101 or -1; 0
        // and 100 are accepted. Volume belongs to the addressed device, while the other commands
        // change state shared by all devices.
        bool ok = false;
        const int volume = query.queryItemValue(QStringLiteral("volume_percent")).toInt(&ok);
        if (!ok || volume < 0 || volume > 100)
            return json(400, apiError(400, QStringLiteral("Invalid volume")));
        device->volume = volume;
    } else if (path.endsWith(QLatin1String("/shuffle"))) {
        // Only the exact text "true" switches shuffle on; anything else, even a missing state,
        // switches it off without an error.
        m_model.shuffle = query.queryItemValue(QStringLiteral("state")) == QLatin1String("true");
    } else if (path.endsWith(QLatin1String("/repeat"))) {
        const QString state = query.queryItemValue(QStringLiteral("state"));
        if (state != QLatin1String("off") && state != QLatin1String("track") && state != QLatin1String("context"))
            return json(400, apiError(400, QStringLiteral("Invalid state")));
        m_model.repeat = state;
    }
    return noContent();
}
