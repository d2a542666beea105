// The Twitch action frame on the clear chat action: real widgets offscreen,
// the application's command server on 127.0.0.1 (the test answers the
// forwarded token queries with owned pushes to the library's clients, and
// records the token checks, refreshes and login-page requests), the fake
// Helix API on loopback, intervals scaled with OrvClock.

#include "TwitchTestSupport.h"

#include "CloudServiceUrlManager.h"
#include "FakeHelixService.h"
#include "OrvClock.h"
#include "actions/PluginTwitchChatClear.h"
#include "actions/TwitchKeyFace.h"
#include "actions/TwitchPropertyPanel.h"
#include "constants/KxRemoteCommands.h"
#include "remote/RemoteCommandController.h"
#include "widgets/BasePropertyWidget.h"
#include "widgets/IconViewGrabber.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtCore/QJsonArray>
#include <QtWebSockets/QWebSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace TwitchTest;

namespace {

// Waits that must keep step with the actions' own timers go through OrvClock::scaled(), so they
// follow this value. Plain waits such as qWait(200) are real milliseconds and only give a message
// time to arrive.
constexpr double kScale = 0.2;
// Distinctive values, so a log line holding one is found.
const QString kAliceToken = QStringLiteral("T-alice-3e9c1");
const QString kBobToken = QStringLiteral("T-bob-77d20");
const QString kAccess = QStringLiteral("cloud-access-5a1f");
// Every token message carries this value and kAccess whatever the account, so both have passed
// through the action by the time the last test searches the log for them.
const QString kRefresh = QStringLiteral("refresh-8c0b2");
const QString kLibrary = QStringLiteral("BridgeTwitch");

// An account message as the application would push it. Only the name, token and broadcaster id
// vary: for alice the account id becomes "acct-alice" and the broadcaster name is again "alice".
QJsonObject tokenMessage(const QString& user, const QString& token, const QString& id)
{
    return {{"task", KxRemoteCommands::kUpdateTwitchToken},
            {"params", QJsonObject{{"userName", user},
                                   {"accountId", "acct-" + user},
                                   {"token", token},
                                   {"refreshToken", kRefresh},
                                   {"broadcasterId", id},
                                   {"broadcasterName", user},
                                   {"accessToken", kAccess}}}};
}

QJsonObject actionEvent(const QString& type)
{
    return {{"event", QJsonObject{{"type", type}}}};
}

// Asks isHidden() and not isVisible(): a child of a window that is not on screen is never visible,
// while isHidden() tells whether the label itself was hidden. A face without the label counts as
// not marked invalid.
bool invalidShown(TwitchKeyFace* face)
{
    auto* mask = face->findChild<QLabel*>(QStringLiteral("lblMaskInvalid"));
    return mask && !mask->isHidden();
}

} // namespace

// Drives a real action from both ends: events go in through eventReceived() and account messages
// through push(), and the results are read from the face, the panel, the settings reports, the
// forwarded tasks and the fake Helix requests. The fake Helix service lives for the whole run,
// while init() gives each test function and each data row a new command server and empty records.
// A Rig is local to its test, so its action is gone before cleanup() takes the server away.
class TstTwitchActionFrame : public QObject
{
    Q_OBJECT

    struct Rig
    {
        // Held by pointer, since the Rig is handed from ready() to the test while signal
        // connections to the action stay in place.
        std::unique_ptr<PluginTwitchChatClear> action = std::make_unique<PluginTwitchChatClear>();
        QList<QJsonObject> reports; // set-settings messages
    };

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settleChoosesFirstAccountOnce();
    void tokenStatus();
    void noAccountAndClearAccount();
    void pressesHeldWhileTheAccountIsRenewed_data();
    void pressesHeldWhileTheAccountIsRenewed();
    void anotherAccountRenewed();
    void storedAccountMissing();
    void panelChoiceChecksAndReports();
    void clearChatRequests();
    void refusedTokenAsksForRefresh();
    void payloadPaths_data();
    void payloadPaths();
    void eventsAnswerSuccess();
    void panelEditsAndBounds();
    void keyDownPicture();
    void loginButtonAsksForTheAccountPage();
    // Stays the last slot: Qt Test runs the slots in the order they are declared, and this one
    // searches the log lines that all the earlier ones left.
    void noLogLineHoldsAToken();

private:
    // An action initialised with settings, its greeting answered (subjects
    // subscribed, tokens asked for).
    std::unique_ptr<Rig> ready(const QJsonObject& settings = {});
    // Pushes token messages to the library's clients.
    void push(const QJsonObject& message, const QString& subject = KxRemoteSubjects::kSubjectTwitchTokenEvents);
    // alice (id 123) settled and checked.
    std::unique_ptr<Rig> withAlice(const QJsonObject& settings = {});
    // Counts since init() cleared the list. A test that expects one more task takes the count
    // first and compares with that count plus one.
    int forwarded(const QString& task) const { return int(m_forwarded.count(task)); }

    // Shared by all tests, since its address is entered in the cloud settings once, in
    // initTestCase(). init() only empties its request list, so request counts in a test start from
    // zero.
    FakeHelixService m_helix;
    std::unique_ptr<RemoteCommandController> m_rcc;
    QStringList m_forwarded;     // tasks the server forwarded to the application
    QList<QJsonObject> m_checks; // token checks asked of the chat service
    // Appended together with m_checks, so the same index in both lists means the same check.
    QList<qint64> m_checkTimes;  // their arrival on the fake's clock
};

