// The send-hot-key and media-keys actions on a real X server (with-x.sh):
// the keys reach the focused client, read back by orv_test_xclient; a
// keyboard whose locked group lacks the keys' letters has them on keycodes
// lent for a while and given back, and a key that no keycode can be had for
// is reported failed. The test runs on the xcb platform there, so that a
// type-text key's paste reads this program's clipboard.

#include "SystemActionTestSupport.h"
#include "../../../testing/xclient/XTestClient.h"

#include "text/PluginInputText.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#include <vector>

using namespace SystemTest;

namespace {

int g_noKey = 0;
int g_notPasted = 0;
QtMessageHandler g_previous = nullptr;

void countFailures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("[KeyEventPoster] no key for")))
        ++g_noKey;
    if (type == QtWarningMsg && message.contains(QLatin1String("Control+V was not sent")))
        ++g_notPasted;
    if (g_previous)
        g_previous(type, context, message);
}

// A stored send-hot-key action triggered as the application triggers it;
// the reply's "success".
bool triggerHotkey(const QString& text)
{
    auto action = make(QStringLiteral("com.orvane.system.hotkey"));
    if (!action
        || !action->init(QStringLiteral("x-id"),
                         QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendHotkey", text}}}}))
        return false;
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);
    return out.value(QStringLiteral("success")).toBool();
}

// The client's key presses other than the modifiers, as "press <keysym>
// <modifiers>" without the group's bits, and its paste lines.
void readPresses(QProcess& client, QStringList& presses, QStringList& pastes)
{
    while (client.canReadLine()) {
        const QStringList words = QString::fromUtf8(client.readLine()).trimmed().split(QLatin1Char(' '));
        if (words.size() == 3 && words.at(0) == QLatin1String("press")
            && !words.at(1).startsWith(QLatin1String("0xffe")))
            presses
                << QStringLiteral("press %1 0x%2").arg(words.at(1)).arg(words.at(2).toUInt(nullptr, 16) & 0xffu, 0, 16);
        else if (!words.isEmpty() && words.at(0).startsWith(QLatin1String("paste")))
            pastes << words.join(QLatin1Char(' '));
    }
}

} // namespace

class TestSystemKeysX11 : public QObject
{
    Q_OBJECT

private slots:
    void hotkeyPressesAndReleasesWithModifiersHeld();
    void bareKeypadKeysReachTheClientAsDigits_data();
    void bareKeypadKeysReachTheClientAsDigits();
    void volumeUpArrivesAsMediaKey();
    void fortyHotkeysThenTypeTextLeaveTheKeymapAsItWas_data();
    void fortyHotkeysThenTypeTextLeaveTheKeymapAsItWas();
    void keysThatNoKeycodeCanBeHadForAreReportedFailed();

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

void TestSystemKeysX11::fortyHotkeysThenTypeTextLeaveTheKeymapAsItWas_data()
{
    QTest::addColumn<int>("busyMs");
    QTest::newRow("a window that reads its events at once") << 0;
    // It fetches the keymap at its notice of a change only then.
    QTest::newRow("a window that gets to its events 300 ms late") << 300;
}

// us and ru, the second group locked: no key gives a Latin letter there, and
// the keymap leaves about twenty keycodes empty. Forty stored hot-keys in a
// row, Control with each letter and Alt with the first fourteen, then a
// type-text key: the focused window reads each as recorded and pastes the
// text, each reply tells success, and once the keys are up the keymap is
// the one before, as xmodmap prints it, with the user's group locked.
void TestSystemKeysX11::fortyHotkeysThenTypeTextLeaveTheKeymapAsItWas()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QFETCH(int, busyMs);
    auto restore = qScopeGuard([] { QVERIFY(loadFirstKeymapAgain()); });
    QVERIFY(loadTwoLayouts(1));
    const QString before = xmodmapKeymap();
    QVERIFY2(before.contains(QLatin1String("keycode")), "xmodmap -pke printed no keymap");
    QProcess client;
    QStringList arguments{QStringLiteral("--keys"), QStringLiteral("--xkb"), QStringLiteral("--paste")};
    if (busyMs > 0)
        arguments << QStringLiteral("--busy") << QString::number(busyMs);
    const QString fault = startXClient(client, arguments, "ready", 25000);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        const QChar letter = QLatin1Char(char('A' + i % 26));
        const bool control = i < 26;
        QVERIFY2(triggerHotkey((control ? QStringLiteral("Ctrl+") : QStringLiteral("Alt+")) + letter),
                 qPrintable(QString::number(i)));
        expected << QStringLiteral("press 0x%1 %2")
                        .arg(letter.toLower().unicode(), 0, 16)
                        .arg(control ? QStringLiteral("0x4") : QStringLiteral("0x8"));
    }
    auto typer = make(QStringLiteral("com.orvane.system.text"));
    QVERIFY(typer->init(
        QStringLiteral("x-text"),
        QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendText", "typed"}, {"PressEnterStatus", "False"}}}}));
    QJsonObject out;
    typer->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);
    expected << QStringLiteral("press 0x76 0x4");

    QStringList presses;
    QStringList pastes;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     readPresses(client, presses, pastes);
                     // Control+V among the hot-keys pastes too.
                     return presses.size() >= expected.size() && pastes.size() >= 2;
                 },
                 30000),
             qPrintable(presses.join(QLatin1Char('\n'))));
    QCOMPARE(presses, expected);
    QCOMPARE(pastes.size(), 2);
    QCOMPARE(pastes.last(), QStringLiteral("paste typed"));
    QString after;
    QVERIFY2(QTest::qWaitFor([&] { return (after = xmodmapKeymap()) == before; }, 10000),
             qPrintable(QStringLiteral("before:\n%1\nafter:\n%2").arg(before, after)));
    QCOMPARE(lockedXGroup(), 1);
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

