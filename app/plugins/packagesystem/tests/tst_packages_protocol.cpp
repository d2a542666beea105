// The package event protocol with the fixture package program over the real
// package server: what a placed, restored, removed or pressed widget sends to
// its package, the settings and property-panel messages, and the answers
// built for the package's questions.

#include "ForwardingPackageSystem.h"
#include "PackageFixture.h"
#include "PackageLogCapture.h"
#include "PackageServerFakes.h"
#include "WebEngineTestMain.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "base/OrvCredentialStore.h"
#include "plugins/api/IPackageSystem.h"
#include "plugins/packagesystem/KxPackageSystem.h"
#include "plugins/packagesystem/KxPackageSystemImpl.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"
#include "plugins/packagesystem/PackageSecretDataManager.h"
#include "profiles/profileservices/IPluginInfoSource.h"
#include "profiles/profileservices/PluginInfo.h"
#include "profiles/profileservices/PluginInfoQueryService.h"
#include "widgets/KxDisplayViewAttribute.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "TestHome.h"
#include "StoreWrites.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QBuffer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QLabel>

using namespace PackageFixture;

namespace {

// Two package and widget pairs. The kUuid package is launched by init() for each case; the kOther
// package is launched only by the cases that need a second program, to show that events and
// requests stay with their own package.
const QString kUuid = QStringLiteral("com.orvane.fixture");
const QString kWidget = QStringLiteral("com.orvane.fixture.widget");
const QString kOther = QStringLiteral("com.orvane.other");
const QString kOtherWidget = QStringLiteral("com.orvane.other.widget");

// Placed actions as the plug-in system keeps them, by instance id.
class MapInfoSource : public IPluginInfoSource
{
public:
    // The caller gets its own copy of the stored entry, so a later change to the map does not
    // reach an info already handed out. An id that was not inserted gives nullptr.
    std::unique_ptr<PluginInfo> queryExistedPluginInfo(const QString& id) override
    {
        if (!infos.contains(id))
            return nullptr;
        return std::make_unique<PluginInfo>(infos.value(id));
    }
    QList<PluginInfo*> queryPluginListByCategory(const QString&) const override { return {}; }

    // Keyed by instance id; the lookup goes by this key, not by the id inside PluginInfo. init()
    // empties it, and a case that wants stored settings for a property page inserts them before it
    // opens the panel.
    QHash<QString, PluginInfo> infos;
};

// Builds the package description that startPackage() writes as PackageConfig.json. The three
// states fix numbers used throughout: valid state indexes are 0 to 2, title and icon lists have
// three entries, and a freshly placed instance shows "One".
QJsonObject manifest(const QString& uuid, const QString& widget)
{
    // All three states share one picture, so a change of state alone does not change the icon.
    // Only an image sent by the package does.
    QJsonArray states;
    for (const QString& name : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
        states.append(QJsonObject{{QStringLiteral("Title"), name}, {QStringLiteral("Image"), QStringLiteral("state.png")}});
    return QJsonObject{
        {QStringLiteral("Name"), QStringLiteral("Fixture")},
        {QStringLiteral("UUID"), uuid},
        {QStringLiteral("Version"), QStringLiteral("1.0")},
        {QStringLiteral("Runtime"),
         QJsonObject{{QStringLiteral("mac"),
                      QJsonObject{{QStringLiteral("type"), QStringLiteral("bin")}, {QStringLiteral("target"), QStringLiteral("bin/fixture")}}}}},
        {QStringLiteral("Widgets"),
         QJsonArray{QJsonObject{{QStringLiteral("UUID"), widget},
                                {QStringLiteral("Name"), QStringLiteral("Widget")},
                                {QStringLiteral("PropertyInspectorPath"), QStringLiteral("index.html")},
                                {QStringLiteral("States"), states}}}}};
}

// The request that places an instance. An empty payload means a new instance; restoring() passes
// stored base settings instead. The layout value 3 comes back unchanged in the widgetWillAppear
// frame, so the two must be altered together.
QJsonObject request(int w, int h, const QJsonObject& payload = {}, const QString& widget = kWidget)
{
    return QJsonObject{{QStringLiteral("category"), widget},
                       {QStringLiteral("w"), w},
                       {QStringLiteral("h"), h},
                       {QStringLiteral("payload"), payload},
                       {QStringLiteral("layout"), 3}};
}

QString compact(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so the text does not depend on the order in which a case
    // lists them: b before a still gives {"a":..,"b":..}. That is what lets whole frames be
    // compared as strings.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The frames the program received, as text, in order.
QStringList frames(const QString& recordPath)
{
    QStringList texts;
    for (const QJsonObject& line : recorded(recordPath)) {
        // The record may hold lines without a "frame" member; they are skipped, so an index into
        // the result counts received frames and not lines of the record.
        if (line.contains(QStringLiteral("frame")))
            texts.append(line.value(QStringLiteral("frame")).toString());
    }
    return texts;
}

// The event as the host application passes it to notifyAppEvent(). The inner payload {"x":1} is
// there to be dropped: actionEvents() expects a frame whose payload holds the state alone.
QJsonObject keyEvent(const QString& target, const QString& type)
{
    return QJsonObject{{QStringLiteral("target"), target},
                       {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), type},
                                                             {QStringLiteral("payload"), QJsonObject{{QStringLiteral("x"), 1}}}}}};
}

} // namespace

// Host calls go into m_system, travel through m_agent's WebSocket server to the fixture program,
// and are read back from the file in which the program records its frames. The other way,
// sendFrom() queues an instruction, the program sends the frame, and m_agent hands it through
// m_adapter to m_system. The agent lives for the whole run, while the system and its packages are
// made anew for each case. Placing one instance produces two frames, widgetWillAppear and
// didReceiveWidgetSettings, and the frame indexes used in the cases build on that.
class TestPackagesProtocol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void placing();
    void restoring();
    void removing();
    void actionEvents_data();
    void actionEvents();
    void unaddressedActionEvents();
    void settingsPushes();
    void titlesIconsAndFont();
    void propertyViewRegistration();
    void lifeCycleQueries();
    void setWidgetSettings();
    void foreignContextRefused_data();
    void foreignContextRefused();
    void keyFaceEvents();
    void logAndLinks();
    void analyticsEvents();
    void unregisteredSender();
    void propertyPageConnection();
    void pageSpeaksForItsInstance_data();
    void pageSpeaksForItsInstance();
    void pageLog();

private:
    // A frame sent by the running fixture of `uuid`.
    void sendFrom(const QString& uuid, const QJsonObject& frame)
    {
        // Only queues the instruction; the program sends the frame later, while the event loop
        // runs. A case must therefore wait for a visible effect before it checks the result.
        m_control.queue(uuid, QJsonObject{{QStringLiteral("do"), QStringLiteral("send")}, {QStringLiteral("frame"), frame}});
    }
    // Installs the fixture package of `uuid` and waits for its registration.
    void startPackage(const QString& uuid, const QString& widget);
    // Direct access to the repository and the property-panel token. Writing to the repository this
    // way changes stored state without a frame to the package, so the frame counts of a case stay
    // predictable. Valid only between init() and cleanup(), while m_system exists.
    KxPackageSystem::Impl& impl() { return *m_system->m_impl; }
    QString record(const QString& uuid) const { return recordOf(m_sources.filePath(uuid)); }
    // Waits until the program of `uuid` received `count` frames.
    QStringList waitFrames(const QString& uuid, int count);
    QLabel* faceLabel(const QString& id, const char* name);
    // Connects a raw WebSocket to the package server; texts it receives go to `got`.
    void connectPage(QWebSocket& page, QStringList& got);
    // Places C1 and C2, opens C1's property panel and registers `page` as
    // its page with the panel's token; the page has its first settings then.
    void openPage(QWebSocket& page, QStringList& got);

    // The program, its pictures and its record live below this folder, in one subfolder path per
    // uuid that is used again by each case.
    QTemporaryDir m_sources;
    KxWebSocketAgent m_agent;
    ForwardingPackageSystem m_adapter;
    ControlServer m_control;
    MapInfoSource m_infos;
    // Declared last, so it is destroyed first if it is still set at the end. The query service
    // inside it points to m_infos, which must outlive it.
    std::unique_ptr<KxPackageSystem> m_system;
};

