// The three YouTube live actions with their key faces and property views:
// a real command server with the real token publisher over the handlers'
// recording host, the live queries answered by a test handler and the
// results published on the live subject as the services publish them; the
// chat face and the views driven directly. Time scaled with OrvClock.

#include "YoutubeTestSupport.h"

#include "ChatboxSessionManager.h"
#include "FakeYouTubePages.h"
#include "LoopbackHttpServer.h"
#include "OrvClock.h"
#include "PluginYoutubeLiveChatbox.h"
#include "PluginYoutubeLiveSubscribe.h"
#include "PluginYoutubeWatching.h"
#include "TestHome.h"
#include "WebEngineTestMain.h"
#include "WidgetIconYoutubeLiveChatbox.h"
#include "WidgetIconYoutubeLiveSubscribe.h"
#include "WidgetIconYoutubeWatching.h"
#include "WidgetPropertyYoutubeLiveChatbox.h"
#include "WidgetPropertyYoutubeWatching.h"
#include "WidgetPropertyYoutubeLiveSubscribe.h"
#include "YoutubeLiveServices.h"
#include "YouTubeDll.h"
#include "KxInterfaceRcc.h"
#include "widgets/BasePropertyWidget.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QScrollBar>

using namespace YoutubeTest;

namespace {

// initTestCase hands this one value to both the server's start and pointProxy, so the two sides of
// the connection hold the same secret.
const QByteArray kSecret = "youtube-actions-run-secret-7731";
// The three tokens differ from each other in full, so a query that carries the wrong account's
// token shows up in a comparison, and a search of the log or of saved settings hits only a real
// leak of that token.
const QString kTokenA = QStringLiteral("ya29.token-of-amy-55c1");
const QString kTokenB = QStringLiteral("ya29.token-of-bob-91d0");
const QString kTokenC = QStringLiteral("ya29.token-of-cid-03aa");
const QString kWatchCount = QStringLiteral("remote.command.update.youtube.watching.count");
const QString kSubscribe = QStringLiteral("remote.command.update.youtube.subscribe.content");
// Although this name and the next say "query", the cases publish them as results through
// publishLive, just like the two "update" names above. kQueryWatch is the other direction: the
// task an action sends to the server.
const QString kChatStatus = QStringLiteral("remote.command.query.youtube.chat.status");
const QString kChatContent = QStringLiteral("remote.command.query.youtube.chat.content");
const QString kQueryWatch = QStringLiteral("remote.command.query.youtube.watching.count");
const QString kSetSettings = QStringLiteral("orv.kx.plugin.event.set.settings");

// One piece of a chat line. The cases use the types "text" and "img", where the payload of "img"
// is the picture's address; a piece of another type, such as "video" in chatBadBatches, leaves no
// trace in the shown line.
QJsonObject part(const QString& type, const QString& payload)
{
    return {{"type", type}, {"payload", payload}};
}

// A chat message keeps its author under "id" and its text under "message", each as an array of
// pieces. The face renders message("Amy", "hi") as "Amy: hi".
QJsonObject message(const QString& author, const QString& text)
{
    return {{"id", QJsonArray{part("text", author)}}, {"message", QJsonArray{part("text", text)}}};
}

// The payload of a set-settings event.
QJsonObject payloadOf(const QJsonObject& event)
{
    // A missing level yields an empty object here and not an error, so a comparison on the result
    // fails with an empty value when the event is not of the expected shape.
    return event.value("event").toObject().value("payload").toObject();
}

// Picks the settings saves out of everything the action has sent so far, in the order sent. The
// type sits one level down, inside the "event" object. The result is a snapshot: call it again
// after each step to see new saves.
QList<QJsonObject> setSettingsEvents(const QSignalSpy& spy)
{
    QList<QJsonObject> out;
    for (const QList<QVariant>& args : spy) {
        const QJsonObject e = args.at(0).toJsonObject();
        if (e.value("event").toObject().value("type").toString() == kSetSettings)
            out << e;
    }
    return out;
}

// Builds an action and initialises it in one go. Its talk with the server goes on afterwards and
// needs the event loop, so a case must wait before it looks at accounts or queries.
template <typename T>
std::unique_ptr<T> makeAction(int layout, const QJsonObject& payload = QJsonObject())
{
    auto a = std::make_unique<T>(layout);
    // An empty payload is left out altogether, so the action takes its defaults. A payload key
    // that is present but empty is a case of its own, tested by the "empty payload" row of
    // payloads.
    a->init(QStringLiteral("test-action"),
            payload.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("payload"), payload}});
    return a;
}

// A command router that only counts what a library registers.
class CountingRcc : public KxInterfaceRcc
{
public:
    void sendSubjectMessage(const QString&, const QJsonObject&) override {}
    void addExternalTaskHandler(const QString& task, ExternalTaskHandler handler) override
    {
        // Inserting under a known name replaces the handler, so the map's size counts distinct
        // live tasks while adds counts calls. After two service starts that is 3 in the map and 6
        // adds.
        handlers.insert(task, std::move(handler));
        ++adds;
    }
    void removeExternalTaskHandler(const QString& task) override
    {
        handlers.remove(task);
        // Counts the calls, whether or not a handler of that name was registered.
        ++removes;
    }
    void dispatchEvent(const QJsonObject&) override {}
    void executeEvent(const QJsonObject&, QJsonObject&) override {}
    QMap<QString, ExternalTaskHandler> handlers;
    int adds = 0;
    int removes = 0;
};

} // namespace

// The cases share one server, one account host and one record of queries in m_app, all living from
// initTestCase to the end of the run. So init empties the records and cleanup waits for the last
// push, or a case would count the leftovers of the one before it. Actions and faces are locals of
// their case and go with it.
class TestYoutubeActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // the account flow
    void settleFoldsTheBurstIntoOnePass();
    void storedUserNotLinkedAndNoAccount();
    void watchingResults();
    void subscriberAndChatResults();
    void refreshChoiceAndSettingsEdits();
    void payloads_data();
    void payloads();

    // the chat face
    void chatColoursStatusesAndEscaping();
    void chatTextIsThePagesMarkupDecodedOnce_data();
    void chatTextIsThePagesMarkupDecodedOnce();
    void chatHistoryBoundAndFont();
    void chatBadBatches_data();
    void chatBadBatches();
    void chatWaitsForPicturesInOrder();
    void chatFaceDeletedWhileAPictureIsSlow();
    void faceLayouts_data();
    void faceLayouts();

    // the views
    void viewsReportOnlyTheUsersChoices();
    void filterNotSupportFont();

    // the library object
    void libraryServiceLifetimeAndTasks();

    // Keep this slot last: Qt Test runs the slots in the order of declaration, and the check
    // covers only the lines logged before it. Run by itself it sees little more than the set-up.
    void noLogLineHoldsAToken();

