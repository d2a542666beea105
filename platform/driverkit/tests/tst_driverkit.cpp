// The driver stand-in: queues, timers and shared memory on their own, and
// the USB objects and DriverKitHost against the virtual controller's audio
// function on its stepped clock.

#include "DriverKit.h"
#include "DriverKitHost.h"
#include "DriverKitWire.h"
#include "IOUSBHost.h"

#include "OrvClock.h"
#include "ZdSim.h"
#include "ZdSimFirmware.h"

#include <QtTest/QtTest>

#include <libusb.h>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using ZdSim::Bus;
using ZdSim::FirmwareSide;
using ZdSim::UsbAudioFunction;

namespace {

// The one key under which every test plugs, finds and unplugs the virtual controller; plug, unplug
// and FirmwareSide::of must all be given the same serial.
const QString kSerial = QStringLiteral("DK00000000001");

// What the test services saw.
struct Seen
{
    // Guards events, and uid and pid while NewUserClient_Impl writes them.
    std::mutex mutex;
    std::vector<std::string> events;
    uid_t uid = 0;
    pid_t pid = 0;
    void add(const std::string& e)
    {
        std::lock_guard<std::mutex> l(mutex);
        events.push_back(e);
    }
    // Hands out a copy, so a test can compare the list without holding the lock while a service
    // may still add to it.
    std::vector<std::string> all()
    {
        std::lock_guard<std::mutex> l(mutex);
        return events;
    }
};
// Shared by all test functions. init() clears the events but leaves uid and pid as the last opened
// user client set them.
Seen g_seen;

// Overrides nothing but the name, so calls reach the base class; userClientOpensWithCredentials
// relies on that to see kIOReturnUnsupported for a method call and for client memory.
class TestUserClient : public IOUserClient
{
public:
    const char* className() const override { return "TestUserClient"; }
};

// A driver that holds its provider and three buffers it releases in Stop,
// last made first.
class TestService : public IOService
{
public:
    const char* className() const override { return "TestAudioService"; }
    // Borrowed from the provider passed to Start_Impl: this class neither retains nor releases it,
    // so it is usable only while the service runs.
    IOUSBHostDevice* device = nullptr;
    IODispatchQueue* queue = nullptr;
    IOBufferMemoryDescriptor* buffers[3] = {};
    static std::atomic<TestService*> latest;

protected:
    kern_return_t Start_Impl(IOService* provider) override
    {
        // The base class starts first, and its result is what the method returns; the results of
        // the queue and buffer creation are not part of it.
        const kern_return_t r = IOService::Start_Impl(provider);
        // Null when the provider is not a USB device.
        device = OSDynamicCast<IOUSBHostDevice>(provider);
        CopyDispatchQueue("Default", &queue);
        // Makes buffers of 4096, 8192 and 12288 bytes, in that order.
        for (int i = 0; i < 3; ++i)
            IOBufferMemoryDescriptor::Create(kIOMemoryDirectionOut, uint64_t(4096 * (i + 1)), 0, &buffers[i]);
        RegisterService();
        g_seen.add("start");
        // Stored last: the atomic store makes the device, queue and buffers set above visible to a
        // thread that loads the pointer and finds it non-null.
        latest = this;
        return r;
    }
    kern_return_t Stop_Impl(IOService* provider) override
    {
        g_seen.add("stop");
        // Runs from index 2 down to 0, and ahead of the queue's release;
        // hostStartsAndStopsTheService expects the first three releases after an unplug to be
        // buffers.
        for (int i = 2; i >= 0; --i)
            OSSafeReleaseNULL(buffers[i]);
        OSSafeReleaseNULL(queue);
        // Clears the pointer only if it still names this instance, so stopping an older service
        // cannot hide a newer one that has already started.
        if (latest == this)
            latest = nullptr;
        return IOService::Stop_Impl(provider);
    }
    kern_return_t NewUserClient_Impl(uint32_t type, IOUserClient** client) override
    {
        // Held until the method returns, so nothing called from here may use g_seen.add or
        // g_seen.all: std::mutex is not recursive and the thread would block on itself.
        std::lock_guard<std::mutex> l(g_seen.mutex);
        // The credentials can be read only while an open is being handled; outside of one the call
        // returns false, as userClientOpensWithCredentials checks.
        DriverKitHost::openerCredentials(&g_seen.uid, &g_seen.pid);
        IOService* made = nullptr;
        // Goes through the two registrations of initTestCase: the properties entry names the class
        // TestUserClient, and the registered factory for that name makes the object.
        const kern_return_t r = Create(this, "TestUserClientProperties", &made);
        if (r != kIOReturnSuccess)
            return r;
        *client = OSDynamicCast<IOUserClient>(made);
        return kIOReturnSuccess;
    }
};
std::atomic<TestService*> TestService::latest{nullptr};

// What the wire service's user clients saw: the thread each was made on
// (kernel thread ids, never reused while the process runs this test) and
// how many were freed.
std::mutex g_wireMutex;
// One entry per user client made, in order. The tests compare the last entry with the first to see
// whether one thread served successive connections.
std::vector<pid_t> g_wireThreads; // guarded by g_wireMutex
// Atomic because a client may be freed on another thread than the test's, which reads the count
// without a lock.
std::atomic<int> g_wireClientsFreed{0};

// Answers every external method with success, which is what lets the "call" request of
// openWireConnection count as answered, and counts its own end in free().
class WireUserClient : public IOUserClient
{
public:
    const char* className() const override { return "TestWireUserClient"; }
    kern_return_t ExternalMethod(uint64_t, IOUserClientMethodArguments*, const IOUserClientMethodDispatch*, OSObject*,
                                 void*) override
    {
        return kIOReturnSuccess;
    }
    void free() override
    {
        ++g_wireClientsFreed;
        IOUserClient::free();
    }
};

// A service that other processes open over the wire; its user clients are
// made on the connection's thread.
class WireService : public IOService
{
public:
    const char* className() const override { return "TestWireService"; }

protected:
    kern_return_t NewUserClient_Impl(uint32_t, IOUserClient** client) override
    {
        {
            std::lock_guard<std::mutex> l(g_wireMutex);
            g_wireThreads.push_back(gettid());
        }
        // Made directly rather than through the class registry, so this service needs no factory
        // or properties entry. The reference from new passes to the caller through the out
        // parameter.
        auto* made = new WireUserClient;
        made->init();
        *client = made;
        return kIOReturnSuccess;
    }
};

// The threads of this process.
int threadCount()
{
    // Linux lists one directory per thread here, the calling thread included, so the tests compare
    // differences between two counts and not absolute numbers.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// One isochronous transfer: its data and frame-list descriptors.
struct Iso
{
    IOBufferMemoryDescriptor* data = nullptr;
    IOBufferMemoryDescriptor* list = nullptr;
    IOUSBHostIsochronousFrame* frames = nullptr;
    uint32_t count = 0;

    // A zero listBytes or dataBytes means the size that fits: 16 entries of 416 bytes give a
    // 384-byte list and a 6656-byte buffer. Other values let a test make either one too small on
    // purpose.
    Iso(uint32_t entries, uint32_t request, uint64_t options = kIOMemoryDirectionInOut, uint64_t listBytes = 0,
        uint64_t dataBytes = 0)
        : count(entries)
    {
        IOBufferMemoryDescriptor::Create(options, dataBytes ? dataBytes : uint64_t(entries) * request, 0, &data);
        IOBufferMemoryDescriptor::Create(kIOMemoryDirectionInOut, listBytes ? listBytes : entries * 24ull, 0, &list);
        IOAddressSegment r{};
        list->GetAddressRange(&r);
        frames = reinterpret_cast<IOUSBHostIsochronousFrame*>(uintptr_t(r.address));
        // Stops at the end of the list's memory as well as at the entry count. With a list of 360
        // bytes for 16 entries, entry 14 ends at 360 and is written, while entry 15 would end at
        // 384 and is left out.
        for (uint32_t i = 0; i < entries && (i + 1) * 24ull <= r.length; ++i)
            frames[i].requestCount = request;
    }
    // An Iso owns one reference to each descriptor, so it must not be copied: both copies would
    // release them. The frames pointer leads into the list's memory and ends with it.
    ~Iso()
    {
        OSSafeReleaseNULL(data);
        OSSafeReleaseNULL(list);
    }
};

// What one completion reported, kept as plain values so that the checks can run later on the
// test's thread.
struct Completed
{
    int tag;
    IOReturn status;
    // True only if the completion ran on the service's queue and the time stamps in its frame list
    // also rose strictly.
    bool onQueue;
    uint64_t firstStamp;
    uint64_t lastStamp;
    uint32_t bytes;
};

} // namespace

// QtTest runs initTestCase once, and init and cleanup around each test function and each data row.
// Tests that need the USB device begin with startHost; the wire tests make a bare host and publish
// a service themselves.
class TestDriverKit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void syncBlockOnItsQueueRunsInline();
    void timerFiresOnceAndNeverWhileDisabled();
    void forkedChildSeesTheDescriptorsPages();
    void descriptorCreationFailureAndObjectLog();

