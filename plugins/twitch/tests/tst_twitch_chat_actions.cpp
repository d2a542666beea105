// The Twitch chat actions on their real widgets offscreen, driven by clicks
// and keys: the four chat-mode actions against the fake Helix API, and the
// send chat message action against a recording chat-service handler and,
// end to end, the plug-in's chat service with the fake Twitch chat. The
// application's command server on 127.0.0.1; intervals scaled with OrvClock.

#include "TwitchTestSupport.h"

#include "CloudServiceUrlManager.h"
#include "FakeHelixService.h"
#include "FakeTwitchChat.h"
#include "OrvClock.h"
#include "actions/PluginTwitchChatEmote.h"
#include "actions/PluginTwitchChatFollowers.h"
#include "actions/PluginTwitchChatMessage.h"
#include "actions/PluginTwitchChatSlow.h"
#include "actions/PluginTwitchChatSub.h"
#include "actions/TwitchKeyFace.h"
#include "actions/TwitchPropertyPanel.h"
#include "common/KxPluginTwitchDelegate.h"
#include "constants/KxRemoteCommands.h"
#include "remote/RemoteCommandController.h"
#include "services/TwitchStudioServices.h"

#include <QtCore/QJsonArray>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QApplication>
#include <QtGui/QClipboard>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include <functional>
#include <memory>

using namespace TwitchTest;

namespace {

constexpr double kScale = 0.2;
const QString kToken = QStringLiteral("T-chat-alice-61d0");
const QString kLibrary = QStringLiteral("BridgeTwitch");

QJsonObject tokenMessage(const QString& user, const QString& token, const QString& id, const QString& channel)
{
    return {{"task", KxRemoteCommands::kUpdateTwitchToken},
            {"params", QJsonObject{{"userName", user},
                                   {"token", token},
                                   {"broadcasterId", id},
                                   {"broadcasterName", channel},
                                   {"accessToken", "cloud-access-chat"}}}};
}

QJsonObject status(const QString& user, const QString& ack)
{
    return {{"task", KxRemoteCommands::kUpdateTwitchStatus},
            {"params", QJsonObject{{"userName", user}, {"ackMessage", ack}}}};
}

// The newest press note of the action `id` (of the send chat message action).
QString newestNote(const QString& id)
{
    const QString note = QStringLiteral("[PluginTwitchChatMessage] %1: ").arg(id);
    const QStringList lines = LogCapture::lines();
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (it->contains(note))
            return it->mid(it->indexOf(note) + note.size()).trimmed();
    return QString();
}

QJsonObject actionEvent(const QString& type)
{
    return {{"event", QJsonObject{{"type", type}}}};
}

bool invalidShown(TwitchKeyFace* face)
{
    auto* mask = face->findChild<QLabel*>(QStringLiteral("lblMaskInvalid"));
    return mask && !mask->isHidden();
}

QString faceTitle(TwitchKeyFace* face)
{
    return face->findChild<QLabel*>(QStringLiteral("lblTitle"))->text();
}

enum Kind { Emote, Sub, Followers, Slow };

TwitchActionFrame* makeMode(int kind)
{
    switch (kind) {
    case Emote: return new PluginTwitchChatEmote;
    case Sub: return new PluginTwitchChatSub;
    case Followers: return new PluginTwitchChatFollowers;
    default: return new PluginTwitchChatSlow;
    }
}

} // namespace

class TstTwitchChatActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modeRequests_data();
    void modeRequests();
    void modeRefusedTokenRefreshesOnce();
    void modePayloads();
    void durationLists();
    void sendCommand();
    void messageEditorLimit();
    void joinAndInvalidMark();
    void loginFailedAndLeave();
    void unsentReport();
    void givenBackLines();
    void accountPassConnectsEveryAccount();
    void sendThroughTheChatService();

