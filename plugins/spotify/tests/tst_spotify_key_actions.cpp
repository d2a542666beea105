// The simple Spotify key actions over real loopback connections: each action
// is made by SpotifyDll::makeWidget, its agent opens the application's
// command server with the run secret, and a recording service registers the
// ten Spotify tasks on the server and broadcasts the pushes a test gives on
// "remote.subject.spotify". The tests drive the actions through host events
// and read their faces and panes.

#include "SpotifyTestSupport.h"

#include "actions/BaseSpotifyWidget.h"
#include "actions/SpotifyAgent.h"
#include "actions/SpotifySimpleAction.h"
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
    void player(const QString& deviceId)
    {
        push(QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"},
                         {"params", QJsonObject{{"is_playing", true},
                                                {"device", QJsonObject{{"id", deviceId}, {"name", "Desk"}, {"volume", 50}}}}}});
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

private:
    QTranslator m_translator;
    SpotifyDll m_dll;
};

void TestSpotifyKeyActions::initTestCase()
{
    LogCapture::install();
    QLoggingCategory::setFilterRules(QStringLiteral("orv.spotify.actions.debug=true"));
    QVERIFY(m_translator.load(QStringLiteral(":/Spotify/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestSpotifyKeyActions::made_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::newRow("next") << "com.orvane.spotify.next" << "Next" << ":/Spotify/images/mainpage_btn_spotify_next.png";
    QTest::newRow("previous") << "com.orvane.spotify.previous" << "Previous"
                              << ":/Spotify/images/mainpage_btn_spotify_previous.png";
}

// Made by the library with its category; defaults on the face, invalid until
// authorised with a device; the pane at its geometry.
void TestSpotifyKeyActions::made()
{
    QFETCH(QString, category);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    Rig rig;
    QVERIFY(rig.ok);
    auto action = ::made(m_dll, rig, category);
    QVERIFY(action);
    QCOMPARE(action->m_category, category);
    QCOMPARE(action->titleList(), QStringList{title});
    QCOMPARE(action->iconList(), QStringList{icon});
    QVERIFY(QFile::exists(icon));
    QCOMPARE(faceLabel(action.get(), "lblTitle")->text(), title);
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

QTEST_MAIN(TestSpotifyKeyActions)
#include "tst_spotify_key_actions.moc"