// The one-time setup. The capture comes first so that no later log line is missed, and the cloud
// settings come last because they need the address at which the fake Helix service listens.
void TstTwitchActionFrame::initTestCase()
{
    LogCapture::install();
    // Turns on the debug lines of the Twitch category, so the capture holds them too and the
    // search for tokens covers them.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.twitch.debug=true"));
    OrvClock::setScale(kScale);
    QVERIFY(LoopbackHttpServer::trustTestCertificate());
    QVERIFY(m_helix.listen());
    // Only these two tokens are registered with the fake. A test that wants a refusal sends alice
    // with "T-not-known" instead.
    m_helix.addAccount("alice", kAliceToken);
    m_helix.addAccount("bob", kBobToken);
    // Reads the current settings, changes two fields and writes the whole back, so the other hosts
    // keep their values.
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.twitchHelixUrl = m_helix.helixUrl();
    hosts.twitchClientId = m_helix.clientId();
    CloudServiceUrlManager::setSettings(hosts);
}

// Runs before each test function and before each data row, so a row never sees the tasks, checks
// or requests of the row before it.
void TstTwitchActionFrame::init()
{
    m_forwarded.clear();
    m_checks.clear();
    m_checkTimes.clear();
    m_helix.server().clearRequests();
    // Made with the same secret that setLibrary() gives the proxy; the two must agree for the
    // action's clients to be accepted.
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    // Has to follow the server's init(), as the listening port is read from the running server,
    // and has to come before a test makes its action, which finds the server through the proxy.
    setLibrary(m_rcc->listeningPort());
    connect(m_rcc.get(), &RemoteCommandController::eventDidDispatch, this,
            [this](QWebSocket*, const QJsonObject& m) { m_forwarded << m.value("task").toString(); });
    // The test stands in for the chat service here: it takes the token check task itself and notes
    // when it came. The time is read from the fake Helix server's clock, the one
    // settleChoosesFirstAccountOnce() measures with.
    m_rcc->addExternalTaskHandler(KxRemoteCommands::kCheckTwitchIRCToken, [this](QWebSocket&, const QJsonObject& m) {
        m_checks << m;
        m_checkTimes << m_helix.server().elapsedMs();
    });
}

// Qt Test calls this after a failed test as well, so a server never outlives its test.
void TstTwitchActionFrame::cleanup()
{
    m_rcc.reset();
}

// Returns null when the action's token query does not come within kWaitMs, so each caller verifies
// the result before using it. Once it returns a Rig, a push is sure to find the action subscribed.
std::unique_ptr<TstTwitchActionFrame::Rig> TstTwitchActionFrame::ready(const QJsonObject& settings)
{
    auto rig = std::make_unique<Rig>();
    // The lambda below keeps this plain pointer. It stays good after the return, because moving
    // the unique_ptr does not move the Rig it owns.
    Rig* r = rig.get();
    // Connected before the action's init(), so a report made during initialisation would be
    // recorded too. With the action as context object, the connection ends with the action.
    connect(r->action.get(), &KXPlugin::eventSent, r->action.get(), [r](const QJsonObject& m) { r->reports << m; });
    // Taken before init() so that the wait is for this action's own query. clearChatRequests()
    // makes two actions in one test, and the first one's query must not satisfy the wait for the
    // second.
    const int queries = forwarded(KxRemoteCommands::kQueryTwitchToken);
    r->action->init(QStringLiteral("instance-1"), settings);
    if (!QTest::qWaitFor([&] { return forwarded(KxRemoteCommands::kQueryTwitchToken) > queries; }, kWaitMs))
        return nullptr;
    // The subscription went before the query on the same socket.
    return rig;
}

// Reaches every client of the library and not one chosen action, so two live actions would both
// take the message. The owner name has to be the one setLibrary() registered.
void TstTwitchActionFrame::push(const QJsonObject& message, const QString& subject)
{
    m_rcc->sendOwnedSubjectMessage(kLibrary, subject, message);
}

// Waits for the first token check, which shows that the action has settled on alice. The wait
// relies on m_checks being empty beforehand, so it suits one call per test. Choosing alice also
// leaves one settings report in the Rig.
std::unique_ptr<TstTwitchActionFrame::Rig> TstTwitchActionFrame::withAlice(const QJsonObject& settings)
{
    auto rig = ready(settings);
    if (!rig)
        return nullptr;
    push(tokenMessage("alice", kAliceToken, "123"));
    if (!QTest::qWaitFor([&] { return !m_checks.isEmpty(); }, kWaitMs))
        return nullptr;
    return rig;
}

// ---- accounts