    void hostStartsAndStopsTheService();
    void userClientOpensWithCredentials();
    void deviceStringsInterfacesAndPipes();
    void completionsInOrderOnTheServiceQueue();
    void abortEndsEveryTransferOnce();
    void badIsochronousArguments_data();
    void badIsochronousArguments();
    void unplugWhileStreaming();

    void connectionEndsWithNothingLeftBehind_data();
    void connectionEndsWithNothingLeftBehind();
    void burstOfConnectionsLeavesFewThreads();

private:
    bool startHost();
    // The streaming interfaces of the running service, opened, in alternate setting 1.
    bool openStreaming(IOUSBHostInterface** out, IOUSBHostInterface** in);

    std::unique_ptr<DriverKitHost> m_host;
    // Not owned: startHost takes it from the controller it has just plugged, and tests that skip
    // startHost do not touch it.
    UsbAudioFunction* m_audio = nullptr;
    // One reference per entry, dropped by cleanup even when a check fails halfway through a test.
    // An object pushed here must not be released by the test as well.
    std::vector<OSObject*> m_held;
};

void TestDriverKit::initTestCase()
{
    DriverKitLog::setEcho(false);
    // The names are the link between the parts: addMatch in startHost asks for TestAudioService,
    // and the properties entry leads to TestUserClient.
    DriverKitHost::registerClass("TestAudioService", [] { return new TestService; });
    DriverKitHost::registerClass("TestUserClient", [] { return new TestUserClient; });
    DriverKitHost::setPropertiesEntry("TestUserClientProperties", "TestUserClient");
}

void TestDriverKit::init()
{
    // timerFiresOnceAndNeverWhileDisabled runs at 0.01 and does not set the scale back, so each
    // test starts by restoring real time.
    OrvClock::setScale(1.0);
    Bus::instance().reset();
    g_seen.events.clear();
    DriverKitHost::clearObjectLog();
}

void TestDriverKit::cleanup()
{
    // Releases in reverse order of acquisition, so pipes go before the interfaces they were copied
    // from, and all of them go while the host still exists.
    for (auto it = m_held.rbegin(); it != m_held.rend(); ++it)
        (*it)->release();
    m_held.clear();
    m_host.reset();
    // This switch and the failure counter belong to the class and not to m_host, so destroying the
    // host does not reset them and they would carry over into the next test.
    DriverKitHost::setObjectLogging(false);
    DriverKitHost::failDescriptorCreation(0);
    Bus::instance().reset();
}

// Plugs the controller first and then starts the host, so the device is already there to be
// matched. True means that the host has settled and a TestService is running, which the tests need
// before they use TestService::latest.
bool TestDriverKit::startHost()
{
    Bus::instance().plug(ZdSim::Model::ZD77, kSerial);
    m_audio = &FirmwareSide::of(kSerial)->usbAudio();
    // With a stepped clock the audio function moves only when a test calls advanceMicroframes, so
    // submitted transfers stay in flight until then.
    m_audio->setClockMode(UsbAudioFunction::ClockMode::Stepped);
    m_host = std::make_unique<DriverKitHost>();
    m_host->addMatch(ZdSim::vendorId(), 0x0310, "TestAudioService");
    std::string error;
    if (!m_host->start(&error))
        return false;
    // An idle host alone is not enough: it is also idle when nothing matched, so the service
    // pointer has to be set too.
    return m_host->waitIdle(5000) && TestService::latest.load();
}

