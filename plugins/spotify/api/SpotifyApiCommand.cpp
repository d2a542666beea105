// The client itself, its request makers and its authorisation half: the
// authorisation address, the code from the browser's redirect, the token
// exchange, the refresh and the profile queries. The player requests are in
// SpotifyPlayerRequests.cpp.

#include "SpotifyApiCommand.h"

#include "api/OrvHttpServer.h"
#include "api/SpotifyApiLog.h"
#include "api/SpotifyApiReplies.h"

#include "network/ReplyTimeout.h"

#include "CloudServiceUrlManager.h"
#include "OrvClock.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

using namespace SpotifyApi;

namespace {

// The client whose login the loopback receiver serves (the latest
// getAuthCode); it stops the receiver when its login ends.
QPointer<SpotifyApiCommand>& loginOwner()
{
    // The QPointer turns null by itself when the client is destroyed, so no dangling owner
    // remains. The static is shared by the clients of the process.
    static QPointer<SpotifyApiCommand> owner;
    return owner;
}

// The alphabet holds 26 + 26 + 10 + 2 = 64 characters, so bounded(64) reaches each of them and not
// the closing NUL. Each character carries 6 bits: the 43 of a nonce give 258. None of them needs
// percent-encoding in a query.
QString randomUrlSafe(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    QString out;
    out.reserve(length);
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[random->bounded(64)]);
    return out;
}

// Compares without stopping at the first difference.
bool sameText(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    // A differing pair leaves bits set in diff ('a' ^ 'b' is 3) that later equal pairs cannot
    // clear. Two empty strings compare equal, so a caller must rule out an empty expected value
    // itself.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff == 0;
}

