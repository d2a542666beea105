// The simple Spotify key actions over real loopback connections: each action
// is made by SpotifyDll::makeWidget, its agent opens the application's
// command server with the run secret, and a recording service registers the
// ten Spotify tasks on the server and broadcasts the pushes a test gives on
// "remote.subject.spotify". The tests drive the actions through host events
// and read their faces and panes.

#include "SpotifyTestSupport.h"

#include "actions/BaseSpotifyWidget.h"
#include "OrvClock.h"
#include "actions/SpotifyAgent.h"
#include "actions/SpotifyRepeatWidget.h"
#include "actions/SpotifyShuffleWidget.h"
#include "actions/SpotifySimpleAction.h"
#include "actions/SpotifyVolumeWidgets.h"
#include "constants/OrvKxPluginEventType.h"
#include "library/SpotifyDll.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTranslator>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>

using namespace SpotifyTest;
using namespace OrvKxPluginEventType;

namespace {

const QByteArray kSecret = QByteArrayLiteral("spotify-actions-test-secret");
const QString kSubject = QStringLiteral("remote.subject.spotify");
const QStringList kTasks{"SpotifyQueryAuthorizationState", "SpotifyQueryDevices", "SpotifyTransferDevice",
                         "SpotifyPlay",  "SpotifyPause", "SpotifyNextTrack", "SpotifyPrevTrack",
                         "SpotifyShuffleState", "SpotifyRepeatMode", "SpotifySetVolume"};

// The command server with a recording Spotify service on it.
struct Rig
{
    Rig()
    {
        ok = rcc.init();
        for (const QString& task : kTasks)
            rcc.addExternalTaskHandler(task, [this](QWebSocket&, const QJsonObject& m) { received.append(m); });
    }
    void push(const QJsonObject& message) { rcc.sendSubjectMessage(kSubject, message); }
    int count(const QString& task) const
    {
        return int(std::count_if(received.begin(), received.end(),
                                 [&](const QJsonObject& m) { return m.value("task").toString() == task; }));
    }
    void authorize(const QString& product = QStringLiteral("premium"), const QString& user = QStringLiteral("u"))
    {
        push(QJsonObject{{"task", "SpotifyQueryAuthorizationState"},
                         {"params", true},
                         {"configs", QJsonObject{{"product", product}, {"user id", user}}}});
    }
    void player(const QString& deviceId, const QJsonObject& more = QJsonObject(), const QJsonValue& volume = 50)
    {
        QJsonObject device{{"id", deviceId}, {"name", "Desk"}};
        if (!volume.isUndefined())
            device.insert("volume", volume);
        QJsonObject params = more;
        params.insert("is_playing", true);
        params.insert("device", device);
        push(QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"}, {"params", params}});
    }
    // The "params" of the sent tasks named task.
    QList<QJsonObject> paramsOf(const QString& task) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& m : received)
            if (m.value("task").toString() == task)
                out.append(m.value("params").toObject());
        return out;
    }

    RemoteCommandController rcc{nullptr, nullptr, kSecret};
    QList<QJsonObject> received;
    bool ok = false;
};

QJsonObject hostEvent(const QString& type)
{
    return QJsonObject{{kFieldTarget, "slot-1"}, {kFieldEvent, QJsonObject{{kFieldType, type}}}};
}

QLabel* faceLabel(KXPlugin* action, const char* name)
{
    return action->pluginWidget()->findChild<QLabel*>(QLatin1String(name));
}
bool faceInvalid(KXPlugin* action)
{
    return faceLabel(action, "lblMaskInvalid")->isVisibleTo(action->pluginWidget());
}
QLabel* paneLabel(KXPlugin* action)
{
    return action->propertyWidget()->findChild<QLabel*>(QStringLiteral("txtWarningMessage"));
}
QPushButton* paneButton(KXPlugin* action)
{
    return action->propertyWidget()->findChild<QPushButton*>(QStringLiteral("btnGoAuth"));
}
bool paneShows(KXPlugin* action, const QString& text)
{
    QLabel* label = paneLabel(action);
    return label->isVisibleTo(action->propertyWidget()) && label->text() == text;
}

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

// An action of the library, made and initialised; connected once the
// server holds its subscription.
std::unique_ptr<BaseSpotifyWidget> made(SpotifyDll& dll, Rig& rig, const QString& category,
                                        const QJsonObject& initObject = QJsonObject())
{
    const int before = int(rig.rcc.clients().size());
    std::unique_ptr<BaseSpotifyWidget> action(qobject_cast<BaseSpotifyWidget*>(dll.makeWidget(category, 0)));
    if (!action)
        return nullptr;
    action->init(QStringLiteral("slot-1"), initObject);
    if (!QTest::qWaitFor([&] {
            const QList<RemoteClient>& clients = rig.rcc.clients();
            return clients.size() > before && clients.last().subjects.contains(kSubject)
                && rig.count("SpotifyQueryAuthorizationState") > 0;
        }, kWaitMs))
        return nullptr;
    return action;
}

} // namespace

class TestSpotifyKeyActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void made_data();
    void made();
    void hostEvents_data();
    void hostEvents();
    void pressedKey();
    void legacyPayload_data();
    void legacyPayload();
    void storedPayloadKept();

    void authorization_data();
    void authorization();
    void readiness();
    void triggers_data();
    void triggers();
    void loginButtonOpensSettings();
    void handshakeNeedsTheSecret();

    void repeatCycle();
    void repeatNotReady();
    void shuffleSendsTheOpposite();
    void legacyRepeatAndShuffle();
    void volumeSteps_data();
    void volumeSteps();
    void volumeReported_data();
    void volumeReported();
    void volumePressAndHold();
    void volumeHoldEndsWhenNotReady();

private:
    QTranslator m_translator;
    SpotifyDll m_dll;
};

void TestSpotifyKeyActions::initTestCase()
{
    LogCapture::install();
    QLoggingCategory::setFilterRules(QStringLiteral("orv.spotify.actions.debug=true"));
    OrvClock::setScale(0.2);
    QVERIFY(m_translator.load(QStringLiteral(":/Spotify/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestSpotifyKeyActions::made_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("icons");
    const QString img = QStringLiteral(":/Spotify/images/mainpage_btn_spotify_");
    QTest::newRow("next") << "com.orvane.spotify.next" << QStringList{"Next"} << QStringList{img + "next.png"};
    QTest::newRow("previous") << "com.orvane.spotify.previous" << QStringList{"Previous"}
                              << QStringList{img + "previous.png"};
    QTest::newRow("repeat") << "com.orvane.spotify.repeat" << QStringList{"Repeat Off", "Repeat Track", "Repeat All"}
                            << QStringList{img + "repeat_off.png", img + "repeat_track_on.gif", img + "repeat_on.gif"};
    QTest::newRow("shuffle") << "com.orvane.spotify.shuffle" << QStringList{"Shuffle Off", "Shuffle"}
                             << QStringList{img + "shuffle_off.png", img + "shuffle_on.gif"};
    QTest::newRow("volume up") << "com.orvane.spotify.volume.up" << QStringList{"Vol Up"}
                               << QStringList{img + "volumeup.png"};
    QTest::newRow("volume down") << "com.orvane.spotify.volume.down" << QStringList{"Vol Down"}
                                 << QStringList{img + "volumedown.png"};
}

// Made by the library with its category; defaults on the face, invalid until
// authorised with a device; the pane at its geometry.
void TestSpotifyKeyActions::made()
{
    QFETCH(QString, category);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, icons);
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ::made(m_dll, rig, category);
    QVERIFY(action);
    QCOMPARE(action->m_category, category);
    QCOMPARE(action->titleList(), titles);
    QCOMPARE(action->iconList(), icons);
    for (const QString& icon : icons)
        QVERIFY2(QFile::exists(icon), qPrintable(icon));
    // The face shows state 0; the pane offers a state button per title
    // only for two titles or more, and selects the last.
    QCOMPARE(faceLabel(action.get(), "lblTitle")->text(), titles.first());
    QCOMPARE(action->pluginWidget()->size(), QSize(150, 108));
    QCOMPARE(action->pluginWidget()->objectName(), QStringLiteral("BaseSpotifyDisplayView"));
    QCOMPARE(action->propertyWidget()->size(), QSize(836, 234));
    QCOMPARE(paneLabel(action.get())->geometry(), QRect(256, 60, 344, 24));
    QCOMPARE(paneButton(action.get())->geometry(), QRect(610, 60, 24, 24));
    QCOMPARE(paneButton(action.get())->toolTip(), QStringLiteral("Go to Settings"));
    // No push yet: unknown, the login pane still hidden.
    QCOMPARE(action->spotifyState(), kSpotifyStateUnknown);
    QVERIFY(!paneButton(action.get())->isVisibleTo(action->propertyWidget()));
}

void TestSpotifyKeyActions::hostEvents_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("no event") << QJsonObject{{kFieldTarget, "x"}} << QJsonObject{{"error", 403}};
    QTest::newRow("no handler") << hostEvent(kDeviceDidConnectEvent) << QJsonObject{{"error", 404}};
    QTest::newRow("key up") << hostEvent(kKeyUpEvent) << QJsonObject{{"success", true}};
    QTest::newRow("key down") << hostEvent(kKeyDownEvent) << QJsonObject{{"success", true}};
    QTest::newRow("triggered, not ready") << hostEvent(kAppTriggeredEvent) << QJsonObject{{"success", true}};
}

void TestSpotifyKeyActions::hostEvents()
{
    QFETCH(QJsonObject, message);
    QFETCH(QJsonObject, reply);
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ::made(m_dll, rig, "com.orvane.spotify.next");
    QVERIFY(action);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QJsonObject out;
    action->eventReceived(message, out);
    QCOMPARE(out, reply);
    QCOMPARE(sent.count(), 0);
    QTest::qWait(50);
    QCOMPARE(rig.count("SpotifyNextTrack"), 0);
}

// Key down shows the face without its title at 100 x 72; key up restores.
void TestSpotifyKeyActions::pressedKey()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ::made(m_dll, rig, "com.orvane.spotify.previous");
    QVERIFY(action);
    QJsonObject out;
    action->eventReceived(hostEvent(kKeyDownEvent), out);
    QLabel* icon = faceLabel(action.get(), "lblIcon");
    QVERIFY(icon);
    QCOMPARE(icon->pixmap().size(), QSize(100, 72));
    QCOMPARE(faceLabel(action.get(), "lblTitle")->text(), QStringLiteral("Previous"));
    QVERIFY(faceLabel(action.get(), "lblMaskClick")->isVisibleTo(action->pluginWidget()));
    action->eventReceived(hostEvent(kKeyUpEvent), out);
    QVERIFY(!faceLabel(action.get(), "lblMaskClick")->isVisibleTo(action->pluginWidget()));
    QCOMPARE(faceLabel(action.get(), "lblTitle")->text(), QStringLiteral("Previous"));
}

