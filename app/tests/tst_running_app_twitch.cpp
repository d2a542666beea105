// The running program with the delivered Twitch plug-in library (from
// build/Frameworks): plugging a ZD77 loads the library and starts its two
// services (the live services with the chat-session server, and the chat
// IRC service); the package list's Twitch entry is supported; quitting ends
// cleanly. With a member login and a linked Twitch account served by the
// fake cloud, chat actions on function keys clear the chat and set emote-only
// mode through the fake Helix API and post a message through the plug-in's
// chat service to the fake Twitch chat; a stream marker key places a marker
// and an open last clip key hands the newest clip to the desktop's opener.
// Presses of the send key while the chat server has not yet answered the
// channel join each reach the chat once after the join, or are reported
// unsent on the key's face and in its press note when the join fails. The
// Twitch hosts point at loopback fakes, so nothing reaches a production host.

#include "TwitchProgramFixtures.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <QtTest/QTest>

using namespace TwitchProgram;

namespace {

const QString kSerial = QStringLiteral("SIMTWITCH00001");

const QString kTwitchToken = kAliceToken;

} // namespace

class TestRunningAppTwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void controllerStartsTheTwitchServices();
    void twitchKeysReachHelixChatAndBrowser();
    void chatPressesBeforeTheJoin_data();
    void chatPressesBeforeTheJoin();
    void chatJoinsAfterASlowBroadcasterAnswer();
    void pressesDuringTheRefreshAfterAChatTrouble_data();
    void pressesDuringTheRefreshAfterAChatTrouble();

private:
    QStringList command(const QString& line) { return m_run.command(line); }
    void serveAlice(HelixThread& helix, ChatThread& chat) { TwitchProgram::serveAlice(m_run, helix, chat); }
    const char* memberTokensInKeyring(const QString& access, const QString& refresh)
    {
        return TwitchProgram::memberTokensInKeyring(m_run, access, refresh);
    }
    // The program started with its channel and a ZD77 plugged.
    void startAndPlug();
    // As startAndPlug, then until the panel's first picture is on the wire.
    void startToFirstPicture(std::unique_ptr<PanelPicture::Watcher>& panel);
    [[nodiscard]] auto inRealTime() { return TwitchProgram::inRealTime(m_run); }

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppTwitch::startAndPlug()
{
    TwitchProgram::startAndPlug(m_run, m_app, kSerial);
}

void TestRunningAppTwitch::startToFirstPicture(std::unique_ptr<PanelPicture::Watcher>& panel)
{
    TwitchProgram::startToFirstPicture(m_run, m_app, kSerial, panel);
}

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
    startAndPlug();
    if (QTest::currentTestFailed())
        return;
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
    if (const char* why = memberTokensInKeyring(access, refresh))
        QSKIP(why);
    HelixThread helix;
    ChatThread chat;
    serveAlice(helix, chat);
    if (QTest::currentTestFailed())
        return;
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
    startAndPlug();
    if (QTest::currentTestFailed())
        return;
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
    startAndPlug();
    if (QTest::currentTestFailed())
        return;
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
    startAndPlug();
    if (QTest::currentTestFailed())
        return;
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

void TestRunningAppTwitch::chatPressesBeforeTheJoin_data()
{
    // How the join that the chat server keeps back ends.
    QTest::addColumn<QString>("ending");
    QTest::newRow("answered") << QStringLiteral("answer");
    QTest::newRow("connection dropped") << QStringLiteral("drop");
    QTest::newRow("never answered") << QStringLiteral("silence");
}