QString accountsBase()
{
    // Trailing slashes go because callers append a path that starts with "/": a row ending in "/"
    // would otherwise give "//api/token".
    QString base = CloudServiceUrlManager::settings().spotifyAccountsUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString apiBase()
{
    QString base = CloudServiceUrlManager::settings().spotifyApiUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// The value is percent-encoded, so "a&b=c" goes out as "a%26b%3Dc" and cannot start a new item.
// The name goes in as it is: pass names that need no encoding.
QByteArray formItem(const char* name, const QString& value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

// A target's path and item names, without the values (codes, nonces).
QString withoutValues(const QString& target)
{
    // Turns "/?code=abc&state=x" into "/?code=…&state=…". A target without "?" comes back
    // unchanged.
    const qsizetype mark = target.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return target;
    QStringList names;
    for (const QString& item : target.mid(mark + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
        names << item.section(QLatin1Char('='), 0, 0) + QStringLiteral("=…");
    return target.left(mark + 1) + names.join(QLatin1Char('&'));
}

// The object without its token members, for a log line.
QJsonObject withoutTokens(QJsonObject object)
{
    // The parameter is a copy, so the caller's object keeps its tokens. Only top-level members are
    // removed.
    object.remove(QStringLiteral("access_token"));
    object.remove(QStringLiteral("refresh_token"));
    return object;
}

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// ---------------------------------------------------------------- the client

SpotifyApiCommand::Impl::Impl(SpotifyApiCommand* owner)
    : q(owner), networkManager(new QNetworkAccessManager(owner))
{
}

QString SpotifyApiCommand::defaultScope()
{
    return QStringLiteral("user-read-private user-read-email user-modify-playback-state "
                          "user-read-playback-state user-read-currently-playing");
}

QString SpotifyApiCommand::relayPageUrl()
{
    QString site = CloudServiceUrlManager::settings().webSiteUrl;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/oauth/auth_v2.0.php");
}

SpotifyApiCommand::SpotifyApiCommand(QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(this))
{
    // Emitting cancelRequest is the way to cancel: it runs onRequestCancelled on the same object.
    connect(this, &SpotifyApiCommand::cancelRequest, this, &SpotifyApiCommand::onRequestCancelled);
}

SpotifyApiCommand::~SpotifyApiCommand()
{
    // Only the owner stops the shared receiver: a client destroyed during another one's login must
    // leave it listening. The comparison still works here because a QPointer is cleared later, in
    // ~QObject.
    if (loginOwner() == this) {
        OrvHttpServer::getInstance()->stopListening();
        loginOwner() = nullptr;
    }
}

void SpotifyApiCommand::setAccessToken(const QString& token)
{
    d->accessToken = token;
}

void SpotifyApiCommand::setRefreshToken(const QString& token)
{
    d->refreshToken = token;
}

bool SpotifyApiCommand::isLoginPending() const
{
    // The receiver serves one client at a time, so the flag counts only together with the
    // ownership. getAuthCode on another client clears the flag and takes the ownership over.
    return d->loginPending && loginOwner() == this;
}

// ---------------------------------------------------------------- requests

namespace {
// The token is written into the header when the request is built, so setAccessToken or a refresh
// affects later requests, not those already sent.
QNetworkRequest jsonRequest(const QString& url, const QString& token)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Authorization"), QStringLiteral("Bearer %1").arg(token).toUtf8());
    return request;
}
} // namespace

QNetworkReply* SpotifyApiCommand::Impl::timed(QNetworkReply* reply) const
{
    // Not Qt's transfer time-out: it counts the time the GUI thread was held
    // elsewhere too, and would cancel an answer that came meanwhile.
    ReplyTimeout::arm(reply, OrvClock::scaled(transferTimeout));
    return reply;
}

QNetworkReply* SpotifyApiCommand::Impl::makeGetRequest(const QString& url)
{
    return timed(networkManager->get(jsonRequest(url, accessToken)));
}

QNetworkReply* SpotifyApiCommand::Impl::makePutRequest(const QString& url, const QString& body)
{
    return timed(networkManager->put(jsonRequest(url, accessToken), body.toUtf8()));
}

QNetworkReply* SpotifyApiCommand::Impl::makePostRequest(const QString& url, const QString& body)
{
    return timed(networkManager->post(jsonRequest(url, accessToken), body.toUtf8()));
}

int SpotifyApiCommand::Impl::retryAfterValue(const QByteArray& header)
{
    // The header's bytes as they came: only the ASCII blanks around the
    // digits are HTTP's own whitespace. A Latin-1 no-break space (0xA0) is
    // none, and a value it surrounds is not a number.
    bool ok = false;
    // toInt fails for text, an empty value and numbers beyond int: "30" gives 30, while
    // "99999999999" and a date give 0. A minus sign is accepted, so the handlers below test for
    // more than 0.
    const int value = header.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

int SpotifyApiCommand::Impl::verifyApiLimitReached(QNetworkReply* reply)
{
    if (!reply || !reply->hasRawHeader(QByteArrayLiteral("Retry-After")))
        return -1;
    const int value = retryAfterValue(reply->rawHeader(QByteArrayLiteral("Retry-After")));
    qCWarning(lcSpotifyApi).noquote() << "[SpotifyService][GetPlayer][Error][Retry-After] " + QString::number(value);
    return value;
}

QJsonObject SpotifyApiCommand::Impl::parseTokens(const QJsonObject& reply)
{
    QJsonObject result;
    // An "error" member gives an empty result even if tokens stand beside it.
    if (reply.contains(QStringLiteral("error"))) {
        qCCritical(lcSpotifyApi).noquote() << "[SpotifyService][ParseTokens][ComingData]" << compact(withoutTokens(reply));
        return result;
    }
    // toString() gives an empty string for a missing member and for another JSON type, so both
    // count as no token. A refresh token without an access token is dropped; an access token alone
    // is a full result, so callers look for each member before they store it.
    const QString access = reply.value(QStringLiteral("access_token")).toString();
    if (access.isEmpty())
        return result;
    result.insert(QStringLiteral("access_token"), access);
    const QString refresh = reply.value(QStringLiteral("refresh_token")).toString();
    if (!refresh.isEmpty())
        result.insert(QStringLiteral("refresh_token"), refresh);
    return result;
}

// ---------------------------------------------------------------- reply handlers

namespace {

using SpotifyReplies::Body;
using SpotifyReplies::readBody;

// Steps 1 and 2 of every handler: the sender is a network reply that did
// not fail. Emits the failure result (task `t`) and writes its "error" into
// `out` when there is one; nullptr when the handler stops.
QNetworkReply* replyOf(SpotifyApiCommand* q, QObject* sender, const QString& t, QJsonObject* out)
{
    // A failure goes two ways: into `out` for a caller that waits, and as a response to the
    // listeners. `out` is null for handlers that have no such caller.
    auto fail = [&](const QJsonValue& error) {
        if (out)
            out->insert(QStringLiteral("error"), error);
        emit q->response(QJsonObject{{QStringLiteral("task"), t}, {QStringLiteral("error"), error}});
    };
    // The handlers are given the data of a QPointer, which is null when the reply was deleted
    // before they ran.
    if (!sender) {
        qCCritical(lcSpotifyApi).noquote() << "[SpotifyService] sender() nullptr" << t;
        fail(QStringLiteral("sender() nullptr"));
        return nullptr;
    }
    auto* reply = qobject_cast<QNetworkReply*>(sender);
    if (!reply) {
        qCCritical(lcSpotifyApi).noquote() << "[SpotifyService] reply() nullptr" << t;
        fail(QStringLiteral("reply() nullptr"));
        return nullptr;
    }
    return reply;
}

// True means the reply is finished with: the response is out and the deletion scheduled, so the
// caller just returns. On false the reply is still the caller's, which reads the body and then
// calls deleteLater.
bool failed(SpotifyApiCommand* q, QNetworkReply* reply, const QString& t, QJsonObject* out)
{
    if (reply->error() == QNetworkReply::NoError)
        return false;
    const QString text = reply->errorString();
    qCCritical(lcSpotifyApi).noquote() << "[SpotifyService] reply error" << text;
    if (out)
        out->insert(QStringLiteral("error"), text);
    reply->deleteLater();
    emit q->response(QJsonObject{{QStringLiteral("task"), t}, {QStringLiteral("error"), text}});
    return true;
}

// Takes the answer to getAuthToken. Each way out emits one response with the task "tokenDidGet",
// so a listener needs to wait for that name alone.
void handleTokenExchange(SpotifyApiCommand::Impl* d, QObject* sender)
{
    const QString task = QStringLiteral("tokenDidGet");
    QNetworkReply* reply = replyOf(d->q, sender, task, nullptr);
    if (!reply || failed(d->q, reply, task, nullptr))
        return;
    // onRequestCancelled does not abort a running exchange, so its answer can arrive after the
    // cancel. It is dropped here unread, before a token is stored.
    if (d->cancelled) {
        reply->deleteLater();
        emit d->q->response(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("error"), QStringLiteral("cancel login by user")}});
        return;
    }
    const Body body = readBody(reply);
    reply->deleteLater();
    if (!body.error.isEmpty()) {
        emit d->q->response(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("error"), body.error}});
        return;
    }
    QJsonObject result = SpotifyApiCommand::Impl::parseTokens(body.object);
    // Each token is replaced only when the answer brings one, so an answer without a refresh token
    // leaves the kept one in place. The emitted result holds the tokens themselves: do not log it
    // whole.
    if (result.contains(QStringLiteral("access_token")))
        d->accessToken = result.value(QStringLiteral("access_token")).toString();
    if (result.contains(QStringLiteral("refresh_token")))
        d->refreshToken = result.value(QStringLiteral("refresh_token")).toString();
    result.insert(QStringLiteral("task"), task);
    emit d->q->response(result);
}

// The rate limit is tested before the failure test: the real limit answer,
// 429 with Retry-After, is a failed reply to the network layer.
bool rateLimited(SpotifyApiCommand* q, QNetworkReply* reply, const char* line, QJsonObject* out)
{
    const int wait = SpotifyApiCommand::Impl::verifyApiLimitReached(reply);
    // A missing, zero or unreadable Retry-After is no limit here, so a 429 of that kind goes on to
    // failed(). On true the reply is scheduled for deletion, and listeners get apiLimitReached
    // instead of a response.
    if (wait <= 0)
        return false;
    if (line)
        qCCritical(lcSpotifyApi).noquote() << line << wait;
    if (out)
        out->insert(QStringLiteral("error"), 429);
    reply->deleteLater();
    emit q->apiLimitReached(wait);
    return true;
}

// Runs inside the wait of refreshAccessToken and fills its `out`. The || chain stops at the first
// test that ended the reply, so the next one does not report it again. Transfer failures carry the
// task "refreshAccessToken", while later outcomes carry "tokenDidUpdate"; a listener needs both
// names.
void handleRefresh(SpotifyApiCommand::Impl* d, QObject* sender, QJsonObject* out)
{
    QNetworkReply* reply = replyOf(d->q, sender, QStringLiteral("refreshAccessToken"), out);
    if (!reply || rateLimited(d->q, reply, "refreshAccessToken verifyApiLimitReached", out)
        || failed(d->q, reply, QStringLiteral("refreshAccessToken"), out))
        return;
    const QString task = QStringLiteral("tokenDidUpdate");
    const Body body = readBody(reply);
    reply->deleteLater();
    if (!body.error.isEmpty()) {
        // The waiting caller gets the number 403, the listeners the reader's text.
        out->insert(QStringLiteral("error"), 403);
        emit d->q->response(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("error"), body.error}});
        return;
    }
    QJsonObject result = SpotifyApiCommand::Impl::parseTokens(body.object);
    // A new refresh token in the answer is passed on, not kept.
    if (result.contains(QStringLiteral("access_token")))
        d->accessToken = result.value(QStringLiteral("access_token")).toString();
    result.insert(QStringLiteral("task"), task);
    emit d->q->response(result);
}

