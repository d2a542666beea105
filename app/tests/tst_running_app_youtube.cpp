// The running program with the delivered YouTube library (from
// build/Frameworks): a member logged in (its tokens in the private keyring),
// a linked Google account at the fake cloud and the fake YouTube pages in a
// thread of their own. Stored watching (2 x 2) and chat (2 x 4) widgets come
// up with the controller; the watching action asks for the account's live
// stream with the member's bearer token and the library's hidden page loads
// the fake live page; a touch on the watching cell asks again. The log never
// holds a token.

#include "RunningAppHarness.h"

#include "PanelPictureOnTheWire.h"
#include "PanelTouch.h"
#include "YouTubePagesThread.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

namespace {

const QString kSerial = QStringLiteral("SIMYTUBE000001");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kStoredAccess = QStringLiteral("running-yt-member-access-41d9");
const QString kStoredRefresh = QStringLiteral("running-yt-member-refresh-0c62");
const QString kMemberAccess = QStringLiteral("running-yt-member-refreshed-8e17");
const QString kAccountId = QStringLiteral("yt-account-5501");

} // namespace

class TestRunningAppYoutube : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void storedWidgetsAskForTheLinkedAccountsStream();

private:
    QStringList command(const QString& line) { return m_run.command(line); }
    QList<LoopbackHttpServer::Request> lookups() const
    {
        return m_run.cloud().requests(FakeCloudService::streamsPath(kAccountId));
    }

    RunningAppHarness m_run;
    YouTubePagesThread m_pages;
    QProcess m_app;
};

void TestRunningAppYoutube::initTestCase()
{
    if (!m_run.setUpForTest())
        return;
    QVERIFY(m_pages.begin());
}

void TestRunningAppYoutube::cleanup()
{
    RunningAppHarness::killIfRunning(m_app);
}

void TestRunningAppYoutube::storedWidgetsAskForTheLinkedAccountsStream()
{
    // The member's login, its tokens in the keyring.
    if (!m_run.logInMember(kStoredAccess, kStoredRefresh))
        return;
    // The cloud: the refreshed member tokens, one linked Google account and
    // its live stream on the fake pages.
    QVERIFY(m_run.cloud().linkOneAccount(kMemberAccess, QStringLiteral("running-yt-refresh-2"), kAccountId,
                                         QStringLiteral("Orvane Live"), QStringLiteral("GOOGLE")));
    m_pages.run([](FakeYouTubePages& p) {
        p.setLivePage(QStringLiteral("/live/orvane"), QStringLiteral("2,468 watching now"));
    });
    QVERIFY(m_run.cloud().setReply(
        FakeCloudService::streamsPath(kAccountId),
        jsonReply(
            {{"streams", QJsonArray{QJsonObject{{"view_count", 2468}, {"live_url", m_pages.url("/live/orvane")}}}}})));

    // Watching 2 x 2 at the first cells of the page the panel shows first, chat 2 x 4 beside it.
    const QJsonObject watching{{"version", 1},
                               {"titlelist", QJsonArray{"Watching Now"}},
                               {"iconlist", QJsonArray{":/YouTube/images/touchpanel_widget_yt_view.png"}}};
    const QJsonObject chat{{"version", 1},
                           {"titlelist", QJsonArray{""}},
                           {"iconlist", QJsonArray{":/YouTube/images/touchpanel_widget_yt_chatbox.png"}},
                           {"font_family", "Arial"},
                           {"font_size", "Standard"},
                           {"font_size_value", 20}};
    using Action = RunningAppHarness::KeyAction;
    QVERIFY(m_run.storeActions({Action::widget(QStringLiteral("run-yt-watching"),
                                               QStringLiteral("com.orvane.youtube.follower"), watching, 0, 0, 2, 2, 0),
                                Action::widget(QStringLiteral("run-yt-chat"),
                                               QStringLiteral("com.orvane.youtube.chatbox"), chat, 2, 0, 2, 4, 0)}));

    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("YouTubeDll::startService"), 30000), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("[dll] makeInstance() \"com.orvane.youtube.follower\""), 30000),
             qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("[dll] makeInstance() \"com.orvane.youtube.chatbox\""), 30000),
             qPrintable(m_run.logTail()));

    // The watching action's lookup reaches the cloud with the member's token,
    // and the library's hidden page loads the live page.
    QVERIFY2(LoadWait::until([&] { return !lookups().isEmpty(); }, 60000), qPrintable(m_run.logTail()));
    const QByteArray bearer = lookups().first().headers.value("authorization");
    QVERIFY2(bearer == "Bearer " + kMemberAccess.toLatin1() || bearer == "Bearer " + kStoredAccess.toLatin1(),
             bearer.constData());
    QVERIFY2(LoadWait::until([&] { return m_pages.loads(QStringLiteral("/live/orvane")) > 0; }, 60000),
             qPrintable(m_run.logTail()));

    // A touch on the watching cell asks again: one tap, once the action has
    // its account (its first lookup) and the panel shows its page.
    QVERIFY2(PanelPicture::waitForFirstPicture(m_run, kSerial), qPrintable(m_run.logTail()));
    const int before = int(lookups().size());
    QVERIFY(tapPanel(m_run, kSerial, 80, 60));
    QVERIFY2(LoadWait::until([&] { return int(lookups().size()) > before; }, 30000), qPrintable(m_run.logTail()));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    const QString log = m_run.log();
    for (const QString& token : {kStoredAccess, kStoredRefresh, kMemberAccess})
        QVERIFY2(!log.contains(token), qPrintable(token));
}

QTEST_MAIN(TestRunningAppYoutube)
#include "tst_running_app_youtube.moc"
