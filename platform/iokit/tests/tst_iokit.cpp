// The IOKit stand-in against the driver program ZD77Driver_sim in its own
// process: matching and interest notifications on the port's queue, registry
// properties, user-client connections with shared memory and methods, the
// driver going away and coming back, and the socket's access rules.

#include "IOKit.h"

#include "DriverKitWire.h"
#include "DriverProgramFixture.h"
#include "OrvClock.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

namespace {

// Drives the IOKit layer from the client side while a separate driver process is plugged,
// unplugged, killed and started again through the fixture's control channel. Two callbacks run on
// the notification port's dispatch queue and record what they see in one shared record; the test
// thread polls its counters and takes its mutex before reading a label. The test slots run in the
// order declared and build on each other: the first starts the program and plugs the device that
// the next ones look up. One matching iterator, subscribed before any driver exists, serves the
// whole run.
struct Notices
{
    // Guards the two label strings, which the queue writes and the test thread reads. The counters
    // are atomic so that the wait loops can poll them without the lock.
    std::mutex mutex;
    std::atomic<int> published{0};
    std::atomic<int> terminated{0};
    std::string publishLabel;
    std::string terminateLabel;
};

// Leaves the iterator alone: the test thread takes the services from m_matching in waitService(),
// so the callback only notes that something arrived and on which queue.
void onPublished(void* refcon, io_iterator_t)
{
    auto* n = static_cast<Notices*>(refcon);
    {
        std::lock_guard<std::mutex> lock(n->mutex);
        const char* label = dispatch_current_queue_label();
        n->publishLabel = label ? label : "";
    }
    // Counted after the label is stored, so a test that sees the count rise finds a label already
    // written.
    ++n->published;
}

// Property changes reach the same callback, since general interest covers both; they are dropped
// here so that the count rises for terminations alone.
void onInterest(void* refcon, io_service_t, natural_t message, void*)
{
    auto* n = static_cast<Notices*>(refcon);
    if (message != kIOMessageServiceIsTerminated)
        return;
    {
        std::lock_guard<std::mutex> lock(n->mutex);
        const char* label = dispatch_current_queue_label();
        n->terminateLabel = label ? label : "";
    }
    ++n->terminated;
}

uint64_t readU64(const void* base, size_t offset)
{
    // Copied bytewise, so the offset need not be aligned and the shared memory is not read through
    // a pointer of another type.
    uint64_t v;
    std::memcpy(&v, static_cast<const char*>(base) + offset, 8);
    return v;
}

// The value is borrowed from the dictionary, so only the key made here is released. A missing key,
// a value of another type and a string that does not fit 256 bytes with its terminator all give an
// empty string.
std::string stringOf(CFDictionaryRef d, const char* key)
{
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef v = CFDictionaryGetValue(d, k);
    CFRelease(k);
    char buffer[256] = {};
    if (!v || CFGetTypeID(v) != CFStringGetTypeID()
        || !CFStringGetCString(static_cast<CFStringRef>(v), buffer, sizeof buffer, kCFStringEncodingUTF8))
        return {};
    return buffer;
}

int64_t numberOf(CFDictionaryRef d, const char* key)
{
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef v = CFDictionaryGetValue(d, k);
    CFRelease(k);
    // Stays -1 when the key is missing or holds no number, which no expected value in these tests
    // equals.
    int64_t n = -1;
    if (v && CFGetTypeID(v) == CFNumberGetTypeID())
        CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt64Type, &n);
    return n;
}

// Connects past the IOKit layer, so a test can send bytes that the layer itself would not produce.
// The caller closes the descriptor; -1 means nobody accepted the connection.
int rawConnect(const QString& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = path.toUtf8();
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()) + 1);
    // Close-on-exec keeps the descriptor out of programs the test starts; otherwise such a program
    // would hold the connection open after the test closed it.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The first service published under "ZD77Driver" from the iterator.
io_service_t nextService(io_iterator_t it)
{
    // Gives 0 when the iterator has nothing left for now; a later publish can fill the matching
    // iterator again.
    return IOIteratorNext(it);
}

} // namespace

class TestIOKit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void lateDriverPublishedWithPropertiesAndMemory();
    void unplugTerminatesAndReplugPublishes();
    void socketAccessAndBadInput();
    void killedDriverIsTerminated();

