// VantorLoginHelper, a copy of it beside a recording program named
// "Orvane Corvalen" in a folder of the test's own: the program is started
// with exactly "--run-from-launchd", clients get the greeting, and at SIGTERM
// the connected ones get the shutdown notice. The socket lies in the test's
// own temporary folder (TMPDIR), which the helper inherits.

#include "ShortTempDir.h"

#include "LoginHelper.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QtTest>

#include <memory>

class TestLoginHelper : public QObject
{
    Q_OBJECT
private slots:
    void messages();
    void applicationBundle_data();
    void applicationBundle();
    void launchGreetAndShutDown();
};

void TestLoginHelper::messages()
{
    QCOMPARE(LoginHelper::greeting(), QByteArray(R"({"jsonrpc":"2.0","method":"connected","params":{}})"));
    QCOMPARE(LoginHelper::greeting().size(), 50);
    QCOMPARE(LoginHelper::shutdownNotice(), QByteArray(R"({"jsonrpc":"2.0","method":"Shut Down","params":{}})"));
    QCOMPARE(LoginHelper::shutdownNotice().size(), 50);
}

void TestLoginHelper::applicationBundle_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("application");
    QTest::newRow("in the application") << "/Applications/X.app/Contents/Library/LoginItems/H.app"
                                        << "/Applications/X.app";
    QTest::newRow("anywhere") << "/Users/me/Some Folder/X.app/Contents/Library/LoginItems/H.app"
                              << "/Users/me/Some Folder/X.app";
    QTest::newRow("too short") << "a/b/c/d" << "";
}

void TestLoginHelper::applicationBundle()
{
    QFETCH(QString, helper);
    QFETCH(QString, application);
    QCOMPARE(LoginHelper::applicationBundleOf(helper), application);
}

void TestLoginHelper::launchGreetAndShutDown()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The helper's server is a socket in the temporary folder: the helper and
    // this test share one that can hold it.
    QTemporaryDir shortTemp(OrvTest::shortTempTemplate(QStringLiteral("orv-login")));
    QVERIFY(shortTemp.isValid());
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", shortTemp.path().toUtf8());
    auto restoreTemp = qScopeGuard([&savedTemp] { qputenv("TMPDIR", savedTemp); });
    const QString helper = dir.filePath(QStringLiteral("VantorLoginHelper"));
    QVERIFY(QFile::copy(QStringLiteral(LOGIN_HELPER), helper));
    QVERIFY(QFile::setPermissions(helper, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QFile recorder(dir.filePath(QStringLiteral("Orvane Corvalen")));
    QVERIFY(recorder.open(QIODevice::WriteOnly));
    recorder.write("#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$#\" \"$@\" > \"$d/launched.tmp\" && "
                   "mv \"$d/launched.tmp\" \"$d/launched.txt\"\n");
    recorder.close();
    QVERIFY(recorder.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // A stale socket file of an earlier run.
    QLocalServer::removeServer(QLatin1String(LoginHelper::kServerName));
    const QString socketPath = QDir::tempPath() + QLatin1Char('/') + QLatin1String(LoginHelper::kServerName);
    {
        QFile stale(socketPath);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(helper, {});
    QVERIFY(process.waitForStarted(10000));
    QFile launched(dir.filePath(QStringLiteral("launched.txt")));
    QVERIFY(QTest::qWaitFor([&] { return launched.exists(); }, 20000));
    QVERIFY(launched.open(QIODevice::ReadOnly));
    QCOMPARE(launched.readAll(), QByteArray("1\n--run-from-launchd\n"));

    auto connectClient = [&]() {
        auto socket = std::make_unique<QLocalSocket>();
        QByteArray got;
        // The helper may still be starting its server.
        for (int i = 0; i < 200 && socket->state() != QLocalSocket::ConnectedState; ++i) {
            socket->connectToServer(QLatin1String(LoginHelper::kServerName));
            if (!socket->waitForConnected(100))
                QTest::qWait(50);
        }
        return socket;
    };
    auto readUntil = [](QLocalSocket& s, QByteArray& got, qsizetype size) {
        return QTest::qWaitFor(
            [&] {
                got += s.readAll();
                return got.size() >= size;
            },
            20000);
    };
    std::unique_ptr<QLocalSocket> first = connectClient();
    QCOMPARE(first->state(), QLocalSocket::ConnectedState);
    QByteArray firstGot;
    QVERIFY(readUntil(*first, firstGot, 50));
    QCOMPARE(firstGot, LoginHelper::greeting());
    std::unique_ptr<QLocalSocket> second = connectClient();
    QByteArray secondGot;
    QVERIFY(readUntil(*second, secondGot, 50));
    QCOMPARE(secondGot, LoginHelper::greeting());
    std::unique_ptr<QLocalSocket> leaver = connectClient();
    QByteArray leaverGot;
    QVERIFY(readUntil(*leaver, leaverGot, 50));
    leaver->disconnectFromServer();

    process.terminate();
    QVERIFY(readUntil(*first, firstGot, 100));
    QVERIFY(readUntil(*second, secondGot, 100));
    // The greeting, then the shutdown notice, and nothing else.
    QCOMPARE(firstGot, LoginHelper::greeting() + LoginHelper::shutdownNotice());
    QCOMPARE(secondGot, LoginHelper::greeting() + LoginHelper::shutdownNotice());
    QVERIFY(QTest::qWaitFor([&] { return first->state() == QLocalSocket::UnconnectedState; }, 20000));
    QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestLoginHelper)
#include "tst_loginhelper.moc"