void TestPackagesProtocol::initTestCase()
{
    // The temporary home is set up before the agent starts or a package is installed, so that
    // stored package data goes there and not into the user's own folders.
    useTemporaryHome();
    QVERIFY(m_sources.isValid());
    PackageLogCapture::start();
    m_agent.init();
    // The server needs a real port here, because init() passes this number to each new package
    // system and connectPage() builds its address from it.
    QVERIFY(m_agent.port() > 0);
    // The agent is given the adapter once and keeps it for the whole run. The cases swap the
    // system behind it through m_adapter.target, so the server does not have to be restarted.
    m_agent.setupPackageSystem(&m_adapter);
}

void TestPackagesProtocol::cleanupTestCase()
{
    // m_adapter is declared after m_agent and so is destroyed before it. Detaching it here keeps
    // the agent from holding a pointer to an object that is gone.
    m_agent.setupPackageSystem(nullptr);
    PackageLogCapture::stop();
}

void TestPackagesProtocol::init()
{
    // No write of the case before lands in this one's folder.
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Packages)));
    // Instructions still queued and action infos still stored belong to the previous case. Both
    // are dropped before a program starts, or the new program could carry out an old instruction.
    m_control.clear();
    m_infos.infos.clear();
    // Secret package data goes to a credential store held in memory, so a case neither reads nor
    // leaves entries in a store that outlives the process.
    m_system = std::make_unique<KxPackageSystem>(nullptr, []() {
        return std::make_unique<PackageSecretDataManager>(
            [](const QString&) { return std::make_unique<OrvMemoryCredentialStore>(); });
    });
    // The target, the port and the query service are set before startPackage(), because that call
    // waits for the program to register. The registration comes in over the server and has to find
    // the new system behind the adapter.
    m_adapter.target = m_system.get();
    m_system->setGatewayPort(m_agent.port());
    m_system->setWidgetInfoQueryService(std::make_shared<PluginInfoQueryService>(&m_infos));
    startPackage(kUuid, kWidget);
    // Drops the lines written during start-up, so a case that looks at the whole log sees only
    // what it caused itself.
    PackageLogCapture::lines().clear();
}

void TestPackagesProtocol::cleanup()
{
    // The adapter lets go of the system before the system is destroyed. In the other order, a
    // message arriving during shutdown would be forwarded to an object that is being torn down.
    m_adapter.target = nullptr;
    m_system.reset();
}

// Writes a complete package from nothing: the program, its manifest, the state picture and the
// property page. A check that fails in here returns from this helper only and marks the case as
// failed.
void TestPackagesProtocol::startPackage(const QString& uuid, const QString& widget)
{
    const QString folder = m_sources.filePath(uuid);
    QDir(folder).removeRecursively();
    // The record path is the same for every case with this uuid. If the old record stayed, its
    // frames would be counted as this case's and would shift all the indexes.
    QFile::remove(recordOf(folder));
    // The name of the control server goes into the program's set-up; through it the program gets
    // the instructions that sendFrom() queues.
    QVERIFY(!makeProgram(folder, {{QStringLiteral("control"), m_control.name()}}).isEmpty());
    QVERIFY(writeJson(folder + QStringLiteral("/PackageConfig.json"), manifest(uuid, widget)));
    // One solid red picture, so that keyFaceEvents() can recognise the manifest picture by a
    // single pixel.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(folder + QStringLiteral("/state.png")));
    QVERIFY(!makePage(folder).isEmpty());
    // 200 is the result of a successful launch. This is a different scale from widgetWillAppear()
    // and notifyAppEvent(), where success is 0.
    QCOMPARE(m_system->launchPackageFromDir(folder, uuid), 200);
}

// Reads the record again on each pass until enough frames are there. It does not fail by itself:
// after 5000 ms it returns what has arrived, which may be fewer than count, and it may return more
// if further frames came in. Where an extra frame would be wrong, the caller has to compare the
// size as well.
QStringList TestPackagesProtocol::waitFrames(const QString& uuid, int count)
{
    QElapsedTimer timer;
    timer.start();
    // qWait() keeps the event loop running between two looks at the record. A plain sleep would
    // stall the sockets of this thread, and the awaited frames would not go out.
    while (frames(record(uuid)).size() < count && timer.elapsed() < 5000)
        QTest::qWait(10);
    return frames(record(uuid));
}

// Looks the label up by object name in the instance's face. The result is nullptr when the
// instance has no face or the face has no such label. The label belongs to the face, so the
// pointer is good only as long as the face exists.
QLabel* TestPackagesProtocol::faceLabel(const QString& id, const char* name)
{
    QWidget* face = m_system->requestDisplayView(id);
    return face ? face->findChild<QLabel*>(QLatin1String(name)) : nullptr;
}

void TestPackagesProtocol::connectPage(QWebSocket& page, QStringList& got)
{
    // Connected before open(), so no message can be missed. The list is captured by reference and
    // belongs to the caller, which looks at it after the call.
    QObject::connect(&page, &QWebSocket::textMessageReceived, [&got](const QString& text) { got.append(text); });
    page.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_agent.port())));
    // Being connected gives the socket no identity yet. To the server it speaks for nobody until a
    // registration message has been accepted.
    QTRY_COMPARE(page.state(), QAbstractSocket::ConnectedState);
}

// The starting point for the cases about a registered page. Afterwards the package has recorded
// exactly five frames, two for each of the two instances and one propertyViewDidAppear, and the
// page has received one message. The cases compare with these numbers to show that nothing was
// added.
void TestPackagesProtocol::openPage(QWebSocket& page, QStringList& got)
{
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    m_system->widgetWillAppear(QStringLiteral("C2"), request(1, 1));
    waitFrames(kUuid, 4);
    // This call selects C1 and creates the token that the registration below reads from impl().
    // Registering before it would leave the page without a matching token.
    QVERIFY(m_system->requestPropertyView(QStringLiteral("C1")));
    connectPage(page, got);
    page.sendTextMessage(compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("RegisterPropertyView")},
                                             {QStringLiteral("uuid"), QStringLiteral("C1")},
                                             {QStringLiteral("token"), impl().propertyViewToken}}));
    QTRY_COMPARE(got.size(), 1);
    // Index 4 is the fifth event, after the four from placing C1 and C2. value() gives an empty
    // string while the list is still shorter, so the repeated check can run before the frame has
    // arrived.
    QTRY_COMPARE(recordedEvents(record(kUuid)).value(4), QStringLiteral("propertyViewDidAppear"));
}

