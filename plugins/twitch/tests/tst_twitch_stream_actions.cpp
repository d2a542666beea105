// The Twitch stream actions (stream marker, create clip, open last clip) on
// their real widgets offscreen: the application's command server on
// 127.0.0.1, the fake Helix API on loopback, opened addresses captured by a
// recording xdg-open first on the PATH, intervals scaled with OrvClock.

#include "TwitchTestSupport.h"

#include "CloudServiceUrlManager.h"
#include "FakeHelixService.h"
#include "OrvClock.h"
#include "actions/PluginTwitchLastClip.h"
#include "actions/PluginTwitchStreamClip.h"
#include "actions/PluginTwitchStreamMarker.h"
#include "actions/PluginTwitchStreamTitle.h"
#include "actions/TwitchKeyFace.h"
#include "actions/TwitchPropertyPanel.h"
#include "constants/KxRemoteCommands.h"
#include "remote/RemoteCommandController.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QSignalSpy>

#include <memory>

using namespace TwitchTest;

namespace {

// The fake Helix registers this value for alice, and ready() uses it by default, so requests
// carrying it are accepted; lastClipRefusedToken() passes a different one to get a 401.
const QString kToken = QStringLiteral("T-stream-alice-92c4");
const QString kLibrary = QStringLiteral("BridgeTwitch");

// Builds the message that gives an action its account. The names stay fixed at alice, so two
// messages with different tokens or ids still concern the same account.
QJsonObject tokenMessage(const QString& token, const QString& id)
{
    return {{"task", KxRemoteCommands::kUpdateTwitchToken},
            {"params", QJsonObject{{"userName", "alice"}, {"token", token}, {"broadcasterId", id}, {"broadcasterName", "alice"}}}};
}

// Wraps an event type in the envelope that eventReceived() reads, with nothing but the type
// inside.
QJsonObject actionEvent(const QString& type)
{
    return {{"event", QJsonObject{{"type", type}}}};
}

QJsonObject clip(const QString& url, const QString& created)
{
    return {{"id", url.section('/', -1)}, {"url", url}, {"created_at", created}};
}

} // namespace

// Each test builds its actions as locals against a command server that init() creates afresh,
// while the fake Helix and the temporary directory last for the whole run. Results are read from
// three places: the requests the fake recorded, the tasks that reached the server, and the file of
// opened addresses.
class TstTwitchStreamActions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, and init() and cleanup() around every test function and
    // every data row. A slot ending in _data supplies the rows for the test of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void markerAndClipRequests_data();
    void markerAndClipRequests();
    void guardAndNoAccount();
    void newestClip_data();
    void newestClip();
    void lastClipOpens();
    void lastClipRefusedToken();
    void liveTipAlwaysShown();
    void titleRequests_data();
    void titleRequests();
    void categorySearch();
    void titleInvalidMark();

private:
    // Brings an action to the point where it knows its broadcaster id; returns false when a wait
    // runs out. An empty id can never satisfy the last wait, whereas an empty token can.
    bool ready(TwitchActionFrame* action, const QString& token = kToken, const QString& id = "123");
    void push(const QJsonObject& message) { m_rcc->sendOwnedSubjectMessage(kLibrary, KxRemoteSubjects::kSubjectTwitchTokenEvents, message); }
    // Counts exact matches of the task name since init() emptied the list. Tests that expect one
    // more task take the count first and compare with the difference.
    int forwarded(const QString& task) const { return int(m_forwarded.count(task)); }
    QStringList opened() const;

    QTemporaryDir m_dir;
    FakeHelixService m_helix;
    std::unique_ptr<RemoteCommandController> m_rcc;
    // Task names in the order the server dispatched them, with repeats kept so that they can be
    // counted.
    QStringList m_forwarded;
};

void TstTwitchStreamActions::initTestCase()
{
    LogCapture::install();
    OrvClock::setScale(0.2);
    QVERIFY(m_dir.isValid());
    QFile opener(m_dir.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // The script appends its first argument as one line to the file named by ORV_OPENED. The
    // quotes and the %s format keep characters such as & and % in an address unchanged.
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$ORV_OPENED\"\n");
    opener.close();
    // Without the execute bit the PATH lookup would pass over the script and could go on to a real
    // xdg-open.
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The directory goes in front of the old PATH, so the script is found before an installed
    // opener while sh and the other tools stay reachable.
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + qgetenv("PATH"));
    QVERIFY(LoopbackHttpServer::trustTestCertificate());
    QVERIFY(m_helix.listen());
    m_helix.addAccount("alice", kToken);
    // The current settings are copied, three fields are changed and the whole is written back, so
    // the remaining service addresses keep their values.
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.twitchHelixUrl = m_helix.helixUrl();
    hosts.twitchClientId = m_helix.clientId();
    // Two host names separated by a space. lastClipOpens() opens one address on each and expects
    // any other host to be refused.
    hosts.twitchClipHosts = QStringLiteral("clips.twitch.tv www.twitch.tv");
    CloudServiceUrlManager::setSettings(hosts);
}