private:
    // Initialises the action, answers its greeting and settles alice.
    bool ready(TwitchActionFrame* action, const QJsonObject& settings = {}, const QString& channel = "alicechan");
    void push(const QJsonObject& message, const QString& subject = KxRemoteSubjects::kSubjectTwitchTokenEvents)
    {
        m_rcc->sendOwnedSubjectMessage(kLibrary, subject, message);
    }
    int forwarded(const QString& task) const { return int(m_forwarded.count(task)); }
    // The accounts named by the renewals asked for, in order ("" for every account).
    QStringList renewed() const { return m_renewed; }
    QList<QJsonObject> served(const QString& task) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& m : m_served)
            if (m.value("task").toString() == task)
                out << m;
        return out;
    }

    FakeHelixService m_helix;
    std::unique_ptr<RemoteCommandController> m_rcc;
    QStringList m_forwarded;
    QStringList m_renewed;
    QList<QJsonObject> m_served;  // requests to the chat service
};

void TstTwitchChatActions::initTestCase()
{
    LogCapture::install();
    QLoggingCategory::setFilterRules(QStringLiteral("orv.twitch.debug=true"));
    OrvClock::setScale(kScale);
    QVERIFY(LoopbackHttpServer::trustTestCertificate());
    QVERIFY(m_helix.listen());
    m_helix.addAccount("alice", kToken);
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.twitchHelixUrl = m_helix.helixUrl();
    hosts.twitchClientId = m_helix.clientId();
    CloudServiceUrlManager::setSettings(hosts);
}

void TstTwitchChatActions::init()
{
    m_forwarded.clear();
    m_renewed.clear();
    m_served.clear();
    m_helix.server().clearRequests();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    setLibrary(m_rcc->listeningPort());
    connect(m_rcc.get(), &RemoteCommandController::eventDidDispatch, this, [this](QWebSocket*, const QJsonObject& m) {
        m_forwarded << m.value("task").toString();
        if (m_forwarded.last() == KxRemoteCommands::kRefreshTwitchToken)
            m_renewed << m.value("userName").toString();
    });
    for (const QString& task : {KxRemoteCommands::kCheckTwitchIRCToken, KxRemoteCommands::kConnectTwitchIRC,
                                KxRemoteCommands::kJoinTiwtchIRC, KxRemoteCommands::kSendTwitchCommand})
        m_rcc->addExternalTaskHandler(task, [this](QWebSocket&, const QJsonObject& m) { m_served << m; });
}

void TstTwitchChatActions::cleanup()
{
    m_rcc.reset();
}

bool TstTwitchChatActions::ready(TwitchActionFrame* action, const QJsonObject& settings, const QString& channel)
{
    const int queries = forwarded(KxRemoteCommands::kQueryTwitchToken);
    action->init(QStringLiteral("instance"), settings);
    if (!QTest::qWaitFor([&] { return forwarded(KxRemoteCommands::kQueryTwitchToken) > queries; }, kWaitMs))
        return false;
    push(tokenMessage("alice", kToken, "123", channel));
    return QTest::qWaitFor([&] { return !action->broadcasterId().isEmpty(); }, kWaitMs);
}

// ---- chat modes

void TstTwitchChatActions::modeRequests_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<int>("durationRow");  // -2: leave the list alone
    QTest::addColumn<bool>("disable");
    QTest::addColumn<QString>("query");
    QTest::newRow("emote, new") << int(Emote) << QJsonObject{} << -2 << false << "emote_mode=1";
    QTest::newRow("emote, Disable") << int(Emote) << QJsonObject{} << -2 << true << "emote_mode=0";
    QTest::newRow("sub, new") << int(Sub) << QJsonObject{} << -2 << false << "subscriber_mode=1";
    QTest::newRow("followers, new") << int(Followers) << QJsonObject{} << -2 << false
                                    << "follower_mode=1&follower_mode_duration=10";
    QTest::newRow("followers, row 0") << int(Followers) << QJsonObject{} << 0 << false
                                      << "follower_mode=1&follower_mode_duration=0";
    QTest::newRow("followers, row 7, Disable") << int(Followers) << QJsonObject{} << 7 << true
                                               << "follower_mode=0&follower_mode_duration=129600";
    QTest::newRow("followers, stored row 9")
        << int(Followers) << QJsonObject{{"payload", QJsonObject{{"durationIndex", 9}, {"titlelist", QJsonArray{"F"}}}}}
        << -2 << false << "follower_mode=0&follower_mode_duration=0";
    QTest::newRow("slow, new") << int(Slow) << QJsonObject{} << -2 << false << "slow_mode=1&slow_mode_wait_time=30";
    QTest::newRow("slow, row 0") << int(Slow) << QJsonObject{} << 0 << false << "slow_mode=1&slow_mode_wait_time=3";
    QTest::newRow("slow, row 6, Disable") << int(Slow) << QJsonObject{} << 6 << true
                                          << "slow_mode=0&slow_mode_wait_time=120";
    QTest::newRow("slow, stored row 9, preset flag")
        << int(Slow) << QJsonObject{{"payload", QJsonObject{{"durationIndex", 9}, {"slowOnly", true}}}} << -2 << false
        << "slow_mode=1&slow_mode_wait_time=30";
}

