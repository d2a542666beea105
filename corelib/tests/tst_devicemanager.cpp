// Discovery: device ids and names, arrivals and removals, listing and opening.

#include "KxCore.h"
#include "KxCorePrivate.h"
#include "KxCoreTestSeam.h"
#include "KxDeviceManager.h"
#include "KxLogSafe.h"
#include "LoadWait.h"
#include "OrvClock.h"
#include "ZdSimTestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#include <atomic>
#include <thread>

using namespace TestSupport;
using KxSdk::KxCore;
using KxSdk::KxDeviceManager;
using ZdSim::Bus;

class TestDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void discovery_data();
    void discovery();
    void openFailures_data();
    void openFailures();
    void foreignProductIgnored();
    void productStringWithHash();
    void unplugMidCommand();
    void leaveReleasesAThreadWaitingForTheController_data();
    void leaveReleasesAThreadWaitingForTheController();
    void leaveWhileAnotherControllerArrives();
    void leaveClosesOnlyTheCoresOpenedBeforeIt();
    void arrivalPendingUntilItIsDelivered();
    // Last: the manager is gone afterwards.
    void releaseEndsTheNoticeThreads();

private:
    KxDeviceManager* m_manager = nullptr;
};

namespace {
// The hand-off threads pause on the scaled clock; the waits below are in the
// same units. A tenth of real time keeps the pauses apart from the loop's work.
constexpr double kScale = 0.1;
qint64 scaled(qint64 ms) { return OrvClock::scaled(ms); }

// The names of this process's threads.
QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll().trimmed());
    }
    return names;
}
// The hot-plug watcher's thread (its name as the system keeps it, 15
// bytes) and the two that hand its notices on (named by their class).
const QStringList kNoticeThreads = {QStringLiteral("hot-plug watche"), QStringLiteral("Thread")};
int noticeThreads()
{
    int count = 0;
    for (const QString& name : threadNames())
        count += kNoticeThreads.contains(name);
    return count;
}
} // namespace

void TestDeviceManager::initTestCase()
{
    OrvClock::setScale(kScale);
    Bus::instance().reset();
    m_manager = KxDeviceManager::getInstance();
    QVERIFY(m_manager);
    QCOMPARE(KxDeviceManager::getInstance(), m_manager);
    QMap<QString, QString> list;
    QCOMPARE(m_manager->getDeviceList(list), 0);
    QVERIFY(list.isEmpty());
}

void TestDeviceManager::init()
{
    Bus::instance().reset();
    // Let the removal notices of the previous case drain: the list empties when
    // the removal thread has handled them (a device whose name cannot be keyed
    // stays listed), and their signals follow.
    static_cast<void>(QTest::qWaitFor([this] {
        QMap<QString, QString> list;
        m_manager->getDeviceList(list);
        return list.isEmpty();
    }, 2000));
    QTest::qWait(int(scaled(250)));
}

void TestDeviceManager::discovery_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("idTail");
    QTest::addColumn<int>("coreModel");

    QTest::newRow("zd77, serial put in upper case") << int(ZdSim::Model::ZD77) << "ab12cd" << "ZD77" << ":1310:AB12CD"
                                                     << int(KxCore::MODEL_ZD77);
    QTest::newRow("zd44 whose serial holds 1310") << int(ZdSim::Model::ZD77L) << "X1310Y" << "ZD44" << ":1130:X1310Y"
                                                   << int(KxCore::MODEL_ZD77L);
    QTest::newRow("zd77g2") << int(ZdSim::Model::ZD77G2) << "g2-0001" << "ZD77 G2" << ":0312:G2-0001"
                            << int(KxCore::MODEL_ZD77G2);
    QTest::newRow("no serial") << int(ZdSim::Model::ZD77G2) << "" << "ZD77G2" << ":0312:" << int(KxCore::MODEL_ZD77G2);
}

