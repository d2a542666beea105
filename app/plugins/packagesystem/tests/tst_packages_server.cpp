// The package server with real WebSocket clients on the loopback, recording
// package systems on both sides, and the book of package connections behind
// the SDK v2 side.

#include "PackageServerFakes.h"

#include "plugins/packagesystem/KxWebSocketAgent.h"
#include "plugins/packagesystem/PackageConnectionInteractor.h"
#include "remote/RemoteCommandController.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtNetwork/QHostAddress>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>

#include <memory>

using namespace PackageServerFakes;

namespace {

// Starts a new KxWebSocketAgent for each test and drives it with real sockets. Frames from a
// Client pass through the agent to a recording SDK v2 or v1 side, where the tests look at
// deliveries, lost sockets and captured log lines. The book tests also put a
// PackageConnectionInteractor behind the v2 side and watch what comes back to the clients.
// Everything moves through the event loop, so tests poll with this time as the upper limit, and
// sync() marks a point by which a client's earlier frames have been handled.
constexpr int kWaitMs = 10000;

QStringList g_log;
QtMessageHandler g_previous = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Indexed by QtMsgType, whose values run debug 0, warning 1, critical 2, fatal 3, info 4. That
    // is why info comes last, and reordering the names would mislabel lines.
    static const char* const kLevels[] = {"debug", "warning", "critical", "fatal", "info"};
    if (QLatin1String(context.category) == QLatin1String("orv.packagesystem"))
        g_log.append(QLatin1String(kLevels[type]) + QLatin1Char(' ') + text);
    // Debug text of any category stops here, so it does not flood the test output. The other
    // levels still reach the previous handler.
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, text);
}

// The level is part of the line, so "critical" alone matches every critical line of the category,
// and a longer start narrows it to one message.
QStringList logMatching(const QString& start)
{
    QStringList lines;
    for (const QString& line : std::as_const(g_log))
        if (line.startsWith(start))
            lines.append(line);
    return lines;
}

// A package's side of one connection.
class Client : public QObject
{
public:
    explicit Client(const QString& origin = QString()) : socket(origin, QWebSocketProtocol::VersionLatest)
    {
        connect(&socket, &QWebSocket::connected, this, [this] { wasConnected = true; });
        connect(&socket, &QWebSocket::disconnected, this, [this] { closed = true; });
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) { frames.append(text); });
    }
    void open(const QString& host, quint16 port)
    {
        socket.open(QUrl(QStringLiteral("ws://%1:%2").arg(host).arg(port)));
    }
    bool openLocal(quint16 port)
    {
        open(QStringLiteral("127.0.0.1"), port);
        // Waiting for either flag lets a refused connection fail at once instead of using up the
        // whole wait.
        return QTest::qWaitFor([this] { return wasConnected || closed; }, kWaitMs) && wasConnected;
    }
    void send(const QString& text)
    {
        socket.sendTextMessage(text);
        socket.flush();
    }

    QWebSocket socket;
    // Not cleared when the connection closes, so a refused client (closed only) can be told from
    // one that was served and then lost (both set).
    bool wasConnected = false;
    bool closed = false;
    QStringList frames;
};

// A book of connections behind the SDK v2 side, as the package system holds
// it, for the length of one test.
struct AttachedBook
{
    AttachedBook(RecordingPackageSystem& system, PackageConnectionInteractor::Callback& callback) : system(system)
    {
        // The callbacks are set before the book is attached, so a frame cannot reach a book
        // without them.
        book.init(&callback);
        system.book = &book;
    }
    // This body runs before the book member is destroyed. Clients that go away at the end of a
    // test may be noticed as lost only later, and by then the package system no longer points to
    // the dead book.
    ~AttachedBook() { system.book = nullptr; }

    RecordingPackageSystem& system;
    PackageConnectionInteractor book;
};

} // namespace

class TestPackagesServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void routing_data();
    void routing();
    void eventBeforeAttachmentIsLost();
    void malformedFrames_data();
    void malformedFrames();
    void binaryFrameIsIgnored();

    void listensOnIpv4LoopbackOnly();
    void webOrigin_data();
    void webOrigin();
    void oversizeMessageClosesOnlyItsConnection();

    void lostConnections_data();
    void lostConnections();

    void bookSendsToOlderRegistrationFirst();
    void bookEmptyUuidAndFind();
    void bookSecondPropertyPageAbortsFirst();
    void bookDisconnectAbortsPropertyPage();
    void bookDropsAndCompactFrames();