private:
    bool greeted(YoutubeLiveAction* action, int queriesBefore);

    // Declared first and therefore destroyed last, so the directory still exists while m_app shuts
    // down.
    QTemporaryDir m_home;
    AppSide m_app;
    QTranslator m_translator;
};

void TestYoutubeActions::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    // Installed before the server starts and before the first action exists, so the lines of the
    // first connection are captured as well.
    LogCapture::install();
    // Turns the debug lines of the orv categories on. Without it noLogLineHoldsAToken could pass
    // merely because those lines were not written.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.*.debug=true"));
    // The cases compare English texts such as "Connecting…", so the translation goes in before any
    // widget is built. The load is checked because a missing resource would otherwise show only as
    // puzzling text differences later.
    QVERIFY(m_translator.load(QStringLiteral(":/YouTube/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
    OrvClock::setScale(0.2);
    QVERIFY(m_app.start(kSecret));
    // Must follow start: the server object exists only from then on, and its port is known only
    // once it listens. recordLiveQueries also needs the server object.
    m_app.pointProxy(kSecret);
    m_app.recordLiveQueries();
}

void TestYoutubeActions::init()
{
    // Set again before each case because settleFoldsTheBurstIntoOnePass changes the scale for
    // itself.
    OrvClock::setScale(0.2);
    // A case begins with no linked account and with empty records, so that it can compare the
    // query lists with absolute counts. With data rows this happens before each row.
    m_app.host.youtube.clear();
    m_app.liveQueries.clear();
    m_app.tokenQueries.clear();
}

void TestYoutubeActions::cleanup()
{
    // Let the publisher's pending push go before the next case.
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.tokens->isYoutubePushPending(), 10000);
}

// The action has met the server: subscribed and asked for the tokens, and
// the publisher's answer has gone out.
bool TestYoutubeActions::greeted(YoutubeLiveAction*, int queriesBefore)
{
    // The order of the two waits matters. The push becomes pending only while the token query is
    // being handled, so asking about the push first would succeed at once, before the action has
    // even connected. Each wait gives up after ten seconds and makes the result false.
    return QTest::qWaitFor([&] { return m_app.tokenQueries.size() > queriesBefore; }, 10000)
           && QTest::qWaitFor([&] { return !m_app.tokens->isYoutubePushPending(); }, 10000);
}

void TestYoutubeActions::settleFoldsTheBurstIntoOnePass()
{
    // A larger scale than init's 0.2, which leaves room to see the timer still running before the
    // pass begins.
    OrvClock::setScale(0.5);
    auto action = makeAction<PluginYoutubeWatching>(0);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    // The accounts are sent only after the action has subscribed; a message sent earlier would
    // find no client to receive it.
    QVERIFY(greeted(action.get(), 0));
    QCOMPARE(m_app.tokenQueries, QStringList{"YoutubeWatching"});
    // B, A and C within one second.
    m_app.sendAccount("B", "id-b", kTokenB);
    m_app.sendAccount("A", "id-a", kTokenA);
    m_app.sendAccount("C", "id-c", kTokenC);
    // The names are taken in as the messages arrive. Only the work that follows from them, the
    // queries and the account box, is put off until the timer fires.
    QTRY_COMPARE_WITH_TIMEOUT(action->accountNames().size(), 3, 10000);
    // The pass waits for the timer, restarted by the last message.
    QVERIFY(action->connectTimer() && action->connectTimer()->isActive());
    QCOMPARE(action->connectTimer()->interval(), int(OrvClock::scaled(1500)));
    // All three accounts are known by now, yet nothing has been asked: the queries belong to the
    // pass and not to the single messages.
    QCOMPARE(m_app.liveQueries.size(), 0);
    // One pass sends one query per account. A pass for each message would have sent 1 + 2 + 3 = 6.
    QTRY_COMPARE_WITH_TIMEOUT(m_app.liveQueries.size(), 3, 10000);
    QStringList users;
    for (const QJsonObject& q : m_app.liveQueries) {
        QCOMPARE(q.value("task").toString(), kQueryWatch);
        users << q.value("userName").toString();
    }
    // The accounts came in as B, A, C but are queried as A, B, C, so the pass goes by name and not
    // by arrival.
    QCOMPARE(users, (QStringList{"A", "B", "C"}));
    // Each query has to carry the id and token of its own account; for the first one that is A's
    // pair, although B's came in first.
    QCOMPARE(m_app.liveQueries.first().value("accountId").toString(), QStringLiteral("id-a"));
    QCOMPARE(m_app.liveQueries.first().value("accessToken").toString(), kTokenA);
    QComboBox* box = action->view()->accountBox();
    QCOMPARE(box->count(), 3);
    QCOMPARE(QStringList({box->itemText(0), box->itemText(1), box->itemText(2)}), (QStringList{"A", "B", "C"}));
    // With no stored user the first name of the sorted list is taken over, here A.
    QCOMPARE(box->currentText(), QStringLiteral("A"));
    QVERIFY(action->view()->invalidNote()->isHidden());
    // A was adopted and saved once, without a token.
    const QList<QJsonObject> saved = setSettingsEvents(sent);
    // Taking over A is a change of the settings and is saved, but just once, however many messages
    // the burst had.
    QCOMPARE(saved.size(), 1);
    const QJsonObject payload = saved.first().value("event").toObject().value("payload").toObject();
    QCOMPARE(payload.value("username").toString(), QStringLiteral("A"));
    const QByteArray text = QJsonDocument(saved.first()).toJson();
    for (const QString& token : {kTokenA, kTokenB, kTokenC})
        QVERIFY(!text.contains(token.toUtf8()));
    QCOMPARE(action->currentUserName(), QStringLiteral("A"));
    // Nothing more follows.
    QTest::qWait(int(OrvClock::scaled(1500)) * 2);
    // Twice the settle time has gone by, so a second pass started by a late restart of the timer
    // would have shown itself here.
    QCOMPARE(m_app.liveQueries.size(), 3);
    QCOMPARE(setSettingsEvents(sent).size(), 1);
}

void TestYoutubeActions::storedUserNotLinkedAndNoAccount()
{
    // Linked before the actions are built, so the publisher's answer to their first token query
    // already holds Amy.
    m_app.host.youtube.insert("Amy", {"id-a", kTokenA});
    // Zed is stored in the settings but is not among the linked accounts. The three actions must
    // neither show him as selected nor replace him silently.
    const QJsonObject stored{{"version", 1}, {"username", "Zed"}};
    auto watching = makeAction<PluginYoutubeWatching>(1, stored);
    auto subscribe = makeAction<PluginYoutubeLiveSubscribe>(0, stored);
    auto chat = makeAction<PluginYoutubeLiveChatbox>(0, stored);
    // One push answers all three (categories kept once each): one query per action.
    QTRY_COMPARE_WITH_TIMEOUT(m_app.liveQueries.size(), 3, 10000);
    // The queries went out for Amy, one account times three actions, but the faces belong to the
    // stored Zed and so show no number.
    QCOMPARE(watching->face()->countLabel()->text(), QStringLiteral("- -"));
    QVERIFY(!watching->face()->countLabel()->isHidden());
    QCOMPARE(subscribe->face()->counterLabel()->text(), QStringLiteral("- -"));
    QTRY_COMPARE(chat->face()->status(), int(SelectAccount));
    QCOMPARE(chat->face()->statusText(), QStringLiteral("Select an Account"));
    // Refreshing would need the token of the current user, and Zed has none.
    QVERIFY(!chat->view()->refreshButton()->isEnabled());
    // The three views are of different classes; the casts give the list one common element type.
    for (WidgetPropertyYoutubeBase* view : {static_cast<WidgetPropertyYoutubeBase*>(watching->view()),
                                            static_cast<WidgetPropertyYoutubeBase*>(subscribe->view()),
                                            static_cast<WidgetPropertyYoutubeBase*>(chat->view())}) {
        QCOMPARE(view->accountBox()->count(), 1);
        // The list offers Amy but selects nothing, and the note says why. A selected Amy would
        // look like a choice the user has made.
        QCOMPARE(view->accountBox()->currentIndex(), -1);
        QVERIFY(!view->invalidNote()->isHidden());
    }
    // The stored name survives. Only an action without any stored user takes over the first
    // account, as the settle case shows.
    QCOMPARE(watching->currentUserName(), QStringLiteral("Zed"));

    // "noAccount": the lists empty, the accounts stay.
    m_app.sendNoAccount();
    // The message empties the box in the view only. The action's own account names stay as they
    // were, which the checks below confirm.
    QTRY_COMPARE(watching->view()->accountBox()->count(), 0);
    QTRY_COMPARE(chat->view()->accountBox()->count(), 0);
    QCOMPARE(watching->accountNames(), QStringList{"Amy"});
    QCOMPARE(chat->accountNames(), QStringList{"Amy"});
    QCOMPARE(watching->face()->countLabel()->text(), QStringLiteral("- -"));
}

void TestYoutubeActions::watchingResults()
{
    m_app.host.youtube.insert("Amy", {"id-a", kTokenA});
    m_app.host.youtube.insert("Bob", {"id-b", kTokenB});
    auto action = makeAction<PluginYoutubeWatching>(0);
    // One query for each linked account, so two, although just one of them is the current user.
    QTRY_COMPARE_WITH_TIMEOUT(m_app.liveQueries.size(), 2, 10000);
    QCOMPARE(action->currentUserName(), QStringLiteral("Amy"));
    WidgetIconYoutubeWatching* face = action->face();

    // Counts travel as text and are shown as they come. That is why "1,5k" further down is a valid
    // count, while "-1" and "-99" are marks with a meaning of their own.
    m_app.publishLive(kWatchCount, "Amy", "watchingCount", "1234");
    QTRY_COMPARE(face->countLabel()->text(), QStringLiteral("1234"));
    QVERIFY(face->statusPicture()->isHidden());
    // Another user's count changes nothing while Amy is listed.
    m_app.publishLive(kWatchCount, "Bob", "watchingCount", "77");
    m_app.publishLive(kWatchCount, "Amy", "watchingCount", "-1");
    // "-1" switches the face from the number to the waiting label with its picture; the count
    // label is hidden and comes back with the next real count.
    QTRY_VERIFY(!face->waitingLabel()->isHidden());
    QCOMPARE(face->waitingLabel()->text(), QStringLiteral("Waiting to stream…"));
    QVERIFY(face->countLabel()->isHidden());
    QVERIFY(!face->statusPicture()->isHidden());
    QCOMPARE(face->statusPicturePath(), QStringLiteral(":/YouTube/images/img_chatroom_wait_new.svg"));

    // An app trigger: the connect picture joins the count, and a new query goes out.
    m_app.publishLive(kWatchCount, "Amy", "watchingCount", "1,5k");
    QTRY_COMPARE(face->countLabel()->text(), QStringLiteral("1,5k"));
    QJsonObject out;
    action->eventReceived({{"event", QJsonObject{{"type", "orv.kx.plugin.event.app.triggered"}}}}, out);
    // The answer is filled in during the call itself, so it can be checked at once, while the
    // query that goes out has to be waited for.
    QCOMPARE(out.value("success").toBool(), true);
    QVERIFY(!face->countLabel()->isHidden());
    QCOMPARE(face->countLabel()->text(), QStringLiteral("1,5k"));
    QVERIFY(!face->statusPicture()->isHidden());
    QCOMPARE(face->statusPicturePath(), QStringLiteral(":/YouTube/images/img_chatroom_connect.svg"));
    // Two queries came from the first pass and one from the trigger, which asks for the current
    // user alone.
    QTRY_COMPARE(m_app.liveQueries.size(), 3);
    QCOMPARE(m_app.liveQueries.last().value("userName").toString(), QStringLiteral("Amy"));
    QCOMPARE(m_app.liveQueries.last().value("accessToken").toString(), kTokenA);
    // "-99": no count.
    m_app.publishLive(kWatchCount, "Amy", "watchingCount", "-99");
    QTRY_VERIFY(face->statusPicture()->isHidden());
    QCOMPARE(face->countLabel()->text(), QStringLiteral("- -"));

    // The accounts cleared: any result now shows no count.
    m_app.rcc->sendSubjectMessage("remote.subject.clear.youtube.account.events",
                                  {{"task", "remote.command.clear.youtube.account"}});
    // Clearing removes the account names, yet the current user stays Amy, so she can be matched
    // again once she is linked anew.
    QTRY_COMPARE(action->accountNames().size(), 0);
    QCOMPARE(action->currentUserName(), QStringLiteral("Amy"));
    m_app.publishLive(kWatchCount, "Bob", "watchingCount", "5");
    QTest::qWait(100);
    // With no account listed, Bob's 5 is not shown either.
    QCOMPARE(face->countLabel()->text(), QStringLiteral("- -"));
    // An app trigger without the account listed sends nothing.
    const int before = int(m_app.liveQueries.size());
    action->eventReceived({{"event", QJsonObject{{"type", "orv.kx.plugin.event.app.triggered"}}}}, out);
    QTest::qWait(100);
    // That something does not happen cannot be polled for, so a short fixed wait gives an unwanted
    // query the time to arrive before the counts are compared.
    QCOMPARE(int(m_app.liveQueries.size()), before);
}

void TestYoutubeActions::subscriberAndChatResults()
{
    m_app.host.youtube.insert("Amy", {"id-a", kTokenA});
    auto subscribe = makeAction<PluginYoutubeLiveSubscribe>(1);
    auto chat = makeAction<PluginYoutubeLiveChatbox>(1);
    // Two actions with one account each give two queries.
    QTRY_COMPARE_WITH_TIMEOUT(m_app.liveQueries.size(), 2, 10000);
    m_app.publishLive(kSubscribe, "Amy", "subscribeContent", "12.3K subscribers");
    // The text is shown as published, words included; the face does not cut it down to the number.
    QTRY_COMPARE(subscribe->face()->counterLabel()->text(), QStringLiteral("12.3K subscribers"));
    // "0" is the page without a count: the face keeps its text.
    m_app.publishLive(kSubscribe, "Amy", "subscribeContent", "0");
    m_app.publishLive(kSubscribe, "Bob", "subscribeContent", "9");
    m_app.publishLive(kChatStatus, "Amy", "chatStatus", "active");
    QTRY_COMPARE(chat->face()->status(), int(Active));
    QCOMPARE(subscribe->face()->counterLabel()->text(), QStringLiteral("12.3K subscribers"));
    // An active chat hides the status panel, which would otherwise cover the messages.
    QVERIFY(!chat->face()->statusPanelVisible());
    m_app.publishLive(kChatContent, "Amy", "chatContent", QJsonArray{message("Bob", "hello")});
    QTRY_COMPARE(chat->face()->messageCount(), 1);
    // Another user's status, or an unknown one, changes nothing.
    m_app.publishLive(kChatStatus, "Bob", "chatStatus", "ready");
    m_app.publishLive(kChatStatus, "Amy", "chatStatus", "paused");
    m_app.publishLive(kChatContent, "Bob", "chatContent", QJsonArray{message("x", "y")});
    // A real count after the ignored "0" is taken again: the "0" is skipped and does not freeze
    // the face.
    m_app.publishLive(kSubscribe, "Amy", "subscribeContent", "13K");
    QTRY_COMPARE(subscribe->face()->counterLabel()->text(), QStringLiteral("13K"));
    QCOMPARE(chat->face()->status(), int(Active));
    QCOMPARE(chat->face()->messageCount(), 1);
    // "ready": the chat clears and waits for the stream.
    m_app.publishLive(kChatStatus, "Amy", "chatStatus", "ready");
    // The service's word "ready" means that the chat exists but the stream has not begun, so it
    // maps to the waiting status, and the one message shown so far goes.
    QTRY_COMPARE(chat->face()->status(), int(WaitingStream));
    QCOMPARE(chat->face()->messageCount(), 0);
    QCOMPARE(chat->face()->statusText(), QStringLiteral("Waiting to stream…"));
    // An app trigger on the subscriber action does nothing.
    const int before = int(m_app.liveQueries.size());
    QJsonObject out;
    subscribe->eventReceived({{"event", QJsonObject{{"type", "orv.kx.plugin.event.app.triggered"}}}}, out);
    QTest::qWait(100);
    QCOMPARE(int(m_app.liveQueries.size()), before);
}

void TestYoutubeActions::refreshChoiceAndSettingsEdits()
{
    m_app.host.youtube.insert("Amy", {"id-a", kTokenA});
    m_app.host.youtube.insert("Bob", {"id-b", kTokenB});
    // The stored settings are complete and name a linked user, so the first pass has nothing to
    // take over. That is why no save may follow below.
    auto chat = makeAction<PluginYoutubeLiveChatbox>(0, {{"username", "Amy"}, {"titlelist", QJsonArray{"Chat"}}, {"font_size", "Standard"},
                                                         {"font_size_value", 20}, {"font_family", "Arial"}});
    QSignalSpy sent(chat.get(), &KXPlugin::eventSent);
    QTRY_COMPARE_WITH_TIMEOUT(m_app.liveQueries.size(), 2, 10000);
    QVERIFY(chat->view()->refreshButton()->isEnabled());
    QCOMPARE(setSettingsEvents(sent).size(), 0);
    // The user picks Bob.
    QComboBox* box = chat->view()->accountBox();
    // Moving the index from the test counts as the user's choice. The view keeps quiet only while
    // its own methods change the box, see viewsReportOnlyTheUsersChoices.
    box->setCurrentIndex(box->findText("Bob"));
    // The choice takes effect within the call, without a trip over the server, so the name and the
    // status are checked without waiting. Only the query has to travel.
    QCOMPARE(chat->currentUserName(), QStringLiteral("Bob"));
    QCOMPARE(chat->face()->status(), int(Connecting));
    QTRY_COMPARE(m_app.liveQueries.size(), 3);
    QCOMPARE(m_app.liveQueries.last().value("userName").toString(), QStringLiteral("Bob"));
    QCOMPARE(m_app.liveQueries.last().value("accessToken").toString(), kTokenB);
    QCOMPARE(setSettingsEvents(sent).size(), 1);
    QCOMPARE(payloadOf(setSettingsEvents(sent).last()).value("username").toString(), QStringLiteral("Bob"));
    // The refresh button asks again.
    m_app.publishLive(kChatStatus, "Bob", "chatStatus", "active");
    // Brought to Active first, so that the change back to Connecting after the click can only come
    // from the button.
    QTRY_COMPARE(chat->face()->status(), int(Active));
    QTest::mouseClick(chat->view()->refreshButton(), Qt::LeftButton);
    QCOMPARE(chat->face()->status(), int(Connecting));
    QTRY_COMPARE(m_app.liveQueries.size(), 4);
    // The font size chooser.
    QComboBox* sizes = chat->view()->fontSizeBox();
    // Entry 2 is "Big" with 28, replacing the stored "Standard" with 20. Name and number are saved
    // together and must stay a matching pair.
    sizes->setCurrentIndex(2);
    const QJsonObject payload = payloadOf(setSettingsEvents(sent).last());
    QCOMPARE(payload.value("font_size").toString(), QStringLiteral("Big"));
    QCOMPARE(payload.value("font_size_value").toInt(), 28);
    // A title edit out of range changes nothing; in range it is stored.
    const int events = int(setSettingsEvents(sent).size());
    // Raised by name, without typing into the view. The title list holds one entry, so 0 is its
    // only valid index; 5 must neither grow the list nor cause a save.
    QMetaObject::invokeMethod(chat->view(), "titleChanged", Q_ARG(int, 5), Q_ARG(QString, "far"));
    QCOMPARE(int(setSettingsEvents(sent).size()), events);
    QMetaObject::invokeMethod(chat->view(), "titleChanged", Q_ARG(int, 0), Q_ARG(QString, "Live chat"));
    QCOMPARE(payloadOf(setSettingsEvents(sent).last()).value("titlelist").toArray(), QJsonArray{"Live chat"});
    // The update-settings event answers with the current payload.
    QJsonObject out;
    chat->eventReceived({{"event", QJsonObject{{"type", "orv.kx.plugin.event.update.settings"}}}}, out);
    // Two more than before: one save for the title at index 0 and one for the answer to the
    // update-settings event. The edit at index 5 added none.
    QCOMPARE(int(setSettingsEvents(sent).size()), events + 2);
    QCOMPARE(out.value("success").toBool(), true);
    // The login button asks for the login page.
    QTest::mouseClick(chat->view()->loginButton(), Qt::LeftButton);
    // start gives the dispatcher a handler for the token query alone, so the login request is
    // looked for among the unsupported tasks.
    QTRY_VERIFY(m_app.dispatcher.unsupported.contains("remote.command.update.setting.loginpage"));
}

void TestYoutubeActions::payloads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QString>("user");
    // Preset and payload hold different titles and icons, so each row shows which of the two was
    // read.
    const QJsonObject preset{{"titlelist", QJsonArray{"P"}}, {"iconlist", QJsonArray{":/p.png"}}};
    const QJsonObject payload{{"titlelist", QJsonArray{"T"}}, {"iconlist", QJsonArray{":/t.png"}}, {"username", "u"}};
    QTest::newRow("watching default") << "watching" << QJsonObject() << QStringList{"Watching Now"}
                                      << QStringList{":/YouTube/images/touchpanel_widget_yt_view.png"} << "";
    QTest::newRow("subscribe default") << "subscribe" << QJsonObject() << QStringList{"Subscriber"}
                                       << QStringList{":/YouTube/images/touchpanel_widget_yt_sub.png"} << "";
    QTest::newRow("chat default") << "chat" << QJsonObject() << QStringList{""}
                                  << QStringList{":/YouTube/images/touchpanel_widget_yt_chatbox.png"} << "";
    QTest::newRow("empty payload") << "watching" << QJsonObject{{"payload", QJsonObject()}}
                                   << QStringList{"Watching Now"}
                                   << QStringList{":/YouTube/images/touchpanel_widget_yt_view.png"} << "";
    // The preset replaces the payload as a whole and is not merged with it: the user comes out
    // empty although the payload names "u".
    QTest::newRow("preset wins") << "subscribe" << QJsonObject{{"preset", preset}, {"payload", payload}}
                                 << QStringList{"P"} << QStringList{":/p.png"} << "";
    QJsonObject v2 = payload;
    // A higher version is read like any other; the number does not make the payload invalid.
    v2.insert("version", 2);
    QTest::newRow("version 2") << "watching" << QJsonObject{{"payload", v2}} << QStringList{"T"}
                               << QStringList{":/t.png"} << "u";
    QTest::newRow("no version") << "chat" << QJsonObject{{"payload", payload}} << QStringList{"T"}
                                << QStringList{":/t.png"} << "u";
}