private:
    // Waits up to 15 s for the matching iterator to yield a service. On success the caller owns
    // the handle and must release it; on timeout it returns false and leaves 0.
    bool waitService(io_service_t* service);

    std::unique_ptr<DriverProgramFixture> m_driver;
    dispatch_queue_t m_queue = nullptr;
    IONotificationPortRef m_port = nullptr;
    io_iterator_t m_matching = 0;
    // Handed to the callbacks as a raw refcon, so it has to outlive the port, which
    // cleanupTestCase() destroys.
    Notices m_notices;
};

void TestIOKit::initTestCase()
{
    // Retries of 100 ms, requests bounded at 200 ms... scaled up for a busy machine.
    OrvClock::setScale(0.5);
    // Its constructor puts the socket path into this process's environment, so it has to come
    // before the first IOKit call.
    m_driver = std::make_unique<DriverProgramFixture>();
    m_queue = dispatch_queue_create("tst.iokit.notifications", nullptr);
    m_port = IONotificationPortCreate(kIOMainPortDefault);
    // Set before subscribing, so that no notification can come due while the port has no queue.
    IONotificationPortSetDispatchQueue(m_port, m_queue);
    // Subscribed before any driver program runs.
    QCOMPARE(IOServiceAddMatchingNotification(m_port, kIOFirstPublishNotification, IOServiceNameMatching("ZD77Driver"),
                                              onPublished, &m_notices, &m_matching),
             kIOReturnSuccess);
    // Reading the iterator to its end is also what arms a matching notification in IOKit. It is
    // empty here because no driver program has been started.
    QCOMPARE(IOIteratorNext(m_matching), io_object_t(0));
    QVERIFY(!IOKitStandIn::registryConnected());
}

void TestIOKit::cleanupTestCase()
{
    if (m_matching)
        IOObjectRelease(m_matching);
    // Comes before the queue is released: once this returns no callback runs, so neither the queue
    // nor m_notices is in use any more.
    IONotificationPortDestroy(m_port);
    dispatch_release(m_queue);
    // By now this is the program started by the last test; terminate() also requires exit status
    // 0, so an orderly shutdown is part of what is tested.
    if (m_driver)
        QVERIFY(m_driver->terminate());
}

bool TestIOKit::waitService(io_service_t* service)
{
    *service = 0;
    return QTest::qWaitFor(
        [&] {
            // Takes an entry only while none is held. Reading again after a hit would consume a
            // second service or overwrite the handle with 0.
            if (!*service)
                *service = nextService(m_matching);
            return *service != 0;
        },
        15000);
}