void TestSpotifyKeyActions::legacyPayload_data()
{
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("icons");
    const QString icon = QStringLiteral(":/Spotify/images/mainpage_btn_spotify_next.png");
    QTest::newRow("title") << QJsonObject{{"TitleTextOn", "Go"}} << QStringList{"Go"} << QStringList{icon};
    QTest::newRow("title and image") << QJsonObject{{"TitleTextOn", "Go"}, {"ImageOnFilename", "/x.png"}}
                                     << QStringList{"Go"} << QStringList{"/x.png"};
    QTest::newRow("no legacy keys") << QJsonObject{{"other", 1}} << QStringList{"Next"} << QStringList{icon};
    QTest::newRow("version 1") << QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"A"}}}
                               << QStringList{"Next"} << QStringList{icon};
}

// Converted with the defaults, reported once (version 2) before
// startWithPayload sees the converted lists.
void TestSpotifyKeyActions::legacyPayload()
{
    QFETCH(QJsonObject, payload);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, icons);
    Rig rig;
    QVERIFY(rig.ok);
    std::unique_ptr<BaseSpotifyWidget> action(qobject_cast<BaseSpotifyWidget*>(m_dll.makeWidget("com.orvane.spotify.next", 0)));
    QVERIFY(action);
    QStringList order;
    QJsonObject started;
    connect(action.get(), &KXPlugin::eventSent, this,
            [&](const QJsonObject& e) { order.append(e.value(kFieldEvent).toObject().value(kFieldType).toString()); });
    connect(action.get(), &BaseSpotifyWidget::sendToPropertyView, this, [&](const QJsonObject& m) {
        order.append(m.value("event").toString());
        started = m.value("payload").toObject();
    });
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    action->init(QStringLiteral("slot-1"), QJsonObject{{"payload", payload}});
    QCOMPARE(action->titleList(), titles);
    QCOMPARE(action->iconList(), icons);
    QCOMPARE(order, QStringList({kSetSettingsEvent, "getWidgetSettings"}));
    const QList<QJsonObject> payloads = settingsOf(sent);
    QCOMPARE(payloads.size(), 1);
    QCOMPARE(payloads.at(0).value("version").toInt(), 2);
    QCOMPARE(payloads.at(0).value("titlelist").toArray(), QJsonArray::fromStringList(titles));
    QCOMPARE(payloads.at(0).value("iconlist").toArray(), QJsonArray::fromStringList(icons));
    QVERIFY(payloads.at(0).value("displayView").isObject());
    const QJsonObject event = sent.at(0).at(0).toJsonObject().value(kFieldEvent).toObject();
    QCOMPARE(event.value(kFieldSDK).toString(), QStringLiteral("1.0.0"));
    QCOMPARE(event.value(kFieldApp).toString(), QStringLiteral("1.1.0"));
    QCOMPARE(sent.at(0).at(0).toJsonObject().value(kFieldTarget).toString(), QStringLiteral("slot-1"));
    QCOMPARE(started.value("titlelist").toArray(), QJsonArray::fromStringList(titles));
    QCOMPARE(faceLabel(action.get(), "lblTitle")->text(), titles.first());
}

