// The login: the loopback receiver (what it emits, what it answers, when it
// listens; a raw socket plays the browser), then the whole walk against the
// fakes on 127.0.0.1 (authorisation address, the browser's redirects through
// the relay page, the code, the exchange, the refresh and the profile), time
// scaled.

#include "SpotifyTestSupport.h"

#include "api/OrvHttpServer.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QtTest>

// The first five slots test the receiver alone, each with an instance of its own where it needs
// one that listens. The others run whole clients, which share the instance from getInstance().
// QTest calls initTestCase once before all slots and init before each row, wherever they are
// declared.
class TestSpotifyAuth : public QObject
{
    Q_OBJECT
private slots:
    void listensOnlyWhenAsked();
    void requestLineToTargetAndPage();
    void twoRequestsTwoReplies();
    void noSecondToken();
    void pageAndFallback();

    void initTestCase();
    void init();
    void authoriseAddress();
    void browserWalkToTokens();
    void codeRefused_data();
    void codeRefused();
    void latestLoginGetsTheCode();
    void exchangeReplies_data();
    void exchangeReplies();
    void refresh();
    void refreshFailures_data();
    void refreshFailures();
    void refreshWaitsForItsOwnReply();
    void profileQueries_data();
    void profileQueries();
};

using namespace SpotifyTest;

namespace {
// Sends `request` and reads until the server closes (the server runs in
// this thread: the waits run the event loop). The reply as received.
QByteArray exchange(quint16 port, const QByteArray& request, bool* closed = nullptr)
{
    QTcpSocket socket;
    QByteArray reply;
    // Collects the reply piece by piece as it arrives; the readAll after the wait picks up what is
    // left once the connection has closed.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return QByteArray();
    socket.write(request);
    // The server's close marks the end of the reply. If it does not come within 5000 ms, the bytes
    // received so far are returned and `closed` becomes false.
    const bool ended = QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    reply += socket.readAll();
    if (closed)
        *closed = ended;
    return reply;
}

// Needs a reply that holds the blank line after the headers; the 4 skips its two line ends.
QByteArray bodyOf(const QByteArray& reply)
{
    return reply.mid(reply.indexOf("\r\n\r\n") + 4);
}
} // namespace

void TestSpotifyAuth::listensOnlyWhenAsked()
{
    OrvHttpServer server;
    QVERIFY(!server.isListening());
    // Port 0 stands for "not listening", before the first start as well as after a stop.
    QCOMPARE(server.serverPort(), quint16(0));
    QVERIFY(server.startListening());
    const quint16 port = server.serverPort();
    QVERIFY(port != 0 && port != 80);
    // Starting again while listening succeeds and keeps the port, so an address already given to a
    // browser stays valid when a second login starts.
    QVERIFY(server.startListening());
    QCOMPARE(server.serverPort(), port);
    server.stopListening();
    QCOMPARE(server.serverPort(), quint16(0));
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    // The blocking wait is possible here because a refusal comes from the system and needs no
    // event loop of a server in this thread.
    QVERIFY(!probe.waitForConnected(2000));  // refused: nothing listens

    // Clients and tests meet at this one shared receiver, so two calls must hand out the same
    // object.
    QCOMPARE(OrvHttpServer::getInstance().get(), OrvHttpServer::getInstance().get());
}

void TestSpotifyAuth::requestLineToTargetAndPage()
{
    OrvHttpServer server;
    QVERIFY(server.startListening());
    QStringList targets;
    // A start value that the handler cannot produce, so that a signal that never came is told
    // apart from "0".
    QByteArray written = "not asked";
    connect(&server, &OrvHttpServer::urlChanged, this, [&](const QString& target) {
        targets << target;
        // The signal comes before anything is written to the browser.
        written.clear();
        // Appends the unsent bytes of each connection as text. The expected "0" therefore means
        // one connection with nothing queued; two idle ones would give "00".
        for (QTcpSocket* s : server.findChildren<QTcpSocket*>())
            written += QByteArray::number(s->bytesToWrite());
    });
    bool closed = false;
    const QByteArray reply = exchange(server.serverPort(),
                                      "GET /?code=abc&state=xyz HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n",
                                      &closed);
    // The target is the second word of the request line, passed on with its query and without the
    // method, the version or the headers.
    QCOMPARE(targets, QStringList{"/?code=abc&state=xyz"});
    QCOMPARE(written, QByteArray("0"));
    QVERIFY(closed);
    QVERIFY(reply.startsWith("HTTP/1.1 200 OK\r\nServer: nginx/1.2.1\r\nContent-Type: text/html\r\nContent-Length: "));
    QVERIFY(reply.contains("\r\nConnection: Closed\r\n\r\n"));
    const QByteArray body = bodyOf(reply);
    const QByteArray page = OrvHttpServer::replyBody().toUtf8();
    QCOMPARE(body, page);
    // Content-Length counts UTF-8 bytes, more than the page's characters.
    QVERIFY(reply.contains("Content-Length: " + QByteArray::number(page.size()) + "\r\n"));
    // A Chinese character is one QString unit but three UTF-8 bytes, so a Content-Length taken
    // from QString::size() would cut the page short in the browser.
    QVERIFY(page.size() > OrvHttpServer::replyBody().size());
}