void TestIOKit::lateDriverPublishedWithPropertiesAndMemory()
{
    QVERIFY(m_driver->start());
    QCOMPARE(m_driver->command("plug zd77 IOK0000000001"), QByteArray("ok"));
    // The subscription is older than the program, so this passes only if the layer keeps trying to
    // connect and then reports what it finds.
    QVERIFY(QTest::qWaitFor([&] { return m_notices.published.load() > 0; }, 15000));
    {
        std::lock_guard<std::mutex> lock(m_notices.mutex);
        QCOMPARE(m_notices.publishLabel, std::string("tst.iokit.notifications"));
    }
    io_service_t service = 0;
    QVERIFY(waitService(&service));
    QVERIFY(IOObjectConformsTo(service, "ZD77Driver"));
    QVERIFY(!IOObjectConformsTo(service, "ZD77DriverUserClient"));

    // The registry properties: a fresh request every time.
    CFMutableDictionaryRef props = nullptr;
    QCOMPARE(IORegistryEntryCreateCFProperties(service, &props, kCFAllocatorDefault, 0), kIOReturnSuccess);
    QCOMPARE(stringOf(props, "IOClass"), std::string("ZD77Driver"));
    CFStringRef userKey = CFStringCreateWithCString(nullptr, kIOUserServicePropertiesKey, kCFStringEncodingUTF8);
    // Borrowed from props, so it is used only until props is released below and is not released
    // itself.
    auto user = static_cast<CFDictionaryRef>(CFDictionaryGetValue(props, userKey));
    CFRelease(userKey);
    QVERIFY(user);
    QCOMPARE(numberOf(user, "sample rate"), int64_t(48000));
    QCOMPARE(numberOf(user, "buffer frame size"), int64_t(16384));
    // rfind with position 0 can match only at the very start, which makes this a prefix test; the
    // rest of the name is left open.
    QVERIFY(stringOf(user, "device name").rfind("DeviceName (", 0) == 0);
    CFRelease(props);

    // Matching without a notification finds the same service.
    io_iterator_t existing = 0;
    // The call consumes the matching dictionary, so there is nothing to release for it here.
    QCOMPARE(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &existing),
             kIOReturnSuccess);
    io_service_t same = IOIteratorNext(existing);
    QVERIFY(IOObjectIsEqualTo(service, same));
    // One device is plugged, so exactly one service must be listed.
    QCOMPARE(IOIteratorNext(existing), io_object_t(0));
    IOObjectRelease(same);
    IOObjectRelease(existing);

    // Two connections to one service are needed to tell memory shared between clients from memory
    // that belongs to one connection.
    io_connect_t a = 0, b = 0;
    QCOMPARE(IOServiceOpen(service, mach_task_self(), 0, &a), kIOReturnSuccess);
    QCOMPARE(IOServiceOpen(service, mach_task_self(), 0, &b), kIOReturnSuccess);
    mach_vm_address_t status = 0, ring = 0, input = 0, inputB = 0;
    mach_vm_size_t size = 0;
    QCOMPARE(IOConnectMapMemory64(a, 0, mach_task_self(), &status, &size, kIOMapAnywhere), kIOReturnSuccess);
    QCOMPARE(size, mach_vm_size_t(192)); // the six status records and their dry-spell counts
    QCOMPARE(IOConnectMapMemory64(a, 4, mach_task_self(), &ring, &size, kIOMapAnywhere), kIOReturnSuccess);
    // 131072 bytes is 8 times the 16384 published above as the buffer frame size.
    QCOMPARE(size, mach_vm_size_t(131072));
    QCOMPARE(IOConnectMapMemory64(a, 1, mach_task_self(), &input, &size, kIOMapAnywhere), kIOReturnSuccess);
    QCOMPARE(IOConnectMapMemory64(b, 1, mach_task_self(), &inputB, &size, kIOMapAnywhere), kIOReturnSuccess);
    mach_vm_address_t none = 0;
    // A memory type the driver does not offer is refused, and the connection stays usable for the
    // calls that follow.
    QCOMPARE(IOConnectMapMemory64(a, 7, mach_task_self(), &none, &size, kIOMapAnywhere), kIOReturnNoMemory);

    // Two connections share the pages of an input ring.
    auto* inputA = reinterpret_cast<unsigned char*>(uintptr_t(input));
    auto* inputOther = reinterpret_cast<unsigned char*>(uintptr_t(inputB));
    std::memset(inputA, 0x5A, 131072);
    // Written through a's mapping and read through b's. Index 131071 is the last byte of the ring,
    // so both ends are covered.
    QCOMPARE(inputOther[0], (unsigned char)0x5A);
    QCOMPARE(inputOther[131071], (unsigned char)0x5A);

    // Selector 2 for stream 3 (System) clears the connection's System ring,
    // seen in this process.
    auto* ringA = reinterpret_cast<unsigned char*>(uintptr_t(ring));
    // Filled with a non-zero pattern first, so that the zeros found afterwards can only come from
    // the driver. The ring was mapped as memory type 4, while the selector names it as stream 3.
    std::memset(ringA, 0x5A, 131072);
    const uint64_t stream = 3;
    const uint64_t before = IOKitStandIn::userClientRequests();
    QCOMPARE(IOConnectCallMethod(a, 2, &stream, 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr), kIOReturnSuccess);
    // The counter covers the whole process, so the test asks for a rise and not for exactly one
    // more.
    QVERIFY(IOKitStandIn::userClientRequests() > before);
    QCOMPARE(ringA[0], (unsigned char)0);
    QCOMPARE(ringA[131071], (unsigned char)0);
    // An IO sample time written here reads 0 after selector 1.
    const uint64_t ioTime = 123456;
    std::memcpy(reinterpret_cast<void*>(uintptr_t(status)), &ioTime, 8);
    QCOMPARE(IOConnectCallMethod(a, 1, &stream, 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr), kIOReturnSuccess);
    // The driver's write is seen through this process's mapping, so the status memory is shared in
    // both directions.
    QCOMPARE(readU64(reinterpret_cast<void*>(uintptr_t(status)), 0), uint64_t(0));

    // Scalar outputs, a wrong count, the trap.
    const uint64_t control[2] = {3, 0};
    uint64_t value = 0;
    // Goes in as the room in the output array and comes back as the number of values returned.
    uint32_t count = 1;
    QCOMPARE(IOConnectCallMethod(a, 5, control, 2, nullptr, 0, &value, &count, nullptr, nullptr), kIOReturnSuccess);
    QCOMPARE(count, 1u);
    QCOMPARE(value, uint64_t(96));
    // Selector 1 took one scalar above; with none it must be refused and not run on a made-up
    // stream.
    QCOMPARE(IOConnectCallMethod(a, 1, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr),
             kIOReturnBadArgument);
    QCOMPARE(IOConnectTrap0(a, 0), kIOReturnUnsupported);

    QCOMPARE(IOConnectUnmapMemory64(a, 4, mach_task_self(), ring), kIOReturnSuccess);
    // Ends the connection with its status and input mappings still in place; pointers into a's
    // memory are not used after this.
    QCOMPARE(IOServiceClose(a), kIOReturnSuccess);
    // The other connection still works after the first closed.
    QCOMPARE(IOConnectCallMethod(b, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr), kIOReturnSuccess);
    // b's mapping must outlive a's close with its contents unchanged: the pattern written through
    // a is still there.
    QCOMPARE(inputOther[5], (unsigned char)0x5A);
    QCOMPARE(IOServiceClose(b), kIOReturnSuccess);
    IOObjectRelease(service);
}