private:
    // The server-side socket of a client, once it has sent a frame that the
    // SDK v2 side recorded.
    QWebSocket* serverSocketOf(Client& client, const QString& marker);
    // Sends a frame that reaches the SDK v1 side, and waits for it: every
    // earlier frame of that client has been handled by then.
    bool sync(Client& client);

    std::unique_ptr<KxWebSocketAgent> m_agent;
    RecordingPackageSystem m_v2;
    RecordingWidgetPackageSystem m_v1;
    PackageConnectionInteractor::Callback m_callback;
    QStringList m_propertyLost;
    // Widget to package, the answer to the book's query. A widget that is not listed gives an
    // empty string.
    QMap<QString, QString> m_widgetPackages;
    // Not reset between tests, so each sync marker is unique in the whole run.
    int m_syncs = 0;
};

void TestPackagesServer::initTestCase()
{
    // The tests read debug lines such as the port line, so the category's debug output has to be
    // on whatever the defaults are.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.packagesystem.debug=true"));
    g_previous = qInstallMessageHandler(captureLog);
    m_callback.queryWidgetPackage = [this](const QString& widget) { return m_widgetPackages.value(widget); };
    m_callback.propertyViewDisappeared = [this](const QString& widget) { m_propertyLost.append(widget); };
}

void TestPackagesServer::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
}

void TestPackagesServer::init()
{
    // Assigning new objects resets every recorded field at once, for example a claims flag left by
    // a row of lostConnections. The addresses stay the same.
    m_v2 = RecordingPackageSystem();
    m_v1 = RecordingWidgetPackageSystem();
    m_propertyLost.clear();
    m_widgetPackages.clear();
    // Cleared before the agent is created, so its start-up lines are part of each test's log.
    // binaryFrameIsIgnored counts them.
    g_log.clear();
    m_agent = std::make_unique<KxWebSocketAgent>();
    QCOMPARE(m_agent->init(), 0);
    QVERIFY(m_agent->port() != 0);
    QCOMPARE(logMatching(QStringLiteral("debug WebSocket server port: ")),
             QStringList{QStringLiteral("debug WebSocket server port: %1").arg(m_agent->port())});
    m_agent->setupPackageSystem(&m_v2);
    m_agent->setupWidgetPackageSystem(&m_v1);
}

void TestPackagesServer::cleanup()
{
    // Both sides are detached while the agent still lives, so nothing it does while going down is
    // delivered to the recorders.
    m_agent->setupPackageSystem(nullptr);
    m_agent->setupWidgetPackageSystem(nullptr);
    m_agent.reset();
}

bool TestPackagesServer::sync(Client& client)
{
    // A method without an event goes to the SDK v1 side, which gets the text unchanged, so
    // comparing whole strings works: the third call sends {"method":"sync","n":3}. Each call
    // leaves one entry in m_v1.received, which tests must allow for. The order holds only within
    // one connection and says nothing about other clients' frames.
    const QString marker = QStringLiteral(R"({"method":"sync","n":%1})").arg(++m_syncs);
    client.send(marker);
    return QTest::qWaitFor(
        [&] {
            return std::any_of(m_v1.received.cbegin(), m_v1.received.cend(),
                               [&](const Delivery& d) { return d.message == marker; });
        },
        kWaitMs);
}

QWebSocket* TestPackagesServer::serverSocketOf(Client& client, const QString& marker)
{
    // Written in compact form because the SDK v2 side receives the frame serialized again that
    // way; a space after the colon would make the comparison below fail.
    const QString text = QStringLiteral(R"({"event":"%1"})").arg(marker);
    // Only deliveries from here on count. bookEmptyUuidAndFind uses the marker "hello" for two
    // clients, and a search from the start could return the first client's socket for the second.
    // The result is null if nothing arrives in time.
    const qsizetype before = m_v2.received.size();
    client.send(text);
    QWebSocket* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (qsizetype i = before; i < m_v2.received.size(); ++i)
                if (m_v2.received.at(i).message == text)
                    found = m_v2.received.at(i).connection;
            return found != nullptr;
        },
        kWaitMs);
    return found;
}