// Needs a running service and both out parameters null on entry, since a null that remains is how
// a missing interface is noticed. After a failure, the interfaces already copied are still
// released by cleanup.
bool TestDriverKit::openStreaming(IOUSBHostInterface** out, IOUSBHostInterface** in)
{
    IOUSBHostDevice* device = TestService::latest.load()->device;
    if (device->Open(TestService::latest.load(), 0, nullptr) != kIOReturnSuccess)
        return false;
    uintptr_t it = 0;
    if (device->CreateInterfaceIterator(&it) != kIOReturnSuccess)
        return false;
    IOUSBHostInterface* itf = nullptr;
    while (device->CopyInterface(it, &itf) == kIOReturnSuccess) {
        // Each successful copy brings a reference, so interfaces that are neither 1 nor 2 are held
        // for release as well.
        m_held.push_back(itf);
        if (itf->interfaceNumber() == 1)
            *out = itf;
        if (itf->interfaceNumber() == 2)
            *in = itf;
    }
    device->DestroyInterfaceIterator(it);
    // Runs after the iteration, when both pointers have their final values. The null test comes
    // first in the condition, so Open is never called on a missing interface.
    for (IOUSBHostInterface* i : {*out, *in})
        if (!i || i->Open(device, 0, nullptr) != kIOReturnSuccess || i->SelectAlternateSetting(1) != kIOReturnSuccess)
            return false;
    return true;
}

void TestDriverKit::syncBlockOnItsQueueRunsInline()
{
    IODispatchQueue* queue = nullptr;
    QCOMPARE(IODispatchQueue::Create("Default", 0, 0, &queue), kIOReturnSuccess);
    QCOMPARE(QString::fromStdString(queue->name()), QStringLiteral("Default"));
    bool inner = false;
    bool outer = false;
    // The inner call is made from a block already running on the queue. If it waited for its turn,
    // it would wait for the outer block, which cannot finish before it, and the test would hang.
    queue->DispatchSync([&] {
        outer = queue->OnQueue();
        queue->DispatchSync([&] { inner = queue->OnQueue(); });
    });
    QVERIFY(outer);
    QVERIFY(inner);
    QVERIFY(!queue->OnQueue());
    // Cancel runs what was queued, then the completion; later blocks are refused.
    std::vector<int> order;
    std::mutex m;
    std::atomic<bool> cancelled{false};
    queue->DispatchAsync([&] { std::lock_guard<std::mutex> l(m); order.push_back(1); });
    // The inner braces release the mutex before the flag is set. Once the test sees the flag, both
    // blocks have finished with the vector, which can then be read without the lock.
    queue->Cancel([&] { { std::lock_guard<std::mutex> l(m); order.push_back(2); } cancelled = true; });
    QTRY_VERIFY_WITH_TIMEOUT(cancelled.load(), 5000);
    // An asynchronous block refused after the cancel is reported by a false result. The
    // synchronous call below gives no result to check, so the missing 4 in the list shows that its
    // block did not run.
    QVERIFY(!queue->DispatchAsync([&] { order.push_back(3); }));
    queue->DispatchSync([&] { order.push_back(4); });
    QCOMPARE(order, (std::vector<int>{1, 2}));
    queue->release();
}

void TestDriverKit::timerFiresOnceAndNeverWhileDisabled()
{
    // Waits shrink to a hundredth: the deadlines below, one second ahead, come after 10 ms, and
    // the pauses of 60 ms outlast them six times.
    OrvClock::setScale(0.01);
    IODispatchQueue* queue = nullptr;
    IODispatchQueue::Create("Default", 0, 0, &queue);
    IOTimerDispatchSource* timer = nullptr;
    QCOMPARE(IOTimerDispatchSource::Create(queue, &timer), kIOReturnSuccess);
    std::atomic<int> fired{0};
    std::atomic<bool> onQueue{false};
    IOTimerDispatchSource::TimerAction* action = nullptr;
    // The handler stores the queue check before it raises the count, so a test that has seen the
    // count reach 1 reads a settled value.
    QCOMPARE(IOTimerDispatchSource::TimerAction::Create(
                 nullptr, [&](OSAction*, uint64_t) { onQueue = queue->OnQueue(); ++fired; }, &action),
             kIOReturnSuccess);
    QCOMPARE(timer->SetHandler(action), kIOReturnSuccess);

    // Disabled: the deadline passes (10 ms at this scale) without a call.
    timer->WakeAtTime(0, mach_absolute_time() + 1000000000ull, 0);
    QTest::qWait(60);
    QCOMPARE(fired.load(), 0);
    // Enabled: one call, on the queue.
    timer->WakeAtTime(0, mach_absolute_time() + 1000000000ull, 0);
    // Enabling comes after arming here, so the test also shows that a deadline set while the timer
    // was disabled counts once it is enabled.
    timer->SetEnable(true);
    QTRY_COMPARE_WITH_TIMEOUT(fired.load(), 1, 5000);
    QVERIFY(onQueue.load());
    // Leaves time for a surplus call. The count must stay at 1, so the deadline missed while
    // disabled is not made up for later.
    QTest::qWait(60);
    QCOMPARE(fired.load(), 1);
    // Disabled after arming: nothing.
    timer->WakeAtTime(0, mach_absolute_time() + 1000000000ull, 0);
    timer->SetEnable(false);
    QTest::qWait(60);
    QCOMPARE(fired.load(), 1);

    std::atomic<bool> cancelled{false};
    timer->Cancel([&] { cancelled = queue->OnQueue(); });
    // The timer, action and queue are released only after the cancel has completed, since the
    // completion block and the handler use the queue and locals of this function by reference.
    QTRY_VERIFY_WITH_TIMEOUT(cancelled.load(), 5000);
    timer->release();
    action->release();
    queue->release();
    mach_timebase_info_data_t tb{};
    // A ratio of 1 to 1 means that a tick is a nanosecond, which is why the deadlines above can
    // add 1000000000 for one second.
    QCOMPARE(mach_timebase_info(&tb), kIOReturnSuccess);
    QCOMPARE(tb.numer, 1u);
    QCOMPARE(tb.denom, 1u);
}

