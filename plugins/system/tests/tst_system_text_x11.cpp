// The type-text action on a real X server (with-x.sh), the test on the xcb
// platform there: the paste reaches the focused client as Control+V and then
// keypad Enter, and the client pastes the stored text even when another
// program took the clipboard just before, never the text of a program that
// keeps taking the clipboard back, and however late it reads the clipboard:
// a client that reads it late pastes the stored text and never the user's
// earlier copy, and the next trigger waits for that read (for a while only
// when no read comes, and no longer once another program took the
// clipboard). Without a display (tst_system_text_x11_nodisplay) nothing is
// posted and one warning is logged for the process.

#include "SystemActionTestSupport.h"
#include "../../../testing/xclient/XTestClient.h"

#include "OrvClock.h"
#include "text/PluginInputText.h"

#include <QtCore/QProcess>
#include <QtGui/QClipboard>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

using namespace SystemTest;

namespace {

int g_warnings = 0;
int g_refusals = 0;
int g_lostBeforeRead = 0;
QtMessageHandler g_previous = nullptr;

void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "orv.platform.keyevents") == 0)
        ++g_warnings;
    if (type == QtWarningMsg && message.contains(QLatin1String("another program holds the clipboard")))
        ++g_refusals;
    if (message.contains(QLatin1String("another program took the clipboard before the paste read it")))
        ++g_lostBeforeRead;
    if (g_previous)
        g_previous(type, context, message);
}

// Reads the lines of the X client `client` into `lines`, running this
// program's event loop, until `count` of them contain `needle` (10 s at
// most); a count of 0 reads what came.
bool readUntil(QProcess& client, QStringList& lines, const QString& needle, int count)
{
    return QTest::qWaitFor(
        [&] {
            while (client.canReadLine())
                lines << QString::fromUtf8(client.readLine()).trimmed();
            return lines.filter(needle).size() >= count;
        },
        10000);
}

} // namespace

class TestSystemTextX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedTextReachesTheFocusedClient();
    void clipboardTakenJustBeforeIsTakenBackBeforeThePaste();
    void clipboardKeptByAnotherProgramIsNeverPastedOver();
    void lateReadPastesTheStoredText_data();
    void lateReadPastesTheStoredText();
    void nextPasteWaitsForTheLateRead_data();
    void nextPasteWaitsForTheLateRead();
    void readThatNeverComesHoldsTheNextPasteForTheBoundOnly();
    void clipboardTakenBeforeTheReadLetsTheNextPasteBegin();
    void withoutDisplayNothingIsPosted();

private:
    // A text action with `text` and no Enter.
    static std::unique_ptr<KXPlugin> textAction(const QString& text);
};

std::unique_ptr<KXPlugin> TestSystemTextX11::textAction(const QString& text)
{
    auto action = make(QStringLiteral("com.orvane.system.text"));
    if (action)
        action->init(QStringLiteral("x-id"), QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendText", text},
                                                                                 {"PressEnterStatus", "False"}}}});
    return action;
}

void TestSystemTextX11::initTestCase()
{
    OrvClock::setScale(0.2);
}