void TstTwitchActionFrame::settleChoosesFirstAccountOnce()
{
    // No settings are given, so there is no stored user name and the action has to choose an
    // account by itself.
    auto rig = ready();
    QVERIFY(rig);
    QVERIFY(invalidShown(rig->action->face()));
    push(tokenMessage("bob", kBobToken, "456"));
    QTest::qWait(int(OrvClock::scaled(1000)));
    // Read before alice's push, so the measured delay can only come out longer than the action's
    // own, never shorter. If scaled(1500) is 300, the check below accepts 280 and more. A pass
    // timed from bob's message would come only 500 unscaled milliseconds after this point and fail
    // it.
    const qint64 second = m_helix.server().elapsedMs();
    push(tokenMessage("alice", kAliceToken, "123"));
    QTRY_COMPARE_WITH_TIMEOUT(m_checks.size(), 1, kWaitMs);
    // One more full settling time, so that a second pass, such as one left over from bob's
    // message, would show up in the count.
    QTest::qWait(int(OrvClock::scaled(1500)));
    QCOMPARE(m_checks.size(), 1);
    // One pass 1500 ms after the second message (a coarse timer may fire 5 %
    // early): alice sorts first.
    QVERIFY2(m_checkTimes.first() >= second + OrvClock::scaled(1500) * 95 / 100 - 5,
             qPrintable(QString::number(m_checkTimes.first() - second)));
    QCOMPARE(m_checks.first().value("userName").toString(), QStringLiteral("alice"));
    QCOMPARE(m_checks.first().value("token").toString(), kAliceToken);
    QCOMPARE(rig->action->chosenAccount(), QStringLiteral("alice"));
    QCOMPARE(rig->action->broadcasterId(), QStringLiteral("123"));
    // An account the action chose by itself is reported like a user's choice, once, so that the
    // application can store it.
    QCOMPARE(rig->reports.size(), 1);
    const QJsonObject report = rig->reports.first();
    QCOMPARE(report.value("target").toString(), QStringLiteral("instance-1"));
    const QJsonObject ev = report.value("event").toObject();
    QCOMPARE(ev.value("type").toString(), QStringLiteral("orv.kx.plugin.event.set.settings"));
    QCOMPARE(ev.value("SDKVersion").toString(), QStringLiteral("1.0.0"));
    QCOMPARE(ev.value("AppVersion").toString(), QStringLiteral("1.1.0"));
    QCOMPARE(ev.value("payload").toObject().value("username").toString(), QStringLiteral("alice"));
    QVERIFY(!QJsonDocument(report).toJson().contains(kAliceToken.toUtf8()));
    QComboBox* box = rig->action->panel()->accountBox();
    // Bob arrived first, yet alice stands at index 0: the box is sorted by name and not by
    // arrival.
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(0), QStringLiteral("alice"));
    QCOMPARE(box->currentText(), QStringLiteral("alice"));
    QVERIFY(!rig->action->panel()->noticeShown());
}

void TstTwitchActionFrame::tokenStatus()
{
    auto rig = withAlice();
    QVERIFY(rig);
    const QString ack = KxRemoteSubjects::kSubjectTwitchAckEvents;
    auto status = [](const QString& user, const QString& value) {
        return QJsonObject{{"task", KxRemoteCommands::kNotifyTwitchTokenStatus},
                           {"params", QJsonObject{{"userName", user}, {"ackTokenStatus", value}}}};
    };
    // The status comes on the chat service's acknowledgement subject and not on the default token
    // subject of push().
    push(status("alice", "Success"), ack);
    QTRY_VERIFY(!invalidShown(rig->action->face()));
    // Taken after the "Success" status and before the refused one, so the checks below see exactly
    // one new query from the refusal and none from the two statuses that follow it.
    const int queries = forwarded(KxRemoteCommands::kQueryTwitchToken);
    push(status("alice", "Invalid OAuth token"), ack);
    QTRY_VERIFY(invalidShown(rig->action->face()));
    QTRY_COMPARE(forwarded(KxRemoteCommands::kQueryTwitchToken), queries + 1);
    // Another account's status changes nothing; another letter case counts as valid.
    push(status("bob", "Success"), ack);
    // Nothing should change here, so there is no condition to wait for. The fixed wait gives bob's
    // status time to arrive before the mask is looked at.
    QTest::qWait(200);
    QVERIFY(invalidShown(rig->action->face()));
    // The refusal text is matched exactly: "Invalid OAuth token" marks the face and asks for
    // tokens, while the same words in small letters clear the mark and ask for nothing.
    push(status("alice", "invalid oauth token"), ack);
    QTRY_VERIFY(!invalidShown(rig->action->face()));
    QCOMPARE(forwarded(KxRemoteCommands::kQueryTwitchToken), queries + 1);
}