// Version 2 is used as stored; a list of the wrong type keeps what was there.
void TestSpotifyKeyActions::storedPayloadKept()
{
    Rig rig;
    QVERIFY(rig.ok);
    std::unique_ptr<BaseSpotifyWidget> action(qobject_cast<BaseSpotifyWidget*>(m_dll.makeWidget("com.orvane.spotify.previous", 0)));
    QVERIFY(action);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    action->init(QStringLiteral("slot-1"),
                 QJsonObject{{"payload", QJsonObject{{"version", 2}, {"titlelist", QJsonArray{"Back", 3}},
                                                     {"iconlist", "x"}, {"displayView", QJsonObject{{"size", 20}}}}}});
    QCOMPARE(action->titleList(), QStringList({"Back", ""}));
    QCOMPARE(action->iconList(), QStringList());
    QCOMPARE(action->displayAttribute().size, 20);
    QCOMPARE(sent.count(), 0);
    // A title edit with save false changes only the stored title.
    action->changeTitle(0, QStringLiteral("Prev"), false);
    QCOMPARE(action->titleList().first(), QStringLiteral("Prev"));
    QCOMPARE(faceLabel(action.get(), "lblTitle")->text(), QStringLiteral("Back"));
    QCOMPARE(sent.count(), 0);
    action->changeTitle(0, QStringLiteral("Prev"), true);
    QCOMPARE(faceLabel(action.get(), "lblTitle")->text(), QStringLiteral("Prev"));
    QCOMPARE(settingsOf(sent).size(), 1);
}

void TestSpotifyKeyActions::authorization_data()
{
    QTest::addColumn<QJsonObject>("push");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("log");
    const QString premium = QStringLiteral("Only supports Spotify Premium account. Go to settings again.");
    const QString login = QStringLiteral("Please log in now.");
    auto auth = [](const QJsonValue& params, const QJsonObject& configs) {
        return QJsonObject{{"task", "SpotifyQueryAuthorizationState"}, {"params", params}, {"configs", configs}};
    };
    QTest::newRow("free") << auth(true, {{"product", "free"}, {"user id", "u"}}) << 3 << premium
                          << "Spotify Preminm Required";
    QTest::newRow("premium, empty user") << auth(true, {{"product", "premium"}, {"user id", ""}}) << 2 << login
                                         << "no user id";
    QTest::newRow("no product") << auth(true, {{"user id", "u"}}) << 2 << login << "??? authorized but no configs ???";
    QTest::newRow("not authorised") << auth(false, {{"product", "premium"}, {"user id", "u"}}) << 2 << login << "";
    QTest::newRow("params not a bool") << auth("yes", {{"product", "premium"}, {"user id", "u"}}) << 2 << login << "";
    QTest::newRow("product not a string") << auth(true, {{"product", 1}, {"user id", "u"}}) << 3 << premium
                                          << "Spotify Preminm Required";
}

// The state from the push; a trigger while not ready sends nothing; the same
// push again notifies nobody.
void TestSpotifyKeyActions::authorization()
{
    QFETCH(QJsonObject, push);
    QFETCH(int, state);
    QFETCH(QString, pane);
    QFETCH(QString, log);
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ::made(m_dll, rig, "com.orvane.spotify.next");
    QVERIFY(action);
    rig.player(QStringLiteral("dev-1"));
    LogCapture::clear();
    QSignalSpy toFace(action.get(), &BaseSpotifyWidget::sendToDisplayView);
    rig.push(push);
    QTRY_COMPARE_WITH_TIMEOUT(int(action->spotifyState()), state, kWaitMs);
    if (!log.isEmpty())
        QCOMPARE(LogCapture::count(log), 1);
    QVERIFY(paneShows(action.get(), pane));
    QVERIFY(paneButton(action.get())->isVisibleTo(action->propertyWidget()));
    QVERIFY(faceInvalid(action.get()));
    QJsonObject out;
    action->eventReceived(hostEvent(kAppTriggeredEvent), out);
    QCOMPARE(LogCapture::count("[APP EVENT][APP Triggered]"), 1);
    // Once authorised with a device: the label hides, the button stays.
    rig.authorize();
    QTRY_COMPARE_WITH_TIMEOUT(action->spotifyState(), kSpotifyStateAuthorized, kWaitMs);
    QVERIFY(!paneLabel(action.get())->isVisibleTo(action->propertyWidget()));
    QVERIFY(paneButton(action.get())->isVisibleTo(action->propertyWidget()));
    QVERIFY(!faceInvalid(action.get()));
    QCOMPARE(rig.count("SpotifyNextTrack"), 0);
}

