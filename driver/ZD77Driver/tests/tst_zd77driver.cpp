// ZD77Driver in-process over the DriverKit stand-in and the virtual
// controller's audio function on its stepped clock; user clients are opened
// through DriverKitHost.

#include "ZD77Driver.h"
#include "ZD77DriverUserClient.h"

#include "DriverKitHost.h"
#include "OrvClock.h"
#include "ZdSim.h"
#include "ZdSimFirmware.h"

#include <QtTest/QtTest>

#include <libusb.h>
#include <unistd.h>

using ZdSim::Bus;
using ZdSim::FirmwareSide;
using ZdSim::UsbAudioFunction;

namespace {

const QString kSerial = QStringLiteral("A1");

int logCount(const std::string& text)
{
    int n = 0;
    for (const std::string& line : DriverKitLog::lines())
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}

bool logged(const std::string& text)
{
    return logCount(text) > 0;
}

} // namespace

class TestZD77Driver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void userClientSelectors_data();
    void userClientSelectors();
    void userClientMemoryAndPeers();
    void controlsAreCheckedAndStreamIndexIsTheLowByte();
    void registryProperties_data();
    void registryProperties();
    void allocationFailureCleansUpInOrder();
    void interfaceThatFailsToOpenResetsInsteadOfStreaming();
    void samplesThroughVolumeAndMute();
    void clientsOfAnOutputAreSummed_data();
    void clientsOfAnOutputAreSummed();
    void secondClientOfAStream_data();
    void secondClientOfAStream();
    void driftCorrectionAndTimeStamps();
    void readPositionFollowsThePlugIn_data();
    void readPositionFollowsThePlugIn();
    void writePositionKeepsItsTime_data();
    void writePositionKeepsItsTime();
    void shortInTransferShortensTheNextOut();
    void startStopAndRestartAfterFailure();
    void sampleRateChange();
    void unplugWhileStreamingReleasesOnce();

private:
    // Plugs the controller (after `setup` on its audio function) and starts a host.
    bool start(const std::function<void(UsbAudioFunction*)>& setup = {});
    IOUserClient* openClient(uid_t uid = getuid());
    kern_return_t call(IOUserClient* client, uint64_t selector, std::vector<uint64_t> inputs, uint64_t* output = nullptr,
                       uint32_t outputs = 0);
    // A client's status field and ring, as it maps them.
    uint64_t* status(IOUserClient* client, uint32_t stream, uint32_t field);
    uint32_t* ring(IOUserClient* client, uint32_t stream);
    // Streams in steps of `microframes`, waiting each time until the OUT
    // submissions reach `outSubmissions` (when given).
    bool step(quint64 microframes);
    bool waitFor(const std::function<bool()>& condition, int ms = 5000);
    void syncQueue();

    std::unique_ptr<DriverKitHost> m_host;
    UsbAudioFunction* m_audio = nullptr;
    ZD77Driver* m_driver = nullptr;
    std::vector<IOUserClient*> m_clients;
};

void TestZD77Driver::initTestCase()
{
    DriverKitLog::setEcho(false);
    ZD77DriverRegisterClasses();
}

void TestZD77Driver::init()
{
    OrvClock::setScale(0.02);
    Bus::instance().reset();
    DriverKitLog::clear();
    DriverKitHost::clearObjectLog();
}

void TestZD77Driver::cleanup()
{
    for (IOUserClient* c : m_clients)
        m_host->closeUserClient(c);
    m_clients.clear();
    OSSafeReleaseNULL(m_driver);
    m_host.reset();
    DriverKitHost::setObjectLogging(false);
    DriverKitHost::failDescriptorCreation(0);
    Bus::instance().reset();
}

bool TestZD77Driver::start(const std::function<void(UsbAudioFunction*)>& setup)
{
    Bus::instance().plug(ZdSim::Model::ZD77, kSerial);
    m_audio = &FirmwareSide::of(kSerial)->usbAudio();
    m_audio->setClockMode(UsbAudioFunction::ClockMode::Stepped);
    if (setup)
        setup(m_audio);
    m_host = std::make_unique<DriverKitHost>();
    m_host->addMatch(ZdSim::vendorId(), 0x0310, "ZD77Driver");
    std::string error;
    if (!m_host->start(&error) || !m_host->waitIdle(5000))
        return false;
    m_driver = static_cast<ZD77Driver*>(m_host->waitForService("ZD77Driver", 2000));
    return m_driver != nullptr;
}

IOUserClient* TestZD77Driver::openClient(uid_t uid)
{
    IOUserClient* client = nullptr;
    if (m_host->openUserClient(m_driver, 0, uid, 4242, &client) != kIOReturnSuccess)
        return nullptr;
    m_clients.push_back(client);
    return client;
}

kern_return_t TestZD77Driver::call(IOUserClient* client, uint64_t selector, std::vector<uint64_t> inputs,
                                   uint64_t* output, uint32_t outputs)
{
    IOUserClientMethodArguments args;
    args.scalarInput = inputs.data();
    args.scalarInputCount = uint32_t(inputs.size());
    args.scalarOutput = output;
    args.scalarOutputCount = outputs;
    return client->ExternalMethod(selector, &args, nullptr, nullptr, nullptr);
}

namespace {
uint8_t* mapped(IOUserClient* client, uint64_t type)
{
    uint64_t options = 0;
    IOMemoryDescriptor* memory = nullptr;
    if (client->CopyClientMemoryForType(type, &options, &memory) != kIOReturnSuccess)
        return nullptr;
    IOAddressSegment r{};
    static_cast<IOBufferMemoryDescriptor*>(memory)->GetAddressRange(&r);
    memory->release(); // the user client keeps it
    return reinterpret_cast<uint8_t*>(uintptr_t(r.address));
}
} // namespace

uint64_t* TestZD77Driver::status(IOUserClient* client, uint32_t stream, uint32_t field)
{
    return reinterpret_cast<uint64_t*>(mapped(client, 0) + ZD77DriverLayout::statusOffset(stream) + field * 8);
}

