// Reply parsers of the cloud member account and of the streaming services.

#include "CloudResponseParser.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QVariant>
#include <QtTest/QtTest>

namespace {
QStringList g_messages;
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_messages.append(msg);
}

QString json(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString account(const QString& extra = QString())
{
    return QStringLiteral(R"({"id":"a1","email":"e@x","username":"u","provider":"TWITCH","login_account":false%1})")
        .arg(extra);
}

// Replies that are not a usable JSON object, plus the two huge forms.
QStringList malformedReplies()
{
    return {QString(),
            QStringLiteral("not json at all"),
            QStringLiteral("[1,2,3]"),
            QStringLiteral("null"),
            QStringLiteral("\"text\""),
            QStringLiteral("42"),
            QStringLiteral("{\"request_id\": \"x\""),                    // cut off
            QString(4096, QLatin1Char('[')) + QString(4096, QLatin1Char(']')),  // nesting too deep
            QStringLiteral("{\"x\":\"") + QString(8 * 1024 * 1024, QLatin1Char('a'))};  // huge, unterminated
}
} // namespace

class TestCloudResponseParser : public QObject
{
    Q_OBJECT
private slots:
    void requestId_data();
    void requestId();
    void login_data();
    void login();
    void loginKeepsLoginType();
    void addAccount_data();
    void addAccount();
    void messageSuccess_data();
    void messageSuccess();
    void profile_data();
    void profile();
    void accountList_data();
    void accountList();
    void accountListFields();
    void accountListHuge();
    void refreshToken_data();
    void refreshToken();
    void refreshTokenLogCarriesNoToken_data();
    void refreshTokenLogCarriesNoToken();
    void refreshCdnAccountToken_data();
    void refreshCdnAccountToken();
    void malformedMemberReplies();

    void tokenProbes_data();
    void tokenProbes();
    void twitchToken();
    void twitchBroadcaster_data();
    void twitchBroadcaster();
    void twitchError_data();
    void twitchError();
    void twitchViewerCount_data();
    void twitchViewerCount();
    void twitchFollowerCount_data();
    void twitchFollowerCount();
    void twitchChatUrl_data();
    void twitchChatUrl();
    void youtubeWatchingCount_data();
    void youtubeWatchingCount();
    void youtubeSubscribeUrl();
    void youtubeChatUrl_data();
    void youtubeChatUrl();
    void malformedStreamingReplies();

    void recordsTravelInVariants();
};

// ---------------------------------------------------------------- member replies

void TestCloudResponseParser::requestId_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("id");
    QTest::newRow("id") << R"({"request_id":"r-1"})" << true << "r-1";
    QTest::newRow("empty id") << R"({"request_id":""})" << false << "";
    QTest::newRow("number id") << R"({"request_id":5})" << false << "";
    QTest::newRow("missing") << R"({"other":"r"})" << false << "";
    QTest::newRow("not json") << "<html>" << false << "";
}

void TestCloudResponseParser::requestId()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(QString, id);
    QString requestId = QStringLiteral("stale");
    QCOMPARE(CloudResponseParser::parseRequestIdResponse(reply, requestId), ok);
    QCOMPARE(requestId, id);
}