// A device id must be known: empty id or no "device" leaves the action not
// ready, also after it was ready.
void TestSpotifyKeyActions::readiness()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ::made(m_dll, rig, "com.orvane.spotify.next");
    QVERIFY(action);
    auto* simple = qobject_cast<SpotifySimpleWidget*>(action.get());
    QVERIFY(simple);
    const QString selectDevice =
        QStringLiteral("Please select a device.\nThe device must be turned on and connected to Spotify.");
    rig.authorize();
    QTRY_COMPARE_WITH_TIMEOUT(action->spotifyState(), kSpotifyStateAuthorized, kWaitMs);
    QVERIFY(paneShows(action.get(), selectDevice));
    QVERIFY(faceInvalid(action.get()));

    rig.player(QString());
    QTest::qWait(20);
    rig.player(QStringLiteral("dev-1"));
    QTRY_VERIFY_WITH_TIMEOUT(simple->isReady(), kWaitMs);
    QVERIFY(!faceInvalid(action.get()));
    QVERIFY(!paneLabel(action.get())->isVisibleTo(action->propertyWidget()));

    rig.push(QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"}, {"params", QJsonObject{{"is_playing", true}}}});
    QTRY_VERIFY_WITH_TIMEOUT(!simple->isReady(), kWaitMs);
    QVERIFY(faceInvalid(action.get()));
    QVERIFY(paneShows(action.get(), selectDevice));

    // A push without "params" only warns.
    LogCapture::clear();
    rig.player(QStringLiteral("dev-2"));
    rig.push(QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"}});
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count("kNotificationSpotifyPlayer") == 1, kWaitMs);
    QVERIFY(simple->isReady());
    QCOMPARE(simple->deviceId(), QStringLiteral("dev-2"));
}

void TestSpotifyKeyActions::triggers_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("log");
    QTest::newRow("next") << "com.orvane.spotify.next" << "SpotifyNextTrack" << ">>> Set Spotify next track";
    QTest::newRow("previous") << "com.orvane.spotify.previous" << "SpotifyPrevTrack" << ">>> Set Spotify previous track";
}

// Ready: each trigger sends one task, nothing else.
void TestSpotifyKeyActions::triggers()
{
    QFETCH(QString, category);
    QFETCH(QString, task);
    QFETCH(QString, log);
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ::made(m_dll, rig, category);
    QVERIFY(action);
    rig.authorize();
    rig.player(QStringLiteral("dev-1"));
    auto* simple = qobject_cast<SpotifySimpleWidget*>(action.get());
    QTRY_VERIFY_WITH_TIMEOUT(simple->isReady(), kWaitMs);
    LogCapture::clear();
    rig.received.clear();
    QJsonObject out;
    action->eventReceived(hostEvent(kAppTriggeredEvent), out);
    action->eventReceived(hostEvent(kAppTriggeredEvent), out);
    QTRY_COMPARE_WITH_TIMEOUT(rig.count(task), 2, kWaitMs);
    QCOMPARE(rig.received.size(), 2);
    QCOMPARE(rig.received.first(), QJsonObject({{"task", task}}));
    QCOMPARE(LogCapture::count(log), 2);
}

// The pane's button asks the application for its account settings page.
void TestSpotifyKeyActions::loginButtonOpensSettings()
{
    Rig rig;
    QVERIFY(rig.ok);
    QList<QJsonObject> app;
    struct Recorder : IRemoteCommandDispatcher
    {
        QList<QJsonObject>* out;
        void remoteEventReceived(QWebSocket* client, const QJsonObject& m) override
        {
            if (client)
                out->append(m);
        }
    } recorder;
    recorder.out = &app;
    rig.rcc.attachDispatcher(&recorder);
    auto action = ::made(m_dll, rig, "com.orvane.spotify.next");
    QVERIFY(action);
    rig.push(QJsonObject{{"task", "SpotifyQueryAuthorizationState"}, {"params", false}});
    QTRY_COMPARE_WITH_TIMEOUT(action->spotifyState(), kSpotifyStateUnauthorized, kWaitMs);
    QVERIFY(paneButton(action.get())->isVisibleTo(action->propertyWidget()));
    paneButton(action.get())->click();
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(app.begin(), app.end(), [](const QJsonObject& m) {
        return m.value("task").toString() == QLatin1String("remote.command.update.setting.loginpage");
    }), kWaitMs);
    action.reset();
}

// The actions' handshake carries the run secret; a client without it is refused.
void TestSpotifyKeyActions::handshakeNeedsTheSecret()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ::made(m_dll, rig, "com.orvane.spotify.next");
    QVERIFY(action);
    QWebSocket stranger;
    QSignalSpy greeted(&stranger, &QWebSocket::textMessageReceived);
    QSignalSpy closed(&stranger, &QWebSocket::disconnected);
    stranger.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(rig.rcc.listeningPort())));
    QVERIFY(closed.wait(kWaitMs) || closed.count() > 0);
    QCOMPARE(greeted.count(), 0);
    QCOMPARE(rig.rcc.clients().size(), 1);
}