uint32_t* TestZD77Driver::ring(IOUserClient* client, uint32_t stream)
{
    return reinterpret_cast<uint32_t*>(mapped(client, stream + 1));
}

bool TestZD77Driver::waitFor(const std::function<bool()>& condition, int ms)
{
    return QTest::qWaitFor(
        [&] {
            syncQueue();
            return condition();
        },
        ms);
}

void TestZD77Driver::syncQueue()
{
    if (m_driver && m_driver->state() && m_driver->state()->workQueue)
        m_driver->state()->workQueue->DispatchSync([] {});
}

bool TestZD77Driver::step(quint64 microframes)
{
    const auto before = m_audio->stats();
    m_audio->advanceMicroframes(microframes);
    // The IN endpoint completes one transfer per 16 microframes; once the
    // driver has taken them the frames are counted.
    return waitFor([&] { return m_audio->stats().inFrames > before.inFrames || m_driver->state()->inInFlight < 64; });
}

// ---------------------------------------------------------------- user client

void TestZD77Driver::userClientSelectors_data()
{
    QTest::addColumn<quint64>("selector");
    QTest::addColumn<QList<quint64>>("inputs");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<quint32>("result");
    QTest::addColumn<quint64>("value");
    QTest::newRow("0 none") << quint64(0) << QList<quint64>{1, 2, 3, 4} << 0 << 0u << quint64(0);
    QTest::newRow("5 volume") << quint64(5) << QList<quint64>{0, 0} << 1 << 0u << quint64(96);
    QTest::newRow("5 mute") << quint64(5) << QList<quint64>{3, 1} << 1 << 0u << quint64(0);
    QTest::newRow("5 stream 9") << quint64(5) << QList<quint64>{9, 0} << 1 << 0u << quint64(0);
    QTest::newRow("5 type 2") << quint64(5) << QList<quint64>{0, 2} << 1 << 0xE00002F0u << quint64(0);
    QTest::newRow("5 no output") << quint64(5) << QList<quint64>{0, 0} << 0 << 0xE00002C2u << quint64(0);
    QTest::newRow("1 no scalar") << quint64(1) << QList<quint64>{} << 0 << 0xE00002C2u << quint64(0);
    QTest::newRow("3 two scalars") << quint64(3) << QList<quint64>{0, 1} << 0 << 0xE00002C2u << quint64(0);
    QTest::newRow("2 stream 6") << quint64(2) << QList<quint64>{6} << 0 << 0u << quint64(0);
    QTest::newRow("4 44100") << quint64(4) << QList<quint64>{44100} << 0 << 0xE00002C7u << quint64(0);
    QTest::newRow("6 type 2") << quint64(6) << QList<quint64>{0, 2, 5} << 0 << 0xE00002F0u << quint64(0);
    QTest::newRow("7 to the base") << quint64(7) << QList<quint64>{} << 0 << 0xE00002C7u << quint64(0);
}

void TestZD77Driver::userClientSelectors()
{
    QFETCH(quint64, selector);
    QFETCH(QList<quint64>, inputs);
    QFETCH(int, outputs);
    QFETCH(quint32, result);
    QFETCH(quint64, value);
    QVERIFY(start());
    IOUserClient* client = openClient();
    QVERIFY(client);
    // A running stream shows that a refused stop stops nothing.
    QCOMPARE(call(client, 2, {0}), kIOReturnSuccess);
    uint64_t out = 0xDEAD;
    const std::vector<uint64_t> in(inputs.begin(), inputs.end());
    QCOMPARE(quint32(call(client, selector, in, outputs ? &out : nullptr, uint32_t(outputs))), result);
    if (selector == 5 && result == 0)
        QCOMPARE(quint64(out), value);
    syncQueue();
    QCOMPARE(int(m_driver->state()->running[0]), 1);
    QCOMPARE(int(m_driver->state()->running[6 - 1]), 0);
}

void TestZD77Driver::userClientMemoryAndPeers()
{
    QVERIFY(start());
    IOUserClient* a = openClient();
    IOUserClient* b = openClient(0); // root may open it too
    QVERIFY(a && b);
    // The input rings (types 1-3) are the driver's; the status records and
    // the output rings are each client's own, the same on every request.
    for (uint64_t type = 0; type <= 6; ++type) {
        uint64_t options = 7;
        IOMemoryDescriptor* ma = nullptr;
        IOMemoryDescriptor* again = nullptr;
        IOMemoryDescriptor* mb = nullptr;
        QCOMPARE(a->CopyClientMemoryForType(type, &options, &ma), kIOReturnSuccess);
        QCOMPARE(options, 0ull);
        QCOMPARE(a->CopyClientMemoryForType(type, &options, &again), kIOReturnSuccess);
        QCOMPARE(b->CopyClientMemoryForType(type, &options, &mb), kIOReturnSuccess);
        const bool shared = type >= 1 && type <= 3;
        QVERIFY(ma && ma == again);
        QCOMPARE(ma == mb, shared);
        QCOMPARE(ma == m_driver->CopyBuffer(type), shared);
        QCOMPARE(static_cast<IOBufferMemoryDescriptor*>(mb)->capacity(), type == 0 ? 192ull : 131072ull);
        ma->release();
        again->release();
        mb->release();
    }
    IOMemoryDescriptor* none = nullptr;
    uint64_t options = 0;
    QCOMPARE(quint32(a->CopyClientMemoryForType(7, &options, &none)), 0xE00002BDu);
    QVERIFY(logged("type: 7"));
    // Another user is refused.
    IOUserClient* foreign = nullptr;
    QCOMPARE(m_host->openUserClient(m_driver, 3, getuid() + 1, 99, &foreign), kIOReturnNotPermitted);
    QVERIFY(!foreign);
    QVERIFY(logged("NewUserClient_Impltype: 3 out_user-client: "));
    // A user client started on anything but the driver.
    auto* loose = new ZD77DriverUserClient;
    QVERIFY(loose->init());
    QCOMPARE(loose->Start(m_driver->GetProvider()), kIOReturnBadArgument);
    QCOMPARE(quint32(call(loose, 0, {})), 0xE00002D9u); // holds no driver
    loose->release();
}

