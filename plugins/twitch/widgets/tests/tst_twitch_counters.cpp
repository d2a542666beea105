// The viewer and follower counters: real faces and panels offscreen, the
// application's command server on 127.0.0.1 (the test records the count
// queries, refreshes and login-page requests the actions send, and pushes
// account and count messages to the library's clients), the live services
// against the fake Helix API for the end-to-end case, intervals scaled with
// OrvClock.

#include "../../tests/TwitchTestSupport.h"

#include "CloudServiceUrlManager.h"
#include "FakeHelixService.h"
#include "OrvClock.h"
#include "actions/TwitchPropertyPanel.h"
#include "constants/KxRemoteCommands.h"
#include "live/TwitchLiveServices.h"
#include "remote/RemoteCommandController.h"
#include "widgets/BasePropertyWidget.h"
#include "widgets/PluginTwitchLiveFollower.h"
#include "widgets/PluginTwitchLiveViewer.h"
#include "widgets/TwitchLiveCommon.h"
#include "widgets/WidgetIconTwitchLiveFollower.h"
#include "widgets/WidgetIconTwitchLiveViewer.h"
#include "widgets/WidgetPropertyTwitchLiveViewer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWebSockets/QWebSocket>

#include <memory>

using namespace TwitchTest;

namespace {

// Every interval that goes through OrvClock::scaled() runs at a fifth of its length here, so a
// wait of 1500 ms takes 300 ms.
constexpr double kScale = 0.2;
const QString kLibrary = QStringLiteral("BridgeTwitch");
// All three tokens start with "T-", which settleAdoptsFirstAccount searches for in a settings
// report, and noLogLineHoldsAToken searches the log for the full strings. A token with another
// prefix would slip past the first of these checks.
const QString kAliceToken = QStringLiteral("T-alice-61c0e");
const QString kBobToken = QStringLiteral("T-bob-2d9aa");
const QString kCarolToken = QStringLiteral("T-carol-f4471");
const QString kViewerIcon = QStringLiteral(":/Twitch/images/touchpanel_widget_tw_view.png");
const QString kFollowerIcon = QStringLiteral(":/Twitch/images/touchpanel_widget_tw_follower.png");

// An account announcement. The id matters for viewer pushes, which name the account by
// broadcasterId, and the user name for follower pushes.
QJsonObject tokenMessage(const QString& user, const QString& token, const QString& id)
{
    return {{"task", KxRemoteCommands::kUpdateTwitchToken},
            {"params", QJsonObject{{"userName", user}, {"token", token}, {"broadcasterId", id}}}};
}

// Besides real counts the tests send two codes in the count: -1 when there is nothing to count yet
// and -99 when the token was refused. Both usually travel with an empty id.
QJsonObject viewerPush(const QString& id, int count)
{
    return {{"task", KxRemoteCommands::kUpdateViewerCount},
            {"params", QJsonObject{{"broadcasterId", id}, {"viewerCount", count}}}};
}

// Unlike a viewer push, this one names the account by its user name.
QJsonObject followerPush(const QString& user, int count)
{
    return {{"task", KxRemoteCommands::kUpdateFollowerCount},
            {"params", QJsonObject{{"userName", user}, {"followerCount", count}}}};
}

// What a viewer face shows: the count text, "waiting" or "" when neither.
QString shown(WidgetIconTwitchLiveViewer* face)
{
    // isHidden() is used because the faces are never put on screen: isVisible() would be false for
    // every child, while isHidden() still tells whether the face itself hid the label. The waiting
    // label is asked first, so it wins over the count.
    if (!face->waitingLabel()->isHidden())
        return QStringLiteral("waiting");
    return face->countLabel()->isHidden() ? QString() : face->countLabel()->text();
}

bool anyMarkShown(WidgetIconTwitchLiveViewer* face)
{
    for (QLabel* mark : face->marks())
        if (!mark->isHidden())
            return true;
    return false;
}

} // namespace

// Fixture for both counters. Each test gets its own command server from init() and an empty
// request record, while the fake Helix service, the translator and the captured log live for the
// whole run. Tests push messages as the application would, then check the face, the panel and the
// requests that came back.
class TstTwitchCounters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void countText_data();
    void countText();
    void viewerFaceValues();
    void viewerFaceAnimation();
    void viewerFaceDeletedMidAnimation();
    void followerFace();
    void facesAndPanelsForm();

    void payload_data();
    void payload();
    void updateSettingsReemitsPayload();

    void settleAdoptsFirstAccount();
    void viewerPushRules();
    void followerPushRules();
    void storedAccountMissing();
    void panelOperationsAndChoice();
    void loginButton();
    void viewerEndToEnd();
    // Stays the last slot: Qt Test runs the slots in the order they are declared, and this one
    // inspects the log lines of all the tests before it.
    void noLogLineHoldsAToken();