// The receiver goes on listening after a reply and reports each target, even a request for an
// icon. Telling a login code from other requests, and stopping the receiver, is left to the client
// that listens to the signal.
void TestSpotifyAuth::twoRequestsTwoReplies()
{
    OrvHttpServer server;
    QVERIFY(server.startListening());
    QStringList targets;
    connect(&server, &OrvHttpServer::urlChanged, this, [&](const QString& t) { targets << t; });
    QVERIFY(exchange(server.serverPort(), "GET /?code=1 HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 200 OK"));
    QVERIFY(exchange(server.serverPort(), "GET /favicon.ico HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 200 OK"));
    QCOMPARE(targets, (QStringList{"/?code=1", "/favicon.ico"}));
}

void TestSpotifyAuth::noSecondToken()
{
    OrvHttpServer server;
    QVERIFY(server.startListening());
    QSignalSpy spy(&server, &OrvHttpServer::urlChanged);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
    // The connection is counted on arrival, before it has sent a single byte.
    QTRY_COMPARE(server.connectionCount(), 1);
    // A request line of one word has no target, so there is nothing to report or to answer.
    socket.write("GET\r\n\r\n");
    // No reply, no signal; the count falls only when the browser goes.
    QTest::qWait(300);
    QCOMPARE(socket.bytesAvailable(), 0);
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(server.connectionCount(), 1);
    // Closing from the browser's side is what releases the connection; the signal count is checked
    // again afterwards because the close must not turn the incomplete request into a report.
    socket.disconnectFromHost();
    QTRY_COMPARE(server.connectionCount(), 0);
    QCOMPARE(spy.count(), 0);
}

void TestSpotifyAuth::pageAndFallback()
{
    const QString page = OrvHttpServer::replyBody();
    QVERIFY(page.contains("Congratulations. Login has been completed! Please return to the original program."));
    QVERIFY(page.contains(QString::fromUtf8("恭喜!! 已經完成登入！請返回原本之程式。")));
    QVERIFY(page.contains(QString::fromUtf8("恭喜!!已经完成登入！请返回原本之程式。")));
    const QString fallback = QStringLiteral("<html><body><h1>OAuth did finish !!</h1></body></html>");
    const QByteArray reply = OrvHttpServer::replyFor(fallback);
    // The text is plain ASCII, so bytes and characters agree: 35 up to the end of the heading's
    // text and 19 for the three closing tags make 54.
    QVERIFY(reply.contains("Content-Length: 54\r\n"));
    QVERIFY(reply.endsWith(fallback.toUtf8()));
}

namespace {

constexpr double kScale = 0.1;  // the 5000 ms transfer time-out takes 500 ms

const QString kId = QLatin1String(FakeSpotifyService::kClientId);
const QString kSecret = QLatin1String(FakeSpotifyService::kClientSecret);

// The `state` item of an authorisation address, as written.
QString stateOf(const QString& url)
{
    // The 7 is the length of "&state=". The value is cut at the challenge item, so this works
    // while that item directly follows the state in the address.
    const qsizetype from = url.indexOf(QStringLiteral("&state=")) + 7;
    const qsizetype to = url.indexOf(QStringLiteral("&code_challenge_method="));
    return url.mid(from, to - from);
}

QString nonceOf(const QString& url)
{
    return stateOf(url).section(QStringLiteral("nonce="), 1);
}

// Starts a login on `client`; the authorisation address.
QString startLogin(Client& client)
{
    // The address comes as an "authorizeRequest" result, which next() takes out of the list. After
    // this call `results` holds nothing of the login's start, and tests can check it for being
    // empty.
    client.api.getAuthCode(kId, kSecret, SpotifyApiCommand::defaultScope(), SpotifyApiCommand::relayPageUrl());
    return client.next(QStringLiteral("authorizeRequest")).value(QStringLiteral("url")).toString();
}

// The browser: follows the address's redirects to the end.
struct BrowserVisit
{
    // What the browser ends up with after the last redirect. If the visit times out, `ok` stays
    // false and the length stays -1.
    QByteArray body;
    qint64 contentLength = -1;
    QUrl finalUrl;
    bool ok = false;
};
BrowserVisit visit(const QString& address)
{
    QNetworkAccessManager browser;
    QNetworkReply* reply = browser.get(QNetworkRequest(QUrl(address)));
    BrowserVisit out;
    // On a time-out the reply is not deleted here: it is a child of `browser` and goes with it.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, kWaitMs))
        return out;
    out.ok = reply->error() == QNetworkReply::NoError;
    out.body = reply->readAll();
    out.contentLength = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // After redirects the reply's address is that of the last hop, which tells the caller which
    // server delivered the page.
    out.finalUrl = reply->url();
    delete reply;
    return out;
}

// A route with a JSON content type. The Retry-After header is added when a value is given, so rows
// without one send no such header at all.
LoopbackHttpServer::Route jsonRoute(int status, const QByteArray& body, const QByteArray& retryAfter = QByteArray())
{
    LoopbackHttpServer::Route route;
    route.status = status;
    route.body = body;
    route.contentType = "application/json";
    if (!retryAfter.isEmpty())
        route.headers << qMakePair(QByteArray("Retry-After"), retryAfter);
    return route;
}

// Keeps the order of the form's items and drops their values, so a test can compare the whole list
// of names at once.
QStringList formNames(const QByteArray& body)
{
    QStringList names;
    for (const auto& item : FakeCloudService::formItems(body))
        names << item.first;
    return names;
}

} // namespace

