// The plug-in's foundations: the object base and the object map, and the
// IOKit wrappers against the driver program ZD77Driver_sim.

#include "ZD77IOKitObject.h"
#include "ZD77Object.h"
#include "ZD77ObjectMap.h"

#include "CADispatchQueue.h"
#include "DriverProgramFixture.h"
#include "OrvClock.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Records where it was deleted.
class Recorded : public ZD77Object
{
public:
    // A plain object with one initial reference, whose callback tells the test when and where the
    // map deleted it.
    explicit Recorded(std::function<void(const std::string&, std::thread::id)> onDelete)
        : ZD77Object(kAudioObjectUnknown, kAudioDeviceClassID, kAudioObjectClassID, 1), m_onDelete(std::move(onDelete))
    {
    }
    // Runs on whichever thread deletes the object. A null label is turned into an empty string,
    // because std::string can't be built from null.
    ~Recorded() override
    {
        const char* label = dispatch_current_queue_label();
        m_onDelete(label ? label : "", std::this_thread::get_id());
    }

private:
    std::function<void(const std::string&, std::thread::id)> m_onDelete;
};

// Collects what the destructors of Recorded report. It has to outlive the objects that got its
// sink, so the tests wait for the expected count before they return.
struct Deletions
{
    std::mutex mutex;
    std::atomic<int> count{0};
    std::string label;
    std::thread::id thread;
    // The lambda keeps `this`, so a Deletions must not be moved or go out of scope while a sink is
    // in use.
    std::function<void(const std::string&, std::thread::id)> sink()
    {
        return [this](const std::string& l, std::thread::id t) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                label = l;
                thread = t;
            }
            // Raised last, after label and thread are stored: a test that sees the new count also
            // finds the details of that deletion.
            ++count;
        };
    }
};

// Follows the Create rule: the caller owns the string and releases it.
CFStringRef key(const char* text)
{
    return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and some depend on it: firstIds must
// come before anything takes an id, serviceWrapper starts the driver program and plugs the first
// device, wrapperAssignmentAndCopies plugs the second, and iterators expects to find both. Run
// singly, the later ones lack that state.
class TestPluginFoundations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstIds();
    void mapRefusals();
    void idsOfOneObject();
    void releaseDeletesOnTheSerialQueue();
    void baseProperties_data();
    void baseProperties();
    void serviceWrapper();
    void wrapperAssignmentAndCopies();
    void terminatedWrapper();
    void iterators();

private:
    // Waits for the service at that position among the matches and returns it with one reference
    // that the caller owns, or 0 after 15 s.
    io_service_t service(int index);
    std::unique_ptr<DriverProgramFixture> m_driver;
};

// The time scale is set before the fixture is built, so that the fixture already works under it.
void TestPluginFoundations::initTestCase()
{
    OrvClock::setScale(0.5);
    m_driver = std::make_unique<DriverProgramFixture>();
}

// The fixture is missing when initTestCase didn't get that far, hence the test for null.
void TestPluginFoundations::cleanupTestCase()
{
    if (m_driver)
        QVERIFY(m_driver->terminate());
}

// Generated ids begin at 32 and go up by one, which keeps them clear of the fixed id 1 of the
// plug-in object.
void TestPluginFoundations::firstIds()
{
    // Nothing has asked for an id before this test.
    QCOMPARE(ZD77ObjectMap::GetNextObjectID(), AudioObjectID(32));
    QCOMPARE(ZD77ObjectMap::GetNextObjectID(), AudioObjectID(33));
}