// The send key on the first touch cell, pressed twice as soon as its action
// says that a press acts and twice more once the chat server has the
// connection's JOIN, all while the server keeps its answer to the JOIN back.
// When the join comes, each press reaches the chat once, after it; when the
// connection drops first, or the answer never comes, the press note says that
// the four were not sent and the face shows its invalid mark; nothing reaches
// the chat then, neither when the channel is joined again.
void TestRunningAppTwitch::chatPressesBeforeTheJoin()
{
    QFETCH(QString, ending);
    constexpr int kPresses = 4;
    const QString key = QStringLiteral("[PluginTwitchChatMessage] run-chat");
    if (const char* why = memberTokensInKeyring(QStringLiteral("running-chat-hold-access"),
                                                QStringLiteral("running-chat-hold-refresh")))
        QSKIP(why);
    HelixThread helix;
    ChatThread chat;
    serveAlice(helix, chat);
    if (QTest::currentTestFailed())
        return;
    chat.run([](ChatFake& f) { f.setHoldJoins(true); });
    QVERIFY(m_run.storeActions({sendOnTheFirstCell(QStringLiteral("run-chat"))}));
    // In real time: the service's join attempts and its hold run on the
    // program's clock, and the presses must fall inside them.
    const auto realTime = inRealTime();

    const RunningAppHarness::LogMark from = m_run.logMark();
    std::unique_ptr<PanelPicture::Watcher> panel;
    startToFirstPicture(panel);
    if (QTest::currentTestFailed())
        return;
    const QRect face = PanelPicture::cellBlock(0, 0, 1, 1);
    const auto tap = [&] { return tapPanel(m_run, kSerial, face.center().x(), face.center().y()); };
    const auto log = [&] { return m_run.log().mid(RunningAppHarness::positionAfter(m_run.log(), from)); };
    const auto triggered = [&] {
        return int(log().count(QStringLiteral("PluginTwitchChatMessage::onAppTriggeredEvent")));
    };

    QVERIFY2(m_run.waitForPressOutcome(key, QStringLiteral("a press acts for alice"), from), qPrintable(m_run.logTail()));
    QVERIFY(tap() && tap());
    QVERIFY2(LoadWait::until([&] { return chat.texts().contains(QStringLiteral("JOIN #alice")); }, 30000),
             qPrintable(m_run.logTail()));
    QVERIFY(tap() && tap());
    // Every press has reached the chat service: held there, or gone on to
    // the chat server.
    QVERIFY2(LoadWait::until(
                 [&] {
                     return triggered() == kPresses
                            && (log().contains(QStringLiteral("(%1 held)").arg(kPresses))
                                || chat.chatLines().size() >= kPresses);
                 },
                 30000),
             qPrintable(QStringLiteral("%1 presses taken, %2 lines at the chat server\n")
                            .arg(triggered())
                            .arg(chat.chatLines().size())
                        + m_run.logTail()));
    qint64 beforeJoin = -1;
    const QList<FakeTwitchChat::Line> early = chat.chatLines(&beforeJoin);
    QVERIFY2(early.isEmpty(), qPrintable(QStringLiteral("%1 chat lines before the join").arg(early.size())));
    // The face's title is white; the invalid mark (70 % black over the
    // whole face) leaves no white in it.
    const auto whiteInFace = [&](const QImage& p) { return PanelPicture::inkIn(p, face, PanelPicture::whitish).pixels; };
    const auto marked = [&] {
        return panel->waitFor([&](const QImage& p) { return whiteInFace(p) == 0; }, 30000);
    };

    if (ending == QLatin1String("answer")) {
        QVERIFY2(marked(), "the face shows no invalid mark before the join");
        chat.run([](ChatFake& f) { f.setHoldJoins(false); });
        QVERIFY2(LoadWait::until([&] { return chat.chatLines().size() >= kPresses; }, 30000),
                 qPrintable(m_run.logTail()));
    } else {
        if (ending == QLatin1String("drop"))
            chat.run([](ChatFake& f) { f.dropConnections(); });
        const QString unsent = QStringLiteral("; %1 presses were not sent").arg(kPresses);
        QVERIFY2(LoadWait::until(
                     [&] {
                         const QString text = log();
                         return text.contains(key + QStringLiteral(": a press is not sent for alice (")) && text.contains(unsent);
                     },
                     60000),
                 qPrintable(m_run.logTail()));
        QVERIFY2(marked(), "the face shows no invalid mark after the unsent presses");
        // The channel may join again; the unsent lines stay unsent.
        chat.run([](ChatFake& f) { f.setHoldJoins(false); });
    }
    QVERIFY2(LoadWait::until([&] { return m_run.pressOutcome(key, from) == QLatin1String("a press acts for alice"); },
                             60000),
             qPrintable(m_run.logTail()));
    // Joined: the face drops its invalid mark.
    QVERIFY2(panel->waitFor([&](const QImage& p) { return whiteInFace(p) > 20; }, 30000),
             qPrintable(QStringLiteral("white in the face: %1").arg(whiteInFace(panel->picture()))));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    beforeJoin = -1;
    const QList<FakeTwitchChat::Line> lines = chat.chatLines(&beforeJoin);
    QCOMPARE(beforeJoin, qint64(-1));
    QCOMPARE(int(lines.size()), ending == QLatin1String("answer") ? kPresses : 0);
    for (const FakeTwitchChat::Line& line : lines)
        QCOMPARE(line.text, QStringLiteral("PRIVMSG #alice :hello"));
}

