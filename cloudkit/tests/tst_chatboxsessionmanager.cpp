// The chat-session server with real WebSocket clients on the loopback address.

#include "ChatboxSessionManager.h"
#include "OrvPaths.h"
#include "TestHome.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>

#include <memory>

namespace {
const QString kPage = QStringLiteral("https://www.twitch.tv/popout/somechannel/chat");
const QString kOtherPage = QStringLiteral("https://www.youtube.com/live_chat?v=abc");
}

class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<QJsonValue> got;
    int queuedCalls = 0;
    Q_INVOKABLE void updateChatboxContent(const QJsonValue& value) { got.append(value); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::MetaCall)
            ++queuedCalls;
        return QObject::event(e);
    }
};

class TestChatboxSessionManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void singleInstanceListens();
    void deliversPayloadToReceiver();
    void deliveryIsQueuedAndOrdered();
    void twoReceiversOneId();
    void sameReceiverJoinsOnce();
    void leaveRemovesFirstSessionOnly();
    void malformedFrames_data();
    void malformedFrames();
    void wrongToken_data();
    void wrongToken();
    void unauthenticatedFramesLogBounded();
    void oversizeMessageClosesOnlyItsConnection();
    void refusedOrigins_data();
    void refusedOrigins();
    void sessionPageOriginIsAccepted();
    void disconnectRemovesClientKeepsSessions();
    void assetCache();
    void cachedFilesRemovedAtEnd();

private:
    std::unique_ptr<QWebSocket> connectClient(const QString& origin = QString());
    void send(QWebSocket& ws, const QJsonObject& frame) { ws.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact))); }
    QJsonObject report(const QString& id, const QJsonValue& payload)
    {
        return {{"method", "UpdateContent"}, {"params", QJsonObject{{"id", id}, {"payload", payload}}}};
    }

    QTemporaryDir m_home;
    ChatboxSessionManager* m_server = nullptr;
};

void TestChatboxSessionManager::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
}

void TestChatboxSessionManager::init()
{
    m_server = new ChatboxSessionManager;
    QVERIFY(m_server->getListeningPort() > 0);
}

void TestChatboxSessionManager::cleanup()
{
    delete m_server;
    m_server = nullptr;
}

std::unique_ptr<QWebSocket> TestChatboxSessionManager::connectClient(const QString& origin)
{
    auto ws = std::make_unique<QWebSocket>(origin);
    QSignalSpy connected(ws.get(), &QWebSocket::connected);
    ws->open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_server->getListeningPort())));
    connected.wait(3000);
    return ws;
}

void TestChatboxSessionManager::singleInstanceListens()
{
    ChatboxSessionManager* a = ChatboxSessionManager::getInstance();
    QCOMPARE(ChatboxSessionManager::getInstance(), a);
    QVERIFY(a->getListeningPort() > 0);
    QVERIFY(a->getListeningPort() != m_server->getListeningPort());
}

void TestChatboxSessionManager::deliversPayloadToReceiver()
{
    auto* receiver = new Receiver;
    QVERIFY(m_server->joinSession(receiver, kPage, 0));
    const QString token = m_server->sessionToken(kPage);
    QCOMPARE(token.size(), 32);
    QVERIFY(m_server->sessionToken(kOtherPage).isEmpty());

    auto ws = connectClient();
    QCOMPARE(ws->state(), QAbstractSocket::ConnectedState);
    const QJsonArray lines{QJsonObject{{"user", "a"}, {"text", "hi"}}};
    send(*ws, report(token, lines));
    QTRY_COMPARE(receiver->got.size(), 1);
    QCOMPARE(receiver->got.first(), QJsonValue(lines));
    QTest::qWait(30);
    QCOMPARE(receiver->got.size(), 1);
    m_server->leaveSession(kPage);
}