void TestSpotifyAuth::initTestCase()
{
    LogCapture::install();
}

void TestSpotifyAuth::init()
{
    OrvClock::setScale(kScale);
    // The receiver is shared by the whole process, so one left listening by an earlier test is
    // stopped here; authoriseAddress() depends on that when it checks that nothing listens before
    // a login.
    OrvHttpServer::getInstance()->stopListening();
    // The tests check that secrets are absent from the log and count certain lines, so each row
    // starts with an empty capture.
    LogCapture::clear();
}

// The address holds the scope list with its blanks, the relay page, the
// nonce state and the PKCE items, and never the client secret; the receiver
// listens from here on, not before.
void TestSpotifyAuth::authoriseAddress()
{
    Services services;
    QVERIFY(services.start());
    QVERIFY(!OrvHttpServer::getInstance()->isListening());
    Client client;
    const QString url = startLogin(client);
    const quint16 port = OrvHttpServer::getInstance()->serverPort();
    QVERIFY(port != 0 && port != 80);
    // The login stays pending until its code is taken, it is cancelled or another login replaces
    // it.
    QVERIFY(client.api.isLoginPending());

    // The scope blanks and both inner addresses are expected as written, without percent-encoding.
    // The state holds the receiver's own address with its current port, which brings the browser
    // back from the relay page to this process.
    const QString expectedHead = services.spotify.baseUrl() + "/authorize?response_type=code&client_id=" + kId
                                 + "&scope=user-read-private user-read-email user-modify-playback-state "
                                   "user-read-playback-state user-read-currently-playing"
                                 + "&redirect_uri=" + services.cloud.baseUrl() + "/oauth/auth_v2.0.php"
                                 + "&state=http://127.0.0.1:" + QString::number(port) + "/?nonce=";
    QVERIFY2(url.startsWith(expectedHead), qPrintable(url));
    const QString nonce = nonceOf(url);
    QCOMPARE(nonce.size(), SpotifyApiCommand::kNonceLength);
    // These characters need no encoding in a query, so the nonce comes back through the redirects
    // unchanged and can be compared as text.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(nonce).hasMatch());
    // An S256 challenge is a SHA-256 digest in unpadded base64url: 32 bytes are 256 bits, and at 6
    // bits a character that takes 43 characters.
    const QRegularExpressionMatch pkce =
        QRegularExpression(QStringLiteral("&code_challenge_method=S256&code_challenge=([A-Za-z0-9_-]{43})$")).match(url);
    QVERIFY2(pkce.hasMatch(), qPrintable(url));
    QVERIFY(!url.contains(kSecret));

    // A second login gets a new nonce on the same port.
    const QString again = startLogin(client);
    // A fresh nonce for each login is what lets the client turn down a redirect that belongs to an
    // earlier one.
    QVERIFY(nonceOf(again) != nonce);
    QCOMPARE(OrvHttpServer::getInstance()->serverPort(), port);
}

