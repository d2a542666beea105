// The device-open thread on the virtual bus (listing, opening one of several
// controllers, a target that is not listed, an open that fails) and the
// single-shot thread.

#include "DeviceTestSupport.h"
#include "device/OpenDeviceThread.h"
#include "device/SingleShotThread.h"
#include "records/AppEventIds.h"

#include "KxDeviceManager.h"
#include "OrvClock.h"

#include <QtTest/QtTest>

using namespace DeviceTest;
using ZdSim::Bus;

namespace {

// What one attempt raised: events counts all signals, while id, map and sender come from the
// first. The sender is null unless the signal named the thread that ran.
struct Outcome
{
    int events = 0;
    int id = 0;
    QVariantMap map;
    QObject* sender = nullptr;
};

// Runs one attempt to its end and returns what it raised.
Outcome runAttempt(KxSdk::KxDeviceManager* manager, KxSdk::KxCore* core, const QString& target)
{
    OpenDeviceThread thread;
    thread.setManager(manager);
    thread.set77Core(core);
    thread.setTargetDeviceId(target);
    // The spy is connected before the start so that no signal is missed. It records directly in
    // the emitting thread, so no event loop is needed, and it is read only after the wait.
    QSignalSpy spy(&thread, &OpenDeviceThread::eventDidDispatch);
    thread.start();
    thread.wait(20000);
    Outcome o;
    o.events = int(spy.size());
    if (!spy.isEmpty()) {
        o.sender = spy[0][0].value<QObject*>();
        o.id = spy[0][1].toInt();
        o.map = spy[0][2].toMap();
    }
    // The thread is a local object and gone once this returns, so callers may only test the sender
    // against null and must not use it.
    if (o.sender != &thread)
        o.sender = nullptr;
    return o;
}

// Notes the thread of each run, so the list gives both the number of runs and where they happened.
// It needs no lock because the test reads it after waiting for the thread.
void callback(void* argument)
{
    auto* ran = static_cast<QList<Qt::HANDLE>*>(argument);
    ran->append(QThread::currentThreadId());
}

} // namespace

class TestDeviceOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listingWithNothingPlugged();
    void openOneOfTwo();
    void targetDifferingInCase();
    void openFailureCarriesTheEntry();
    void nothingWithoutManager();
    void singleShotRunsOnce();

private:
    // Plugs a controller and waits until the manager lists it (it learns of
    // controllers through their arrival notices).
    ZdSim::ControllerPtr plug(ZdSim::Model model, const QString& serial, const QString& product);

    KxSdk::KxDeviceManager* m_manager = nullptr;
    QString m_zd77Id;
    QString m_zd44Id;
};

void TestDeviceOpen::initTestCase()
{
    OrvClock::setScale(0.001);
    m_manager = KxSdk::KxDeviceManager::getInstance();
    QVERIFY(m_manager);
    // The ids are worked out in advance from model and serial, so the tests can name a controller
    // before it is plugged. The ZD44 is the bus model ZD77L.
    m_zd77Id = TestSupport::deviceIdOf(ZdSim::Model::ZD77, QStringLiteral("OPEN0001"));
    m_zd44Id = TestSupport::deviceIdOf(ZdSim::Model::ZD77L, QStringLiteral("OPEN0002"));
}

// Runs before each test function. The listing test counts on an empty bus, and the test for a
// missing target on an empty log.
void TestDeviceOpen::init()
{
    Bus::instance().reset();
}

ZdSim::ControllerPtr TestDeviceOpen::plug(ZdSim::Model model, const QString& serial, const QString& product)
{
    auto c = Bus::instance().plug(model, serial, product);
    const QString id = TestSupport::deviceIdOf(model, serial);
    QMap<QString, QString> list;
    QElapsedTimer t;
    t.start();
    // The list has to be read successfully and contain the new id. qWait keeps events running
    // meanwhile. After five seconds the loop gives up without failing, and the caller's own checks
    // then show the missing entry.
    while (!(m_manager->getDeviceList(list) == 0 && list.contains(id)) && t.elapsed() < 5000)
        QTest::qWait(5);
    return c;
}