void TestYoutubeActions::payloads()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, settings);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, icons);
    QFETCH(QString, user);
    std::unique_ptr<YoutubeLiveAction> action;
    if (kind == "watching")
        action = std::make_unique<PluginYoutubeWatching>(0);
    else if (kind == "subscribe")
        action = std::make_unique<PluginYoutubeLiveSubscribe>(0);
    else
        action = std::make_unique<PluginYoutubeLiveChatbox>(0);
    QVERIFY(action->init("p", settings));
    QCOMPARE(action->payload().titlelist, titles);
    QCOMPARE(action->payload().iconlist, icons);
    QCOMPARE(action->currentUserName(), user);
    const QJsonObject json = action->payload().toJson();
    // Written as 1 whatever was read, also for the row that came in with version 2.
    QCOMPARE(json.value("version").toInt(), 1);
    // The font settings belong to the chat alone, so the other two actions must not write them.
    QCOMPARE(json.contains("font_size_value"), kind == "chat");
    // Of the rows only "no version" gets here: a chat payload that has content but no font size.
    // The missing number is read as 0.
    if (kind == "chat" && settings.contains("payload") && !settings["payload"].toObject().isEmpty())
        QCOMPARE(action->payload().fontSizeValue, 0); // stored without a size
    QVERIFY(greeted(action.get(), int(m_app.tokenQueries.size()) - 1));
}