// The browser's walk: the accounts service, the relay page, the receiver.
// The code reaches the client, the page is whole, the receiver stops; the
// exchange hands over the two tokens, which the Web API then takes.
void TestSpotifyAuth::browserWalkToTokens()
{
    Services services;
    QVERIFY(services.start());
    Client client;
    const QString url = startLogin(client);
    // Read before the visit, because the receiver stops during it and would then report port 0.
    const quint16 port = OrvHttpServer::getInstance()->serverPort();

    const BrowserVisit page = visit(url);
    QVERIFY(page.ok);
    QCOMPARE(page.finalUrl.port(), int(port));
    // The receiver signals the target before it writes its reply, and the client stops it on that
    // signal. The full page shows that stopping ends the listening but does not cut the connection
    // still being answered.
    QCOMPARE(page.body, OrvHttpServer::replyBody().toUtf8());
    QCOMPARE(page.contentLength, qint64(page.body.size()));
    // The client has already handled the redirect while the visit ran the event loop; next() takes
    // the result out of the list.
    const QJsonObject code = client.next(QStringLiteral("urlDidUpdate"));
    QCOMPARE(code.value("code").toString(), QLatin1String(FakeSpotifyService::kCode));
    QVERIFY(!OrvHttpServer::getInstance()->isListening());
    QVERIFY(!client.api.isLoginPending());
    QCOMPARE(services.cloud.hitCount(FakeCloudService::spotifyRelayPath()), 1);
    // No line carries the code.
    QCOMPARE(LogCapture::count(QLatin1String(FakeSpotifyService::kCode)), 0);

    client.api.getAuthToken(kId, kSecret, code.value("code").toString(), SpotifyApiCommand::relayPageUrl());
    const QJsonObject tokens = client.next(QStringLiteral("tokenDidGet"));
    // Compared as a whole object, so any further member of the service's reply that was passed on
    // would fail here.
    QCOMPARE(tokens, (QJsonObject{{"task", "tokenDidGet"},
                                  {"access_token", services.spotify.accessToken()},
                                  {"refresh_token", services.spotify.refreshToken()}}));
    const QList<LoopbackHttpServer::Request> posts = services.spotify.requestsTo("/api/token");
    QCOMPARE(posts.size(), 1);
    // The code_verifier is the counterpart of the challenge in the authorisation address. The
    // client id and secret travel in the form here, while the refresh sends them in a header.
    QCOMPARE(formNames(posts.first().body), (QStringList{"grant_type", "code", "client_id", "client_secret",
                                                         "redirect_uri", "state", "code_verifier"}));
    QCOMPARE(posts.first().headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));

    // The stored access token is the bearer of the profile query.
    QJsonObject out;
    // The result is handed back in `out` by the time the call returns, so it can be checked
    // without a wait. The "name" comes from the service's display name.
    client.api.queryUserProfile(out);
    QCOMPARE(out.value("profile").toObject().value("name").toString(), QStringLiteral("Fake Listener"));
    QVERIFY(out.value("success").toBool());
    // Covers all lines since init(), so the login, the exchange and the profile query are checked
    // together.
    for (const QString& line : LogCapture::lines()) {
        QVERIFY2(!line.contains(services.spotify.accessToken()), qPrintable(line));
        QVERIFY2(!line.contains(services.spotify.refreshToken()), qPrintable(line));
        QVERIFY2(!line.contains(kSecret), qPrintable(line));
    }
}

// "%p" stands for the nonce without its last character. "taken" says whether the code must reach
// the caller.
void TestSpotifyAuth::codeRefused_data()
{
    QTest::addColumn<QString>("target");  // "%n" stands for the login's nonce
    QTest::addColumn<bool>("duringLogin");
    QTest::addColumn<bool>("taken");
    QTest::newRow("nonce and code") << "/?nonce=%n&code=abc" << true << true;
    QTest::newRow("without the slash") << "?nonce=%n&code=abc" << true << true;
    QTest::newRow("no nonce") << "/?code=abc" << true << false;
    QTest::newRow("wrong nonce") << "/?nonce=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA&code=abc" << true << false;
    // Together with the next row this demands that the nonce be compared as a whole: one character
    // less and one character more are both refused.
    QTest::newRow("nonce prefix") << "/?nonce=%p&code=abc" << true << false;
    QTest::newRow("nonce longer") << "/?nonce=%nA&code=abc" << true << false;
    // The nonce is the right one, but the login has been cancelled by then, so the match alone
    // must not be enough.
    QTest::newRow("outside a login") << "/?nonce=%n&code=abc" << false << false;
    // A refusal with the right nonce carries no code: nothing is reported and the login stays
    // pending.
    QTest::newRow("refused consent") << "/?nonce=%n&error=access_denied" << true << false;
    QTest::newRow("page icon") << "/favicon.ico" << true << false;
}

// A code counts only during this client's login and with its nonce; what is
// refused is logged without its values.
void TestSpotifyAuth::codeRefused()
{
    QFETCH(QString, target);
    QFETCH(bool, duringLogin);
    QFETCH(bool, taken);
    Services services;
    QVERIFY(services.start());
    Client client;
    const QString nonce = nonceOf(startLogin(client));
    // The cancel signal is emitted as a user of the client would do it; it ends the pending login
    // and stops the receiver.
    if (!duringLogin)
        emit client.api.cancelRequest();
    target.replace(QStringLiteral("%p"), nonce.chopped(1));
    target.replace(QStringLiteral("%n"), nonce);
    // Called directly instead of through the receiver, so the outcome is known on return and an
    // empty result list really means "refused".
    client.api.onUrlUpdated(target);
    const bool gotCode = !client.results.isEmpty();
    QCOMPARE(gotCode, taken);
    if (taken)
        QCOMPARE(client.results.first(), (QJsonObject{{"task", "urlDidUpdate"}, {"code", "abc"}}));
    // Three outcomes: a taken code ends the login, a cancelled login has ended already, and a
    // refused target leaves it pending. In that last case the receiver must go on listening too,
    // or the proper redirect could no longer arrive.
    QCOMPARE(client.api.isLoginPending(), duringLogin && !taken);
    QCOMPARE(OrvHttpServer::getInstance()->isListening(), duringLogin && !taken);
    // Holds for accepted targets as well: the nonce must not appear in the log in any row.
    QCOMPARE(LogCapture::count(nonce), 0);
    if (!taken && target.contains("code="))
        QCOMPARE(LogCapture::count("abc"), 0);
}