void TestIOKit::unplugTerminatesAndReplugPublishes()
{
    io_iterator_t existing = 0;
    QCOMPARE(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &existing),
             kIOReturnSuccess);
    io_service_t service = IOIteratorNext(existing);
    IOObjectRelease(existing);
    QVERIFY(service);
    io_object_t interest = 0;
    QCOMPARE(IOServiceAddInterestNotification(m_port, service, kIOGeneralInterest, onInterest, &m_notices, &interest),
             kIOReturnSuccess);
    io_connect_t c = 0;
    QCOMPARE(IOServiceOpen(service, mach_task_self(), 0, &c), kIOReturnSuccess);
    // The counters run on through all tests, so each wait looks for a rise above the value taken
    // just before the event.
    const int terminatedBefore = m_notices.terminated;
    const int publishedBefore = m_notices.published;

    QCOMPARE(m_driver->command("unplug IOK0000000001"), QByteArray("ok"));
    QVERIFY(QTest::qWaitFor([&] { return m_notices.terminated.load() > terminatedBefore; }, 15000));
    {
        std::lock_guard<std::mutex> lock(m_notices.mutex);
        QCOMPARE(m_notices.terminateLabel, std::string("tst.iokit.notifications"));
    }
    // Its connection is closed by the driver: calls fail.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Polled, because the termination notice comes over the registry connection and the
            // close over the client's own socket, and nothing orders the two.
            return IOConnectCallMethod(c, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr)
                   != kIOReturnSuccess;
        },
        5000));
    CFMutableDictionaryRef props = nullptr;
    // The handle is still held, but properties are asked from the driver each time, and it no
    // longer has this service.
    QVERIFY(IORegistryEntryCreateCFProperties(service, &props, nullptr, 0) != kIOReturnSuccess);
    io_connect_t refused = 0;
    QVERIFY(IOServiceOpen(service, mach_task_self(), 0, &refused) != kIOReturnSuccess);
    IOServiceClose(c);
    IOObjectRelease(interest);
    IOObjectRelease(service);

    QCOMPARE(m_driver->command("plug zd77 IOK0000000001"), QByteArray("ok"));
    QVERIFY(QTest::qWaitFor([&] { return m_notices.published.load() > publishedBefore; }, 15000));
    io_service_t again = 0;
    // The same iterator from initTestCase() delivers the new service; no second subscription is
    // made.
    QVERIFY(waitService(&again));
    QVERIFY(!IOObjectIsEqualTo(again, service));
    IOObjectRelease(again);
}