void TestZD77Driver::controlsAreCheckedAndStreamIndexIsTheLowByte()
{
    QVERIFY(start());
    IOUserClient* client = openClient();
    uint64_t value = 0;
    QCOMPARE(call(client, 6, {256 + 4, 0, 200}), kIOReturnSuccess); // stream 4 (Game), volume 200
    QCOMPARE(call(client, 5, {4, 0}, &value, 1), kIOReturnSuccess);
    QCOMPARE(value, 96ull);
    QCOMPARE(call(client, 6, {4, 0, 0x100000030ull}, &value, 0), kIOReturnSuccess); // the low 32 bits: 48
    QCOMPARE(call(client, 5, {4, 0}, &value, 1), kIOReturnSuccess);
    QCOMPARE(value, 48ull);
    QCOMPARE(call(client, 6, {3, 1, 7}), kIOReturnSuccess);
    QCOMPARE(call(client, 5, {3, 1}, &value, 1), kIOReturnSuccess);
    QCOMPARE(value, 0ull);
    QCOMPARE(call(client, 6, {3, 1, 1}), kIOReturnSuccess);
    QCOMPARE(call(client, 5, {3, 1}, &value, 1), kIOReturnSuccess);
    QCOMPARE(value, 1ull);
    QCOMPARE(call(client, 6, {9, 1, 1}), kIOReturnSuccess); // stores nothing
}

// ---------------------------------------------------------------- start-up

void TestZD77Driver::registryProperties_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<quint32>("rate");
    QTest::addColumn<QString>("name");
    QTest::newRow("ZD77") << "ZD77" << 48000u << "DeviceName (ZD77)";
    QTest::newRow("96 kHz") << "ZD77" << 96000u << "DeviceName (ZD77)";
    QTest::newRow("70 characters") << QString(70, QLatin1Char('p')) << 48000u
                                   << "DeviceName (" + QString(63, QLatin1Char('p')) + ")";
    QTest::newRow("rate reads 0") << "ZD77" << 0u << "DeviceName (ZD77)";
}

void TestZD77Driver::registryProperties()
{
    QFETCH(QString, product);
    QFETCH(quint32, rate);
    QFETCH(QString, name);
    QVERIFY(start([&](UsbAudioFunction* a) {
        a->setString(1, QStringLiteral("Orvane"));
        a->setString(2, product);
        a->setString(3, QStringLiteral("A1"));
        a->setIds(0x1234, 0x5678);
        a->setRate(rate);
    }));
    OSDictionary* p = m_driver->CopyProperties();
    const QString cut = product.left(63);
    uint64_t value = 0;
    QVERIFY(p->uint64Value("sample rate", &value));
    QCOMPARE(value, uint64_t(rate ? rate : 48000));
    QVERIFY(p->uint64Value("buffer frame size", &value));
    QCOMPARE(value, 16384ull);
    QCOMPARE(QString::fromStdString(p->stringValue("device UID")),
             QStringLiteral("OrvaneUSBAudioEngine:Orvane:DeviceName (%1):A1").arg(cut).left(127));
    QCOMPARE(QString::fromStdString(p->stringValue("model UID")),
             QStringLiteral("DeviceName (%1):1234:5678").arg(cut).left(127));
    QCOMPARE(QString::fromStdString(p->stringValue("device name")), name);
    p->release();
    if (rate == 0)
        QVERIFY(logged("taking 48000"));
    QCOMPARE(m_driver->state()->ringPeriod, 16384ull * 1000000000ull / (rate == 96000 ? 96000 : 48000));
}

void TestZD77Driver::allocationFailureCleansUpInOrder()
{
    DriverKitHost::setObjectLogging(true);
    // Three string buffers and the rate buffer come first, then the status
    // buffer and the rings: the Game ring is the tenth descriptor.
    DriverKitHost::failDescriptorCreation(10);
    Bus::instance().plug(ZdSim::Model::ZD77, kSerial);
    m_host = std::make_unique<DriverKitHost>();
    m_host->addMatch(ZdSim::vendorId(), 0x0310, "ZD77Driver");
    std::string error;
    QVERIFY(m_host->start(&error));
    QVERIFY(m_host->waitIdle(5000));
    QVERIFY(!m_host->waitForService("ZD77Driver", 100));
    QVERIFY(logged("ZD77Driver.cpp:"));
    QVERIFY(logged("Start_Implfailed to allocate the game buffer, Error: -536870211 (0xE00002BD)"));
    QVERIFY(logged("DriverKitHost: ZD77Driver Start failed, Error: -536870211 (0xE00002BD)"));
    // The status buffer (192 bytes) and the four rings made, released in the
    // cleanup order: System, Chat Mic, Audience Mix, Creator Mix, status.
    std::vector<uint64_t> made;
    for (const auto& r : DriverKitHost::objectLog())
        if (r.kind == DriverKitHost::ObjectRecord::Created && (r.size == 192 || r.size == 131072))
            made.push_back(r.id);
    QCOMPARE(made.size(), size_t(5));
    std::vector<uint64_t> released;
    std::vector<std::string> kinds;
    for (const auto& r : DriverKitHost::objectLog())
        if (r.kind == DriverKitHost::ObjectRecord::Released) {
            if (std::find(made.begin(), made.end(), r.id) != made.end())
                released.push_back(r.id);
            kinds.push_back(r.className);
        }
    QCOMPARE(released, (std::vector<uint64_t>{made[4], made[3], made[2], made[1], made[0]}));
    // Then the interfaces (IN, then OUT) and the driver itself.
    auto at = [&](const std::string& k) { return std::find(kinds.begin(), kinds.end(), k) - kinds.begin(); };
    QVERIFY(at("IOUSBHostInterface") < at("ZD77Driver"));
}

