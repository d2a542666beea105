// The program ZD77Driver_sim as it runs on its own: a controller plugged and
// unplugged through the virtual bus's control channel starts and stops the
// driver, and SIGTERM ends it with status 0.

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QtTest>

class TestZD77DriverProgram : public QObject
{
    Q_OBJECT
private slots:
    void plugUnplugAndTerminate();
};

void TestZD77DriverProgram::plugUnplugAndTerminate()
{
    // A socket path has at most 107 bytes: a short folder under the test's
    // temporary folder, or under /tmp when that is too deep.
    QString base = QDir::tempPath();
    if (base.size() > 80)
        base = QStringLiteral("/tmp");
    QTemporaryDir dir(base + QStringLiteral("/zd-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("c"));
    QLocalServer server;
    QVERIFY(server.listen(path));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZDSIM_CONTROL"), path);
    env.insert(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("0.01"));
    // Its socket for other processes, apart from any other driver program.
    env.insert(QStringLiteral("ORV_DRIVERKIT_SOCKET"), dir.filePath(QStringLiteral("s")));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(ZD77DRIVER_SIM_EXECUTABLE), {});
    QVERIFY(program.waitForStarted(5000));
    QVERIFY(server.waitForNewConnection(10000));
    QLocalSocket* channel = server.nextPendingConnection();
    QVERIFY(channel);
    QByteArray errors;
    auto command = [&](const QByteArray& line) {
        channel->write(line + '\n');
        channel->flush();
        if (!QTest::qWaitFor([&] { return channel->canReadLine(); }, 5000))
            return QByteArray();
        return channel->readLine().trimmed();
    };
    auto waitForLine = [&](const QByteArray& text) {
        return QTest::qWaitFor(
            [&] {
                errors += program.readAllStandardError();
                return errors.contains(text);
            },
            10000);
    };
    QCOMPARE(command("plug zd77 PRG0000000001"), QByteArray("ok"));
    QVERIFY2(waitForLine("Start_ImplStart provider: "), errors.constData());
    QVERIFY2(waitForLine("DriverKitHost: published ZD77Driver"), errors.constData());
    QCOMPARE(command("audio-rate PRG0000000001"), QByteArray("ok 48000"));
    QCOMPARE(command("unplug PRG0000000001"), QByteArray("ok"));
    QVERIFY2(waitForLine("Stop provider: "), errors.constData());
    // SIGTERM with a driver running stops it first.
    QCOMPARE(command("plug zd77 PRG0000000002"), QByteArray("ok"));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     errors += program.readAllStandardError();
                     return errors.count("DriverKitHost: published ZD77Driver") == 2;
                 },
                 10000),
             errors.constData());
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    errors += program.readAllStandardError();
    QCOMPARE(errors.count("Stop provider: "), 2);
}

QTEST_GUILESS_MAIN(TestZD77DriverProgram)
#include "tst_zd77driver_program.moc"