void TstTwitchChatActions::modeRequests()
{
    QFETCH(int, kind);
    QFETCH(QJsonObject, settings);
    QFETCH(int, durationRow);
    QFETCH(bool, disable);
    QFETCH(QString, query);
    std::unique_ptr<TwitchActionFrame> action(makeMode(kind));
    QVERIFY(ready(action.get(), settings));
    if (durationRow > -2) {
        auto* list = action->panel()->findChild<QComboBox*>(QStringLiteral("cbDuration"));
        QVERIFY(list);
        list->setCurrentIndex(durationRow);
    }
    if (disable)
        action->panel()->findChild<QRadioButton*>(QStringLiteral("rbOff"))->click();
    QJsonObject out;
    action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(m_helix.requestsTo("/helix/chat/settings").size(), 2);
    for (const LoopbackHttpServer::Request& r : m_helix.requestsTo("/helix/chat/settings")) {
        QCOMPARE(r.method, QByteArray("PATCH"));
        QCOMPARE(QString::fromLatin1(r.target),
                 QStringLiteral("/helix/chat/settings?broadcaster_id=123&moderator_id=123&") + query);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(r.headers.value("authorization"), ("Bearer " + kToken).toLatin1());
    }
    // Key events only change the face.
    action->eventReceived(actionEvent("orv.kx.plugin.event.key.down"), out);
    action->eventReceived(actionEvent("orv.kx.plugin.event.key.up"), out);
    QTest::qWait(100);
    QCOMPARE(m_helix.requestsTo("/helix/chat/settings").size(), 2);
    QCOMPARE(forwarded(KxRemoteCommands::kRefreshTwitchToken), 0);
}

void TstTwitchChatActions::modeRefusedTokenRefreshesOnce()
{
    PluginTwitchChatSub action;
    QVERIFY(action.init(QStringLiteral("i"), {}));
    const int queries = forwarded(KxRemoteCommands::kQueryTwitchToken);
    QTRY_VERIFY(forwarded(KxRemoteCommands::kQueryTwitchToken) > queries);
    push(tokenMessage("alice", "T-unknown", "123", "alicechan"));
    QTRY_VERIFY_WITH_TIMEOUT(!action.broadcasterId().isEmpty(), kWaitMs);
    QJsonObject out;
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(forwarded(KxRemoteCommands::kRefreshTwitchToken), 1);
    QCOMPARE(renewed(), QStringList{"alice"});
    QTest::qWait(200);
    QCOMPARE(m_helix.requestsTo("/helix/chat/settings").size(), 1);
}

