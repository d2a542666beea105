// The HID transport and the worker thread, against the virtual controller.

#include "ZdSimTestSupport.h"
#include "Thread.h"
#include "UsbHidDriverHidapi.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QtTest>
#include <atomic>

using namespace TestSupport;
using ZdSim::Bus;
using ZdSim::TransferRecord;

// Drives the HID driver object and the worker thread through Qt Test, with a virtual controller in
// place of hardware. Each HID case plugs a controller into the shared bus under its own serial,
// opens a handle on that serial, then compares the driver's return values with what the bus logged
// or the controller recorded. Faults, input reports and write hooks go onto the controller before
// the driver call they are to affect. The thread case leaves the bus alone and watches its
// callbacks through atomics at file level.
class TestHidTransport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so no plugged controller
    // or log entry carries over on the shared bus.
    void init() { Bus::instance().reset(); }

    void refusedCalls_data();
    void refusedCalls();
    void writeAddsReportId();
    void readPacesAndTruncates();
    void featureTransfers();
    void shortFeatureReadLeavesBuffer();
    void readNotHeldUpByWrite();
    void threadRunsUntilStopped();
};

void TestHidTransport::refusedCalls_data()
{
    QTest::addColumn<bool>("withHandle");
    QTest::addColumn<int>("op");       // 0 write, 1 read, 2 setFeature, 3 getFeature
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("nullBuffer");

    // The read and feature lengths here are accepted by other tests once a handle is open, so the
    // missing handle alone accounts for the -1.
    QTest::newRow("write before init") << false << 0 << 64 << false;
    QTest::newRow("read before init") << false << 1 << 58 << false;
    QTest::newRow("setFeature before init") << false << 2 << 64 << false;
    QTest::newRow("getFeature before init") << false << 3 << 64 << false;
    // One byte over the longest transfers that succeed elsewhere: 1024 for write, 64 for the
    // feature calls.
    QTest::newRow("write 1025 bytes") << true << 0 << 1025 << false;
    QTest::newRow("read 1025 bytes") << true << 1 << 1025 << false;
    QTest::newRow("setFeature 65 bytes") << true << 2 << 65 << false;
    QTest::newRow("getFeature 65 bytes") << true << 3 << 65 << false;
    QTest::newRow("write null data") << true << 0 << 10 << true;
    QTest::newRow("setFeature null data") << true << 2 << 10 << true;
}

void TestHidTransport::refusedCalls()
{
    QFETCH(bool, withHandle);
    QFETCH(int, op);
    QFETCH(int, length);
    QFETCH(bool, nullBuffer);

    Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("T1"));
    UsbHidDriverHidapi driver;
    if (withHandle)
        QCOMPARE(driver.init(openHandle(QStringLiteral("T1"))), 0);
    // Cleared after init(), so whatever opening the device logged does not count. An empty log at
    // the end then shows that the call was refused before any transfer.
    Bus::instance().clearLog();

    // Larger than the longest length tested (1025), so a call that wrongly went ahead would still
    // stay inside the array.
    unsigned char buffer[2048] = {};
    unsigned char* p = nullBuffer ? nullptr : buffer;
    int r = 0;
    switch (op) {
    case 0: r = driver.write(p, length); break;
    case 1: r = driver.read(p, length); break;
    case 2: r = driver.setFeature(p, length); break;
    case 3: r = driver.getFeature(p, length); break;
    }
    QCOMPARE(r, -1);
    QVERIFY(Bus::instance().log().isEmpty());
}

void TestHidTransport::writeAddsReportId()
{
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("T2"));
    UsbHidDriverHidapi driver;
    driver.init(openHandle(QStringLiteral("T2")));
    QByteArray data(1024, '\x5A');
    // The result counts the report id in front of the payload: 1024 bytes in, 1025 reported. The
    // controller records the payload without that byte.
    QCOMPARE(driver.write(reinterpret_cast<unsigned char*>(data.data()), 1024), 1025);
    QCOMPARE(c->outputReports().size(), 1);
    QCOMPARE(c->outputReports().first(), data);

    c->injectFault(ZdSim::Fault::OutputWriteError);
    QCOMPARE(driver.writeAsync(reinterpret_cast<unsigned char*>(data.data()), 1024), -1);
}