void TestDeviceManager::discovery()
{
    QFETCH(int, model);
    QFETCH(QString, serial);
    QFETCH(QString, product);
    QFETCH(QString, idTail);
    QFETCH(int, coreModel);

    LogCapture logs;
    const QString vendor = QStringLiteral("%1").arg(ZdSim::vendorId(), 4, 16, QLatin1Char('0'));
    const QString expectedId = vendor.toUpper() + idTail;

    QSignalSpy arrived(m_manager, &KxDeviceManager::deviceArrived);
    QSignalSpy left(m_manager, &KxDeviceManager::deviceLeft);
    Bus::instance().plug(ZdSim::Model(model), serial, product, 2);

    // One arrival per HID interface.
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 2, 5000);
    for (const QList<QVariant>& args : arrived) {
        QCOMPARE(args.at(0).toString(), product);
        QCOMPARE(args.at(1).toString(), expectedId);
    }
    // The lines name the controller by a digest of its serial number only.
    QVERIFY(LogCapture::captured().contains(QStringLiteral("[SDK] Device arrived(hotplug): %1")
                                                .arg(KxSdk::LogSafe::deviceId(vendor + idTail.left(6) + serial))));
    QVERIFY(LogCapture::captured().contains(QStringLiteral("[SDK] Device takes 0ms to be ready")));
    QVERIFY(LogCapture::captured().contains(
        QStringLiteral("[SDK] Device arrived: %1 %2").arg(product, KxSdk::LogSafe::deviceId(expectedId))));
    if (!serial.isEmpty())
        QVERIFY(LogCapture::captured().filter(serial, Qt::CaseInsensitive).isEmpty());

    QMap<QString, QString> list;
    QCOMPARE(m_manager->getDeviceList(list), 0);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.value(expectedId), product);

    {
        KxCore core;
        QString id = expectedId;
        QCOMPARE(m_manager->openDevice(id, &core, false), 0);
        KxCore::DEVICE_MODEL m = KxCore::MODEL_UNKNOWN;
        core.getDeviceModel(m);
        QCOMPARE(int(m), coreModel);
        m_manager->closeDevice(&core);
    }

    // One removal for the controller, whatever the number of interfaces.
    Bus::instance().unplug(serial);
    QTRY_COMPARE_WITH_TIMEOUT(left.count(), 1, 3000);
    QCOMPARE(left.first().at(0).toString(), expectedId);
    QTest::qWait(int(scaled(400)));
    QCOMPARE(left.count(), 1);
    list.clear();
    m_manager->getDeviceList(list);
    QVERIFY(list.isEmpty());
}

void TestDeviceManager::openFailures_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("openFails");
    QTest::addColumn<QString>("logLine");

    const QString vendor = QStringLiteral("%1").arg(ZdSim::vendorId(), 4, 16, QLatin1Char('0')).toUpper();
    QTest::newRow("unknown id") << vendor + ":1310:NOPE" << false << QString();
    QTest::newRow("malformed id") << "garbage" << false << "[SDK] invalid device id";
    QTest::newRow("empty id") << "" << false << "[SDK] invalid device id";
    QTest::newRow("too many parts") << vendor + ":1310:OPEN1:X" << false << "[SDK] invalid device id";
    QTest::newRow("listed but open fails")
        << vendor + ":1310:OPEN1" << true << "[SDK] failed to open " + KxSdk::LogSafe::deviceId(vendor + ":1310:OPEN1");
}

void TestDeviceManager::openFailures()
{
    QFETCH(QString, id);
    QFETCH(bool, openFails);
    QFETCH(QString, logLine);

    QSignalSpy arrived(m_manager, &KxDeviceManager::deviceArrived);
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("OPEN1"), QString(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 5000);
    if (openFails)
        c->injectFault(ZdSim::Fault::OpenFails);

    LogCapture logs;
    KxCore core;
    QString deviceId = id;
    QCOMPARE(m_manager->openDevice(deviceId, &core, false), -2);
    if (!logLine.isEmpty())
        QCOMPARE(LogCapture::captured().count(logLine), 1);
    KxCore::DEVICE_MODEL m = KxCore::MODEL_ZD77;
    core.getDeviceModel(m);
    QCOMPARE(int(m), int(KxCore::MODEL_UNKNOWN));
}

void TestDeviceManager::foreignProductIgnored()
{
    QSignalSpy arrived(m_manager, &KxDeviceManager::deviceArrived);
    Bus::instance().plugWithProductId(0x9999, ZdSim::Model::ZD77, QStringLiteral("FOREIGN"));
    QTest::qWait(int(scaled(500)));
    QCOMPARE(arrived.count(), 0);
    QMap<QString, QString> list;
    m_manager->getDeviceList(list);
    QVERIFY(list.isEmpty());
}