void TestPackagesProtocol::placing()
{
    // A new instance starts in state 0, takes its size from w and h of the request, and shows the
    // title that the manifest gives for that state.
    QCOMPARE(m_system->widgetWillAppear(QStringLiteral("C1"), request(2, 1)), 0);
    QCOMPARE(impl().repository.queryWidgetCurrentState(QStringLiteral("C1")), 0);
    QCOMPARE(m_system->queryWidgetSize(QStringLiteral("C1")), QSize(2, 1));
    QCOMPARE(faceLabel(QStringLiteral("C1"), "lblTitle")->text(), QStringLiteral("One"));
    // The title is there at once, but the picture may appear later, so this check is repeated
    // until it holds.
    QTRY_VERIFY(!faceLabel(QStringLiteral("C1"), "lblIcon")->pixmap().isNull());

    // Both frames are compared as whole text, so a member that is added, lost or renamed shows up.
    // The settings come twice, inside the payload of widgetWillAppear and as the payload of the
    // second frame; for a new instance both are empty objects, not missing.
    const QStringList received = waitFrames(kUuid, 2);
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.at(0),
             compact(QJsonObject{{QStringLiteral("widget"), kWidget},
                                 {QStringLiteral("event"), QStringLiteral("widgetWillAppear")},
                                 {QStringLiteral("context"), QStringLiteral("C1")},
                                 {QStringLiteral("payload"), QJsonObject{{QStringLiteral("state"), 0},
                                                                         {QStringLiteral("layout"), 3},
                                                                         {QStringLiteral("settings"), QJsonObject()}}}}));
    QCOMPARE(received.at(1), compact(QJsonObject{{QStringLiteral("widget"), kWidget},
                                                 {QStringLiteral("event"), QStringLiteral("didReceiveWidgetSettings")},
                                                 {QStringLiteral("context"), QStringLiteral("C1")},
                                                 {QStringLiteral("payload"), QJsonObject()}}));

    // Hosting puts the face into the host; an unknown instance hosts nothing.
    QWidget host;
    // From here the host widget is the parent of the face, and so the face is deleted together
    // with the host at the end of this case, before cleanup() drops the system.
    m_system->hostDisplayView(QStringLiteral("C1"), host);
    QCOMPARE(m_system->requestDisplayView(QStringLiteral("C1"))->parentWidget(), &host);
    m_system->hostDisplayView(QStringLiteral("none"), host);
    // The expected text contains the signature of hostDisplayView(), so a change to its parameters
    // changes this line too.
    QVERIFY(PackageLogCapture::logged(QStringLiteral("critical virtual void KxPackageSystem::hostDisplayView(const QString &, QWidget &) "
                                                     "It's impossible to get the nullptr.")));
}

void TestPackagesProtocol::restoring()
{
    // C0 is placed only to obtain base settings of the real shape. The object is a copy, so the
    // two insertions below change what C2 is restored from and leave C0 as it is.
    QVERIFY(m_system->widgetWillAppear(QStringLiteral("C0"), request(1, 1)) == 0);
    QJsonObject stored = impl().repository.queryWidgetBaseSettings(QStringLiteral("C0"));
    stored.insert(QStringLiteral("currentState"), 1);
    stored.insert(QStringLiteral("settings"), QJsonObject{{QStringLiteral("v"), 7}});
    // C0's two frames must be in the record first, so that C2's frames stand at indexes 2 and 3.
    waitFrames(kUuid, 2);

    // The stored currentState 1 wins over the starting state 0: the repository holds 1, the face
    // shows "Two", the second manifest title, and the package reads state 1 in widgetWillAppear.
    QCOMPARE(m_system->widgetWillAppear(QStringLiteral("C2"), request(1, 1, stored)), 0);
    QCOMPARE(impl().repository.queryWidgetCurrentState(QStringLiteral("C2")), 1);
    QCOMPARE(faceLabel(QStringLiteral("C2"), "lblTitle")->text(), QStringLiteral("Two"));
    const QStringList received = waitFrames(kUuid, 4);
    const QJsonObject appear = QJsonDocument::fromJson(received.at(2).toUtf8()).object();
    QCOMPARE(appear.value(QStringLiteral("event")).toString(), QStringLiteral("widgetWillAppear"));
    const QJsonObject payload = appear.value(QStringLiteral("payload")).toObject();
    QCOMPARE(payload.value(QStringLiteral("state")).toInt(), 1);
    QCOMPARE(payload.value(QStringLiteral("settings")).toObject(), (QJsonObject{{QStringLiteral("v"), 7}}));
    // The restored settings {"v":7} also arrive in the separate settings frame, so a package that
    // listens only for didReceiveWidgetSettings gets them too.
    const QJsonObject settings = QJsonDocument::fromJson(received.at(3).toUtf8()).object();
    QCOMPARE(settings.value(QStringLiteral("payload")).toObject(), (QJsonObject{{QStringLiteral("v"), 7}}));
}

void TestPackagesProtocol::removing()
{
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    // State 2 differs from the starting state, so the value in the farewell frame below can only
    // come from the repository. It must therefore be read before the instance is removed there.
    impl().repository.updateWidgetCurrentState(QStringLiteral("C1"), 2);
    waitFrames(kUuid, 2);
    // The log is emptied after placing, so the search for critical lines below covers the removal
    // alone.
    PackageLogCapture::lines().clear();

    QCOMPARE(m_system->widgetWillDisappear(QStringLiteral("C1")), 0);
    QVERIFY(!m_system->isWidgetContained(QStringLiteral("C1")));
    // Order matters to the package: the property view is reported gone first, then the widget. The
    // first frame is sent although no panel was opened in this case.
    const QStringList received = waitFrames(kUuid, 4);
    QCOMPARE(received.at(2), compact(QJsonObject{{QStringLiteral("widget"), kWidget},
                                                 {QStringLiteral("event"), QStringLiteral("propertyViewDidDisappear")},
                                                 {QStringLiteral("context"), QStringLiteral("C1")}}));
    QCOMPARE(received.at(3), compact(QJsonObject{{QStringLiteral("widget"), kWidget},
                                                 {QStringLiteral("event"), QStringLiteral("widgetWillDisappear")},
                                                 {QStringLiteral("context"), QStringLiteral("C1")},
                                                 {QStringLiteral("payload"), QJsonObject{{QStringLiteral("state"), 2}}}}));
    // A regular removal must get by without a critical message, and a failing check prints the
    // offending line.
    for (const QString& line : PackageLogCapture::lines())
        QVERIFY2(!line.startsWith(QLatin1String("critical")), qPrintable(line));
    QVERIFY(!m_system->requestDisplayView(QStringLiteral("C1")));

    // Clearing removes every instance of every package.
    m_system->widgetWillAppear(QStringLiteral("C2"), request(1, 1));
    m_system->widgetWillAppear(QStringLiteral("C3"), request(1, 1));
    QCOMPARE(m_system->queryAllWidgetContextsByPackage(kUuid).size(), 2);
    m_system->cleanExistedWidgets();
    QVERIFY(m_system->queryAllWidgetContextsByPackage(kUuid).isEmpty());
    // Three in all: C1 from the first part, then C2 and C3 from clearing. Clearing thus tells the
    // package about each instance, just as a single removal does.
    QTRY_COMPARE(recordedEvents(record(kUuid)).count(QStringLiteral("widgetWillDisappear")), 3);
}

void TestPackagesProtocol::actionEvents_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("event");
    QTest::newRow("key down") << "orv.kx.plugin.event.key.down" << "actionDown";
    QTest::newRow("key up") << "orv.kx.plugin.event.key.up" << "actionUp";
    QTest::newRow("triggered") << "orv.kx.plugin.event.app.triggered" << "actionTriggered";
    // A type outside the three known ones is not held back. The frame still goes out, with an
    // empty event name.
    QTest::newRow("other type") << "orv.kx.plugin.event.did.receive.settings" << "";
    // The types are compared with regard to case, so the upper-case spelling counts as unknown and
    // also gives an empty name.
    QTest::newRow("case differs") << "ORV.KX.PLUGIN.EVENT.KEY.DOWN" << "";
}

void TestPackagesProtocol::actionEvents()
{
    QFETCH(QString, type);
    QFETCH(QString, event);
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    // State 1 is set directly, without a frame, so the press is still the third frame, and its
    // payload shows the current state and not the starting one.
    impl().repository.updateWidgetCurrentState(QStringLiteral("C1"), 1);
    QCOMPARE(m_system->notifyAppEvent(QStringLiteral("C1"), keyEvent(QStringLiteral("C1"), type)), 0);
    // Index 2 follows the two frames from placing. The expected payload is {"state":1}; the "x" of
    // the host's event is not passed on.
    const QStringList received = waitFrames(kUuid, 3);
    QCOMPARE(received.at(2), compact(QJsonObject{{QStringLiteral("widget"), kWidget},
                                                 {QStringLiteral("event"), event},
                                                 {QStringLiteral("context"), QStringLiteral("C1")},
                                                 {QStringLiteral("payload"), QJsonObject{{QStringLiteral("state"), 1}}}}));
}