void TestCloudResponseParser::login_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<qint64>("expires");

    QTest::newRow("complete") << R"({"access_token":"A","refresh_token":"R","expires_in":1700000000,"user_id":42,"email":"m@x"})"
                              << true << true << "42" << qint64(1700000000);
    QTest::newRow("expires as text") << R"({"access_token":"A","refresh_token":"R","expires_in":"1700000001","user_id":7,"email":"m@x"})"
                                     << true << true << "7" << qint64(1700000001);
    QTest::newRow("expires zero") << R"({"access_token":"A","refresh_token":"R","expires_in":0,"user_id":7,"email":"m@x"})"
                                  << true << true << "7" << qint64(0);
    QTest::newRow("empty texts pass, caller checks")
        << R"({"access_token":"","refresh_token":"","expires_in":1,"user_id":1,"email":""})" << true << true << "1" << qint64(1);
    QTest::newRow("account_id only") << R"({"account_id":7})" << true << false << "" << qint64(0);
    QTest::newRow("missing email") << R"({"access_token":"A","refresh_token":"R","expires_in":1,"user_id":1})"
                                   << false << false << "" << qint64(0);
    QTest::newRow("user_id as text") << R"({"access_token":"A","refresh_token":"R","expires_in":1,"user_id":"42","email":"m@x"})"
                                     << false << false << "" << qint64(0);
    QTest::newRow("user_id fraction") << R"({"access_token":"A","refresh_token":"R","expires_in":1,"user_id":4.5,"email":"m@x"})"
                                      << false << false << "" << qint64(0);
    QTest::newRow("token of wrong type") << R"({"access_token":1,"refresh_token":"R","expires_in":1,"user_id":1,"email":"m@x"})"
                                         << false << false << "" << qint64(0);
    QTest::newRow("expires not a number") << R"({"access_token":"A","refresh_token":"R","expires_in":"soon","user_id":1,"email":"m@x"})"
                                          << false << false << "" << qint64(0);
    QTest::newRow("expires out of range") << R"({"access_token":"A","refresh_token":"R","expires_in":9e18,"user_id":1,"email":"m@x"})"
                                          << false << false << "" << qint64(0);
    QTest::newRow("array") << R"([{"account_id":1}])" << false << false << "" << qint64(0);
}

void TestCloudResponseParser::login()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(bool, filled);
    QFETCH(QString, userId);
    QFETCH(qint64, expires);

    AccessTokenInfo info;
    info.userId = QStringLiteral("old");
    QCOMPARE(CloudResponseParser::parseCheckLoginResponse(reply, info), ok);
    if (!filled) {
        QCOMPARE(info.userId, QStringLiteral("old"));
        QVERIFY(!info.expireOn.isValid());
        return;
    }
    QCOMPARE(info.userId, userId);
    QVERIFY(info.expireOn.isValid());
    QCOMPARE(info.expireOn.toSecsSinceEpoch(), expires);
    QCOMPARE(info.expireOn.timeSpec(), Qt::LocalTime);
}

void TestCloudResponseParser::loginKeepsLoginType()
{
    AccessTokenInfo info;
    info.loginType = QStringLiteral("Facebook");
    QVERIFY(CloudResponseParser::parseLoginResponse(
        R"({"access_token":"A","refresh_token":"R","expires_in":5,"user_id":3,"email":"m@x"})", info));
    QCOMPARE(info.accessToken, QStringLiteral("A"));
    QCOMPARE(info.refreshToken, QStringLiteral("R"));
    QCOMPARE(info.email, QStringLiteral("m@x"));
    QCOMPARE(info.loginType, QStringLiteral("Facebook"));
}

void TestCloudResponseParser::addAccount_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("id");
    QTest::newRow("id") << R"({"account_id":"acc"})" << true << "acc";
    QTest::newRow("number") << R"({"account_id":12})" << false << "";
    QTest::newRow("missing") << R"({})" << false << "";
}

void TestCloudResponseParser::addAccount()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(QString, id);
    QString accountId = QStringLiteral("stale");
    QCOMPARE(CloudResponseParser::parseAddAccountResponse(reply, accountId), ok);
    QCOMPARE(accountId, id);
}

void TestCloudResponseParser::messageSuccess_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("success") << R"({"message":"success"})" << true;
    QTest::newRow("capital") << R"({"message":"Success"})" << false;
    QTest::newRow("other") << R"({"message":"failed"})" << false;
    QTest::newRow("not text") << R"({"message":true})" << false;
    QTest::newRow("missing") << R"({})" << false;
}

void TestCloudResponseParser::messageSuccess()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QCOMPARE(CloudResponseParser::parseRemoveAccountResponse(reply), ok);
    QCOMPARE(CloudResponseParser::parseRevokeTokenResponse(reply), ok);
}

