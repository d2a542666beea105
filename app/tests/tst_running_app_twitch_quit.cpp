// The running program with the delivered Twitch plug-in library, the fake
// cloud, Helix API and chat: what Twitch presses held for later become when
// the program quits, and what a renewal of one linked account holds.
//
// Presses held while alice's account is renewed, or chat lines waiting for
// her chat to join, are given back at the quit (their press notes say they
// were not done) and reach neither Helix nor the chat, even when the cloud
// answers for alice's broadcaster, or the chat server answers the join, right
// after the quit began; nothing of the member's accounts reaches the Twitch
// library after the quit line.
//
// A second linked account, bob, whose chat login is always refused: each
// refusal renews bob's account alone. Alice's keys act at once throughout and
// her chat connection stays; bob's key holds its press until his account is
// back.

#include "TwitchProgramFixtures.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <QtTest/QTest>

#include <csignal>

using namespace TwitchProgram;

namespace {

const QString kSerial = QStringLiteral("SIMTWITCHQ0001");
// The line the quit begins with.
const QString kQuitLine = QStringLiteral("EVENT_QUIT_AP");
// A linked account's token message handed to the Twitch library.
const QString kTokenHandedOn = QStringLiteral("[token] to BridgeTwitch");

} // namespace

class TestRunningAppTwitchQuit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void heldPressesAtTheQuit_data();
    void heldPressesAtTheQuit();
    void aRefusedChatLoginRenewsThatAccountOnly();

private:
    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppTwitchQuit::initTestCase()
{
    m_run.setUpForTest();
}

void TestRunningAppTwitchQuit::cleanup()
{
    RunningAppHarness::killIfRunning(m_app);
}

void TestRunningAppTwitchQuit::heldPressesAtTheQuit_data()
{
    // Where the presses wait when the quit begins.
    QTest::addColumn<QString>("held");
    QTest::newRow("for the account's renewal") << QStringLiteral("renewal");
    QTest::newRow("for the chat's join") << QStringLiteral("join");
}