void TestChatboxSessionManager::deliveryIsQueuedAndOrdered()
{
    auto* receiver = new Receiver;
    QVERIFY(m_server->joinSession(receiver, kPage, 0));
    auto ws = connectClient();
    for (int i = 0; i < 20; ++i)
        send(*ws, report(m_server->sessionToken(kPage), i));
    QTRY_COMPARE(receiver->got.size(), 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(receiver->got.at(i).toInt(), i);
    QCOMPARE(receiver->queuedCalls, 20);  // each delivery went through the event loop

    // Leaving while reports are on their way: the receiver is gone and nothing
    // is delivered to it afterwards.
    QPointer<Receiver> guard(receiver);
    send(*ws, report(m_server->sessionToken(kPage), 99));
    m_server->leaveSession(kPage);
    QVERIFY(guard.isNull());
    QTest::qWait(50);
}

void TestChatboxSessionManager::twoReceiversOneId()
{
    auto* first = new Receiver;
    auto* second = new Receiver;
    auto* other = new Receiver;
    QVERIFY(m_server->joinSession(first, kPage, 0));
    QVERIFY(m_server->joinSession(second, kPage, 0));
    QVERIFY(m_server->joinSession(other, kOtherPage, 0));
    QVERIFY(m_server->sessionToken(kPage) != m_server->sessionToken(kOtherPage));

    auto ws = connectClient();
    send(*ws, report(m_server->sessionToken(kPage), 7));
    QTRY_COMPARE(first->got.size(), 1);
    QTRY_COMPARE(second->got.size(), 1);
    QTest::qWait(30);
    QCOMPARE(other->got.size(), 0);
    m_server->leaveSession(kPage);
    m_server->leaveSession(kPage);
    m_server->leaveSession(kOtherPage);
}

void TestChatboxSessionManager::sameReceiverJoinsOnce()
{
    auto* receiver = new Receiver;
    QVERIFY(m_server->joinSession(receiver, kPage, 0));
    QVERIFY(!m_server->joinSession(receiver, kOtherPage, 0));
    QVERIFY(m_server->sessionToken(kOtherPage).isEmpty());
    QVERIFY(!m_server->joinSession(nullptr, kOtherPage, 0));

    auto ws = connectClient();
    send(*ws, report(m_server->sessionToken(kPage), 1));
    QTRY_COMPARE(receiver->got.size(), 1);
    m_server->leaveSession(kOtherPage);  // nothing registered: no effect
    QCOMPARE(m_server->sessionToken(kPage).isEmpty(), false);
    m_server->leaveSession(kPage);
}

void TestChatboxSessionManager::leaveRemovesFirstSessionOnly()
{
    QPointer<Receiver> first = new Receiver;
    auto* second = new Receiver;
    QVERIFY(m_server->joinSession(first, kPage, 0));
    QVERIFY(m_server->joinSession(second, kPage, 0));
    const QString token = m_server->sessionToken(kPage);

    m_server->leaveSession(kPage);
    QVERIFY(first.isNull());
    QCOMPARE(m_server->sessionToken(kPage), token);  // the id still has a session

    auto ws = connectClient();
    send(*ws, report(token, QStringLiteral("still here")));
    QTRY_COMPARE(second->got.size(), 1);

    m_server->leaveSession(kPage);
    QVERIFY(m_server->sessionToken(kPage).isEmpty());
}

void TestChatboxSessionManager::malformedFrames_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("critical");  // expected critical message, "" for none
    QTest::newRow("array") << "[1,2]" << "[ChatBox] UNKNOWN ERROR \"[1,2]\"";
    QTest::newRow("not JSON") << "hello" << "[ChatBox] \"illegal value\"";
    QTest::newRow("empty") << "" << "[ChatBox] \"illegal value\"";
    QTest::newRow("no method") << R"({"params":{"id":"@TOKEN@","payload":1}})" << "";
    QTest::newRow("lower-case method") << R"({"method":"updatecontent","params":{"id":"@TOKEN@","payload":1}})" << "";
    QTest::newRow("method not text") << R"({"method":5,"params":{"id":"@TOKEN@","payload":1}})" << "";
    QTest::newRow("params not an object") << R"({"method":"UpdateContent","params":["@TOKEN@"]})" << "";
    QTest::newRow("no id") << R"({"method":"UpdateContent","params":{"payload":1}})" << "";
    QTest::newRow("id not text") << R"({"method":"UpdateContent","params":{"id":12,"payload":1}})" << "";
}

void TestChatboxSessionManager::malformedFrames()
{
    QFETCH(QString, frame);
    QFETCH(QString, critical);
    auto* receiver = new Receiver;
    QVERIFY(m_server->joinSession(receiver, kPage, 0));
    const QString token = m_server->sessionToken(kPage);
    auto ws = connectClient();

    if (!critical.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(critical));
    ws->sendTextMessage(frame.replace(QLatin1String("@TOKEN@"), token));
    // The connection stays usable: a good report after the bad one arrives alone.
    send(*ws, report(token, QStringLiteral("good")));
    QTRY_COMPARE(receiver->got.size(), 1);
    QCOMPARE(receiver->got.first().toString(), QStringLiteral("good"));
    QCOMPARE(ws->state(), QAbstractSocket::ConnectedState);
    m_server->leaveSession(kPage);
}

void TestChatboxSessionManager::wrongToken_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("session id instead of token") << kPage;
    QTest::newRow("made-up token") << QStringLiteral("0123456789abcdef0123456789abcdef");
    QTest::newRow("token of a session that left") << QStringLiteral("@OLD@");
    QTest::newRow("empty") << QString();
    QTest::newRow("last character differs") << QStringLiteral("@LAST@");
}