// ---- the chat face

void TestYoutubeActions::chatColoursStatusesAndEscaping()
{
    WidgetIconYoutubeLiveChatbox face(PluginMultiLayout::Layout2x4);
    // A fresh face has no status yet; -1 lies outside the known values 0 to 3, so the first real
    // status counts as a change.
    QCOMPARE(face.status(), -1);
    QCOMPARE(face.statusText(), QString());
    face.updateStatus(Active);
    QVERIFY(!face.statusPanelVisible());
    face.updateStatus(Active);
    QVERIFY(!face.statusPanelVisible());
    face.updateStatus(Connecting);
    QVERIFY(face.statusPanelVisible());
    QCOMPARE(face.statusText(), QStringLiteral("Connecting…"));
    QCOMPARE(face.statusPicturePath(), QStringLiteral(":/YouTube/images/img_chatroom_connect.svg"));
    // A status outside 0-3 is only stored.
    face.updateStatus(YoutubeLiveStatus(5));
    QCOMPARE(face.status(), 5);
    // The text of the last known status stays, because an unknown value brings no text or picture
    // of its own.
    QCOMPARE(face.statusText(), QStringLiteral("Connecting…"));
    face.updateStatus(Active);
    QVERIFY(!face.statusPanelVisible());

    // A message's text comes as the page's markup: a viewer's typed <b>x</b>
    // as entities, shown as typed and never as bold text.
    face.updateChatboxContent({message("Amy", "&lt;b&gt;x&lt;/b&gt;"), message("Bob", "second")});
    const QString doc = face.document();
    // The author colours alternate from message to message: the first is orange, the second
    // yellow. Their positions also prove the order of the lines.
    const qsizetype first = doc.indexOf("#ff9900");
    const qsizetype second = doc.indexOf("#d8d828");
    QVERIFY(first >= 0 && second > first);
    QVERIFY(doc.contains("&lt;b&gt;x&lt;/b&gt;"));
    QVERIFY(!doc.contains("<b>x</b>"));
    // The plain text of the view has the entities resolved, so it shows what a reader sees: the
    // tag as typed characters.
    QVERIFY(face.chatView()->toPlainText().contains("<b>x</b>"));
    // The third message (next batch) is orange again: two so far.
    face.updateChatboxContent({message("Cid", "third")});
    QCOMPARE(face.document().count("#ff9900"), 2);
    // A picture piece that is not cached yields an img with an empty source,
    // an author text with markup stays text.
    face.clearChatboxContent();
    QCOMPARE(face.messageCount(), 0);
    // After a clear only the shell is left, with the background colour still in it, so the empty
    // face keeps its look.
    QCOMPARE(face.document(), QStringLiteral("<html><body style=\"background-color: #101010\"></body></html>"));
    face.updateChatboxContent({QJsonObject{{"id", QJsonArray{part("text", "<img src=x>")}},
                                           {"message", QJsonArray{part("text", "\"quoted\"")}}}});
    // Author and message text are treated differently: a tag in the author's name is escaped and
    // stays readable, whereas a tag in the message is taken for the page's markup and dropped.
    QVERIFY(face.document().contains("&lt;img src=x&gt;"));
    QVERIFY(!face.document().contains("<img src=x>"));
}