// Renewal: the five keys act for alice; a refused chat login makes the
// application renew her account, and the cloud keeps its answer for her
// broadcaster back; each key is pressed twice meanwhile (held). Join: the
// chat server keeps its answer to the JOIN back and the send key is pressed
// twice (its lines wait at the chat service). Then SIGTERM; once the quit
// line is written the cloud answers, or the chat server answers the join.
void TestRunningAppTwitchQuit::heldPressesAtTheQuit()
{
    QFETCH(QString, held);
    const bool renewal = held == QLatin1String("renewal");
    if (const char* why =
            memberTokensInKeyring(m_run, QStringLiteral("running-quit-access"), QStringLiteral("running-quit-refresh")))
        QSKIP(why);
    HelixThread helix;
    ChatThread chat;
    serveAlice(m_run, helix, chat);
    if (QTest::currentTestFailed())
        return;
    QList<Key> keys = fiveKeys(QStringLiteral("quit"));
    if (!renewal) {
        keys = keys.mid(4);
        chat.run([](ChatFake& f) { f.setHoldJoins(true); });
    }
    QVERIFY(m_run.storeActions(keyActions(keys)));
    // In real time: the account's settling, its renewal and the chat
    // service's join attempts run on the program's clock.
    const auto realTime = inRealTime(m_run);

    const RunningAppHarness::LogMark start = m_run.logMark();
    std::unique_ptr<PanelPicture::Watcher> panel;
    startToFirstPicture(m_run, m_app, kSerial, panel);
    if (QTest::currentTestFailed())
        return;
    for (const Key& k : keys)
        QVERIFY2(m_run.waitForPressOutcome(k.noteKey(), QStringLiteral("a press acts for alice"), start),
                 qPrintable(m_run.logTail()));
    QVERIFY2(LoadWait::until([&] { return chat.texts().contains(QStringLiteral("JOIN #alice")); }, 30000),
             qPrintable(m_run.logTail()));
    const QString related = FakeCloudService::relatedUrlsPath("12");

    const RunningAppHarness::LogMark mark = m_run.logMark();
    const auto log = [&](const RunningAppHarness::LogMark& from) {
        const QString text = m_run.log();
        return text.mid(RunningAppHarness::positionAfter(text, from));
    };
    constexpr int kPresses = 2;
    if (renewal) {
        QVERIFY2(LoadWait::until(
                     [&] {
                         return m_run.pressOutcome(keys.at(4).noteKey(), start)
                                == QLatin1String("a press acts for alice");
                     },
                     30000),
                 qPrintable(m_run.logTail()));
        // The cloud keeps its answer for alice's broadcaster back until the
        // quit has begun.
        LoopbackHttpServer::Route kept = broadcasterAnswer();
        kept.held = true;
        QVERIFY(m_run.cloud().setReply(related, kept));
        chat.run(
            [](ChatFake& f) { f.sendRaw(QStringLiteral(":tmi.twitch.tv NOTICE * :Login authentication failed\r\n")); });
        for (const Key& k : keys)
            QVERIFY2(m_run.waitForPressOutcome(
                         k.noteKey(), QStringLiteral("a press is held until the account alice is renewed"), mark),
                     qPrintable(m_run.logTail()));
        QVERIFY2(LoadWait::until([&] { return m_run.cloud().heldCount(related) == 1; }, 30000),
                 qPrintable(m_run.logTail()));
        for (int round = 0; round < kPresses; ++round)
            for (int i = 0; i < keys.size(); ++i)
                QVERIFY(pressKey(m_run, kSerial, keys, i));
        for (const Key& k : keys)
            QVERIFY2(m_run.waitForPressOutcome(
                         k.noteKey(),
                         QStringLiteral("a press is held until the account alice is renewed (%1 held)").arg(kPresses),
                         mark),
                     qPrintable(m_run.logTail()));
    } else {
        for (int i = 0; i < kPresses; ++i)
            QVERIFY(pressKey(m_run, kSerial, keys, 0));
        QVERIFY2(LoadWait::until(
                     [&] {
                         return log(mark).contains(
                             QStringLiteral("a chat line for alice waits for the join (%1 held)").arg(kPresses));
                     },
                     30000),
                 qPrintable(m_run.logTail()));
    }
    const QMap<QString, qsizetype> before = peerCounts(keys, helix, chat);

    // The quit, and right after its line what the presses waited for.
    const RunningAppHarness::LogMark quitMark = m_run.logMark();
    QVERIFY(m_app.processId() > 0);
    ::kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY2(LoadWait::until([&] { return log(quitMark).contains(kQuitLine); }, 30000), qPrintable(m_run.logTail()));
    const auto afterQuitLine = [&] {
        const QString text = log(quitMark);
        return text.mid(text.indexOf(kQuitLine));
    };
    if (renewal) {
        QCOMPARE(m_run.cloud().releaseHeld(related), 1);
        // The answer reached the program: handed on, or refused for the quit.
        QVERIFY2(LoadWait::until(
                     [&] {
                         const QString text = afterQuitLine();
                         return text.contains(kTokenHandedOn)
                                || text.contains(QStringLiteral("quitting: event 385 ignored"));
                     },
                     30000),
                 qPrintable(m_run.logTail()));
    } else {
        chat.run([](ChatFake& f) { f.setHoldJoins(false); });
    }
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);

    const QString quitText = afterQuitLine();
    QVERIFY2(!quitText.contains(kTokenHandedOn), qPrintable(quitText.left(3000)));
    QStringList none;
    for (const Key& k : keys)
        none << QStringLiteral("%1: 0").arg(k.id);
    QCOMPARE(actedSince(keys, before, helix, chat), none);
    // Each key's presses are said not done, for the quit.
    for (const Key& k : keys) {
        const QString given = QStringLiteral("%1: %2 presses were not %3 (quitting)")
                                  .arg(k.noteKey())
                                  .arg(kPresses)
                                  .arg(renewal ? QStringLiteral("done") : QStringLiteral("sent"));
        QVERIFY2(quitText.contains(given), qPrintable(given + QLatin1Char('\n') + quitText.right(3000)));
    }
}