void TestCloudResponseParser::profile_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("username");
    QTest::newRow("complete") << R"({"id":42,"email":"m@x","username":"me"})" << true << "42" << "m@x" << "me";
    QTest::newRow("id zero") << R"({"id":0,"email":"m@x","username":"me"})" << true << "0" << "m@x" << "me";
    QTest::newRow("id as text") << R"({"id":"42","email":"m@x","username":"me"})" << false << "0" << "m@x" << "me";
    QTest::newRow("no id") << R"({"email":"m@x","username":"me"})" << false << "0" << "m@x" << "me";
    QTest::newRow("no username") << R"({"id":1,"email":"m@x"})" << false << "1" << "m@x" << "";
    QTest::newRow("email null") << R"({"id":1,"email":null,"username":"me"})" << false << "1" << "" << "me";
    QTest::newRow("not json") << "oops" << false << "0" << "" << "";
}

void TestCloudResponseParser::profile()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    Profile p{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    QCOMPARE(CloudResponseParser::parseGetProfileResponse(reply, p), ok);
    QTEST(p.id, "id");
    QTEST(p.email, "email");
    QTEST(p.username, "username");
}

void TestCloudResponseParser::accountList_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("appended");

    QTest::newRow("empty array") << R"({"accounts":[]})" << true << 0;
    QTest::newRow("two") << QStringLiteral(R"({"accounts":[%1,%2]})").arg(account(), account()) << true << 2;
    QTest::newRow("no accounts key") << R"({"account":[]})" << false << 0;
    QTest::newRow("accounts is an object") << R"({"accounts":{}})" << false << 0;
    QTest::newRow("accounts is text") << R"({"accounts":"[]"})" << false << 0;
    QTest::newRow("second lacks login_account")
        << QStringLiteral(R"({"accounts":[%1,{"id":"b","email":"","username":"","provider":"GOOGLE"},%1]})").arg(account())
        << false << 1;
    QTest::newRow("element not an object") << QStringLiteral(R"({"accounts":[%1,7]})").arg(account()) << false << 1;
    QTest::newRow("id as number") << R"({"accounts":[{"id":5,"email":"","username":"","provider":"TWITCH","login_account":true}]})"
                                  << false << 0;
    QTest::newRow("id empty") << R"({"accounts":[{"id":"","email":"","username":"","provider":"TWITCH","login_account":true}]})"
                              << false << 0;
    QTest::newRow("email null is kept empty")
        << R"({"accounts":[{"id":"z","email":null,"username":"n","provider":"TWITCH","login_account":true}]})" << true << 1;
}

void TestCloudResponseParser::accountList()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QFETCH(int, appended);
    QList<AccountInfo> accounts{AccountInfo()};
    QCOMPARE(CloudResponseParser::parseAccountListResponse(reply, accounts), ok);
    QCOMPARE(accounts.size(), 1 + appended);
    QCOMPARE(accounts.first(), AccountInfo());
}