void TstTwitchStreamActions::init()
{
    // Every function and data row gets its own file, so an address opened in one test cannot count
    // in the next. A test without rows has a null data tag, which becomes an empty string:
    // opened-lastClipOpens-.txt.
    qputenv("ORV_OPENED", QFile::encodeName(m_dir.filePath(QStringLiteral("opened-%1-%2.txt")
                                                                 .arg(QTest::currentTestFunction())
                                                                 .arg(QString::fromLatin1(QTest::currentDataTag()).remove(' ')))));
    m_forwarded.clear();
    // The fake outlives the single test, so its request list is emptied here; the request counts
    // in the tests start from zero.
    m_helix.server().clearRequests();
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    // The port differs with each new server, so the library has to be told before a test creates
    // an action that connects.
    setLibrary(m_rcc->listeningPort());
    // Connected before any action exists, so even the first token query is recorded.
    connect(m_rcc.get(), &RemoteCommandController::eventDidDispatch, this,
            [this](QWebSocket*, const QJsonObject& m) { m_forwarded << m.value("task").toString(); });
    // An empty handler takes the token check and sends no status back. A test that needs a token
    // status sends it itself, as titleInvalidMark() does.
    m_rcc->addExternalTaskHandler(KxRemoteCommands::kCheckTwitchIRCToken, [](QWebSocket&, const QJsonObject&) {});
}

void TstTwitchStreamActions::cleanup()
{
    // The actions are locals of the test function and are already destroyed here, so the server
    // goes last.
    m_rcc.reset();
}