void TestPackagesServer::routing_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<bool>("v2Attached");
    QTest::addColumn<int>("toV2");
    QTest::addColumn<int>("toV1");
    QTest::newRow("event wins over method") << R"({"event":"X","method":"m"})" << true << 1 << 0;
    // The event key alone picks the side. With SDK v2 detached the frame is dropped and not handed
    // to SDK v1, although it also has a method.
    QTest::newRow("event and method, v2 detached") << R"({"event":"X","method":"m"})" << false << 0 << 0;
    QTest::newRow("bare JSON-RPC method") << R"({"method":"kx.get.title"})" << true << 0 << 1;
    // The presence of the key decides, not its value, so even null goes to SDK v2.
    QTest::newRow("event of any type") << R"({"event":null})" << true << 1 << 0;
    QTest::newRow("neither key") << R"({"jsonrpc":"2.0","id":1})" << true << 0 << 0;
    QTest::newRow("empty object") << "{}" << true << 0 << 0;
}

void TestPackagesServer::routing()
{
    QFETCH(QString, frame);
    QFETCH(bool, v2Attached);
    QFETCH(int, toV2);
    QFETCH(int, toV1);
    if (!v2Attached)
        m_agent->setupPackageSystem(nullptr);
    Client client;
    QVERIFY(client.openLocal(m_agent->port()));
    client.send(frame);
    QVERIFY(sync(client));
    QCOMPARE(m_v2.received.size(), toV2);
    QCOMPARE(m_v1.received.size() - 1, toV1); // besides the sync frame
    // The two sides get different texts: SDK v2 the parsed object in compact form with sorted
    // keys, SDK v1 the frame exactly as sent. first() is the tested frame there, as the sync frame
    // came after it.
    if (toV2)
        QCOMPARE(m_v2.received.first().message, QJsonDocument::fromJson(frame.toUtf8()).toJson(QJsonDocument::Compact));
    if (toV1)
        QCOMPARE(m_v1.received.first().message, frame);
    // Nothing is ever written back by the server, and nothing is logged.
    QCOMPARE(client.frames, QStringList());
    QCOMPARE(logMatching(QStringLiteral("critical")), QStringList());
}

void TestPackagesServer::eventBeforeAttachmentIsLost()
{
    // init() has already attached this side, so it is taken off again to get the state before
    // attachment.
    m_agent->setupPackageSystem(nullptr);
    Client client;
    QVERIFY(client.openLocal(m_agent->port()));
    client.send(R"({"event":"early"})");
    // Without this wait the first frame might be handled only after the side is attached, and the
    // test would count two.
    QVERIFY(sync(client));
    m_agent->setupPackageSystem(&m_v2);
    client.send(R"({"event":"early"})");
    QVERIFY(sync(client));
    // The same text was sent twice, so a count of one shows that the early frame was not kept and
    // delivered on attachment.
    QCOMPARE(m_v2.received.size(), 1);
    QCOMPARE(m_v2.received.first().message, QStringLiteral(R"({"event":"early"})"));
}

void TestPackagesServer::malformedFrames_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("logged");
    // Arrays parse but are no objects, so their line quotes the document. For the rows that do not
    // parse, only the common start of the line is compared.
    QTest::newRow("array") << "[1,2]"
                           << R"(critical [KxWebSocket] invalid document "[1,2]")";
    QTest::newRow("empty array") << "[]"
                                 << R"(critical [KxWebSocket] invalid document "[]")";
    QTest::newRow("not JSON") << "hello {"
                              << "critical [KxWebSocket] ";
    QTest::newRow("empty text") << ""
                                << "critical [KxWebSocket] ";
    QTest::newRow("cut object") << R"({"event":)"
                                << "critical [KxWebSocket] ";
}

void TestPackagesServer::malformedFrames()
{
    QFETCH(QString, frame);
    QFETCH(QString, logged);
    Client client;
    QVERIFY(client.openLocal(m_agent->port()));
    client.send(frame);
    QVERIFY(sync(client));
    const QStringList critical = logMatching(QStringLiteral("critical"));
    QCOMPARE(critical.size(), 1);
    QVERIFY2(critical.first().startsWith(logged), qPrintable(critical.first()));
    // The connection stays usable: the next frame is routed.
    client.send(R"({"event":"next"})");
    QTRY_COMPARE_WITH_TIMEOUT(m_v2.received.size(), 1, kWaitMs);
    // This one is the sync frame; the malformed frame reached neither side.
    QCOMPARE(m_v1.received.size(), 1);
    QVERIFY(!client.closed);
}

