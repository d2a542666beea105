// ZD77PlugIn's device I/O and clock as the host calls it, with ZD77Driver_sim
// running as a program of its own: start/stop counting, the output clock
// advancing one period per call, the input time stamps taken from the
// driver's status record, and the copies between the host's buffer and the
// shared ring across its wrap. The test reads the device's status records
// and ring where the device's own connection mapped them, so it sees what
// the device wrote.

#include "ZD77PlugInHarness.h"
#include "DriverProgramFixture.h"
#include "IOKit.h"
#include "OrvClock.h"

#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <csignal>
#include <cstring>
#include <map>
#include <vector>

namespace {
constexpr AudioObjectID kCreatorMix = 32;
constexpr AudioObjectID kSystem = 44;
constexpr uint32_t kRing = 16384;
constexpr uint32_t kRead = CAFourCC("read");
constexpr uint32_t kWrite = CAFourCC("rite");
} // namespace

class TestZD77PlugInIO : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void willDo_data();
    void willDo();
    void inputBeforeTheFirstBlock();
    void readAcrossTheWrap_data();
    void readAcrossTheWrap();
    void writeAcrossTheWrap();
    void tooManyFramesAndUnknownOperations();
    void ioPathMakesNoIOKitCall();
    void startStopCounting();
    void outputClock();
    void steppedCycles();
    void startRefused();

private:
    // Memory type `type` as the device of stream `stream` mapped it.
    static uint64_t* deviceMemory(uint32_t stream, uint32_t type);

    DriverProgramFixture m_driver; // before the host: it sets the socket path
    ZD77PlugInHarness m_h;
    AudioServerPlugInDriverRef d = nullptr;
};

void TestZD77PlugInIO::initTestCase()
{
    OrvClock::setScale(0.05);
    std::string error;
    QVERIFY2(m_h.load(ZD77_PLUGIN_BUNDLE, &error), error.c_str());
    d = m_h.driver();
    QVERIFY(m_driver.start());
    QCOMPARE(m_driver.command("plug zd77 PLG0000000001"), QByteArray("ok"));
    QVERIFY(QTest::qWaitFor([&] { return m_h.ids(1, CAFourCC("dev#")).size() == 6; }, 15000));
}

void TestZD77PlugInIO::cleanupTestCase()
{
    // The driver program ends with the fixture, after the host: the plug-in's
    // notifications of the devices leaving then find no host.
}

uint64_t* TestZD77PlugInIO::deviceMemory(uint32_t stream, uint32_t type)
{
    // Each device's connection maps the status records and its stream's ring only.
    for (const auto& mapped : IOKitStandIn::connectionMappings())
        if (mapped.count(stream + 1) && mapped.count(type))
            return static_cast<uint64_t*>(mapped.at(type));
    return nullptr;
}

AudioServerPlugInIOCycleInfo cycleAt(Float64 inputTime, Float64 outputTime)
{
    AudioServerPlugInIOCycleInfo cycle{};
    cycle.mInputTime.mSampleTime = inputTime;
    cycle.mOutputTime.mSampleTime = outputTime;
    return cycle;
}

void TestZD77PlugInIO::willDo_data()
{
    QTest::addColumn<uint32_t>("operation");
    QTest::addColumn<bool>("willDo");
    QTest::newRow("read input") << kRead << true;
    QTest::newRow("write mix") << kWrite << true;
    QTest::newRow("mix output") << CAFourCC("mixo") << false;
    QTest::newRow("zero") << 0u << false;
}

void TestZD77PlugInIO::willDo()
{
    QFETCH(uint32_t, operation);
    QFETCH(bool, willDo);
    bool will = !willDo;
    bool inPlace = false;
    QCOMPARE((*d)->WillDoIOOperation(d, kSystem, 0, operation, &will, &inPlace), OSStatus(0));
    QCOMPARE(will, willDo);
    QVERIFY(inPlace);
    QCOMPARE((*d)->WillDoIOOperation(d, kSystem, 0, operation, nullptr, &inPlace),
             kAudioHardwareIllegalOperationError);
}

void TestZD77PlugInIO::inputBeforeTheFirstBlock()
{
    Float64 sample = -1;
    uint64_t host = 1;
    uint64_t seed = 1;
    QCOMPARE((*d)->GetZeroTimeStamp(d, kCreatorMix, 0, &sample, &host, &seed), OSStatus(0));
    QCOMPARE(sample, 0.0);
    QCOMPARE(host, uint64_t(0));
    QCOMPARE(seed, uint64_t(0));
}

void TestZD77PlugInIO::readAcrossTheWrap_data()
{
    QTest::addColumn<Float64>("time");
    QTest::addColumn<uint32_t>("frames");
    QTest::addColumn<uint32_t>("firstFrame");
    QTest::newRow("wrap") << 16200.0 << 512u << 16200u;
    QTest::newRow("negative") << -10.0 << 20u << 16374u;
    QTest::newRow("inside") << 1000.7 << 64u << 1000u;
    QTest::newRow("whole ring") << 32768.0 << kRing << 0u;
}