// The text a message's markup shows: entities decoded once, the page's own
// tags and comments dropped, then escaped for the view.
void TestYoutubeActions::chatTextIsThePagesMarkupDecodedOnce_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ampersands") << "&amp;&amp;&amp;&amp;" << "&&&&";
    QTest::newRow("typed tag") << "&lt;img src=x onerror=alert(1)&gt;" << "<img src=x onerror=alert(1)>";
    // One decoding turns "&amp;lt;" into "&lt;", which is what the viewer typed. A second one
    // would turn it into "<" and make a tag of it.
    QTest::newRow("typed entity") << "&amp;lt;b&amp;gt;" << "&lt;b&gt;";
    // Named, decimal and hexadecimal forms all count: "&#x41;" is 65 and gives A, "&#66;" gives B.
    QTest::newRow("quotes and numbers") << "&quot;a&quot; &#39;b&#39; &#x41;&#66;" << "\"a\" 'b' AB";
    QTest::newRow("no-break space") << "a&nbsp;b" << "a b"; // the view's plain text has a space for it
    // A closing tag without its opening one and a whole comment vanish, and the text on both sides
    // stays.
    QTest::newRow("closing tags and comments") << "one</a> two<!--css-build:shady--></span>" << "one two";
    QTest::newRow("page tag") << "<b>x</b>" << "x";
    // What names no character stays as it was written: an unknown name, zero, half of a surrogate
    // pair, and a number beyond the Unicode range. A lone "&" or ";" is ordinary text.
    QTest::newRow("unknown and broken entities") << "&bogus; &#0; &#xd800; &#99999999; & ;" << "&bogus; &#0; &#xd800; &#99999999; & ;";
    // A tag that is not closed runs to the end of the text, so everything from its "<" on is
    // dropped.
    QTest::newRow("tag cut off") << "end<span" << "end";
}