// 403 and the rate limit are picked out before failed(): both are failed replies to the network
// layer and would end there under the transport's task name, without `refuse` running the
// callback.
void handleCallbackProfile(SpotifyApiCommand::Impl* d, QObject* sender)
{
    const QString transport = QStringLiteral("queryUserProfileWithCallback");
    const QString task = QStringLiteral("queryUserProfile");
    QNetworkReply* reply = replyOf(d->q, sender, transport, nullptr);
    if (!reply)
        return;
    // The callback hears of a refusal first, as nullptr, then the listeners do. It may be an empty
    // function, hence the test.
    auto refuse = [&](int error) {
        if (d->profileCallback)
            d->profileCallback(nullptr);
        emit d->q->response(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("error"), error}});
    };
    // A reply that never got an HTTP status, such as a refused connection, has an invalid
    // attribute here, for which toInt() gives 0.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 403) {
        const QByteArray text = reply->readAll();
        qCWarning(lcSpotifyApi).noquote() << "SpotifyApiCommand::queryUserProfileWithCallback"
                                          << "[SpotifyService][StatusCode]" << 403 << QString::fromUtf8(text);
        reply->deleteLater();
        refuse(403);
        return;
    }
    const int wait = SpotifyApiCommand::Impl::verifyApiLimitReached(reply);
    // Unlike in rateLimited, both signals go out here: apiLimitReached with the seconds, then the
    // response with 429.
    if (wait > 0) {
        emit d->q->apiLimitReached(wait);
        reply->deleteLater();
        refuse(429);
        return;
    }
    if (failed(d->q, reply, transport, nullptr))
        return;
    const Body body = readBody(reply);
    reply->deleteLater();
    if (!body.error.isEmpty()) {
        emit d->q->response(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("error"), body.error}});
        return;
    }
    // The body can carry "error" although the transfer succeeded. The result is 400 whatever the
    // body says; a status inside the error object reaches only the log line.
    if (body.object.contains(QStringLiteral("error"))) {
        const QJsonValue error = body.object.value(QStringLiteral("error"));
        if (error.isObject())
            qCWarning(lcSpotifyApi).noquote() << "[SpotifyService][queryUserProfileWithCallback]" << compact(body.object)
                                              << error.toObject().value(QStringLiteral("status")).toInt();
        refuse(400);
        return;
    }
    // The callback gets the address of this local record, which is valid only during the call: a
    // callback that needs the profile later must copy it.
    Profile profile = SpotifyApiCommand::Impl::parseProfile(body.object);
    if (d->profileCallback)
        d->profileCallback(&profile);
    emit d->q->response(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("success"), profile.toJson()}});
}