void TestZD77PlugInIO::readAcrossTheWrap()
{
    QFETCH(Float64, time);
    QFETCH(uint32_t, frames);
    QFETCH(uint32_t, firstFrame);
    // Creator Mix's stream is not running: the ring holds what the test puts there.
    uint64_t* ring = deviceMemory(0, 1);
    uint64_t* status = deviceMemory(0, 0);
    QVERIFY(ring && status);
    for (uint32_t i = 0; i < kRing; ++i)
        ring[i] = 0x1000000000ull + i;
    std::vector<uint64_t> buffer(frames, 0);
    const auto cycle = cycleAt(time, 0);
    QCOMPARE((*d)->BeginIOOperation(d, kCreatorMix, 0, kRead, frames, &cycle), OSStatus(0));
    QCOMPARE((*d)->DoIOOperation(d, kCreatorMix, 33, 0, kRead, frames, &cycle, buffer.data(), nullptr), OSStatus(0));
    QCOMPARE((*d)->EndIOOperation(d, kCreatorMix, 0, kRead, frames, &cycle), OSStatus(0));
    for (uint32_t i = 0; i < frames; ++i)
        QCOMPARE(buffer[i], 0x1000000000ull + (firstFrame + i) % kRing);
    // Creator Mix's record is the fourth; its first field is the IO sample time.
    QCOMPARE(int64_t(status[9]), int64_t(time));
}

void TestZD77PlugInIO::writeAcrossTheWrap()
{
    // Game (device 48, stream 4) is not running: nothing else writes its ring.
    uint64_t* ring = deviceMemory(4, 5);
    uint64_t* status = deviceMemory(4, 0);
    QVERIFY(ring && status);
    std::memset(ring, 0, kRing * 8);
    std::vector<uint64_t> buffer(512);
    for (uint32_t i = 0; i < 512; ++i)
        buffer[i] = 0x2000000000ull + i;
    const auto cycle = cycleAt(0, 16384.0 * 3 + 16300);
    QCOMPARE((*d)->DoIOOperation(d, 48, 49, 0, kWrite, 512, &cycle, buffer.data(), nullptr), OSStatus(0));
    for (uint32_t i = 0; i < 84; ++i)
        QCOMPARE(ring[16300 + i], 0x2000000000ull + i);
    for (uint32_t i = 84; i < 512; ++i)
        QCOMPARE(ring[i - 84], 0x2000000000ull + i);
    QCOMPARE(ring[428], uint64_t(0));
    QCOMPARE(ring[16299], uint64_t(0));
    // Game's record is the second.
    QCOMPARE(status[3], uint64_t(16384 * 3 + 16300));
}

void TestZD77PlugInIO::tooManyFramesAndUnknownOperations()
{
    uint64_t* ring = deviceMemory(4, 5);
    QVERIFY(ring);
    std::memset(ring, 0, kRing * 8);
    std::vector<uint64_t> buffer(kRing + 1, 7);
    const auto cycle = cycleAt(0, 100);
    QCOMPARE((*d)->DoIOOperation(d, 48, 49, 0, kWrite, kRing + 1, &cycle, buffer.data(), nullptr),
             kAudioHardwareIllegalOperationError);
    QCOMPARE((*d)->DoIOOperation(d, 48, 49, 0, CAFourCC("mixo"), 16, &cycle, buffer.data(), nullptr), OSStatus(0));
    for (uint32_t i = 0; i < kRing; ++i)
        QCOMPARE(ring[i], uint64_t(0));
    QCOMPARE((*d)->DoIOOperation(d, 48, 49, 0, kWrite, 16, nullptr, buffer.data(), nullptr),
             kAudioHardwareIllegalOperationError);
}

void TestZD77PlugInIO::ioPathMakesNoIOKitCall()
{
    std::vector<uint64_t> buffer(512, 3);
    // The I/O thread's own calls: the plug-in's notification threads may
    // talk to the driver meanwhile.
    const uint64_t before = IOKitStandIn::userClientRequestsOnThisThread();
    for (int i = 0; i < 1000; ++i) {
        const auto cycle = cycleAt(512.0 * i, 512.0 * i);
        Float64 sample = 0;
        uint64_t host = 0;
        uint64_t seed = 0;
        for (AudioObjectID device : {kCreatorMix, AudioObjectID(48)}) {
            const uint32_t operation = device == kCreatorMix ? kRead : kWrite;
            QCOMPARE((*d)->GetZeroTimeStamp(d, device, 0, &sample, &host, &seed), OSStatus(0));
            QCOMPARE((*d)->BeginIOOperation(d, device, 0, operation, 512, &cycle), OSStatus(0));
            QCOMPARE((*d)->DoIOOperation(d, device, device + 1, 0, operation, 512, &cycle, buffer.data(), nullptr),
                     OSStatus(0));
            QCOMPARE((*d)->EndIOOperation(d, device, 0, operation, 512, &cycle), OSStatus(0));
        }
    }
    QCOMPARE(IOKitStandIn::userClientRequestsOnThisThread(), before);
}