void TestYoutubeActions::chatTextIsThePagesMarkupDecodedOnce()
{
    QFETCH(QString, markup);
    QFETCH(QString, shown);
    WidgetIconYoutubeLiveChatbox face(PluginMultiLayout::Layout2x4);
    face.updateChatboxContent({QJsonObject{{"id", QJsonArray{part("text", "Amy")}},
                                           {"message", QJsonArray{part("text", markup)}}}});
    // The author and ": " stand in front of every line, so the expected text is the whole line and
    // extra characters would show up too.
    QCOMPARE(face.chatView()->toPlainText(), QStringLiteral("Amy: ") + shown);
    QVERIFY(!face.document().contains("<img src=x"));
    QVERIFY(!face.document().contains("<b>"));
}

void TestYoutubeActions::chatHistoryBoundAndFont()
{
    WidgetIconYoutubeLiveChatbox face(PluginMultiLayout::Layout2x2);
    face.updateStatus(Active);
    // The scroll bar has a range only after the widget has been laid out, which the checks on it
    // below rely on.
    face.show();
    QJsonArray batch;
    for (int i = 0; i < 150; ++i)
        batch.append(message(QStringLiteral("user%1").arg(i), QStringLiteral("line %1").arg(i)));
    face.updateChatboxContent(batch);
    QCOMPARE(face.messageCount(), 100);
    // The "<" marks the end of the line's text, so that the number is matched in full and not as
    // the beginning of a longer one.
    QVERIFY(!face.document().contains("line 49<"));
    QVERIFY(face.document().contains("line 50<"));
    QVERIFY(face.document().contains("line 149<"));
    // The newest line at the bottom edge.
    QScrollBar* bar = face.chatView()->verticalScrollBar();
    // Checked first because with an empty range the next comparison would be 0 against 0 and prove
    // nothing.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    // A font change applies to later batches only.
    face.clearChatboxContent();
    face.updateChatboxContent({message("a", "before")});
    face.updateFontSize(28);
    face.updateFontFamily("DejaVu Sans");
    face.updateChatboxContent({message("b", "after")});
    const QString doc = face.document();
    const qsizetype cut = doc.indexOf("after");
    // Each message carries its font in its own markup, fixed when it is rendered. The first keeps
    // 20px and Arial, while the part after the first closing div, the second message, has the new
    // values.
    QVERIFY(doc.left(cut).contains("font-size:20px"));
    QVERIFY(doc.left(cut).contains("'Arial'"));
    QVERIFY(doc.mid(doc.indexOf("</div>")).contains("font-size:28px"));
    QVERIFY(doc.mid(doc.indexOf("</div>")).contains("'DejaVu Sans'"));
}

void TestYoutubeActions::chatBadBatches_data()
{
    QTest::addColumn<QJsonArray>("batch");
    QTest::addColumn<QString>("plain");
    // Neither 42 nor "text" is an object. Both are read as empty messages, so each leaves just the
    // separator.
    QTest::newRow("element no object") << QJsonArray{42, "text"} << ": : ";
    QTest::newRow("missing arrays") << QJsonArray{QJsonObject{}} << ": ";
    QTest::newRow("part without type")
        << QJsonArray{QJsonObject{{"id", QJsonArray{QJsonObject{{"payload", "nobody"}}, part("text", "Amy")}},
                                  {"message", QJsonArray{part("video", "v"), 7, part("text", "hi")}}}}
        << "Amy: hi";
    // A string or an object in place of an array counts as an empty array: nothing is shown from
    // it, and the message itself stays.
    QTest::newRow("arrays of the wrong kind")
        << QJsonArray{QJsonObject{{"id", "Amy"}, {"message", QJsonObject{{"type", "text"}}}}} << ": ";
}

void TestYoutubeActions::chatBadBatches()
{
    QFETCH(QJsonArray, batch);
    QFETCH(QString, plain);
    WidgetIconYoutubeLiveChatbox face(PluginMultiLayout::Layout4x3);
    face.updateChatboxContent(batch);
    // Broken elements still count as messages, one div each. So the history bound and the
    // alternating colours see the same number as the batch had.
    QCOMPARE(face.messageCount(), int(batch.size()));
    QCOMPARE(face.document().count("<div"), int(batch.size()));
    // The view puts line breaks between messages and may leave blanks at the ends. Both sides are
    // reduced alike: two empty messages become ": :".
    QCOMPARE(face.chatView()->toPlainText().remove('\n').trimmed(), plain.trimmed().remove('\n'));
}