// Follows the reference count through refused calls: a refusal must change neither the mapping nor
// the count. If the refused MapObject(50, b) had added a reference to b, its one release near the
// end would return 1 and not 0.
void TestPluginFoundations::mapRefusals()
{
    Deletions gone;
    auto* a = new Recorded(gone.sink());
    auto* b = new Recorded(gone.sink());
    QVERIFY(!ZD77ObjectMap::MapObject(0, a));
    QVERIFY(!ZD77ObjectMap::MapObject(50, nullptr));
    QVERIFY(ZD77ObjectMap::MapObject(50, a));
    QVERIFY(ZD77ObjectMap::MapObject(51, b));
    // An id of another object is refused, both stay as they were.
    QVERIFY(!ZD77ObjectMap::MapObject(50, b));
    // The copy raises the count from 1 to 2, so the release two lines on returns 1, the reference
    // the object was created with.
    ZD77Object* found = ZD77ObjectMap::CopyObjectByObjectID(50);
    QCOMPARE(found, static_cast<ZD77Object*>(a));
    QCOMPARE(ZD77ObjectMap::ReleaseObject(found), uint64_t(1));
    found = ZD77ObjectMap::CopyObjectByObjectID(51);
    QCOMPARE(found, static_cast<ZD77Object*>(b));
    QCOMPARE(ZD77ObjectMap::ReleaseObject(found), uint64_t(1));
    QVERIFY(!ZD77ObjectMap::CopyObjectByObjectID(0));
    QVERIFY(!ZD77ObjectMap::CopyObjectByObjectID(9999));
    // Never mapped, so the map counts nothing for it and answers 0 to both calls. It lives on the
    // stack and must not be deleted by the map. Its own destructor reports to `gone` too, but only
    // at the end of the scope, after the count has been compared with 2.
    Recorded stranger(gone.sink());
    QCOMPARE(ZD77ObjectMap::ReleaseObject(&stranger), uint64_t(0));
    QCOMPARE(ZD77ObjectMap::RetainObject(&stranger), uint64_t(0));
    // Unmapping under an id of another object does nothing.
    ZD77ObjectMap::UnmapObject(50, b);
    // This lookup adds a reference as well. The next line gives it back, and the release after
    // that takes the last one, so it returns 0 and a goes.
    QVERIFY(ZD77ObjectMap::CopyObjectByObjectID(50) == a);
    ZD77ObjectMap::ReleaseObject(a);
    QCOMPARE(ZD77ObjectMap::ReleaseObject(a), uint64_t(0));
    QCOMPARE(ZD77ObjectMap::ReleaseObject(b), uint64_t(0));
    // The deletions happen on another thread, so the test has to wait for them. Leaving earlier
    // would destroy `gone` while its sinks are still to be called.
    QVERIFY(QTest::qWaitFor([&] { return gone.count.load() == 2; }, 5000));
    QVERIFY(!ZD77ObjectMap::CopyObjectByObjectID(50));
}

// Several ids can lead to one object, as a device and its stream do. They share one count, and the
// object stays as long as one id is left.
void TestPluginFoundations::idsOfOneObject()
{
    Deletions gone;
    auto* o = new Recorded(gone.sink());
    QVERIFY(ZD77ObjectMap::MapObject(40, o));
    QVERIFY(ZD77ObjectMap::MapObject(41, o));
    QCOMPARE(ZD77ObjectMap::RetainObject(o), uint64_t(2)); // one entry, one count
    QCOMPARE(ZD77ObjectMap::ReleaseObject(o), uint64_t(1));
    ZD77ObjectMap::UnmapObject(40, o);
    QVERIFY(!ZD77ObjectMap::CopyObjectByObjectID(40));
    // Id 41 still works after 40 was unmapped. The lookup makes the count 2 and the release brings
    // it back to 1, so at the next unmapping a reference is still outstanding.
    ZD77Object* by41 = ZD77ObjectMap::CopyObjectByObjectID(41);
    QCOMPARE(by41, static_cast<ZD77Object*>(o));
    ZD77ObjectMap::ReleaseObject(by41);
    QCOMPARE(gone.count.load(), 0);
    // The last id unmapped: deleted, whatever the count.
    ZD77ObjectMap::UnmapObject(41, o);
    QVERIFY(QTest::qWaitFor([&] { return gone.count.load() == 1; }, 5000));
    QVERIFY(!ZD77ObjectMap::CopyObjectByObjectID(41));
}