void TestChatboxSessionManager::wrongToken()
{
    QFETCH(QString, id);
    auto* gone = new Receiver;
    QVERIFY(m_server->joinSession(gone, kOtherPage, 0));
    const QString oldToken = m_server->sessionToken(kOtherPage);
    m_server->leaveSession(kOtherPage);
    id.replace(QLatin1String("@OLD@"), oldToken);

    auto* receiver = new Receiver;
    QVERIFY(m_server->joinSession(receiver, kPage, 0));
    if (id == QLatin1String("@LAST@")) {
        id = m_server->sessionToken(kPage);
        id.back() = id.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    }
    auto ws = connectClient();
    send(*ws, report(id, QStringLiteral("forged")));
    send(*ws, report(m_server->sessionToken(kPage), QStringLiteral("real")));
    QTRY_COMPARE(receiver->got.size(), 1);
    QCOMPARE(receiver->got.first().toString(), QStringLiteral("real"));
    m_server->leaveSession(kPage);
}

namespace {
QStringList g_logged;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logged.append(message);
}
} // namespace

// What a client that proved nothing sends goes into the log shortened.
void TestChatboxSessionManager::unauthenticatedFramesLogBounded()
{
    auto ws = connectClient();
    QTRY_COMPARE(m_server->connectedClientCount(), 1);
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    QString array = QStringLiteral("[");
    for (int i = 0; i < 20000; ++i)
        array += QStringLiteral("\"chat line %1\",").arg(i);
    array += QStringLiteral("0]");
    ws->sendTextMessage(array);
    auto* receiver = new Receiver;
    QVERIFY(m_server->joinSession(receiver, kPage, 0));
    send(*ws, report(m_server->sessionToken(kPage), 1));
    QTRY_COMPARE(receiver->got.size(), 1);
    qInstallMessageHandler(previous);
    const QStringList unknown = g_logged.filter(QStringLiteral("UNKNOWN ERROR"));
    QCOMPARE(unknown.size(), 1);
    QVERIFY2(unknown.first().size() < 400, qPrintable(QString::number(unknown.first().size())));
    m_server->leaveSession(kPage);
}

// A message over the limit closes its own connection; other clients go on.
void TestChatboxSessionManager::oversizeMessageClosesOnlyItsConnection()
{
    auto* receiver = new Receiver;
    QVERIFY(m_server->joinSession(receiver, kPage, 0));
    auto big = connectClient();
    auto other = connectClient();
    QTRY_COMPARE(m_server->connectedClientCount(), 2);
    QSignalSpy closed(big.get(), &QWebSocket::disconnected);
    QString payload(int(ChatboxSessionManager::kMaxIncomingMessageBytes), QLatin1Char('x'));
    big->sendTextMessage(QStringLiteral("{\"method\":\"UpdateContent\",\"params\":{\"id\":\"%1\",\"payload\":\"%2\"}}")
                             .arg(m_server->sessionToken(kPage), payload));
    QTRY_VERIFY_WITH_TIMEOUT(closed.count() > 0, 10000);
    QCOMPARE(big->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    QTRY_COMPARE(m_server->connectedClientCount(), 1);
    send(*other, report(m_server->sessionToken(kPage), QStringLiteral("still here")));
    QTRY_COMPARE(receiver->got.size(), 1);
    QCOMPARE(receiver->got.first().toString(), QStringLiteral("still here"));
    m_server->leaveSession(kPage);
}

void TestChatboxSessionManager::refusedOrigins_data()
{
    QTest::addColumn<QString>("origin");
    QTest::newRow("other site") << "https://evil.example";
    QTest::newRow("session host over http") << "http://www.twitch.tv";
    QTest::newRow("session host other port") << "https://www.twitch.tv:8443";
    QTest::newRow("look-alike host") << "https://www.twitch.tv.evil.example";
    QTest::newRow("loopback page") << "http://127.0.0.1:8080";
    QTest::newRow("opaque origin") << "null";
}

void TestChatboxSessionManager::refusedOrigins()
{
    QFETCH(QString, origin);
    auto* receiver = new Receiver;
    QVERIFY(m_server->joinSession(receiver, kPage, 0));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[CHATBOXSESSION\\]\\[Refused origin\\]")));
    auto ws = std::make_unique<QWebSocket>(origin);
    QSignalSpy connected(ws.get(), &QWebSocket::connected);
    QSignalSpy disconnected(ws.get(), &QWebSocket::disconnected);
    ws->open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_server->getListeningPort())));
    QTRY_VERIFY_WITH_TIMEOUT(disconnected.count() > 0 || ws->state() == QAbstractSocket::UnconnectedState, 3000);
    QCOMPARE(connected.count(), 0);
    QCOMPARE(m_server->connectedClientCount(), 0);
    ws->sendTextMessage(QString::fromUtf8(QJsonDocument(report(m_server->sessionToken(kPage), 1)).toJson()));
    QTest::qWait(50);
    QCOMPARE(receiver->got.size(), 0);
    m_server->leaveSession(kPage);
}