void TestCloudResponseParser::accountListFields()
{
    const QString reply = QStringLiteral(R"({"accounts":[
        {"id":"g1","email":"g@x","username":"Gee","provider":"GOOGLE","login_account":true,"provider_version":3,
         "has_error":true,"assets":{"access_token":"ga","refresh_token":"gr","message":{"message":"expired","data":{"status":401}}}},
        {"id":"t1","email":"t@x","username":"Tee","provider":"TWITCH","login_account":false,"provider_version":2.5,
         "has_error":true,"assets":{"access_token":"ta","broadcaster_id":"b9"}},
        {"id":"f1","email":"f@x","username":"Eff","provider":"FACEBOOK","login_account":"yes",
         "has_error":true,"assets":{"message":{"message":"ignored","data":{"status":500}}}},
        {"id":"n1","email":"n@x","username":"En","provider":"google","login_account":true}
    ]})");
    QList<AccountInfo> accounts;
    QVERIFY(CloudResponseParser::parseAccountListResponse(reply, accounts));
    QCOMPARE(accounts.size(), 4);

    const AccountInfo& g = accounts.at(0);
    QCOMPARE(g.id, QStringLiteral("g1"));
    QCOMPARE(g.email, QStringLiteral("g@x"));
    QCOMPARE(g.username, QStringLiteral("Gee"));
    QCOMPARE(g.type, AccountInfo::GOOGLE);
    QVERIFY(g.loginAccount);
    QCOMPARE(g.providerVersion, 3);
    QCOMPARE(g.accessToken, QStringLiteral("ga"));
    QCOMPARE(g.refreshToken, QStringLiteral("gr"));
    QCOMPARE(g.errorMessage, QStringLiteral("expired"));
    QCOMPARE(g.errorStatus, 401);

    const AccountInfo& t = accounts.at(1);
    QCOMPARE(t.type, AccountInfo::TWITCH);
    QVERIFY(!t.loginAccount);
    QCOMPARE(t.providerVersion, 0);
    QCOMPARE(t.broadcasterId, QStringLiteral("b9"));
    QCOMPARE(t.errorMessage, QString());
    QCOMPARE(t.errorStatus, 0);  // has_error without a message object

    const AccountInfo& f = accounts.at(2);
    QCOMPARE(f.type, AccountInfo::FACEBOOK);
    QVERIFY(!f.loginAccount);  // only JSON true is a flag
    QCOMPARE(f.errorMessage, QString());
    QCOMPARE(f.errorStatus, -1);

    QCOMPARE(accounts.at(3).type, AccountInfo::NONE);
    QCOMPARE(accounts.at(3).errorStatus, -1);

    // Equality compares every field.
    AccountInfo copy = g;
    QCOMPARE(copy, g);
    copy.errorStatus = 0;
    QVERIFY(!(copy == g));
}

void TestCloudResponseParser::accountListHuge()
{
    QJsonArray list;
    for (int i = 0; i < 20000; ++i) {
        list.append(QJsonObject{{"id", QString::number(i)}, {"email", "e"}, {"username", "u"},
                                {"provider", "TWITCH"}, {"login_account", false}});
    }
    QList<AccountInfo> accounts;
    QVERIFY(CloudResponseParser::parseAccountListResponse(json({{"accounts", list}}), accounts));
    QCOMPARE(accounts.size(), 20000);
    QCOMPARE(accounts.last().id, QStringLiteral("19999"));
}

void TestCloudResponseParser::refreshToken_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("both") << R"({"access_token":"NA","refresh_token":"NR"})" << true;
    QTest::newRow("only access") << R"({"access_token":"NA"})" << false;
    QTest::newRow("error reply") << R"({"data":{"status":400,"message":"bad"}})" << false;
    QTest::newRow("empty tokens") << R"({"access_token":"","refresh_token":""})" << false;
    QTest::newRow("wrong types") << R"({"access_token":5,"refresh_token":null})" << false;
    QTest::newRow("not json") << "" << false;
}

void TestCloudResponseParser::refreshToken()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QString access = QStringLiteral("OA");
    QString refresh = QStringLiteral("OR");
    QCOMPARE(CloudResponseParser::parseRefreshTokenResponse(reply, access, refresh), ok);
    QCOMPARE(access, ok ? QStringLiteral("NA") : QStringLiteral("OA"));
    QCOMPARE(refresh, ok ? QStringLiteral("NR") : QStringLiteral("OR"));
}