// The last release doesn't run the destructor itself but hands it to the global serial queue, so a
// caller never finds itself inside a destructor while it holds its own locks.
void TestPluginFoundations::releaseDeletesOnTheSerialQueue()
{
    Deletions gone;
    auto* o = new Recorded(gone.sink());
    QVERIFY(ZD77ObjectMap::MapObject(ZD77ObjectMap::GetNextObjectID(), o));
    // The serial queue is held up, so the deletion cannot have run when the
    // release returns.
    std::mutex hold;
    hold.lock();
    // The block has to be queued without waiting for it: this thread holds the mutex the block
    // wants, and a waiting dispatch would never return. The block refers to `hold` on this stack;
    // the wait for the deletion, which is queued behind it, also makes sure that the block is done
    // before `hold` goes.
    CADispatchQueue::GetGlobalSerialQueue().Dispatch(true, [&hold] { std::lock_guard<std::mutex> l(hold); });
    QCOMPARE(ZD77ObjectMap::ReleaseObject(o), uint64_t(0));
    // Still 0 for certain and not by luck of timing, since the queue can't get past the blocked
    // block.
    QCOMPARE(gone.count.load(), 0);
    hold.unlock();
    QVERIFY(QTest::qWaitFor([&] { return gone.count.load() == 1; }, 5000));
    // Label and thread were written on the queue's thread under this mutex, so they are read under
    // it too.
    std::lock_guard<std::mutex> lock(gone.mutex);
    QCOMPARE(gone.label, std::string("com.apple.audio.CADispatchQueue.SerialQueue"));
    QVERIFY(gone.thread != std::this_thread::get_id());
}

// One row for each selector and buffer size. `size` is what GetPropertyDataSize has to report,
// whatever the buffer: the 3-byte row expects 4 and an error from the read. `value` is compared
// only for rows that succeed with 4 bytes.
void TestPluginFoundations::baseProperties_data()
{
    QTest::addColumn<uint32_t>("selector");
    QTest::addColumn<uint32_t>("dataSize");
    QTest::addColumn<bool>("has");
    QTest::addColumn<int>("error");   // of GetPropertyData; 0: none
    QTest::addColumn<uint32_t>("size");
    QTest::addColumn<uint32_t>("value");
    QTest::newRow("base class") << kAudioObjectPropertyBaseClass << 4u << true << 0 << 4u << kAudioObjectClassID;
    QTest::newRow("class") << kAudioObjectPropertyClass << 8u << true << 0 << 4u << kAudioPlugInClassID;
    QTest::newRow("owner") << kAudioObjectPropertyOwner << 4u << true << 0 << 4u << 0u;
    QTest::newRow("owned objects") << kAudioObjectPropertyOwnedObjects << 4u << true << 0 << 0u << 0u;
    QTest::newRow("base class into 3 bytes") << kAudioObjectPropertyBaseClass << 3u << true
                                             << int(kAudioHardwareBadPropertySizeError) << 4u << 0u;
    QTest::newRow("unknown") << CAFourCC("zzzz") << 4u << false << int(kAudioHardwareUnknownPropertyError) << 0u
                             << 0u;
}