void TestYoutubeActions::chatWaitsForPicturesInOrder()
{
    FakeYouTubePages pages;
    QVERIFY(pages.start());
    pages.setPicture("/p/photo.png");
    const QString photo = pages.url("/p/photo.png");
    WidgetIconYoutubeLiveChatbox face(PluginMultiLayout::Layout2x4);
    face.updateChatboxContent({QJsonObject{{"id", QJsonArray{part("img", photo), part("text", "Amy")}},
                                           {"message", QJsonArray{part("text", "first")}}}});
    // The second batch waits behind the first, which waits for its picture.
    face.updateChatboxContent({message("Bob", "second")});
    // Bob's batch needs no picture, yet it is held back as well. Shown at once, it would overtake
    // Amy's earlier message.
    QCOMPARE(face.messageCount(), 0);
    QCOMPARE(face.waitingBatches(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(face.messageCount(), 2, 10000);
    const QString doc = face.document();
    QVERIFY(doc.indexOf("first") < doc.indexOf("second"));
    // Asks the shared picture cache for the local file. The document refers to that file and not
    // to the address the picture came from.
    const QString cached = ChatboxSessionManager::getInstance()->urlToFilename(QUrl(photo));
    QVERIFY(!cached.isEmpty());
    QVERIFY(doc.contains(QStringLiteral("<img src=\"%1\" width=\"24\"/>").arg(cached.toHtmlEscaped())));
    // Cached now: a later batch with it renders at once.
    face.updateChatboxContent({QJsonObject{{"id", QJsonArray{part("img", photo)}}}});
    // Checked without waiting: with the picture in the cache the batch is rendered within the
    // call, as message 3.
    QCOMPARE(face.messageCount(), 3);
    // A clear drops a batch still waiting.
    LoopbackHttpServer slow;
    QVERIFY(slow.listen());
    LoopbackHttpServer::Route hang;
    // This route does not answer, so the batch stays in the queue for as long as the test needs
    // it.
    hang.hang = true;
    slow.setRoute("/slow.png", hang);
    face.updateChatboxContent({QJsonObject{{"message", QJsonArray{part("img", slow.url("/slow.png").toString())}}}});
    QCOMPARE(face.waitingBatches(), 1);
    face.clearChatboxContent();
    QCOMPARE(face.waitingBatches(), 0);
    face.updateChatboxContent({message("Cid", "after clear")});
    // The clear empties the queue as well as the shown lines. Had the batch stayed, "after clear"
    // would be stuck behind a picture that does not come.
    QCOMPARE(face.messageCount(), 1);
}

void TestYoutubeActions::chatFaceDeletedWhileAPictureIsSlow()
{
    LoopbackHttpServer slow;
    QVERIFY(slow.listen());
    LoopbackHttpServer::Route late;
    // Long enough for the face to be deleted between request and reply. The wait of 600 ms at the
    // end is twice as long, so the reply falls within it.
    late.delayMs = 300;
    late.body = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=");
    late.contentType = "image/png";
    slow.setRoute("/late.png", late);
    auto face = std::make_unique<WidgetIconYoutubeLiveChatbox>(PluginMultiLayout::Layout3x4);
    face->updateChatboxContent({QJsonObject{{"message", QJsonArray{part("img", slow.url("/late.png").toString())}}}});
    // The request must have reached the server before the face goes; otherwise no reply would be
    // under way and the case would test nothing.
    QTRY_COMPARE(slow.hitCount("/late.png"), 1);
    // Destroys the face with its download still open. There is no value to compare afterwards: the
    // case passes if the late reply does not bring the program down.
    face.reset();
    // The reply still comes; nobody is left to take it.
    QTest::qWait(600);
}

void TestYoutubeActions::faceLayouts_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("panel");
    // The panel's x leaves equal margins around the same 240 pixels in all layouts: 308 - 2 * 34,
    // 466 - 2 * 113 and 624 - 2 * 192.
    QTest::newRow("2x2") << 2 << QSize(308, 224) << QPoint(34, 7);
    QTest::newRow("2x4") << 3 << QSize(308, 456) << QPoint(34, 83);
    QTest::newRow("3x4") << 7 << QSize(466, 456) << QPoint(113, 83);
    QTest::newRow("4x3") << 8 << QSize(624, 340) << QPoint(192, 45);
    // 6 is none of the four layouts above and gets the size and the panel position of the 2x4 one.
    QTest::newRow("unknown") << 6 << QSize(308, 456) << QPoint(34, 83);
}

void TestYoutubeActions::faceLayouts()
{
    QFETCH(int, layout);
    QFETCH(QSize, size);
    QFETCH(QPoint, panel);
    // The braces are needed: with round brackets the line would declare a function with a
    // parameter named layout, not a face.
    WidgetIconYoutubeLiveChatbox face{PluginMultiLayout::PluginIconViewerLayout(layout)};
    QCOMPARE(face.size(), size);
    QCOMPARE(face.chatView()->size(), size);
    // Found by its object name, so renaming the widget in the form breaks this line; findChild
    // then returns null.
    QCOMPARE(face.findChild<QWidget*>("widgetStatus")->pos(), panel);
    // The count faces, for the two layouts of the actions.
    QCOMPARE(PluginYoutubeWatching(0).face()->size(), QSize(308, 224));
    QCOMPARE(PluginYoutubeWatching(1).face()->size(), QSize(308, 108));
    // A count action knows just two sizes, and 4 falls to the smaller one, the same as layout 1.
    QCOMPARE(PluginYoutubeLiveSubscribe(4).face()->size(), QSize(308, 108));
}

// ---- the views

void TestYoutubeActions::viewsReportOnlyTheUsersChoices()
{
    WidgetPropertyYoutubeLiveChatbox view;
    QSignalSpy sizes(&view, &WidgetPropertyYoutubeLiveChatbox::fontSizeChanged);
    QSignalSpy families(&view, &WidgetPropertyYoutubeLiveChatbox::fontFamilyTextChanged);
    QSignalSpy accounts(&view, &WidgetPropertyYoutubeBase::accountTextChanged);
    // From here to the check of the sum below, everything is changed through the view's own
    // methods, as the action does it. If these steps raised the signals, the action would take its
    // own updates for the user's choices and save them.
    view.initFontSize();
    view.initFontFamily();
    view.activeFontSize("Big");
    view.activeFontFamily(view.fontFamilyBox()->itemText(view.fontFamilyBox()->count() - 1));
    view.updateAccountList("amy");
    view.updateAccountList("Amy");
    // A name already listed is not added again, but upper and lower case differ: "amy" and "Amy"
    // are two entries, hence the count of 2.
    view.updateAccountList("amy");
    view.activeAccount("Amy");
    // An unknown name leaves the selection alone, so Amy stays selected and the note stays hidden.
    // Deselecting is the job of disableAccount.
    view.activeAccount("nobody");
    QCOMPARE(view.accountBox()->count(), 2);
    QCOMPARE(view.accountBox()->currentText(), QStringLiteral("Amy"));
    QVERIFY(view.invalidNote()->isHidden());
    view.disableAccount();
    QCOMPARE(view.accountBox()->currentIndex(), -1);
    QVERIFY(!view.invalidNote()->isHidden());
    QCOMPARE(view.invalidNote()->text(), QStringLiteral("Invalid selection, please try again."));
    QCOMPARE(sizes.size() + families.size() + accounts.size(), 0);
    QCOMPARE(view.fontSizeBox()->count(), 3);
    // The user's choices.
    view.fontSizeBox()->setCurrentIndex(1);
    QCOMPARE(sizes.size(), 1);
    QCOMPARE(sizes.first().at(0).toString(), QStringLiteral("Middle"));
    QCOMPARE(sizes.first().at(1).toInt(), 24);
    view.accountBox()->setCurrentIndex(0);
    QCOMPARE(accounts.size(), 1);
    QCOMPARE(accounts.first().at(0).toString(), QStringLiteral("amy"));
    // A size stored in another language selects nothing new.
    view.activeFontSize("Mittel");
    // The stored word is not among the English entries, so the box keeps Middle at index 1 and
    // does not jump to a default.
    QCOMPARE(view.fontSizeBox()->currentIndex(), 1);
    view.clearAccount();
    QCOMPARE(view.accountBox()->count(), 0);
    // Still one report: emptying the list is done by the view and is no choice of the user.
    QCOMPARE(accounts.size(), 1);
    view.enableRefresh(false);
    QVERIFY(!view.refreshButton()->isEnabled());
    QSignalSpy refresh(&view, &WidgetPropertyYoutubeLiveChatbox::refreshStatus);
    view.enableRefresh(true);
    QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
    QCOMPARE(refresh.size(), 1);

    WidgetPropertyYoutubeWatching watching;
    QCOMPARE(watching.size(), QSize(824, 234));
    // The view's style sheet reaches the widgets of the form.
    watching.show();
    // A style sheet takes effect when the widgets are shown, so the colour is read only after the
    // window is up.
    QVERIFY(QTest::qWaitForWindowExposed(&watching));
    QCOMPARE(watching.invalidNote()->palette().color(QPalette::WindowText), QColor(161, 161, 161));
    QCOMPARE(watching.loginButton()->toolTip(), QStringLiteral("Add account"));
    QSignalSpy login(&watching, &WidgetPropertyYoutubeBase::loginAccount);
    QTest::mouseClick(watching.loginButton(), Qt::LeftButton);
    QCOMPARE(login.size(), 1);
}

void TestYoutubeActions::filterNotSupportFont()
{
    // Terminal is there twice and is kept once, at its first place; Marlett and Webdings are
    // symbol fonts and go. The list is changed in place and the order of the rest stays.
    QList<QString> families{"Arial", "Terminal", "Marlett", "Terminal", "DejaVu Sans", "Webdings"};
    WidgetPropertyYoutubeLiveChatbox::filterNotSupportFont(families);
    QCOMPARE(families, (QList<QString>{"Arial", "Terminal", "DejaVu Sans"}));
}

// ---- the library object

void TestYoutubeActions::libraryServiceLifetimeAndTasks()
{
    YouTubeDll dll;
    QVERIFY(dll.loadConfig());
    CountingRcc rcc;
    dll.startService(&rcc, QJsonObject());
    YoutubeLiveServices* first = dll.service();
    QVERIFY(first);
    // The service registers one handler for each of the three live queries.
    QCOMPARE(rcc.adds, 3);
    dll.startService(&rcc, QJsonObject());
    // A second start first takes down the running service: 3 removals, then 3 new registrations.
    // The map again holds 3 names and no handler of the old service.
    QCOMPARE(rcc.removes, 3);
    QCOMPARE(rcc.adds, 6);
    QCOMPARE(rcc.handlers.size(), 3);
    QVERIFY(dll.service());
    QJsonObject reply;
    // Task names are compared exactly: a capital letter or a trailing blank makes another task,
    // which is ignored without a reply.
    for (const QString& name : {QStringLiteral("Suspend"), QStringLiteral("suspend "), QStringLiteral("wakeUp")}) {
        dll.onTask({{"task", name}}, reply);
        QVERIFY(reply.isEmpty());
    }
    // A task that is not a string must be passed over like an unknown name.
    dll.onTask({{"task", 7}}, reply);
    dll.onTask({{"task", "suspend"}}, reply);
    QVERIFY(reply.isEmpty());
    dll.stopService();
    QCOMPARE(rcc.handlers.size(), 0);
    QVERIFY(!dll.service());
    // Stopping twice, and sending a task with no service running, must do nothing; the calls have
    // no result to check.
    dll.stopService();
    dll.onTask({{"task", "suspend"}}, reply);
    QCOMPARE(dll.mapping().size(), 4);
    QVERIFY(dll.mapping().contains("LAB_SIDEBAR_YT_MESSAGE"));
    QVERIFY(!dll.mapping().contains("LAB_SIDEBAR_YT_SUBSCRIBE"));
    // makeWidget hands the object over to the caller, so the unique_ptr has to take it. Its layout
    // 2 gives 466 x 456, the size that the chat face lists under its own number 7: the two
    // numberings are not the same.
    std::unique_ptr<KXPlugin> chat(dll.makeWidget("com.orvane.youtube.chatbox", 2));
    QVERIFY(chat);
    QCOMPARE(chat->m_category, QStringLiteral("com.orvane.youtube.chatbox"));
    QCOMPARE(chat->pluginWidget()->size(), QSize(466, 456));
    // The identifier is matched by case as well, and an unknown one gives null, not a default
    // action.
    QVERIFY(!dll.makeWidget("com.orvane.youtube.Chatbox", 0));
}

void TestYoutubeActions::noLogLineHoldsAToken()
{
    // The message names the token that was found, which tells at once whose account leaked and so
    // narrows down the case.
    for (const QString& token : {kTokenA, kTokenB, kTokenC})
        QVERIFY2(!LogCapture::contains(token), qPrintable(token));
}

ORV_WEBENGINE_TEST_MAIN(TestYoutubeActions)
#include "tst_youtube_actions.moc"
