// The login's loopback receiver: what it emits, what it answers, and when it
// listens. A raw socket plays the browser.

#include "api/OrvHttpServer.h"

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QtTest>

class TestSpotifyAuth : public QObject
{
    Q_OBJECT
private slots:
    void listensOnlyWhenAsked();
    void requestLineToTargetAndPage();
    void twoRequestsTwoReplies();
    void noSecondToken();
    void pageAndFallback();
};

namespace {
// Sends `request` and reads until the server closes (the server runs in
// this thread: the waits run the event loop). The reply as received.
QByteArray exchange(quint16 port, const QByteArray& request, bool* closed = nullptr)
{
    QTcpSocket socket;
    QByteArray reply;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return QByteArray();
    socket.write(request);
    const bool ended = QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    reply += socket.readAll();
    if (closed)
        *closed = ended;
    return reply;
}

QByteArray bodyOf(const QByteArray& reply)
{
    return reply.mid(reply.indexOf("\r\n\r\n") + 4);
}
} // namespace

void TestSpotifyAuth::listensOnlyWhenAsked()
{
    OrvHttpServer server;
    QVERIFY(!server.isListening());
    QCOMPARE(server.serverPort(), quint16(0));
    QVERIFY(server.startListening());
    const quint16 port = server.serverPort();
    QVERIFY(port != 0 && port != 80);
    QVERIFY(server.startListening());
    QCOMPARE(server.serverPort(), port);
    server.stopListening();
    QCOMPARE(server.serverPort(), quint16(0));
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!probe.waitForConnected(2000));  // refused: nothing listens

    QCOMPARE(OrvHttpServer::getInstance().get(), OrvHttpServer::getInstance().get());
}

void TestSpotifyAuth::requestLineToTargetAndPage()
{
    OrvHttpServer server;
    QVERIFY(server.startListening());
    QStringList targets;
    QByteArray written = "not asked";
    connect(&server, &OrvHttpServer::urlChanged, this, [&](const QString& target) {
        targets << target;
        // The signal comes before anything is written to the browser.
        written.clear();
        for (QTcpSocket* s : server.findChildren<QTcpSocket*>())
            written += QByteArray::number(s->bytesToWrite());
    });
    bool closed = false;
    const QByteArray reply = exchange(server.serverPort(),
                                      "GET /?code=abc&state=xyz HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n",
                                      &closed);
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
    QVERIFY(page.size() > OrvHttpServer::replyBody().size());
}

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
    QTRY_COMPARE(server.connectionCount(), 1);
    socket.write("GET\r\n\r\n");
    // No reply, no signal; the count falls only when the browser goes.
    QTest::qWait(300);
    QCOMPARE(socket.bytesAvailable(), 0);
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(server.connectionCount(), 1);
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
    QVERIFY(reply.contains("Content-Length: 54\r\n"));
    QVERIFY(reply.endsWith(fallback.toUtf8()));
}

QTEST_GUILESS_MAIN(TestSpotifyAuth)
#include "tst_spotify_auth.moc"
