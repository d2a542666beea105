// The running program with the delivered Twitch plug-in library (from
// build/Frameworks): plugging a ZD77 loads the library and starts its two
// services (the live services with the chat-session server, and the chat
// IRC service); the package list's Twitch entry is supported; quitting ends
// cleanly. With a member login and a linked Twitch account served by the
// fake cloud, chat actions on function keys clear the chat and set emote-only
// mode through the fake Helix API and post a message through the plug-in's
// chat service to the fake Twitch chat; a stream marker key places a marker
// and an open last clip key hands the newest clip to the desktop's opener. The Twitch hosts point at loopback fakes, so nothing
// reaches a production host.

#include "RunningAppHarness.h"

#include "HelixThread.h"
#include "PanelTouch.h"
#include "FakeTwitchChat.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <QtTest/QTest>

namespace {

const QString kSerial = QStringLiteral("SIMTWITCH00001");
// The firmware this application was built for (ZD77): no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");

const QString kTwitchToken = QStringLiteral("running-twitch-token-4b7e");

// The fake Twitch chat (plain WebSocket on loopback), knowing alice's token.
class ChatFake : public FakeTwitchChat
{
public:
    bool start()
    {
        addAccount(QStringLiteral("alice"), kTwitchToken);
        return listen(false);
    }
};

class ChatThread : public FakeThread<ChatFake>
{
public:
    bool writeHosts(const QString& file) const
    {
        return call([&](ChatFake& f) { return f.writeHosts(file); });
    }
    QStringList texts() const
    {
        QStringList out;
        call([&](ChatFake& f) {
            out = f.texts();
            return true;
        });
        return out;
    }
};

} // namespace

class TestRunningAppTwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void controllerStartsTheTwitchServices();
    void twitchKeysReachHelixChatAndBrowser();

private:
    QStringList command(const QString& line) { return m_run.command(line); }

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppTwitch::initTestCase()
{
    m_run.setUpForTest();
}

void TestRunningAppTwitch::cleanup()
{
    RunningAppHarness::killIfRunning(m_app);
}