private:
    template<typename Action>
    std::unique_ptr<Action> ready(const QJsonObject& settings = {});
    void push(const QJsonObject& message, const QString& subject);
    void pushToken(const QJsonObject& message) { push(message, KxRemoteSubjects::kSubjectTwitchTokenEvents); }
    void pushLive(const QJsonObject& message) { push(message, KxRemoteSubjects::kSubjectTwitchLiveEvents); }
    // Counts the requests with this task since init() emptied the record.
    int received(const QString& task) const
    {
        int n = 0;
        for (const QJsonObject& m : m_received)
            n += m.value("task").toString() == task ? 1 : 0;
        return n;
    }
    // Keeps the order of arrival and any duplicates, so a test can check both the order of the
    // queries and that no account was asked twice.
    QStringList queriedUsers(const QString& task) const
    {
        QStringList users;
        for (const QJsonObject& m : m_received)
            if (m.value("task").toString() == task)
                users << m.value("userName").toString();
        return users;
    }

    FakeHelixService m_helix;
    std::unique_ptr<RemoteCommandController> m_rcc;
    // Filled in step with m_receivedAt: the same index gives a request and its arrival time, so
    // both must be appended and cleared together.
    QList<QJsonObject> m_received;  // requests of the actions, as they arrived
    QList<qint64> m_receivedAt;     // on the fake Helix server's clock
    QTranslator m_translator;
};