void TstTwitchChatActions::modePayloads()
{
    // A stored payload without the flag loads as Disable: row 0 on the face.
    PluginTwitchChatEmote stored;
    QSignalSpy storedReports(&stored, &KXPlugin::eventSent);
    QVERIFY(stored.init(QStringLiteral("s"), {{"payload", QJsonObject{{"username", "alice"}}}}));
    QVERIFY(!stored.isOn());
    QCOMPARE(faceTitle(stored.face()), QStringLiteral("Emote Off"));
    QVERIFY(stored.panel()->findChild<QRadioButton*>(QStringLiteral("rbOff"))->isChecked());
    // Short lists were completed with both rows.
    QCOMPARE(stored.payloadJson().value("titlelist").toArray(), (QJsonArray{"Emote Off", "Emote Chat"}));
    QCOMPARE(storedReports.size(), 0);  // the first sync reports nothing

    // A preset loads as Enable.
    PluginTwitchChatEmote preset;
    QVERIFY(preset.init(QStringLiteral("p"), {{"preset", QJsonObject{{"titlelist", QJsonArray{"A", "B"}}}}}));
    QVERIFY(preset.isOn());
    QCOMPARE(faceTitle(preset.face()), QStringLiteral("B"));

    // Disable clicked: one report with the flag false, the face on row 0, no request.
    PluginTwitchChatEmote action;
    QSignalSpy reports(&action, &KXPlugin::eventSent);
    QVERIFY(action.init(QStringLiteral("a"), {}));
    QCOMPARE(faceTitle(action.face()), QStringLiteral("Emote Chat"));
    action.panel()->findChild<QRadioButton*>(QStringLiteral("rbOff"))->click();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().first().toJsonObject().value("event").toObject().value("payload").toObject().value("emoteOnly"),
             QJsonValue(false));
    QCOMPARE(faceTitle(action.face()), QStringLiteral("Emote Off"));
    // The ON title edited while Disable is chosen: stored in row 1, the face stays.
    emit action.panel()->titleChanged(1, QStringLiteral("Emotes only"));
    QCOMPARE(action.payloadJson().value("titlelist").toArray(), (QJsonArray{"Emote Off", "Emotes only"}));
    QCOMPARE(faceTitle(action.face()), QStringLiteral("Emote Off"));
    QCOMPARE(reports.size(), 2);
    // Clicking Enable again (also when already checked) reports each time.
    action.panel()->findChild<QRadioButton*>(QStringLiteral("rbOn"))->click();
    action.panel()->findChild<QRadioButton*>(QStringLiteral("rbOn"))->click();
    QCOMPARE(reports.size(), 4);
    QCOMPARE(faceTitle(action.face()), QStringLiteral("Emotes only"));
    QCOMPARE(m_helix.requestsTo("/helix/chat/settings").size(), 0);
}

void TstTwitchChatActions::durationLists()
{
    PluginTwitchChatFollowers followers;
    QSignalSpy reports(&followers, &KXPlugin::eventSent);
    QVERIFY(followers.init(QStringLiteral("f"), {}));
    auto* list = followers.panel()->findChild<QComboBox*>(QStringLiteral("cbDuration"));
    QCOMPARE(list->count(), 8);
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(list->itemText(7), QStringLiteral("LAB_TW_DURATION_3MONTH"));  // no catalogue loaded here
    QCOMPARE(reports.size(), 0);
    list->setCurrentIndex(5);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(followers.payloadJson().value("durationIndex").toInt(), 5);
    QCOMPARE(faceTitle(followers.face()), QStringLiteral("Fol Chat"));
    QCOMPARE(m_helix.requestsTo("/helix/chat/settings").size(), 0);

    PluginTwitchChatSlow slow;
    QVERIFY(slow.init(QStringLiteral("s"), {{"payload", QJsonObject{{"durationIndex", "4"}}}}));
    auto* waits = slow.panel()->findChild<QComboBox*>(QStringLiteral("cbDuration"));
    QCOMPARE(waits->count(), 7);
    QCOMPARE(waits->currentIndex(), 0);  // not a whole number: row 0
    QCOMPARE(slow.payloadJson().value("slowOnly"), QJsonValue(false));
    QVERIFY(slow.panel()->findChild<QLabel*>(QStringLiteral("lblMessage")));

    // The drop-downs' text starts 9 px in, as on every other panel: the
    // editor's own margin and padding reset does not reach past their rules.
    for (QWidget* panel : {followers.panel(), slow.panel()}) {
        panel->show();
        for (const char* name : {"cbDuration", "cbAccount"}) {
            auto* box = panel->findChild<QComboBox*>(QLatin1String(name));
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.subControls = QStyle::SC_All;
            const QRect text = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                            QStyle::SC_ComboBoxEditField, box);
            QCOMPARE(text.left(), 9);
        }
        panel->hide();
    }
}

// ---- send chat message