void TestPackagesProtocol::unaddressedActionEvents()
{
    // An id that was never placed belongs to no package, so there is nobody to send to. The call
    // returns -1 and logs a different warning from the one for an empty id.
    const QJsonObject down = keyEvent(QStringLiteral("never"), QStringLiteral("orv.kx.plugin.event.key.down"));
    QCOMPARE(m_system->notifyAppEvent(QStringLiteral("never"), down), -1);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [PackageSystem] notifyAppEvent: no uuid")));
    QCOMPARE(m_system->notifyAppEvent(QString(), down), -1);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [PackageSystem] notifyAppEvent: no context")));
    // A marker frame proves that nothing went before it (it is written at
    // once, so the package may have recorded it by the time we look).
    impl().sendAppToLeave(kUuid);
    QCOMPARE(waitFrames(kUuid, 1).size(), 1);
    QCOMPARE(recordedEvents(record(kUuid)), QStringList{QStringLiteral("applicationWillTerminate")});
}

void TestPackagesProtocol::settingsPushes()
{
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    waitFrames(kUuid, 2);
    // The stored object and the object passed below differ on purpose, so the frame shows which of
    // the two was sent.
    impl().repository.updatePackageSettings(kUuid, QJsonObject{{QStringLiteral("stored"), true}});

    // The package receives what is stored, not the argument.
    QCOMPARE(m_system->didSendPackageSettings(kUuid, QJsonObject{{QStringLiteral("given"), 1}}), 1);
    // The two calls report differently. Here 1 means pushed and 0 an unknown package, while
    // didSendWidgetSettings() returns 0 for success and -1 for an unknown widget.
    QCOMPARE(m_system->didSendPackageSettings(QStringLiteral("com.orvane.absent"), {}), 0);
    // Unknown widget: -1; else J's "settings" (an object or empty).
    QCOMPARE(m_system->didSendWidgetSettings(QStringLiteral("com.orvane.absent.widget"), QStringLiteral("C1"), {}), -1);
    QCOMPARE(m_system->didSendWidgetSettings(kWidget, QStringLiteral("C1"),
                                             QJsonObject{{QStringLiteral("settings"), QJsonObject{{QStringLiteral("v"), 5}}}}),
             0);
    // A "settings" member that is a number is no error: the call succeeds and the package receives
    // an empty object.
    QCOMPARE(m_system->didSendWidgetSettings(kWidget, QStringLiteral("C1"), QJsonObject{{QStringLiteral("settings"), 5}}), 0);

    // Five frames: two from placing, one package push and two widget pushes. The calls for the
    // absent package and the absent widget add none.
    const QStringList received = waitFrames(kUuid, 5);
    QCOMPARE(received.size(), 5);
    QCOMPARE(received.at(2), compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("didReceivePackageSettings")},
                                                 {QStringLiteral("payload"), QJsonObject{{QStringLiteral("stored"), true}}}}));
    QCOMPARE(QJsonDocument::fromJson(received.at(3).toUtf8()).object().value(QStringLiteral("payload")).toObject(),
             (QJsonObject{{QStringLiteral("v"), 5}}));
    QCOMPARE(QJsonDocument::fromJson(received.at(4).toUtf8()).object().value(QStringLiteral("payload")).toObject(),
             QJsonObject());
}

void TestPackagesProtocol::titlesIconsAndFont()
{
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    waitFrames(kUuid, 2);
    // Replaces the title of state 0 only. The pushed list still has three entries, one for each
    // state, with "Mine" first and the manifest titles behind it.
    impl().repository.updateWidgetTitle(QStringLiteral("C1"), 0, QStringLiteral("Mine"));

    impl().sendWidgetTitleChanged(QStringLiteral("C1"));
    impl().sendWidgetIconChanged(QStringLiteral("C1"));
    KxDisplayViewAttribute attribute;
    // The value is a Qt alignment flag: 2 is Qt::AlignRight and reaches the package as "right".
    // The font family is left unset and is sent as an empty string, not left out.
    attribute.horAlignment = 2;
    attribute.size = 20;
    attribute.color = QColor(255, 0, 0);
    attribute.bold = true;
    impl().sendWidgetFontStyleChanged(QStringLiteral("C1"), attribute);

    const QStringList received = waitFrames(kUuid, 5);
    const QJsonObject titles = QJsonDocument::fromJson(received.at(2).toUtf8()).object();
    QCOMPARE(titles.value(QStringLiteral("event")).toString(), QStringLiteral("didReceiveWidgetTitle"));
    QCOMPARE(titles.value(QStringLiteral("payload")).toArray().first().toString(), QStringLiteral("Mine"));
    QCOMPARE(titles.value(QStringLiteral("payload")).toArray().size(), 3);
    const QJsonObject icons = QJsonDocument::fromJson(received.at(3).toUtf8()).object();
    QCOMPARE(icons.value(QStringLiteral("event")).toString(), QStringLiteral("didReceiveWidgetIcon"));
    QCOMPARE(icons.value(QStringLiteral("payload")).toArray().size(), 3);
    QCOMPARE(received.at(4),
             compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("didReceiveFontAttribute")},
                                 {QStringLiteral("context"), QStringLiteral("C1")},
                                 {QStringLiteral("widget"), kWidget},
                                 {QStringLiteral("payload"),
                                  QJsonObject{{QStringLiteral("family"), QString()},
                                              {QStringLiteral("size"), 20},
                                              {QStringLiteral("color"), QStringLiteral("#ff0000")},
                                              {QStringLiteral("hAlignment"), QStringLiteral("right")},
                                              {QStringLiteral("bold"), true},
                                              {QStringLiteral("italic"), false},
                                              {QStringLiteral("underLine"), false}}}}));

    // The excluded package hears no lists; the font still reaches it.
    m_system->setTitleIconExcludedPackage(kUuid);
    impl().sendWidgetTitleChanged(QStringLiteral("C1"));
    impl().sendWidgetIconChanged(QStringLiteral("C1"));
    // 132 is Qt::AlignCenter, that is 128 for the vertical part plus 4 for the horizontal one, and
    // is sent as "center".
    attribute.horAlignment = 132;
    impl().sendWidgetFontStyleChanged(QStringLiteral("C1"), attribute);
    // The font frame is sent last, so it also closes the count: had a title or icon list gone out,
    // it would stand at index 5 and the total would be above six.
    const QStringList after = waitFrames(kUuid, 6);
    QCOMPARE(after.size(), 6);
    QVERIFY(after.at(5).contains(QLatin1String("\"hAlignment\":\"center\"")));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning NOTE: Ignore change widget title event to")));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning NOTE: Ignore change widget icon event to")));
}

void TestPackagesProtocol::propertyViewRegistration()
{
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    waitFrames(kUuid, 2);
    PluginInfo info;
    info.id = QStringLiteral("C1");
    // These settings exist only with the query service. The repository has none for C1, because
    // the instance was placed with an empty payload.
    info.payload = QJsonObject{{QStringLiteral("settings"), QJsonObject{{QStringLiteral("v"), 3}}}};
    m_infos.infos.insert(info.id, info);

    // Opening the panel selects the instance: its context, its widget and a fresh token are kept
    // for the page that will register. An empty id is refused with a warning.
    QVERIFY(m_system->requestPropertyView(QStringLiteral("C1")));
    QCOMPARE(impl().propertyViewContext, QStringLiteral("C1"));
    QCOMPARE(impl().propertyViewWidget, kWidget);
    QVERIFY(!impl().propertyViewToken.isEmpty());
    QVERIFY(!m_system->requestPropertyView(QString()));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [PackageSystem] requestPropertyView: no context")));

    // Another instance's page gets nothing; the selected one's package hears
    // of its page, and not of the settings the page receives.
    m_system->propertyViewRegistered(QStringLiteral("C9"));
    m_system->propertyViewRegistered(QStringLiteral("C1"));
    const QStringList received = waitFrames(kUuid, 3);
    QCOMPARE(received.at(2), compact(QJsonObject{{QStringLiteral("widget"), kWidget},
                                                 {QStringLiteral("event"), QStringLiteral("propertyViewDidAppear")},
                                                 {QStringLiteral("context"), QStringLiteral("C1")}}));
    // A marker frame. Had the page's settings gone to the package as well, they would stand at
    // index 3 in place of applicationWillTerminate.
    impl().sendAppToLeave(kUuid);
    QCOMPARE(waitFrames(kUuid, 4).at(3), compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("applicationWillTerminate")}}));
    m_system->propertyViewWillDisappear(QStringLiteral("C1"));

    // Without the query service the panel still opens, not in action mode.
    m_system->setWidgetInfoQueryService(nullptr);
    QVERIFY(m_system->requestPropertyView(QStringLiteral("C1")));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("critical m_impl->widgetInfoQuery is nullptr")));
}