void TestZD77Driver::interfaceThatFailsToOpenResetsInsteadOfStreaming()
{
    QVERIFY(start([](UsbAudioFunction* a) { a->failClaim(2, LIBUSB_ERROR_BUSY); }));
    QVERIFY(logged("failed to open interface in (e00002c5)"));
    OSDictionary* p = m_driver->CopyProperties();
    // The five of start-up and the rate-change count.
    QCOMPARE(p->values().size(), size_t(6));
    p->release();
    IOUserClient* client = openClient();
    QCOMPARE(call(client, 2, {3}), kIOReturnSuccess);
    QVERIFY(waitFor([&] { return m_audio->resets() == 1; }));
    QVERIFY(logged("TimerOccurred_Implreset device"));
    QCOMPARE(m_audio->outTransfers().size(), 0);
    // The function enumerates again: the driver stops and a fresh one starts.
    QVERIFY(m_host->waitIdle(5000));
    QVERIFY(waitFor([&] { return logCount("Stop_Impl_block_invokeStop provider: ") == 1; }));
    QVERIFY(waitFor([&] { return logCount("Start_ImplStart provider: ") == 2; }));
}

// ---------------------------------------------------------------- streaming

void TestZD77Driver::samplesThroughVolumeAndMute()
{
    QVERIFY(start([](UsbAudioFunction* a) {
        UsbAudioFunction::Feed feed;
        feed.kind = UsbAudioFunction::Feed::Words;
        feed.words = {100, quint32(-100) & 0xFFFFFF};
        a->setFeed(UsbAudioFunction::CreatorMix, feed);
    }));
    IOUserClient* client = openClient();
    QCOMPARE(call(client, 6, {3, 0, 48}), kIOReturnSuccess); // System at volume 48
    QCOMPARE(call(client, 6, {4, 1, 1}), kIOReturnSuccess);  // Game muted
    // The plug-in is one transfer ahead of the output lead; its rings are
    // filled before the start timer (200 ms at this scale) runs out.
    OrvClock::setScale(0.2);
    *status(client, 3, 0) = 4608;
    *status(client, 4, 0) = 4608;
    QCOMPARE(call(client, 2, {3}), kIOReturnSuccess);
    QCOMPARE(call(client, 2, {4}), kIOReturnSuccess);
    QCOMPARE(call(client, 2, {0}), kIOReturnSuccess);
    uint32_t* system = ring(client, 3);
    uint32_t* game = ring(client, 4);
    for (int f = 0; f < 16384; ++f) {
        system[f * 2] = 9600;
        system[f * 2 + 1] = quint32(-95) & 0xFFFFFF;
        game[f * 2] = game[f * 2 + 1] = 9600;
    }
    QVERIFY(waitFor([&] { return m_driver->state()->outInFlight == 2 && m_driver->state()->inInFlight == 64; }));
    QVERIFY(logged("TimerOccurred_ImplGO"));
    m_audio->advanceMicroframes(256);
    QVERIFY(waitFor([&] { return m_audio->capturedFrames(UsbAudioFunction::System) >= 1536; }));
    const QVector<quint32> sent = m_audio->captured(UsbAudioFunction::System);
    const QVector<quint32> muted = m_audio->captured(UsbAudioFunction::Game);
    // Captured words are in ring order: 4800 is the USB word 0x0012C000.
    QCOMPARE((sent[0] << 8) | (sent[0] >> 24), 0x0012C000u);
    QCOMPARE(sent[1], 0u); // -95 / 96 = 0
    QCOMPARE(sent[2 * 1535], 4800u);
    QCOMPARE(muted[0], 0u);
    QCOMPARE(muted[2 * 700 + 1], 0u);
    // IN words at the default volume: 100 / 96 * 96 = 96, -100 -> -96 (sign-extended).
    QVERIFY(waitFor([&] { return ring(client, 0)[0] != 0; }));
    QCOMPARE(ring(client, 0)[0], 96u);
    QCOMPARE(ring(client, 0)[1], quint32(-96));
    QCOMPARE(ring(client, 0)[2 * 1535], 96u);
}

// Two clients of System, each with its ring and IO sample time: the
// controller gets their sum, clipped at full scale, through the volume
// (96: x / 96 × 96); a client that stopped adds nothing.
void TestZD77Driver::clientsOfAnOutputAreSummed_data()
{
    QTest::addColumn<qint32>("first");
    QTest::addColumn<qint32>("second");
    QTest::addColumn<bool>("secondStopped");
    QTest::addColumn<qint32>("sent");
    QTest::newRow("summed") << 960 << -9600 << false << -8640;
    QTest::newRow("clipped at the top") << 8000000 << 8000000 << false << 8388576;
    QTest::newRow("clipped at the bottom") << -8000000 << -8000000 << false << -8388576;
    QTest::newRow("one stopped") << 960 << -9600 << true << 960;
}

void TestZD77Driver::clientsOfAnOutputAreSummed()
{
    QFETCH(qint32, first);
    QFETCH(qint32, second);
    QFETCH(bool, secondStopped);
    QFETCH(qint32, sent);
    QVERIFY(start());
    IOUserClient* clients[2] = {openClient(), openClient()};
    const qint32 values[2] = {first, second};
    OrvClock::setScale(0.2); // the rings are filled before the start timer runs out
    for (int k = 0; k < 2; ++k) {
        *status(clients[k], 3, 0) = 4608;
        QCOMPARE(call(clients[k], 2, {3}), kIOReturnSuccess);
        uint32_t* system = ring(clients[k], 3);
        for (int f = 0; f < 16384; ++f) {
            system[f * 2] = quint32(values[k]) & 0xFFFFFF;
            system[f * 2 + 1] = 0;
        }
    }
    if (secondStopped)
        QCOMPARE(call(clients[1], 1, {3}), kIOReturnSuccess);
    QVERIFY(waitFor([&] { return m_driver->state()->outInFlight == 2 && m_driver->state()->inInFlight == 64; }));
    m_audio->advanceMicroframes(512);
    QVERIFY(waitFor([&] { return m_audio->capturedFrames(UsbAudioFunction::System) >= 3072; }));
    const QVector<quint32> words = m_audio->captured(UsbAudioFunction::System);
    for (int f : {0, 1535, 3071}) {
        QCOMPARE(qint32(words[2 * f]), sent);
        QCOMPARE(words[2 * f + 1], 0u);
    }
}