QStringList TstTwitchStreamActions::opened() const
{
    QFile file(QFile::decodeName(qgetenv("ORV_OPENED")));
    // The script creates the file on its first call, so a missing file means that nothing was
    // opened.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Every line ends in a newline, which would leave an empty last piece; two addresses must give
    // a list of two.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool TstTwitchStreamActions::ready(TwitchActionFrame* action, const QString& token, const QString& id)
{
    // Counted before init(), because a second action in the same test would otherwise be satisfied
    // by the query of the first.
    const int queries = forwarded(KxRemoteCommands::kQueryTwitchToken);
    action->init(QStringLiteral("instance"), {});
    // The query proves that the action has reached the server. A token pushed earlier could be
    // sent before anyone listens for it.
    if (!QTest::qWaitFor([&] { return forwarded(KxRemoteCommands::kQueryTwitchToken) > queries; }, kWaitMs))
        return false;
    push(tokenMessage(token, id));
    // The message travels over a socket, so the id appears some time after push() returns.
    return QTest::qWaitFor([&] { return !action->broadcasterId().isEmpty(); }, kWaitMs);
}

void TstTwitchStreamActions::markerAndClipRequests_data()
{
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // Both requests carry the id 123, but under different parameter names: user_id for the marker
    // and broadcaster_id for the clip.
    QTest::newRow("marker") << true << "/helix/streams/markers" << QByteArray("user_id=123");
    QTest::newRow("clip") << false << "/helix/clips" << QByteArray("broadcaster_id=123");
}

void TstTwitchStreamActions::markerAndClipRequests()
{
    QFETCH(bool, marker);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    // The cast gives both arms of the conditional a common type; two unrelated derived pointers
    // would not compile.
    std::unique_ptr<TwitchActionFrame> action(marker ? static_cast<TwitchActionFrame*>(new PluginTwitchStreamMarker)
                                                     : new PluginTwitchStreamClip);
    QVERIFY(ready(action.get()));
    QJsonObject out;
    // Four events go in and two requests are expected: pressing and releasing the key post
    // nothing, and each trigger posts once.
    action->eventReceived(actionEvent("orv.kx.plugin.event.key.down"), out);
    action->eventReceived(actionEvent("orv.kx.plugin.event.key.up"), out);
    action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    action->eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(m_helix.requestsTo(path).size(), 2);
    for (const LoopbackHttpServer::Request& r : m_helix.requestsTo(path)) {
        QCOMPARE(r.method, QByteArray("POST"));
        // The target equals the bare path, which shows that the parameter travels in the body and
        // not in a query string.
        QCOMPARE(QString::fromLatin1(r.target), path);
        QCOMPARE(r.body, body);
        QCOMPARE(r.headers.value("authorization"), ("Bearer " + kToken).toLatin1());
    }
    // The checks below expect something not to happen, so a late refresh or opener call gets time
    // to show up first.
    QTest::qWait(200);
    QCOMPARE(forwarded(KxRemoteCommands::kRefreshTwitchToken), 0);
    QVERIFY(opened().isEmpty());
}

void TstTwitchStreamActions::guardAndNoAccount()
{
    // An account with an id but no token: nothing is sent, no pressed picture.
    PluginTwitchStreamMarker empty;
    // The id is enough for ready() to succeed, which leaves the missing token as the sole reason
    // for sending nothing.
    QVERIFY(ready(&empty, QString(), "123"));
    QJsonObject out;
    empty.eventReceived(actionEvent("orv.kx.plugin.event.key.down"), out);
    auto* pressed = empty.face()->findChild<QLabel*>(QStringLiteral("lblMaskClick"));
    // isHidden() reports whether the label itself was hidden. isVisible() would be false in any
    // case here, as the face is never shown.
    QVERIFY(pressed && pressed->isHidden());
    empty.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);

    // After a no-account message: nothing is sent and the panel keeps its accounts.
    PluginTwitchStreamClip action;
    QVERIFY(ready(&action));
    QTRY_COMPARE(action.panel()->accountBox()->count(), 1);
    push(QJsonObject{{"task", KxRemoteCommands::kUpdateTwitchToken}, {"params", QJsonObject{{"noAccount", true}}}});
    // Once the id is gone the message has been handled, so the checks that follow need no waiting
    // of their own.
    QTRY_VERIFY(action.broadcasterId().isEmpty());
    QVERIFY(!action.hasAccessToken());
    QCOMPARE(action.panel()->accountBox()->count(), 1);
    QVERIFY(!action.face()->findChild<QLabel*>(QStringLiteral("lblMaskInvalid"))->isHidden());
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    // One wait covers both triggers, the marker without a token and the clip without an account.
    QTest::qWait(200);
    QVERIFY(m_helix.requestsTo("/helix/streams/markers").isEmpty());
    QVERIFY(m_helix.requestsTo("/helix/clips").isEmpty());
}

void TstTwitchStreamActions::newestClip_data()
{
    // The index is the expected position in the array, or -1 when there is no clip to choose.
    QTest::addColumn<QJsonArray>("clips");
    QTest::addColumn<int>("index");
    QTest::newRow("none") << QJsonArray{} << -1;
    // B and C share the newest second at positions 1 and 2, and the earlier position wins, hence
    // 1.
    QTest::newRow("tie in the newest second: the first of the two")
        << QJsonArray{clip("https://clips.twitch.tv/A", "2024-05-01T10:00:00Z"),
                      clip("https://clips.twitch.tv/B", "2024-05-02T10:00:00Z"),
                      clip("https://clips.twitch.tv/C", "2024-05-02T10:00:00Z")}
        << 1;
    // 2040 lies beyond January 2038, where signed 32-bit seconds since 1970 end. A time cut to
    // that size would wrap and lose to 2030.
    QTest::newRow("2040 beats 2030") << QJsonArray{clip("https://clips.twitch.tv/A", "2040-01-01T00:00:00Z"),
                                                   clip("https://clips.twitch.tv/B", "2030-01-01T00:00:00Z")}
                                     << 0;
    // One entry has a time that cannot be parsed and one has none at all. Both must lose even to
    // 2001, so the entry at position 1 is chosen.
    QTest::newRow("unreadable time counts as the oldest")
        << QJsonArray{QJsonObject{{"url", "https://clips.twitch.tv/X"}, {"created_at", "soon"}},
                      clip("https://clips.twitch.tv/A", "2001-01-01T00:00:00Z"),
                      QJsonObject{{"url", "https://clips.twitch.tv/Y"}}}
        << 1;
}