void TestDriverKit::forkedChildSeesTheDescriptorsPages()
{
    IOBufferMemoryDescriptor* memory = nullptr;
    // Far less than a page, so the length check below shows that the range reports the size asked
    // for and not a rounded one.
    QCOMPARE(IOBufferMemoryDescriptor::Create(kIOMemoryDirectionOut, 144, 0, &memory), kIOReturnSuccess);
    IOAddressSegment range{};
    QCOMPARE(memory->GetAddressRange(&range), kIOReturnSuccess);
    QCOMPARE(range.length, 144ull);
    // Volatile because another process changes the memory: the read after the child's exit has to
    // go to memory and not reuse an earlier value.
    auto* bytes = reinterpret_cast<volatile uint8_t*>(uintptr_t(range.address));
    QCOMPARE(int(bytes[100]), 0); // zero-filled
    bytes[0] = 0x5A;
    // Fetched before the fork; the child inherits the descriptor under the same number.
    const int fd = memory->fd();
    // Only the forking thread exists in the child, where locks held by other threads would stay
    // locked, so the child does no more than map, compare, write and exit.
    const pid_t child = fork();
    if (child == 0) {
        // The child maps the descriptor's memory afresh and answers through it.
        void* again = mmap(nullptr, 144, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (again == MAP_FAILED || static_cast<uint8_t*>(again)[0] != 0x5A)
            _exit(1);
        static_cast<uint8_t*>(again)[1] = 0xA5;
        // _exit ends the child at once. Returning instead would run the remaining tests a second
        // time, and exit would run the handlers and flush the buffers inherited from the parent.
        _exit(0);
    }
    QVERIFY(child > 0);
    int status = -1;
    QCOMPARE(waitpid(child, &status, 0), child);
    // Checked before the exit code, which has a meaning only if the child ended normally and not
    // by a signal.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // The child wrote through its own mapping, so the value can arrive here only if both mappings
    // share the same pages.
    QCOMPARE(int(bytes[1]), 0xA5);
    memory->release();
}

void TestDriverKit::descriptorCreationFailureAndObjectLog()
{
    DriverKitHost::setObjectLogging(true);
    // Counts creations from here and fails the second one alone: a succeeds, b gets no memory, and
    // c succeeds again.
    DriverKitHost::failDescriptorCreation(2);
    IOBufferMemoryDescriptor* a = nullptr;
    IOBufferMemoryDescriptor* b = nullptr;
    IOBufferMemoryDescriptor* c = nullptr;
    QCOMPARE(IOBufferMemoryDescriptor::Create(kIOMemoryDirectionOut, 10, 0, &a), kIOReturnSuccess);
    QCOMPARE(IOBufferMemoryDescriptor::Create(kIOMemoryDirectionOut, 20, 0, &b), kIOReturnNoMemory);
    QVERIFY(!b);
    QCOMPARE(IOBufferMemoryDescriptor::Create(kIOMemoryDirectionOut, 30, 0, &c), kIOReturnSuccess);
    // A capacity of zero is refused as an argument error, and the record count below shows that it
    // leaves no trace in the log.
    QCOMPARE(IOBufferMemoryDescriptor::Create(kIOMemoryDirectionOut, 0, 0, &b), kIOReturnBadArgument);
    c->release();
    a->release();
    const auto log = DriverKitHost::objectLog();
    // Two creations (10 and 30 bytes) and two releases. Neither the forced failure nor the refused
    // size is logged, so the record of c directly follows that of a.
    QCOMPARE(log.size(), size_t(4));
    QCOMPARE(log[0].size, 10ull);
    QCOMPARE(log[1].size, 30ull);
    QCOMPARE(int(log[2].kind), int(DriverKitHost::ObjectRecord::Released));
    // The ids tie each release to its creation: c was released first, so record 2 matches record 1
    // and record 3 matches record 0.
    QCOMPARE(log[2].id, log[1].id);
    QCOMPARE(log[3].id, log[0].id);
}

void TestDriverKit::hostStartsAndStopsTheService()
{
    DriverKitHost::setObjectLogging(true);
    QVERIFY(startHost());
    QCOMPARE(g_seen.all(), (std::vector<std::string>{"start"}));
    std::vector<IOService*> published = m_host->copyServices("TestAudioService");
    QCOMPARE(published.size(), size_t(1));
    // copyServices hands out references, so the one obtained here has to be given back; otherwise
    // the service would outlive the unplug below.
    published[0]->release();
    const auto lines = DriverKitLog::lines();
    QVERIFY(std::find(lines.begin(), lines.end(), "DriverKitHost: published TestAudioService") != lines.end());

    // A reset makes the function enumerate again: a stop, then a fresh start.
    IOUSBHostDevice* device = TestService::latest.load()->device;
    QCOMPARE(device->Open(TestService::latest.load(), 0, nullptr), kIOReturnSuccess);
    // The device pointer is borrowed from the running service. The reset ends that service, so the
    // pointer is not used past this call.
    QCOMPARE(device->Reset(), kIOReturnSuccess);
    QVERIFY(m_host->waitIdle(5000));
    QCOMPARE(g_seen.all(), (std::vector<std::string>{"start", "stop", "start"}));

    // Drops what the start and the reset logged, so the releases examined below come from the
    // unplug alone.
    DriverKitHost::clearObjectLog();
    Bus::instance().unplug(kSerial);
    QVERIFY(m_host->waitIdle(5000));
    QCOMPARE(g_seen.all().back(), std::string("stop"));
    QVERIFY(m_host->copyServices("TestAudioService").empty());
    // The buffers go last made first, then the service, then its provider.
    std::vector<std::string> released;
    for (const auto& r : DriverKitHost::objectLog())
        if (r.kind == DriverKitHost::ObjectRecord::Released)
            released.push_back(r.className);
    const std::vector<std::string> expected = {"IOBufferMemoryDescriptor", "IOBufferMemoryDescriptor",
                                               "IOBufferMemoryDescriptor", "IODispatchQueue"};
    // At least three buffers, the queue, the service and the device.
    QVERIFY(released.size() >= 6);
    QCOMPARE(std::vector<std::string>(released.begin(), released.begin() + 3),
             std::vector<std::string>(expected.begin(), expected.begin() + 3));
    QVERIFY(std::find(released.begin(), released.end(), "TestAudioService") < std::find(released.begin(), released.end(), "IOUSBHostDevice"));
}

void TestDriverKit::userClientOpensWithCredentials()
{
    QVERIFY(startHost());
    IOService* service = m_host->waitForService("TestAudioService", 1000);
    QVERIFY(service);
    IOUserClient* client = nullptr;
    // The type 7 is ignored by TestService. The other two numbers are the uid and pid that
    // NewUserClient_Impl must find while the open is in progress.
    QCOMPARE(m_host->openUserClient(service, 7, 1234, 4321, &client), kIOReturnSuccess);
    QVERIFY(client);
    QCOMPARE(g_seen.uid, uid_t(1234));
    QCOMPARE(g_seen.pid, pid_t(4321));
    QCOMPARE(client->GetProvider(), service);
    uid_t uid = 0;
    QVERIFY(!DriverKitHost::openerCredentials(&uid, nullptr));
    IOUserClientMethodArguments args;
    QCOMPARE(client->ExternalMethod(9, &args, nullptr, nullptr, nullptr), kIOReturnUnsupported);
    uint64_t options = 0;
    IOMemoryDescriptor* memory = nullptr;
    QCOMPARE(client->CopyClientMemoryForType(0, &options, &memory), kIOReturnUnsupported);
    // Closing through the host is the only end this client gets: the test does not release it
    // itself.
    m_host->closeUserClient(client);
    // A properties entry that names no class is refused.
    IOService* made = nullptr;
    QCOMPARE(service->Create(service, "NoSuchProperties", &made), kIOReturnNotFound);
    // Gives back the reference from waitForService.
    service->release();
}

void TestDriverKit::deviceStringsInterfacesAndPipes()
{
    QVERIFY(startHost());
    m_audio->setString(2, QStringLiteral("ZD77"));
    IOUSBHostDevice* device = TestService::latest.load()->device;
    QCOMPARE(device->Open(TestService::latest.load(), 0, nullptr), kIOReturnSuccess);
    // Opening the device claims the audio control interface.
    QCOMPARE(FirmwareSide::of(kSerial)->claimedInterfaces(), QList<int>{0});
    const IOUSBDeviceDescriptor* d = device->CopyDeviceDescriptor();
    QVERIFY(d);
    QCOMPARE(d->idProduct, uint16_t(0x0310));
    QCOMPARE(int(d->iProduct), 2);
    const IOUSBStringDescriptor* s = device->CopyStringDescriptor(d->iProduct, 0x0409);
    // The string index has been read by now. Each descriptor is a separate copy, so freeing this
    // one does not affect the string.
    IOUSBHostFreeDescriptor(d);
    QVERIFY(s);
    // Two header bytes and four UTF-16 characters of two bytes: 2 + 4 * 2 = 10. The text starts at
    // bString[0], so the fourth character, '7', has its low byte at index 6.
    QCOMPARE(int(s->bLength), 10);
    QCOMPARE(int(s->bString[0]), int('Z'));
    QCOMPARE(int(s->bString[6]), int('7'));
    IOUSBHostFreeDescriptor(s);
    // Asking for the same string in another language yields null, so callers have to check the
    // result before they read it.
    QVERIFY(!device->CopyStringDescriptor(2, 0x0407));
    QCOMPARE(device->SetConfiguration(1, true), kIOReturnSuccess);

    // A control request through the device: the rate, little-endian.
    IOBufferMemoryDescriptor* buffer = nullptr;
    QCOMPARE(device->CreateIOBuffer(kIOMemoryDirectionInOut, 4, &buffer), kIOReturnSuccess);
    m_held.push_back(buffer);
    uint16_t got = 0;
    // In the request type 0xA1 the top bit means device to host, and the rest a class request to
    // an interface. The value arrives in the buffer's memory, and the count tells how much of it
    // is valid.
    QCOMPARE(device->DeviceRequest(0xA1, 1, 0x0100, 0x2900, 4, buffer, &got, 0), kIOReturnSuccess);
    QCOMPARE(int(got), 4);
    IOAddressSegment r{};
    buffer->GetAddressRange(&r);
    // Reads the four bytes as a host integer, which gives the rate only on a little-endian
    // machine.
    QCOMPARE(*reinterpret_cast<uint32_t*>(uintptr_t(r.address)), 48000u);
    // Eight bytes are asked for with a four-byte buffer, so the request is refused as a bad
    // argument instead of running past the memory.
    QCOMPARE(device->DeviceRequest(0x21, 1, 0x0100, 0x2900, 8, buffer, &got, 0), kIOReturnBadArgument);
    QCOMPARE(device->DeviceRequest(0x21, 9, 0x0100, 0x2900, 4, buffer, &got, 0), kIOReturnError); // a stall

    IOUSBHostInterface* out = nullptr;
    IOUSBHostInterface* in = nullptr;
    uintptr_t it = 0;
    QCOMPARE(device->CreateInterfaceIterator(&it), kIOReturnSuccess);
    std::vector<int> numbers;
    IOUSBHostInterface* itf = nullptr;
    while (device->CopyInterface(it, &itf) == kIOReturnSuccess) {
        m_held.push_back(itf);
        numbers.push_back(itf->interfaceNumber());
        if (itf->interfaceNumber() == 1)
            out = itf;
        if (itf->interfaceNumber() == 2)
            in = itf;
    }
    device->DestroyInterfaceIterator(it);
    QCOMPARE(numbers, (std::vector<int>{0, 1, 2, 3}));
    QCOMPARE(out->Open(device, 0, nullptr), kIOReturnSuccess);
    // A claim that fails comes back as the platform's code.
    m_audio->failClaim(2, LIBUSB_ERROR_BUSY);
    QCOMPARE(in->Open(device, 0, nullptr), kIOReturnExclusiveAccess);
    // Zero lifts the forced failure. The second Open then succeeds, so a failed claim leaves the
    // interface object usable.
    m_audio->failClaim(2, 0);
    QCOMPARE(in->Open(device, 0, nullptr), kIOReturnSuccess);

    // One copy serves both alternate settings. The interface and endpoint descriptors obtained
    // below are looked up in it, so it is freed only after their last use.
    const IOUSBConfigurationDescriptor* config = out->CopyConfigurationDescriptor();
    QVERIFY(config);
    QCOMPARE(int(config->bConfigurationValue), 1);
    const IOUSBInterfaceDescriptor* alt0 = out->GetInterfaceDescriptor(config);
    QCOMPARE(int(alt0->bAlternateSetting), 0);
    QVERIFY(!IOUSBGetNextEndpointDescriptor(config, alt0, nullptr));
    IOUSBHostPipe* pipe = nullptr;
    // Alternate setting 0 has no endpoints, so the pipe exists only after setting 1 has been
    // selected; callers have to keep that order.
    QCOMPARE(out->CopyPipe(0x01, &pipe), kIOReturnNotFound);
    QCOMPARE(out->SelectAlternateSetting(1), kIOReturnSuccess);
    QCOMPARE(m_audio->altSetting(1), 1);
    // The same configuration gives another descriptor now, because the lookup follows the
    // interface's current alternate setting.
    const IOUSBInterfaceDescriptor* alt1 = out->GetInterfaceDescriptor(config);
    const IOUSBEndpointDescriptor* ep = IOUSBGetNextEndpointDescriptor(config, alt1, nullptr);
    QVERIFY(ep);
    QCOMPARE(int(ep->bEndpointAddress), 0x01);
    QCOMPARE(int(ep->wMaxPacketSize), 288);
    QVERIFY(!IOUSBGetNextEndpointDescriptor(config, alt1, ep));
    IOUSBHostFreeDescriptor(config);
    QCOMPARE(out->CopyPipe(0x01, &pipe), kIOReturnSuccess);
    m_held.push_back(pipe);
    // Endpoint 0x81 belongs to the other streaming interface. The pipe copied before is already in
    // m_held, so the variable can be used again.
    QCOMPARE(out->CopyPipe(0x81, &pipe), kIOReturnNotFound);
    QCOMPARE(in->SelectAlternateSetting(1), kIOReturnSuccess);
    QCOMPARE(in->CopyPipe(0x81, &pipe), kIOReturnSuccess);
    m_held.push_back(pipe);
    QCOMPARE(int(pipe->endpointAddress()), 0x81);
}

void TestDriverKit::completionsInOrderOnTheServiceQueue()
{
    QVERIFY(startHost());
    IOUSBHostInterface* out = nullptr;
    IOUSBHostInterface* in = nullptr;
    QVERIFY(openStreaming(&out, &in));
    IOUSBHostPipe* outPipe = nullptr;
    IOUSBHostPipe* inPipe = nullptr;
    QCOMPARE(out->CopyPipe(0x01, &outPipe), kIOReturnSuccess);
    QCOMPARE(in->CopyPipe(0x81, &inPipe), kIOReturnSuccess);
    m_held.push_back(outPipe);
    m_held.push_back(inPipe);

    TestService* service = TestService::latest.load();
    std::mutex m;
    std::vector<Completed> done;
    // Builds one completion handler per transfer. The tag is captured by value because it is a
    // parameter that ends when this call returns; the rest are locals of the test and are captured
    // by reference.
    auto record = [&](int tag) {
        return [&, tag](OSAction*, IOReturn status, IOUSBHostIsochronousFrame* frames, uint32_t count) {
            uint32_t bytes = 0;
            bool rising = true;
            for (uint32_t i = 0; i < count; ++i) {
                bytes += frames[i].completeCount;
                // The first entry has no predecessor; from the second on, an equal time stamp
                // counts as a failure too.
                if (i && frames[i].timeStamp <= frames[i - 1].timeStamp)
                    rising = false;
            }
            // The lock is taken only for the append, after the frame list has been summed up.
            std::lock_guard<std::mutex> l(m);
            done.push_back({tag, status, service->queue->OnQueue() && rising, frames[0].timeStamp,
                            frames[count - 1].timeStamp, bytes});
        };
    };
    std::vector<std::unique_ptr<Iso>> isos;
    std::vector<IOUSBHostIsochCompletion*> actions;
    for (int i = 0; i < 2; ++i) {
        isos.push_back(std::make_unique<Iso>(256, 144));
        IOUSBHostIsochCompletion* a = nullptr;
        QCOMPARE(IOUSBHostIsochCompletion::Create(service, record(i), &a), kIOReturnSuccess);
        actions.push_back(a);
        QCOMPARE(outPipe->IsochIO(isos.back()->data, isos.back()->list, 256, 0, a), kIOReturnSuccess);
    }
    for (int i = 0; i < 4; ++i) {
        isos.push_back(std::make_unique<Iso>(16, 416));
        IOUSBHostIsochCompletion* a = nullptr;
        QCOMPARE(IOUSBHostIsochCompletion::Create(service, record(10 + i), &a), kIOReturnSuccess);
        actions.push_back(a);
        QCOMPARE(inPipe->IsochIO(isos.back()->data, isos.back()->list, 16, 0, a), kIOReturnSuccess);
    }
    // Nothing has stepped the clock yet, so both output transfers must still be waiting.
    QCOMPARE(outPipe->inFlight(), 2);
    // Enough for the longest queue at one entry per microframe: two output transfers of 256
    // entries make 512, while the four input transfers need only 64.
    m_audio->advanceMicroframes(512);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), size_t(6), 5000);
    std::vector<int> outOrder, inOrder;
    uint64_t lastIn = 0;
    for (const Completed& c : done) {
        QCOMPARE(c.status, kIOReturnSuccess);
        QVERIFY(c.onQueue);
        (c.tag < 10 ? outOrder : inOrder).push_back(c.tag);
        if (c.tag >= 10) {
            // 3072 bytes over 16 entries, 192 each, although 416 were requested: input packets may
            // be short, so readers must use completeCount.
            QCOMPARE(c.bytes, 96u * 32u);
            // Each input transfer starts later than the previous one ended, so time runs on across
            // transfers and not just within one.
            QVERIFY(c.firstStamp > lastIn);
            lastIn = c.lastStamp;
        } else {
            QCOMPARE(c.bytes, 256u * 144u);
        }
    }
    QCOMPARE(outOrder, (std::vector<int>{0, 1}));
    QCOMPARE(inOrder, (std::vector<int>{10, 11, 12, 13}));
    QCOMPARE(m_audio->outTransfers().size(), 2);
    QCOMPARE(outPipe->inFlight(), 0);
    for (auto* a : actions)
        a->release();
}