// A second client starts a stream that runs: nothing of the first client's
// stream is reset; its stop, or its close without a stop, releases its start
// only; the first client's stop ends streaming.
void TestZD77Driver::secondClientOfAStream_data()
{
    QTest::addColumn<int>("stream");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Creator Mix, stopped") << 0 << false;
    QTest::newRow("Creator Mix, closed") << 0 << true;
    QTest::newRow("System, stopped") << 3 << false;
    QTest::newRow("System, closed") << 3 << true;
}

void TestZD77Driver::secondClientOfAStream()
{
    QFETCH(int, stream);
    QFETCH(bool, closes);
    QVERIFY(start());
    IOUserClient* a = openClient();
    IOUserClient* b = openClient();
    const uint64_t s = uint64_t(stream);
    *status(a, uint32_t(s), 0) = 4608;
    QCOMPARE(call(a, 2, {s}), kIOReturnSuccess);
    QVERIFY(waitFor([&] { return m_driver->state()->outInFlight == 2 && m_driver->state()->inInFlight == 64; }));
    // The stream has moved: its time stamps are set.
    QVERIFY(waitFor([&] {
        m_audio->advanceMicroframes(16);
        return *status(a, uint32_t(s), 2) != 0;
    }));
    const uint64_t zeroHost = *status(a, uint32_t(s), 2);
    const uint64_t zeroSample = *status(a, uint32_t(s), 1);
    QCOMPARE(call(b, 2, {s}), kIOReturnSuccess);
    syncQueue();
    QCOMPARE(*status(a, uint32_t(s), 2), zeroHost);
    QCOMPARE(*status(a, uint32_t(s), 1), zeroSample);
    if (stream < 3) // the joined input reads the same clock
        QCOMPARE(*status(b, uint32_t(s), 2), zeroHost);
    QCOMPARE(logCount("GO"), 1);
    if (closes) {
        m_host->closeUserClient(b);
        m_clients.erase(std::find(m_clients.begin(), m_clients.end(), b));
    } else {
        QCOMPARE(call(b, 3, {s}), kIOReturnSuccess);
    }
    QCOMPARE(logCount("StopHardware " + std::to_string(stream)), 1);
    syncQueue();
    QCOMPARE(int(m_driver->state()->running[stream]), 1);
    QCOMPARE(m_audio->altSetting(1), 1);
    QCOMPARE(m_audio->altSetting(2), 1);
    QCOMPARE(call(a, 3, {s}), kIOReturnSuccess);
    QCOMPARE(int(m_driver->state()->running[stream]), 0);
    QCOMPARE(m_audio->altSetting(1), 0);
    QCOMPARE(m_audio->altSetting(2), 0);
}

void TestZD77Driver::driftCorrectionAndTimeStamps()
{
    QVERIFY(start());
    IOUserClient* client = openClient();
    QCOMPARE(call(client, 2, {3}), kIOReturnSuccess);
    // (0, 0) after StartHardware until the first block.
    QCOMPARE(*status(client, 3, 1), 0ull);
    QCOMPARE(*status(client, 3, 2), 0ull);
    *status(client, 3, 0) = 4608;
    QVERIFY(waitFor([&] { return m_driver->state()->outSubmissions == 2; }));
    const uint64_t firstHost = *status(client, 3, 2);
    QVERIFY(firstHost != 0);
    ZD77Driver_IVars* s = m_driver->state();
    ZD77StreamClient* streams = static_cast<ZD77DriverUserClient*>(client)->streams();
    std::vector<uint64_t> reads;
    std::vector<uint64_t> hosts{firstHost};
    for (int j = 1; j <= 12; ++j) {
        // The plug-in stays more than 3072 frames ahead of the read position.
        *status(client, 3, 0) = streams->outputReadPositions[0] + 4000;
        const uint64_t before = streams->outputReadPositions[0];
        m_audio->advanceMicroframes(256);
        QVERIFY(waitFor([&] { return s->outSubmissions == uint64_t(j + 2); }));
        reads.push_back(streams->outputReadPositions[0] - before);
        if (*status(client, 3, 2) != hosts.back())
            hosts.push_back(*status(client, 3, 2));
    }
    // The ninth transfer in a row that is too far behind takes 1537 frames.
    QCOMPARE(reads[7], 1536ull);
    QCOMPARE(reads[8], 1537ull);
    QCOMPARE(reads[9], 1536ull);
    for (const UsbAudioFunction::OutTransfer& t : m_audio->outTransfers()) {
        int bytes = 0;
        for (int l : t.packetLengths)
            bytes += l;
        QCOMPARE(bytes, 1536 * 24);
    }
    // A ring wrap raised the zero host time by exactly one ring period.
    QVERIFY(hosts.size() >= 2);
    QCOMPARE(hosts[1] - hosts[0], 341333333ull);
    QCOMPARE(*status(client, 3, 1), 16384ull);
}

// The plug-in writes its ring a cycle (512 frames) further than the
// transfers' pace each time a completion is handled, as its I/O thread
// does: from the start of streaming on, every frame it wrote reaches the
// controller once and in order (the one-frame corrections aside), and no
// window check moves the position. A plug-in whose IO sample time leaps
// ahead makes one check move the position forward: the frames in between
// are skipped, none of those ahead is cleared. A plug-in held back for two
// transfers, which then writes what it missed, has one block sent silent
// (the lead covers the other) and nothing else; held back for twelve, over a
// ring wrap, eleven blocks, and the position keeps the controller's time: it
// is not moved back to the plug-in, which would play late what came too
// late and then skip it. Each counts one dry spell of the client's stream.
void TestZD77Driver::readPositionFollowsThePlugIn_data()
{
    QTest::addColumn<int>("from"); // the transfer from which the plug-in leaps or stalls
    QTest::addColumn<int>("leap"); // frames
    QTest::addColumn<int>("held"); // transfers the plug-in writes nothing for
    QTest::addColumn<int>("adjustments");
    QTest::addColumn<int>("drySpells");
    QTest::newRow("a cycle ahead") << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("leaps ahead") << 10 << 4000 << 0 << 1 << 1;
    QTest::newRow("held back") << 10 << 0 << 2 << 0 << 1;
    QTest::newRow("held back over a wrap") << 10 << 0 << 12 << 0 << 1;
}