void TestHidTransport::readPacesAndTruncates()
{
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("T3"));
    UsbHidDriverHidapi driver;
    driver.init(openHandle(QStringLiteral("T3")));

    unsigned char buf[58] = {};
    QElapsedTimer t;
    t.start();
    // With no input waiting, a read gives 0 rather than -1, and takes long enough that a polling
    // loop does not spin.
    QCOMPARE(driver.read(buf, sizeof(buf)), 0);
    QVERIFY(t.elapsed() >= 9);

    // The report is 64 bytes and the caller asks for 58, so the last 6 must be dropped. The 0xEE
    // fill differs from the report's 0x11, which makes any overrun visible.
    c->injectInput(QByteArray(64, '\x11'));
    unsigned char guard[64];
    memset(guard, 0xEE, sizeof(guard));
    QCOMPARE(driver.read(guard, 58), 58);
    QCOMPARE(int(guard[57]), 0x11);
    QCOMPARE(int(guard[58]), 0xEE); // nothing past the caller's length

    // An error returns at once (no idle sleep); the fastest of a few tries keeps
    // a busy machine from deciding the result.
    qint64 fastest = 1000;
    for (int i = 0; i < 5; ++i) {
        // Injected again before each read, so that every try meets an error.
        c->injectReadError();
        t.restart();
        QCOMPARE(driver.read(buf, sizeof(buf)), -1);
        fastest = qMin(fastest, t.elapsed());
    }
    QVERIFY2(fastest < 9, qPrintable(QString::number(fastest)));
}

void TestHidTransport::featureTransfers()
{
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("T4"));
    UsbHidDriverHidapi driver;
    driver.init(openHandle(QStringLiteral("T4")));

    unsigned char full[64];
    for (int i = 0; i < 64; ++i)
        full[i] = 0;
    full[0] = 0x01;
    full[1] = 0x10;
    full[2] = 0x50;
    full[3] = 1;
    full[4] = 0x77;
    // Each byte holds its own index, so a tail that was shifted or cleared would show in the
    // comparison below.
    for (int i = 5; i < 64; ++i)
        full[i] = quint8(i);
    QCOMPARE(driver.setFeature(full, 64), 65);

    // A 10-byte write keeps bytes 11..64 of the previous transfer.
    unsigned char shortData[10] = {0x01, 0x10, 0x51, 1, 0x33, 0, 0, 0, 0, 0};
    // Ten bytes in still send a whole report, hence 65 again. Index 10 of the second write must
    // hold 10, left over from the first.
    QCOMPARE(driver.setFeature(shortData, 10), 65);
    const QList<QByteArray> writes = featureWrites();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[1].left(10), QByteArray(reinterpret_cast<const char*>(shortData), 10));
    QCOMPARE(writes[1].mid(10), writes[0].mid(10));

    // Reading takes two steps: setFeature() sends the request, then getFeature() fetches the
    // answer. The request repeats bytes 1 to 3 of the first write, so 0x77 comes back and not the
    // 0x33 sent with 0x51.
    unsigned char read[64] = {0x81, 0x10, 0x50, 1};
    QCOMPARE(driver.setFeature(read, 64), 65);
    unsigned char answer[64] = {};
    QCOMPARE(driver.getFeature(answer, 64), 65);
    QCOMPARE(int(answer[4]), 0x77);
}

void TestHidTransport::shortFeatureReadLeavesBuffer()
{
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("T5"));
    UsbHidDriverHidapi driver;
    driver.init(openHandle(QStringLiteral("T5")));
    c->injectFault(ZdSim::Fault::FeatureShortAnswer);
    unsigned char answer[64];
    memset(answer, 0xAB, sizeof(answer));
    const int r = driver.getFeature(answer, 64);
    // A short answer is not reported as -1, so a caller has to compare the count with 65 before
    // using the buffer.
    QVERIFY(r >= 0 && r < 65);
    for (unsigned char b : answer)
        QCOMPARE(int(b), 0xAB);
}