void TestPackagesServer::binaryFrameIsIgnored()
{
    Client client;
    QVERIFY(client.openLocal(m_agent->port()));
    client.socket.sendBinaryMessage(QByteArray(R"({"event":"X","method":"m"})"));
    // A long hostile text reaches the log cut short.
    client.send(QLatin1Char('[') + QStringLiteral("7,").repeated(2000) + QStringLiteral("7]"));
    QVERIFY(sync(client));
    // As a text frame the same bytes would have arrived here, since they hold an event.
    QCOMPARE(m_v2.received.size(), 0);
    QCOMPARE(m_v1.received.size(), 1);
    // Start-up, the port, and the long text's line.
    QVERIFY2(g_log.size() == 3, qPrintable(g_log.join(QLatin1Char('\n'))));
    QVERIFY(g_log.last().startsWith(QLatin1String("critical [KxWebSocket] invalid document \"[7,7,")));
    // The text sent has 1 + 2 * 2000 + 2 = 4003 characters, so a line below 300 can hold only its
    // beginning.
    QVERIFY2(g_log.last().size() < 300, qPrintable(QString::number(g_log.last().size())));
}

void TestPackagesServer::listensOnIpv4LoopbackOnly()
{
    Client v6;
    v6.open(QStringLiteral("[::1]"), m_agent->port());
    // error() is UnknownSocketError until something fails, so any other value means that the
    // attempt is over. This also holds on a machine without IPv6, where the error may be a
    // different one.
    QVERIFY(QTest::qWaitFor([&] { return v6.closed || v6.socket.error() != QAbstractSocket::UnknownSocketError; },
                            kWaitMs));
    QVERIFY(!v6.wasConnected);
    Client v4;
    // A served IPv4 client on the same port shows that the IPv6 attempt did not fail merely
    // because the server was down.
    QVERIFY(v4.openLocal(m_agent->port()));
}

void TestPackagesServer::webOrigin_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("served");
    QTest::newRow("https page") << "https://example.com" << false;
    // A page served from the loopback is refused as well: a local host in the origin does not
    // help. The next row shows that case does not matter either.
    QTest::newRow("http page") << "http://127.0.0.1:8080" << false;
    QTest::newRow("upper case") << "HTTPS://EXAMPLE.COM" << false;
    // Browsers send the word null as the origin of pages that have none to name, such as local
    // files.
    QTest::newRow("local page") << "null" << true;
    QTest::newRow("no origin") << "" << true;
}

void TestPackagesServer::webOrigin()
{
    QFETCH(QString, origin);
    QFETCH(bool, served);
    Client client(origin);
    client.open(QStringLiteral("127.0.0.1"), m_agent->port());
    QVERIFY(QTest::qWaitFor([&] { return client.wasConnected || client.closed; }, kWaitMs));
    QCOMPARE(client.wasConnected, served);
    if (!served) {
        QCOMPARE(m_v2.received.size(), 0);
        QCOMPARE(m_v1.received.size(), 0);
        return;
    }
    client.send(R"({"event":"hello"})");
    QTRY_COMPARE_WITH_TIMEOUT(m_v2.received.size(), 1, kWaitMs);
}