void TestZD77Driver::readPositionFollowsThePlugIn()
{
    QFETCH(int, from);
    QFETCH(int, leap);
    QFETCH(int, held);
    QFETCH(int, adjustments);
    QFETCH(int, drySpells);
    constexpr uint64_t kStart = 20000; // the IO sample time at the start of streaming
    constexpr int kTransfers = 26;
    QVERIFY(start());
    IOUserClient* client = openClient();
    *status(client, 3, 0) = kStart;
    uint32_t* system = ring(client, 3);
    QCOMPARE(call(client, 2, {3}), kIOReturnSuccess);
    ZD77Driver_IVars* s = m_driver->state();
    QVERIFY(waitFor([&] { return s->outSubmissions == 2; }));
    // Frame f carries (f - 10000) x 96, which the default volume keeps.
    uint64_t written = kStart;
    auto write = [&](uint64_t to) {
        for (; written < to; ++written)
            system[(written % 16384) * 2] = system[(written % 16384) * 2 + 1] = uint32_t(written - 10000) * 96;
    };
    write(kStart + 512);
    for (int k = 3; k <= kTransfers; ++k) {
        const bool holding = held > 0 && k >= from && k < from + held;
        if (!holding) {
            const uint64_t io = kStart + uint64_t(k - 2) * 1536 + 512 + (from && k >= from ? uint64_t(leap) : 0);
            write(io + 512);
            *status(client, 3, 0) = io;
        }
        m_audio->advanceMicroframes(256);
        QVERIFY(waitFor([&] { return s->outSubmissions == uint64_t(k); }));
    }
    // The transfers before the last two have reached the controller.
    QVERIFY(waitFor([&] { return m_audio->capturedFrames(UsbAudioFunction::System) == (kTransfers - 2) * 1536ull; }));

    const QVector<quint32> sent = m_audio->captured(UsbAudioFunction::System);
    qsizetype first = 0;
    while (first < sent.size() && sent[first] == 0)
        first += 2;
    QVERIFY2(first <= 3 * 1536 * 2, qPrintable(QString::number(first / 2)));
    int skips = 0;
    qsizetype silent = 0;
    qsizetype last = first;
    for (qsizetype i = first + 2; i < sent.size(); i += 2) {
        if (sent[i] == 0) {
            ++silent;
            continue;
        }
        const qint64 step = (qint64(sent[i]) - qint64(sent[last])) / 96;
        // Frames in order, a dropped one at most between two (the one-frame
        // correction); a leap forward is a skip.
        QVERIFY2(step >= 0, qPrintable(QStringLiteral("frame %1: %2 after %3").arg(i / 2).arg(sent[i]).arg(sent[last])));
        if (step > 2)
            ++skips;
        last = i;
    }
    QCOMPARE(silent, qsizetype(held > 0 ? (held - 1) * 1536 : 0));
    QCOMPARE(skips, drySpells);
    QCOMPARE(logCount("System timestamp adjustment"), adjustments);
    ZD77StreamClient* streams = static_cast<ZD77DriverUserClient*>(client)->streams();
    QCOMPARE(streams->outputDrySpells[0], uint64_t(drySpells));
    QCOMPARE(logCount("System dry spells"), drySpells);
    // The client reads its counts after the status records, in their order.
    const auto* counts = reinterpret_cast<const uint64_t*>(mapped(client, 0) + ZD77DriverLayout::kDrySpellsOffset);
    QCOMPARE(counts[0], uint64_t(drySpells));
    QCOMPARE(counts[1], 0ull);
    QCOMPARE(counts[2], 0ull);
}

// Creator Mix read by a plug-in that keeps the input lead behind the write
// position, block after block, until it stops reading for a number of
// blocks (over a ring wrap, where the driver checks its position, with the
// reader more than four times the lead behind) and then reads on from where
// the driver is. A reader held back for less than the
// ring holds keeps every frame it had not read: no adjustment, nothing
// cleared, no dry spell. One held back for more than a ring has lost frames:
// one dry spell, counted once however long it stays behind. One that leaps
// ahead of the write position reads frames never written: at the wrap the
// position goes ahead of it, the frames it skipped are cleared (none the
// driver wrote before), and that is one dry spell.
void TestZD77Driver::writePositionKeepsItsTime_data()
{
    QTest::addColumn<int>("stalled"); // blocks the reader stops for
    QTest::addColumn<int>("leap");    // frames the reader leaps ahead at the stall's start
    QTest::addColumn<int>("adjustments");
    QTest::addColumn<int>("drySpells");
    QTest::newRow("held back for 8 blocks") << 8 << 0 << 0 << 0;
    QTest::newRow("held back for 12 blocks") << 12 << 0 << 0 << 1;
    QTest::newRow("leaps ahead") << 0 << 4000 << 1 << 1;
}