void TestZD77PlugInIO::startStopCounting()
{
    uint32_t running = 0;
    QCOMPARE((*d)->StartIO(d, kCreatorMix, 0), OSStatus(0));
    QCOMPARE((*d)->StartIO(d, kCreatorMix, 0), OSStatus(0));
    QCOMPARE(m_h.getValue(kCreatorMix, CAFourCC("goin"), &running), OSStatus(0));
    QCOMPARE(running, 1u);
    // The driver's stream runs: its first block fills the zero time stamp.
    Float64 sample = 0;
    uint64_t host = 0;
    uint64_t seed = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
            return (*d)->GetZeroTimeStamp(d, kCreatorMix, 0, &sample, &host, &seed) == 0 && host != 0;
        },
        10000));
    QCOMPARE((*d)->StopIO(d, kCreatorMix, 0), OSStatus(0));
    QCOMPARE(m_h.getValue(kCreatorMix, CAFourCC("goin"), &running), OSStatus(0));
    QCOMPARE(running, 1u);
    QCOMPARE((*d)->StopIO(d, kCreatorMix, 0), OSStatus(0));
    QCOMPARE(m_h.getValue(kCreatorMix, CAFourCC("goin"), &running), OSStatus(0));
    QCOMPARE(running, 0u);
    QCOMPARE((*d)->StopIO(d, kCreatorMix, 0), OSStatus(0));
}

void TestZD77PlugInIO::outputClock()
{
    uint64_t before = 0;
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        before = uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
    }
    QCOMPARE((*d)->StartIO(d, kSystem, 0), OSStatus(0));
    Float64 sample = -1;
    uint64_t anchor = 0;
    uint64_t seed = 1;
    QCOMPARE((*d)->GetZeroTimeStamp(d, kSystem, 0, &sample, &anchor, &seed), OSStatus(0));
    QCOMPARE(sample, 0.0);
    QVERIFY(anchor >= before);
    QCOMPARE(seed, uint64_t(0));
    // The device's clock is the host's, unscaled: three periods at 48 kHz.
    const Float64 period = 16384.0 * 1.0e9 / 48000.0;
    QThread::usleep(unsigned(period * 3 / 1000) + 20000);
    for (int k = 1; k <= 3; ++k) {
        uint64_t host = 0;
        QCOMPARE((*d)->GetZeroTimeStamp(d, kSystem, 0, &sample, &host, &seed), OSStatus(0));
        QCOMPARE(sample, 16384.0 * k);
        QCOMPARE(host, uint64_t(Float64(anchor) + k * period));
    }
    QCOMPARE((*d)->StopIO(d, kSystem, 0), OSStatus(0));
}

void TestZD77PlugInIO::steppedCycles()
{
    // Chat Mic (device 40) has never run, so its driver moved no block: the cycle yields silence.
    std::vector<uint64_t> buffer(512, ~0ull);
    QCOMPARE(m_h.host().runCycle(40, 512, buffer.data()), OSStatus(0));
    for (uint64_t frame : buffer)
        QCOMPARE(frame, uint64_t(0));

    // System: the block lands at the cycle's output time, which the record holds.
    uint64_t* ring = deviceMemory(3, 4);
    uint64_t* status = deviceMemory(3, 0);
    QVERIFY(ring && status);
    for (uint32_t i = 0; i < 512; ++i)
        buffer[i] = 0x3000000000ull + i;
    QCOMPARE(m_h.host().startIO(kSystem, 1), OSStatus(0));
    QCOMPARE(m_h.host().runCycle(kSystem, 512, buffer.data()), OSStatus(0));
    const uint64_t t = status[0];
    QVERIFY2(t >= 512 && t < 48000 * 5, QByteArray::number(qulonglong(t)).constData());
    for (uint32_t i = 0; i < 512; ++i)
        QCOMPARE(ring[(t + i) % kRing], 0x3000000000ull + i);
    QCOMPARE(m_h.host().stopIO(kSystem, 1), OSStatus(0));
}

void TestZD77PlugInIO::startRefused()
{
    // A driver that does not answer: selector 2 runs into the request bound,
    // whose status the host gets, and the device stays stopped.
    const qint64 pid = m_driver.program()->processId();
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    // The signal is delivered on its own time: the request goes out once the
    // driver is really stopped (its state in /proc reads 'T').
    const auto stopped = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close > 0 && line.size() > close + 2 && line.at(close + 2) == 'T';
    };
    QTRY_VERIFY_WITH_TIMEOUT(stopped(), 5000);
    const OSStatus r = (*d)->StartIO(d, 36, 0);
    ::kill(pid_t(pid), SIGCONT);
    QCOMPARE(r, OSStatus(kIOReturnTimeout));
    uint32_t running = 1;
    QCOMPARE(m_h.getValue(36, CAFourCC("goin"), &running), OSStatus(0));
    QCOMPARE(running, 0u);
}

QTEST_GUILESS_MAIN(TestZD77PlugInIO)
#include "tst_zd77plugin_io.moc"