void TstTwitchChatActions::sendCommand()
{
    PluginTwitchChatMessage action;
    QJsonObject out;
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);  // before init: nothing
    QVERIFY(ready(&action));
    QCOMPARE(action.channelName(), QStringLiteral("alicechan"));
    auto* editor = action.panel()->findChild<QPlainTextEdit*>(QStringLiteral("edMessage"));
    QVERIFY(editor);
    // An empty editor sends nothing.
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTest::qWait(200);
    QVERIFY(served(KxRemoteCommands::kSendTwitchCommand).isEmpty());
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("hello"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("world"));
    QCOMPARE(action.payloadJson().value("chatmessage").toString(), QStringLiteral("hello\nworld"));
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(served(KxRemoteCommands::kSendTwitchCommand).size(), 1);
    QCOMPARE(served(KxRemoteCommands::kSendTwitchCommand).first(),
             (QJsonObject{{"task", KxRemoteCommands::kSendTwitchCommand},
                          {"userName", "alicechan"},
                          {"command", "PRIVMSG #alicechan :hello world"},
                          {"sender", "instance"}}));
    QVERIFY(served(KxRemoteCommands::kCheckTwitchIRCToken).isEmpty());
}

void TstTwitchChatActions::messageEditorLimit()
{
    PluginTwitchChatMessage action;
    QVERIFY(action.init(QStringLiteral("m"), {}));
    auto* editor = action.panel()->findChild<QPlainTextEdit*>(QStringLiteral("edMessage"));
    auto* counter = action.panel()->findChild<QLabel*>(QStringLiteral("lblMessageTextCount"));
    QCOMPARE(counter->text(), QStringLiteral("0 / 499"));
    QCOMPARE(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(editor->maximumBlockCount(), 50);
    editor->setFocus();
    editor->setPlainText(QString(499, QLatin1Char('a')));
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_B);
    QCOMPARE(editor->toPlainText(), QString(499, QLatin1Char('a')));
    QCOMPARE(counter->text(), QStringLiteral("499 / 499"));
    QCOMPARE(action.payloadJson().value("chatmessage").toString().size(), 499);
    // A paste keeps what fits of its beginning.
    editor->setPlainText(QString(450, QLatin1Char('a')));
    editor->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("0123456789").repeated(10));
    editor->paste();
    QCOMPARE(editor->toPlainText(), QString(450, QLatin1Char('a')) + QStringLiteral("0123456789").repeated(10).left(49));
    QCOMPARE(counter->text(), QStringLiteral("499 / 499"));
    // updateChatMessage shows a text without reporting it.
    QSignalSpy changed(action.panel(), SIGNAL(messageChanged()));
    QVERIFY(changed.isValid());
    PluginTwitchChatMessage stored;
    QSignalSpy reports(&stored, &KXPlugin::eventSent);
    QVERIFY(stored.init(QStringLiteral("s"), {{"payload", QJsonObject{{"chatmessage", "hi"}}}}));
    QCOMPARE(stored.panel()->findChild<QPlainTextEdit*>(QStringLiteral("edMessage"))->toPlainText(), QStringLiteral("hi"));
    QCOMPARE(reports.size(), 0);
}

void TstTwitchChatActions::joinAndInvalidMark()
{
    PluginTwitchChatMessage action;
    QVERIFY(ready(&action));
    const QString ack = KxRemoteSubjects::kSubjectTwitchAckEvents;
    push(status("AliceChan", "Twitch join"), ack);
    push(status("alicechan", "Twitch join"), ack);
    QTRY_VERIFY(action.isJoined());
    QVERIFY(invalidShown(action.face()));  // the message is empty
    auto* editor = action.panel()->findChild<QPlainTextEdit*>(QStringLiteral("edMessage"));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_H);
    QVERIFY(!invalidShown(action.face()));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(invalidShown(action.face()));
}

// A login refused on a chat connection asks for the renewal of the account
// whose channel it is, also another than the chosen one, and of no other; one
// refused on a channel of no account asks for nothing. A lost connection of
// the chosen channel asks for the chosen account's.
void TstTwitchChatActions::loginFailedAndLeave()
{
    PluginTwitchChatMessage action;
    QVERIFY(ready(&action, {{"payload", QJsonObject{{"chatmessage", "hello"}}}}));
    push(tokenMessage("bob", "T-bob", "456", "bobchan"));
    QTRY_COMPARE_WITH_TIMEOUT(action.accountTable().size(), 2, kWaitMs);
    const QString ack = KxRemoteSubjects::kSubjectTwitchAckEvents;
    const QString refused = QStringLiteral(":tmi.twitch.tv NOTICE * :Login authentication failed");
    push(status("bobchan", refused), ack);
    QTRY_COMPARE(renewed(), QStringList{"bob"});
    push(status("nobodychan", refused), ack);
    push(status("alicechan", "Twitch join"), ack);
    QTRY_VERIFY(!invalidShown(action.face()));
    QVERIFY(LogCapture::count("Twitch Login Invalid") >= 2);
    push(status("alicechan", "Twitch leave"), ack);
    QTRY_VERIFY(!action.isJoined());
    QVERIFY(invalidShown(action.face()));
    QTRY_COMPARE(renewed(), (QStringList{"bob", "alice"}));
}