void TestChatboxSessionManager::sessionPageOriginIsAccepted()
{
    auto* receiver = new Receiver;
    QVERIFY(m_server->joinSession(receiver, kPage, 0));
    auto ws = connectClient(QStringLiteral("https://www.twitch.tv"));
    QCOMPARE(ws->state(), QAbstractSocket::ConnectedState);
    send(*ws, report(m_server->sessionToken(kPage), true));
    QTRY_COMPARE(receiver->got.size(), 1);
    m_server->leaveSession(kPage);

    // Without a session for that page the same origin is refused.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Refused origin")));
    auto late = std::make_unique<QWebSocket>(QStringLiteral("https://www.twitch.tv"));
    QSignalSpy connected(late.get(), &QWebSocket::connected);
    late->open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_server->getListeningPort())));
    QTRY_COMPARE_WITH_TIMEOUT(late->state(), QAbstractSocket::UnconnectedState, 3000);
    QCOMPARE(connected.count(), 0);
}

void TestChatboxSessionManager::disconnectRemovesClientKeepsSessions()
{
    auto* receiver = new Receiver;
    QVERIFY(m_server->joinSession(receiver, kPage, 0));
    {
        auto a = connectClient();
        auto b = connectClient();
        QTRY_COMPARE(m_server->connectedClientCount(), 2);
        send(*a, report(m_server->sessionToken(kPage), 1));
        QTRY_COMPARE(receiver->got.size(), 1);
        a->close();
        QTRY_COMPARE(m_server->connectedClientCount(), 1);
        b->abort();  // dropped without a closing handshake
        QTRY_COMPARE(m_server->connectedClientCount(), 0);
    }
    QVERIFY(!m_server->sessionToken(kPage).isEmpty());
    auto c = connectClient();
    send(*c, report(m_server->sessionToken(kPage), 2));
    QTRY_COMPARE(receiver->got.size(), 2);
    m_server->leaveSession(kPage);
}

void TestChatboxSessionManager::assetCache()
{
    const QUrl url(QStringLiteral("https://static-cdn.example/emote/1.0"));
    QVERIFY(!m_server->isUrlExisted(url));
    QVERIFY(m_server->urlToFilename(url).isEmpty());
    QVERIFY(m_server->insertUrlAndFilename(url, QStringLiteral("/tmp/first")));
    QVERIFY(!m_server->insertUrlAndFilename(url, QStringLiteral("/tmp/second")));
    QVERIFY(m_server->isUrlExisted(url));
    QCOMPARE(m_server->urlToFilename(url), QStringLiteral("/tmp/first"));
}

// At the end the cached files of the chat-image folder go; a recorded path
// anywhere else is left alone.
void TestChatboxSessionManager::cachedFilesRemovedAtEnd()
{
    const QString images = OrvPaths::ensure(OrvPaths::ChatImages);
    QVERIFY(!images.isEmpty());
    QTemporaryDir dir;
    const QString a = images + QStringLiteral("/a.png");
    const QString b = images + QStringLiteral("/b.png");
    const QString untouched = images + QStringLiteral("/c.png");
    const QString outside = dir.filePath(QStringLiteral("user.png"));
    const QString climbing = images + QStringLiteral("/../precious.txt");
    for (const QString& path : {a, b, untouched, outside, climbing}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(m_server->insertUrlAndFilename(QUrl(QStringLiteral("https://x/a.png")), a));
    QVERIFY(m_server->insertUrlAndFilename(QUrl(QStringLiteral("https://x/b.png")), b));
    QVERIFY(m_server->insertUrlAndFilename(QUrl(QStringLiteral("https://x/gone.png")), images + "/gone.png"));
    QVERIFY(m_server->insertUrlAndFilename(QUrl(QStringLiteral("https://x/user.png")), outside));
    QVERIFY(m_server->insertUrlAndFilename(QUrl(QStringLiteral("https://x/up.png")), climbing));
    auto ws = connectClient();
    QTRY_COMPARE(m_server->connectedClientCount(), 1);
    QSignalSpy closed(ws.get(), &QWebSocket::disconnected);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Not removed.*user.png")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Not removed.*precious.txt")));
    delete m_server;
    m_server = nullptr;
    QVERIFY(!QFile::exists(a));
    QVERIFY(!QFile::exists(b));
    QVERIFY(QFile::exists(untouched));
    QVERIFY(QFile::exists(outside));
    QVERIFY(QFile::exists(climbing));
    QTRY_VERIFY(closed.count() > 0);
    m_server = new ChatboxSessionManager;  // for cleanup()
}

QTEST_GUILESS_MAIN(TestChatboxSessionManager)
#include "tst_chatboxsessionmanager.moc"