// Two clients, two logins: the code of the browser reaches the second only.
void TestSpotifyAuth::latestLoginGetsTheCode()
{
    Services services;
    QVERIFY(services.start());
    Client first;
    Client second;
    const QString firstNonce = nonceOf(startLogin(first));
    const QString secondNonce = nonceOf(startLogin(second));
    const quint16 port = OrvHttpServer::getInstance()->serverPort();
    // Both clients use the one receiver, so the second login ends the first as soon as it starts.
    QVERIFY(!first.api.isLoginPending());
    // The first login's nonce is now valid for neither client. exchange() returns after the
    // receiver has closed the connection or the wait has run out, so the empty lists are checked
    // after the request was dealt with.
    exchange(port, "GET /?nonce=" + firstNonce.toLatin1() + "&code=one HTTP/1.1\r\n\r\n");
    QVERIFY(first.results.isEmpty() && second.results.isEmpty());
    // The refused request before this one has not ended the second login, so its own redirect is
    // still accepted.
    exchange(port, "GET /?nonce=" + secondNonce.toLatin1() + "&code=two HTTP/1.1\r\n\r\n");
    QVERIFY(first.results.isEmpty());
    QCOMPARE(second.next("urlDidUpdate").value("code").toString(), QStringLiteral("two"));

    // A client destroyed during its login stops the receiver.
    {
        Client third;
        startLogin(third);
        // Proves that the receiver was running inside the block, so that the check after it shows
        // the effect of the client's destruction.
        QVERIFY(OrvHttpServer::getInstance()->isListening());
    }
    QVERIFY(!OrvHttpServer::getInstance()->isListening());
}

// "expected" is the whole result object; where "errorText" is true it leaves out the "error"
// member, whose wording is not fixed.
void TestSpotifyAuth::exchangeReplies_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<bool>("cancelFirst");
    QTest::addColumn<QJsonObject>("expected");
    QTest::addColumn<bool>("errorText");  // "error" is the network layer's text
    // Type, lifetime and scope of the token are dropped; the result carries the two tokens and the
    // task.
    QTest::newRow("five fields")
        << jsonRoute(200, R"({"access_token":"A1","token_type":"Bearer","expires_in":3600,"refresh_token":"R1","scope":"s"})")
        << false << QJsonObject{{"task", "tokenDidGet"}, {"access_token", "A1"}, {"refresh_token", "R1"}} << false;
    // An empty refresh token is left out of the result instead of being passed on as an empty
    // value.
    QTest::newRow("empty refresh token") << jsonRoute(200, R"({"access_token":"A1","refresh_token":""})") << false
                                         << QJsonObject{{"task", "tokenDidGet"}, {"access_token", "A1"}} << false;
    // An "error" member outweighs an access token in the same reply, even with status 200: no
    // token is reported and the stored one stays.
    QTest::newRow("error member") << jsonRoute(200, R"({"error":"invalid_grant","access_token":"A1"})") << false
                                  << QJsonObject{{"task", "tokenDidGet"}} << false;
    // The reply itself is good, but the login was cancelled before the exchange, so its tokens are
    // neither reported nor stored.
    QTest::newRow("cancelled") << jsonRoute(200, R"({"access_token":"A1","refresh_token":"R1"})") << true
                               << QJsonObject{{"task", "tokenDidGet"}, {"error", "cancel login by user"}} << false;
    QTest::newRow("not JSON") << jsonRoute(200, "<html>") << false << QJsonObject{{"task", "tokenDidGet"}} << true;
    // The body parses as JSON but is not an object, which gives a fixed text; the row above fails
    // in the parsing and gives the parser's or network's own text.
    QTest::newRow("array") << jsonRoute(200, "[]") << false
                           << QJsonObject{{"task", "tokenDidGet"}, {"error", "invalid QJsonDocument"}} << false;
    QTest::newRow("400") << jsonRoute(400, R"({"error":"invalid_grant"})") << false
                         << QJsonObject{{"task", "tokenDidGet"}} << true;
}

// The exchange's results; the stored tokens change only with a good reply.
void TestSpotifyAuth::exchangeReplies()
{
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(bool, cancelFirst);
    QFETCH(QJsonObject, expected);
    QFETCH(bool, errorText);
    Services services;
    QVERIFY(services.start());
    services.spotify.setTokenReply(route);
    // The fake and the client start with the same old token, so a bearer of "OLD" at the end means
    // that the exchange changed nothing.
    services.spotify.setAccessToken(QStringLiteral("OLD"));
    Client client;
    client.api.setAccessToken(QStringLiteral("OLD"));
    startLogin(client);
    if (cancelFirst)
        emit client.api.cancelRequest();
    client.api.getAuthToken(kId, kSecret, QStringLiteral("c"), SpotifyApiCommand::relayPageUrl());
    QJsonObject result = client.next("tokenDidGet");
    if (errorText) {
        // The wording may differ between library releases, so the text is checked for being there
        // and then removed; the rest can be compared exactly.
        QVERIFY(result.value("error").isString());
        QVERIFY(!result.value("error").toString().isEmpty());
        result.remove("error");
    }
    QCOMPARE(result, expected);
    // The bearer of the next request shows which access token is stored.
    services.spotify.clearRequests();
    // The answer to this query does not matter, just the header it was sent with. Waiting for its
    // result makes sure that the request has reached the fake.
    client.api.queryDevices();
    client.next("queryDevices");
    // value(0) yields an empty request if none arrived, so a missing query fails the comparison
    // below instead of reading past the end of the list.
    const QByteArray bearer = services.spotify.requestsTo("/v1/me/player/devices").value(0).headers.value("authorization");
    QCOMPARE(bearer, expected.contains("access_token") ? QByteArray("Bearer A1") : QByteArray("Bearer OLD"));
}