void TestPackagesProtocol::lifeCycleQueries()
{
    // A second program runs beside the one from init(). The packages are listed with kUuid first
    // and kOther second.
    startPackage(kOther, kOtherWidget);
    QCOMPARE(m_system->queryAllPackageContexts(), (QStringList{kUuid, kOther}));
    m_system->widgetWillAppear(QStringLiteral("C1"), request(2, 2));
    m_system->widgetWillAppear(QStringLiteral("O1"), request(1, 1, {}, kOtherWidget));
    QCOMPARE(m_system->queryAllWidgetContextsByPackage(kOther), QStringList{QStringLiteral("O1")});
    QCOMPARE(m_system->queryWidgetSize(QStringLiteral("C1")), QSize(2, 2));
    // An unknown instance gives a size of 0 by 0, which is not the same as a default QSize: that
    // one is -1 by -1.
    QCOMPARE(m_system->queryWidgetSize(QStringLiteral("unknown")), QSize(0, 0));
    QVERIFY(!m_system->requestDisplayView(QString()));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [PackageSystem] requestDisplayView: no context")));

    // Each package hears only of its own instances.
    QCOMPARE(m_system->notifyAppEvent(QStringLiteral("O1"), keyEvent(QStringLiteral("O1"), QStringLiteral("orv.kx.plugin.event.key.up"))), 0);
    // The key event for O1 ends only in this record. The record of kUuid below must stay at the
    // two frames from placing C1.
    QTRY_COMPARE(recordedEvents(record(kOther)),
                 (QStringList{QStringLiteral("widgetWillAppear"), QStringLiteral("didReceiveWidgetSettings"), QStringLiteral("actionUp")}));
    // The fixture writes its record as frames arrive: wait for it.
    QTRY_COMPARE(recordedEvents(record(kUuid)),
                 (QStringList{QStringLiteral("widgetWillAppear"), QStringLiteral("didReceiveWidgetSettings")}));
}

// Follows a settings change made by the package: it is handed to the host's callback for storing
// and is then echoed to the package as didReceiveWidgetSettings.
void TestPackagesProtocol::setWidgetSettings()
{
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    waitFrames(kUuid, 2);
    QList<QPair<QString, QJsonObject>> updates;
    // Stands in for the host application, which is told about new settings through this callback.
    // It has to be set before the frame is queued.
    m_system->setUpdateSettingsFunc([&updates](const QString& id, const QJsonObject& event) { updates.append({id, event}); });
    sendFrom(kUuid, QJsonObject{{QStringLiteral("event"), QStringLiteral("setWidgetSettings")},
                                {QStringLiteral("context"), QStringLiteral("C1")},
                                {QStringLiteral("payload"), QJsonObject{{QStringLiteral("v"), 5}}}});
    // The echo is the third frame. Once it is recorded the message has been handled, so the
    // callback's list can be compared without further waiting.
    const QStringList received = waitFrames(kUuid, 3);
    QCOMPARE(updates.size(), 1);
    // The update carries the complete base settings of the instance with the new "settings"
    // member, not only the payload that was sent. Expecting {"v":5} alone would not match.
    QJsonObject base = impl().repository.queryWidgetBaseSettings(QStringLiteral("C1"));
    base.insert(QStringLiteral("settings"), QJsonObject{{QStringLiteral("v"), 5}});
    QCOMPARE(updates.first().first, QStringLiteral("C1"));
    QCOMPARE(updates.first().second,
             (QJsonObject{{QStringLiteral("target"), QStringLiteral("C1")},
                          {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), QStringLiteral("orv.kx.plugin.event.set.settings")},
                                                                {QStringLiteral("payload"), base}}}}));
    QCOMPARE(received.at(2), compact(QJsonObject{{QStringLiteral("widget"), kWidget},
                                                 {QStringLiteral("event"), QStringLiteral("didReceiveWidgetSettings")},
                                                 {QStringLiteral("context"), QStringLiteral("C1")},
                                                 {QStringLiteral("payload"), QJsonObject{{QStringLiteral("v"), 5}}}}));

    // A payload of the wrong type is empty; no context: the warning with the message.
    sendFrom(kUuid, QJsonObject{{QStringLiteral("event"), QStringLiteral("setWidgetSettings")},
                                {QStringLiteral("context"), QStringLiteral("C1")},
                                {QStringLiteral("payload"), 5}});
    QCOMPARE(waitFrames(kUuid, 4).at(3).contains(QLatin1String("\"payload\":{}")), true);
    // setPackageSettings needs a context to tell whose settings they are. This frame has none, so
    // it is turned down with a warning.
    sendFrom(kUuid, QJsonObject{{QStringLiteral("event"), QStringLiteral("setPackageSettings")},
                                {QStringLiteral("payload"), QJsonObject{{QStringLiteral("settings"),
                                                                         QJsonObject{{QStringLiteral("secret"), QStringLiteral("s3cr3t")}}}}}});
    QTRY_VERIFY(PackageLogCapture::logged(QStringLiteral("warning [PackageSystem] setPackageSettings: no context")));
    // The warning describes the message, but the values inside the settings must not reach the
    // log. The whole log of the case is searched, not only the warning line.
    for (const QString& line : PackageLogCapture::lines())
        QVERIFY2(!line.contains(QLatin1String("s3cr3t")), qPrintable(line));
}

void TestPackagesProtocol::foreignContextRefused_data()
{
    QTest::addColumn<QJsonObject>("frame");
    const QJsonObject c1{{QStringLiteral("context"), QStringLiteral("C1")}};
    // The object is taken by value, so each row gets its own copy of c1 and the shared object
    // keeps only its context.
    auto with = [](QJsonObject object, const QString& event, const QJsonObject& payload) {
        object.insert(QStringLiteral("event"), event);
        object.insert(QStringLiteral("payload"), payload);
        return object;
    };
    QTest::newRow("setWidgetSettings") << with(c1, QStringLiteral("setWidgetSettings"), {{QStringLiteral("v"), 9}});
    QTest::newRow("getWidgetSettings") << with(c1, QStringLiteral("getWidgetSettings"), {});
    QTest::newRow("changeTitle") << with(c1, QStringLiteral("changeTitle"), {{QStringLiteral("title"), QStringLiteral("X")}});
    QTest::newRow("changeState") << with(c1, QStringLiteral("changeState"), {{QStringLiteral("state"), 2}});
    QTest::newRow("getWidgetTitle") << with(c1, QStringLiteral("getWidgetTitle"), {});
    QTest::newRow("sendToPackage") << with(c1, QStringLiteral("sendToPackage"), {});
    // Package settings are addressed by the package's uuid instead of an instance id, so these
    // rows name kUuid as the context while the frame comes from kOther.
    QTest::newRow("setPackageSettings")
        << with(QJsonObject{{QStringLiteral("context"), kUuid}}, QStringLiteral("setPackageSettings"),
                {{QStringLiteral("settings"), QJsonObject{{QStringLiteral("x"), 1}}}});
    QTest::newRow("getPackageSettings")
        << with(QJsonObject{{QStringLiteral("context"), kUuid}}, QStringLiteral("getPackageSettings"), {});
}