void TstTwitchCounters::initTestCase()
{
    // Installed before anything else so that the lines of the setup and of every test are captured
    // for the token check at the end.
    LogCapture::install();
    // The English texts, as the library installs them.
    QVERIFY(m_translator.load(QStringLiteral(":/Twitch/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
    // Debug lines must be on, or the token check at the end would not see what they print.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.twitch.debug=true"));
    // Set before any face or action exists, so that none of them starts a timer at full length.
    OrvClock::setScale(kScale);
    QVERIFY(LoopbackHttpServer::trustTestCertificate());
    QVERIFY(m_helix.listen());
    m_helix.addAccount("alice", kAliceToken);
    // Starts from the current settings and replaces just the two Helix values, leaving the other
    // services' entries as they are.
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.twitchHelixUrl = m_helix.helixUrl();
    hosts.twitchClientId = m_helix.clientId();
    CloudServiceUrlManager::setSettings(hosts);
}

void TstTwitchCounters::init()
{
    m_received.clear();
    m_receivedAt.clear();
    m_helix.server().clearRequests();
    // A fresh server per test means no subscription or client of an earlier test can receive this
    // one's pushes. Its port is passed on right after init(), before a test creates an action that
    // connects to it.
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    setLibrary(m_rcc->listeningPort());
    // Forwarded to the application (token query, refresh, login page) or
    // handled by the live services (count queries): recorded here alike.
    connect(m_rcc.get(), &RemoteCommandController::eventDidDispatch, this, [this](QWebSocket*, const QJsonObject& m) {
        m_received << m;
        m_receivedAt << m_helix.server().elapsedMs();
    });
    // The tests compare exact numbers of queries, so a request must be recorded once: the two
    // count tasks by these handlers, the others by the signal above.
    for (const QString& task : {KxRemoteCommands::kQueryViewerCount, KxRemoteCommands::kQueryFollowerCount})
        m_rcc->addExternalTaskHandler(task, [this](QWebSocket&, const QJsonObject& m) {
            m_received << m;
            m_receivedAt << m_helix.server().elapsedMs();
        });
}

// The actions are locals of the tests and already destroyed here, so the server goes last.
void TstTwitchCounters::cleanup()
{
    m_rcc.reset();
}

// Creates an action with layout 0, starts it and returns once its account query has reached the
// server, so a push sent afterwards finds it subscribed. Returns null on a timeout, which is why
// the callers check the result first.
template<typename Action>
std::unique_ptr<Action> TstTwitchCounters::ready(const QJsonObject& settings)
{
    auto action = std::make_unique<Action>(0);
    // Taken before init(), so that only a query sent by this action ends the wait below.
    const int queries = received(KxRemoteCommands::kQueryTwitchToken);
    action->init(QStringLiteral("instance-1"), settings);
    if (!QTest::qWaitFor([&] { return received(KxRemoteCommands::kQueryTwitchToken) > queries; }, kWaitMs))
        return nullptr;
    // The subscription went before the query on the same socket.
    return action;
}

// Returns without waiting for delivery. A test therefore follows a push with a QTRY check, or with
// a fixed wait when nothing is expected to change.
void TstTwitchCounters::push(const QJsonObject& message, const QString& subject)
{
    m_rcc->sendOwnedSubjectMessage(kLibrary, subject, message);
}

// ---- faces

void TstTwitchCounters::countText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("999") << 999 << "999";
    // The formatter has no special negative values: it prints them as digits. Codes such as -1 and
    // -99 are dealt with by the faces before they format.
    QTest::newRow("-5") << -5 << "-5";
    QTest::newRow("1000") << 1000 << "1.00k";
    QTest::newRow("1234") << 1234 << "1.23k";
    // 1.235 and 1.005 have no exact binary form. The nearest float to 1.235 lies slightly above it
    // and rounds to 1.24, while the nearest to 1.005 lies slightly below and rounds to 1.00.
    QTest::newRow("1235") << 1235 << "1.24k";
    QTest::newRow("1005 (single precision)") << 1005 << "1.00k";
    QTest::newRow("1999") << 1999 << "2.00k";
    // There is no unit above k: 999.999 rounds to 1000.00 and keeps the suffix.
    QTest::newRow("999999") << 999999 << "1000.00k";
}

// Both counters must give the same text for the same number, so one table serves both functions.
void TstTwitchCounters::countText()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(getDisplayViewerCountText(count), text);
    QCOMPARE(getDisplayFollowerCountText(count), text);
}

void TstTwitchCounters::viewerFaceValues()
{
    // The texts are the same in both layouts; the two differ in the animation, checked at the end
    // of the loop.
    for (auto layout : {PluginMultiLayout::TwitchViewer::Layout2x2, PluginMultiLayout::TwitchViewer::Layout2x1}) {
        WidgetIconTwitchLiveViewer face(layout);
        QCOMPARE(shown(&face), QStringLiteral("- -"));
        face.updateViewerCount(1200);
        QCOMPARE(shown(&face), QStringLiteral("1.20k"));
        // -1 swaps the count for the waiting text, and -99 brings the count label back with "- -".
        // Other negative values are not codes, so -5 appears as it is.
        face.updateViewerCount(-1);
        QCOMPARE(shown(&face), QStringLiteral("waiting"));
        QCOMPARE(face.waitingLabel()->text(), QStringLiteral("Waiting to stream…"));
        face.updateViewerCount(-99);
        QCOMPARE(shown(&face), QStringLiteral("- -"));
        face.updateViewerCount(-5);
        QCOMPARE(shown(&face), QStringLiteral("-5"));
        face.updateViewerCount(0);
        QCOMPARE(shown(&face), QStringLiteral("0"));
        if (face.isStyle_2x1()) {
            // A rise from 0 to 7 would start the animation on the 2 x 2 face. Here it must start
            // nothing, show no marks and store no count.
            face.updateViewerCount(7);
            QVERIFY(!face.animating());
            QCOMPARE(face.marksShown(), 0);
            QCOMPARE(face.lastShownCount(), 0);  // only the 2 x 2 face keeps one
        } else {
            // The animation begun by 1200 cannot advance, because nothing in this loop runs the
            // event loop, so 1200 has not been stored.
            QCOMPARE(face.lastShownCount(), 0);
        }
    }
}

// The marks play only when a count is higher than the last stored one, and the count is stored
// when they finish. The steps below go 0 to 5 (plays), 3 (does not), 4 (plays), then 2 during the
// run.
void TstTwitchCounters::viewerFaceAnimation()
{
    WidgetIconTwitchLiveViewer face(PluginMultiLayout::TwitchViewer::Layout2x2);
    face.updateViewerCount(5);
    QVERIFY(face.animating());
    QCOMPARE(shown(&face), QStringLiteral("5"));  // the text before the marks
    // QTRY runs the event loop, which the animation's timer needs to advance.
    QTRY_VERIFY_WITH_TIMEOUT(!face.animating(), kWaitMs);
    // Read after the run has ended: the tally of marks is kept although the marks themselves are
    // hidden again.
    QCOMPARE(face.marksShown(), WidgetIconTwitchLiveViewer::kAnimationSteps);
    QCOMPARE(face.lastShownCount(), 5);
    QVERIFY(!anyMarkShown(&face));
    // Lower: none, and stored.
    face.updateViewerCount(3);
    QVERIFY(!face.animating());
    QCOMPARE(face.lastShownCount(), 3);
    // Higher again: plays; a count meanwhile shows at once and is the one stored.
    face.updateViewerCount(4);
    QVERIFY(face.animating());
    // Arrives while the marks for 4 still play. The text follows at once, but the running
    // animation is not cut short or restarted.
    face.updateViewerCount(2);
    QCOMPARE(shown(&face), QStringLiteral("2"));
    face.updateViewerCount(-1);
    QCOMPARE(shown(&face), QStringLiteral("waiting"));
    QTRY_VERIFY_WITH_TIMEOUT(!face.animating(), kWaitMs);
    // Neither 4, which started the run, nor -1, which came last, is stored: 2 was the last real
    // count. With 4 stored, a later 3 would wrongly play nothing.
    QCOMPARE(face.lastShownCount(), 2);
    QVERIFY(!anyMarkShown(&face));
    // The same count again plays none.
    face.updateViewerCount(2);
    QVERIFY(!face.animating());
}

void TstTwitchCounters::viewerFaceDeletedMidAnimation()
{
    auto action = std::make_unique<PluginTwitchLiveViewer>(0);
    // The action owns the face, so a guarded pointer is needed to see that the face is gone once
    // the action is reset.
    QPointer<WidgetIconTwitchLiveViewer> face = action->face();
    face->updateViewerCount(50);
    QVERIFY(face->animating());
    // Lets some steps pass first, so that the deletion meets a running timer and not one that has
    // just been started.
    QTest::qWait(int(OrvClock::scaled(WidgetIconTwitchLiveViewer::kAnimationStepMs) * 3));
    action.reset();
    // The wait that follows gives a leftover tick time to fire. If the timer outlived the face,
    // its tick would reach a deleted object there.
    QVERIFY(face.isNull());
    // The timer went with the face.
    QTest::qWait(int(OrvClock::scaled(WidgetIconTwitchLiveViewer::kAnimationStepMs) * 5));
}

void TstTwitchCounters::followerFace()
{
    for (auto layout : {PluginMultiLayout::TwitchFollower::Layout2x2, PluginMultiLayout::TwitchFollower::Layout2x1}) {
        WidgetIconTwitchLiveFollower face(layout);
        // The untouched face reads "--" without a space; "- -" appears only after an update with a
        // code. Both strings are compared exactly, so they must not be unified by accident.
        QCOMPARE(face.countLabel()->text(), QStringLiteral("--"));
        // A bare face shows this literal. The real title comes from the action's title list, as
        // payload() checks.
        QCOMPARE(face.titleLabel()->text(), QStringLiteral("lblPluginImageText"));
        face.updateFollowerCount(-99);
        QCOMPARE(face.countLabel()->text(), QStringLiteral("- -"));
        face.updateFollowerCount(1000);
        QCOMPARE(face.countLabel()->text(), QStringLiteral("1.00k"));
        // For followers -1 means the same as -99. There is no waiting text as on the viewer face,
        // and the count label stays visible.
        face.updateFollowerCount(-1);
        QCOMPARE(face.countLabel()->text(), QStringLiteral("- -"));
        face.updateFollowerCount(12);
        QCOMPARE(face.countLabel()->text(), QStringLiteral("12"));
        QVERIFY(!face.countLabel()->isHidden());
    }
}

void TstTwitchCounters::facesAndPanelsForm()
{
    // Layout 0 is the 2 x 2 face, any other value the 2 x 1 face.
    QCOMPARE(PluginTwitchLiveViewer(0).pluginWidget()->size(), QSize(308, 224));
    QCOMPARE(PluginTwitchLiveViewer(1).pluginWidget()->size(), QSize(308, 108));
    QCOMPARE(PluginTwitchLiveViewer(7).pluginWidget()->size(), QSize(308, 108));
    QCOMPARE(PluginTwitchLiveFollower(0).pluginWidget()->size(), QSize(308, 224));
    QCOMPARE(PluginTwitchLiveFollower(1).pluginWidget()->size(), QSize(308, 108));
    // The positions are compared to the pixel, so a change to the layout of a face has to be
    // repeated here.
    WidgetIconTwitchLiveViewer wide(PluginMultiLayout::TwitchViewer::Layout2x2);
    QCOMPARE(wide.countLabel()->geometry(), QRect(16, 132, 276, 60));
    QCOMPARE(wide.marks().size(), 5);
    QVERIFY(!anyMarkShown(&wide));
    WidgetIconTwitchLiveViewer narrow(PluginMultiLayout::TwitchViewer::Layout2x1);
    QCOMPARE(narrow.countLabel()->geometry(), QRect(0, 44, 291, 50));
    // Without marks there is nothing to animate, which matches the 2 x 1 case in viewerFaceValues.
    QVERIFY(narrow.marks().isEmpty());

    PluginTwitchLiveViewer viewer(0);
    auto* panel = viewer.panel();
    QCOMPARE(panel->size(), QSize(824, 234));
    // With no account chosen a new panel starts with the notice on.
    QVERIFY(panel->noticeShown());
    auto* status = panel->findChild<QLabel*>("lblTitleStatus");
    // The panel texts depend on the translator from initTestCase(); without it these comparisons
    // would not see the English wording.
    QCOMPARE(status->text(), QStringLiteral("Invalid selection, please try again."));
    QCOMPARE(panel->findChild<QLabel*>("lblTitleAccount")->text(), QStringLiteral("Account"));
    QCOMPARE(panel->findChild<QPushButton*>("btnLogin")->toolTip(), QStringLiteral("Add account"));
    QVERIFY(panel->styleSheet().contains("component_btn_addnew_block_b_n.png"));
}

// ---- payload

void TstTwitchCounters::payload_data()
{
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QJsonObject>("expected");
    const QJsonObject attribute{{"size", 20}, {"bold", true}};
    // Both counters follow the same rules and differ only in the default title and icon, so each
    // row is made once per kind.
    for (bool viewer : {true, false}) {
        const QString title = viewer ? "Viewer" : "Follower";
        const QString icon = viewer ? kViewerIcon : kFollowerIcon;
        const QByteArray kind = viewer ? "viewer: " : "follower: ";
        const QJsonObject defaults{{"version", 1},
                                   {"titlelist", QJsonArray{title}},
                                   {"iconlist", QJsonArray{icon}},
                                   {"username", ""}};
        QTest::newRow(kind + "default") << viewer << QJsonObject{} << defaults;
        // An empty payload object counts as no payload and gives the defaults.
        QTest::newRow(kind + "empty payload") << viewer << QJsonObject{{"payload", QJsonObject{}}} << defaults;
        // A preset replaces the payload as a whole and is not merged with it: the title becomes P,
        // and the user name bob is lost along with the title Q.
        QTest::newRow(kind + "preset wins")
            << viewer
            << QJsonObject{{"preset", QJsonObject{{"titlelist", QJsonArray{"P"}}, {"iconlist", QJsonArray{"p.png"}}}},
                           {"payload", QJsonObject{{"username", "bob"}, {"titlelist", QJsonArray{"Q"}}}}}
            << QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"P"}}, {"iconlist", QJsonArray{"p.png"}},
                           {"username", ""}};
        // The stored version is not carried over: 2 goes in and 1 comes out. The displayView entry
        // is read but left out of the result.
        QTest::newRow(kind + "version 2, display view")
            << viewer
            << QJsonObject{{"payload", QJsonObject{{"version", 2},
                                                   {"username", "bob"},
                                                   {"titlelist", QJsonArray{"Mine"}},
                                                   {"iconlist", QJsonArray{"m.png"}},
                                                   {"displayView", attribute}}}}
            << QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"Mine"}}, {"iconlist", QJsonArray{"m.png"}},
                           {"username", "bob"}};
        // Once a payload has content, missing lists become empty and do not fall back to the
        // defaults. Values of the wrong type are treated as missing, so the number 7 gives an
        // empty user name and the string "x" an empty list.
        QTest::newRow(kind + "missing lists, wrong types")
            << viewer << QJsonObject{{"payload", QJsonObject{{"username", 7}, {"titlelist", "x"}}}}
            << QJsonObject{{"version", 1}, {"titlelist", QJsonArray{}}, {"iconlist", QJsonArray{}}, {"username", ""}};
    }
}