void TstTwitchActionFrame::noAccountAndClearAccount()
{
    auto rig = withAlice();
    QVERIFY(rig);
    PluginTwitchChatClear* action = rig->action.get();
    // Parameters without a user name clear all accounts; with "userName" only that account goes,
    // as in anotherAccountRenewed().
    push(QJsonObject{{"task", KxRemoteCommands::kClearTwitchAccount}, {"params", QJsonObject{}}},
         KxRemoteSubjects::kSubjectClearTwitchAccountsEvents);
    QTRY_VERIFY(action->accountTable().isEmpty());
    QCOMPARE(action->panel()->accountBox()->count(), 0);
    QVERIFY(action->panel()->noticeShown());
    // The face and the broadcaster id stay: a trigger still clears the chat.
    QCOMPARE(action->broadcasterId(), QStringLiteral("123"));
    // Either value will do here. What counts is that alice's return to the table leaves the mask
    // as it was.
    const bool invalidBefore = invalidShown(action->face());

    push(tokenMessage("alice", kAliceToken, "123"));
    QTRY_COMPARE(action->accountTable().size(), 1);
    QCOMPARE(invalidShown(action->face()), invalidBefore);
    // The "noAccount" message goes further than the clear above in one way and less far in
    // another: it empties the broadcaster id and marks the face, but the account table and the
    // chosen name stay.
    push(QJsonObject{{"task", KxRemoteCommands::kUpdateTwitchToken}, {"params", QJsonObject{{"noAccount", true}}}});
    QTRY_VERIFY(action->broadcasterId().isEmpty());
    QVERIFY(invalidShown(action->face()));
    QCOMPARE(action->panel()->accountBox()->count(), 0);
    QCOMPARE(action->accountTable().size(), 1);
    QCOMPARE(action->chosenAccount(), QStringLiteral("alice"));
    // Nothing runs without a broadcaster id.
    QJsonObject out;
    action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTest::qWait(200);
    QVERIFY(m_helix.requestsTo("/helix/moderation/chat").isEmpty());
}

void TstTwitchActionFrame::pressesHeldWhileTheAccountIsRenewed_data()
{
    // How the renewal of alice's account ends; the clear-chat requests the
    // two presses made meanwhile bring; what the press note says of them.
    QTest::addColumn<QString>("ending");
    // Two presses are made during the renewal, so the expected number is 2 when they are done and
    // 0 when they are given up.
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("note");
    // The first column selects the steps in the test body. "alone" clears alice by name and the
    // other rows clear all accounts; "unplug", "quit" and "bound" then add an event or a wait
    // before alice is sent again. An empty note means that none is looked for.
    QTest::newRow("the account comes back") << QStringLiteral("back") << 2 << QString();
    QTest::newRow("the account does not come back")
        << QStringLiteral("bound") << 0 << QStringLiteral("2 presses were not done (no account)");
    QTest::newRow("the controller leaves")
        << QStringLiteral("unplug") << 0 << QStringLiteral("2 presses were not done (the controller left)");
    QTest::newRow("the application quits")
        << QStringLiteral("quit") << 0 << QStringLiteral("2 presses were not done (quitting)");
    QTest::newRow("alice alone is renewed, and comes back") << QStringLiteral("alone") << 2 << QString();
}

// The application sends its account list again (cleared, then alice), or
// renews alice alone (her account cleared by name, then sent again): two
// presses made meanwhile are held, and act once each when alice is back; or
// are reported not done when she does not come back within the bound, when
// the controller leaves first or when the application quits, and are not made
// later.
void TstTwitchActionFrame::pressesHeldWhileTheAccountIsRenewed()
{
    QFETCH(QString, ending);
    QFETCH(int, requests);
    QFETCH(QString, note);
    auto rig = withAlice();
    QVERIFY(rig);
    PluginTwitchChatClear* action = rig->action.get();
    // The presses are held for an account that was there before, so the renewal must not begin
    // until the action has alice's id.
    QTRY_VERIFY(!action->broadcasterId().isEmpty());
    const int checks = int(m_checks.size());
    // The log lines of this row.
    const qsizetype mark = LogCapture::lines().size();
    const auto logged = [mark](const QString& part) {
        return int(LogCapture::lines().mid(mark).filter(part).size());
    };
    if (ending == QLatin1String("alone")) {
        push(QJsonObject{{"task", KxRemoteCommands::kClearTwitchAccount},
                         {"params", QJsonObject{{"userName", "alice"}}}},
             KxRemoteSubjects::kSubjectClearTwitchAccountsEvents);
    } else {
        // Clearing all accounts leaves the broadcaster id in place, and a press would still act at
        // once. The "noAccount" message after it empties the id. When alice is cleared by name,
        // that one message is enough.
        push(QJsonObject{{"task", KxRemoteCommands::kClearTwitchAccount}, {"params", QJsonObject{}}},
             KxRemoteSubjects::kSubjectClearTwitchAccountsEvents);
        push(QJsonObject{{"task", KxRemoteCommands::kUpdateTwitchToken}, {"params", QJsonObject{{"noAccount", true}}}});
    }
    // A press made before the id is empty would go straight to Helix and not be held, so the test
    // waits for this first.
    QTRY_VERIFY(action->broadcasterId().isEmpty());
    QJsonObject out;
    for (int i = 0; i < 2; ++i)
        action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    // The number in the line is the count after that press, so "(2 held)" appears once, for the
    // second press.
    QCOMPARE(logged(QStringLiteral("instance-1: a press is held until the account alice is renewed (2 held)")), 1);
    if (ending == QLatin1String("unplug"))
        action->eventReceived(actionEvent("orv.kx.plugin.event.device.did.disconnect"), out);
    if (ending == QLatin1String("quit")) {
        action->eventReceived(actionEvent("orv.kx.plugin.event.application.will.quit"), out);
        // A press during the quit is not made either.
        action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
        // The third press is turned away by itself and does not join the held ones: the note for
        // this row still speaks of 2 presses, not 3.
        QCOMPARE(logged(QStringLiteral("instance-1: a press does nothing (quitting)")), 1);
    }
    // Waits for the note before alice is sent, so that in this row she comes back after the bound
    // has passed. Three times the renewal time leaves room for a slow machine.
    if (ending == QLatin1String("bound"))
        QTRY_VERIFY_WITH_TIMEOUT(logged(note) == 1, int(OrvClock::scaled(3 * TwitchActionFrame::kAccountRenewalMs)));
    // Alice returns in every row, also in those where the presses were given up, so a press that
    // was wrongly kept would now be made and counted.
    push(tokenMessage("alice", kAliceToken, "123"));
    // The new token check shows that the action has taken alice again. Only from then on does a
    // count of 0 requests say anything about the held presses.
    QTRY_VERIFY_WITH_TIMEOUT(int(m_checks.size()) > checks, kWaitMs);
    QTRY_COMPARE(m_helix.requestsTo("/helix/moderation/chat").size(), requests);
    if (!note.isEmpty())
        QCOMPARE(logged(note), 1);
    // Nothing more comes of them; no note said there was no account while
    // the renewal was under way.
    QTest::qWait(int(OrvClock::scaled(1000)));
    // Counted again after the wait: with 0 expected the first comparison passes at once, before a
    // late request could have arrived.
    QCOMPARE(m_helix.requestsTo("/helix/moderation/chat").size(), requests);
    if (ending != QLatin1String("bound"))
        QCOMPARE(logged(QStringLiteral("instance-1: a press does nothing (no account)")), 0);
}