void TstTwitchStreamActions::newestClip()
{
    QFETCH(QJsonArray, clips);
    QFETCH(int, index);
    QCOMPARE(PluginTwitchLastClip::newestClip(clips), index);
}

void TstTwitchStreamActions::lastClipOpens()
{
    PluginTwitchLastClip action;
    QVERIFY(ready(&action));
    QJsonObject out;
    // No clips: nothing opens.
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(m_helix.requestsTo("/helix/clips").size(), 1);
    // Unlike creating a clip, listing them puts the broadcaster id in the query string.
    QCOMPARE(m_helix.requestsTo("/helix/clips").first().target, QByteArray("/helix/clips?broadcaster_id=123"));
    // The newest of three, the first of the two in the newest second.
    m_helix.setClips("123", QJsonArray{clip("https://clips.twitch.tv/Old", "2024-05-01T10:00:00Z"),
                                       clip("https://clips.twitch.tv/First", "2024-05-02T10:00:00.100Z"),
                                       clip("https://clips.twitch.tv/Second", "2024-05-02T10:00:00.900Z")});
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    // Comparing the whole list also proves that the trigger without clips opened nothing. Second
    // is 800 ms later than First but falls in the same second, so the order in the array decides.
    QTRY_COMPARE(opened(), QStringList{"https://clips.twitch.tv/First"});
    // Addresses outside the rule open nothing.
    for (const QString& url : {QStringLiteral("file:///etc/passwd"), QStringLiteral("https://evil.example/clip"),
                               QStringLiteral("http://clips.twitch.tv/Plain")}) {
        m_helix.setClips("123", QJsonArray{clip(url, "2024-06-01T00:00:00Z")});
        // Taken anew in each pass, so the wait below ends with the request of this address and not
        // with an earlier one.
        const int before = int(m_helix.requestsTo("/helix/clips").size());
        action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
        QTRY_COMPARE(m_helix.requestsTo("/helix/clips").size(), before + 1);
    }
    m_helix.setClips("123", QJsonArray{clip("https://www.twitch.tv/alice/clip/Last", "2024-06-01T00:00:00Z")});
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    // Two entries, First and this one, mean that none of the three refused addresses reached the
    // opener. The third of them had an allowed host but used http.
    QTRY_COMPARE(opened().size(), 2);
    QCOMPARE(opened().last(), QStringLiteral("https://www.twitch.tv/alice/clip/Last"));
}

void TstTwitchStreamActions::lastClipRefusedToken()
{
    PluginTwitchLastClip action;
    // An unknown token passes ready(), because the action takes over the id without asking Helix;
    // the refusal comes with the first request.
    QVERIFY(ready(&action, QStringLiteral("T-unknown")));
    // The fake answers 401 to the unknown token; a body with clips is not read either.
    QJsonObject out;
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(forwarded(KxRemoteCommands::kRefreshTwitchToken), 1);
    // These two calls test the decisions without a network: a 401 yields no address, and it counts
    // as a refusal even when the body carries clips.
    QVERIFY(PluginTwitchLastClip::clipToOpen(QJsonObject{{"status", 401}}).isEmpty());
    QVERIFY(TwitchActionFrame::rejectsToken(
        QJsonObject{{"status", 401}, {"data", QJsonArray{clip("https://clips.twitch.tv/A", "2024-05-01T10:00:00Z")}}}));
    QTest::qWait(200);
    QVERIFY(opened().isEmpty());
}

void TstTwitchStreamActions::liveTipAlwaysShown()
{
    for (TwitchActionFrame* action :
         std::initializer_list<TwitchActionFrame*>{new PluginTwitchStreamMarker, new PluginTwitchStreamClip}) {
        // Takes ownership for this pass, so the action is deleted before the next one is
        // initialised.
        std::unique_ptr<TwitchActionFrame> owned(action);
        // No token is pushed in this test, so the tip has to be there without any account.
        QVERIFY(action->init(QStringLiteral("i"), {}));
        auto* tip = action->panel()->findChild<QLabel*>(QStringLiteral("lblLiveTip"));
        QVERIFY(tip && !tip->isHidden());
        QCOMPARE(tip->geometry(), QRect(256, 135, 344, 40));
    }
    PluginTwitchLastClip last;
    QVERIFY(last.init(QStringLiteral("l"), {}));
    QVERIFY(!last.panel()->findChild<QLabel*>(QStringLiteral("lblLiveTip")));
}