void TestHidTransport::readNotHeldUpByWrite()
{
    // The panel's frames and the key reports travel on separate endpoints: a
    // write still in progress (held here inside the device) leaves input
    // reports free to arrive and to be read.
    auto c = Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("T6"));
    UsbHidDriverHidapi writer;
    writer.init(openHandle(QStringLiteral("T6")));
    UsbHidDriverHidapi reader;
    reader.init(openHandle(QStringLiteral("T6")));
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    c->addWriteHook([&](ZdSim::VirtualController&, const QByteArray&) {
        entered = true;
        QElapsedTimer bound;
        bound.start();
        // The time limit lets the write finish even if the release never comes.
        while (!release.load() && bound.elapsed() < 5000)
            QThread::msleep(1);
        return true;
    });
    std::atomic<int> written{0};
    QThread* thread = QThread::create([&] {
        QByteArray data(1024, '\x5A');
        written = writer.write(reinterpret_cast<unsigned char*>(data.data()), 1024);
    });
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(entered.load(), 2000);

    c->injectInput(QByteArray(58, '\x22'));
    unsigned char buf[58] = {};
    const int read = reader.read(buf, sizeof(buf));
    // Kept in a variable and checked only after the join: a failing QCOMPARE or QVERIFY returns at
    // once, which would leave the thread using locals that are gone. Zero means write() has not
    // returned yet.
    const bool stillWriting = written.load() == 0;
    release = true;
    thread->wait();
    delete thread;
    QCOMPARE(read, 58);
    QCOMPARE(int(buf[57]), 0x22);
    QVERIFY(stillWriting);
    QCOMPARE(written.load(), 1025);
    QCOMPARE(Bus::instance().log(TransferRecord::Read).size(), 1);
}

namespace {
// Atomic because the worker thread writes while the test thread reads, and at file level because
// the callbacks are plain functions that cannot capture.
std::atomic<int> g_calls{0};
void countingCallback(void* arg)
{
    ++g_calls;
    QThread::msleep(2);
    Q_UNUSED(arg);
}

std::atomic<bool> g_hold{false};
std::atomic<bool> g_entered{false};
void holdingCallback(void*)
{
    g_entered = true;
    while (g_hold.load())
        QThread::msleep(1);
}
} // namespace

void TestHidTransport::threadRunsUntilStopped()
{
    Thread t;
    // A thread that was never started already counts as stopping.
    QVERIFY(t.isStopping());
    t.setCallback(&countingCallback, nullptr);
    g_calls = 0;
    t.start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(g_calls.load() >= 3, 2000);
    t.stop();
    QVERIFY(t.isStopping());
    QVERIFY(t.waitForStopped());
    const int calls = g_calls.load();
    // Time for up to about ten more 2 ms callbacks, so a worker still running would change the
    // count.
    QThread::msleep(20);
    QCOMPARE(g_calls.load(), calls);

    // A finished thread can be started again.
    t.start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(g_calls.load() > calls, 2000);
    t.stop();
    QVERIFY(t.waitForStopped());

    // The wait is bounded: a callback that has not returned leaves it false,
    // and the thread ends once the callback does.
    Thread busy;
    // Both flags are set before start(); otherwise the callback could find g_hold false and return
    // at once.
    g_hold = true;
    g_entered = false;
    busy.setCallback(&holdingCallback, nullptr);
    busy.start(QThread::InheritPriority);
    // Stopping before the callback is entered could let the thread end within the 50 ms, and the
    // wait below would then succeed.
    QTRY_VERIFY_WITH_TIMEOUT(g_entered.load(), 2000);
    busy.stop();
    QVERIFY(!busy.waitForStopped(50));
    g_hold = false;
    QVERIFY(busy.waitForStopped());
}

QTEST_GUILESS_MAIN(TestHidTransport)
#include "tst_hidtransport.moc"