// Uses the base class directly, on the stack and without the object map, so the answers come from
// ZD77Object alone and not from a subclass.
void TestPluginFoundations::baseProperties()
{
    QFETCH(uint32_t, selector);
    QFETCH(uint32_t, dataSize);
    QFETCH(bool, has);
    QFETCH(int, error);
    QFETCH(uint32_t, size);
    QFETCH(uint32_t, value);
    ZD77Object plugIn(kAudioObjectPlugInObject, kAudioPlugInClassID, kAudioObjectClassID, 0);
    QVERIFY(!plugIn.IsActive());
    plugIn.Activate();
    QVERIFY(plugIn.IsActive());
    const AudioObjectPropertyAddress address{selector, kAudioObjectPropertyScopeGlobal,
                                             kAudioObjectPropertyElementMain};
    QCOMPARE(plugIn.HasProperty(1, 0, address), has);
    // Turns a thrown CAException into its code, with 0 for a call that returns, so that success
    // and failure can be compared in one line.
    auto status = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const CAException& e) {
            return int(e.GetError());
        }
        return 0;
    };
    if (has) {
        QVERIFY(!plugIn.IsPropertySettable(1, 0, address));
        QCOMPARE(plugIn.GetPropertyDataSize(1, 0, address, 0, nullptr), size);
    } else {
        // For a property it doesn't have the base class throws, and doesn't answer false or 0.
        // Callers ask HasProperty first if they want a plain answer.
        QCOMPARE(status([&] { plugIn.IsPropertySettable(1, 0, address); }), int(kAudioHardwareUnknownPropertyError));
        QCOMPARE(status([&] { plugIn.GetPropertyDataSize(1, 0, address, 0, nullptr); }),
                 int(kAudioHardwareUnknownPropertyError));
    }
    // The 0xEE bytes and the 99 are marks: if they are still there after a failed read, the call
    // wrote neither data nor size.
    unsigned char data[8];
    std::memset(data, 0xEE, sizeof data);
    uint32_t outSize = 99;
    QCOMPARE(status([&] { plugIn.GetPropertyData(1, 0, address, 0, nullptr, dataSize, outSize, data); }), error);
    if (error == 0) {
        QCOMPARE(outSize, size);
        // The owned-objects row succeeds with 0 bytes, so there is no value to compare.
        if (size == 4) {
            uint32_t got = 0;
            std::memcpy(&got, data, 4);
            QCOMPARE(got, value);
        }
    } else {
        QCOMPARE(outSize, 99u);
        QCOMPARE(data[0], (unsigned char)0xEE);
    }
    // Refused for the properties the object has as well: in the base class none can be written.
    QCOMPARE(status([&] { plugIn.SetPropertyData(1, 0, address, 0, nullptr, 4, data); }),
             int(kAudioHardwareUnknownPropertyError));
}

// Asks the registry afresh on each round, since a service appears some time after the plug command
// is answered.
io_service_t TestPluginFoundations::service(int index)
{
    io_service_t found = 0;
    (void)QTest::qWaitFor(
        [&] {
            io_iterator_t it = 0;
            if (IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &it)
                != kIOReturnSuccess)
                return false;
            // Each service taken from the iterator comes with a reference. All are collected
            // first, then those at other positions are released, so repeated rounds leave none
            // behind.
            std::vector<io_service_t> all;
            while (io_service_t s = IOIteratorNext(it))
                all.push_back(s);
            IOObjectRelease(it);
            if (int(all.size()) > index)
                found = all[size_t(index)];
            for (size_t i = 0; i < all.size(); ++i)
                if (int(i) != index)
                    IOObjectRelease(all[i]);
            // Once `found` is set the wait ends, so a later round can't overwrite it and lose its
            // reference.
            return found != 0;
        },
        15000);
    return found;
}