void TestDriverKit::abortEndsEveryTransferOnce()
{
    QVERIFY(startHost());
    IOUSBHostInterface* out = nullptr;
    IOUSBHostInterface* in = nullptr;
    QVERIFY(openStreaming(&out, &in));
    IOUSBHostPipe* pipe = nullptr;
    QCOMPARE(in->CopyPipe(0x81, &pipe), kIOReturnSuccess);
    m_held.push_back(pipe);
    std::mutex m;
    std::vector<IOReturn> statuses;
    IOUSBHostIsochCompletion* a = nullptr;
    IOUSBHostIsochCompletion::Create(
        TestService::latest.load(),
        [&](OSAction*, IOReturn status, IOUSBHostIsochronousFrame* frames, uint32_t) {
            std::lock_guard<std::mutex> l(m);
            // Every completion appends two values, the transfer's status and that of its first
            // frame, so three transfers make six.
            statuses.push_back(status);
            statuses.push_back(frames[0].status);
        },
        &a);
    m_held.push_back(a);
    std::vector<std::unique_ptr<Iso>> isos;
    for (int i = 0; i < 3; ++i) {
        isos.push_back(std::make_unique<Iso>(16, 416));
        QCOMPARE(pipe->IsochIO(isos.back()->data, isos.back()->list, 16, 0, a), kIOReturnSuccess);
    }
    // The clock is never stepped in this test, so no transfer can finish by itself and every
    // completion seen comes from the abort.
    QCOMPARE(pipe->Abort(0, kIOReturnAborted, nullptr), kIOReturnSuccess);
    QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), size_t(6), 5000);
    // Gives a second completion of the same transfer the chance to arrive; the comparison below
    // would then find more than six values.
    QVERIFY(m_host->waitIdle(5000));
    QCOMPARE(statuses, std::vector<IOReturn>(6, kIOReturnAborted));
    QCOMPARE(pipe->inFlight(), 0);
}