void TestDeviceOpen::listingWithNothingPlugged()
{
    // An empty target asks for the list only, so no core is needed. An empty list raises the same
    // event as a filled one, just with an empty map.
    const Outcome o = runAttempt(m_manager, nullptr, QString());
    QCOMPARE(o.events, 1);
    QVERIFY(o.sender);
    QCOMPARE(o.id, int(DEVICE_EVENT_DEVICE_LIST_FOUND));
    QVERIFY(o.map.isEmpty());

    plug(ZdSim::Model::ZD77, QStringLiteral("OPEN0001"), QStringLiteral("ZD77"));
    plug(ZdSim::Model::ZD77L, QStringLiteral("OPEN0002"), QStringLiteral("ZD44"));
    const Outcome both = runAttempt(m_manager, nullptr, QString());
    QCOMPARE(both.id, int(DEVICE_EVENT_DEVICE_LIST_FOUND));
    QCOMPARE(both.map, (QVariantMap{{m_zd77Id, QStringLiteral("ZD77")}, {m_zd44Id, QStringLiteral("ZD44")}}));
}

void TestDeviceOpen::openOneOfTwo()
{
    plug(ZdSim::Model::ZD77, QStringLiteral("OPEN0001"), QStringLiteral("ZD77"));
    plug(ZdSim::Model::ZD77L, QStringLiteral("OPEN0002"), QStringLiteral("ZD44"));
    KxSdk::KxCore core;
    const Outcome o = runAttempt(m_manager, &core, m_zd44Id);
    QCOMPARE(o.events, 1);
    QCOMPARE(o.id, int(DEVICE_EVENT_DEVICE_CONNECTED));
    QCOMPARE(o.map, (QVariantMap{{m_zd44Id, QStringLiteral("ZD44")}}));
    // With two controllers plugged, the event alone would not prove which one was opened, so the
    // model is read back through the core.
    KxSdk::KxCore::DEVICE_MODEL model = KxSdk::KxCore::MODEL_UNKNOWN;
    core.getDeviceModel(model);
    QCOMPARE(model, KxSdk::KxCore::MODEL_ZD77L);
    // Closed while the local core still exists.
    m_manager->closeDevice(&core);
}

void TestDeviceOpen::targetDifferingInCase()
{
    plug(ZdSim::Model::ZD77, QStringLiteral("OPEN0001"), QStringLiteral("ZD77"));
    KxSdk::KxCore core;
    // Ids are matched with regard to case. The attempt fails before anything is opened, as the log
    // shows, and the empty map sets it apart from a listed controller that fails to open.
    const Outcome o = runAttempt(m_manager, &core, m_zd77Id.toLower());
    QCOMPARE(o.events, 1);
    QCOMPARE(o.id, int(DEVICE_EVENT_DEVICE_CONNECT_FAILED));
    QVERIFY(o.map.isEmpty());
    QVERIFY(ZdSim::Bus::instance().log(ZdSim::TransferRecord::Open).isEmpty());
}

void TestDeviceOpen::openFailureCarriesTheEntry()
{
    auto c = plug(ZdSim::Model::ZD77, QStringLiteral("OPEN0001"), QStringLiteral("ZD77"));
    // Set after plugging, so the controller is listed normally and only opening it fails. The
    // event then carries its entry.
    c->injectFault(ZdSim::Fault::OpenFails, -1);
    KxSdk::KxCore core;
    const Outcome o = runAttempt(m_manager, &core, m_zd77Id);
    QCOMPARE(o.events, 1);
    QCOMPARE(o.id, int(DEVICE_EVENT_DEVICE_CONNECT_FAILED));
    QCOMPARE(o.map, (QVariantMap{{m_zd77Id, QStringLiteral("ZD77")}}));
}

void TestDeviceOpen::nothingWithoutManager()
{
    plug(ZdSim::Model::ZD77, QStringLiteral("OPEN0001"), QStringLiteral("ZD77"));
    // Without a manager the thread ends silently, with or without a target: not even the failure
    // event is raised.
    QCOMPARE(runAttempt(nullptr, nullptr, QString()).events, 0);
    QCOMPARE(runAttempt(nullptr, nullptr, m_zd77Id).events, 0);
}

void TestDeviceOpen::singleShotRunsOnce()
{
    QList<Qt::HANDLE> ran;
    SingleShotThread thread;
    thread.setCallback(&callback, &ran);
    thread.start();
    QVERIFY(thread.wait(5000));
    QCOMPARE(ran.size(), 1);
    QVERIFY(ran.first() != QThread::currentThreadId());

    // With no callback set, the thread must simply run to its end.
    SingleShotThread empty;
    empty.start();
    QVERIFY(empty.wait(5000));
    QVERIFY(empty.isFinished());
}

QTEST_MAIN(TestDeviceOpen)
#include "tst_device_open.moc"