// Takes one wrapper through its whole life: properties before a connection, refused calls without
// one, mapping and calls with one, then closing. Starting the program and plugging the first
// device also set the stage for the tests that follow.
void TestPluginFoundations::serviceWrapper()
{
    QVERIFY(m_driver->start());
    QCOMPARE(m_driver->command("plug zd77 PLF0000000001"), QByteArray("ok"));
    ZD77IOKitObject driver(service(0));
    QVERIFY(driver.IsValid());
    QVERIFY(driver.ConformsTo("ZD77Driver"));
    QVERIFY(ZD77IOKitObject::TestForLiveness(driver.GetObject()));
    CFStringRef rate = key("sample rate");
    CFStringRef frames = key("buffer frame size");
    uint64_t value = 0;
    // The last argument decides where the key is looked for: true finds it below the top level,
    // while the same key with false fails further down.
    QVERIFY(driver.CopyProperty_UInt64(rate, value, true));
    QCOMPARE(value, uint64_t(48000));
    QVERIFY(driver.CopyProperty_UInt64(frames, value, true));
    QCOMPARE(value, uint64_t(16384));
    // Not among the top-level properties; a string is no number.
    value = 7;
    QVERIFY(!driver.CopyProperty_UInt64(rate, value, false));
    // A failed read leaves the caller's variable alone, so the 7 set before it must survive.
    QCOMPARE(value, uint64_t(7));
    CFStringRef nameKey = key("device name");
    QVERIFY(!driver.CopyProperty_UInt64(nameKey, value, true));
    CACFString name;
    QVERIFY(driver.CopyProperty_CACFString(nameKey, name, true));
    // Tests the beginning of the name only; rfind with position 0 can match nowhere else.
    QVERIFY(name.GetString().rfind("DeviceName (", 0) == 0);
    CACFString className;
    CFStringRef classKey = key("IOClass");
    // The result is kept and checked after the release, because a failing QVERIFY returns at once
    // and would leave the key unreleased.
    const bool classRead = ZD77IOKitObject::CopyProperty_CACFString(driver.GetObject(), classKey, className);
    CFRelease(classKey);
    QVERIFY(classRead);
    QCOMPARE(className.GetString(), std::string("ZD77Driver"));

    // Without a connection: no memory, no calls, nothing thrown.
    uint32_t size = 0;
    QCOMPARE(driver.MapMemory(0, 0, size), nullptr);
    QCOMPARE(driver.CallMethod(0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr),
             kAudioHardwareNotRunningError);
    driver.OpenConnection(0);
    QVERIFY(driver.IsConnectionOpen());
    void* status = driver.MapMemory(0, 0, size);
    QVERIFY(status);
    QCOMPARE(size, 192u); // the status records and their dry-spell counts
    void* ring = driver.MapMemory(4, 0, size);
    QCOMPARE(size, 131072u);
    // With an open connection a refused mapping throws the IOKit code, whereas without a
    // connection MapMemory returned null a few lines above.
    try {
        driver.MapMemory(9, 0, size);
        QFAIL("type 9 mapped");
    } catch (const CAException& e) {
        QCOMPARE(e.GetError(), OSStatus(kIOReturnNoMemory));
    }
    driver.ReleaseMemory(ring, 4);

    // The driver publishes the rate again; the next read sees it.
    const uint64_t newRate = 96000;
    // Passes the new rate as the one scalar input. The properties are read from the service each
    // time, so the wrapper needs no refresh to see 96000.
    QCOMPARE(driver.CallMethod(4, &newRate, 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr), kIOReturnSuccess);
    QVERIFY(driver.CopyProperty_UInt64(rate, value, true));
    QCOMPARE(value, uint64_t(96000));
    // With an open connection the trap gets as far as IOKit's answer. terminatedWrapper expects
    // the not-running error for the same call, which shows that the wrapper then stops it.
    QCOMPARE(driver.CallTrap(0), kIOReturnUnsupported);
    // The mappings are given back before the connection they were made through is closed.
    driver.ReleaseMemory(status, 0);
    driver.CloseConnection();
    QVERIFY(!driver.IsConnectionOpen());
    CFRelease(rate);
    CFRelease(frames);
    CFRelease(nameKey);
}