// Alice's clear chat and send keys, and a stream marker key for bob; the chat
// server refuses bob's token. Once bob's renewal has begun (the cloud keeps
// its answer for his broadcaster back), the three keys are pressed: alice's
// act at once, bob's acts once his account is back.
void TestRunningAppTwitchQuit::aRefusedChatLoginRenewsThatAccountOnly()
{
    const QString bobToken = QStringLiteral("running-twitch-token-b0b5");
    if (const char* why = memberTokensInKeyring(m_run, QStringLiteral("running-renew-access"),
                                                QStringLiteral("running-renew-refresh")))
        QSKIP(why);
    HelixThread helix;
    ChatThread chat;
    serveAlice(m_run, helix, chat, {twitchAccount(QStringLiteral("13"), QStringLiteral("bob"), bobToken, "456")});
    if (QTest::currentTestFailed())
        return;
    const QString aliceRelated = FakeCloudService::relatedUrlsPath("12");
    const QString bobRelated = FakeCloudService::relatedUrlsPath("13");
    QVERIFY(m_run.cloud().setReply(bobRelated, broadcasterAnswer(0, QStringLiteral("bob"))));
    // Bob's token is good at Helix; the chat server does not know it.
    helix.run([&](FakeHelixService& h) { h.addAccount(QStringLiteral("bob"), bobToken); });
    const QList<Key> all = fiveKeys(QStringLiteral("renew"));
    Key bobMarker = all.at(2);
    bobMarker.id = QStringLiteral("renew-bob-marker");
    bobMarker.payload = QJsonObject{{"username", "bob"}};
    const QList<Key> keys{all.at(0), bobMarker, all.at(4)};
    QVERIFY(m_run.storeActions(keyActions(keys)));
    const auto realTime = inRealTime(m_run);

    const RunningAppHarness::LogMark start = m_run.logMark();
    std::unique_ptr<PanelPicture::Watcher> panel;
    startToFirstPicture(m_run, m_app, kSerial, panel);
    if (QTest::currentTestFailed())
        return;
    const QString actsForAlice = QStringLiteral("a press acts for alice");
    QVERIFY2(m_run.waitForPressOutcome(keys.at(0).noteKey(), actsForAlice, start), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForPressOutcome(keys.at(1).noteKey(), QStringLiteral("a press acts for bob"), start),
             qPrintable(m_run.logTail()));
    QVERIFY2(LoadWait::until([&] { return m_run.pressOutcome(keys.at(2).noteKey(), start) == actsForAlice; }, 60000),
             qPrintable(m_run.logTail()));
    // Bob's chat has been tried (and refused): from now on the cloud keeps
    // its answer for his broadcaster back.
    QVERIFY2(LoadWait::until([&] { return chat.texts().contains(QStringLiteral("JOIN #bob")); }, 30000),
             qPrintable(m_run.logTail()));
    LoopbackHttpServer::Route kept = broadcasterAnswer(0, QStringLiteral("bob"));
    kept.held = true;
    QVERIFY(m_run.cloud().setReply(bobRelated, kept));
    const RunningAppHarness::LogMark mark = m_run.logMark();
    const qsizetype aliceLookups = m_run.cloud().requests(aliceRelated).size();
    const qsizetype aliceLogins = chat.texts().count(QStringLiteral("NICK alice"));

    // Bob's renewal has begun.
    QVERIFY2(LoadWait::until([&] { return m_run.cloud().heldCount(bobRelated) >= 1; }, 60000),
             qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForPressOutcome(keys.at(1).noteKey(),
                                       QStringLiteral("a press is held until the account bob is renewed"), mark),
             qPrintable(m_run.logTail()));
    const QMap<QString, qsizetype> before = peerCounts(keys, helix, chat);
    for (int i = 0; i < keys.size(); ++i)
        QVERIFY(pressKey(m_run, kSerial, keys, i));
    // Alice's presses act at once; bob's is held until his account is back.
    const QStringList aliceActed{QStringLiteral("renew-clear: 1"), QStringLiteral("renew-bob-marker: 0"),
                                 QStringLiteral("renew-message: 1")};
    QVERIFY2(LoadWait::until([&] { return actedSince(keys, before, helix, chat) == aliceActed; }, 30000),
             qPrintable(actedSince(keys, before, helix, chat).join(QStringLiteral(", ")) + QLatin1Char('\n')
                        + m_run.logTail()));
    QVERIFY2(m_run.waitForPressOutcome(keys.at(1).noteKey(),
                                       QStringLiteral("a press is held until the account bob is renewed (1 held)"),
                                       mark),
             qPrintable(m_run.logTail()));
    QVERIFY(m_run.cloud().releaseHeld(bobRelated) >= 1);
    QVERIFY2(
        LoadWait::until([&] { return actedSince(keys, before, helix, chat).at(1) == "renew-bob-marker: 1"; }, 30000),
        qPrintable(m_run.logTail()));
    QCOMPARE(helix.requestsTo(bobMarker.helixPath).last().headers.value("authorization"),
             QByteArray("Bearer ") + bobToken.toLatin1());

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    // Nothing of alice's was renewed: no lookup of her broadcaster, no
    // cleared account list, no held press, no new chat login.
    const QString text = m_run.log().mid(RunningAppHarness::positionAfter(m_run.log(), mark));
    QCOMPARE(m_run.cloud().requests(aliceRelated).size(), aliceLookups);
    QVERIFY2(!text.contains(QStringLiteral("\"noAccount\":true")), qPrintable(m_run.logTail()));
    QVERIFY2(!text.contains(QStringLiteral("the account alice is renewed")), qPrintable(m_run.logTail()));
    QCOMPARE(chat.texts().count(QStringLiteral("NICK alice")), aliceLogins);
    QCOMPARE(actedSince(keys, before, helix, chat),
             (QStringList{"renew-clear: 1", "renew-bob-marker: 1", "renew-message: 1"}));
}

QTEST_MAIN(TestRunningAppTwitchQuit)
#include "tst_running_app_twitch_quit.moc"