void TestCloudResponseParser::refreshTokenLogCarriesNoToken_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("kept");  // a text the log line still shows
    QTest::newRow("access token") << R"({"access_token":"SECRET-ACCESS","data":{"status":1}})" << "status";
    QTest::newRow("refresh token") << R"({"refresh_token":"SECRET-REFRESH", "x": 1})" << "x";
    QTest::newRow("client secret") << R"({"client_secret":"SECRET-CLIENT","client_id":"cid-7"})" << "cid-7";
    QTest::newRow("password, nested") << R"({"data":{"user":{"Password":"SECRET-PASS","name":"neo"}}})" << "neo";
    QTest::newRow("code in an array") << R"({"items":[{"code":"SECRET-CODE"},{"code":"SECRET-CODE2"}]})" << "items";
    QTest::newRow("spaces and capitals") << R"({"Access Token":"SECRET-A","REFRESH-TOKEN":"SECRET-R"})" << "Access Token";
    QTest::newRow("secret that is no text") << R"({"client_secret":{"v":"SECRET-OBJ"},"password":12345})" << "client_secret";
    QTest::newRow("not JSON") << R"({"access_token":"SECRET-ACCESS", "refresh_token": )" << "refresh_token";
    QTest::newRow("cut inside a secret") << R"({"user":"neo","client_secret":"SECRET-CUT)" << "neo";
    QTest::newRow("escaped quote in a secret") << R"({"password":"SECRET-\"Q\"-X","ok":1 )" << "ok";
}

void TestCloudResponseParser::refreshTokenLogCarriesNoToken()
{
    QFETCH(QString, reply);
    QFETCH(QString, kept);
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    QString a, r;
    const bool ok = CloudResponseParser::parseRefreshTokenResponse(reply, a, r);
    qInstallMessageHandler(previous);
    QVERIFY(!ok);
    QCOMPARE(g_messages.size(), 1);
    QVERIFY(g_messages.first().startsWith(QStringLiteral("Fail Refresh Token data :")));
    QVERIFY2(!g_messages.first().contains(QStringLiteral("SECRET")), qPrintable(g_messages.first()));
    QVERIFY2(!g_messages.first().contains(QStringLiteral("12345")), qPrintable(g_messages.first()));
    QVERIFY2(g_messages.first().contains(kept), qPrintable(g_messages.first()));
}

void TestCloudResponseParser::refreshCdnAccountToken_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("success") << R"({"accounts":[{"message":"success"}]})" << true;
    QTest::newRow("first failed") << R"({"accounts":[{"message":"failed"},{"message":"success"}]})" << false;
    QTest::newRow("empty") << R"({"accounts":[]})" << false;
    QTest::newRow("object") << R"({"accounts":{"message":"success"}})" << false;
    QTest::newRow("missing") << R"({"message":"success"})" << false;
}

void TestCloudResponseParser::refreshCdnAccountToken()
{
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    QCOMPARE(CloudResponseParser::parseRefreshCdnAccountTokenResponse(reply), ok);
}

void TestCloudResponseParser::malformedMemberReplies()
{
    for (const QString& reply : malformedReplies()) {
        QString id = QStringLiteral("x");
        QVERIFY(!CloudResponseParser::parseRequestIdResponse(reply, id));
        QVERIFY(id.isEmpty());
        AccessTokenInfo info;
        QVERIFY(!CloudResponseParser::parseLoginResponse(reply, info));
        QCOMPARE(info, AccessTokenInfo());
        id = QStringLiteral("x");
        QVERIFY(!CloudResponseParser::parseAddAccountResponse(reply, id));
        QVERIFY(id.isEmpty());
        QVERIFY(!CloudResponseParser::parseRemoveAccountResponse(reply));
        QVERIFY(!CloudResponseParser::parseRevokeTokenResponse(reply));
        Profile p;
        QVERIFY(!CloudResponseParser::parseGetProfileResponse(reply, p));
        QCOMPARE(p.id, QStringLiteral("0"));
        QList<AccountInfo> accounts{AccountInfo()};
        QVERIFY(!CloudResponseParser::parseAccountListResponse(reply, accounts));
        QCOMPARE(accounts.size(), 1);
        QString a = QStringLiteral("a"), r = QStringLiteral("r");
        QVERIFY(!CloudResponseParser::parseRefreshTokenResponse(reply, a, r));
        QCOMPARE(a, QStringLiteral("a"));
        QVERIFY(!CloudResponseParser::parseRefreshCdnAccountTokenResponse(reply));
    }
}