void TestDeviceManager::productStringWithHash()
{
    QSignalSpy arrived(m_manager, &KxDeviceManager::deviceArrived);
    Bus::instance().plug(ZdSim::Model::ZD77G2, QStringLiteral("HASH"), QStringLiteral("Z#D"), 1);
    // The key no longer carries the real id: the arrival is dropped after its attempts.
    auto listed = [this] {
        QMap<QString, QString> list;
        m_manager->getDeviceList(list);
        return list.size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(listed(), 1, 5000);
    QTest::qWait(int(scaled(700)));
    QCOMPARE(arrived.count(), 0);
    QMap<QString, QString> list;
    m_manager->getDeviceList(list);
    QCOMPARE(list.firstKey(), QStringLiteral("D"));
    QCOMPARE(list.first(), QStringLiteral("Z"));
}

void TestDeviceManager::unplugMidCommand()
{
    QSignalSpy arrived(m_manager, &KxDeviceManager::deviceArrived);
    QSignalSpy left(m_manager, &KxDeviceManager::deviceLeft);
    auto c = Bus::instance().plug(ZdSim::Model::ZD77G2, QStringLiteral("GONE"), QString(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 5000);

    auto* core = new KxCore;
    QString id = arrived.first().at(1).toString();
    QCOMPARE(m_manager->openDevice(id, core, false), 0);

    c->injectFault(ZdSim::Fault::UnplugOnFeatureWrite);
    KxSdk::FirmwareVersion v;
    QCOMPARE(core->getFirmwareVersion(v), -8);
    QCOMPARE(core->getFirmwareVersion(v), -8);
    QTRY_COMPARE_WITH_TIMEOUT(left.count(), 1, 3000);

    QElapsedTimer t;
    t.start();
    delete core;
    QVERIFY(t.elapsed() < 3000);
}

void TestDeviceManager::leaveReleasesAThreadWaitingForTheController_data()
{
    QTest::addColumn<bool>("inTheOpen");
    // A synchronous write (a connection's set-up on the GUI thread) queued
    // behind the program's paced lights, 250 ms each.
    QTest::newRow("a write behind the paced lights") << false;
    // The open itself, pausing a second before it looks for the host's
    // audio devices.
    QTest::newRow("the open, waiting for the audio devices") << true;
}

// The controller leaves while this (the GUI) thread waits for it and runs no
// event loop: the device manager hears of it on its own threads and closes
// the controller's core at once, so the wait ends within the bound and not
// once the queue or the pause is through.
void TestDeviceManager::leaveReleasesAThreadWaitingForTheController()
{
    QFETCH(bool, inTheOpen);
    constexpr qint64 kBoundMs = 300;
    QSignalSpy arrived(m_manager, &KxDeviceManager::deviceArrived);
    QSignalSpy left(m_manager, &KxDeviceManager::deviceLeft);
    Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("BUSY"), QString(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 5000);
    QString id = arrived.first().at(1).toString();
    // Real time for the open's pause.
    const double scale = OrvClock::scale();
    const auto restore = qScopeGuard([scale] { OrvClock::setScale(scale); });
    if (inTheOpen)
        OrvClock::setScale(1.0);

    KxCore core;
    if (!inTheOpen) {
        QCOMPARE(m_manager->openDevice(id, &core, false), 0);
        KxSdk::LedControl aura;
        aura.group = 12;
        for (int i = 0; i < 10; ++i) {
            aura.red = quint8(i);
            QCOMPARE(core.setLedControl(aura), 0);
        }
    }
    std::atomic<qint64> unpluggedNs{-1};
    std::thread unplugger([&] {
        QThread::msleep(100);
        unpluggedNs = Bus::instance().nowNs();
        Bus::instance().unplug(QStringLiteral("BUSY"));
    });
    const int result = inTheOpen ? m_manager->openDevice(id, &core, false) : core.setCheckXmosEnable(false);
    const qint64 releasedNs = Bus::instance().nowNs();
    unplugger.join();
    const qint64 tookMs = (releasedNs - unpluggedNs.load()) / 1000000;
    qInfo("released %lld ms after the unplug (result %d)", tookMs, result);
    QVERIFY2(tookMs <= qint64(double(kBoundMs) * LoadWait::slowdown()), qPrintable(QString::number(tookMs)));
    QVERIFY(core.isClosing());
    if (!inTheOpen)
        QCOMPARE(result, -8);
    QTRY_COMPARE_WITH_TIMEOUT(left.count(), 1, 3000);
}

// A controller leaves while another one's arrival is being handled (that
// arrival's look at the bus no longer finds the first and refreshes the
// list without it): the first one's leave is still announced, once.
void TestDeviceManager::leaveWhileAnotherControllerArrives()
{
    QSignalSpy arrived(m_manager, &KxDeviceManager::deviceArrived);
    QSignalSpy left(m_manager, &KxDeviceManager::deviceLeft);
    Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("FIRST"), QString(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 5000);
    const QString first = arrived.first().at(1).toString();
    // Holding the enumeration lock keeps the second one's arrival from its
    // look at the bus until the first has gone; the notices are handled in
    // their order, the arrival first.
    KxSdk::KxDeviceManagerPrivate::lock();
    Bus::instance().plug(ZdSim::Model::ZD77L, QStringLiteral("SECOND"), QString(), 1);
    Bus::instance().unplug(QStringLiteral("FIRST"));
    KxSdk::KxDeviceManagerPrivate::unlock();
    QTRY_COMPARE_WITH_TIMEOUT(left.count(), 1, 5000);
    QCOMPARE(left.first().at(0).toString(), first);
    QCOMPARE(arrived.count(), 2);
    QTest::qWait(int(scaled(600)));
    QCOMPARE(left.count(), 1);
}

// A leave handled late, once the controller was plugged back in and opened
// again: the core opened before the leave came closes, the one opened after
// it stays open.
void TestDeviceManager::leaveClosesOnlyTheCoresOpenedBeforeIt()
{
    QSignalSpy arrived(m_manager, &KxDeviceManager::deviceArrived);
    Bus::instance().plug(ZdSim::Model::ZD77G2, QStringLiteral("BACK"), QString(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 5000);
    QString id = arrived.first().at(1).toString();
    KxCore before;
    QCOMPARE(m_manager->openDevice(id, &before, false), 0);
    const auto leftAt = std::chrono::steady_clock::now();
    KxCore after;
    QCOMPARE(m_manager->openDevice(id, &after, false), 0);
    KxSdk::KxCorePrivate::beginClosingOf(id, leftAt);
    QVERIFY(before.isClosing());
    QVERIFY(!after.isClosing());
}

// A listing made while an arrival is on its way misses the controller: the
// manager says so until the arrival has been emitted here, also once the
// controller is listed while its signal still waits in this thread's queue.
void TestDeviceManager::arrivalPendingUntilItIsDelivered()
{
    QVERIFY(!m_manager->arrivalsPending());
    QSignalSpy arrived(m_manager, &KxDeviceManager::deviceArrived);
    Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("pending1"), QStringLiteral("ZD77"), 1);
    // No event of this thread is handled meanwhile.
    QDeadlineTimer listed(5000);
    QMap<QString, QString> list;
    while (list.isEmpty() && !listed.hasExpired()) {
        m_manager->getDeviceList(list);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QCOMPARE(list.size(), 1);
    QVERIFY(m_manager->arrivalsPending());
    QCOMPARE(arrived.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 5000);
    QVERIFY(!m_manager->arrivalsPending());
    Bus::instance().unplug(QStringLiteral("pending1"));
}

// The program's end: release() stops and joins the hot-plug watcher's thread
// and the hand-off threads, also right after an arrival (the second
// interface's may still be handed on, its look at the bus holding the
// enumeration lock), so that none of them runs while the statics go;
// afterwards there is no manager to ask for, and a second release does
// nothing.
void TestDeviceManager::releaseEndsTheNoticeThreads()
{
    const int before = noticeThreads();
    QVERIFY(before >= 3);
    QSignalSpy arrived(m_manager, &KxDeviceManager::deviceArrived);
    Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("END"), QStringLiteral("ZD77"), 2);
    // The first interface announced: the second's arrival may still be
    // handed on.
    QTRY_VERIFY_WITH_TIMEOUT(arrived.count() >= 1, 5000);
    KxDeviceManager::release();
    // Joined: each has finished; the system lets go of a thread's entry a
    // moment after its end.
    QTRY_COMPARE_WITH_TIMEOUT(noticeThreads(), before - 3, 5000);
    QVERIFY(!KxDeviceManager::getInstance());
    KxDeviceManager::release();
    QVERIFY(!KxDeviceManager::getInstance());
}

QTEST_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"