// The chat service's report of lines it did not send: the face shows its
// mark, the press note counts this action's presses, the chat is asked for
// again, and presses until the join are not sent (and counted); after the
// join a press goes out again, naming its action.
void TstTwitchChatActions::unsentReport()
{
    PluginTwitchChatMessage action;
    const auto lastNote = [] { return newestNote(QStringLiteral("unsent")); };
    const int queries = forwarded(KxRemoteCommands::kQueryTwitchToken);
    action.init(QStringLiteral("unsent"), {{"payload", QJsonObject{{"chatmessage", "hello"}}}});
    QTRY_VERIFY_WITH_TIMEOUT(forwarded(KxRemoteCommands::kQueryTwitchToken) > queries, kWaitMs);
    push(tokenMessage("alice", kToken, "123", "alicechan"));
    QTRY_COMPARE_WITH_TIMEOUT(lastNote(), QStringLiteral("a press acts for alice once its chat has joined"), kWaitMs);
    const QString ack = KxRemoteSubjects::kSubjectTwitchAckEvents;
    push(status("alicechan", "Twitch join"), ack);
    QTRY_COMPARE(lastNote(), QStringLiteral("a press acts for alice"));
    QVERIFY(!invalidShown(action.face()));
    const int refreshes = forwarded(KxRemoteCommands::kRefreshTwitchToken);
    QJsonObject report = status("alicechan", TwitchChatStatus::kUnsent);
    QJsonObject params = report.value("params").toObject();
    params.insert(TwitchChatStatus::kUnsentKey, QJsonArray{"unsent", "other", "unsent"});
    params.insert(TwitchChatStatus::kReasonKey, "the chat connection dropped");
    report.insert("params", params);
    push(report, ack);
    const QString dropped = QStringLiteral("a press is not sent for alice (the chat connection dropped); %1 presses were not sent");
    QTRY_COMPARE(lastNote(), dropped.arg(2));
    QVERIFY(!action.isJoined());
    QVERIFY(invalidShown(action.face()));
    QTRY_COMPARE(forwarded(KxRemoteCommands::kRefreshTwitchToken), refreshes + 1);
    QJsonObject out;
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QCOMPARE(lastNote(), dropped.arg(3));
    push(status("alicechan", "Twitch join"), ack);
    QTRY_COMPARE(lastNote(), QStringLiteral("a press acts for alice"));
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(served(KxRemoteCommands::kSendTwitchCommand).size(), 1);
    QCOMPARE(served(KxRemoteCommands::kSendTwitchCommand).first().value("sender").toString(), QStringLiteral("unsent"));
}

// Lines the chat service gives back (the controller left, the quit) are only
// noted: the channel stays joined, no renewal is asked for, and a press goes
// out again at once.
void TstTwitchChatActions::givenBackLines()
{
    PluginTwitchChatMessage action;
    QVERIFY(ready(&action, {{"payload", QJsonObject{{"chatmessage", "hello"}}}}));
    const QString ack = KxRemoteSubjects::kSubjectTwitchAckEvents;
    push(status("alicechan", "Twitch join"), ack);
    QTRY_COMPARE(newestNote(QStringLiteral("instance")), QStringLiteral("a press acts for alice"));
    QJsonObject report = status("alicechan", TwitchChatStatus::kUnsent);
    QJsonObject params = report.value("params").toObject();
    params.insert(TwitchChatStatus::kUnsentKey, QJsonArray{"instance", "other", "instance"});
    params.insert(TwitchChatStatus::kReasonKey, "the controller left");
    params.insert(TwitchChatStatus::kChatTroubleKey, false);
    report.insert("params", params);
    push(report, ack);
    // Said once; what a press does now is unchanged.
    QTRY_COMPARE(LogCapture::count("[PluginTwitchChatMessage] instance: 2 presses were not sent (the controller left)"),
                 1);
    QTRY_COMPARE(newestNote(QStringLiteral("instance")), QStringLiteral("a press acts for alice"));
    QVERIFY(action.isJoined());
    QVERIFY(!invalidShown(action.face()));
    QJsonObject out;
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(served(KxRemoteCommands::kSendTwitchCommand).size(), 1);
    QCOMPARE(forwarded(KxRemoteCommands::kRefreshTwitchToken), 0);
}