void TestDriverKit::badIsochronousArguments_data()
{
    QTest::addColumn<int>("listBytes");
    QTest::addColumn<int>("dataBytes");
    QTest::addColumn<int>("options");
    // Zero in a size column means the fitting size, so each row breaks one thing. Here 15 entries
    // take 360 bytes where 16 need 384.
    QTest::newRow("short frame list") << 15 * 24 << 0 << int(kIOMemoryDirectionInOut);
    // One byte short of the 6656 that 16 requests of 416 bytes add up to.
    QTest::newRow("small buffer") << 0 << 16 * 416 - 1 << int(kIOMemoryDirectionInOut);
    QTest::newRow("buffer of the other direction") << 0 << 0 << int(kIOMemoryDirectionOut);
}

void TestDriverKit::badIsochronousArguments()
{
    QFETCH(int, listBytes);
    QFETCH(int, dataBytes);
    QFETCH(int, options);
    QVERIFY(startHost());
    IOUSBHostInterface* out = nullptr;
    IOUSBHostInterface* in = nullptr;
    QVERIFY(openStreaming(&out, &in));
    IOUSBHostPipe* pipe = nullptr;
    QCOMPARE(in->CopyPipe(0x81, &pipe), kIOReturnSuccess);
    m_held.push_back(pipe);
    IOUSBHostIsochCompletion* a = nullptr;
    IOUSBHostIsochCompletion::Create(TestService::latest.load(),
                                     [](OSAction*, IOReturn, IOUSBHostIsochronousFrame*, uint32_t) {}, &a);
    m_held.push_back(a);
    Iso iso(16, 416, uint64_t(options), uint64_t(listBytes), uint64_t(dataBytes));
    QCOMPARE(pipe->IsochIO(iso.data, iso.list, 16, 0, a), kIOReturnBadArgument);
    QCOMPARE(pipe->IsochIO(iso.data, iso.list, 16, 0, nullptr), kIOReturnBadArgument);
    QCOMPARE(pipe->inFlight(), 0);
    // Had a refused transfer been queued after all, these steps would let the device fill it; the
    // frame count of zero shows that nothing got that far.
    m_audio->advanceMicroframes(64);
    QVERIFY(m_host->waitIdle(5000));
    QCOMPARE(m_audio->stats().inFrames, 0ull);
}