// The cloud answers for alice's broadcaster (the chat's channel) only after
// 5 s: the send action first has her account without a channel. Its chat
// connects once the channel is known, joins #alice, and a press of the key
// reaches the chat; no connection without a name is opened.
void TestRunningAppTwitch::chatJoinsAfterASlowBroadcasterAnswer()
{
    const QString key = QStringLiteral("[PluginTwitchChatMessage] run-slow-chat");
    if (const char* why = memberTokensInKeyring(QStringLiteral("running-slow-chat-access"),
                                                QStringLiteral("running-slow-chat-refresh")))
        QSKIP(why);
    HelixThread helix;
    ChatThread chat;
    serveAlice(helix, chat);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_run.cloud().setReply(FakeCloudService::relatedUrlsPath("12"), broadcasterAnswer(5000)));
    QVERIFY(m_run.storeActions({sendOnTheFirstCell(QStringLiteral("run-slow-chat"))}));
    // In real time: the broadcaster's answer is late on the program's clock.
    const auto realTime = inRealTime();

    const RunningAppHarness::LogMark from = m_run.logMark();
    std::unique_ptr<PanelPicture::Watcher> panel;
    startToFirstPicture(panel);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(LoadWait::until([&] { return m_run.pressOutcome(key, from) == QLatin1String("a press acts for alice"); },
                             60000),
             qPrintable(chat.texts().join(QLatin1Char('|')) + QLatin1Char('\n') + m_run.logTail()));
    const QRect face = PanelPicture::cellBlock(0, 0, 1, 1);
    QVERIFY(tapPanel(m_run, kSerial, face.center().x(), face.center().y()));
    QVERIFY2(LoadWait::until([&] { return chat.texts().contains(QStringLiteral("PRIVMSG #alice :hello")); }, 30000),
             qPrintable(chat.texts().join(QLatin1Char('|'))));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    const QStringList texts = chat.texts();
    QVERIFY2(!texts.contains(QStringLiteral("NICK ")) && !texts.contains(QStringLiteral("JOIN #")),
             qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(texts.count(QStringLiteral("PRIVMSG #alice :hello")), 1);
}

void TestRunningAppTwitch::pressesDuringTheRefreshAfterAChatTrouble_data()
{
    // What goes wrong with the send action's chat, which asks the
    // application for a token refresh.
    QTest::addColumn<QString>("trouble");
    QTest::newRow("a refused login") << QStringLiteral("refused login");
    QTest::newRow("a drop at the JOIN") << QStringLiteral("drop at the join");
    QTest::newRow("a lost link") << QStringLiteral("lost link");
}