// Bob's account is renewed (cleared by name, then sent again) while the
// action acts for alice: her presses act at once, and bob comes back into the
// table.
void TstTwitchActionFrame::anotherAccountRenewed()
{
    auto rig = withAlice();
    QVERIFY(rig);
    PluginTwitchChatClear* action = rig->action.get();
    push(tokenMessage("bob", kBobToken, "456"));
    // The box fills only when the accounts have settled, so two entries mean that bob's message
    // has been dealt with before he is cleared.
    QTRY_COMPARE_WITH_TIMEOUT(action->panel()->accountBox()->count(), 2, kWaitMs);
    push(QJsonObject{{"task", KxRemoteCommands::kClearTwitchAccount}, {"params", QJsonObject{{"userName", "bob"}}}},
         KxRemoteSubjects::kSubjectClearTwitchAccountsEvents);
    QTRY_COMPARE(action->accountTable().keys(), QStringList{"alice"});
    QJsonObject out;
    for (int i = 0; i < 2; ++i)
        action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    // Bob is still missing at this point. Two requests for two presses show that a renewal holds
    // presses only when it concerns the action's own account.
    QTRY_COMPARE(m_helix.requestsTo("/helix/moderation/chat").size(), 2);
    QCOMPARE(action->broadcasterId(), QStringLiteral("123"));
    // Clearing bob by name takes him out of the table but not out of the box, which still lists
    // both names.
    QCOMPARE(action->panel()->accountBox()->count(), 2);
    push(tokenMessage("bob", kBobToken, "456"));
    QTRY_COMPARE_WITH_TIMEOUT(action->accountTable().keys(), (QStringList{"alice", "bob"}), kWaitMs);
    QCOMPARE(action->chosenAccount(), QStringLiteral("alice"));
}

void TstTwitchActionFrame::storedAccountMissing()
{
    // The stored name is of an account that the application does not send at first. Unlike an
    // empty name, it must not be replaced by the first account in the list.
    auto rig = ready({{"payload", QJsonObject{{"username", "carol"}, {"titlelist", QJsonArray{"Clear"}}}}});
    QVERIFY(rig);
    push(tokenMessage("alice", kAliceToken, "123"));
    push(tokenMessage("bob", kBobToken, "456"));
    QTRY_COMPARE_WITH_TIMEOUT(rig->action->panel()->accountBox()->count(), 2, kWaitMs);
    QTRY_VERIFY(rig->action->panel()->noticeShown());
    // Index -1 means no entry is selected, although alice and bob are both on offer.
    QCOMPARE(rig->action->panel()->accountBox()->currentIndex(), -1);
    QVERIFY(invalidShown(rig->action->face()));
    QVERIFY(rig->action->broadcasterId().isEmpty());
    QVERIFY(!rig->action->hasAccessToken());
    QVERIFY(m_checks.isEmpty());
    // No report may go out here: it would overwrite the stored "carol", and the choice would be
    // lost when her account comes back.
    QVERIFY(rig->reports.isEmpty());
    QCOMPARE(rig->action->payloadJson().value("username").toString(), QStringLiteral("carol"));
    // When it comes back it is chosen again.
    push(tokenMessage("carol", "T-carol", "789"));
    QTRY_COMPARE_WITH_TIMEOUT(m_checks.size(), 1, kWaitMs);
    QCOMPARE(rig->action->broadcasterId(), QStringLiteral("789"));
    QCOMPARE(rig->action->panel()->accountBox()->currentText(), QStringLiteral("carol"));
}