// ---------------------------------------------------------------- streaming-service replies

void TestCloudResponseParser::tokenProbes_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("youtubeInvalid");
    QTest::addColumn<bool>("twitchInvalid");
    QTest::addColumn<bool>("twitchUnauthorized");

    QTest::newRow("youtube 401") << R"({"data":{"message":{"code":401,"message":"x"}}})" << true << false << false;
    QTest::newRow("youtube credentials text")
        << R"({"data":{"message":{"code":403,"message":"Request had invalid authentication credentials. Expected OAuth 2"}}})"
        << true << false << false;
    QTest::newRow("youtube other 403") << R"({"data":{"message":{"code":403,"message":"quota"}}})" << false << false << false;
    QTest::newRow("twitch data 401 is not invalid") << R"({"data":{"status":401}})" << false << false << false;
    QTest::newRow("twitch data 403") << R"({"data":{"status":403}})" << false << true << false;
    QTest::newRow("twitch code substring") << R"({"data":{"code":"external_request_error: 500"}})" << false << true << false;
    QTest::newRow("twitch message substring") << R"({"data":{"message":"Invalid OAuth token."}})" << false << true << false;
    QTest::newRow("helix 401") << R"({"status":401,"message":"x"})" << false << false << true;
    QTest::newRow("helix exact message") << R"({"status":400,"message":"Invalid OAuth token"})" << false << false << true;
    QTest::newRow("helix message with full stop") << R"({"status":400,"message":"Invalid OAuth token."})" << false << false << false;
    QTest::newRow("status as text") << R"({"status":"401","data":{"status":"403"}})" << false << false << false;
    QTest::newRow("empty object") << "{}" << false << false << false;
}

void TestCloudResponseParser::tokenProbes()
{
    QFETCH(QString, reply);
    QTEST(CloudResponseParser::parseYoutubeTokenInvalid(reply), "youtubeInvalid");
    QTEST(CloudResponseParser::parseTwitchTokenInvalid(reply), "twitchInvalid");
    QTEST(CloudResponseParser::parseTwitchTokenUnauthorized(reply), "twitchUnauthorized");
}

void TestCloudResponseParser::twitchToken()
{
    QString a = QStringLiteral("x"), r = QStringLiteral("x"), b = QStringLiteral("x");
    CloudResponseParser::parseTwitchToken(R"({"access_token":"A","refresh_token":"R","broadcaster_id":"B"})", a, r, b);
    QCOMPARE(a + r + b, QStringLiteral("ARB"));
    CloudResponseParser::parseTwitchToken(R"({"access_token":"A","broadcaster_id":7})", a, r, b);
    QCOMPARE(a, QStringLiteral("A"));
    QVERIFY(r.isEmpty());
    QVERIFY(b.isEmpty());
}

void TestCloudResponseParser::twitchBroadcaster_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("broadcaster");
    QTest::newRow("live url") << R"({"streams":[{"live_url":"https://www.twitch.tv/somechannel"}]})" << "somechannel";
    QTest::newRow("first stream only") << R"({"streams":[{"live_url":"a/b"},{"live_url":"c/d"}]})" << "b";
    QTest::newRow("trailing slash") << R"({"streams":[{"live_url":"https://www.twitch.tv/x/"}]})" << "";
    QTest::newRow("no slash") << R"({"streams":[{"live_url":"bare"}]})" << "bare";
    QTest::newRow("empty streams") << R"({"streams":[]})" << "";
    QTest::newRow("streams object") << R"({"streams":{"live_url":"a/b"}})" << "";
    QTest::newRow("live url number") << R"({"streams":[{"live_url":1}]})" << "";
}

void TestCloudResponseParser::twitchBroadcaster()
{
    QFETCH(QString, reply);
    QString broadcaster = QStringLiteral("stale");
    CloudResponseParser::parseTwitchBroadcaster(reply, broadcaster);
    QTEST(broadcaster, "broadcaster");
}