void TestDriverKit::unplugWhileStreaming()
{
    QVERIFY(startHost());
    IOUSBHostInterface* out = nullptr;
    IOUSBHostInterface* in = nullptr;
    QVERIFY(openStreaming(&out, &in));
    IOUSBHostPipe* outPipe = nullptr;
    IOUSBHostPipe* inPipe = nullptr;
    QCOMPARE(out->CopyPipe(0x01, &outPipe), kIOReturnSuccess);
    QCOMPARE(in->CopyPipe(0x81, &inPipe), kIOReturnSuccess);
    m_held.push_back(outPipe);
    m_held.push_back(inPipe);
    std::mutex m;
    std::vector<IOReturn> statuses;
    // One action serves all ten transfers, since only the statuses matter here and not which
    // transfer each belongs to.
    IOUSBHostIsochCompletion* a = nullptr;
    IOUSBHostIsochCompletion::Create(
        TestService::latest.load(),
        [&](OSAction*, IOReturn status, IOUSBHostIsochronousFrame*, uint32_t) {
            std::lock_guard<std::mutex> l(m);
            statuses.push_back(status);
        },
        &a);
    m_held.push_back(a);
    std::vector<std::unique_ptr<Iso>> isos;
    for (int i = 0; i < 2; ++i) {
        isos.push_back(std::make_unique<Iso>(256, 144));
        QCOMPARE(outPipe->IsochIO(isos.back()->data, isos.back()->list, 256, 0, a), kIOReturnSuccess);
    }
    for (int i = 0; i < 8; ++i) {
        isos.push_back(std::make_unique<Iso>(16, 416));
        QCOMPARE(inPipe->IsochIO(isos.back()->data, isos.back()->list, 16, 0, a), kIOReturnSuccess);
    }
    // The clock has not been stepped, so all ten transfers, two out and eight in, are still in
    // flight when the device leaves.
    Bus::instance().unplug(kSerial);
    QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), size_t(10), 5000);
    QCOMPARE(statuses, std::vector<IOReturn>(10, kIOReturnNoDevice));
    QVERIFY(m_host->waitIdle(5000));
    QCOMPARE(g_seen.all().back(), std::string("stop"));
    // The pipes of a device that left refuse new work.
    Iso late(16, 416);
    // The pipe object itself is still valid because m_held has a reference to it; only its device
    // is gone.
    QCOMPARE(inPipe->IsochIO(late.data, late.list, 16, 0, a), kIOReturnNoDevice);
}

