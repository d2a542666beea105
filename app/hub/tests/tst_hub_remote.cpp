// Local commands through the real command server and real clients that
// present the per-run secret: the application object's routine table first,
// then its handler map; unsupported names get no answer.

#include "HubTestSupport.h"

#include "device/DeviceController.h"
#include "device/IKnobController.h"
#include "device/Zd44Dealer.h"
#include "remote/RemoteCommandController.h"

#include "KxCommandServerAccess.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>

#include <memory>

using namespace HubTest;

namespace {

const QByteArray kSecret = "hub-remote-test-secret";

// One authenticated client with the frames it received.
struct Client
{
    QWebSocket socket;
    QStringList frames;

    bool open(quint16 port)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& f) { frames << f; });
        socket.open(KxCommandServerAccess::makeRequest(port, kSecret));
        // The server greets every admitted connection.
        const bool greeted = QTest::qWaitFor([this] { return !frames.isEmpty(); }, 5000);
        frames.clear();
        return greeted;
    }
    void send(const QJsonObject& o) { socket.sendTextMessage(QString::fromUtf8(compact(o))); }
};

} // namespace

class TestHubRemote : public QObject
{
    Q_OBJECT

public:
    explicit TestHubRemote(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tablesHoldTheDealersEntries();
    void routineGetsTheSendingConnection();
    void handlerAnswersWithItsTask();
    void misspelledOutputReachesItsEntry();
    void unsupportedNamesGetNoAnswer_data();
    void unsupportedNamesGetNoAnswer();

private:
    // The server's side of client i.
    QWebSocket* serverSide(int i) const { return m_rcc->clients().at(i).socket; }

    MainController& m_app;
    std::unique_ptr<RemoteCommandController> m_rcc;
    Client m_a;
    Client m_b;
};

void TestHubRemote::initTestCase()
{
    m_app.init();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_rcc->attachDispatcher(&m_app);
    m_app.setCommandServer(m_rcc.get(), false);
    QVERIFY(m_a.open(m_rcc->listeningPort()));
    QVERIFY(m_b.open(m_rcc->listeningPort()));
    QCOMPARE(m_rcc->clients().size(), 2);
}

void TestHubRemote::cleanupTestCase()
{
    m_app.setCommandServer(nullptr, false);
    m_rcc.reset();
}

void TestHubRemote::tablesHoldTheDealersEntries()
{
    using namespace KxRemoteCommands;
    for (const QString& name :
         {kUpdateKnobPluginIntrinsicData, kUpdateKnobPluginValue, kUpdateKnobPluginColor, kUpdateKnobPluginMode})
        QVERIFY2(m_app.remoteRoutineTable().contains(name), qPrintable(name));
    // The command handlers' entries: the first, the misspelled output, the
    // last of the groups and the token query after the dealer's.
    for (const QString& name : {kQueryMixerMute, kUpdateMixOutput, kRequestMixerParams, kUpdateWebSocketConnectState,
                                kLaunchSettingPage, kQueryTwitchToken})
        QVERIFY2(m_app.remoteHandlerMap().contains(name), qPrintable(name));
    QVERIFY(!m_app.remoteHandlerMap().contains(QStringLiteral("remote.command.update.mix.output")));
    // A name is in one table only.
    for (auto it = m_app.remoteRoutineTable().cbegin(); it != m_app.remoteRoutineTable().cend(); ++it)
        QVERIFY2(!m_app.remoteHandlerMap().contains(it.key()), qPrintable(it.key()));
}

void TestHubRemote::routineGetsTheSendingConnection()
{
    auto* zd44 = dynamic_cast<Zd44Dealer*>(m_app.deviceController()->getKxDeviceDealer(DEVICE_ZD44));
    QVERIFY(zd44 && zd44->knobController());
    const QJsonObject created = zd44->knobController()->createKnob(QStringLiteral("hub.test.knob"), 1, QString());
    const QString knob = created.value(QStringLiteral("result")).toObject().value(QStringLiteral("id")).toString();
    QVERIFY2(!knob.isEmpty(), compact(created).constData());

    const QJsonObject value{
        {QStringLiteral("task"), KxRemoteCommands::kUpdateKnobPluginValue},
        {QStringLiteral("params"), QJsonObject{{QStringLiteral("pluginId"), knob}, {QStringLiteral("value"), 5}}}};
    // The first connection to steer the knob owns it; the routine knows the
    // second by its connection and refuses it.
    m_a.send(value);
    QTest::qWait(100);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused: another connection owns the knob")));
    m_b.send(value);
    QTest::qWait(150);
    // Routines answer on their own: the dispatcher sent nothing.
    QCOMPARE(m_a.frames, QStringList());
    QCOMPARE(m_b.frames, QStringList());
}

void TestHubRemote::handlerAnswersWithItsTask()
{
    // No device: the monitor query answers, with its task and the error.
    m_a.send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kQueryMonitor}});
    QTRY_COMPARE(m_a.frames.size(), 1);
    const QJsonObject reply = QJsonDocument::fromJson(m_a.frames.first().toUtf8()).object();
    QCOMPARE(reply.value(QStringLiteral("task")).toString(), KxRemoteCommands::kQueryMonitor);
    QCOMPARE(reply.value(QStringLiteral("error")).toString(), QStringLiteral("No device"));
    m_a.frames.clear();

    // A null client: the handler runs, nothing is sent to anybody.
    m_app.remoteEventReceived(nullptr, QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kQueryMonitor}});
    QTest::qWait(100);
    QCOMPARE(m_a.frames, QStringList());
    QCOMPARE(m_b.frames, QStringList());
}