void TstTwitchActionFrame::panelChoiceChecksAndReports()
{
    auto rig = ready();
    QVERIFY(rig);
    push(tokenMessage("alice", kAliceToken, "123"));
    push(tokenMessage("bob", kBobToken, "456"));
    QTRY_COMPARE_WITH_TIMEOUT(m_checks.size(), 1, kWaitMs);
    // Drops the report of alice, whom the action chose by itself, so the count below is of the
    // user's choice alone.
    rig->reports.clear();
    QSignalSpy chosen(rig->action->panel(), &TwitchPropertyPanel::accountTextChanged);
    QComboBox* box = rig->action->panel()->accountBox();
    box->setCurrentIndex(box->findText("bob")); // as the user's choice
    QCOMPARE(chosen.size(), 1);
    // The check travels through the command server and has to be waited for, while the report is
    // made directly and can be counted straight away.
    QTRY_COMPARE(m_checks.size(), 2);
    QCOMPARE(m_checks.last().value("userName").toString(), QStringLiteral("bob"));
    QCOMPARE(m_checks.last().value("token").toString(), kBobToken);
    QCOMPARE(rig->reports.size(), 1);
    QCOMPARE(rig->reports.first().value("event").toObject().value("payload").toObject().value("username").toString(),
             QStringLiteral("bob"));
    QCOMPARE(rig->action->broadcasterId(), QStringLiteral("456"));
    // The panel's own operations report nothing.
    rig->action->panel()->updateAccountList("bob");
    // A name in another letter case, to see that this does not pass for a new choice by the user
    // either.
    rig->action->panel()->updateAccountList("Bob");
    rig->action->panel()->activeAccount("nobody");
    rig->action->panel()->disableAccount();
    rig->action->panel()->clearAccount();
    // Still the one signal from the user's choice. If the panel's own updates emitted it too, each
    // refresh of the account list would be checked and reported as a new choice.
    QCOMPARE(chosen.size(), 1);
}

// ---- Helix

void TstTwitchActionFrame::clearChatRequests()
{
    // Before any account: nothing.
    auto early = ready();
    QVERIFY(early);
    QJsonObject out;
    early->action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    // The answer says only that the event was taken; it is "success" even though no request could
    // be made without an account.
    QCOMPARE(out.value("success").toBool(), true);
    // Removed before alice is pushed, because the push would reach this action as well and bring a
    // second token check.
    early.reset();

    auto rig = withAlice();
    QVERIFY(rig);
    rig->action->eventReceived(actionEvent("orv.kx.plugin.event.key.down"), out);
    rig->action->eventReceived(actionEvent("orv.kx.plugin.event.key.up"), out);
    // Key down and key up only change the look of the face. The request belongs to the triggered
    // event, so one full press clears the chat once.
    QTest::qWait(200);
    QVERIFY(m_helix.requestsTo("/helix/moderation/chat").isEmpty());
    rig->action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(m_helix.requestsTo("/helix/moderation/chat").size(), 1);
    const LoopbackHttpServer::Request r = m_helix.requestsTo("/helix/moderation/chat").first();
    QCOMPARE(r.method, QByteArray("DELETE"));
    // Alice's id 123 stands for both broadcaster and moderator: she clears her own channel in her
    // own name.
    QCOMPARE(r.target, QByteArray("/helix/moderation/chat?broadcaster_id=123&moderator_id=123"));
    QVERIFY(r.body.isEmpty());
    QStringList names;
    // Header names do not depend on letter case, so they are lowered before the search. The list
    // keeps the order of arrival, which the two index checks below need.
    for (const auto& h : r.headerList)
        names << QString::fromLatin1(h.first.toLower());
    const int auth = names.indexOf("authorization");
    QVERIFY(auth >= 0);
    QCOMPARE(names.indexOf("client-id"), auth + 1);
    QCOMPARE(names.indexOf("content-type"), auth + 2);
    QCOMPARE(r.headers.value("authorization"), ("Bearer " + kAliceToken).toLatin1());
    QCOMPARE(r.headers.value("client-id"), m_helix.clientId().toLatin1());
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    for (int i = 0; i < 3; ++i)
        rig->action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    // One request from before and three new ones make 4: quick presses are neither merged nor
    // dropped.
    QTRY_COMPARE(m_helix.requestsTo("/helix/moderation/chat").size(), 4);
    QTest::qWait(200);
    QCOMPARE(forwarded(KxRemoteCommands::kRefreshTwitchToken), 0);
}

void TstTwitchActionFrame::refusedTokenAsksForRefresh()
{
    auto rig = ready();
    QVERIFY(rig);
    // The fake does not know this token. The action cannot tell until a request is refused, so the
    // account is chosen as usual.
    push(tokenMessage("alice", "T-not-known", "123"));
    QTRY_COMPARE_WITH_TIMEOUT(m_checks.size(), 1, kWaitMs);
    QJsonObject out;
    rig->action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(forwarded(KxRemoteCommands::kRefreshTwitchToken), 1);
    // The refused request is not sent again by itself after the refresh was asked for; the user
    // has to press again.
    QCOMPARE(m_helix.requestsTo("/helix/moderation/chat").size(), 1);
    // {"status":401,"message":"Unauthorized"} (a wrong client id) asks too; the request is not repeated.
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    // Kept to be put back below, as the settings are shared by the whole program and later tests
    // need the right client id.
    const CloudServiceSettings before = hosts;
    hosts.twitchClientId = QStringLiteral("another-client");
    CloudServiceUrlManager::setSettings(hosts);
    rig->action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(forwarded(KxRemoteCommands::kRefreshTwitchToken), 2);
    CloudServiceUrlManager::setSettings(before);
    QTest::qWait(200);
    // Two presses gave one request each. The wait before this would let a repeated one show up as
    // a third.
    QCOMPARE(m_helix.requestsTo("/helix/moderation/chat").size(), 2);
}