void TestSystemTextX11::typedTextReachesTheFocusedClient()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QProcess client;
    const QString clientFault = startXClient(client, {QStringLiteral("--keys")}, "ready", 10000);
    QVERIFY2(clientFault.isEmpty(), qPrintable(clientFault));

    auto action = make(QStringLiteral("com.orvane.system.text"));
    QVERIFY(action->init(QStringLiteral("x-id"),
                         QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendText", "hi"}, {"PressEnterStatus", "true"}}}}));
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);

    // The key presses other than the modifiers, with their modifier state.
    QStringList presses;
    QVERIFY(QTest::qWaitFor(
        [&] {
            while (client.canReadLine()) {
                const QString line = QString::fromLatin1(client.readLine()).trimmed();
                if (line.startsWith(QLatin1String("press ")) && !line.startsWith(QLatin1String("press 0xffe")))
                    presses.append(line);
            }
            return presses.size() >= 2;
        },
        10000));
    QCOMPARE(presses, (QStringList{QStringLiteral("press 0x76 0x4"), QStringLiteral("press 0xff8d 0x0")}));
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

// A second press of the key, and another program took the clipboard just
// before it, while this program has not read the news yet (its events wait;
// the X server may refuse the program's claim). Control+V waits until the
// text is on the clipboard again, so the focused client pastes the stored
// text both times, never the other program's.
void TestSystemTextX11::clipboardTakenJustBeforeIsTakenBackBeforeThePaste()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QProcess target;
    const QString targetFault =
        startXClient(target, {QStringLiteral("--keys"), QStringLiteral("--paste")}, "ready", 25000);
    QVERIFY2(targetFault.isEmpty(), qPrintable(targetFault));

    auto action = make(QStringLiteral("com.orvane.system.text"));
    QVERIFY(action->init(QStringLiteral("x-id"),
                         QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendText", "from the key"},
                                                             {"PressEnterStatus", "False"}}}}));
    QStringList lines;
    action->onAppTriggeredEvent(QJsonObject());
    // The first paste read: the second press claims the clipboard at once.
    QVERIFY(readUntil(target, lines, QStringLiteral("paste"), 1));
    QVERIFY(QTest::qWaitFor([] { return !PluginInputText::pasteUnderWay(); }, 10000));

    QProcess other;
    const QString otherFault = startXClient(
        other, {QStringLiteral("--own-clipboard"), QStringLiteral("the other program's text")}, "owned", 10000);
    QVERIFY2(otherFault.isEmpty(), qPrintable(otherFault));

    // Started without this program having run its event loop since.
    action->onAppTriggeredEvent(QJsonObject());
    QVERIFY(readUntil(target, lines, QStringLiteral("paste"), 2));
    QCOMPARE(lines.filter(QStringLiteral("paste")),
             (QStringList{QStringLiteral("paste from the key"), QStringLiteral("paste from the key")}));
    QVERIFY(QTest::qWaitFor([&] { return other.canReadLine(); }, 5000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("lost"));
    for (QProcess* p : {&target, &other}) {
        p->closeWriteChannel();
        QVERIFY(p->waitForFinished(5000));
    }
}

// Another program takes the clipboard back a few milliseconds after it lost
// it (and looks every 10 ms). Six presses: each one is refused in the log and
// not one Control+V reaches the focused client. A press while that program ends pastes the
// stored text, and so does one after it.
void TestSystemTextX11::clipboardKeptByAnotherProgramIsNeverPastedOver()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The other program's few milliseconds are real ones.
    OrvClock::setScale(1);
    auto scale = qScopeGuard([] { OrvClock::setScale(0.2); });
    QProcess target;
    const QString targetFault =
        startXClient(target, {QStringLiteral("--keys"), QStringLiteral("--paste")}, "ready", 25000);
    QVERIFY2(targetFault.isEmpty(), qPrintable(targetFault));
    QProcess keeper;
    const QString keeperFault =
        startXClient(keeper, {QStringLiteral("--keep-clipboard"), QStringLiteral("the keeper's text")}, "owned", 10000);
    QVERIFY2(keeperFault.isEmpty(), qPrintable(keeperFault));
    auto action = make(QStringLiteral("com.orvane.system.text"));
    QVERIFY(action->init(QStringLiteral("x-id"), QJsonObject{{"payload", QJsonObject{{"version", 1},
                                                                                     {"SendText", "from the key"},
                                                                                     {"PressEnterStatus", "False"}}}}));
    QStringList lines;
    g_refusals = 0;
    g_previous = qInstallMessageHandler(countWarnings);
    auto handler = qScopeGuard([] { qInstallMessageHandler(g_previous); });
    for (int press = 0; press < 6; ++press)
        action->onAppTriggeredEvent(QJsonObject());
    QTRY_COMPARE_WITH_TIMEOUT(g_refusals, 6, 20000);
    readUntil(target, lines, QString(), 0);
    QVERIFY2(lines.filter(QStringLiteral("0x76")).isEmpty() && lines.filter(QStringLiteral("paste")).isEmpty(),
             qPrintable(lines.join(QLatin1Char('\n'))));
    // The program did claim the clipboard, again and again.
    const int lost = int(keeper.readAll().count("lost"));
    QVERIFY2(lost >= 6, qPrintable(QString::number(lost)));

    // The keeper ends while a press is trying (its tries take 400 ms).
    action->onAppTriggeredEvent(QJsonObject());
    QTest::qWait(120);
    keeper.closeWriteChannel();
    QVERIFY(keeper.waitForFinished(5000));
    QVERIFY(readUntil(target, lines, QStringLiteral("paste"), 1));
    action->onAppTriggeredEvent(QJsonObject());
    QVERIFY(readUntil(target, lines, QStringLiteral("paste"), 2));
    QCOMPARE(lines.filter(QStringLiteral("paste")),
             (QStringList{QStringLiteral("paste from the key"), QStringLiteral("paste from the key")}));
    QCOMPARE(g_refusals, 6);
    target.closeWriteChannel();
    QVERIFY(target.waitForFinished(5000));
}