void TstTwitchStreamActions::titleRequests_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("gameId");
    QTest::addColumn<QString>("query");
    // Every reserved character is escaped: % becomes %25, the space %20, # %23, & %26 and + %2B. A
    // bare + could be read back as a space.
    QTest::newRow("escapes") << "50% #1 & A+B" << "509658" << "broadcaster_id=123&title=50%25%20%231%20%26%20A%2BB&game_id=509658";
    // The typed percent sign is itself escaped, so %23 goes out as %2523 and decodes to the text
    // the user entered, not to #.
    QTest::newRow("an escape typed stays text") << "a%23b" << "1" << "broadcaster_id=123&title=a%2523b&game_id=1";
    QTest::newRow("no stored id: no game_id") << "Hello" << "" << "broadcaster_id=123&title=Hello";
    // An empty title is still sent as a parameter, whereas an empty game id is left out as in the
    // row above.
    QTest::newRow("empty title") << "" << "7" << "broadcaster_id=123&title=&game_id=7";
    // With & and = escaped, first=100 remains part of the title instead of becoming a parameter of
    // its own.
    QTest::newRow("no parameter smuggled") << "x&first=100" << "" << "broadcaster_id=123&title=x%26first%3D100";
}

void TstTwitchStreamActions::titleRequests()
{
    QFETCH(QString, title);
    QFETCH(QString, gameId);
    QFETCH(QString, query);
    PluginTwitchStreamTitle action;
    QVERIFY(ready(&action));
    // Called directly with both values, so the query can be checked without the panel or a stored
    // category.
    action.updateStreamGameTitle(title, gameId);
    QTRY_COMPARE(m_helix.requestsTo("/helix/channels").size(), 1);
    const LoopbackHttpServer::Request r = m_helix.requestsTo("/helix/channels").first();
    QCOMPARE(r.method, QByteArray("PATCH"));
    QCOMPARE(QString::fromLatin1(r.target), QStringLiteral("/helix/channels?") + query);
    QVERIFY(r.body.isEmpty());
    // Through the panel and the trigger: the payload keeps the raw title.
    if (QTest::currentDataTag() != QByteArray("escapes"))
        return;
    auto* edit = action.panel()->findChild<QLineEdit*>(QStringLiteral("edStreamTitle"));
    edit->setFocus();
    QTest::keyClicks(edit, title);
    QCOMPARE(action.payloadJson().value("streamtitle").toString(), title);
    QJsonObject out;
    action.eventReceived(actionEvent("orv.kx.plugin.event.app.triggered"), out);
    QTRY_COMPARE(m_helix.requestsTo("/helix/channels").size(), 2);
    // No game_id this time: the id passed to the direct call above was not stored, and no category
    // has been searched.
    QCOMPARE(QString::fromLatin1(m_helix.requestsTo("/helix/channels").last().target),
             QStringLiteral("/helix/channels?broadcaster_id=123&title=50%25%20%231%20%26%20A%2BB"));
}