void TstTwitchCounters::payload()
{
    QFETCH(bool, viewer);
    QFETCH(QJsonObject, settings);
    QFETCH(QJsonObject, expected);
    // Held through the common base, since the checks on payload and account are the same for both
    // counters.
    std::unique_ptr<TwitchCounterAction> action;
    if (viewer)
        action = std::make_unique<PluginTwitchLiveViewer>(0);
    else
        action = std::make_unique<PluginTwitchLiveFollower>(0);
    QVERIFY(action->init("instance-1", settings));
    QCOMPARE(action->payloadJson(), expected);
    QVERIFY(!action->payloadJson().contains("displayView"));
    QCOMPARE(action->selectedAccount(), expected.value("username").toString());
    // The two faces give their title label different object names.
    auto* title = action->pluginWidget()->findChild<QLabel*>(viewer ? "lblPluginImageText" : "lblTitle");
    // For an empty title list at(0) yields an undefined value and toString() an empty string, so
    // the label is expected to be empty and not to keep its placeholder.
    QCOMPARE(title->text(), expected.value("titlelist").toArray().at(0).toString());
}

void TstTwitchCounters::updateSettingsReemitsPayload()
{
    PluginTwitchLiveFollower action(1);
    QVERIFY(action.init("f-1", {{"payload", QJsonObject{{"username", "alice"}, {"titlelist", QJsonArray{"F"}}}}}));
    // Attached after init(), so that it counts only what the event below causes.
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    QJsonObject out;
    // The answer in out carries nothing but success; the settings themselves go out through
    // eventSent, addressed to the instance id given to init().
    action.eventReceived({{"event", QJsonObject{{"type", "orv.kx.plugin.event.update.settings"}, {"x", 1}}}}, out);
    QCOMPARE(out, QJsonObject({{"success", true}}));
    QCOMPARE(sent.size(), 1);
    const QJsonObject report = sent.first().first().toJsonObject();
    QCOMPARE(report.value("target").toString(), QStringLiteral("f-1"));
    const QJsonObject event = report.value("event").toObject();
    QCOMPARE(event.value("type").toString(), QStringLiteral("orv.kx.plugin.event.set.settings"));
    QCOMPARE(event.value("SDKVersion").toString(), QStringLiteral("1.0.0"));
    QCOMPARE(event.value("AppVersion").toString(), QStringLiteral("1.1.0"));
    QCOMPARE(event.value("payload").toObject(), action.payloadJson());
    // Other events and inputs without one only answer.
    for (const QJsonObject& in : {QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.key.down"}}}},
                                  QJsonObject{{"event", QJsonObject{{"type", "other"}}}}, QJsonObject{}}) {
        QJsonObject answer;
        action.eventReceived(in, answer);
        QCOMPARE(answer, QJsonObject({{"success", true}}));
    }
    // Still the one report from the first event: none of the three inputs above added another.
    QCOMPARE(sent.size(), 1);
}

