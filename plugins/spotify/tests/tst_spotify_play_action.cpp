// The play/pause action over real loopback connections: made by
// SpotifyDll::makeWidget, its agent opens the application's command server
// and a recording service on the server takes the Spotify tasks and
// broadcasts the pushes a test gives. The tests press the key, read the
// face and drive the device drop-down of the pane.

#include "SpotifyTestSupport.h"

#include "OrvClock.h"
#include "actions/SpotifyPlayWidget.h"
#include "constants/OrvKxPluginEventType.h"
#include "library/SpotifyDll.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTranslator>
#include <QtGui/QStandardItemModel>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>

using namespace SpotifyTest;
using namespace OrvKxPluginEventType;

namespace {

const QByteArray kSecret = QByteArrayLiteral("spotify-play-test-secret");
const QString kSubject = QStringLiteral("remote.subject.spotify");
const QString kInvalid = QStringLiteral("Invalid selection, please try again.");
const QString kSelect = QStringLiteral("Please select a device.\nThe device must be turned on and connected to Spotify.");
// Rig registers a recorder for these four tasks and no others, so received and count() can show
// only these names.
const QStringList kTasks{"SpotifyQueryAuthorizationState", "SpotifyQueryDevices", "SpotifyPlay", "SpotifyPause"};

// A test declares its Rig before the action made on it, so the action is destroyed first, while
// the server it is connected to still exists. The task handlers capture this, so a Rig has to stay
// where it was built; helpers take it by reference.
struct Rig
{
    Rig()
    {
        // The result is kept in ok because a test can only check it once the constructor has
        // returned; tests using a Rig do so before making an action.
        ok = rcc.init();
        // The handlers record and send no reply. What the action learns about authorisation,
        // devices and player comes from the pushes a test makes itself.
        for (const QString& task : kTasks)
            rcc.addExternalTaskHandler(task, [this](QWebSocket&, const QJsonObject& m) { received.append(m); });
    }
    void push(const QJsonObject& message) { rcc.sendSubjectMessage(kSubject, message); }
    int count(const QString& task) const
    {
        return int(std::count_if(received.begin(), received.end(),
                                 [&](const QJsonObject& m) { return m.value("task").toString() == task; }));
    }
    // Keeps arrival order and leaves out the authorisation and device queries, so a test can
    // expect exactly one command after a press whatever queries came in around it.
    QList<QJsonObject> commands() const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& m : received)
            if (m.value("task") == "SpotifyPlay" || m.value("task") == "SpotifyPause")
                out.append(m);
        return out;
    }
    void authorize()
    {
        push(QJsonObject{{"task", "SpotifyQueryAuthorizationState"},
                         {"params", true},
                         {"configs", QJsonObject{{"product", "premium"}, {"user id", "u"}}}});
    }
    // The list goes out unchanged, which lets badDeviceEntries send entries that are not objects.
    void devices(const QJsonArray& list) { push(QJsonObject{{"task", "SpotifyQueryDevices"}, {"params", list}}); }
    // The device name is "Desk" for every id, so only deviceId and playing tell two pushes apart.
    void player(const QString& deviceId, bool playing)
    {
        push(QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"},
                         {"params", QJsonObject{{"is_playing", playing},
                                                {"device", QJsonObject{{"id", deviceId}, {"name", "Desk"}}}}}});
    }

    RemoteCommandController rcc{nullptr, nullptr, kSecret};
    QList<QJsonObject> received;
    bool ok = false;
};

QJsonArray twoDevices()
{
    return QJsonArray{QJsonObject{{"id", "d1"}, {"name", "Desk"}}, QJsonObject{{"id", "d2"}, {"name", "Phone"}}};
}

// Returns the payloads of the set-settings events in the order they were emitted. Events of other
// types are skipped, and absent keys read as empty JSON values, so they drop out too.
QList<QJsonObject> settingsOf(const QSignalSpy& spy)
{
    QList<QJsonObject> out;
    for (const QList<QVariant>& args : spy) {
        const QJsonObject event = args.at(0).toJsonObject().value(kFieldEvent).toObject();
        if (event.value(kFieldType).toString() == kSetSettingsEvent)
            out.append(event.value(kFieldPayload).toObject());
    }
    return out;
}