// Plugs the second device, so that two different services exist to assign between. What counts for
// the connection is whether the service changes, not whether an assignment takes place.
void TestPluginFoundations::wrapperAssignmentAndCopies()
{
    QCOMPARE(m_driver->command("plug zd77 PLF0000000002"), QByteArray("ok"));
    ZD77IOKitObject first(service(0));
    ZD77IOKitObject second(service(1));
    QVERIFY(first.IsValid() && second.IsValid());
    QVERIFY(!first.IsEqualTo(second.GetObject()));
    first.OpenConnection(0);
    QVERIFY(first.IsConnectionOpen());

    // A copy has a reference but no connection.
    ZD77IOKitObject copy(first);
    QVERIFY(copy.IsEqualTo(first.GetObject()));
    QVERIFY(!copy.IsConnectionOpen());
    // Of the same service: the connection stays.
    first = copy;
    QVERIFY(first.IsConnectionOpen());
    // Of another: it closes.
    first = second;
    QVERIFY(!first.IsConnectionOpen());
    QVERIFY(first.IsEqualTo(second.GetObject()));
    // The copy's own reference keeps its service reachable.
    QVERIFY(ZD77IOKitObject::TestForLiveness(copy.GetObject()));
    // CopyObject hands out a reference of its own. Releasing it must succeed and leave the
    // wrapper's reference in place, which the next line then drops.
    io_object_t extra = copy.CopyObject();
    QCOMPARE(IOObjectRelease(extra), kIOReturnSuccess);
    copy.Release();
    QVERIFY(!copy.IsValid());
}

// Tells the wrapper that its service is gone although the service is still there. The refusals
// below therefore come from the wrapper's own state, and the later test still finds both services.
void TestPluginFoundations::terminatedWrapper()
{
    ZD77IOKitObject driver(service(0));
    driver.OpenConnection(0);
    uint32_t size = 0;
    driver.ServiceWasTerminated();
    QVERIFY(!driver.IsServiceAlive());
    // The count is taken before the three calls and compared after them: equal numbers prove that
    // no call went through to the driver, which the error codes alone wouldn't show.
    const uint64_t before = IOKitStandIn::userClientRequests();
    QCOMPARE(driver.CallMethod(0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr),
             kAudioHardwareNotRunningError);
    QCOMPARE(driver.CallTrap(0), kAudioHardwareNotRunningError);
    QCOMPARE(driver.MapMemory(0, 0, size), nullptr);
    QCOMPARE(IOKitStandIn::userClientRequests(), before);
}

void TestPluginFoundations::iterators()
{
    ZD77IOKitIterator matching(IOServiceNameMatching("ZD77Driver"));
    QVERIFY(matching.IsValid());
    int found = 0;
    // Next gives an invalid object at the end, which stops the loop. Assigning the next service
    // releases the reference to the one before.
    for (ZD77IOKitObject o = matching.Next(); o.IsValid(); o = matching.Next())
        ++found;
    QCOMPARE(found, 2);
    // Once exhausted the iterator stays at its end and doesn't start over.
    QVERIFY(!matching.Next().IsValid());

    ZD77IOKitObject driver(service(0));
    ZD77IOKitIterator children(driver.GetObject(), kIOServicePlane);
    QVERIFY(children.IsValid());
    // The driver's service has no children, so a valid iterator can be empty from the start.
    QVERIFY(!children.Next().IsValid());

    // An iterator that does not release leaves its handle alive.
    io_iterator_t raw = 0;
    QCOMPARE(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &raw),
             kIOReturnSuccess);
    {
        // The references to the handle run as follows: 1 from the matching call, still 1 with
        // `kept`, which takes none over, 2 with `copy`, and 1 again when the scope ends and `copy`
        // releases its own. The first release below therefore succeeds, and the second finds no
        // handle.
        ZD77IOKitIterator kept(raw, false);
        ZD77IOKitIterator copy(kept); // takes a reference of its own, released with it...
        copy.SetWillRelease(true);
    }
    QCOMPARE(IOObjectRelease(raw), kIOReturnSuccess);
    QCOMPARE(IOObjectRelease(raw), kIOReturnBadArgument); // ...so this was the last one
}

QTEST_GUILESS_MAIN(TestPluginFoundations)
#include "tst_plugin_foundations.moc"
