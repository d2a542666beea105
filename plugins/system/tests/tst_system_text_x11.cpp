// The type-text action on a real X server (with-x.sh): the paste reaches
// the focused client as Control+V and then keypad Enter. Without a display
// (tst_system_text_x11_nodisplay) nothing is posted and one warning is
// logged for the process.

#include "SystemActionTestSupport.h"

#include "OrvClock.h"
#include "text/PluginInputText.h"

#include <QtCore/QProcess>
#include <QtTest/QtTest>

using namespace SystemTest;

namespace {

int g_warnings = 0;
QtMessageHandler g_previous = nullptr;

void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "orv.platform.keyevents") == 0)
        ++g_warnings;
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

class TestSystemTextX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedTextReachesTheFocusedClient();
    void withoutDisplayNothingIsPosted();
};

void TestSystemTextX11::initTestCase()
{
    OrvClock::setScale(0.2);
}

void TestSystemTextX11::typedTextReachesTheFocusedClient()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(ORV_TEST_XCLIENT), {QStringLiteral("--keys")});
    QVERIFY(client.waitForStarted(5000));
    QVERIFY(client.waitForReadyRead(10000));
    QCOMPARE(client.readLine().trimmed(), QByteArray("ready"));

    auto action = make(QStringLiteral("com.orvane.system.text"));
    QVERIFY(action->init(QStringLiteral("x-id"),
                         QJsonObject{{"payload", QJsonObject{{"version", 1}, {"SendText", "hi"}, {"PressEnterStatus", "true"}}}}));
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.app.triggered")), out);

    // The key presses other than the modifiers, with their modifier state.
    QStringList presses;
    QDeadlineTimer deadline(10000);
    while (presses.size() < 2 && !deadline.hasExpired()) {
        if (!client.canReadLine())
            client.waitForReadyRead(100);
        while (client.canReadLine()) {
            const QString line = QString::fromLatin1(client.readLine()).trimmed();
            if (line.startsWith(QLatin1String("press ")) && !line.startsWith(QLatin1String("press 0xffe")))
                presses.append(line);
        }
    }
    QCOMPARE(presses, (QStringList{QStringLiteral("press 0x76 0x4"), QStringLiteral("press 0xff8d 0x0")}));
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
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
    qInstallMessageHandler(g_previous);
    QCOMPARE(g_warnings, 1);
}

QTEST_MAIN(TestSystemTextX11)
#include "tst_system_text_x11.moc"