// The target is the same slot id that made() gives to init(). Whatever is written to out is
// dropped: the tests look at what reaches the server, which happens later over the socket, so
// callers have to wait after a press.
void press(KXPlugin* action)
{
    QJsonObject out;
    action->eventReceived(QJsonObject{{kFieldTarget, "slot-1"}, {kFieldEvent, QJsonObject{{kFieldType, kAppTriggeredEvent}}}},
                          out);
}

QLabel* paneLabel(KXPlugin* action)
{
    return action->propertyWidget()->findChild<QLabel*>(QStringLiteral("txtWarningMessage"));
}
bool paneShows(KXPlugin* action, const QString& text)
{
    // The tests never show the pane, so isVisible() would be false throughout. isVisibleTo()
    // instead tells whether the label would appear if the pane were shown.
    QLabel* label = paneLabel(action);
    return label->isVisibleTo(action->propertyWidget()) && label->text() == text;
}

// Made with payload, connected and subscribed.
std::unique_ptr<SpotifyPlayWidget> made(SpotifyDll& dll, Rig& rig, const QJsonObject& payload)
{
    // Only a connection beyond those already present counts as the new action's own.
    const int before = int(rig.rcc.clients().size());
    std::unique_ptr<SpotifyPlayWidget> action(qobject_cast<SpotifyPlayWidget*>(dll.makeWidget("com.orvane.spotify.play", 0)));
    if (!action)
        return nullptr;
    // An empty payload leaves out the "payload" key altogether instead of sending an empty object
    // under it.
    action->init(QStringLiteral("slot-1"), payload.isEmpty() ? QJsonObject() : QJsonObject{{"payload", payload}});
    // Waits for the connection, the subscription and the first authorisation query together, so a
    // push made right after this call has a subscriber to go to. On a timeout the caller gets
    // null, which it has to check before using the action.
    if (!QTest::qWaitFor([&] {
            const QList<RemoteClient>& clients = rig.rcc.clients();
            return clients.size() > before && clients.last().subjects.contains(kSubject)
                && rig.count("SpotifyQueryAuthorizationState") > 0;
        }, kWaitMs))
        return nullptr;
    return action;
}

// The stored name "Old desk" differs from the "Desk" that twoDevices() gives for d1, so a test can
// tell whether a shown name came from the settings or from a pushed list.
QJsonObject storedD1()
{
    return QJsonObject{{"version", 2}, {"titlelist", QJsonArray{"Pause", "Play"}},
                       {"iconlist", QJsonArray{"a.png", "b.gif"}}, {"DeviceId", "d1"}, {"DeviceName", "Old desk"}};
}

} // namespace

class TestSpotifyPlayAction : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before the tests, and calls pressDecision once for each row
    // that pressDecision_data adds.
    void initTestCase();
    void defaults();
    void pressDecision_data();
    void pressDecision();
    void notAuthorisedSendsNothing();
    void missingDeviceThenChoice();
    void emptyListNothingAssigned();
    void legacyPayload();
    void badDeviceEntries();

private:
    // installTranslator() takes no ownership, so the translator is a member and lives as long as
    // the test object.
    QTranslator m_translator;
    SpotifyDll m_dll;
};