void TestCloudResponseParser::twitchError_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("status");
    QTest::newRow("error") << R"({"data":{"message":"Account refresh token error","status":400}})"
                           << "Account refresh token error" << 400;
    QTest::newRow("empty") << "{}" << "" << 0;
    QTest::newRow("status text") << R"({"data":{"message":"m","status":"401"}})" << "m" << 0;
}

void TestCloudResponseParser::twitchError()
{
    QFETCH(QString, reply);
    QString message = QStringLiteral("stale");
    int status = -1;
    CloudResponseParser::parseTwitchError(reply, message, status);
    QTEST(message, "message");
    QTEST(status, "status");
}

void TestCloudResponseParser::twitchViewerCount_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<int>("count");
    QTest::newRow("live") << R"({"data":[{"user_id":"123","viewer_count":57}]})" << "123" << 57;
    QTest::newRow("not live") << R"({"data":[]})" << "" << 0;
    QTest::newRow("count as text") << R"({"data":[{"user_id":"123","viewer_count":"57"}]})" << "123" << 0;
    QTest::newRow("count too big") << R"({"data":[{"user_id":"1","viewer_count":1e12}]})" << "1" << 0;
    QTest::newRow("data object") << R"({"data":{"user_id":"1"}})" << "" << 0;
}

void TestCloudResponseParser::twitchViewerCount()
{
    QFETCH(QString, reply);
    QString userId;
    int count = -1;
    CloudResponseParser::parseTwitchViewerCount(reply, userId, count);
    QTEST(userId, "userId");
    QTEST(count, "count");
}

void TestCloudResponseParser::twitchFollowerCount_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("count");
    QTest::newRow("total") << R"({"total":1234,"data":[]})" << 1234;
    QTest::newRow("text") << R"({"total":"12"})" << 0;
    QTest::newRow("fraction") << R"({"total":1.5})" << 0;
    QTest::newRow("missing") << R"({})" << 0;
}

void TestCloudResponseParser::twitchFollowerCount()
{
    QFETCH(QString, reply);
    int count = 99;
    CloudResponseParser::parseTwitchFollowerCount(reply, count);
    QTEST(count, "count");
}

void TestCloudResponseParser::twitchChatUrl_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("url");
    QTest::newRow("chat") << R"({"streams":[{"chat_url":"https://t/chat"}]})" << "https://t/chat";
    QTest::newRow("no streams") << R"({"streams":[]})" << "";
    QTest::newRow("wrong type") << R"({"streams":[{"chat_url":["x"]}]})" << "";
}

void TestCloudResponseParser::twitchChatUrl()
{
    QFETCH(QString, reply);
    QString url = QStringLiteral("stale");
    CloudResponseParser::parseTwitchChatUrl(reply, url);
    QTEST(url, "url");
}

void TestCloudResponseParser::youtubeWatchingCount_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("liveUrl");
    QTest::newRow("live") << R"({"streams":[{"view_count":10,"live_url":"https://y/live"}]})" << 10 << "https://y/live";
    QTest::newRow("empty element") << R"({"streams":[{}]})" << 0 << "";
    QTest::newRow("no streams keeps url") << R"({"streams":[]})" << -1 << "kept";
    QTest::newRow("streams object keeps url") << R"({"streams":{}})" << -1 << "kept";
}

void TestCloudResponseParser::youtubeWatchingCount()
{
    QFETCH(QString, reply);
    int count = -1;
    QString liveUrl = QStringLiteral("kept");
    CloudResponseParser::parseYoutubeWatchingCount(reply, count, liveUrl);
    QTEST(count, "count");
    QTEST(liveUrl, "liveUrl");
}