// Every keycode that the keymap leaves empty taken by another program
// (xmodmap), the second group of us and ru locked: a stored Control+W, whose
// W no key gives there, is reported failed in its reply and in the log, and
// so is a type-text key's Control+V, which holds up no later paste. Nothing
// of them reached the window: the next key it reads is a stored F5.
void TestSystemKeysX11::keysThatNoKeycodeCanBeHadForAreReportedFailed()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    auto restore = qScopeGuard([] { QVERIFY(loadFirstKeymapAgain()); });
    QVERIFY(loadTwoLayouts(1));
    QVERIFY(bindEveryEmptyKeycode(QStringLiteral("F24")));
    QProcess client;
    const QString fault = startXClient(client, {QStringLiteral("--keys"), QStringLiteral("--xkb")}, "ready", 25000);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    g_noKey = 0;
    g_notPasted = 0;
    g_previous = qInstallMessageHandler(countFailures);
    auto handler = qScopeGuard([] { qInstallMessageHandler(g_previous); });

    QVERIFY(!triggerHotkey(QStringLiteral("Ctrl+W")));
    QCOMPARE(g_noKey, 1);
    auto typer = make(QStringLiteral("com.orvane.system.text"));
    QVERIFY(typer->init(
        QStringLiteral("x-text"),
        QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendText", "typed"}, {"PressEnterStatus", "False"}}}}));
    typer->onAppTriggeredEvent(QJsonObject());
    QVERIFY(QTest::qWaitFor([] { return g_notPasted == 1 && !PluginInputText::pasteUnderWay(); }, 10000));
    QCOMPARE(g_noKey, 2);

    QVERIFY(triggerHotkey(QStringLiteral("F5")));
    QStringList presses;
    QStringList pastes;
    QVERIFY(QTest::qWaitFor(
        [&] {
            readPresses(client, presses, pastes);
            return !presses.isEmpty();
        },
        10000));
    QCOMPARE(presses, QStringList{QStringLiteral("press 0xffc2 0x0")});
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

int main(int argc, char** argv)
{
    // On the X server of with-x.sh the clipboard is the display's.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestSystemKeysX11 test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_system_keys_x11.moc"