void TestSystemTextX11::lateReadPastesTheStoredText_data()
{
    QTest::addColumn<int>("lateMs");
    QTest::newRow("500 ms") << 500;
    QTest::newRow("800 ms") << 800;
}

// Another program holds the user's earlier copy; the focused client asks
// for the clipboard half a second or more after Control+V, as a slow
// program or a busy machine does: it pastes the stored text.
void TestSystemTextX11::lateReadPastesTheStoredText()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QFETCH(int, lateMs);
    OrvClock::setScale(1);
    auto scale = qScopeGuard([] { OrvClock::setScale(0.2); });
    QProcess user;
    const QString userFault = startXClient(
        user, {QStringLiteral("--own-clipboard"), QStringLiteral("the user's earlier copy")}, "owned", 10000);
    QVERIFY2(userFault.isEmpty(), qPrintable(userFault));
    QProcess target;
    const QString targetFault =
        startXClient(target,
                     {QStringLiteral("--keys"), QStringLiteral("--paste"), QStringLiteral("--paste-late"),
                      QString::number(lateMs)},
                     "ready", 25000);
    QVERIFY2(targetFault.isEmpty(), qPrintable(targetFault));
    auto action = textAction(QStringLiteral("from the key"));
    action->onAppTriggeredEvent(QJsonObject());
    QStringList lines;
    QVERIFY(readUntil(target, lines, QStringLiteral("paste"), 1));
    QCOMPARE(lines.filter(QStringLiteral("paste")), QStringList{QStringLiteral("paste from the key")});
    QVERIFY(QTest::qWaitFor([] { return !PluginInputText::pasteUnderWay(); }, 10000));
    for (QProcess* p : {&target, &user}) {
        p->closeWriteChannel();
        QVERIFY(p->waitForFinished(5000));
    }
}

void TestSystemTextX11::nextPasteWaitsForTheLateRead_data()
{
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<bool>("manager");
    QTest::newRow("800 ms late") << 800 << false;
    QTest::newRow("a clipboard manager reads before") << 1500 << true;
}

// Two actions' triggers at once, a client that reads the clipboard late
// after each Control+V: the second text goes on the clipboard only once the
// first was read, so each paste gets its own text. With a program without
// the focus that reads the clipboard between the first Control+V and the
// focused client's read, as a clipboard manager copies a new content: that
// read is not the paste's.
void TestSystemTextX11::nextPasteWaitsForTheLateRead()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QFETCH(int, lateMs);
    QFETCH(bool, manager);
    OrvClock::setScale(1);
    auto scale = qScopeGuard([] { OrvClock::setScale(0.2); });
    QProcess target;
    const QString targetFault = startXClient(target,
                                             {QStringLiteral("--keys"), QStringLiteral("--paste"),
                                              QStringLiteral("--paste-late"), QString::number(lateMs)},
                                             "ready", 25000);
    QVERIFY2(targetFault.isEmpty(), qPrintable(targetFault));
    auto first = textAction(QStringLiteral("first"));
    auto second = textAction(QStringLiteral("second"));
    first->onAppTriggeredEvent(QJsonObject());
    second->onAppTriggeredEvent(QJsonObject());
    QStringList lines;
    if (manager) {
        QVERIFY(readUntil(target, lines, QStringLiteral("press 0x76"), 1));
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(QStringLiteral(ORV_TEST_XCLIENT), {QStringLiteral("--read-clipboard"), QStringLiteral("200")});
        QVERIFY(QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 10000));
        // (On a busy machine it may start late and read the second text.)
        const QByteArray read = reader.readAll().trimmed();
        QVERIFY2(read.startsWith("read "), read.constData());
    }
    QVERIFY(readUntil(target, lines, QStringLiteral("paste"), 2));
    QCOMPARE(lines.filter(QStringLiteral("paste")),
             (QStringList{QStringLiteral("paste first"), QStringLiteral("paste second")}));
    QVERIFY(QTest::qWaitFor([] { return !PluginInputText::pasteUnderWay(); }, 10000));
    target.closeWriteChannel();
    QVERIFY(target.waitForFinished(5000));
}