// ---- accounts and pushes

void TstTwitchCounters::settleAdoptsFirstAccount()
{
    // Every push restarts a settle time of 1500 ms. With pushes at 0, 400 and 800 ms the accounts
    // are handled in a single pass at about 2300 ms, all of it scaled by kScale.
    auto action = ready<PluginTwitchLiveViewer>();
    QVERIFY(action);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    pushToken(tokenMessage("b", kBobToken, "2"));
    QTest::qWait(int(OrvClock::scaled(400)));
    pushToken(tokenMessage("a", kAliceToken, "1"));
    QTest::qWait(int(OrvClock::scaled(400)));
    // Read before the push, so the measured delay can only come out longer. The limit checked
    // below is 300 * 95 / 100 - 5 = 280 ms after this moment.
    const qint64 last = m_helix.server().elapsedMs();
    pushToken(tokenMessage("c", kCarolToken, "3"));
    QTRY_COMPARE_WITH_TIMEOUT(received(KxRemoteCommands::kQueryViewerCount), 3, kWaitMs);
    // Another full settle time, in which a second pass would show up as extra queries.
    QTest::qWait(int(OrvClock::scaled(1500)));
    // The accounts arrived as b, a, c but are queried in order of name. That order also decides
    // which one is adopted.
    QCOMPARE(queriedUsers(KxRemoteCommands::kQueryViewerCount), QStringList({"a", "b", "c"}));
    // The record begins with the action's token query, so the first count query has to be searched
    // for.
    int first = -1;
    for (int i = 0; i < m_received.size() && first < 0; ++i)
        if (m_received.at(i).value("task").toString() == KxRemoteCommands::kQueryViewerCount)
            first = i;
    // One pass 1500 ms after the last push (a coarse timer may fire 5 % early).
    QVERIFY2(m_receivedAt.at(first) >= last + OrvClock::scaled(1500) * 95 / 100 - 5,
             qPrintable(QString::number(m_receivedAt.at(first) - last)));
    const QJsonObject query = m_received.at(first);
    QCOMPARE(query.value("token").toString(), kAliceToken);
    QCOMPARE(query.value("broadcasterId").toString(), QStringLiteral("1"));
    // No account was stored, so the first one is adopted and reported once, whatever the number of
    // accounts. The report may hold the user name but no token.
    QCOMPARE(sent.size(), 1);
    const QJsonObject payload = sent.first().first().toJsonObject().value("event").toObject().value("payload").toObject();
    QCOMPARE(payload.value("username").toString(), QStringLiteral("a"));
    QVERIFY(!QJsonDocument(sent.first().first().toJsonObject()).toJson().contains("T-"));
    QCOMPARE(action->selectedAccount(), QStringLiteral("a"));
    QComboBox* box = action->panel()->accountBox();
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->currentText(), QStringLiteral("a"));
    QVERIFY(!action->panel()->noticeShown());
}