void TestIOKit::socketAccessAndBadInput()
{
    struct stat st{};
    const QByteArray path = m_driver->socketPath().toUtf8();
    QCOMPARE(stat(path.constData(), &st), 0);
    QVERIFY(S_ISSOCK(st.st_mode));
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    const QByteArray folder = QFileInfo(m_driver->socketPath()).absolutePath().toUtf8();
    QCOMPARE(stat(folder.constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);

    // Bytes that break the wire close only their own connection.
    const QList<QByteArray> bad = {QByteArray("\xff\xff\xff\xff", 4), QByteArray("\x02\x00\x00\x00\xff\xff", 6),
                                   QByteArray("\x01\x00\x00\x00\x01", 5),
                                   DriverKitWire::encode(QCborMap{{QStringLiteral("k"), QStringLiteral("nonsense")}}),
                                   DriverKitWire::encode(QCborMap{{QStringLiteral("k"), QStringLiteral("call")}})};
    // The first three entries are raw bytes. The last two are properly encoded messages, one with
    // a k of "nonsense" and one "call" without any other field, so content is tested as well as
    // framing. Each case gets a fresh connection.
    for (const QByteArray& bytes : bad) {
        const int fd = rawConnect(m_driver->socketPath());
        QVERIFY(fd >= 0);
        // MSG_NOSIGNAL turns a peer that has already closed into an error return; the default
        // SIGPIPE would end the whole test program.
        QCOMPARE(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), ssize_t(bytes.size()));
        char c;
        pollfd p{fd, POLLIN, 0};
        // Bounds the wait: if the driver kept the connection open, the recv below would block for
        // good.
        QVERIFY(poll(&p, 1, 5000) == 1);
        QCOMPARE(recv(fd, &c, 1, 0), ssize_t(0)); // closed without an answer
        close(fd);
    }
    // After the bad connections an ordinary client must still be able to look up, open and call
    // the service.
    io_iterator_t existing = 0;
    QCOMPARE(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &existing),
             kIOReturnSuccess);
    io_service_t service = IOIteratorNext(existing);
    IOObjectRelease(existing);
    QVERIFY(service);
    io_connect_t c = 0;
    QCOMPARE(IOServiceOpen(service, mach_task_self(), 0, &c), kIOReturnSuccess);
    QCOMPARE(IOConnectCallMethod(c, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr), kIOReturnSuccess);
    IOServiceClose(c);

    // Another uid cannot open a user client, even with the socket opened up.
    if (getuid() != 0) {
        // Released first, because QSKIP returns from the function.
        IOObjectRelease(service);
        QSKIP("switching uids needs root");
    }
    CFMutableDictionaryRef props = nullptr;
    QCOMPARE(IORegistryEntryCreateCFProperties(service, &props, nullptr, 0), kIOReturnSuccess);
    CFRelease(props);
    io_iterator_t again = 0;
    IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &again);
    IOObjectRelease(again);
    // The registry id of the service, from the driver's own answer.
    const int probe = rawConnect(m_driver->socketPath());
    QVERIFY(probe >= 0);
    QCborMap match{{QStringLiteral("k"), QStringLiteral("match")}, {QStringLiteral("id"), 1},
                   {QStringLiteral("name"), QStringLiteral("ZD77Driver")}};
    QVERIFY(DriverKitWire::send(probe, match));
    DriverKitWire::Reader reader;
    std::deque<int> fds;
    QCborMap reply;
    // A message may arrive in pieces, so bytes are received until the reader has a whole one; each
    // receive waits at most 5 s.
    while (reader.next(&reply, nullptr) != DriverKitWire::Reader::Message)
        QVERIFY(DriverKitWire::receive(probe, reader, fds, 5000));
    close(probe);
    const qint64 sid = reply.value(QStringLiteral("services")).toArray().at(0).toMap().value(QStringLiteral("sid")).toInteger();
    // Encoded before the fork, since the child must not allocate memory: another thread may have
    // held the allocator's lock at that moment.
    const QByteArray open = DriverKitWire::encode(
        QCborMap{{QStringLiteral("k"), QStringLiteral("open")}, {QStringLiteral("id"), 1},
                 {QStringLiteral("sid"), sid}, {QStringLiteral("type"), 0}});

    // The child reaches the socket from inside its folder (so the folders
    // above need not be open to it); the driver's own check is what refuses.
    chmod(folder.constData(), 0711);
    // Connecting to a Unix socket needs write permission on its file, and 0711 on the folder lets
    // others pass through without listing it. With both open, file permissions cannot be the cause
    // of a refusal.
    chmod(path.constData(), 0666);
    int out[2];
    QCOMPARE(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Only system calls here: the parent has threads.
        close(out[0]);
        // The order matters: the folder is entered while still root, and the group is changed
        // before the user, because giving up the uid also gives up the right to change the gid.
        // Exit codes 2 to 5 tell the parent which step failed.
        if (chdir(folder.constData()) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, "driverkit.sock");
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            _exit(3);
        if (::send(fd, open.constData(), size_t(open.size()), MSG_NOSIGNAL) != open.size())
            _exit(4);
        char buffer[512];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // An empty or failed read still exits with 0; the parent then notices that no complete
        // message came through the pipe.
        if (n > 0 && write(out[1], buffer, size_t(n)) != n)
            _exit(5);
        // _exit skips the exit handlers and static destructors that the child copied from the
        // parent.
        _exit(0);
    }
    // The parent's copy of the write end must go, or the read loop below would never reach end of
    // file.
    close(out[1]);
    int status = 0;
    // Waiting before reading cannot deadlock: the child writes at most 512 bytes, which fit into
    // the pipe.
    waitpid(child, &status, 0);
    // Restored before any check, since a failing check returns at once and would leave the socket
    // open to others for the later tests.
    chmod(folder.constData(), 0700);
    chmod(path.constData(), 0600);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QByteArray answer;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, n);
    close(out[0]);
    DriverKitWire::Reader answerReader;
    answerReader.feed(answer.constData(), size_t(answer.size()));
    QCborMap refused;
    QCOMPARE(answerReader.next(&refused, nullptr), DriverKitWire::Reader::Message);
    // The child did connect and got a proper reply, so the refusal is the driver's own decision
    // about the peer.
    QCOMPARE(refused.value(QStringLiteral("status")).toInteger(), qint64(kIOReturnNotPermitted));
    IOObjectRelease(service);
}