// The refresh: Basic client header, the token in the form body at exactly
// "/api/token", the new access token stored, a new refresh token passed on only.
void TestSpotifyAuth::refresh()
{
    Services services;
    QVERIFY(services.start());
    services.spotify.setRefreshToken(QStringLiteral("R-stored"));
    Client client;
    client.api.setRefreshToken(QStringLiteral("R-stored"));
    QJsonObject out;
    // The input names no refresh token, so the stored one is used. The call waits for the reply
    // and reports success in `out`, while the token itself comes as a separate result.
    client.api.refreshAccessToken(QJsonObject{{"client_id", kId}, {"client_secret", kSecret}}, out);
    QCOMPARE(out, (QJsonObject{{"success", true}}));
    QCOMPARE(client.next("tokenDidUpdate"), (QJsonObject{{"task", "tokenDidUpdate"}, {"access_token", services.spotify.accessToken()}}));
    const LoopbackHttpServer::Request post = services.spotify.requests().value(0);
    QCOMPARE(post.method, QByteArray("POST"));
    // The exact target shows that nothing was added to the address as a query; the token is in the
    // body.
    QCOMPARE(post.target, QByteArray("/api/token"));
    // HTTP Basic authentication: id and secret joined by a colon, in Base64. The body checked next
    // therefore contains neither of them.
    QCOMPARE(post.headers.value("authorization"), "Basic " + (kId + ":" + kSecret).toUtf8().toBase64());
    QCOMPARE(post.body, QByteArray("grant_type=refresh_token&refresh_token=R-stored"));
    // The log says which token was used, and the next check makes sure that it does not show the
    // value.
    QCOMPARE(LogCapture::count("use internal refresh token"), 1);
    QCOMPARE(LogCapture::count("R-stored"), 0);

    // A refresh token in the input replaces the stored one, percent-encoded
    // in the body; a new one in the reply is not kept.
    services.spotify.setTokenReply(jsonRoute(200, R"({"access_token":"A9","refresh_token":"R-new"})"));
    out = QJsonObject();
    // The token has two characters with a meaning in a form: a bare "+" would be read as a blank
    // and a bare "&" would start a new item. Encoded, "R+1&x" becomes "R%2B1%26x".
    client.api.refreshAccessToken(QJsonObject{{"refresh_token", "R+1&x"}, {"client_id", kId}, {"client_secret", kSecret}}, out);
    QVERIFY(out.value("success").toBool());
    QCOMPARE(client.next("tokenDidUpdate"), (QJsonObject{{"task", "tokenDidUpdate"}, {"access_token", "A9"}, {"refresh_token", "R-new"}}));
    QCOMPARE(services.spotify.requests().last().body, QByteArray("grant_type=refresh_token&refresh_token=R%2B1%26x"));
    out = QJsonObject();
    // No token is given this time, so the body shows the stored one. It is still "R+1&x": the
    // earlier input was kept, and "R-new" from the reply was not.
    client.api.refreshAccessToken(QJsonObject{{"client_id", kId}, {"client_secret", kSecret}}, out);
    QCOMPARE(services.spotify.requests().last().body, QByteArray("grant_type=refresh_token&refresh_token=R%2B1%26x"));

    // Nothing stored, nothing given: no request.
    Client empty;
    // The fake still holds the requests of the other client, so the check is that their number
    // does not grow.
    const qsizetype before = services.spotify.requests().size();
    out = QJsonObject();
    empty.api.refreshAccessToken(QJsonObject{{"client_id", kId}}, out);
    QCOMPARE(out, (QJsonObject{{"error", "No refresh token existed"}}));
    QCOMPARE(services.spotify.requests().size(), before);
}