void TstTwitchCounters::viewerPushRules()
{
    auto action = ready<PluginTwitchLiveViewer>();
    QVERIFY(action);
    WidgetIconTwitchLiveViewer* face = action->face();
    pushToken(tokenMessage("alice", kAliceToken, "123"));
    pushToken(tokenMessage("bob", kBobToken, "456"));
    // Both queries having arrived means the pass is over and alice, first by name, is selected.
    // Pushes sent earlier would find no selected account.
    QTRY_COMPARE_WITH_TIMEOUT(received(KxRemoteCommands::kQueryViewerCount), 2, kWaitMs);
    pushLive(viewerPush("123", 1234));
    QTRY_COMPARE(shown(face), QStringLiteral("1.23k"));
    // A count for an account that is not selected puts the viewer face into waiting, where the
    // follower counter ignores it.
    pushLive(viewerPush("456", 77));
    QTRY_COMPARE(shown(face), QStringLiteral("waiting"));
    pushLive(viewerPush("123", 5));
    QTRY_COMPARE(shown(face), QStringLiteral("5"));
    // An empty id still reaches the face, since it names no other account. Code -1 only means
    // waiting and must not cause a token refresh.
    pushLive(viewerPush("", -1));
    QTRY_COMPARE(shown(face), QStringLiteral("waiting"));
    QCOMPARE(received(KxRemoteCommands::kRefreshTwitchToken), 0);
    // A refused token: one refresh.
    pushLive(viewerPush("", -99));
    QTRY_COMPARE(received(KxRemoteCommands::kRefreshTwitchToken), 1);
    // Leaves time for a second refresh to arrive, because the check above passes as soon as the
    // first one does.
    QTest::qWait(200);
    QCOMPARE(received(KxRemoteCommands::kRefreshTwitchToken), 1);
    // Pushes of other tasks and broken ones change nothing.
    pushLive(followerPush("alice", 3));
    // Sent after the follower push on the same connection, so once 9 is shown the other message
    // has been handled too.
    pushLive(viewerPush("123", 9));
    QTRY_COMPARE(shown(face), QStringLiteral("9"));
    // No account: the panel empties, the face shows "- -", the table stays.
    pushToken(QJsonObject{{"task", KxRemoteCommands::kUpdateTwitchToken}, {"params", QJsonObject{{"noAccount", true}}}});
    QTRY_COMPARE(action->panel()->accountBox()->count(), 0);
    QCOMPARE(shown(face), QStringLiteral("- -"));
    QVERIFY(action->panel()->noticeShown());
    QCOMPARE(action->accountTable().size(), 2);
    // Accounts removed: the table too; a push then shows "- -".
    push(QJsonObject{{"task", KxRemoteCommands::kClearTwitchAccount}}, KxRemoteSubjects::kSubjectClearTwitchAccountsEvents);
    QTRY_VERIFY(action->accountTable().isEmpty());
    // Removing the accounts empties the table, but the stored choice survives.
    QCOMPARE(action->selectedAccount(), QStringLiteral("alice"));
    pushLive(viewerPush("123", 11));
    // The face already reads "- -", so a QTRY check would pass before the push arrived. The fixed
    // wait gives it time to be handled.
    QTest::qWait(200);
    QCOMPARE(shown(face), QStringLiteral("- -"));
}

