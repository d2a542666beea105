// The send-hot-key and media-keys actions on a real X server (with-x.sh):
// the keys reach the focused client, read back by orv_test_xclient.

#include "SystemActionTestSupport.h"

#include <QtCore/QProcess>
#include <QtTest/QtTest>

using namespace SystemTest;

class TestSystemKeysX11 : public QObject
{
    Q_OBJECT

private slots:
    void hotkeyPressesAndReleasesWithModifiersHeld();
    void bareKeypadKeysReachTheClientAsDigits_data();
    void bareKeypadKeysReachTheClientAsDigits();
    void volumeUpArrivesAsMediaKey();

private:
    bool startClient(QProcess& client);
    QStringList readLines(QProcess& client, int count);
};

bool TestSystemKeysX11::startClient(QProcess& client)
{
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(ORV_TEST_XCLIENT), {QStringLiteral("--keys")});
    return client.waitForStarted(5000) && readLines(client, 1) == QStringList{QStringLiteral("ready")};
}

QStringList TestSystemKeysX11::readLines(QProcess& client, int count)
{
    QStringList lines;
    QDeadlineTimer deadline(25000);
    while (lines.size() < count && !deadline.hasExpired()) {
        if (!client.canReadLine())
            client.waitForReadyRead(100);
        while (client.canReadLine() && lines.size() < count)
            lines.append(QString::fromLatin1(client.readLine()).trimmed());
    }
    return lines;
}

void TestSystemKeysX11::hotkeyPressesAndReleasesWithModifiersHeld()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QProcess client;
    QVERIFY(startClient(client));
    auto action = make(QStringLiteral("com.orvane.system.hotkey"));
    QVERIFY(action->init(QStringLiteral("x-id"),
                         QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendHotkey", "Ctrl+Shift+A"}}}}));
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);
    // Control and Shift around the press, and again around the release.
    const QStringList lines = readLines(client, 10);
    QCOMPARE(lines.size(), 10);
    QStringList aKey;
    for (const QString& line : lines) {
        if (!line.contains(QLatin1String(" 0xffe")))
            aKey.append(line);
    }
    QCOMPARE(aKey, (QStringList{QStringLiteral("press 0x61 0x5"), QStringLiteral("release 0x61 0x5")}));
    QCOMPARE(lines.last(), QStringLiteral("release 0xffe3 0x4"));
    QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("release 0xffe1 0x5"));
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

void TestSystemKeysX11::bareKeypadKeysReachTheClientAsDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keysym");
    for (int digit = 0; digit < 10; ++digit)
        QTest::addRow("%d", digit) << QString::number(digit) << QStringLiteral("0x%1").arg(0xffb0 + digit, 0, 16);
    QTest::newRow(".") << "." << "0xffae";
    QTest::newRow("-") << "-" << "0xffad";
    QTest::newRow("*") << "*" << "0xffaa";
    QTest::newRow("/") << "/" << "0xffaf";
    QTest::newRow("+") << "+" << "0xffab";
}

// The bare texts the keypad's keys stand for: the focused window reads the
// keypad digit (KP_1, not KP_End, with Num Lock off).
void TestSystemKeysX11::bareKeypadKeysReachTheClientAsDigits()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QFETCH(QString, text);
    QFETCH(QString, keysym);
    QProcess client;
    QVERIFY(startClient(client));
    auto action = make(QStringLiteral("com.orvane.system.hotkey"));
    QVERIFY(action->init(QStringLiteral("x-id"), QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendHotkey", text}}}}));
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);
    QCOMPARE(readLines(client, 1), QStringList{QStringLiteral("press %1 0x0").arg(keysym)});
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

void TestSystemKeysX11::volumeUpArrivesAsMediaKey()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QProcess client;
    QVERIFY(startClient(client));
    auto action = make(QStringLiteral("com.orvane.system.multimedia"));
    QVERIFY(action->init(QStringLiteral("x-id"), QJsonObject{{"preset", QJsonObject{{"index", 5}}}}));
    action->onAppTriggeredEvent(QJsonObject());
    QCOMPARE(readLines(client, 2),
             (QStringList{QStringLiteral("press 0x1008ff13 0x0"), QStringLiteral("release 0x1008ff13 0x0")}));
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

QTEST_MAIN(TestSystemKeysX11)
#include "tst_system_keys_x11.moc"