void TestSpotifyAuth::refreshFailures_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<QJsonValue>("outError");  // null: the network layer's text
    QTest::addColumn<int>("limit");            // apiLimitReached, -1 none
    QTest::addColumn<QString>("resultTask");   // the response, empty none
    LoopbackHttpServer::Route hang;
    hang.hang = true;
    // A limit is reported through the signal with its seconds and as 429 in `out`; no response is
    // emitted for it.
    QTest::newRow("429 Retry-After 30") << jsonRoute(429, "{}", "30") << QJsonValue(429) << 30 << QString();
    // The Retry-After header is enough by itself: with status 200 and a token in the body, the
    // reply still counts as a limit of 5 seconds and the token is not reported.
    QTest::newRow("200 Retry-After 5") << jsonRoute(200, R"({"access_token":"A"})", "5") << QJsonValue(429) << 5 << QString();
    // A date gives no number of seconds, so no limit is signalled and the reply is handled as an
    // ordinary failed request.
    QTest::newRow("429 date Retry-After") << jsonRoute(429, "{}", "Wed, 21 Oct 2026 07:28:00 GMT") << QJsonValue()
                                          << -1 << "refreshAccessToken";
    // A Latin-1 no-break space is not HTTP whitespace: the value is no number.
    QTest::newRow("429 Retry-After 30 between no-break spaces")
        << jsonRoute(429, "{}", "\xa0\xa0" "30\xa0") << QJsonValue() << -1 << "refreshAccessToken";
    QTest::newRow("400") << jsonRoute(400, R"({"error":"invalid_grant"})") << QJsonValue() << -1 << "refreshAccessToken";
    // No reply comes at all; the transfer time-out, 500 ms at this scale, has to end the wait.
    QTest::newRow("hang") << hang << QJsonValue() << -1 << "refreshAccessToken";
    // A reply that arrives with status 200 but cannot be read gives a fixed 403, and its response
    // carries the task of a finished refresh, not that of a failed request.
    QTest::newRow("not JSON") << jsonRoute(200, "") << QJsonValue(403) << -1 << "tokenDidUpdate";
}

// Failures put their "error" into `out` and never "success".
void TestSpotifyAuth::refreshFailures()
{
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(QJsonValue, outError);
    QFETCH(int, limit);
    QFETCH(QString, resultTask);
    Services services;
    QVERIFY(services.start());
    services.spotify.setTokenReply(route);
    Client client;
    QJsonObject out;
    client.api.refreshAccessToken(QJsonObject{{"refresh_token", "R"}, {"client_id", kId}, {"client_secret", kSecret}}, out);
    // Callers tell the outcome by which member is present, so a failure must not add "success",
    // not even as false.
    QVERIFY(!out.contains("success"));
    QVERIFY(out.contains("error"));
    // A null column means that the text is not fixed; being a string is all that is asked of it.
    // The other rows expect a number.
    if (outError.isNull())
        QVERIFY(out.value("error").isString());
    else
        QCOMPARE(out.value("error"), outError);
    QCOMPARE(client.limits, limit < 0 ? QList<int>() : (QList<int>{limit}));
    if (resultTask.isEmpty()) {
        // After a limit the signal has to be the sole notice, so a listener is not told of the
        // same failure twice.
        QVERIFY(client.results.isEmpty());
    } else {
        QCOMPARE(client.results.size(), 1);
        QCOMPARE(client.results.first().value("task").toString(), resultTask);
        QVERIFY(client.results.first().contains("error"));
    }
}

// Another request's result during the wait does not end it.
void TestSpotifyAuth::refreshWaitsForItsOwnReply()
{
    Services services;
    QVERIFY(services.start());
    LoopbackHttpServer::Route slow = jsonRoute(200, R"({"access_token":"A-late"})");
    // The delay leaves room for the other operation's result to come in first, while the refresh
    // is still waiting.
    slow.delayMs = 200;
    services.spotify.setTokenReply(slow);
    Client client;
    // An immediate result from another operation while the refresh waits.
    QTimer::singleShot(0, &client.api, [&client] { client.api.transferDevice(QString()); });
    QJsonObject out;
    client.api.refreshAccessToken(QJsonObject{{"refresh_token", "R"}, {"client_id", kId}, {"client_secret", kSecret}}, out);
    QCOMPARE(out, (QJsonObject{{"success", true}}));
    // Both results are recorded in order of arrival: the foreign one first, then the refresh's
    // own. Had the foreign one ended the wait, the second would be missing here.
    QCOMPARE(client.results.size(), 2);
    QCOMPARE(client.results.at(0).value("task").toString(), QStringLiteral("transferDevice"));
    QCOMPARE(client.results.at(1), (QJsonObject{{"task", "tokenDidUpdate"}, {"access_token", "A-late"}}));
}