void TstTwitchCounters::followerPushRules()
{
    auto action = ready<PluginTwitchLiveFollower>();
    QVERIFY(action);
    WidgetIconTwitchLiveFollower* face = action->face();
    pushToken(tokenMessage("alice", kAliceToken, "123"));
    QTRY_COMPARE_WITH_TIMEOUT(received(KxRemoteCommands::kQueryFollowerCount), 1, kWaitMs);
    QCOMPARE(received(KxRemoteCommands::kQueryViewerCount), 0);
    pushLive(followerPush("alice", 1500));
    QTRY_COMPARE(face->countLabel()->text(), QStringLiteral("1.50k"));
    // Three pushes that must leave 1.50k on the face: another user, another task and a refused
    // token. The last one does cause a refresh, and its arrival shows that the two before it have
    // been handled.
    pushLive(followerPush("bob", 3));
    pushLive(viewerPush("123", 4));
    pushLive(followerPush("", -99));
    QTRY_COMPARE(received(KxRemoteCommands::kRefreshTwitchToken), 1);
    QCOMPARE(face->countLabel()->text(), QStringLiteral("1.50k"));
    pushLive(followerPush("alice", -1));
    QTRY_COMPARE(face->countLabel()->text(), QStringLiteral("- -"));
    pushLive(followerPush("alice", 8));
    QTRY_COMPARE(face->countLabel()->text(), QStringLiteral("8"));
    // No account and removal leave the face as it is.
    pushToken(QJsonObject{{"task", KxRemoteCommands::kUpdateTwitchToken}, {"params", QJsonObject{{"noAccount", true}}}});
    QTRY_COMPARE(action->panel()->accountBox()->count(), 0);
    QCOMPARE(face->countLabel()->text(), QStringLiteral("8"));
    QCOMPARE(action->accountTable().size(), 1);
    push(QJsonObject{{"task", KxRemoteCommands::kClearTwitchAccount}}, KxRemoteSubjects::kSubjectClearTwitchAccountsEvents);
    QTRY_VERIFY(action->accountTable().isEmpty());
    QCOMPARE(face->countLabel()->text(), QStringLiteral("8"));
    // With the account table empty, a count for alice is no longer accepted although her name was
    // the selected one. The face keeps 8, so again only a fixed wait can show it.
    pushLive(followerPush("alice", 2));
    QTest::qWait(200);
    QCOMPARE(face->countLabel()->text(), QStringLiteral("8"));
}

void TstTwitchCounters::storedAccountMissing()
{
    // The settings name an account that is not among those pushed later.
    auto action = ready<PluginTwitchLiveViewer>({{"payload", QJsonObject{{"username", "carol"}}}});
    QVERIFY(action);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    pushToken(tokenMessage("alice", kAliceToken, "123"));
    pushToken(tokenMessage("bob", kBobToken, "456"));
    QTRY_COMPARE_WITH_TIMEOUT(received(KxRemoteCommands::kQueryViewerCount), 2, kWaitMs);
    QCOMPARE(action->panel()->accountBox()->count(), 2);
    // The accounts are listed and queried, but none is adopted in place of carol: nothing is
    // selected, nothing is reported, and the stored name stays for when that account comes back.
    QCOMPARE(action->panel()->accountBox()->currentIndex(), -1);
    QVERIFY(action->panel()->noticeShown());
    QCOMPARE(shown(action->face()), QStringLiteral("- -"));
    QCOMPARE(sent.size(), 0);
    QCOMPARE(action->selectedAccount(), QStringLiteral("carol"));
}