void TestZD77Driver::writePositionKeepsItsTime()
{
    QFETCH(int, stalled);
    QFETCH(int, leap);
    QFETCH(int, adjustments);
    QFETCH(int, drySpells);
    constexpr uint64_t kBlock = 1536; // 16 IN transfers
    constexpr uint64_t kLead = 1536;
    // Frame k of the controller carries (k mod 65536 + 1) × 96, which the default volume keeps.
    QVERIFY(start([](UsbAudioFunction* a) {
        UsbAudioFunction::Feed feed;
        feed.kind = UsbAudioFunction::Feed::Words;
        for (quint32 k = 0; k < 65536; ++k)
            feed.words << (k + 1) * 96 << (k + 1) * 96;
        a->setFeed(UsbAudioFunction::CreatorMix, feed);
    }));
    IOUserClient* client = openClient();
    *status(client, 0, 0) = 20000;
    QCOMPARE(call(client, 2, {0}), kIOReturnSuccess);
    ZD77Driver_IVars* s = m_driver->state();
    QVERIFY(waitFor([&] { return s->inInFlight == 64; }));
    const uint32_t* ring = this->ring(client, 0);
    uint64_t reader = 0; // the reader's IO sample time from the stall on
    // The stall starts six blocks after a ring wrap, so that the next wrap
    // (10.7 blocks apart) finds the reader more than 4 × the lead behind.
    int from = 1000;
    uint64_t zeroSample = *status(client, 0, 1);
    for (int b = 1; b <= from + 20; ++b) {
        if (b > 3 && from == 1000 && *status(client, 0, 1) != zeroSample)
            from = b + 5;
        zeroSample = *status(client, 0, 1);
        const uint64_t W = s->inputWritePositions[0];
        const int adjusted = logCount("Creator Mix timestamp adjustment");
        m_audio->advanceMicroframes(256);
        QVERIFY(waitFor([&] { return s->inputWritePositions[0] != W; }));
        const uint64_t now = s->inputWritePositions[0];
        if (logCount("Creator Mix timestamp adjustment") > adjusted) {
            // The block went in at the old position; the frames it skipped
            // are silence until the driver writes them.
            const uint64_t written = W + kBlock;
            QVERIFY(now > written);
            QVERIFY(ring[((written - 1) % 16384) * 2] != 0);
            for (uint64_t p = written; p < now; ++p)
                QVERIFY2(ring[(p % 16384) * 2] == 0, qPrintable(QStringLiteral("frame %1").arg(p)));
        }
        if (b == from + stalled && stalled > 0 && drySpells == 0) {
            // What the reader had not read when it stopped is there, in order.
            for (uint64_t p = reader; p + 1 < now; ++p) {
                const uint32_t x = ring[(p % 16384) * 2];
                const uint32_t y = ring[((p + 1) % 16384) * 2];
                QVERIFY2(x != 0 && (y == x + 96 || y == 96),
                         qPrintable(QStringLiteral("frame %1: %2, then %3").arg(p).arg(x).arg(y)));
            }
        }
        if (b < from || b >= from + stalled) {
            // Reading on: where the driver is, or, once leapt, on its own clock.
            reader = b < from || leap == 0 ? now - kLead
                                           : (b == from ? now - kLead + uint64_t(leap) : reader + kBlock);
            *status(client, 0, 0) = reader;
        }
    }
    ZD77StreamClient* streams = static_cast<ZD77DriverUserClient*>(client)->streams();
    QCOMPARE(logCount("Creator Mix timestamp adjustment"), adjustments);
    QCOMPARE(streams->inputDrySpells[0], uint64_t(drySpells));
    QCOMPARE(logCount("Creator Mix dry spells"), drySpells);
    const auto* counts = reinterpret_cast<const uint64_t*>(mapped(client, 0) + ZD77DriverLayout::kDrySpellsOffset);
    QCOMPARE(counts[3], uint64_t(drySpells));
}

void TestZD77Driver::shortInTransferShortensTheNextOut()
{
    QVERIFY(start());
    IOUserClient* client = openClient();
    QCOMPARE(call(client, 2, {0}), kIOReturnSuccess);
    QVERIFY(waitFor([&] { return m_driver->state()->outSubmissions == 2; }));
    m_audio->shortenNextInTransfer(1); // 95 frames
    m_audio->advanceMicroframes(256);
    QVERIFY(waitFor([&] { return m_driver->state()->outSubmissions == 3; }));
    m_audio->advanceMicroframes(512);
    QVERIFY(waitFor([&] { return m_audio->outTransfers().size() >= 3; }));
    const QList<UsbAudioFunction::OutTransfer> log = m_audio->outTransfers();
    QCOMPARE(log.at(0).packetLengths.last(), 144);
    QCOMPARE(log.at(2).packetLengths.last(), 120);
    QCOMPARE(log.at(2).packetLengths.first(), 144);
}

void TestZD77Driver::startStopAndRestartAfterFailure()
{
    QVERIFY(start());
    IOUserClient* client = openClient();
    QCOMPARE(call(client, 2, {3}), kIOReturnSuccess);
    QVERIFY(waitFor([&] { return logCount("GO") == 1 && m_driver->state()->inInFlight == 64; }));
    QCOMPARE(call(client, 2, {4}), kIOReturnSuccess);
    QTest::qWait(60); // the one-second timer at this scale is 20 ms
    QCOMPARE(logCount("GO"), 1);

    // An OUT failure with everything in flight aborts both pipes once.
    m_audio->failTransfer(0x01, 1, LIBUSB_TRANSFER_ERROR);
    const int outBefore = m_audio->outTransfers().size();
    m_audio->advanceMicroframes(256);
    QVERIFY(waitFor([&] { return logCount("GO") == 2; }));
    QCOMPARE(logCount("aborting iso out 2 and iso in 64"), 1);
    QVERIFY(logged("CompleteAsyncIsochOut_Implfailed to iso out 1 (e00002bc)"));
    QVERIFY(logged("failed to iso in 0 (aborted e00002eb)"));
    QVERIFY(logged("failed to iso out 0 (aborted e00002eb)"));
    // Nothing was sent again before the restart: the restart's transfers are new.
    QCOMPARE(m_audio->outTransfers().size(), outBefore);
    QVERIFY(waitFor([&] { return m_driver->state()->inInFlight == 64 && m_driver->state()->outInFlight == 2; }));

    // The last stop ends streaming and nothing restarts.
    QCOMPARE(call(client, 1, {3}), kIOReturnSuccess);
    QCOMPARE(m_audio->altSetting(1), 1);
    QCOMPARE(call(client, 3, {4}), kIOReturnSuccess);
    QCOMPARE(m_audio->altSetting(1), 0);
    QCOMPARE(m_audio->altSetting(2), 0);
    QVERIFY(waitFor([&] { return m_driver->state()->inInFlight == 0 && m_driver->state()->outInFlight == 0; }));
    QTest::qWait(60);
    QCOMPARE(logCount("GO"), 2);
    QCOMPARE(*status(client, 3, 0), 0ull);
}