namespace {
// A made action, authorised, with the device of a player push (more: the
// push's other members).
template <typename T>
std::unique_ptr<BaseSpotifyWidget> ready(SpotifyDll& dll, Rig& rig, const QString& category,
                                         const QJsonObject& more = QJsonObject(), const QJsonValue& volume = 50)
{
    auto action = made(dll, rig, category);
    if (!action)
        return nullptr;
    rig.authorize();
    rig.player(QStringLiteral("dev-1"), more, volume);
    auto* typed = qobject_cast<T*>(action.get());
    if (!typed || !QTest::qWaitFor([&] { return typed->isReady(); }, kWaitMs))
        return nullptr;
    rig.received.clear();
    return action;
}

void trigger(KXPlugin* action, const QJsonObject& extra = QJsonObject())
{
    QJsonObject event = hostEvent(kAppTriggeredEvent);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        event.insert(it.key(), it.value());
    QJsonObject out;
    action->eventReceived(event, out);
}

QString faceTitle(KXPlugin* action)
{
    return faceLabel(action, "lblTitle")->text();
}
} // namespace

// The face follows "repeat_state"; a trigger sends the next mode of
// off -> all -> track -> off from the face; two triggers before the next
// push send the same mode.
void TestSpotifyKeyActions::repeatCycle()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ready<SpotifyRepeatWidget>(m_dll, rig, "com.orvane.spotify.repeat", {{"repeat_state", 0}});
    QVERIFY(action);
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Repeat Off"));
    LogCapture::clear();
    trigger(action.get());
    trigger(action.get());
    QTRY_COMPARE_WITH_TIMEOUT(rig.paramsOf("SpotifyRepeatMode").size(), 2, kWaitMs);
    QCOMPARE(rig.paramsOf("SpotifyRepeatMode"), QList<QJsonObject>({{{"state", 2}}, {{"state", 2}}}));
    QCOMPARE(LogCapture::count("Toggle Repeat state none -> all"), 2);
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Repeat Off"));

    const QList<QPair<int, QString>> steps{{2, "Repeat All"}, {1, "Repeat Track"}};
    const QList<int> next{1, 0};
    for (int i = 0; i < steps.size(); ++i) {
        rig.player(QStringLiteral("dev-1"), {{"repeat_state", steps.at(i).first}});
        QTRY_COMPARE_WITH_TIMEOUT(faceTitle(action.get()), steps.at(i).second, kWaitMs);
        rig.received.clear();
        trigger(action.get());
        QTRY_COMPARE_WITH_TIMEOUT(rig.paramsOf("SpotifyRepeatMode"), QList<QJsonObject>({{{"state", next.at(i)}}}), kWaitMs);
    }
    QCOMPARE(LogCapture::count("Toggle Repeat state all -> one"), 1);
    QCOMPARE(LogCapture::count("Toggle Repeat state one -> none"), 1);
    QCOMPARE(SpotifyRepeatWidget::toggleRepeatState(7), 0);
}

// Not ready: face state 0 with the invalid mark whatever was reported; back
// to ready with the same device, the reported mode again.
void TestSpotifyKeyActions::repeatNotReady()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ready<SpotifyRepeatWidget>(m_dll, rig, "com.orvane.spotify.repeat", {{"repeat_state", 2}});
    QVERIFY(action);
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(action.get()), QStringLiteral("Repeat All"), kWaitMs);
    rig.push(QJsonObject{{"task", "SpotifyQueryAuthorizationState"}, {"params", false}});
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(action.get()), QStringLiteral("Repeat Off"), kWaitMs);
    QVERIFY(faceInvalid(action.get()));
    trigger(action.get());
    rig.authorize();
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(action.get()), QStringLiteral("Repeat All"), kWaitMs);
    QVERIFY(!faceInvalid(action.get()));
    // A push without "device": mode 0, invalid.
    rig.push(QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"}, {"params", QJsonObject{{"repeat_state", 2}}}});
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(action.get()), QStringLiteral("Repeat Off"), kWaitMs);
    QVERIFY(faceInvalid(action.get()));
    // A device without "repeat_state": mode 0.
    rig.player(QStringLiteral("dev-1"), {{"repeat_state", "all"}});
    QTRY_VERIFY_WITH_TIMEOUT(!faceInvalid(action.get()), kWaitMs);
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Repeat Off"));
    QCOMPARE(rig.count("SpotifyRepeatMode"), 0);
}

void TestSpotifyKeyActions::shuffleSendsTheOpposite()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ready<SpotifyShuffleWidget>(m_dll, rig, "com.orvane.spotify.shuffle", {{"shuffle_state", false}});
    QVERIFY(action);
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Shuffle Off"));
    trigger(action.get());
    QTRY_COMPARE_WITH_TIMEOUT(rig.paramsOf("SpotifyShuffleState"), QList<QJsonObject>({{{"state", true}}}), kWaitMs);
    rig.player(QStringLiteral("dev-1"), {{"shuffle_state", true}});
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(action.get()), QStringLiteral("Shuffle"), kWaitMs);
    rig.received.clear();
    trigger(action.get());
    QTRY_COMPARE_WITH_TIMEOUT(rig.paramsOf("SpotifyShuffleState"), QList<QJsonObject>({{{"state", false}}}), kWaitMs);
    rig.push(QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"}, {"params", QJsonObject{{"shuffle_state", true}}}});
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(action.get()), QStringLiteral("Shuffle Off"), kWaitMs);
    QVERIFY(faceInvalid(action.get()));
}