// The frame comes from a registered program, but for a context that belongs to the other package.
// It must neither change anything nor be answered.
void TestPackagesProtocol::foreignContextRefused()
{
    QFETCH(QJsonObject, frame);
    startPackage(kOther, kOtherWidget);
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    waitFrames(kUuid, 2);
    // Taken after placing, so the comparison after the refusal covers the entire base settings of
    // C1 and not only the member that the row tries to change.
    const QJsonObject before = impl().repository.queryWidgetBaseSettings(QStringLiteral("C1"));
    PackageLogCapture::lines().clear();

    sendFrom(kOther, frame);
    QTRY_VERIFY(PackageLogCapture::logged(QStringLiteral("warning [packageEventDidReceived] foreign context")));
    QCOMPARE(impl().repository.queryWidgetBaseSettings(QStringLiteral("C1")), before);
    QCOMPARE(impl().repository.queryWidgetPayload(QStringLiteral("C1")), QJsonObject());
    QCOMPARE(impl().repository.queryPackageSettings(kUuid), QJsonObject());
    QCOMPARE(faceLabel(QStringLiteral("C1"), "lblTitle")->text(), QStringLiteral("One"));
    // The warning shows only that the frame was refused. The pause gives a frame sent by mistake
    // time to arrive before the records are counted.
    QTest::qWait(50);
    // The owner keeps its two frames from placing, and the sender's record stays empty. A refusal
    // is therefore not reported to either program.
    QCOMPARE(frames(record(kUuid)).size(), 2);
    QVERIFY(frames(record(kOther)).isEmpty());
}

void TestPackagesProtocol::keyFaceEvents()
{
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    waitFrames(kUuid, 2);
    auto event = [](const QString& name, const QJsonObject& payload) {
        return QJsonObject{{QStringLiteral("event"), name}, {QStringLiteral("context"), QStringLiteral("C1")}, {QStringLiteral("payload"), payload}};
    };
    // The labels are fetched once and used for the rest of the case, so changes of title, image
    // and state must update the labels of the same face and not build a new one.
    QLabel* title = faceLabel(QStringLiteral("C1"), "lblTitle");

    // The user's title stays; the saved titles are answered.
    impl().repository.updateWidgetTitle(QStringLiteral("C1"), 0, QStringLiteral("Typed"));
    // The repository and the label are both set, because the call above changes the stored title
    // only and the check below reads the label.
    title->setText(QStringLiteral("Typed"));
    sendFrom(kUuid, event(QStringLiteral("changeTitle"), {{QStringLiteral("title"), QStringLiteral("Pkg")}, {QStringLiteral("state"), 0}}));
    // State 1 is not the current one, so this title is stored without being shown. It appears once
    // the package switches to state 1 further down.
    sendFrom(kUuid, event(QStringLiteral("changeTitle"), {{QStringLiteral("title"), QStringLiteral("Pkg1")}, {QStringLiteral("state"), 1}}));
    // The question goes last. Frames of one connection are handled in order, so its answer also
    // shows that both title changes have been dealt with.
    sendFrom(kUuid, event(QStringLiteral("getWidgetTitle"), {}));
    const QStringList received = waitFrames(kUuid, 3);
    QCOMPARE(title->text(), QStringLiteral("Typed"));
    const QJsonArray titles = QJsonDocument::fromJson(received.at(2).toUtf8()).object().value(QStringLiteral("payload")).toArray();
    QCOMPARE(titles.first().toString(), QStringLiteral("Typed"));

    // Another state shows the package's title; a state outside the states
    // shows nothing and keeps the current one.
    sendFrom(kUuid, event(QStringLiteral("changeState"), {{QStringLiteral("state"), 1}}));
    QTRY_COMPARE(title->text(), QStringLiteral("Pkg1"));
    // With three states, 7 is out of range. The face loses its title, but the repository stays at
    // state 1, so the wrong index is not stored.
    sendFrom(kUuid, event(QStringLiteral("changeState"), {{QStringLiteral("state"), 7}}));
    QTRY_COMPARE(title->text(), QString());
    QCOMPARE(impl().repository.queryWidgetCurrentState(QStringLiteral("C1")), 1);

    // Image data, then "" shows the manifest picture again.
    QLabel* icon = faceLabel(QStringLiteral("C1"), "lblIcon");
    // A PNG made in memory and sent as a data URL. Its blue cannot be mistaken for the red
    // manifest picture.
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "PNG");
    const QString data = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    sendFrom(kUuid, event(QStringLiteral("changeIcon"), {{QStringLiteral("image"), data}, {QStringLiteral("state"), 1}}));
    // The middle pixel is taken because the picture may be scaled for the face, and its edges
    // could then be blended or empty.
    QTRY_COMPARE(QColor(icon->pixmap().toImage().pixel(icon->pixmap().width() / 2, icon->pixmap().height() / 2)), QColor(Qt::blue));
    sendFrom(kUuid, event(QStringLiteral("changeIcon"), {{QStringLiteral("image"), QString()}, {QStringLiteral("state"), 1}}));
    QTRY_COMPARE(QColor(icon->pixmap().toImage().pixel(icon->pixmap().width() / 2, icon->pixmap().height() / 2)), QColor(Qt::red));

    // The overlay shows and hides.
    QLabel* overlay = faceLabel(QStringLiteral("C1"), "lblOverlay");
    // changeImage carries no state and works on the overlay label, while changeIcon sets the
    // picture of one state.
    sendFrom(kUuid, event(QStringLiteral("changeImage"), {{QStringLiteral("image"), data}}));
    QTRY_VERIFY(!overlay->isHidden());
    sendFrom(kUuid, event(QStringLiteral("changeImage"), {{QStringLiteral("image"), QStringLiteral("not an image")}}));
    sendFrom(kUuid, event(QStringLiteral("changeImage"), {{QStringLiteral("image"), QString()}}));
    QTRY_VERIFY(overlay->isHidden());

    // Only "bold": the other fields read as empty, not as the defaults.
    sendFrom(kUuid, event(QStringLiteral("changeFontAttribute"), {{QStringLiteral("bold"), true}}));
    // Once the bold flag is stored, the whole font message has been taken over, and the other
    // fields can be read without waiting.
    QTRY_VERIFY(impl().repository.queryWidgetFontAttribute(QStringLiteral("C1")).bold);
    const KxDisplayViewAttribute font = impl().repository.queryWidgetFontAttribute(QStringLiteral("C1"));
    QCOMPARE(font.size, 0);
    QVERIFY(!font.color.isValid());
    // A missing alignment ends as 132, which is centred, while a missing size ends as 0 and a
    // missing colour as an invalid one.
    QCOMPARE(font.horAlignment, 132);

    // Press without image: the face's own capture under the mask; clear.
    QLabel* effect = faceLabel(QStringLiteral("C1"), "lblEffect");
    // The message has no image, so the picture in the effect label has to be made from the face
    // itself. Both conditions are waited for, since a visible label without a pixmap would show
    // nothing.
    sendFrom(kUuid, event(QStringLiteral("changeActionEffect"), {{QStringLiteral("type"), QStringLiteral("press")}}));
    QTRY_VERIFY(!effect->isHidden() && !effect->pixmap().isNull());
    sendFrom(kUuid, event(QStringLiteral("changeActionEffect"), {{QStringLiteral("type"), QStringLiteral("clear")}}));
    QTRY_VERIFY(effect->isHidden());
}

namespace {
// QDesktopServices calls its handler by the name of the slot, so the receiver must be a QObject
// with its meta-object data and a slot called open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};
} // namespace