void TestPackagesServer::oversizeMessageClosesOnlyItsConnection()
{
    Client big, other;
    QVERIFY(big.openLocal(m_agent->port()));
    QVERIFY(other.openLocal(m_agent->port()));
    // The payload alone is as long as the limit, and {"event":"..."} around it adds 12 characters,
    // so the message is 12 bytes too long.
    const QString payload(int(RemoteCommandController::kMaxIncomingMessageBytes), QLatin1Char('x'));
    big.send(QStringLiteral(R"({"event":"%1"})").arg(payload));
    QTRY_VERIFY_WITH_TIMEOUT(big.closed, kWaitMs);
    // The close code shows that the size limit ended the connection and not some other failure.
    QCOMPARE(big.socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    QCOMPARE(m_v2.received.size(), 0);
    other.send(R"({"event":"small"})");
    QTRY_COMPARE_WITH_TIMEOUT(m_v2.received.size(), 1, kWaitMs);
    QVERIFY(sync(other));
    QVERIFY(!other.closed);
}

void TestPackagesServer::lostConnections_data()
{
    QTest::addColumn<bool>("v2Claims");
    QTest::addColumn<bool>("v1Claims");
    QTest::addColumn<bool>("v1Told");
    QTest::addColumn<bool>("deletedByServer");
    // SDK v2 is asked first, and its claim keeps the loss from SDK v1. If SDK v1 is told but does
    // not claim either, the server deletes the socket itself.
    QTest::newRow("claimed by SDK v2") << true << false << false << false;
    QTest::newRow("claimed by SDK v1") << false << true << true << false;
    QTest::newRow("claimed by neither") << false << false << true << true;
}

void TestPackagesServer::lostConnections()
{
    QFETCH(bool, v2Claims);
    QFETCH(bool, v1Claims);
    QFETCH(bool, v1Told);
    QFETCH(bool, deletedByServer);
    m_v1.claims = v1Claims;
    auto client = std::make_unique<Client>();
    QVERIFY(client->openLocal(m_agent->port()));
    QPointer<QWebSocket> socket = serverSocketOf(*client, QStringLiteral("hello"));
    QVERIFY(socket);
    // Kept for the comparison below. When nobody claims the socket it may already be deleted by
    // then, and the QPointer would be null.
    const QWebSocket* const raw = socket.data();
    if (v2Claims)
        m_v2.claimed.insert(socket);
    client.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_v2.lost.size(), 1, kWaitMs);
    QVERIFY(m_v2.lost.first() == raw);
    QCOMPARE(m_v1.lost.size(), v1Told ? 1 : 0);
    if (deletedByServer)
        QTRY_VERIFY_WITH_TIMEOUT(socket.isNull(), kWaitMs);
    else {
        // Whoever claims it disposes of it; the server leaves it alone.
        QTest::qWait(50);
        // The wait above has let the event loop run, so a deletion posted by the server would have
        // taken effect by now.
        QVERIFY(!socket.isNull());
        delete socket.data();
    }
}

void TestPackagesServer::bookSendsToOlderRegistrationFirst()
{
    AttachedBook attached(m_v2, m_callback);
    PackageConnectionInteractor& book = attached.book;
    // Held by pointer so that its connection can be dropped in the middle of the test while the
    // other stays open.
    auto older = std::make_unique<Client>();
    Client newer;
    QVERIFY(older->openLocal(m_agent->port()));
    QVERIFY(newer.openLocal(m_agent->port()));
    older->send(R"({"event":"RegisterPackageV2","uuid":"com.pkg"})");
    // Frames of different clients have no fixed order between them, so the first registration must
    // be handled before the second is sent. Otherwise either client could be the older one.
    QVERIFY(sync(*older));
    newer.send(R"({"event":"RegisterPackageV2","uuid":"com.pkg"})");
    QVERIFY(sync(newer));

    book.sendPackageEvent(QStringLiteral("com.pkg"), QJsonObject{{"event", "one"}});
    QTRY_COMPARE_WITH_TIMEOUT(older->frames, QStringList{R"({"event":"one"})"}, kWaitMs);
    // Another pass through the event loop gives a frame sent to the wrong client time to show up.
    QVERIFY(sync(newer));
    QCOMPARE(newer.frames, QStringList());

    older.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_v2.lost.size(), 1, kWaitMs);
    QCOMPARE(m_v1.lost.size(), 0); // claimed by the book
    QCOMPARE(logMatching(QStringLiteral("warning [disconnect] lost ")).size(), 1);
    // The newer connection takes over without registering again.
    book.sendPackageEvent(QStringLiteral("com.pkg"), QJsonObject{{"event", "two"}});
    QTRY_COMPARE_WITH_TIMEOUT(newer.frames, QStringList{R"({"event":"two"})"}, kWaitMs);
}

