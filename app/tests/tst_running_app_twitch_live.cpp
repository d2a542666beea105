// The running program with the delivered Twitch plug-in library and its
// live widgets: a member logged in with one linked Twitch account at the fake
// cloud, a viewer counter and a chat box stored in the home's profile.
// Plugging a ZD77 makes the counter poll the fake Helix API with the account's
// token and the chat box load its chat page. The Twitch hosts point at
// loopback fakes, so nothing reaches a production host.

#include "RunningAppHarness.h"

#include "FakeHelixService.h"
#include "twitch/FakeTwitchChatPages.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

namespace {

const QString kSerial = QStringLiteral("SIMTWITCH00001");
// The firmware this application was built for (ZD77): no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");

const QString kStoredAccess = QStringLiteral("running-tw-member-access-3c81");
const QString kStoredRefresh = QStringLiteral("running-tw-member-refresh-9d04");
const QString kMemberAccess = QStringLiteral("running-tw-member-refreshed-55ab");
const QString kHelixToken = QStringLiteral("running-tw-helix-token-e71f");
const QString kAccountId = QStringLiteral("tw-account-8801");
const QString kBroadcasterId = QStringLiteral("90417");

// The viewer counter's payload.
const QJsonObject kViewer{{"version", 1},
                          {"titlelist", QJsonArray{"Viewer"}},
                          {"iconlist", QJsonArray{":/Twitch/images/touchpanel_widget_tw_view.png"}},
                          {"username", "orvane_live"}};

// The viewer counter (2 x 2) at the first cells of the page the panel shows first.
RunningAppHarness::KeyAction viewerCell()
{
    return RunningAppHarness::KeyAction::widget(QStringLiteral("run-tw-viewer"),
                                                QStringLiteral("com.orvane.twitch.viewer"), kViewer, 0, 0, 2, 2, 0);
}

} // namespace

class TestRunningAppTwitchLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void storedWidgetsPollTheLinkedAccount();
    void refusedTokenBacksOffTheAccountList();

private:
    QStringList command(const QString& line) { return m_run.command(line); }
    bool storeMember();
    bool linkTwitchAccount();

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppTwitchLive::initTestCase()
{
    m_run.setUpForTest();
}

void TestRunningAppTwitchLive::cleanup()
{
    RunningAppHarness::killIfRunning(m_app);
}

// A member logged in (its tokens in the private keyring) with one linked
// Twitch account at the fake cloud; a viewer counter (2 x 2) and a chat box
// (2 x 4) stored in the home's profile. Plugging a ZD77 makes the counter's
// poll reach the fake Helix API with the account's token and the chat box's
// chat page (the fixture) be loaded. The log never holds a token.
void TestRunningAppTwitchLive::storedWidgetsPollTheLinkedAccount()
{
    if (!storeMember())
        QSKIP("the private keyring is not usable");
    FakeHelixService helix;
    QVERIFY(helix.listen(false));
    helix.addAccount(QStringLiteral("orvane_live"), kHelixToken);
    helix.setStream(kBroadcasterId, 321);
    QVERIFY(helix.writeHosts(m_run.commonSettingFile()));
    QVERIFY(FakeHelixService::writeHostRows(m_run.commonSettingFile(),
                                            {{QStringLiteral("twitchChatPageHosts"), QStringLiteral("127.0.0.1")}}));
    FakeTwitchChatPages pages;
    QVERIFY(pages.start());
    FakeTwitchChatPages::Line line;
    line.name = QStringLiteral("Ann");
    line.text = QStringLiteral("hello");
    pages.setChatPage(QStringLiteral("/chat/orvane"), {line});

    QVERIFY(linkTwitchAccount());
    QVERIFY(m_run.cloud().setReply(
        FakeCloudService::relatedUrlsPath(kAccountId),
        jsonReply({{"streams", QJsonArray{QJsonObject{{"live_url", "https://www.twitch.tv/orvane_live"},
                                                      {"chat_url", pages.url(QStringLiteral("/chat/orvane"))}}}}})));

    const QJsonObject chat{{"version", 1},
                           {"titlelist", QJsonArray{""}},
                           {"iconlist", QJsonArray{":/Twitch/images/touchpanel_widget_tw_chatbox.png"}},
                           {"username", "orvane_live"},
                           {"font_family", "Arial"},
                           {"font_size", "Standard"},
                           {"font_size_value", 20}};
    QVERIFY(m_run.storeActions({viewerCell(), RunningAppHarness::KeyAction::widget(
                                                  QStringLiteral("run-tw-chat"),
                                                  QStringLiteral("com.orvane.twitch.chatbox"), chat, 2, 0, 2, 4, 0)}));

    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("TwitchDll::startService"), 30000), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("[dll] makeInstance() \"com.orvane.twitch.viewer\""), 30000),
             qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("[dll] makeInstance() \"com.orvane.twitch.chatbox\""), 30000),
             qPrintable(m_run.logTail()));

    const QString target = QStringLiteral("/helix/streams?user_id=") + kBroadcasterId;
    auto polls = [&] {
        QList<LoopbackHttpServer::Request> out;
        for (const LoopbackHttpServer::Request& r : helix.requestsTo(QStringLiteral("/helix/streams")))
            if (QString::fromLatin1(r.target) == target)
                out << r;
        return out;
    };
    auto seen = [&] {
        QStringList out;
        for (const LoopbackHttpServer::Request& r : helix.requests())
            out << QString::fromLatin1(r.method + ' ' + r.target + ' ' + r.headers.value("client-id") + ' '
                                       + r.headers.value("authorization").left(12));
        return out.join(QLatin1Char('\n'));
    };
    QVERIFY2(LoadWait::until([&] { return !polls().isEmpty(); }, 60000), qPrintable(seen()));
    QCOMPARE(polls().first().method, QByteArray("GET"));
    QCOMPARE(polls().first().headers.value("authorization"), "Bearer " + kHelixToken.toLatin1());
    QVERIFY2(LoadWait::until([&] { return pages.loads(QStringLiteral("/chat/orvane")) > 0; }, 60000),
             qPrintable(m_run.logTail()));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    const QString log = m_run.log();
    for (const QString& token : {kStoredAccess, kStoredRefresh, kMemberAccess, kHelixToken})
        QVERIFY2(!log.contains(token), qPrintable(token));
}

