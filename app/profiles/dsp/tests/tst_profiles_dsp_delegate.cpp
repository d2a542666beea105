// The DSP profile delegate against the real command server on 127.0.0.1,
// with a dispatcher that records the forwarded commands and answers like the
// hub.
#include "constants/KxRemoteCommands.h"
#include "profiles/dsp/KxPluginDspDelegate.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"

#include <QtCore/QJsonArray>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>

#include <memory>

namespace {

constexpr int kWaitMs = 5000;
const QByteArray kSecret = "dsp-delegate-run-secret";

// Records every forwarded command; answers with the queued raw frames, in
// order, on the requesting client's socket.
class RecordingDispatcher : public IRemoteCommandDispatcher
{
public:
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        calls.append(message);
        if (client && !answers.isEmpty())
            client->sendTextMessage(answers.takeFirst());
    }
    QList<QJsonObject> calls;
    QStringList answers;
};

class MemorySettings : public IRemoteCommandSettings
{
public:
    void setPort(int) override {}
    void setSpotifyInfo(const QJsonObject&) override {}
    void getSpotifyInfo(QJsonObject&) override {}
};

QJsonObject responseAt(const QSignalSpy& spy, int i)
{
    return spy.at(i).first().toJsonObject();
}

} // namespace

class TestDspDelegate : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void framesBothWays();
    void secondConnectEmitsOnce();

private:
    RecordingDispatcher m_dispatcher;
    MemorySettings m_settings;
    std::unique_ptr<RemoteCommandController> m_rcc;
};

void TestDspDelegate::init()
{
    m_dispatcher = RecordingDispatcher();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, &m_settings, kSecret);
    QVERIFY(m_rcc->init());
    m_rcc->attachDispatcher(&m_dispatcher);
}

void TestDspDelegate::cleanup()
{
    m_rcc.reset();
}

void TestDspDelegate::framesBothWays()
{
    KxPluginDspDelegate delegate;
    QSignalSpy responses(&delegate, &IPluginDelegate::response);
    delegate.connectToServer();
    // The server refuses clients without the secret: a greeting shows it was presented.
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 1, kWaitMs);
    QCOMPARE(responseAt(responses, 0), QJsonObject({{"task", "remote.command.register.to.server"}, {"success", true}}));

    delegate.subscribeSubjects({});
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 2, kWaitMs);
    QCOMPARE(responseAt(responses, 1).value("task").toString(), KxRemoteCommands::kSubscribeSubjects);
    // An empty list subscribes to nothing; a named subject is subscribed.
    QCOMPARE(responseAt(responses, 1).value("error").toString(), QStringLiteral("No client to add"));
    delegate.subscribeSubjects({KxRemoteSubjects::kSubjectSwitchDspProfile});
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 3, kWaitMs);
    QCOMPARE(responseAt(responses, 2).value("success").toObject(), QJsonObject({{"result", true}}));
    responses.removeFirst();

    m_dispatcher.answers = {QStringLiteral("[1,2]"), QStringLiteral("not json"),
                            QStringLiteral(R"({"task":"remote.command.update.dsp.profiles","dspProfiles":[]})")};
    delegate.switchDspProfile(QString());
    delegate.queryDspProfiles();
    delegate.switchDspProfile(QStringLiteral("p1"));
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 5, kWaitMs);
    QCOMPARE(m_dispatcher.calls,
             QList<QJsonObject>({QJsonObject{{"task", "remote.command.switch.dsp.profile"}, {"profileId", ""}},
                                 QJsonObject{{"task", "remote.command.query.dsp.profiles"}},
                                 QJsonObject{{"task", "remote.command.switch.dsp.profile"}, {"profileId", "p1"}}}));
    const QJsonObject broken{{"error", "Content was broken"}};
    QCOMPARE(responseAt(responses, 2), broken);
    QCOMPARE(responseAt(responses, 3), broken);
    QCOMPARE(responseAt(responses, 4),
             QJsonObject({{"task", "remote.command.update.dsp.profiles"}, {"dspProfiles", QJsonArray()}}));
}

void TestDspDelegate::secondConnectEmitsOnce()
{
    KxPluginDspDelegate delegate;
    QSignalSpy responses(&delegate, &IPluginDelegate::response);
    delegate.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 1, kWaitMs);
    delegate.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 2, kWaitMs);

    m_dispatcher.answers = {QStringLiteral(R"({"task":"x"})")};
    delegate.queryDspProfiles();
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 3, kWaitMs);
    QTest::qWait(100);
    QCOMPARE(responses.size(), 3);
}

QTEST_GUILESS_MAIN(TestDspDelegate)
#include "tst_profiles_dsp_delegate.moc"
