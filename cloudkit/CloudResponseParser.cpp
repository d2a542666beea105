#include "CloudResponseParser.h"
#include "CloudLog.h"

#include "constants/ApiKeyWord.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <cmath>
#include <limits>
#include <optional>

Q_LOGGING_CATEGORY(lcCloud, "orv.cloud")

namespace {

// Member names of the replies.
const QString kKeyRequestId = QStringLiteral("request_id");
const QString kKeyAccessToken = QStringLiteral("access_token");
const QString kKeyRefreshToken = QStringLiteral("refresh_token");
const QString kKeyExpiresIn = QStringLiteral("expires_in");
const QString kKeyUserId = QStringLiteral("user_id");
const QString kKeyEmail = QStringLiteral("email");
const QString kKeyAccountId = QStringLiteral("account_id");
const QString kKeyMessage = QStringLiteral("message");
const QString kKeyUsername = QStringLiteral("username");
const QString kKeyAccounts = QStringLiteral("accounts");
const QString kKeyProvider = QStringLiteral("provider");
const QString kKeyLoginAccount = QStringLiteral("login_account");
const QString kKeyProviderVersion = QStringLiteral("provider_version");
const QString kKeyAssets = QStringLiteral("assets");
const QString kKeyBroadcasterId = QStringLiteral("broadcaster_id");
const QString kKeyHasError = QStringLiteral("has_error");
const QString kKeyData = QStringLiteral("data");
const QString kKeyStatus = QStringLiteral("status");
const QString kKeyCode = QStringLiteral("code");
const QString kKeyStreams = QStringLiteral("streams");
const QString kKeyLiveUrl = QStringLiteral("live_url");
const QString kKeyChatUrl = QStringLiteral("chat_url");
const QString kKeyViewerCount = QStringLiteral("viewer_count");
const QString kKeyTotal = QStringLiteral("total");
const QString kKeyViewCount = QStringLiteral("view_count");
const QString kKeyChannelUrl = QStringLiteral("channel_url");

const QString kProviderGoogle = QStringLiteral("GOOGLE");
const QString kProviderTwitch = QStringLiteral("TWITCH");
const QString kProviderFacebook = QStringLiteral("FACEBOOK");
const QString kStreamActive = QStringLiteral("active");
const QString kYoutubeInvalidCredentials = QStringLiteral("Request had invalid authentication credentials");
const QString kTwitchExternalRequestError = QStringLiteral("external_request_error");
const QString kTwitchInvalidOAuth = QStringLiteral("Invalid OAuth token");

// The reply object; anything that is not a JSON object reads as an empty one.
QJsonObject replyObject(const QString& reply)
{
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString text(const QJsonValue& v)
{
    return v.isString() ? v.toString() : QString();
}

// A JSON number that is integral and fits 32 bits, else nothing.
std::optional<qint32> wholeNumber(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < double(std::numeric_limits<qint32>::min())
        || d > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(d);
}

qint32 whole(const QJsonValue& v)
{
    return wholeNumber(v).value_or(0);
}

// A 64-bit whole number given as a JSON number or as a text that holds one.
std::optional<qint64> whole64(const QJsonValue& v)
{
    if (v.isDouble()) {
        const qint64 sentinel = std::numeric_limits<qint64>::min();
        const qint64 n = v.toInteger(sentinel);
        if (n == sentinel)
            return std::nullopt;
        return n;
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            return n;
    }
    return std::nullopt;
}

bool flag(const QJsonValue& v)
{
    return v.isBool() && v.toBool();
}

QJsonObject object(const QJsonValue& v)
{
    return v.isObject() ? v.toObject() : QJsonObject();
}

QJsonArray array(const QJsonValue& v)
{
    return v.isArray() ? v.toArray() : QJsonArray();
}

QJsonObject firstObject(const QJsonValue& v)
{
    const QJsonArray a = array(v);
    return a.isEmpty() ? QJsonObject() : object(a.first());
}

// Whether a member's value is a secret that never goes into a log. Keys are
// compared without case, with spaces and hyphens read as underscores, against
// an explicit list; a key ending in a secret word counts as well.
bool isSecretKey(const QString& key)
{
    static const QSet<QString> kSecretKeys = {
        QStringLiteral("access_token"),  QStringLiteral("refresh_token"), QStringLiteral("id_token"),
        QStringLiteral("token"),         QStringLiteral("auth_token"),    QStringLiteral("oauth_token"),
        QStringLiteral("session_token"), QStringLiteral("client_secret"), QStringLiteral("secret"),
        QStringLiteral("password"),      QStringLiteral("passwd"),        QStringLiteral("code"),
        QStringLiteral("authorization"), QStringLiteral("api_key"),       QStringLiteral("apikey"),
        QStringLiteral("cookie"),        QStringLiteral("set_cookie"),    QStringLiteral("private_key"),
    };
    QString k = key.trimmed().toLower();
    k.replace(QLatin1Char(' '), QLatin1Char('_'));
    k.replace(QLatin1Char('-'), QLatin1Char('_'));
    return kSecretKeys.contains(k) || k.endsWith(QLatin1String("_token")) || k.endsWith(QLatin1String("_secret"))
           || k.endsWith(QLatin1String("_password"));
}

QJsonValue redacted(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject out = value.toObject();
        for (auto it = out.begin(); it != out.end(); ++it)
            it.value() = isSecretKey(it.key()) ? QJsonValue(QString()) : redacted(it.value());
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(redacted(element));
        return out;
    }
    return value;
}

// The reply as it may appear in a log: the value of every secret member is
// blanked, at any depth, and the text is kept short. Text that is not JSON
// (a cut reply) is blanked member by member as far as it can be read.
QString replyForLog(const QString& reply)
{
    QString out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && (doc.isObject() || doc.isArray())) {
        const QJsonValue clean = redacted(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
        out = QString::fromUtf8((clean.isObject() ? QJsonDocument(clean.toObject()) : QJsonDocument(clean.toArray()))
                                    .toJson(QJsonDocument::Compact));
    } else {
        static const QRegularExpression member(
            QStringLiteral(R"RX("((?:[^"\\]|\\.)*)"\s*:\s*("(?:[^"\\]|\\.)*"?|[^,}\]\s]*))RX"));
        qsizetype last = 0;
        QRegularExpressionMatchIterator it = member.globalMatch(reply);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (!isSecretKey(m.captured(1)))
                continue;
            out += reply.mid(last, m.capturedStart(2) - last) + QStringLiteral("\"\"");
            last = m.capturedEnd(2);
        }
        out += reply.mid(last);
    }
    constexpr int kMaxLogChars = 2048;
    if (out.size() > kMaxLogChars)
        out = out.left(kMaxLogChars) + QStringLiteral("...");
    return out;
}

AccountInfo::TYPE providerType(const QString& provider)
{
    if (provider == kProviderGoogle)
        return AccountInfo::GOOGLE;
    if (provider == kProviderTwitch)
        return AccountInfo::TWITCH;
    if (provider == kProviderFacebook)
        return AccountInfo::FACEBOOK;
    return AccountInfo::NONE;
}

} // namespace

// ---------------------------------------------------------------- member replies

bool CloudResponseParser::parseRequestIdResponse(const QString& reply, QString& requestId)
{
    requestId = text(replyObject(reply).value(kKeyRequestId));
    return !requestId.isEmpty();
}

bool CloudResponseParser::parseLoginResponse(const QString& reply, AccessTokenInfo& info)
{
    const QJsonObject o = replyObject(reply);
    const bool allPresent = o.contains(kKeyAccessToken) && o.contains(kKeyRefreshToken)
        && o.contains(kKeyExpiresIn) && o.contains(kKeyUserId) && o.contains(kKeyEmail);
    if (!allPresent)
        return o.contains(kKeyAccountId);

    // A login is taken whole or not at all: a member of the wrong type leaves
    // the record untouched and fails the parse.
    const QJsonValue access = o.value(kKeyAccessToken);
    const QJsonValue refresh = o.value(kKeyRefreshToken);
    const QJsonValue email = o.value(kKeyEmail);
    const std::optional<qint32> userId = wholeNumber(o.value(kKeyUserId));
    const std::optional<qint64> expiresIn = whole64(o.value(kKeyExpiresIn));
    if (!access.isString() || !refresh.isString() || !email.isString() || !userId || !expiresIn)
        return false;
    const QDateTime expireOn = QDateTime::fromSecsSinceEpoch(*expiresIn, Qt::LocalTime);
    if (!expireOn.isValid())
        return false;

    info.accessToken = access.toString();
    info.refreshToken = refresh.toString();
    info.expireOn = expireOn;
    info.userId = QString::number(*userId);
    info.email = email.toString();
    return true;
}

bool CloudResponseParser::parseCheckLoginResponse(const QString& reply, AccessTokenInfo& info)
{
    return parseLoginResponse(reply, info);
}

bool CloudResponseParser::parseAddAccountResponse(const QString& reply, QString& accountId)
{
    accountId = text(replyObject(reply).value(kKeyAccountId));
    return !accountId.isEmpty();
}

bool CloudResponseParser::parseRemoveAccountResponse(const QString& reply)
{
    return text(replyObject(reply).value(kKeyMessage)) == ApiKeyWord::SUCCESS;
}

bool CloudResponseParser::parseRevokeTokenResponse(const QString& reply)
{
    return text(replyObject(reply).value(kKeyMessage)) == ApiKeyWord::SUCCESS;
}

bool CloudResponseParser::parseGetProfileResponse(const QString& reply, Profile& profile)
{
    const QJsonObject o = replyObject(reply);
    const std::optional<qint32> id = wholeNumber(o.value(ApiKeyWord::ID));
    profile.id = QString::number(id.value_or(0));
    profile.email = text(o.value(kKeyEmail));
    profile.username = text(o.value(kKeyUsername));
    // An id that is not a whole number is a failed read, not member 0.
    return id.has_value() && !profile.email.isEmpty() && !profile.username.isEmpty();
}

bool CloudResponseParser::parseAccountListResponse(const QString& reply, QList<AccountInfo>& accounts)
{
    const QJsonObject o = replyObject(reply);
    if (!o.contains(kKeyAccounts))
        return false;
    const QJsonValue listValue = o.value(kKeyAccounts);
    if (!listValue.isArray())
        return false;

    const QJsonArray list = listValue.toArray();
    for (const QJsonValue& element : list) {
        if (!element.isObject())
            return false;
        const QJsonObject a = element.toObject();
        if (!a.contains(ApiKeyWord::ID) || !a.contains(kKeyEmail) || !a.contains(kKeyUsername)
            || !a.contains(kKeyProvider) || !a.contains(kKeyLoginAccount))
            return false;
        // Every later request about the account names it by this id.
        if (text(a.value(ApiKeyWord::ID)).isEmpty())
            return false;

        AccountInfo info;
        info.id = text(a.value(ApiKeyWord::ID));
        info.email = text(a.value(kKeyEmail));
        info.username = text(a.value(kKeyUsername));
        info.type = providerType(text(a.value(kKeyProvider)));
        info.loginAccount = flag(a.value(kKeyLoginAccount));
        info.providerVersion = whole(a.value(kKeyProviderVersion));
        const QJsonObject assets = object(a.value(kKeyAssets));
        info.accessToken = text(assets.value(kKeyAccessToken));
        info.refreshToken = text(assets.value(kKeyRefreshToken));
        info.broadcasterId = text(assets.value(kKeyBroadcasterId));
        if (flag(a.value(kKeyHasError)) && (info.type == AccountInfo::GOOGLE || info.type == AccountInfo::TWITCH)) {
            const QJsonObject message = object(assets.value(kKeyMessage));
            info.errorMessage = text(message.value(kKeyMessage));
            info.errorStatus = whole(object(message.value(kKeyData)).value(kKeyStatus));
        } else {
            info.errorMessage.clear();
            info.errorStatus = -1;
        }
        accounts.append(info);
    }
    return true;
}

bool CloudResponseParser::parseRefreshTokenResponse(const QString& reply, QString& accessToken,
                                                    QString& refreshToken)
{
    const QJsonObject o = replyObject(reply);
    const QString access = text(o.value(kKeyAccessToken));
    const QString refresh = text(o.value(kKeyRefreshToken));
    // The caller replaces its stored tokens with these: both must be real tokens.
    if (o.contains(kKeyAccessToken) && o.contains(kKeyRefreshToken) && !access.isEmpty() && !refresh.isEmpty()) {
        accessToken = access;
        refreshToken = refresh;
        return true;
    }
    qCDebug(lcCloud) << "Fail Refresh Token data :" << replyForLog(reply);
    return false;
}

bool CloudResponseParser::parseRefreshCdnAccountTokenResponse(const QString& reply)
{
    const QJsonObject o = replyObject(reply);
    if (!o.contains(kKeyAccounts))
        return false;
    const QJsonArray list = array(o.value(kKeyAccounts));
    if (list.isEmpty())
        return false;
    return text(object(list.first()).value(kKeyMessage)) == ApiKeyWord::SUCCESS;
}

// ---------------------------------------------------------------- streaming-service replies

bool CloudResponseParser::parseYoutubeTokenInvalid(const QString& reply)
{
    const QJsonObject message = object(object(replyObject(reply).value(kKeyData)).value(kKeyMessage));
    const qint32 code = whole(message.value(kKeyCode));
    const QString msg = text(message.value(kKeyMessage));
    return code == 401 || msg.contains(kYoutubeInvalidCredentials);
}

bool CloudResponseParser::parseTwitchTokenInvalid(const QString& reply)
{
    const QJsonObject data = object(replyObject(reply).value(kKeyData));
    const qint32 status = whole(data.value(kKeyStatus));
    const QString code = text(data.value(kKeyCode));
    const QString msg = text(data.value(kKeyMessage));
    return status == 403 || code.contains(kTwitchExternalRequestError) || msg.contains(kTwitchInvalidOAuth);
}

bool CloudResponseParser::parseTwitchTokenUnauthorized(const QString& reply)
{
    const QJsonObject o = replyObject(reply);
    return whole(o.value(kKeyStatus)) == 401 || text(o.value(kKeyMessage)) == kTwitchInvalidOAuth;
}

void CloudResponseParser::parseTwitchToken(const QString& reply, QString& accessToken, QString& refreshToken,
                                           QString& broadcasterId)
{
    const QJsonObject o = replyObject(reply);
    accessToken = text(o.value(kKeyAccessToken));
    refreshToken = text(o.value(kKeyRefreshToken));
    broadcasterId = text(o.value(kKeyBroadcasterId));
}

void CloudResponseParser::parseTwitchBroadcaster(const QString& reply, QString& broadcaster)
{
    const QString url = text(firstObject(replyObject(reply).value(kKeyStreams)).value(kKeyLiveUrl));
    broadcaster = url.split(QLatin1Char('/')).last();
}

void CloudResponseParser::parseTwitchError(const QString& reply, QString& message, int& status)
{
    const QJsonObject data = object(replyObject(reply).value(kKeyData));
    message = text(data.value(kKeyMessage));
    status = whole(data.value(kKeyStatus));
}

void CloudResponseParser::parseTwitchViewerCount(const QString& reply, QString& userId, int& viewerCount)
{
    const QJsonObject first = firstObject(replyObject(reply).value(kKeyData));
    viewerCount = whole(first.value(kKeyViewerCount));
    userId = text(first.value(kKeyUserId));
}

void CloudResponseParser::parseTwitchFollowerCount(const QString& reply, int& followerCount)
{
    followerCount = whole(replyObject(reply).value(kKeyTotal));
}

void CloudResponseParser::parseTwitchChatUrl(const QString& reply, QString& chatUrl)
{
    chatUrl = text(firstObject(replyObject(reply).value(kKeyStreams)).value(kKeyChatUrl));
}

void CloudResponseParser::parseYoutubeWatchingCount(const QString& reply, int& watchingCount, QString& liveUrl)
{
    const QJsonArray streams = array(replyObject(reply).value(kKeyStreams));
    if (streams.isEmpty()) {
        watchingCount = -1;
        return;
    }
    const QJsonObject first = object(streams.first());
    watchingCount = whole(first.value(kKeyViewCount));
    liveUrl = text(first.value(kKeyLiveUrl));
}

void CloudResponseParser::parseYoutubeSubscribeUrl(const QString& reply, QString& channelUrl)
{
    channelUrl = text(replyObject(reply).value(kKeyChannelUrl));
}

void CloudResponseParser::parseYoutubeChatUrl(const QString& reply, QString& chatUrl)
{
    const QJsonArray streams = array(replyObject(reply).value(kKeyStreams));
    for (const QJsonValue& element : streams) {
        const QJsonObject stream = object(element);
        if (text(stream.value(kKeyStatus)) == kStreamActive) {
            chatUrl = text(stream.value(kKeyChatUrl));
            return;
        }
    }
}