void TestPackagesProtocol::logAndLinks()
{
    QStringList monitored;
    // The monitor receives the bare text, while the log line below carries the uuid of the sending
    // package in front of it.
    m_system->monitorSendLogEvent([&monitored](const QString& text) { monitored.append(text); });
    sendFrom(kUuid, QJsonObject{{QStringLiteral("event"), QStringLiteral("sendLog")},
                                {QStringLiteral("payload"), QJsonObject{{QStringLiteral("message"), QStringLiteral("hello there")}}}});
    QTRY_COMPARE(monitored, QStringList{QStringLiteral("hello there")});
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug [PackageLog][com.orvane.fixture] hello there")));

    UrlCatcher catcher;
    // Handlers are also set for the schemes that must be refused. If such a link were let through,
    // it would land in the list and fail the check instead of opening on the desktop.
    for (const char* scheme : {"https", "http", "file", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
    // The one acceptable link goes last. Frames are handled in order, so the four before it have
    // been dealt with when it arrives.
    for (const QString& url : {QStringLiteral("file:///etc/passwd"), QString(), QStringLiteral("mailto:a@b.c"),
                               QStringLiteral("relative/page.html"), QStringLiteral("https://example.org/a")})
        sendFrom(kUuid, QJsonObject{{QStringLiteral("event"), QStringLiteral("openUrl")},
                                    {QStringLiteral("payload"), QJsonObject{{QStringLiteral("url"), url}}}});
    QTRY_COMPARE(catcher.urls.size(), 1);
    QTest::qWait(50);
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))});
    // The handlers belong to the whole application and the catcher to this function, so they are
    // taken away before it goes out of scope.
    for (const char* scheme : {"https", "http", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void TestPackagesProtocol::analyticsEvents()
{
    QList<QPair<QString, QJsonObject>> events;
    m_system->monitorGaEvent([&events](const QString& key, const QJsonObject& params) { events.append({key, params}); });
    sendFrom(kUuid, QJsonObject{{QStringLiteral("event"), QStringLiteral("__GA__")},
                                {QStringLiteral("payload"), QJsonObject{{QStringLiteral("key"), QStringLiteral("widget_used")},
                                                                        {QStringLiteral("params"), QJsonObject{{QStringLiteral("n"), 1}}}}}});
    // Members of the wrong type read as empty; nothing is checked.
    sendFrom(kUuid, QJsonObject{{QStringLiteral("event"), QStringLiteral("__GA__")},
                                {QStringLiteral("payload"), QJsonObject{{QStringLiteral("key"), 5}, {QStringLiteral("params"), QStringLiteral("x")}}}});
    sendFrom(kUuid, QJsonObject{{QStringLiteral("event"), QStringLiteral("__GA__")}, {QStringLiteral("payload"), 3}});
    // All three messages reach the monitor. The number 5 as key, the text as params and the number
    // 3 as payload read as an empty string or an empty object and do not stop the event.
    QTRY_COMPARE(events.size(), 3);
    QCOMPARE(events.at(0).first, QStringLiteral("widget_used"));
    QCOMPARE(events.at(0).second, (QJsonObject{{QStringLiteral("n"), 1}}));
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(events.at(i).first, QString());
        QCOMPARE(events.at(i).second, QJsonObject());
    }
    // No instance was placed in this case, so the record must be empty: analytics events get no
    // answer.
    QCOMPARE(frames(record(kUuid)).size(), 0);
}

void TestPackagesProtocol::unregisteredSender()
{
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    waitFrames(kUuid, 2);
    PackageLogCapture::lines().clear();

    // A registration name or an unknown name handed past the registration
    // step: ignored without a line.
    m_system->packageEventDidReceived(nullptr, QJsonObject{{QStringLiteral("event"), QStringLiteral("RegisterPackageV2")},
                                                           {QStringLiteral("uuid"), kUuid}});
    // Event names are compared with regard to case, so this spelling is unknown. The next call has
    // no event name at all, and both are dropped in silence.
    m_system->packageEventDidReceived(nullptr, QJsonObject{{QStringLiteral("event"), QStringLiteral("changeTitlE")}});
    m_system->packageEventDidReceived(nullptr, QJsonObject{{QStringLiteral("context"), QStringLiteral("C1")}});
    QCOMPARE(PackageLogCapture::lines(), QStringList());

    // A connection that never registered speaks of the package's instance.
    QWebSocket stranger;
    QStringList got;
    connectPage(stranger, got);
    stranger.sendTextMessage(compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("changeTitle")},
                                                 {QStringLiteral("context"), QStringLiteral("C1")},
                                                 {QStringLiteral("payload"), QJsonObject{{QStringLiteral("title"), QStringLiteral("X")}}}}));
    stranger.sendTextMessage(compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("setWidgetSettings")},
                                                 {QStringLiteral("context"), QStringLiteral("C1")},
                                                 {QStringLiteral("payload"), QJsonObject{{QStringLiteral("v"), 1}}}}));
    stranger.sendTextMessage(compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("getWidgetTitle")},
                                                 {QStringLiteral("context"), QStringLiteral("C1")}}));
    // One warning for each of the three messages. The last one only asks a question, and it is
    // refused as well.
    QTRY_COMPARE(PackageLogCapture::lines().filter(QStringLiteral("[packageEventDidReceived] not registered")).size(), 3);
    QCOMPARE(faceLabel(QStringLiteral("C1"), "lblTitle")->text(), QStringLiteral("One"));
    // The label and the stored title are checked separately, since a change could reach one
    // without the other.
    QCOMPARE(impl().repository.queryWidgetTitle(QStringLiteral("C1"), 0), QStringLiteral("One"));
    QCOMPARE(impl().repository.queryWidgetPayload(QStringLiteral("C1")), QJsonObject());
    QTest::qWait(50);
    QVERIFY(got.isEmpty());
    QCOMPARE(frames(record(kUuid)).size(), 2);
}

void TestPackagesProtocol::propertyPageConnection()
{
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    m_system->widgetWillAppear(QStringLiteral("C2"), request(1, 1));
    waitFrames(kUuid, 4);
    PluginInfo info;
    info.payload = QJsonObject{{QStringLiteral("settings"), QJsonObject{{QStringLiteral("v"), 3}}}};
    // The lookup goes by this key; the id inside the info is left empty. The value 3 is what the
    // page has to receive first.
    m_infos.infos.insert(QStringLiteral("C1"), info);
    QVERIFY(m_system->requestPropertyView(QStringLiteral("C1")));
    // Kept from before the failed attempts below. The same token must still be accepted
    // afterwards, so a refused registration does not use it up.
    const QString token = impl().propertyViewToken;

    auto registration = [](const QString& uuid, const QString& token) {
        return compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("RegisterPropertyView")},
                                   {QStringLiteral("uuid"), uuid},
                                   {QStringLiteral("token"), token}});
    };
    // Without the token, or for another instance: refused and closed.
    for (const QString& text : {registration(QStringLiteral("C1"), QString()), registration(QStringLiteral("C1"), QStringLiteral("f00")),
                                registration(QStringLiteral("C2"), token)}) {
        // A new socket for each attempt, because the server answers a refusal by closing the
        // connection. The third attempt has the right token but names C2, which shows that a token
        // is good only for the instance whose panel is open.
        QWebSocket intruder;
        QStringList got;
        connectPage(intruder, got);
        intruder.sendTextMessage(text);
        QTRY_COMPARE(intruder.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(got.isEmpty());
    }
    // Still the four frames from placing C1 and C2: the package hears nothing of the refused
    // pages.
    QCOMPARE(frames(record(kUuid)).size(), 4);

    QWebSocket page;
    QStringList got;
    connectPage(page, got);
    page.sendTextMessage(registration(QStringLiteral("C1"), token));
    QTRY_COMPARE(got.size(), 1);
    // The settings come from the query service's info. The repository was given none for C1, so
    // taking them from there would give an empty object.
    QCOMPARE(QJsonDocument::fromJson(got.first().toUtf8()).object().value(QStringLiteral("payload")).toObject(),
             (QJsonObject{{QStringLiteral("v"), 3}}));
    QTRY_COMPARE(recordedEvents(record(kUuid)).value(4), QStringLiteral("propertyViewDidAppear"));

    // Package settings from the page go to the widget's package, and back.
    page.sendTextMessage(compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("setPackageSettings")},
                                             {QStringLiteral("context"), QStringLiteral("C1")},
                                             {QStringLiteral("payload"), QJsonObject{{QStringLiteral("settings"), QJsonObject{{QStringLiteral("k"), 1}}}}}}));
    // The page names its instance, C1, and the settings are stored under the package of that
    // instance. The package then gets them as its sixth event.
    QTRY_COMPARE(recordedEvents(record(kUuid)).value(5), QStringLiteral("didReceivePackageSettings"));
    QCOMPARE(impl().repository.queryPackageSettings(kUuid), (QJsonObject{{QStringLiteral("k"), 1}}));
    // The way back: the package names its own uuid as context, and the new settings are sent to
    // the open page as its second message.
    sendFrom(kUuid, QJsonObject{{QStringLiteral("event"), QStringLiteral("setPackageSettings")},
                                {QStringLiteral("context"), kUuid},
                                {QStringLiteral("payload"), QJsonObject{{QStringLiteral("settings"), QJsonObject{{QStringLiteral("k"), 2}}}}}});
    QTRY_COMPARE(got.size(), 2);
    QVERIFY(got.at(1).contains(QLatin1String("\"k\":2")));
    // A page may speak only of its own instance.
    page.sendTextMessage(compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("setWidgetSettings")},
                                             {QStringLiteral("context"), QStringLiteral("C2")},
                                             {QStringLiteral("payload"), QJsonObject{{QStringLiteral("v"), 1}}}}));
    QTRY_VERIFY(PackageLogCapture::logged(QStringLiteral("warning [packageEventDidReceived] foreign context")));
    QCOMPARE(impl().repository.queryWidgetPayload(QStringLiteral("C2")), QJsonObject());

    // The page of a removed instance relays nothing.
    impl().repository.removeWidget(QStringLiteral("C1"));
    page.sendTextMessage(compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("sendToPackage")},
                                             {QStringLiteral("context"), QStringLiteral("C1")}}));
    QTRY_VERIFY(PackageLogCapture::logged(QStringLiteral("warning [PackageSystem] sendToPackage: no uuid")));
    // Closing the page's connection tells the package (the instance is back first).
    m_system->widgetWillAppear(QStringLiteral("C1"), request(1, 1));
    // The server notices the closed connection by itself; the page sends no farewell message.
    page.close();
    QTRY_VERIFY(recordedEvents(record(kUuid)).contains(QStringLiteral("propertyViewDidDisappear")));
}