void TestPackagesServer::bookEmptyUuidAndFind()
{
    AttachedBook attached(m_v2, m_callback);
    PackageConnectionInteractor& book = attached.book;
    Client package, page;
    QVERIFY(package.openLocal(m_agent->port()));
    QVERIFY(page.openLocal(m_agent->port()));
    // Both sockets are fetched so that the book can be called directly and its return values
    // checked, which frames sent by a client would not show.
    QWebSocket* packageSocket = serverSocketOf(package, QStringLiteral("hello"));
    QWebSocket* pageSocket = serverSocketOf(page, QStringLiteral("hello"));
    QVERIFY(packageSocket && pageSocket && packageSocket != pageSocket);
    QJsonObject noUuid{{"event", "RegisterPackageV2"}};
    // A package without a uuid is accepted and recorded under the empty string, whereas a property
    // page with an empty uuid is refused and logged.
    QVERIFY(book.registerPackage(packageSocket, noUuid));
    QJsonObject emptyPage{{"event", "RegisterPropertyView"}, {"uuid", ""}};
    QVERIFY(!book.registerProperty(pageSocket, emptyPage));
    QCOMPARE(logMatching(QStringLiteral("warning [registerProperty] widgetId empty")).size(), 1);

    bool isPage = true;
    // An empty result also stands for a socket the book does not know, so the string alone does
    // not prove a registration. isPage starts as true so that the check below sees it being
    // written.
    QCOMPARE(book.find(packageSocket, &isPage), QString());
    QVERIFY(!isPage);
    QCOMPARE(book.find(pageSocket, nullptr), QString());
    QJsonObject pageRegistration{{"event", "RegisterPropertyView"}, {"uuid", "ctx-1"}};
    QVERIFY(book.registerProperty(pageSocket, pageRegistration));
    QCOMPARE(book.find(pageSocket, &isPage), QStringLiteral("ctx-1"));
    QVERIFY(isPage);
    // The package is recorded: losing it is claimed, and it is deleted later.
    QPointer<QWebSocket> watched(packageSocket);
    QVERIFY(book.lost(packageSocket));
    QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), kWaitMs);
    QVERIFY(!book.lost(packageSocket));
    // No package was set for ctx-1, so a query for it would answer an empty string, the same as
    // this package's identifier. The page must still not be reported as lost.
    QVERIFY2(m_propertyLost.isEmpty(), qPrintable(g_log.join(QLatin1Char('\n'))));
}

void TestPackagesServer::bookSecondPropertyPageAbortsFirst()
{
    AttachedBook attached(m_v2, m_callback);
    PackageConnectionInteractor& book = attached.book;
    Client first, second;
    QVERIFY(first.openLocal(m_agent->port()));
    QVERIFY(second.openLocal(m_agent->port()));
    first.send(R"({"event":"RegisterPropertyView","uuid":"ctx-1"})");
    QVERIFY(sync(first));
    second.send(R"({"event":"RegisterPropertyView","uuid":"ctx-2"})");
    QVERIFY(sync(second));

    QTRY_VERIFY_WITH_TIMEOUT(first.closed, kWaitMs);
    // The book keeps one property page at a time, even when the identifiers differ: registering
    // ctx-2 ends ctx-1.
    QCOMPARE(m_propertyLost, QStringList{QStringLiteral("ctx-1")});
    QCOMPARE(logMatching(QStringLiteral("warning [registerProperty] abort previous connection complete.")).size(), 1);
    book.sendPropertyEvent(QStringLiteral("ctx-2"), QJsonObject{{"event", "page"}});
    QTRY_COMPARE_WITH_TIMEOUT(second.frames, QStringList{R"({"event":"page"})"}, kWaitMs);
    QTest::qWait(50);
    // The loss of the aborted socket may come in after the abort was reported. It must not report
    // ctx-1 a second time, nor ctx-2 at all.
    QCOMPARE(m_propertyLost.size(), 1);
    QCOMPARE(m_v1.lost.size(), 0);
}