// ---- payload

void TstTwitchActionFrame::payloadPaths_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QString>("username");
    QTest::addColumn<int>("size");
    const QString icon = PluginTwitchChatClear::kDefaultIcon;
    // The defaults when nothing is stored: one title, one icon, no account and a text size of 13.
    // The next row expects the same from a payload that is present but empty.
    QTest::newRow("nothing") << QJsonObject{} << QStringList{"Clear Chat"} << QStringList{icon} << "" << 13;
    QTest::newRow("empty payload") << QJsonObject{{"payload", QJsonObject{}}} << QStringList{"Clear Chat"}
                                   << QStringList{icon} << "" << 13;
    // Stored values are taken over as they are, except the version: 7 goes in, and payloadJson()
    // gives 1 in every row.
    QTest::newRow("stored, version 7") << QJsonObject{{"payload",
                                                       QJsonObject{{"version", 7},
                                                                   {"titlelist", QJsonArray{"Wipe"}},
                                                                   {"iconlist", QJsonArray{"/tmp/x.png"}},
                                                                   {"username", "bob"},
                                                                   {"displayView", QJsonObject{{"size", 20}}}}}}
                                       << QStringList{"Wipe"} << QStringList{"/tmp/x.png"} << "bob" << 20;
    // Each wrong value falls back in its own way: the number 7 in the title list becomes an empty
    // title and not the default one, a string in place of the icon list gives the default icon,
    // and the number 5 as user name gives no account.
    QTest::newRow("wrong types, short lists")
        << QJsonObject{{"payload", QJsonObject{{"titlelist", QJsonArray{7}}, {"iconlist", "x"}, {"username", 5}}}}
        << QStringList{""} << QStringList{icon} << "" << 13;
    // With a preset the payload is not looked at, not even for what the preset lacks. The account
    // is taken from neither, so both "eve" and "bob" are dropped and the name stays empty.
    QTest::newRow("preset wins")
        << QJsonObject{{"preset", QJsonObject{{"titlelist", QJsonArray{"P"}}, {"username", "eve"}}},
                       {"payload", QJsonObject{{"titlelist", QJsonArray{"Q"}}, {"username", "bob"}}}}
        << QStringList{"P"} << QStringList{icon} << "" << 13;
}

void TstTwitchActionFrame::payloadPaths()
{
    QFETCH(QJsonObject, settings);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, icons);
    QFETCH(QString, username);
    QFETCH(int, size);
    // Used without ready(), as only the result of init() is examined and no account message is
    // needed.
    PluginTwitchChatClear action;
    QVERIFY(action.init(QStringLiteral("i"), settings));
    const QJsonObject payload = action.payloadJson();
    QCOMPARE(payload.value("version").toInt(), 1);
    QCOMPARE(payload.value("titlelist").toVariant().toStringList(), titles);
    QCOMPARE(payload.value("iconlist").toVariant().toStringList(), icons);
    QCOMPARE(payload.value("username").toString(), username);
    QCOMPARE(payload.value("displayView").toObject().value("size").toInt(), size);
    QCOMPARE(action.chosenAccount(), username);
    auto* title = action.face()->findChild<QLabel*>(QStringLiteral("lblTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), titles.first());
    auto* edit = action.panel()->base()->findChild<QLineEdit*>();
    QVERIFY(edit);
    QCOMPARE(edit->text(), titles.first());
}

void TstTwitchActionFrame::eventsAnswerSuccess()
{
    PluginTwitchChatClear action;
    QVERIFY(action.init(QStringLiteral("inst"), {}));
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    // Four inputs that ask for nothing: no event at all, an event that is not an object, an
    // unknown type, and a known type in capital letters. Each is still answered with success and
    // nothing else.
    for (const QJsonObject& in :
         {QJsonObject{}, QJsonObject{{"event", "text"}}, actionEvent("orv.kx.plugin.event.other"),
          actionEvent("ORV.KX.PLUGIN.EVENT.KEY.UP")}) {
        QJsonObject out;
        action.eventReceived(in, out);
        QCOMPARE(out, (QJsonObject{{"success", true}}));
    }
    QCOMPARE(sent.size(), 0);
    QJsonObject out;
    // This event asks the action for its settings. The payload that comes with it is ignored: "X"
    // is sent, and the title in the reply is still "Clear Chat".
    action.eventReceived(QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.update.settings"},
                                                           {"payload", QJsonObject{{"titlelist", QJsonArray{"X"}}}}}}},
                         out);
    QCOMPARE(sent.size(), 1);
    // The first argument of the first recorded signal.
    const QJsonObject message = sent.first().first().toJsonObject();
    QCOMPARE(message.value("target").toString(), QStringLiteral("inst"));
    QCOMPARE(message.value("event").toObject().value("payload").toObject(), action.payloadJson());
    QCOMPARE(action.payloadJson().value("titlelist").toArray(), QJsonArray{"Clear Chat"});
}