void TestHubRemote::misspelledOutputReachesItsEntry()
{
    m_b.send(QJsonObject{{QStringLiteral("task"), QStringLiteral("remote.command.subscribe.subject")},
                         {QStringLiteral("subject"), KxRemoteSubjects::kSubjectHeadphoneOutput}});
    QTRY_COMPARE(m_b.frames.size(), 1);
    m_b.frames.clear();

    // The entry announces on its subject and answers nothing.
    const QJsonObject select{{QStringLiteral("task"), KxRemoteCommands::kUpdateMixOutput}, {QStringLiteral("mix"), 1}};
    m_a.send(select);
    QTRY_COMPARE(m_b.frames.size(), 1);
    QVERIFY(m_b.frames.first().contains(KxRemoteCommands::kSubjectMessage));
    // Handed over in-process (no client): it runs all the same.
    m_app.remoteEventReceived(nullptr, select);
    QTRY_COMPARE(m_b.frames.size(), 2);
    QTest::qWait(100);
    QCOMPARE(m_a.frames, QStringList());
    m_b.frames.clear();
}

void TestHubRemote::unsupportedNamesGetNoAnswer_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QString>("logged");
    QTest::newRow("output spelled right")
        << QJsonObject{{"task", "remote.command.update.mix.output"}, {"mix", 1}} << "remote.command.update.mix.output";
    QTest::newRow("no task") << QJsonObject{{"mix", 1}} << "";
    QTest::newRow("task not a text") << QJsonObject{{"task", 12}} << "";
    QTest::newRow("forwarded, without an entry")
        << QJsonObject{{"task", KxRemoteCommands::kQueryFunctionkeySlot}} << KxRemoteCommands::kQueryFunctionkeySlot;
}

void TestHubRemote::unsupportedNamesGetNoAnswer()
{
    QFETCH(QJsonObject, message);
    QFETCH(QString, logged);
    const QRegularExpression line(
        QStringLiteral("^Unsupported method \"%1\"$").arg(QRegularExpression::escape(logged)));
    QTest::ignoreMessage(QtCriticalMsg, line);
    QTest::ignoreMessage(QtCriticalMsg, line);
    m_app.remoteEventReceived(serverSide(0), message);
    m_app.remoteEventReceived(nullptr, message);
    QTest::qWait(100);
    QCOMPARE(m_a.frames, QStringList());
}

ORV_HUB_TEST_MAIN(TestHubRemote, 0.001)

#include "tst_hub_remote.moc"