// A focused client that takes no paste: the second trigger's Control+V
// comes once the bound of the wait has passed, not before, and not never.
void TestSystemTextX11::readThatNeverComesHoldsTheNextPasteForTheBoundOnly()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QProcess target;
    const QString targetFault = startXClient(target, {QStringLiteral("--keys")}, "ready", 25000);
    QVERIFY2(targetFault.isEmpty(), qPrintable(targetFault));
    auto first = textAction(QStringLiteral("first"));
    auto second = textAction(QStringLiteral("second"));
    QElapsedTimer sinceTriggers;
    sinceTriggers.start();
    first->onAppTriggeredEvent(QJsonObject());
    second->onAppTriggeredEvent(QJsonObject());
    QStringList lines;
    QVERIFY(readUntil(target, lines, QStringLiteral("press 0x76"), 2));
    QVERIFY2(sinceTriggers.elapsed() >= OrvClock::scaled(PluginInputText::kPasteReadMs),
             qPrintable(QString::number(sinceTriggers.elapsed())));
    QVERIFY(QTest::qWaitFor([] { return !PluginInputText::pasteUnderWay(); }, 10000));
    target.closeWriteChannel();
    QVERIFY(target.waitForFinished(5000));
}

// The focused client takes no paste, and another program takes the
// clipboard after Control+V: no read of the text can come any more, and the
// next trigger pastes without waiting out the bound (it takes the clipboard
// from that program).
void TestSystemTextX11::clipboardTakenBeforeTheReadLetsTheNextPasteBegin()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    OrvClock::setScale(1);
    auto scale = qScopeGuard([] { OrvClock::setScale(0.2); });
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.system.debug=true"));
    g_lostBeforeRead = 0;
    g_previous = qInstallMessageHandler(countWarnings);
    auto handler = qScopeGuard([] {
        qInstallMessageHandler(g_previous);
        QLoggingCategory::setFilterRules(QString());
    });
    QProcess target;
    const QString targetFault = startXClient(target, {QStringLiteral("--keys")}, "ready", 25000);
    QVERIFY2(targetFault.isEmpty(), qPrintable(targetFault));
    auto first = textAction(QStringLiteral("first"));
    first->onAppTriggeredEvent(QJsonObject());
    QStringList lines;
    QVERIFY(readUntil(target, lines, QStringLiteral("press 0x76"), 1));
    QProcess other;
    const QString otherFault = startXClient(
        other, {QStringLiteral("--own-clipboard"), QStringLiteral("the other program's text")}, "owned", 10000);
    QVERIFY2(otherFault.isEmpty(), qPrintable(otherFault));
    QTRY_COMPARE_WITH_TIMEOUT(g_lostBeforeRead, 1, 10000);
    QVERIFY(!PluginInputText::pasteUnderWay());
    auto second = textAction(QStringLiteral("second"));
    second->onAppTriggeredEvent(QJsonObject());
    QVERIFY(readUntil(target, lines, QStringLiteral("press 0x76"), 2));
    QVERIFY(QTest::qWaitFor([&] { return other.canReadLine(); }, 5000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("lost"));
    for (QProcess* p : {&target, &other}) {
        p->closeWriteChannel();
        QVERIFY(p->waitForFinished(5000));
    }
}

void TestSystemTextX11::withoutDisplayNothingIsPosted()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("runs without a display (tst_system_text_x11_nodisplay)");
    g_previous = qInstallMessageHandler(countWarnings);
    auto action = make(QStringLiteral("com.orvane.system.text"));
    QVERIFY(action->init(QStringLiteral("x-id"), QJsonObject()));
    action->onAppTriggeredEvent(QJsonObject());
    action->onAppTriggeredEvent(QJsonObject());
    QTRY_COMPARE_WITH_TIMEOUT(g_warnings, 1, 5000);
    // The second paste, right after the first (no read can be seen here).
    QVERIFY(QTest::qWaitFor([] { return !PluginInputText::pasteUnderWay(); }, 10000));
    qInstallMessageHandler(g_previous);
    QCOMPARE(g_warnings, 1);
}

int main(int argc, char** argv)
{
    // On the X server of with-x.sh the clipboard is the display's.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestSystemTextX11 test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_system_text_x11.moc"