// Runs inside the wait of queryUserProfile and leaves either "error" or "profile" in `out`; that
// method then decides on "success" by the presence of "error".
void handleProfile(SpotifyApiCommand::Impl* d, QObject* sender, QJsonObject* out)
{
    const QString task = QStringLiteral("queryUserProfile");
    QNetworkReply* reply = replyOf(d->q, sender, task, out);
    if (!reply || rateLimited(d->q, reply, "queryUserProfile apiLimitReached", out) || failed(d->q, reply, task, out))
        return;
    const Body body = readBody(reply);
    reply->deleteLater();
    if (!body.error.isEmpty()) {
        out->insert(QStringLiteral("error"), 403);
        emit d->q->response(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("error"), body.error}});
        return;
    }
    if (body.object.contains(QStringLiteral("error"))) {
        const QJsonValue error = body.object.value(QStringLiteral("error"));
        if (error.isObject()) {
            // {"error":{"status":404}} puts 404 into `out`. An object without a numeric status
            // gives 0, which still counts as an error because the member is tested, not its value.
            // An error that is no object, such as a string, gives 500.
            const int status = error.toObject().value(QStringLiteral("status")).toInt();
            out->insert(QStringLiteral("error"), status);
            qCWarning(lcSpotifyApi).noquote() << "[SpotifyService][queryUserProfile]" << compact(body.object) << status;
        } else {
            out->insert(QStringLiteral("error"), 500);
            qCWarning(lcSpotifyApi).noquote() << "[SpotifyService][queryUserProfile]"
                                              << QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact));
        }
    } else {
        out->insert(QStringLiteral("profile"), SpotifyApiCommand::Impl::parseProfile(body.object).toJson());
    }
    emit d->q->response(*out);
}