void TestSpotifyPlayAction::initTestCase()
{
    // Some tests wait for captured log text, so the capture and the debug category are set up
    // before any action exists.
    LogCapture::install();
    QLoggingCategory::setFilterRules(QStringLiteral("orv.spotify.actions.debug=true"));
    OrvClock::setScale(0.2);
    // Loaded before any widget is made, because the tests compare against English texts such as
    // "Assign Device".
    QVERIFY(m_translator.load(QStringLiteral(":/Spotify/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestSpotifyPlayAction::defaults()
{
    std::unique_ptr<KXPlugin> action(m_dll.makeWidget("com.orvane.spotify.play", 0));
    auto* play = qobject_cast<SpotifyPlayWidget*>(action.get());
    QVERIFY(play);
    // The defaults come from initWithDefault() without a call to init(), so this test needs no
    // Rig.
    QVERIFY(play->initWithDefault());
    QCOMPARE(play->titleList(), QStringList({"Pause", "Play"}));
    for (const QString& icon : play->iconList())
        QVERIFY2(QFile::exists(icon), qPrintable(icon));
    QCOMPARE(play->pluginWidget()->size(), QSize(150, 108));
    QCOMPARE(play->propertyWidget()->size(), QSize(832, 234));
    for (const char* name : {"txtDeviceListTitle", "dropdownDeviceList", "btnRefreshDevice", "txtWarningMessage", "btnGoAuth"})
        QVERIFY2(play->propertyWidget()->findChild<QWidget*>(QLatin1String(name)), name);
    QCOMPARE(play->propertyWidget()->findChild<QLabel*>("txtDeviceListTitle")->text(), QStringLiteral("Assign Device"));
}

// The key command against the player state: the assigned device is "d1".
void TestSpotifyPlayAction::pressDecision_data()
{
    // The column names and types have to match the QFETCH lines in pressDecision.
    QTest::addColumn<QString>("playing");
    QTest::addColumn<bool>("isPlaying");
    QTest::addColumn<QJsonObject>("sent");
    QTest::addColumn<int>("face");
    const QJsonObject playD1{{"task", "SpotifyPlay"}, {"params", QJsonObject{{"device_id", "d1"}}}};
    // With d1 assigned and playing, a press pauses and the face is 1. If d1 is paused, or d2 is
    // the one playing, the face is 0 and a press sends play for d1.
    QTest::newRow("d1 playing") << "d1" << true << QJsonObject{{"task", "SpotifyPause"}} << 1;
    QTest::newRow("d1 paused") << "d1" << false << playD1 << 0;
    QTest::newRow("d2 playing") << "d2" << true << playD1 << 0;
}

void TestSpotifyPlayAction::pressDecision()
{
    QFETCH(QString, playing);
    QFETCH(bool, isPlaying);
    QFETCH(QJsonObject, sent);
    QFETCH(int, face);
    Rig rig;
    QVERIFY(rig.ok);
    QJsonObject payload = storedD1();
    payload.insert("DeviceName", "Desk");
    auto action = made(m_dll, rig, payload);
    QVERIFY(action);
    rig.authorize();
    // State 1 asks for the devices at once.
    QTRY_COMPARE_WITH_TIMEOUT(rig.count("SpotifyQueryDevices"), 1, kWaitMs);
    rig.devices(twoDevices());
    rig.player(playing, isPlaying);
    auto* view = qobject_cast<SpotifyPlayDisplayView*>(action->pluginWidget());
    // Face 0 alone would not prove that the pushes have arrived. A found device needs the list and
    // a valid face needs the player state, so both are awaited before the face is compared.
    QTRY_VERIFY_WITH_TIMEOUT(view->deviceFound() && view->isValid(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(view->currentState(), face, kWaitMs);
    // Drops what was recorded during set-up, so the one command counted below comes from the
    // press.
    rig.received.clear();
    press(action.get());
    QTRY_COMPARE_WITH_TIMEOUT(rig.commands().size(), 1, kWaitMs);
    QJsonObject got = rig.commands().first();
    // The pause row expects no "params", so any that were sent are removed and only the rest of
    // the message is compared. For the play rows they stay and must name d1.
    if (!sent.contains("params"))
        got.remove("params");
    QCOMPARE(got, sent);
    // The press itself leaves the face alone: no new player state has been pushed, so it still
    // shows the old one.
    QCOMPARE(view->currentState(), face);
}

// Not authorised: a press sends nothing and the face is invalid; a player
// state without "device" keeps the face invalid but a press plays on the
// assigned device.
void TestSpotifyPlayAction::notAuthorisedSendsNothing()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = made(m_dll, rig, storedD1());
    QVERIFY(action);
    rig.push(QJsonObject{{"task", "SpotifyQueryAuthorizationState"}, {"params", false}});
    rig.player("d1", true);
    auto* view = qobject_cast<SpotifyPlayDisplayView*>(action->pluginWidget());
    // Cleared right before the wait, so a line logged earlier cannot satisfy it.
    LogCapture::clear();
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count("onSpotifyStateChanged: unable to do spotify") > 0, kWaitMs);
    press(action.get());
    // The absence of a command cannot be polled for, so a fixed pause gives an unwanted one time
    // to arrive.
    QTest::qWait(100);
    QVERIFY(rig.commands().isEmpty());
    QVERIFY(!view->isValid());
    QCOMPARE(rig.count("SpotifyQueryDevices"), 0);

    rig.authorize();
    rig.devices(twoDevices());
    rig.push(QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"}, {"params", QJsonObject{{"is_playing", false}}}});
    QTRY_VERIFY_WITH_TIMEOUT(view->deviceFound(), kWaitMs);
    // The device may be found before the player push has been handled; the pause lets that push
    // take effect before the face is checked.
    QTest::qWait(100);
    QVERIFY(!view->isValid());
    press(action.get());
    QTRY_COMPARE_WITH_TIMEOUT(rig.commands().size(), 1, kWaitMs);
    QCOMPARE(rig.commands().first().value("params").toObject().value("device_id").toString(), QStringLiteral("d1"));
}

// A stored device missing from the list: a disabled entry named after the
// stored name, selected, with the invalid-selection text and an invalid
// face. Choosing a real device removes it and stores the choice at once.
void TestSpotifyPlayAction::missingDeviceThenChoice()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = made(m_dll, rig, storedD1());
    QVERIFY(action);
    // Set up after made(), so events from init() are not counted.
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    rig.authorize();
    // d3 is already reported as playing here, which decides the face once d3 is chosen at the end.
    rig.player("d3", true);
    rig.devices(QJsonArray{QJsonObject{{"id", "d2"}, {"name", "Phone"}}, QJsonObject{{"id", "d3"}, {"name", "TV"}}});
    auto* list = action->propertyWidget()->findChild<QComboBox*>("dropdownDeviceList");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, kWaitMs);
    // The list has d2 and d3 at 0 and 1, and the missing d1 is appended after them at index 2.
    QCOMPARE(list->currentIndex(), 2);
    QCOMPARE(list->currentText(), QStringLiteral("Old desk"));
    QCOMPARE(list->currentData().toString(), QStringLiteral("d1"));
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    QVERIFY(model && !model->item(2)->isEnabled());
    // The field shows the missing device greyed, as the list does.
    QVERIFY(list->property("staleChoice").toBool());
    QVERIFY(paneShows(action.get(), kInvalid));
    auto* view = qobject_cast<SpotifyPlayDisplayView*>(action->pluginWidget());
    QVERIFY(!view->deviceFound());
    QVERIFY(!view->isValid());
    // Showing the missing device stores nothing; the old choice stays in the settings until the
    // user picks another.
    QCOMPARE(settingsOf(sent).size(), 0);

    // A second list arriving keeps one disabled entry.
    rig.devices(QJsonArray{QJsonObject{{"id", "d2"}, {"name", "Phone"}}, QJsonObject{{"id", "d3"}, {"name", "TV"}}});
    // The count is already 3, so waiting for 3 would pass before the second list arrives; hence
    // the fixed pause.
    QTest::qWait(100);
    QCOMPARE(list->count(), 3);

    // Index 1 is d3, "TV". The checks below follow without waiting, so the action has to finish
    // handling the choice inside this call: the entry for d1 goes, leaving 2, and one set-settings
    // event is emitted.
    list->setCurrentIndex(1);
    QCOMPARE(list->count(), 2);
    QVERIFY(!list->property("staleChoice").toBool());
    QVERIFY(!paneLabel(action.get())->isVisibleTo(action->propertyWidget()));
    const QList<QJsonObject> stored = settingsOf(sent);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().value("DeviceId").toString(), QStringLiteral("d3"));
    QCOMPARE(stored.first().value("DeviceName").toString(), QStringLiteral("TV"));
    QCOMPARE(action->deviceId(), QStringLiteral("d3"));
    QVERIFY(view->deviceFound());
    QVERIFY(view->isValid());
    // The earlier push for d3 is enough for the playing face; no further player state is sent
    // after the choice.
    QCOMPARE(view->currentState(), 1);
}

void TestSpotifyPlayAction::emptyListNothingAssigned()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = made(m_dll, rig, QJsonObject());
    QVERIFY(action);
    rig.authorize();
    QTRY_COMPARE_WITH_TIMEOUT(rig.count("SpotifyQueryDevices"), 1, kWaitMs);
    // With no device assigned there is no missing one to add, so the drop-down stays empty and the
    // pane asks for a selection instead of calling it invalid.
    rig.devices(QJsonArray());
    QTRY_VERIFY_WITH_TIMEOUT(paneShows(action.get(), kSelect), kWaitMs);
    QCOMPARE(action->propertyWidget()->findChild<QComboBox*>("dropdownDeviceList")->count(), 0);
    // The refresh button asks again.
    action->propertyWidget()->findChild<QPushButton*>("btnRefreshDevice")->click();
    // The count is cumulative: one query from the authorisation and one from the click.
    QTRY_COMPARE_WITH_TIMEOUT(rig.count("SpotifyQueryDevices"), 2, kWaitMs);
}

// Version 1 is legacy: default lists, then the four legacy keys, and the
// set-settings event keeps the device.
void TestSpotifyPlayAction::legacyPayload()
{
    std::unique_ptr<KXPlugin> made(m_dll.makeWidget("com.orvane.spotify.play", 0));
    auto* action = qobject_cast<SpotifyPlayWidget*>(made.get());
    QVERIFY(action);
    // The spy has to exist before init(), which emits the set-settings event while it runs; the
    // checks below do not wait for it.
    QSignalSpy sent(action, &KXPlugin::eventSent);
    action->init(QStringLiteral("slot-1"),
                 QJsonObject{{"payload", QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"X", "Y"}},
                                                     {"TitleTextOn", "On"}, {"TitleTextOff", "Off"},
                                                     {"ImageOffFilename", "/off.png"},
                                                     {"DeviceId", "d1"}, {"DeviceName", "Desk"}}}});
    // The "titlelist" with X and Y is ignored for version 1. TitleTextOff fills index 0 and
    // TitleTextOn index 1.
    QCOMPARE(action->titleList(), QStringList({"Off", "On"}));
    // Only the off image is given, so index 0 takes "/off.png" and index 1 keeps the default icon.
    QCOMPARE(action->iconList(), QStringList({"/off.png", ":/Spotify/images/mainpage_btn_spotify_play_on.gif"}));
    const QList<QJsonObject> stored = settingsOf(sent);
    QCOMPARE(stored.size(), 1);
    // The settings are written back as version 2.
    QCOMPARE(stored.first().value("version").toInt(), 2);
    QCOMPARE(stored.first().value("DeviceId").toString(), QStringLiteral("d1"));
    QCOMPARE(stored.first().value("DeviceName").toString(), QStringLiteral("Desk"));
}

// Entries that are no objects give blank entries; a push without "params"
// only warns.
void TestSpotifyPlayAction::badDeviceEntries()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = made(m_dll, rig, QJsonObject());
    QVERIFY(action);
    LogCapture::clear();
    rig.push(QJsonObject{{"task", "SpotifyQueryDevices"}});
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count("kSpotifyQueryDevices") > 0, kWaitMs);
    // The list is taken although no authorisation has been pushed. The number and the string each
    // keep a place as a blank entry, so "Desk" stays at index 2.
    rig.devices(QJsonArray{7, "x", QJsonObject{{"id", "d1"}, {"name", "Desk"}}});
    auto* list = action->propertyWidget()->findChild<QComboBox*>("dropdownDeviceList");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, kWaitMs);
    QCOMPARE(list->itemText(0), QString());
    QCOMPARE(list->itemText(2), QStringLiteral("Desk"));
    // Nothing is assigned, so nothing is selected; a blank entry must not pass for the device of
    // an action that has none.
    QCOMPARE(list->currentIndex(), -1);
    QVERIFY(paneShows(action.get(), kSelect));
}

QTEST_MAIN(TestSpotifyPlayAction)
#include "tst_spotify_play_action.moc"