void TestSpotifyKeyActions::legacyRepeatAndShuffle()
{
    Rig rig;
    QVERIFY(rig.ok);
    const QString img = QStringLiteral(":/Spotify/images/mainpage_btn_spotify_");
    std::unique_ptr<BaseSpotifyWidget> repeat(qobject_cast<BaseSpotifyWidget*>(m_dll.makeWidget("com.orvane.spotify.repeat", 0)));
    QSignalSpy repeatSent(repeat.get(), &KXPlugin::eventSent);
    repeat->init("r", QJsonObject{{"payload", QJsonObject{{"TitleTextOff", "One"}, {"ImageOffFilename", "/one.png"}}}});
    QCOMPARE(repeat->titleList(), QStringList({"Repeat Off", "One", "Repeat All"}));
    QCOMPARE(repeat->iconList(), QStringList({img + "repeat_off.png", "/one.png", img + "repeat_on.gif"}));
    QCOMPARE(settingsOf(repeatSent).size(), 1);

    std::unique_ptr<BaseSpotifyWidget> shuffle(qobject_cast<BaseSpotifyWidget*>(m_dll.makeWidget("com.orvane.spotify.shuffle", 0)));
    shuffle->init("s", QJsonObject{{"payload", QJsonObject{{"TitleTextOn", "Mix"}, {"TitleTextOff", "Plain"},
                                                           {"ImageOnFilename", "/on.png"}, {"ImageOffFilename", "/off.png"}}}});
    QCOMPARE(shuffle->titleList(), QStringList({"Plain", "Mix"}));
    QCOMPARE(shuffle->iconList(), QStringList({"/off.png", "/on.png"}));
    repeat->init("r2", QJsonObject{{"payload", QJsonObject{{"TitleTextOn", "All"}, {"TitleTextRepeatOff", "None"},
                                                           {"ImageOnFilename", "/all.png"}, {"ImageRepeatOffFilename", "/none.png"}}}});
    QCOMPARE(repeat->titleList(), QStringList({"None", "Repeat Track", "All"}));
    QCOMPARE(repeat->iconList(), QStringList({"/none.png", img + "repeat_track_on.gif", "/all.png"}));
}

void TestSpotifyKeyActions::volumeSteps_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("reported");
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<QString>("log");
    QTest::newRow("up from 97") << "com.orvane.spotify.volume.up" << 97 << QList<int>{100, 100} << ">>> Set Spotify Vol UP: volume =";
    QTest::newRow("up from 50") << "com.orvane.spotify.volume.up" << 50 << QList<int>{55, 60} << ">>> Set Spotify Vol UP: volume =";
    QTest::newRow("down from 3") << "com.orvane.spotify.volume.down" << 3 << QList<int>{0, 0} << ">>> Set Spotify Vol DOWN: volume =";
    QTest::newRow("down from 50") << "com.orvane.spotify.volume.down" << 50 << QList<int>{45, 40} << ">>> Set Spotify Vol DOWN: volume =";
}

// Each trigger steps from the value sent before, not waiting for a push.
void TestSpotifyKeyActions::volumeSteps()
{
    QFETCH(QString, category);
    QFETCH(int, reported);
    QFETCH(QList<int>, sent);
    QFETCH(QString, log);
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ready<SpotifyVolumeWidget>(m_dll, rig, category, {}, reported);
    QVERIFY(action);
    LogCapture::clear();
    for (int i = 0; i < sent.size(); ++i)
        trigger(action.get());
    QTRY_COMPARE_WITH_TIMEOUT(rig.count("SpotifySetVolume"), sent.size(), kWaitMs);
    for (int i = 0; i < sent.size(); ++i)
        QCOMPARE(rig.paramsOf("SpotifySetVolume").at(i), QJsonObject({{"volume", sent.at(i)}}));
    QCOMPARE(LogCapture::count(log), sent.size());
    // A multi-action step (no key events) is one step too.
    trigger(action.get(), {{"multiActionMode", true}});
    QTRY_COMPARE_WITH_TIMEOUT(rig.count("SpotifySetVolume"), sent.size() + 1, kWaitMs);
}

void TestSpotifyKeyActions::volumeReported_data()
{
    QTest::addColumn<QJsonValue>("reported");
    QTest::addColumn<int>("remembered");
    QTest::newRow("150") << QJsonValue(150) << 100;
    QTest::newRow("-20") << QJsonValue(-20) << 0;
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 100;
    QTest::newRow("text") << QJsonValue("loud") << 100;
    QTest::newRow("42") << QJsonValue(42) << 42;
}