void TestIOKit::killedDriverIsTerminated()
{
    // A second driver program finds the socket answered and ends with status 1.
    QProcess second;
    second.setProcessEnvironment(m_driver->environment());
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = m_driver->environment();
    // Without this variable the second program does not reach for the first one's control channel;
    // the socket path stays the same, which is what makes the two collide.
    env.remove(QStringLiteral("ZDSIM_CONTROL"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ZD77DRIVER_SIM_EXECUTABLE), {});
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitCode(), 1);

    io_iterator_t existing = 0;
    QCOMPARE(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &existing),
             kIOReturnSuccess);
    io_service_t service = IOIteratorNext(existing);
    IOObjectRelease(existing);
    QVERIFY(service);
    io_object_t interest = 0;
    QCOMPARE(IOServiceAddInterestNotification(m_port, service, kIOGeneralInterest, onInterest, &m_notices, &interest),
             kIOReturnSuccess);
    io_connect_t c = 0;
    QCOMPARE(IOServiceOpen(service, mach_task_self(), 0, &c), kIOReturnSuccess);
    const int terminatedBefore = m_notices.terminated;
    const int publishedBefore = m_notices.published;

    // The program gets no chance to announce its end, so the layer has to infer the termination
    // from the lost connection.
    m_driver->kill();
    QVERIFY(QTest::qWaitFor([&] { return m_notices.terminated.load() > terminatedBefore; }, 5000));
    // Needs no polling, unlike after an unplug: kill() waits for the process to end, and its
    // sockets close with it.
    QVERIFY(IOConnectCallMethod(c, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr) != kIOReturnSuccess);
    io_iterator_t none = 0;
    // With no driver program to ask, the lookup itself fails; it does not succeed with an empty
    // iterator.
    QVERIFY(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &none)
            != kIOReturnSuccess);
    IOServiceClose(c);
    IOObjectRelease(interest);
    IOObjectRelease(service);

    // A new program replaces the stale socket file and is found again.
    QVERIFY(m_driver->start());
    QCOMPARE(m_driver->command("plug zd77 IOK0000000002"), QByteArray("ok"));
    // The subscription from initTestCase() has to survive the change of driver program, since
    // nothing subscribes again.
    QVERIFY(QTest::qWaitFor([&] { return m_notices.published.load() > publishedBefore; }, 15000));
    io_service_t again = 0;
    QVERIFY(waitService(&again));
    IOObjectRelease(again);
}

// Runs with a QCoreApplication, so no display is needed, while the fixture's process and local
// sockets still get an event loop.
QTEST_GUILESS_MAIN(TestIOKit)
#include "tst_iokit.moc"