void TestRunningAppTwitch::controllerStartsTheTwitchServices()
{
    FakeHelixService helix;
    QVERIFY(helix.listen(false));
    QVERIFY(helix.writeHosts(m_run.commonSettingFile()));
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("TwitchDll::startService"), 30000), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("[TwitchDll::startService] cbsm port"), 5000), qPrintable(m_run.logTail()));
    const QString log = m_run.log();
    QVERIFY2(!log.contains(QStringLiteral("Unable to support \"com.orvane.twitch\"")), qPrintable(m_run.logTail()));
    QVERIFY(!log.contains(QStringLiteral("TwitchLiveServices::init !! NO RCC !!")));
    QVERIFY(!log.contains(QStringLiteral("TwitchStudioServices::init !! NO RCC !!")));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppTwitch::twitchKeysReachHelixChatAndBrowser()
{
    const QString access = QStringLiteral("running-member-access-9a13");
    const QString refresh = QStringLiteral("running-member-refresh-2c66");
    if (!m_run.startKeyring())
        QSKIP("gnome-keyring-daemon did not start on the private bus");
    if (!m_run.putMemberTokens(access, refresh))
        QSKIP("the private keyring took no entries");
    QVERIFY(m_run.storeMemberRecord());
    // The linked Twitch account and its broadcaster record.
    const QJsonObject account{{"id", "12"},
                              {"email", "alice@example.com"},
                              {"username", "alice"},
                              {"provider", "TWITCH"},
                              {"login_account", false},
                              {"provider_version", 1},
                              {"assets", QJsonObject{{"access_token", kTwitchToken},
                                                     {"refresh_token", "running-twitch-refresh-0e3d"},
                                                     {"broadcaster_id", "123"}}}};
    LoopbackHttpServer::Route list;
    list.body = QJsonDocument(QJsonObject{{"accounts", QJsonArray{account}}}).toJson(QJsonDocument::Compact);
    list.contentType = "application/json";
    QVERIFY(m_run.cloud().setReply(FakeCloudService::accountsAllPath(), list));
    LoopbackHttpServer::Route related;
    related.body = QJsonDocument(QJsonObject{{"streams", QJsonArray{QJsonObject{{"live_url", "https://www.twitch.tv/alice"}}}}})
                       .toJson(QJsonDocument::Compact);
    related.contentType = "application/json";
    QVERIFY(m_run.cloud().setReply(FakeCloudService::relatedUrlsPath("12"), related));

    HelixThread helix;
    QVERIFY(helix.begin());
    helix.run([](FakeHelixService& h) { h.addAccount(QStringLiteral("alice"), kTwitchToken); });
    QVERIFY(helix.writeHosts(m_run.commonSettingFile()));
    ChatThread chat;
    QVERIFY(chat.begin());
    QVERIFY(chat.writeHosts(m_run.commonSettingFile()));
    QVERIFY(m_run.storeActions({{QStringLiteral("run-clear-0"), QStringLiteral("com.orvane.twitch.chat.clear"),
                                 QJsonObject{}, 0},
                                {QStringLiteral("run-message-1"), QStringLiteral("com.orvane.twitch.chat.message"),
                                 QJsonObject{{"chatmessage", "hello"}}, 1}}));

    // Each key is pressed once, when its action says that a press acts (it
    // has settled on alice's account).
    const auto pressWhenItActs = [this](int key, const QString& action, const RunningAppHarness::LogMark& from) {
        return m_run.waitForPressOutcome(action, QStringLiteral("a press acts for alice"), from)
               && pressFunctionKey(m_run, kSerial, key);
    };
    RunningAppHarness::LogMark from = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    // The action settled on alice: the chat service checks her token.
    QVERIFY2(
        LoadWait::until([&] { return !helix.requestsTo(QStringLiteral("/helix/search/categories")).isEmpty(); }, 60000),
        qPrintable(m_run.logTail()));

    QVERIFY2(pressWhenItActs(0, QStringLiteral("[PluginTwitchChatClear] run-clear-0"), from),
             qPrintable(m_run.logTail()));
    QVERIFY2(
        LoadWait::until([&] { return !helix.requestsTo(QStringLiteral("/helix/moderation/chat")).isEmpty(); }, 30000),
        qPrintable(m_run.logTail()));
    const LoopbackHttpServer::Request request = helix.requestsTo(QStringLiteral("/helix/moderation/chat")).first();
    QCOMPARE(request.method, QByteArray("DELETE"));
    QCOMPARE(request.target, QByteArray("/helix/moderation/chat?broadcaster_id=123&moderator_id=123"));
    QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer ") + kTwitchToken.toLatin1());
    QVERIFY(m_run.log().contains(QStringLiteral("[APP EVENT][APP Triggered]")));

    // The send action's chat connection joined alice's channel; its key posts the message.
    QVERIFY2(LoadWait::until([&] { return chat.texts().contains(QStringLiteral("JOIN #alice")); }, 30000),
             qPrintable(m_run.logTail()));
    QVERIFY2(pressWhenItActs(1, QStringLiteral("[PluginTwitchChatMessage] run-message-1"), from),
             qPrintable(m_run.logTail()));
    QVERIFY2(LoadWait::until([&] { return chat.texts().contains(QStringLiteral("PRIVMSG #alice :hello")); }, 30000),
             qPrintable(chat.texts().join(QLatin1Char('|'))));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);

    // Again with an emote-only action on the first key: it turns the mode on.
    QVERIFY(m_run.storeActions({{QStringLiteral("run-emote-0"), QStringLiteral("com.orvane.twitch.chat.emote"),
                                 QJsonObject{}, 0}}));
    const qsizetype checks = helix.requestsTo(QStringLiteral("/helix/search/categories")).size();
    from = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(LoadWait::until(
                 [&] { return helix.requestsTo(QStringLiteral("/helix/search/categories")).size() > checks; }, 60000),
             qPrintable(m_run.logTail()));
    QVERIFY2(pressWhenItActs(0, QStringLiteral("[PluginTwitchChatEmote] run-emote-0"), from),
             qPrintable(m_run.logTail()));
    QVERIFY2(
        LoadWait::until([&] { return !helix.requestsTo(QStringLiteral("/helix/chat/settings")).isEmpty(); }, 30000),
        qPrintable(m_run.logTail()));
    QCOMPARE(helix.requestsTo(QStringLiteral("/helix/chat/settings")).first().target,
             QByteArray("/helix/chat/settings?broadcaster_id=123&moderator_id=123&emote_mode=1"));
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);

    // Again with a stream marker on the first key and an open last clip on
    // the second: the marker reaches Helix, the newest clip's address goes to
    // a recording xdg-open first on the program's PATH.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString record = bin.filePath(QStringLiteral("opened.txt"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.toUtf8() + "'\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_run.prependPath(bin.path());
    helix.setClips(QStringLiteral("123"),
                   QJsonArray{QJsonObject{{"url", "https://clips.twitch.tv/Older"}, {"created_at", "2024-05-01T10:00:00Z"}},
                              QJsonObject{{"url", "https://clips.twitch.tv/Newest"}, {"created_at", "2024-06-01T10:00:00Z"}}});
    QVERIFY(m_run.storeActions({{QStringLiteral("run-marker-0"), QStringLiteral("com.orvane.twitch.stream.marker"),
                                 QJsonObject{}, 0},
                                {QStringLiteral("run-lastclip-1"), QStringLiteral("com.orvane.twitch.open.last.clip"),
                                 QJsonObject{}, 1}}));
    const qsizetype checksBefore = helix.requestsTo(QStringLiteral("/helix/search/categories")).size();
    from = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(
        LoadWait::until(
            [&] { return helix.requestsTo(QStringLiteral("/helix/search/categories")).size() > checksBefore; }, 60000),
        qPrintable(m_run.logTail()));
    QVERIFY2(pressWhenItActs(0, QStringLiteral("[PluginTwitchStreamMarker] run-marker-0"), from),
             qPrintable(m_run.logTail()));
    QVERIFY2(
        LoadWait::until([&] { return !helix.requestsTo(QStringLiteral("/helix/streams/markers")).isEmpty(); }, 30000),
        qPrintable(m_run.logTail()));
    QCOMPARE(helix.requestsTo(QStringLiteral("/helix/streams/markers")).first().body, QByteArray("user_id=123"));
    const auto openedLines = [&record] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                              : QStringList();
    };
    QVERIFY2(pressWhenItActs(1, QStringLiteral("[PluginTwitchLastClip] run-lastclip-1"), from),
             qPrintable(m_run.logTail()));
    QVERIFY2(LoadWait::until([&] { return !openedLines().isEmpty(); }, 30000), qPrintable(m_run.logTail()));
    QCOMPARE(openedLines().first(), QStringLiteral("https://clips.twitch.tv/Newest"));
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    const QString text = m_run.log();
    for (const QString& secret : {kTwitchToken, access, refresh})
        QVERIFY2(!text.contains(secret), qPrintable(secret));
}

QTEST_MAIN(TestRunningAppTwitch)
#include "tst_running_app_twitch.moc"