void TstTwitchCounters::panelOperationsAndChoice()
{
    auto action = ready<PluginTwitchLiveViewer>();
    QVERIFY(action);
    pushToken(tokenMessage("alice", kAliceToken, "123"));
    pushToken(tokenMessage("bob", kBobToken, "456"));
    QTRY_COMPARE_WITH_TIMEOUT(received(KxRemoteCommands::kQueryViewerCount), 2, kWaitMs);
    pushLive(viewerPush("123", 40));
    QTRY_COMPARE(shown(action->face()), QStringLiteral("40"));
    TwitchPropertyPanel* panel = action->panel();
    // Both spies start after the adoption of alice, whose report would otherwise be counted.
    QSignalSpy chosen(panel, &TwitchPropertyPanel::accountTextChanged);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    // The panel's own operations report nothing.
    panel->updateAccountList("alice");
    QCOMPARE(panel->accountBox()->count(), 2);
    // Names are compared with case: "alice" was already listed and added nothing, while "Alice"
    // becomes a third entry.
    panel->updateAccountList("Alice");
    QCOMPARE(panel->accountBox()->count(), 3);
    // An unknown name leaves the current choice and the notice alone.
    panel->activeAccount("nobody");
    QCOMPARE(panel->accountBox()->currentText(), QStringLiteral("alice"));
    QVERIFY(!panel->noticeShown());
    // Turns the notice on but keeps the entries; activeAccount() then restores the choice.
    panel->disableAccount();
    QCOMPARE(panel->accountBox()->count(), 3);
    QVERIFY(panel->noticeShown());
    panel->activeAccount("alice");
    QCOMPARE(chosen.size(), 0);
    QCOMPARE(sent.size(), 0);
    // The user's choice: one query, one report, the face waiting.
    const int queries = received(KxRemoteCommands::kQueryViewerCount);
    QComboBox* box = panel->accountBox();
    // Changing the index from outside the panel stands for the user's choice. The same change made
    // by the panel's own methods is kept silent, as the zero counts above show.
    box->setCurrentIndex(box->findText("bob"));
    QCOMPARE(chosen.size(), 1);
    QTRY_COMPARE(received(KxRemoteCommands::kQueryViewerCount), queries + 1);
    // The last record is the new count query, since this choice sends nothing else to the server.
    QCOMPARE(m_received.last().value("userName").toString(), QStringLiteral("bob"));
    QCOMPARE(m_received.last().value("broadcasterId").toString(), QStringLiteral("456"));
    // The 40 belonged to alice, so it is taken down until a count for bob arrives.
    QCOMPARE(shown(action->face()), QStringLiteral("waiting"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first().toJsonObject().value("event").toObject().value("payload").toObject().value("username"),
             QJsonValue("bob"));
    QCOMPARE(action->selectedAccount(), QStringLiteral("bob"));
    QTest::qWait(200);
    QCOMPARE(received(KxRemoteCommands::kQueryViewerCount), queries + 1);
    // Emptying the list changes the box's index too, yet it must not count as a choice.
    panel->clearAccount();
    QCOMPARE(chosen.size(), 1);
}

void TstTwitchCounters::loginButton()
{
    auto action = ready<PluginTwitchLiveFollower>();
    QVERIFY(action);
    // ready() has already waited for the connection, so the click's request can go out at once.
    QTest::mouseClick(action->panel()->findChild<QPushButton*>("btnLogin"), Qt::LeftButton);
    QTRY_COMPARE(received(KxRemoteCommands::kUpdateSettingLoginPage), 1);
}

void TstTwitchCounters::viewerEndToEnd()
{
    // Declared before the action, so the action is destroyed first. Here the live services answer
    // the count query by asking the fake Helix API.
    TwitchLiveServices services;
    services.init(m_rcc.get());
    m_helix.setStream("123", 2500);
    // Built by hand because ready() uses layout 0 and this case covers the 2 x 1 face.
    auto action = std::make_unique<PluginTwitchLiveViewer>(1);
    action->init("instance-e2e", {});
    // Does the job of ready(): a connected client and a first request mean that the account push
    // below will find a subscriber.
    QTRY_VERIFY_WITH_TIMEOUT(m_rcc->clients().size() >= 1 && m_received.size() >= 1, kWaitMs);
    pushToken(tokenMessage("alice", kAliceToken, "123"));
    // The longer limit covers the whole chain: settle time, count query, HTTPS request, push back
    // to the action. 2500 viewers then read 2.50k.
    QTRY_COMPARE_WITH_TIMEOUT(shown(action->face()), QStringLiteral("2.50k"), kWaitMs * 3);
    const auto requests = m_helix.requestsTo("/helix/streams");
    QVERIFY(!requests.isEmpty());
    // The token from the account push must be the one presented to Helix.
    QCOMPARE(requests.first().headers.value("authorization"), ("Bearer " + kAliceToken).toUtf8());
    // Ends the services while the server they were given still exists; cleanup() resets it
    // afterwards.
    services.deinit();
}

void TstTwitchCounters::noLogLineHoldsAToken()
{
    // Covers the whole run, so a token logged by any earlier test fails here, with the offending
    // line as the message.
    for (const QString& line : LogCapture::lines())
        for (const QString& token : {kAliceToken, kBobToken, kCarolToken})
            QVERIFY2(!line.contains(token), qPrintable(line));
}

// With Qt Widgets in use this macro creates a QApplication, which the faces and panels need.
QTEST_MAIN(TstTwitchCounters)
#include "tst_twitch_counters.moc"