void TestSpotifyKeyActions::volumeReported()
{
    QFETCH(QJsonValue, reported);
    QFETCH(int, remembered);
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ready<SpotifyVolumeWidget>(m_dll, rig, "com.orvane.spotify.volume.down", {}, 60);
    QVERIFY(action);
    auto* volume = qobject_cast<SpotifyVolumeWidget*>(action.get());
    QTRY_COMPARE_WITH_TIMEOUT(volume->volume(), 60, kWaitMs);
    rig.player(QStringLiteral("dev-1"), {}, reported);
    QTRY_COMPARE_WITH_TIMEOUT(volume->volume(), remembered, kWaitMs);
    // A push without "device" keeps the volume and makes the action not ready.
    rig.push(QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"}, {"params", QJsonObject{{"is_playing", false}}}});
    QTRY_VERIFY_WITH_TIMEOUT(!volume->isReady(), kWaitMs);
    QCOMPARE(volume->volume(), remembered);
}

// A short press: one step, from the application's trigger. A hold: one
// step per full (scaled) second, none at release; the trigger of that use,
// within 500 ms after the key up, is dropped; after that a trigger steps.
void TestSpotifyKeyActions::volumePressAndHold()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ready<SpotifyVolumeWidget>(m_dll, rig, "com.orvane.spotify.volume.up", {}, 10);
    QVERIFY(action);
    auto* volume = qobject_cast<SpotifyVolumeWidget*>(action.get());
    QJsonObject out;
    action->eventReceived(hostEvent(kKeyDownEvent), out);
    action->eventReceived(hostEvent(kKeyUpEvent), out);
    trigger(action.get());
    QTRY_COMPARE_WITH_TIMEOUT(rig.count("SpotifySetVolume"), 1, kWaitMs);
    QTest::qWait(int(OrvClock::scaled(1500)));
    QCOMPARE(rig.count("SpotifySetVolume"), 1);

    LogCapture::clear();
    action->eventReceived(hostEvent(kKeyDownEvent), out);
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count(">>> Set Spotify Vol UP") >= 3, kWaitMs);
    action->eventReceived(hostEvent(kKeyUpEvent), out);
    const int held = LogCapture::count(">>> Set Spotify Vol UP");
    QVERIFY(volume->isRepeating());
    trigger(action.get());
    QCOMPARE(LogCapture::count("SpotifyVolUpWidget::onAppTriggeredEvent release by user"), 1);
    QVERIFY(LogCapture::count("SpotifyVolUpWidget::onAppTriggeredEvent by robot") >= 3);
    QTRY_COMPARE_WITH_TIMEOUT(rig.count("SpotifySetVolume"), 1 + held, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!volume->isRepeating(), kWaitMs);
    QCOMPARE(LogCapture::count(">>> Set Spotify Vol UP"), held);
    QList<QJsonObject> sent = rig.paramsOf("SpotifySetVolume");
    for (int i = 0; i < sent.size(); ++i)
        QCOMPARE(sent.at(i).value("volume").toInt(), 15 + 5 * i);
    trigger(action.get());
    QTRY_COMPARE_WITH_TIMEOUT(rig.count("SpotifySetVolume"), 2 + held, kWaitMs);
}

// A hold whose action stops being ready ends its repetition; the key up
// that follows while not ready changes nothing either.
void TestSpotifyKeyActions::volumeHoldEndsWhenNotReady()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ready<SpotifyVolumeWidget>(m_dll, rig, "com.orvane.spotify.volume.down", {}, 80);
    QVERIFY(action);
    auto* volume = qobject_cast<SpotifyVolumeWidget*>(action.get());
    QJsonObject out;
    action->eventReceived(hostEvent(kKeyDownEvent), out);
    rig.player(QString());
    QTRY_VERIFY_WITH_TIMEOUT(!volume->isReady(), kWaitMs);
    action->eventReceived(hostEvent(kKeyUpEvent), out);
    rig.player(QStringLiteral("dev-1"));
    QTRY_VERIFY_WITH_TIMEOUT(volume->isReady(), kWaitMs);
    const int before = rig.count("SpotifySetVolume");
    QTest::qWait(int(OrvClock::scaled(2500)));
    QCOMPARE(rig.count("SpotifySetVolume"), before);
    // Key down while not ready starts nothing.
    rig.player(QString());
    QTRY_VERIFY_WITH_TIMEOUT(!volume->isReady(), kWaitMs);
    action->eventReceived(hostEvent(kKeyDownEvent), out);
    rig.player(QStringLiteral("dev-1"));
    QTRY_VERIFY_WITH_TIMEOUT(volume->isReady(), kWaitMs);
    QTest::qWait(int(OrvClock::scaled(2500)));
    QCOMPARE(rig.count("SpotifySetVolume"), before);
}

QTEST_MAIN(TestSpotifyKeyActions)
#include "tst_spotify_key_actions.moc"