// Clear chat, emote-only, stream marker, clip and send keys, all acting for
// alice. A chat trouble (at the JOIN: with a line of the send key waiting for
// it) makes the send action ask for a renewal of alice's account, and the
// application hands it on again: cleared first, then alice once the cloud has
// answered for her broadcaster (kept back 3 s here, as a slow cloud does).
// Each key is pressed twice while she is cleared: every press is held while
// the account is renewed and acts once when it is back (at the fake Helix, at
// the chat server), and no press note says that a press does nothing for want
// of an account.
void TestRunningAppTwitch::pressesDuringTheRefreshAfterAChatTrouble()
{
    QFETCH(QString, trouble);
    if (const char* why =
            memberTokensInKeyring(QStringLiteral("running-refresh-access"), QStringLiteral("running-refresh-refresh")))
        QSKIP(why);
    HelixThread helix;
    ChatThread chat;
    serveAlice(helix, chat);
    if (QTest::currentTestFailed())
        return;
    if (trouble == QLatin1String("drop at the join"))
        chat.run([](ChatFake& f) { f.setHoldJoins(true); });
    const QList<Key> keys = fiveKeys(QStringLiteral("refresh"));
    QVERIFY(m_run.storeActions(keyActions(keys)));
    const auto noteKey = [&](int i) { return keys.at(i).noteKey(); };
    // In real time: the account's settling and its renewal's bound run on
    // the program's clock, and the presses must fall inside the renewal.
    const auto realTime = inRealTime();

    const RunningAppHarness::LogMark start = m_run.logMark();
    std::unique_ptr<PanelPicture::Watcher> panel;
    startToFirstPicture(panel);
    if (QTest::currentTestFailed())
        return;
    const auto press = [&](int i) { return pressKey(m_run, kSerial, keys, i); };
    for (int i = 0; i < keys.size(); ++i)
        QVERIFY2(m_run.waitForPressOutcome(noteKey(i), QStringLiteral("a press acts for alice"), start),
                 qPrintable(m_run.logTail()));
    QVERIFY2(LoadWait::until([&] { return chat.texts().contains(QStringLiteral("JOIN #alice")); }, 30000),
             qPrintable(m_run.logTail()));
    // Joined, where the chat server answers the join.
    if (trouble != QLatin1String("drop at the join"))
        QVERIFY2(LoadWait::until([&] { return m_run.pressOutcome(noteKey(4), start) == "a press acts for alice"; },
                                 30000),
                 qPrintable(m_run.logTail()));

    // The cloud keeps its answer for alice's broadcaster back from now on.
    QVERIFY(m_run.cloud().setReply(FakeCloudService::relatedUrlsPath("12"), broadcasterAnswer(3000)));
    const QMap<QString, qsizetype> before = peerCounts(keys, helix, chat);
    const qsizetype linesBefore = before.value(QString());

    const RunningAppHarness::LogMark mark = m_run.logMark();
    const auto log = [&] { return m_run.log().mid(RunningAppHarness::positionAfter(m_run.log(), mark)); };
    if (trouble == QLatin1String("refused login")) {
        chat.run([](ChatFake& f) { f.sendRaw(QStringLiteral(":tmi.twitch.tv NOTICE * :Login authentication failed\r\n")); });
    } else {
        if (trouble == QLatin1String("drop at the join")) {
            // A line waits at the chat service for the join when the
            // connection drops: it is reported unsent.
            QVERIFY(press(4));
            QVERIFY2(LoadWait::until([&] { return log().contains(QStringLiteral("(1 held)")); }, 30000),
                     qPrintable(m_run.logTail()));
        }
        chat.run([](ChatFake& f) { f.dropConnections(); });
    }
    // Every action has been told that alice's account is renewed.
    for (int i = 0; i < keys.size(); ++i)
        QVERIFY2(m_run.waitForPressOutcome(noteKey(i),
                                           QStringLiteral("a press is held until the account alice is renewed"), mark),
                 qPrintable(m_run.logTail()));
    constexpr int kPressesEach = 2;
    for (int round = 0; round < kPressesEach; ++round)
        for (int i = 0; i < keys.size(); ++i)
            QVERIFY(press(i));
    if (trouble == QLatin1String("drop at the join"))
        chat.run([](ChatFake& f) { f.setHoldJoins(false); });

    // Each press acts once, after the account came back.
    const auto acted = [&] { return actedSince(keys, before, helix, chat); };
    QStringList all;
    for (const Key& k : keys)
        all << QStringLiteral("%1: %2").arg(k.id).arg(kPressesEach);
    QVERIFY2(LoadWait::until([&] { return acted() == all; }, 60000),
             qPrintable(acted().join(QStringLiteral(", ")) + QLatin1Char('\n') + m_run.logTail()));
    for (int i = 0; i < keys.size(); ++i)
        QVERIFY2(m_run.waitForPressOutcome(noteKey(i), QStringLiteral("a press acts for alice"), mark),
                 qPrintable(m_run.logTail()));
    const QString text = log();
    QVERIFY2(!text.contains(QStringLiteral("a press does nothing (no account)")), qPrintable(m_run.logTail()));
    QVERIFY2(text.contains(QStringLiteral("held presses go out for alice")), qPrintable(m_run.logTail()));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    QCOMPARE(acted(), all);
    for (const FakeTwitchChat::Line& line : chat.chatLines().mid(linesBefore))
        QCOMPARE(line.text, QStringLiteral("PRIVMSG #alice :hello"));
}

QTEST_MAIN(TestRunningAppTwitch)
#include "tst_running_app_twitch.moc"