void TestPackagesProtocol::pageSpeaksForItsInstance_data()
{
    QTest::addColumn<QJsonObject>("frame");
    auto about = [](const QString& context, const QString& event, const QJsonObject& payload) {
        return QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("context"), context}, {QStringLiteral("payload"), payload}};
    };
    // C2 belongs to the same package as the page's own C1. The rows thus show that a page is
    // limited to one instance and not merely to its package.
    const QString c2 = QStringLiteral("C2");
    QTest::newRow("setWidgetSettings") << about(c2, QStringLiteral("setWidgetSettings"), {{QStringLiteral("v"), 1}});
    QTest::newRow("getWidgetSettings") << about(c2, QStringLiteral("getWidgetSettings"), {});
    QTest::newRow("changeTitle") << about(c2, QStringLiteral("changeTitle"), {{QStringLiteral("title"), QStringLiteral("X")}});
    QTest::newRow("changeIcon") << about(c2, QStringLiteral("changeIcon"), {{QStringLiteral("image"), QString()}});
    QTest::newRow("changeImage") << about(c2, QStringLiteral("changeImage"), {{QStringLiteral("image"), QStringLiteral("AAAA")}});
    QTest::newRow("changeState") << about(c2, QStringLiteral("changeState"), {{QStringLiteral("state"), 2}});
    QTest::newRow("changeFontAttribute") << about(c2, QStringLiteral("changeFontAttribute"), {{QStringLiteral("size"), 30}});
    QTest::newRow("changeActionEffect") << about(c2, QStringLiteral("changeActionEffect"), {{QStringLiteral("type"), QStringLiteral("invalid")}});
    QTest::newRow("getWidgetTitle") << about(c2, QStringLiteral("getWidgetTitle"), {});
    QTest::newRow("getWidgetIcon") << about(c2, QStringLiteral("getWidgetIcon"), {});
    QTest::newRow("getFontAttribute") << about(c2, QStringLiteral("getFontAttribute"), {});
    QTest::newRow("sendToPackage") << about(c2, QStringLiteral("sendToPackage"), {});
    QTest::newRow("sendToPropertyView") << about(c2, QStringLiteral("sendToPropertyView"), {});
    // The package's uuid is not the page's to speak for either.
    QTest::newRow("setPackageSettings")
        << about(kUuid, QStringLiteral("setPackageSettings"), {{QStringLiteral("settings"), QJsonObject{{QStringLiteral("x"), 1}}}});
    // The page may read or change package settings only by naming its instance, as
    // propertyPageConnection() does. With the package's uuid as context even the read is refused.
    QTest::newRow("getPackageSettings") << about(kUuid, QStringLiteral("getPackageSettings"), {});
}

void TestPackagesProtocol::pageSpeaksForItsInstance()
{
    QFETCH(QJsonObject, frame);
    QWebSocket page;
    QStringList got;
    openPage(page, got);
    // Taken once openPage() has finished, so that anything different afterwards comes from the
    // refused frame.
    const QJsonObject before = impl().repository.queryWidgetBaseSettings(QStringLiteral("C2"));
    PackageLogCapture::lines().clear();

    page.sendTextMessage(compact(frame));
    QTRY_VERIFY(PackageLogCapture::logged(QStringLiteral("warning [packageEventDidReceived] foreign context")));
    QCOMPARE(impl().repository.queryWidgetBaseSettings(QStringLiteral("C2")), before);
    QCOMPARE(impl().repository.queryWidgetPayload(QStringLiteral("C2")), QJsonObject());
    QCOMPARE(impl().repository.queryPackageSettings(kUuid), QJsonObject());
    QCOMPARE(faceLabel(QStringLiteral("C2"), "lblTitle")->text(), QStringLiteral("One"));
    // The overlay and the effect are not part of the base settings compared above, so the labels
    // themselves are checked for the image and effect rows.
    QVERIFY(faceLabel(QStringLiteral("C2"), "lblOverlay")->isHidden());
    QVERIFY(faceLabel(QStringLiteral("C2"), "lblEffect")->isHidden());
    QTest::qWait(50);
    // Five frames and one message are what openPage() leaves behind. Unchanged numbers mean that
    // nothing was relayed to the package and nothing was answered to the page.
    QCOMPARE(frames(record(kUuid)).size(), 5);
    QCOMPARE(got.size(), 1);
}

void TestPackagesProtocol::pageLog()
{
    QWebSocket page;
    QStringList got;
    openPage(page, got);
    QStringList monitored;
    m_system->monitorSendLogEvent([&monitored](const QString& text) { monitored.append(text); });
    // A payload that is no object: nothing logged or passed on.
    page.sendTextMessage(compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("sendLog")}, {QStringLiteral("payload"), 4}}));
    // Sent after the malformed message on the same connection, so once this text reaches the
    // monitor the first one has been handled too. The frame has no context: the instance comes
    // from the page's registration.
    page.sendTextMessage(compact(QJsonObject{{QStringLiteral("event"), QStringLiteral("sendLog")},
                                             {QStringLiteral("payload"), QJsonObject{{QStringLiteral("message"), QStringLiteral("from the page")}}}}));
    QTRY_COMPARE(monitored, QStringList{QStringLiteral("from the page")});
    // A page's line names the package, the widget and the instance, while a line from the program
    // in logAndLinks() names the package alone.
    QVERIFY(PackageLogCapture::logged(
        QStringLiteral("debug [PackageLog][com.orvane.fixture][com.orvane.fixture.widget][C1] from the page")));
    QCOMPARE(PackageLogCapture::lines().filter(QStringLiteral("[PackageLog]")).size(), 1);
}

// The macro supplies the main function that runs the cases. The moc output is included below
// because the classes with Q_OBJECT are defined in this source file and not in a header.
ORV_WEBENGINE_TEST_MAIN(TestPackagesProtocol)
#include "tst_packages_protocol.moc"