void TstTwitchActionFrame::panelEditsAndBounds()
{
    PluginTwitchChatClear action;
    QVERIFY(action.init(QStringLiteral("inst"), {}));
    // Initialised again, the action still takes each edit once.
    QVERIFY(action.init(QStringLiteral("inst"), {}));
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    TwitchPropertyPanel* panel = action.panel();
    // The panel's signals are emitted by hand, which runs the same handlers as a user's edit
    // without needing the widgets that start it.
    emit panel->titleChanged(0, QStringLiteral("Wipe"));
    QCOMPARE(action.payloadJson().value("titlelist").toArray(), QJsonArray{"Wipe"});
    QCOMPARE(action.face()->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Wipe"));
    // An index outside the list changes nothing.
    emit panel->titleChanged(3, QStringLiteral("Far"));
    emit panel->assetChanged(-1, QStringLiteral("/tmp/far.png"));
    QCOMPARE(action.payloadJson().value("titlelist").toArray(), QJsonArray{"Wipe"});
    QCOMPARE(action.payloadJson().value("iconlist").toArray(), QJsonArray{PluginTwitchChatClear::kDefaultIcon});
    emit panel->assetChanged(0, QStringLiteral(":/Twitch/images/mainpage_btn_tw_create_clip.svg"));
    QCOMPARE(action.payloadJson().value("iconlist").toArray(),
             QJsonArray{":/Twitch/images/mainpage_btn_tw_create_clip.svg"});
    KxDisplayViewAttribute attribute;
    attribute.size = 18;
    emit panel->viewAttributeChanged(attribute);
    QCOMPARE(action.payloadJson().value("displayView").toObject().value("size").toInt(), 18);
    // One report each for the title, the icon and the view attribute. The two edits with an index
    // out of range add none, and a second connection made by the repeated init() would have given
    // 6.
    QCOMPARE(sent.size(), 3);
    // Multi-action mode: the panel becomes read-only.
    PluginTwitchChatClear step;
    // Set before init(), which is where the panel is made read-only.
    step.m_multiActionMode = true;
    QVERIFY(step.init(QStringLiteral("step"), {}));
    auto* edit = step.panel()->base()->findChild<QLineEdit*>();
    QVERIFY(edit && edit->isReadOnly());
    QCOMPARE(step.panel()->size(), QSize(824, 234));
    QCOMPARE(step.face()->size(), QSize(150, 108));
    QVERIFY(step.face()->findChild<KxBaseHotkeyWidget*>(QStringLiteral("base")));
    for (const char* name : {"cbAccount", "btnLogin", "lblTitleAccount", "lblTitleStatus"})
        QVERIFY2(step.panel()->base()->findChild<QWidget*>(QLatin1String(name)), name);
}

void TstTwitchActionFrame::keyDownPicture()
{
    auto rig = withAlice();
    QVERIFY(rig);
    TwitchKeyFace* face = rig->action->face();
    auto* icon = face->findChild<QLabel*>(QStringLiteral("lblIcon"));
    auto* title = face->findChild<QLabel*>(QStringLiteral("lblTitle"));
    QVERIFY(icon && title);
    // What the face looks like without its title, scaled as the handler does.
    title->setText(QString());
    // The expected picture is made in the same way as the handler's, down to the fast scaling, so
    // the pixels can be compared exactly. Going from 150 x 108 to 100 x 72 keeps the proportions.
    const QImage blank =
        IconViewGrabber::getCurrentView(face).scaled(100, 72, Qt::IgnoreAspectRatio, Qt::FastTransformation).toImage();
    // The title is put back, so the handler has to take it out for its own picture and then
    // restore it, which the check of the text below confirms.
    title->setText(QStringLiteral("Clear Chat"));
    QJsonObject out;
    rig->action->eventReceived(actionEvent("orv.kx.plugin.event.key.down"), out);
    const QPixmap shown = icon->pixmap();
    QCOMPARE(shown.size(), QSize(100, 72));
    // Two images are equal only when their formats match too, so the shown one is converted first.
    QCOMPARE(shown.toImage().convertToFormat(blank.format()), blank);
    QCOMPARE(title->text(), QStringLiteral("Clear Chat"));
    auto* pressed = face->findChild<QLabel*>(QStringLiteral("lblMaskClick"));
    QVERIFY(pressed && !pressed->isHidden());
    rig->action->eventReceived(actionEvent("orv.kx.plugin.event.key.up"), out);
    QVERIFY(pressed->isHidden());
}

void TstTwitchActionFrame::loginButtonAsksForTheAccountPage()
{
    auto rig = ready();
    QVERIFY(rig);
    auto* login = rig->action->panel()->findChild<QPushButton*>(QStringLiteral("btnLogin"));
    QVERIFY(login);
    login->click();
    // The button only passes the wish on to the application. The action reports no settings for
    // it, since no account has been chosen yet.
    QTRY_COMPARE(forwarded(KxRemoteCommands::kUpdateSettingLoginPage), 1);
    QVERIFY(rig->reports.isEmpty());
}

void TstTwitchActionFrame::noLogLineHoldsAToken()
{
    const QStringList lines = LogCapture::lines();
    // With an empty capture the loop below would pass without having looked at anything.
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines)
        for (const QString& secret : {kAliceToken, kBobToken, kAccess, kRefresh})
            QVERIFY2(!line.contains(secret), qPrintable(line));
}

// Gives the program a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstTwitchActionFrame)
#include "tst_twitch_action_frame.moc"