// Supplies main with a core application, so the tests need no display.
QTEST_GUILESS_MAIN(TestDriverKit)
// A wire connection to `service` with an open user client and one call
// answered; -1 on failure. The peer's socket.
int openWireConnection(DriverKitHost& host, IOService* service)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return -1;
    // The host gets one end and the caller keeps the other. The test passes its own uid and pid as
    // those of the peer.
    host.serveSocket(pair[0], getuid(), getpid());
    // Both requests go out in a single send, so the server has to split them itself and handle the
    // open before the call that depends on it.
    const QByteArray bytes =
        DriverKitWire::encode(QCborMap{{QStringLiteral("k"), QStringLiteral("open")}, {QStringLiteral("id"), 1},
                                       {QStringLiteral("sid"), qint64(service->objectId())},
                                       {QStringLiteral("type"), 0}})
        + DriverKitWire::encode(QCborMap{{QStringLiteral("k"), QStringLiteral("call")}, {QStringLiteral("id"), 2},
                                         {QStringLiteral("sel"), 0}, {QStringLiteral("in"), QCborArray()},
                                         {QStringLiteral("st"), QByteArray()}, {QStringLiteral("outN"), 0},
                                         {QStringLiteral("stN"), 0}});
    DriverKitWire::Reader reader;
    std::deque<int> fds;
    QCborMap reply;
    int replies = 0;
    // MSG_NOSIGNAL turns a write to a closed peer into an error result, where the default would be
    // a signal that ends the test process.
    if (::send(pair[1], bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
        replies = -1;
    // The counter doubles as state: 1 after the open is answered, 2 after the call, and -1 for any
    // failure, which ends both loops.
    while (replies >= 0 && replies < 2) {
        if (!DriverKitWire::receive(pair[1], reader, fds, 5000))
            replies = -1;
        // One receive may bring both replies or only part of one, so all complete messages are
        // taken out before waiting again.
        while (replies >= 0 && reader.next(&reply, nullptr) == DriverKitWire::Reader::Message)
            replies = reply.value(QStringLiteral("status")).toInteger() == kIOReturnSuccess ? replies + 1 : -1;
    }
    if (replies < 0) {
        close(pair[1]);
        return -1;
    }
    return pair[1];
}

// Reads the peer's socket to its end (pushes allowed); false when it stays open.
bool readToTheEnd(int fd)
{
    DriverKitWire::Reader reader;
    std::deque<int> fds;
    QCborMap push;
    bool timedOut = false;
    // receive returns false both at the end of the stream and after five seconds of silence;
    // timedOut tells the two apart. Every push that arrives starts the wait anew.
    while (DriverKitWire::receive(fd, reader, fds, 5000, &timedOut))
        while (reader.next(&push, nullptr) == DriverKitWire::Reader::Message) {
        }
    // File descriptors that came with pushes belong to this process now and would stay open if
    // they were not closed here.
    for (int passed : fds)
        close(passed);
    return !timedOut;
}

void TestDriverKit::connectionEndsWithNothingLeftBehind_data()
{
    // How a connection with an open user client ends: what the peer sends
    // last, whether it finishes its side, or whether the service goes away.
    QTest::addColumn<QString>("ending");
    QTest::newRow("the peer finishes") << QStringLiteral("finish");
    QTest::newRow("bytes that break the wire") << QStringLiteral("bad bytes");
    QTest::newRow("a request the server refuses") << QStringLiteral("second open");
    QTest::newRow("the service goes away") << QStringLiteral("unpublish");
}

// A peer that sees its connection end finds nothing of it left in the
// server: its user client is gone, and no thread of it winds down or waits
// to be joined (the thread that served it serves the next connection).
void TestDriverKit::connectionEndsWithNothingLeftBehind()
{
    QFETCH(QString, ending);
    m_host = std::make_unique<DriverKitHost>();
    auto* service = new WireService;
    service->init();
    // The wire globals outlive a data row, so each row starts its counts from zero.
    g_wireThreads.clear();
    g_wireClientsFreed = 0;
    constexpr int kConnections = 5;
    for (int i = 0; i < kConnections; ++i) {
        // Repeated in each round because the "unpublish" ending withdraws the service. The test's
        // own reference keeps the object alive in between.
        m_host->publish(service);
        const int fd = openWireConnection(*m_host, service);
        QVERIFY(fd >= 0);
        if (ending == QLatin1String("finish")) {
            // Closes only the sending half: the server sees the end of the requests, while this
            // side can still read until the server closes.
            shutdown(fd, SHUT_WR);
        } else if (ending == QLatin1String("unpublish")) {
            m_host->unpublish(service);
        } else {
            // Both remaining endings make the server close the connection itself. The second open
            // is well formed and uses a fresh id, so what is wrong with it is that a client is
            // already open.
            const QByteArray bytes =
                ending == QLatin1String("bad bytes")
                    ? QByteArray("\xff\xff\xff\xff", 4)
                    : DriverKitWire::encode(QCborMap{{QStringLiteral("k"), QStringLiteral("open")},
                                                     {QStringLiteral("id"), 3},
                                                     {QStringLiteral("sid"), qint64(service->objectId())},
                                                     {QStringLiteral("type"), 0}});
            QCOMPARE(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), ssize_t(bytes.size()));
        }
        QVERIFY2(readToTheEnd(fd), "the connection was not closed");
        close(fd);
        // Checked at once and without polling: the client must have been freed before the peer
        // could see the connection end.
        QCOMPARE(g_wireClientsFreed.load(), i + 1);
        std::lock_guard<std::mutex> l(g_wireMutex);
        QCOMPARE(g_wireThreads.size(), size_t(i + 1));
        // Checked in every round, so all five connections must have been served by the same
        // thread.
        QCOMPARE(g_wireThreads.back(), g_wireThreads.front());
    }
    m_host->unpublish(service);
    service->release();
}

// Connections open at once have a thread each; once they have ended, only
// a few threads wait for later ones (the others end and are joined), and a
// later connection is served.
void TestDriverKit::burstOfConnectionsLeavesFewThreads()
{
    m_host = std::make_unique<DriverKitHost>();
    auto* service = new WireService;
    service->init();
    m_host->publish(service);
    g_wireThreads.clear();
    // Taken after the host exists and the service is published, so any threads they need are part
    // of the baseline.
    const int before = threadCount();
    constexpr int kBurst = 12;
    std::vector<int> peers;
    for (int i = 0; i < kBurst; ++i) {
        peers.push_back(openWireConnection(*m_host, service));
        QVERIFY(peers.back() >= 0);
    }
    // All twelve connections are still open, so no thread was free to take a second one. Each has
    // answered a call already, so its thread is certain to be running.
    QCOMPARE(threadCount(), before + kBurst);
    for (int fd : peers) {
        shutdown(fd, SHUT_WR);
        QVERIFY(readToTheEnd(fd));
        close(fd);
    }
    // Fewer than six may remain of the twelve. This is polled because surplus threads end some
    // time after their connections do.
    QTRY_VERIFY_WITH_TIMEOUT(threadCount() < before + kBurst / 2, 5000);
    const int fd = openWireConnection(*m_host, service);
    QVERIFY(fd >= 0);
    shutdown(fd, SHUT_WR);
    QVERIFY(readToTheEnd(fd));
    close(fd);
    m_host->unpublish(service);
    service->release();
}

#include "tst_driverkit.moc"