void TstTwitchChatActions::accountPassConnectsEveryAccount()
{
    PluginTwitchChatMessage action;
    const int queries = forwarded(KxRemoteCommands::kQueryTwitchToken);
    QVERIFY(action.init(QStringLiteral("m"), {}));
    QTRY_VERIFY_WITH_TIMEOUT(forwarded(KxRemoteCommands::kQueryTwitchToken) > queries, kWaitMs);
    push(tokenMessage("alice", "T1", "1", "alicechan"));
    push(tokenMessage("bob", "T2", "2", "bobchan"));
    push(tokenMessage("carol", "T3", "3", "carolchan"));
    QTRY_COMPARE_WITH_TIMEOUT(served(KxRemoteCommands::kConnectTwitchIRC).size(), 3, kWaitMs);
    QTRY_COMPARE(served(KxRemoteCommands::kJoinTiwtchIRC).size(), 1);
    QTest::qWait(200);
    QCOMPARE(served(KxRemoteCommands::kJoinTiwtchIRC).size(), 1);
    QCOMPARE(served(KxRemoteCommands::kJoinTiwtchIRC).first().value("userName").toString(), QStringLiteral("alicechan"));
    QStringList channels;
    for (const QJsonObject& m : served(KxRemoteCommands::kConnectTwitchIRC))
        channels << m.value("userName").toString();
    QCOMPARE(channels, (QStringList{"alicechan", "bobchan", "carolchan"}));
    // Choosing bob joins his channel; no token check is ever asked.
    auto* box = action.panel()->accountBox();
    box->setCurrentIndex(box->findText("bob"));
    QTRY_COMPARE(served(KxRemoteCommands::kJoinTiwtchIRC).size(), 2);
    QCOMPARE(served(KxRemoteCommands::kJoinTiwtchIRC).last().value("userName").toString(), QStringLiteral("bobchan"));
    QVERIFY(served(KxRemoteCommands::kCheckTwitchIRCToken).isEmpty());
}

void TstTwitchChatActions::sendThroughTheChatService()
{
    // The chat service itself, on a command server of its own, with the fake chat.
    m_rcc.reset();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    setLibrary(m_rcc->listeningPort());
    connect(m_rcc.get(), &RemoteCommandController::eventDidDispatch, this, [this](QWebSocket*, const QJsonObject& m) {
        m_forwarded << m.value("task").toString();
        if (m_forwarded.last() == KxRemoteCommands::kRefreshTwitchToken)
            m_renewed << m.value("userName").toString();
    });
    FakeTwitchChat chat;
    chat.addAccount("alicechan", kToken);
    QVERIFY(chat.listen(false));
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings hosts = before;
    hosts.twitchChatUrl = chat.chatUrl();
    hosts.twitchChatServer = chat.serverName();
    CloudServiceUrlManager::setSettings(hosts);
    TwitchStudioServices service;
    service.init(m_rcc.get());

    PluginTwitchChatMessage action;
    QVERIFY(ready(&action, {{"payload", QJsonObject{{"chatmessage", "hello"}}}}));
    QTRY_VERIFY_WITH_TIMEOUT(action.isJoined(), kWaitMs * 2);
    QVERIFY(!invalidShown(action.face()));
    QJsonObject out;
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_VERIFY_WITH_TIMEOUT(chat.texts().contains(QStringLiteral("PRIVMSG #alicechan :hello")), kWaitMs);
    service.deinit();
    CloudServiceUrlManager::setSettings(before);
}

QTEST_MAIN(TstTwitchChatActions)
#include "tst_twitch_chat_actions.moc"