// Each row gives one reply and what both queries make of it. They map failures differently, so the
// callback query's response and the other's `out` have a column each.
void TestSpotifyAuth::profileQueries_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<bool>("callbackCalled");
    QTest::addColumn<QString>("product");          // of the profile the callback got, "-" none
    QTest::addColumn<QJsonObject>("callbackResult");  // the callback query's response; "error" true: a text
    QTest::addColumn<QJsonObject>("out");             // queryUserProfile's out; "error" true: a text
    QTest::addColumn<int>("limit");
    // The product "open" is reported as "premium". The next row shows that the comparison is
    // case-sensitive: "Open" is passed on unchanged.
    const QByteArray open = R"({"id":"u1","display_name":"N","email":"e@x","product":"open"})";
    const QJsonObject profileOpen{{"id", "u1"}, {"name", "N"}, {"email", "e@x"}, {"product", "premium"}};
    QTest::newRow("open is premium") << jsonRoute(200, open) << true << "premium"
                                     << QJsonObject{{"task", "queryUserProfile"}, {"success", profileOpen}}
                                     << QJsonObject{{"profile", profileOpen}, {"success", true}} << -1;
    const QByteArray free = R"({"id":"u1","display_name":"N","email":"e@x","product":"Open"})";
    QTest::newRow("Open stays") << jsonRoute(200, free) << true << "Open"
                                << QJsonObject{{"task", "queryUserProfile"},
                                               {"success", QJsonObject{{"id", "u1"}, {"name", "N"}, {"email", "e@x"}, {"product", "Open"}}}}
                                << QJsonObject{{"profile", QJsonObject{{"id", "u1"}, {"name", "N"}, {"email", "e@x"}, {"product", "Open"}}},
                                               {"success", true}}
                                << -1;
    // The same 403 appears as a number in the callback query's response and as a text in `out`.
    // The callback is still called, with a null profile.
    QTest::newRow("403") << jsonRoute(403, R"({"error":{"status":403,"message":"no"}})") << true << "-"
                         << QJsonObject{{"task", "queryUserProfile"}, {"error", 403}}
                         << QJsonObject{{"error", true}} << -1;
    // Here both queries report the number 429, and each of them signals the limit of 7 seconds.
    QTest::newRow("429 Retry-After 7") << jsonRoute(429, "{}", "7") << true << "-"
                                       << QJsonObject{{"task", "queryUserProfile"}, {"error", 429}}
                                       << QJsonObject{{"error", 429}} << 7;
    // With a 500 the callback is not called, and the response carries a different task name than
    // in the other rows.
    QTest::newRow("500") << jsonRoute(500, "{}") << false << "-"
                         << QJsonObject{{"task", "queryUserProfileWithCallback"}, {"error", true}}
                         << QJsonObject{{"error", true}} << -1;
    // Status 200 with an "error" object: the callback query reports a fixed 400, while
    // queryUserProfile takes the status inside the object, here 418.
    QTest::newRow("error member") << jsonRoute(200, R"({"error":{"status":418}})") << true << "-"
                                  << QJsonObject{{"task", "queryUserProfile"}, {"error", 400}}
                                  << QJsonObject{{"error", 418}} << -1;
    // An "error" that is a plain text has no status inside, so queryUserProfile falls back to 500;
    // the callback query stays at 400.
    QTest::newRow("error text member") << jsonRoute(200, R"({"error":"x"})") << true << "-"
                                       << QJsonObject{{"task", "queryUserProfile"}, {"error", 400}}
                                       << QJsonObject{{"error", 500}} << -1;
    // A JSON array is no profile: the callback is not called, and `out` gets 403 instead of the
    // text.
    QTest::newRow("array") << jsonRoute(200, "[1]") << false << "-"
                           << QJsonObject{{"task", "queryUserProfile"}, {"error", "invalid QJsonDocument"}}
                           << QJsonObject{{"error", 403}} << -1;
}

// Both profile queries over the same replies.
void TestSpotifyAuth::profileQueries()
{
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(bool, callbackCalled);
    QFETCH(QString, product);
    QFETCH(QJsonObject, callbackResult);
    QFETCH(QJsonObject, out);
    QFETCH(int, limit);
    Services services;
    QVERIFY(services.start());
    // The route stays set, so both queries below get the same reply.
    services.spotify.setReply("/v1/me", route);
    Client client;
    bool called = false;
    QString gotProduct = "-";
    // The query has finished when the call returns, so the locals captured by reference are still
    // alive and the results can be checked at once.
    client.api.queryUserProfileWithCallback([&](SpotifyApi::Profile* profile) {
        called = true;
        // The callback comes before the response.
        QVERIFY(client.results.isEmpty());
        // The profile is null after a failure, and "-" then stays as the mark for "none".
        if (profile)
            gotProduct = profile->product;
    });
    QCOMPARE(called, callbackCalled);
    QCOMPARE(gotProduct, product);
    QCOMPARE(client.results.size(), 1);
    QJsonObject result = client.results.takeFirst();
    // In the table `true` stands for "some text". The result's text is checked for its type and
    // replaced by the same mark, so that the objects can be compared whole.
    if (callbackResult.value("error") == QJsonValue(true)) {
        QVERIFY(result.value("error").isString());
        result.insert("error", true);
    }
    QCOMPARE(result, callbackResult);

    QJsonObject got;
    client.api.queryUserProfile(got);
    if (out.value("error") == QJsonValue(true)) {
        QVERIFY(got.value("error").isString());
        got.insert("error", true);
    }
    QCOMPARE(got, out);
    // Each of the two queries meets the limit, so the signal is expected twice, for example 7 and
    // 7; -1 means no signal from either.
    QCOMPARE(client.limits, limit < 0 ? QList<int>() : (QList<int>{limit, limit}));
}

QTEST_GUILESS_MAIN(TestSpotifyAuth)
#include "tst_spotify_auth.moc"