void TestZD77Driver::sampleRateChange()
{
    QVERIFY(start());
    IOUserClient* client = openClient();
    QCOMPARE(call(client, 2, {3}), kIOReturnSuccess);
    QCOMPARE(call(client, 2, {1}), kIOReturnSuccess);
    const int requests = FirmwareSide::of(kSerial)->usbLog().size();
    // "rate changes" counts the changes that stopped the streams.
    auto published = [&](const char* key) {
        OSDictionary* p = m_driver->CopyProperties();
        uint64_t value = ~0ull;
        p->uint64Value(key, &value);
        p->release();
        return value;
    };
    QCOMPARE(published("rate changes"), 0ull);
    QCOMPARE(quint32(call(client, 4, {44100})), 0xE00002C7u);
    QCOMPARE(FirmwareSide::of(kSerial)->usbLog().size(), requests);
    // The current rate: success, the streams go on.
    QCOMPARE(call(client, 4, {48000}), kIOReturnSuccess);
    QCOMPARE(int(m_driver->state()->running[3]), 1);
    QCOMPARE(published("rate changes"), 0ull);

    // A failing request keeps the old rate and properties, but it stopped
    // the streams: the count says so.
    m_audio->failRequests(0x2900, LIBUSB_ERROR_PIPE);
    QCOMPARE(call(client, 4, {96000}), kIOReturnError);
    QVERIFY(logged("SetSampleRate_block_invokefailed to device request"));
    QCOMPARE(m_driver->state()->sampleRate, 48000ull);
    QCOMPARE(int(m_driver->state()->running[3]), 0);
    QCOMPARE(published("rate changes"), 1ull);
    QCOMPARE(published("sample rate"), 48000ull);
    m_audio->failRequests(0x2900, 0);

    QCOMPARE(call(client, 2, {3}), kIOReturnSuccess);
    QCOMPARE(call(client, 2, {1}), kIOReturnSuccess);
    *status(client, 3, 0) = 5000;
    *status(client, 1, 0) = 7000;
    const int before = FirmwareSide::of(kSerial)->usbLog().size();
    QCOMPARE(call(client, 4, {96000}), kIOReturnSuccess);
    for (uint8_t r : m_driver->state()->running)
        QCOMPARE(int(r), 0);
    QCOMPARE(*status(client, 3, 0), 0ull);
    QCOMPARE(*status(client, 1, 0), 0ull);
    const QList<ZdSim::UsbControlRecord> log = FirmwareSide::of(kSerial)->usbLog().mid(before);
    QCOMPARE(log.size(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(int(log[i].requestType), 0x21);
        QCOMPARE(log[i].index, quint16(i % 2 ? 0x2900 : 0x2800));
        QCOMPARE(log[i].data.size(), i % 2 ? 4 : 1);
    }
    QCOMPARE(log[1].data, QByteArray("\x00\x77\x01\x00", 4));
    QCOMPARE(m_audio->rate(), 96000u);
    OSDictionary* p = m_driver->CopyProperties();
    uint64_t rate = 0;
    QVERIFY(p->uint64Value("sample rate", &rate));
    QCOMPARE(rate, 96000ull);
    p->release();
    QCOMPARE(published("rate changes"), 2ull);
    QCOMPARE(m_driver->state()->ringPeriod, 170666666ull);
    QCOMPARE(m_driver->state()->outFramesPerTransfer, 3072u);
    // Streaming again carries 3072 frames a transfer.
    QCOMPARE(call(client, 2, {3}), kIOReturnSuccess);
    QVERIFY(waitFor([&] { return m_driver->state()->outSubmissions == 2; }));
    m_audio->advanceMicroframes(256);
    QVERIFY(waitFor([&] { return !m_audio->outTransfers().isEmpty(); }));
    QCOMPARE(m_audio->outTransfers().last().packetLengths.first(), 288);
}

void TestZD77Driver::unplugWhileStreamingReleasesOnce()
{
    DriverKitHost::setObjectLogging(true);
    QVERIFY(start());
    IOUserClient* client = openClient();
    QVERIFY(ring(client, 3)); // the client's own System ring
    QCOMPARE(call(client, 2, {3}), kIOReturnSuccess);
    QVERIFY(waitFor([&] { return m_driver->state()->inInFlight == 64; }));
    std::vector<uint64_t> rings;
    for (const auto& r : DriverKitHost::objectLog())
        if (r.kind == DriverKitHost::ObjectRecord::Created && r.size == 131072)
            rings.push_back(r.id);
    QCOMPARE(rings.size(), size_t(7));
    OSSafeReleaseNULL(m_driver);
    Bus::instance().unplug(kSerial);
    QVERIFY(m_host->waitIdle(5000));
    QVERIFY(waitFor([] { return logCount("Stop_Impl_block_invokeStop provider: ") == 1; }));
    QVERIFY(logged("(e00002c0)")); // the transfers ended with no device
    // The client's connection closes after the driver has stopped: it
    // releases its ring and the driver.
    m_host->closeUserClient(client);
    m_clients.clear();
    for (uint64_t id : rings) {
        int n = 0;
        for (const auto& r : DriverKitHost::objectLog())
            n += r.kind == DriverKitHost::ObjectRecord::Released && r.id == id;
        QCOMPARE(n, 1);
    }
    QVERIFY(waitFor([] { return logged(" free"); }));
}

QTEST_GUILESS_MAIN(TestZD77Driver)
#include "tst_zd77driver.moc"