// Sent and not failed at once; otherwise logged (`what`) and false.
bool sent(QNetworkReply* reply, const char* what)
{
    // On false no handler runs: no response is emitted and the caller's `out` stays as it was. A
    // reply that has already finished without an error passes, and waitForOwnReply handles it.
    if (!reply) {
        qCCritical(lcSpotifyApi).noquote() << what << "Q_NULLPTR";
        return false;
    }
    if (reply->isFinished() && reply->error() != QNetworkReply::NoError) {
        qCCritical(lcSpotifyApi).noquote() << what << reply->errorString();
        reply->deleteLater();
        return false;
    }
    return true;
}

// Runs a local loop until `handle` has run for this reply. The wait is
// bounded by the reply's time-outs, which count only the time this thread
// was free (ReplyTimeout): besides the silence of the transfer time-out, a
// reply still running after twice that time in all (an answer that trickles
// in) is aborted; either way it finishes. A reply deleted meanwhile ends the
// wait too. True when the handler ran.
bool waitForOwnReply(QNetworkReply* sentReply, int transferTimeout, const char* what,
                     const std::function<void(QObject*)>& handle)
{
    // Other events run during the nested loop and can delete the reply; the QPointer shows
    // afterwards whether it still exists.
    QPointer<QNetworkReply> reply = sentReply;
    bool handled = false;
    QEventLoop loop;
    // The lambda uses locals of this function. With the loop as its context, the connection ends
    // when the loop goes out of scope, so a late signal cannot reach them.
    const QMetaObject::Connection finished = QObject::connect(reply.data(), &QNetworkReply::finished, &loop, [&] {
        handle(reply.data());
        handled = true;
        loop.quit();
    });
    // A reply destroyed before it finished may never emit finished, and the loop would then run on
    // without end.
    QObject::connect(reply.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    // The bound covers the whole reply: if scaled() leaves 5000 ms as it is, that makes 2 * 5000 =
    // 10000 ms.
    ReplyTimeout::arm(reply.data(), 0, 2 * OrvClock::scaled(transferTimeout));
    // A finished reply may have emitted its signal before the connection was made, so waiting for
    // it could hang. The handler is run directly instead, and the disconnect below keeps a signal
    // still on its way from running it twice.
    if (reply->isFinished()) {
        handle(reply.data());
        handled = true;
    } else {
        loop.exec();
    }
    if (reply)
        QObject::disconnect(finished);
    else
        qCInfo(lcSpotifyApi).noquote() << what << "Pass disconnect";
    return handled;
}

} // namespace