void TestCloudResponseParser::youtubeSubscribeUrl()
{
    QString url = QStringLiteral("stale");
    CloudResponseParser::parseYoutubeSubscribeUrl(R"({"channel_url":"https://y/c"})", url);
    QCOMPARE(url, QStringLiteral("https://y/c"));
    CloudResponseParser::parseYoutubeSubscribeUrl(R"({"channel_url":null})", url);
    QVERIFY(url.isEmpty());
}

void TestCloudResponseParser::youtubeChatUrl_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("url");
    QTest::newRow("first active")
        << R"({"streams":[{"status":"upcoming","chat_url":"u1"},{"status":"active","chat_url":"u2"},{"status":"active","chat_url":"u3"}]})"
        << "u2";
    QTest::newRow("capital A") << R"({"streams":[{"status":"Active","chat_url":"u1"}]})" << "kept";
    QTest::newRow("none") << R"({"streams":[]})" << "kept";
    QTest::newRow("non-object elements") << R"({"streams":[1,"x",{"status":"active","chat_url":"u"}]})" << "u";
}

void TestCloudResponseParser::youtubeChatUrl()
{
    QFETCH(QString, reply);
    QString url = QStringLiteral("kept");
    CloudResponseParser::parseYoutubeChatUrl(reply, url);
    QTEST(url, "url");
}

void TestCloudResponseParser::malformedStreamingReplies()
{
    for (const QString& reply : malformedReplies()) {
        QVERIFY(!CloudResponseParser::parseYoutubeTokenInvalid(reply));
        QVERIFY(!CloudResponseParser::parseTwitchTokenInvalid(reply));
        QVERIFY(!CloudResponseParser::parseTwitchTokenUnauthorized(reply));
        QString a = QStringLiteral("x"), b = QStringLiteral("x"), c = QStringLiteral("x");
        CloudResponseParser::parseTwitchToken(reply, a, b, c);
        QVERIFY(a.isEmpty() && b.isEmpty() && c.isEmpty());
        a = QStringLiteral("x");
        CloudResponseParser::parseTwitchBroadcaster(reply, a);
        QVERIFY(a.isEmpty());
        int n = 5;
        a = QStringLiteral("x");
        CloudResponseParser::parseTwitchError(reply, a, n);
        QVERIFY(a.isEmpty());
        QCOMPARE(n, 0);
        n = -1;
        a = QStringLiteral("x");
        CloudResponseParser::parseTwitchViewerCount(reply, a, n);
        QCOMPARE(n, 0);
        QVERIFY(a.isEmpty());
        n = 5;
        CloudResponseParser::parseTwitchFollowerCount(reply, n);
        QCOMPARE(n, 0);
        a = QStringLiteral("x");
        CloudResponseParser::parseTwitchChatUrl(reply, a);
        QVERIFY(a.isEmpty());
        n = 5;
        a = QStringLiteral("kept");
        CloudResponseParser::parseYoutubeWatchingCount(reply, n, a);
        QCOMPARE(n, -1);
        QCOMPARE(a, QStringLiteral("kept"));
        a = QStringLiteral("x");
        CloudResponseParser::parseYoutubeSubscribeUrl(reply, a);
        QVERIFY(a.isEmpty());
        a = QStringLiteral("kept");
        CloudResponseParser::parseYoutubeChatUrl(reply, a);
        QCOMPARE(a, QStringLiteral("kept"));
    }
}

void TestCloudResponseParser::recordsTravelInVariants()
{
    QList<AccountInfo> list;
    AccountInfo info;
    info.id = QStringLiteral("z");
    info.type = AccountInfo::SPOTIFY;
    list.append(info);
    const QVariant v = QVariant::fromValue(list);
    QCOMPARE(v.value<QList<AccountInfo>>(), list);
    const AccessTokenInfo login{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("r"), QStringLiteral("e"),
                                QDateTime::fromSecsSinceEpoch(5), QStringLiteral("Orvane")};
    QCOMPARE(QVariant::fromValue(login).value<AccessTokenInfo>(), login);
    QCOMPARE(AccountInfo().id, QStringLiteral("-1"));
    QCOMPARE(AccountInfo().errorStatus, -1);
}

QTEST_GUILESS_MAIN(TestCloudResponseParser)
#include "tst_cloudresponseparser.moc"