void TestPackagesServer::bookDisconnectAbortsPropertyPage()
{
    AttachedBook attached(m_v2, m_callback);
    PackageConnectionInteractor& book = attached.book;
    // This entry ties the page to the package. It makes disconnecting com.pkg close the page as
    // well, although the two use separate connections.
    m_widgetPackages.insert(QStringLiteral("ctx-1"), QStringLiteral("com.pkg"));
    Client package, page, other;
    QVERIFY(package.openLocal(m_agent->port()));
    QVERIFY(page.openLocal(m_agent->port()));
    QVERIFY(other.openLocal(m_agent->port()));
    package.send(R"({"event":"RegisterPackageV2","uuid":"com.pkg"})");
    other.send(R"({"event":"RegisterPackageV2","uuid":"com.other"})");
    page.send(R"({"event":"RegisterPropertyView","uuid":"ctx-1"})");
    QVERIFY(sync(package) && sync(other) && sync(page));

    // Another package's removal leaves the page open.
    book.disconnect(QStringLiteral("com.nothing"));
    book.disconnect(QStringLiteral("com.pkg"));
    QTRY_VERIFY_WITH_TIMEOUT(page.closed, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(package.closed, kWaitMs);
    QCOMPARE(m_propertyLost, QStringList{QStringLiteral("ctx-1")});
    QCOMPARE(logMatching(QStringLiteral("debug [disconnect] Property View")).size(), 2); // abort, then lost
    QCOMPARE(logMatching(QStringLiteral("debug [disconnect] Package View")).size(), 1);
    g_log.clear();
    // The package is gone from the book, so the event is dropped with a debug line. The log was
    // cleared just before, so the count covers this call only.
    book.sendPackageEvent(QStringLiteral("com.pkg"), QJsonObject{{"event", "gone"}});
    QCOMPARE(logMatching(QStringLiteral("debug Drop package event:")).size(), 1);
    book.sendPackageEvent(QStringLiteral("com.other"), QJsonObject{{"event", "still"}});
    QTRY_COMPARE_WITH_TIMEOUT(other.frames, QStringList{R"({"event":"still"})"}, kWaitMs);
    QVERIFY(!other.closed);
}

void TestPackagesServer::bookDropsAndCompactFrames()
{
    AttachedBook attached(m_v2, m_callback);
    PackageConnectionInteractor& book = attached.book;
    Client package, page;
    QVERIFY(package.openLocal(m_agent->port()));
    QVERIFY(page.openLocal(m_agent->port()));
    package.send(R"({"event":"RegisterPackageV2","uuid":"com.pkg"})");
    page.send(R"({"event":"RegisterPropertyView","uuid":"ctx-1"})");
    QVERIFY(sync(package) && sync(page));
    // Cleared once the registrations are done, so the counts below cover just the four sends.
    g_log.clear();

    const QJsonObject secret{{"event", "didReceivePackageSettings"},
                             {"payload", QJsonObject{{"token", "s3cr3t-value"}, {"list", QJsonArray{1, 2}}}}};
    // list comes before token although it was added after it, because QJsonObject sorts its keys.
    const QString expected = R"({"event":"didReceivePackageSettings","payload":{"list":[1,2],"token":"s3cr3t-value"}})";
    book.sendPackageEvent(QStringLiteral("com.pkg"), secret);
    book.sendPropertyEvent(QStringLiteral("ctx-1"), secret);
    book.sendPropertyEvent(QStringLiteral("ctx-2"), secret);
    book.sendPackageEvent(QStringLiteral("com.unknown"), secret);
    QTRY_COMPARE_WITH_TIMEOUT(package.frames, QStringList{expected}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(page.frames, QStringList{expected}, kWaitMs);
    QCOMPARE(logMatching(QStringLiteral("debug Drop property view event")).size(), 1);
    QCOMPARE(logMatching(QStringLiteral("debug Drop package event:")).size(), 1);
    // Two package events were sent, to com.pkg and com.unknown, but only the first gives this
    // line. The other takes the drop path, which has its own text.
    QCOMPARE(logMatching(QStringLiteral("debug [sendPackageEvent] ")).size(), 1);
    QCOMPARE(logMatching(QStringLiteral("debug [sendPropertyEvent] ")).size(), 1);
    // The lines about sending and dropping must not quote the payload, as settings can hold
    // tokens.
    for (const QString& line : std::as_const(g_log))
        QVERIFY2(!line.contains(QLatin1String("s3cr3t")), qPrintable(line));

    // A socket that is no longer connected gets nothing.
    package.socket.close();
    QTRY_COMPARE_WITH_TIMEOUT(m_v2.lost.size(), 1, kWaitMs);
    QJsonObject again{{"event", "RegisterPackageV2"}, {"uuid", "com.closed"}};
    QWebSocket detached;
    // A socket that was never opened can still be registered. The connection state matters only
    // when an event is sent, and the drop is logged there.
    QVERIFY(book.registerPackage(&detached, again));
    book.sendPackageEvent(QStringLiteral("com.closed"), secret);
    QCOMPARE(logMatching(QStringLiteral("debug [sendPackageEvent] drop")).size(), 1);
    book.disconnect(QStringLiteral("com.closed")); // would delete `detached` later
    QVERIFY(book.find(&detached, nullptr).isEmpty());
    // The socket lives on the stack, so the posted deletion has to be withdrawn before an event
    // loop can run it. Nothing between the disconnect and this line may process events.
    QCoreApplication::removePostedEvents(&detached, QEvent::DeferredDelete);
}

QTEST_MAIN(TestPackagesServer)
#include "tst_packages_server.moc"