// ---------------------------------------------------------------- authorisation

void SpotifyApiCommand::getAuthCode(const QString& clientId, const QString& clientSecret, const QString& scope,
                                    const QString& redirectUri)
{
    Q_UNUSED(clientSecret);
    // The cancel of an earlier login must not void this one: handleTokenExchange reads the flag
    // when its answer comes.
    d->cancelled = false;
    const std::shared_ptr<OrvHttpServer> server = OrvHttpServer::getInstance();
    // Another client's login ends here: the receiver serves the latest one.
    if (SpotifyApiCommand* previous = loginOwner(); previous && previous != this)
        previous->d->loginPending = false;
    // The receiver starts first because the state below contains its port, which is 0 while it is
    // not listening.
    if (!server->startListening()) {
        qCCritical(lcSpotifyApi).noquote() << "[getAuthCode] OrvHttpServer cannot listen";
        d->loginPending = false;
        emit response(QJsonObject{{QStringLiteral("task"), QStringLiteral("authorizeRequest")},
                                  {QStringLiteral("error"), QStringLiteral("loopback receiver not listening")}});
        return;
    }
    qCDebug(lcSpotifyApi).noquote() << "[getAuthCode] OrvHttpServer using port" << server->serverPort();

    // Fresh values replace those of an unfinished login of this client, so a late redirect of the
    // earlier attempt fails the nonce test.
    d->nonce = randomUrlSafe(kNonceLength);
    // The verifier stays here until getAuthToken sends it; the address shows only its hash. 64
    // characters lie within the 43 to 128 that PKCE allows.
    d->codeVerifier = randomUrlSafe(64);
    // The state names the receiver's port and carries the nonce, which onUrlUpdated looks for in
    // the request that comes back. getAuthToken sends the same text again.
    d->loopbackState = QStringLiteral("http://127.0.0.1:%1/?nonce=%2").arg(server->serverPort()).arg(d->nonce);
    // The 32 bytes of the hash make 44 Base64 characters, the last of them "="; without it 43
    // remain, each usable in an address.
    const QByteArray challenge = QCryptographicHash::hash(d->codeVerifier.toLatin1(), QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // One arg() call fills in the five values in a single pass, so a "%2" or "%20" inside one of
    // them is not taken for a place marker.
    const QString url = QStringLiteral("%1/authorize?response_type=code&client_id=%2&scope=%3&redirect_uri=%4&state=%5")
                            .arg(accountsBase(), clientId, scope, redirectUri, d->loopbackState)
                        + QStringLiteral("&code_challenge_method=S256&code_challenge=") + QString::fromLatin1(challenge);

    // Earlier connections go first. Otherwise a second getAuthCode on the same client would run
    // onUrlUpdated twice per request, and a former owner would go on receiving targets.
    disconnect(server.get(), &OrvHttpServer::urlChanged, nullptr, nullptr);
    connect(server.get(), &OrvHttpServer::urlChanged, this, &SpotifyApiCommand::onUrlUpdated);
    // Owner and flag are set before the address is announced: a listener that opens the browser at
    // once must find the login pending.
    loginOwner() = this;
    d->loginPending = true;

    emit response(QJsonObject{{QStringLiteral("task"), QStringLiteral("authorizeRequest")}, {QStringLiteral("url"), url}});
}

void SpotifyApiCommand::onUrlUpdated(const QString& target)
{
    // "/?code=abc" gives "code=abc", and so does "/code=abc". Another path stays part of the first
    // name: "/cb?code=abc" has an item "cb?code" and so no "code".
    const QString rest = target.startsWith(QStringLiteral("/?")) ? target.mid(2) : target.mid(1);
    const QUrlQuery query(rest);
    // A browser may also ask for other things, such as an icon. Such a request leaves the login
    // pending and the receiver listening.
    if (!query.hasQueryItem(QStringLiteral("code"))) {
        qCDebug(lcSpotifyApi).noquote() << "SpotifyApiCommand::onUrlUpdated" << withoutValues(target);
        return;
    }
    // A code counts only for this client's pending login and with its nonce.
    const QString nonce = query.queryItemValue(QStringLiteral("nonce"), QUrl::FullyDecoded);
    // A missing nonce reads as an empty string, and sameText finds two empty strings equal; the
    // isEmpty test keeps a cleared nonce from matching such a target. A refusal changes no state,
    // so the right redirect can still come.
    if (!isLoginPending() || d->nonce.isEmpty() || !sameText(nonce, d->nonce)) {
        qCWarning(lcSpotifyApi).noquote() << "SpotifyApiCommand::onUrlUpdated refused" << withoutValues(target);
        return;
    }
    // The login is used up before the response goes out, so a reload with the same code is refused
    // and a listener may start the exchange or a new login from its slot. loopbackState and
    // codeVerifier stay, because getAuthToken sends them.
    d->loginPending = false;
    d->nonce.clear();
    // The page of this request is still written: stopping only ends the
    // listening.
    OrvHttpServer::getInstance()->stopListening();
    if (loginOwner() == this)
        loginOwner() = nullptr;
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    emit response(QJsonObject{{QStringLiteral("task"), QStringLiteral("urlDidUpdate")}, {QStringLiteral("code"), code}});
}

// Covers both stages of a login: a redirect that still comes fails the pending test, and an
// exchange under way ends in "cancel login by user" if its reply succeeds. Another client's
// receiver is left alone.
void SpotifyApiCommand::onRequestCancelled()
{
    qCWarning(lcSpotifyApi).noquote() << "SpotifyApiCommand::onRequestCancelled()";
    d->cancelled = true;
    d->loginPending = false;
    d->nonce.clear();
    if (loginOwner() == this) {
        OrvHttpServer::getInstance()->stopListening();
        loginOwner() = nullptr;
    }
}

// Sends the exchange and returns; handleTokenExchange reports the outcome. It uses the state and
// verifier that getAuthCode left, so call it on the same client. OAuth expects the redirect_uri of
// the authorisation address again.
void SpotifyApiCommand::getAuthToken(const QString& clientId, const QString& clientSecret, const QString& code,
                                     const QString& redirectUri)
{
    const QString url = accountsBase() + QStringLiteral("/api/token");
    qCDebug(lcSpotifyApi).noquote() << "[getAuthToken] OrvHttpServer" << OrvHttpServer::getInstance()->serverPort();
    // The state of the login the code came from (the receiver has stopped).
    const QByteArray form = formItem("grant_type", QStringLiteral("authorization_code")) + '&'
                            + formItem("code", code) + '&' + formItem("client_id", clientId) + '&'
                            + formItem("client_secret", clientSecret) + '&' + formItem("redirect_uri", redirectUri) + '&'
                            + formItem("state", d->loopbackState) + '&' + formItem("code_verifier", d->codeVerifier);
    // The form already holds a copy. The verifier serves one exchange: a second call without a new
    // getAuthCode would send it empty.
    d->codeVerifier.clear();

    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = d->timed(d->networkManager->post(request, form));
    Impl* impl = d.get();
    // With `this` as context the connection ends with the client, and the plain `impl` pointer
    // with it. If the reply is gone, the QPointer hands over null, which replyOf reports.
    connect(reply, &QNetworkReply::finished, this, [impl, reply = QPointer<QNetworkReply>(reply)] {
        handleTokenExchange(impl, reply.data());
    });
}

void SpotifyApiCommand::refreshAccessToken(const QJsonObject& in, QJsonObject& out)
{
    // A token given in `in` is also kept for later calls that bring none. With neither, nothing is
    // sent and only `out` tells of it; no response is emitted.
    if (in.contains(QStringLiteral("refresh_token"))) {
        d->refreshToken = in.value(QStringLiteral("refresh_token")).toString();
    } else if (d->refreshToken.isEmpty()) {
        out.insert(QStringLiteral("error"), QStringLiteral("No refresh token existed"));
        return;
    } else {
        qCWarning(lcSpotifyApi).noquote() << "use internal refresh token";
    }
    const QString clientId = in.value(QStringLiteral("client_id")).toString();
    const QString clientSecret = in.value(QStringLiteral("client_secret")).toString();

    // The token goes in the form body, never in the address.
    QNetworkRequest request{QUrl(accountsBase() + QStringLiteral("/api/token"))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Here the client identifies itself by HTTP Basic, the Base64 form of "id:secret", whereas
    // getAuthToken puts both into its form.
    request.setRawHeader(QByteArrayLiteral("Authorization"),
                         "Basic " + QStringLiteral("%1:%2").arg(clientId, clientSecret).toUtf8().toBase64());
    const QByteArray form = formItem("grant_type", QStringLiteral("refresh_token")) + '&'
                            + formItem("refresh_token", d->refreshToken);
    QNetworkReply* reply = d->timed(d->networkManager->post(request, form));
    if (!sent(reply, "getAuthToken"))
        return;
    Impl* impl = d.get();
    // `out` can be captured by reference because this call blocks until the wait is over. The
    // nested loop runs other events, which may even delete the client, so after the wait only
    // locals and `out` are used; keep it that way.
    const bool handled = waitForOwnReply(reply, d->transferTimeout, "SpotifyApiCommand::refreshAccessToken",
                                         [impl, &out](QObject* sender) { handleRefresh(impl, sender, &out); });
    // A reply aborted by a time-out still finishes and brings its own error through the handler.
    // This covers a reply deleted before it finished.
    if (!handled && !out.contains(QStringLiteral("error")))
        out.insert(QStringLiteral("error"), QStringLiteral("timeout"));
    if (!out.contains(QStringLiteral("error")))
        out.insert(QStringLiteral("success"), true);
}

void SpotifyApiCommand::queryUserProfileWithCallback(std::function<void(SpotifyApi::Profile*)> callback)
{
    // Stored before the request is sent, because handleCallbackProfile takes it from there. It
    // stays until the next call replaces it, and so do the objects it captured.
    d->profileCallback = std::move(callback);
    QNetworkReply* reply = d->makeGetRequest(apiBase() + QStringLiteral("/v1/me"));
    if (!sent(reply, "queryUserProfileWithCallback"))
        return;
    Impl* impl = d.get();
    waitForOwnReply(reply, d->transferTimeout, "SpotifyApiCommand::queryUserProfileWithCallback",
                    [impl](QObject* sender) { handleCallbackProfile(impl, sender); });
}

void SpotifyApiCommand::queryUserProfile(QJsonObject& out)
{
    QNetworkReply* reply = d->makeGetRequest(apiBase() + QStringLiteral("/v1/me"));
    if (!sent(reply, "queryUserProfile"))
        return;
    Impl* impl = d.get();
    const bool handled = waitForOwnReply(reply, d->transferTimeout, "SpotifyApiCommand::queryUserProfile",
                                         [impl, &out](QObject* sender) { handleProfile(impl, sender, &out); });
    // `out` is not cleared at the start: an "error" left in it from an earlier call would stay and
    // keep "success" out, so pass a fresh object.
    if (!handled && !out.contains(QStringLiteral("error")))
        out.insert(QStringLiteral("error"), QStringLiteral("timeout"));
    if (out.contains(QStringLiteral("error")))
        qCWarning(lcSpotifyApi).noquote() << "SpotifyApiCommand::queryUserProfile" << compact(out);
    else
        out.insert(QStringLiteral("success"), true);
}