// Helix refuses the linked account's token every time: the viewer counter
// asks for new accounts after each refusal, and the program asks the cloud
// for the account list again, each time after twice the wait of the time
// before (5 s first), up to a minute (on the program's scaled clock), not a
// few times a second.
void TestRunningAppTwitchLive::refusedTokenBacksOffTheAccountList()
{
    m_run.dropChannel();
    if (!storeMember())
        QSKIP("the private keyring is not usable");
    FakeHelixService helix;
    QVERIFY(helix.listen(false));
    helix.addAccount(QStringLiteral("orvane_live"), QStringLiteral("running-tw-helix-only-token"));
    QVERIFY(helix.writeHosts(m_run.commonSettingFile()));
    QVERIFY(linkTwitchAccount());
    QVERIFY(m_run.storeActions({viewerCell()}));

    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    const auto lists = [&] { return m_run.cloud().requests(FakeCloudService::accountsAllPath()); };
    // The refusals start once the counter polls with the account's token.
    QVERIFY2(LoadWait::until([&] { return !helix.requestsTo(QStringLiteral("/helix/streams")).isEmpty(); }, 60000),
             qPrintable(m_run.logTail()));
    const qint64 minute = qint64(60000 * RunningAppHarness::kTimeScale);
    // The waits reach the minute after 5, 10, 20 and 40 s: waited for until
    // three lists in a row came a minute or more after the one before
    // (twice the whole schedule at most, on an idle machine).
    QList<LoopbackHttpServer::Request> asked;
    const auto atTheMinute = [&] {
        asked = lists();
        if (asked.size() < 6)
            return false;
        for (qsizetype i = asked.size() - 3; i < asked.size(); ++i)
            if (asked.at(i).arrivedMs - asked.at(i - 1).arrivedMs < minute)
                return false;
        return true;
    };
    const bool reached = LoadWait::until(
        atTheMinute, int(2 * ((5000 + 10000 + 20000 + 40000) * RunningAppHarness::kTimeScale + 6 * minute)));
    QString times;
    for (const LoopbackHttpServer::Request& r : asked)
        times += QString::number(r.arrivedMs) + QLatin1Char(' ');
    QVERIFY2(reached, qPrintable(times));
    // Never two within the first wait.
    for (qsizetype i = 2; i < asked.size(); ++i)
        QVERIFY2(asked.at(i).arrivedMs - asked.at(i - 1).arrivedMs >= qint64(5000 * RunningAppHarness::kTimeScale),
                 qPrintable(times));
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

// A member logged in: its tokens in the private keyring, its record in the
// common settings; false when the keyring is not usable.
bool TestRunningAppTwitchLive::storeMember()
{
    return m_run.startKeyring() && m_run.storeMemberLogin(kStoredAccess, kStoredRefresh);
}

// The fake cloud renews the member's token and lists one linked Twitch
// account whose Helix token is kHelixToken.
bool TestRunningAppTwitchLive::linkTwitchAccount()
{
    return m_run.cloud().linkOneAccount(kMemberAccess, QStringLiteral("running-tw-refresh-2"), kAccountId,
                                        QStringLiteral("orvane_live"), QStringLiteral("TWITCH"),
                                        {{"access_token", kHelixToken},
                                         {"refresh_token", "running-tw-helix-refresh"},
                                         {"broadcaster_id", kBroadcasterId}});
}

QTEST_MAIN(TestRunningAppTwitchLive)
#include "tst_running_app_twitch_live.moc"