void TstTwitchStreamActions::categorySearch()
{
    PluginTwitchStreamTitle action;
    QVERIFY(ready(&action));
    QSignalSpy reports(&action, &KXPlugin::eventSent);
    // The SIGNAL form looks the signal up by name at run time, so the spy does not depend on the
    // class that declares it.
    QSignalSpy typed(action.panel(), SIGNAL(gameNameChanged(QString)));
    auto* edit = action.panel()->findChild<QLineEdit*>(QStringLiteral("edGameName"));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("just chatting"));
    // Typing emits the signal too, so the count is kept here and compared after the search has
    // filled in the name.
    const int typedCount = int(typed.size());
    // Drops the reports caused by typing, so that the one counted below belongs to the search.
    reports.clear();
    action.panel()->findChild<QPushButton*>(QStringLiteral("btnCheckGameId"))->click();
    QTRY_COMPARE(reports.size(), 1);
    QCOMPARE(m_helix.requestsTo("/helix/search/categories").last().target,
             QByteArray("/helix/search/categories?first=1&query=just%20chatting"));
    // The id and the official spelling come from the reply: "just chatting" was typed and "Just
    // Chatting" is stored and shown.
    QCOMPARE(action.payloadJson().value("gameid").toString(), QStringLiteral("509658"));
    QCOMPARE(action.payloadJson().value("gamename").toString(), QStringLiteral("Just Chatting"));
    QCOMPARE(edit->text(), QStringLiteral("Just Chatting"));
    QCOMPARE(int(typed.size()), typedCount);  // shown without gameNameChanged
    // Typing afterwards keeps the found id.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(action.payloadJson().value("gameid").toString(), QStringLiteral("509658"));
    // No match: both emptied, one report.
    reports.clear();
    action.queryGameId(QStringLiteral("Nothing Like It"));
    QTRY_COMPARE(reports.size(), 1);
    QVERIFY(action.payloadJson().value("gameid").toString().isEmpty());
    QVERIFY(edit->text().isEmpty());
    // A refused token asks for the tokens (not a refresh) and keeps the category.
    QCOMPARE(action.applySearchReply(200, {{"data", QJsonArray{QJsonObject{{"id", "27471"}, {"name", "Minecraft"}}}}}), 1);
    const int queries = forwarded(KxRemoteCommands::kQueryTwitchToken);
    QCOMPARE(action.applySearchReply(401, {{"status", 401}, {"message", "Invalid OAuth token"}}), 0);
    QTRY_COMPARE(forwarded(KxRemoteCommands::kQueryTwitchToken), queries + 1);
    QCOMPARE(forwarded(KxRemoteCommands::kRefreshTwitchToken), 0);
    QCOMPARE(action.payloadJson().value("gameid").toString(), QStringLiteral("27471"));
    // A failure (another status, or the fake gone) keeps it too.
    QCOMPARE(action.applySearchReply(500, {{"status", 500}, {"data", QJsonArray{}}}), 0);
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings closed = before;
    // Nothing listens on this port, so the search fails at the connection and gets no reply at
    // all.
    closed.twitchHelixUrl = QStringLiteral("https://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
    CloudServiceUrlManager::setSettings(closed);
    reports.clear();
    action.queryGameId(QStringLiteral("Minecraft"));
    // A failed search gives no signal to wait for, so the test waits a fixed time and then checks
    // that nothing was reported.
    QTest::qWait(500);
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the closed address to the next test.
    CloudServiceUrlManager::setSettings(before);
    QCOMPARE(reports.size(), 0);
    QCOMPARE(action.payloadJson().value("gameid").toString(), QStringLiteral("27471"));
    QCOMPARE(action.payloadJson().value("gamename").toString(), QStringLiteral("Minecraft"));
}

void TstTwitchStreamActions::titleInvalidMark()
{
    PluginTwitchStreamTitle action;
    QVERIFY(ready(&action));
    // The token status travels on the acknowledgement subject, so push(), which is tied to the
    // token subject, cannot be used.
    m_rcc->sendOwnedSubjectMessage(kLibrary, KxRemoteSubjects::kSubjectTwitchAckEvents,
                                   QJsonObject{{"task", KxRemoteCommands::kNotifyTwitchTokenStatus},
                                               {"params", QJsonObject{{"userName", "alice"}, {"ackTokenStatus", "Success"}}}});
    // With the token valid, the mark that is still showing can be put down to the missing title.
    QTRY_VERIFY(action.isTokenValid());
    auto* mask = action.face()->findChild<QLabel*>(QStringLiteral("lblMaskInvalid"));
    QVERIFY(!mask->isHidden());  // no title yet
    auto* edit = action.panel()->findChild<QLineEdit*>(QStringLiteral("edStreamTitle"));
    edit->setFocus();
    // One character is enough to remove the mark, and deleting it brings the mark back, both
    // within the key event.
    QTest::keyClick(edit, Qt::Key_A);
    QVERIFY(mask->isHidden());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!mask->isHidden());
    // A stored title and category fill both fields without reporting.
    PluginTwitchStreamTitle stored;
    // Attached before init(), so a report sent while the stored values are being filled in would
    // be caught.
    QSignalSpy reports(&stored, &KXPlugin::eventSent);
    QVERIFY(stored.init(QStringLiteral("s"), {{"payload", QJsonObject{{"streamtitle", "Live"}, {"gamename", "Minecraft"},
                                                                      {"gameid", "27471"}}}}));
    QCOMPARE(stored.panel()->findChild<QLineEdit*>(QStringLiteral("edStreamTitle"))->text(), QStringLiteral("Live"));
    QCOMPARE(stored.panel()->findChild<QLineEdit*>(QStringLiteral("edGameName"))->text(), QStringLiteral("Minecraft"));
    QCOMPARE(reports.size(), 0);
}

// Supplies main() with an application object and runs the slots. The moc file is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstTwitchStreamActions)
#include "tst_twitch_stream_actions.moc"
