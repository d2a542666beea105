// ZD77PlugIn as a host loads it (AudioServerHost over the bundle in the
// build tree, through the test host ZD77PlugInHarness): the factory, the interface count, the client entries, the
// property entry points' checks and the plug-in object's properties; then,
// with ZD77Driver_sim running as a program of its own, the six devices of a
// plugged controller, their properties and controls, the rate change the
// host performs, and the devices following an unplug and a replug.

#include "ZD77PlugInHarness.h"
#include "DriverProgramFixture.h"
#include "DriverRegistryProbe.h"
#include "IOKit.h"
#include "OrvClock.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtTest/QtTest>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace {

// The bytes are returned by value, so the string and the UUID object can both be released before
// the function returns.
CFUUIDBytes uuid(const char* text)
{
    CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    CFUUIDRef u = CFUUIDCreateFromString(nullptr, s);
    const CFUUIDBytes b = CFUUIDGetUUIDBytes(u);
    CFRelease(u);
    CFRelease(s);
    return b;
}

// The array reference takes exactly four characters plus the terminator, so a selector of the
// wrong length does not compile.
AudioObjectPropertyAddress global(const char (&selector)[5])
{
    return {CAFourCC(selector), kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMain};
}

// Copies the text and leaves the reference with the caller, which still has to release whatever it
// owns. The buffer holds 511 bytes of UTF-8 plus the terminator.
std::string stringOf(CFStringRef s)
{
    char buffer[512] = {};
    CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

AudioObjectPropertyAddress scoped(const char (&selector)[5], const char (&scope)[5])
{
    return {CAFourCC(selector), CAFourCC(scope), kAudioObjectPropertyElementMain};
}

// Applied to OrvClock before the bundle is loaded. A wait of 3000 ms becomes 150 ms at this scale,
// which unplugAndReplug() relies on when it measures the gap between removal and return.
constexpr double kTimeScale = 0.05;
// The process registered under the application's bundle id; 999 stands in the tests for a process
// that was never registered.
constexpr pid_t kAppPid = 812;
constexpr pid_t kDemoPid = 813;

} // namespace

// Qt Test runs the slots in the order they are declared, and the later ones build on the earlier.
// The slots up to onlyTheFactoryIsExported() expect no driver program; sixDevicesForAService()
// starts it and plugs the controller, and the following slots use its object ids. The client added
// in deviceAndStreamProperties() is what lets rateChange() set a rate. Moving a slot, or running a
// late one alone, breaks these assumptions.
class TestZD77PlugIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void factoryAndInterface();
    void clients();
    void entryPointChecks();
    void plugInProperties();
    void onlyTheFactoryIsExported();
    void sixDevicesForAService();
    void deviceOwnedObjectsByScope_data();
    void deviceOwnedObjectsByScope();
    void deviceAndStreamProperties();
    void volumeAndMute();
    void rateChange();
    void unplugAndReplug();

private:
    std::vector<AudioObjectID> deviceList();
    Float64 nominalRate(AudioObjectID device);
    // Reads a control value from the driver itself, past the plug-in, so a test can tell that a
    // write went all the way down. All bits set means that the read failed.
    uint64_t driverControl(uint64_t stream, uint64_t type);
    // Waits for a notification about one object, searching the host's record from index `from`,
    // and stores the index of the match in `at`.
    bool waitForChange(AudioObjectID object, size_t from, size_t* at);

    DriverProgramFixture m_driver; // before the host: it sets the socket path
    ZD77PlugInHarness m_h;
    // Borrowed from the harness by initTestCase(). It is a pointer to a pointer to the function
    // table, hence the (*d)->Call(d, ...) form throughout.
    AudioServerPlugInDriverRef d = nullptr;
};

void TestZD77PlugIn::initTestCase()
{
    // The scale is set before the load, so that the plug-in's own waits are short from the start.
    OrvClock::setScale(kTimeScale);
    std::string error;
    QVERIFY2(m_h.load(ZD77_PLUGIN_BUNDLE, &error), error.c_str());
    QCOMPARE(m_h.host().bundle().identifier, std::string("com.orvane.ZD77PlugIn"));
    QVERIFY(!m_h.host().bundle().version.empty());
    d = m_h.driver();
}

void TestZD77PlugIn::factoryAndInterface()
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so this is the
    // very instance the host loaded and not a second copy with a state of its own.
    void* library = dlopen(ZD77_PLUGIN_BUNDLE "/Contents/Linux/ZD77PlugIn.so", RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(library);
    auto create = reinterpret_cast<CFPlugInFactoryFunction>(dlsym(library, "ZD77Create"));
    QVERIFY(create);
    CFStringRef otherText = CFStringCreateWithCString(nullptr, "11111111-2222-3333-4444-555555555555", 0);
    CFUUIDRef other = CFUUIDCreateFromString(nullptr, otherText);
    // The factory answers one type UUID; another UUID, or none, gives a null interface and must
    // not disturb the count checked below.
    QCOMPARE(create(nullptr, other), nullptr);
    CFRelease(other);
    CFRelease(otherText);
    QCOMPARE(create(nullptr, nullptr), nullptr);
    // The host's QueryInterface made the count 2.
    QCOMPARE((*d)->AddRef(d), ULONG(3));
    QCOMPARE((*d)->Release(d), ULONG(2));
    void* out = nullptr;
    // A successful query adds a reference, so the count is 3 again, and it hands back the same
    // pointer. The refused query after it adds nothing.
    QCOMPARE((*d)->QueryInterface(d, uuid(kIUnknownUUIDString), &out), HRESULT(0));
    QCOMPARE(out, static_cast<void*>(d));
    QCOMPARE((*d)->QueryInterface(d, uuid("11111111-2222-3333-4444-555555555555"), &out), E_NOINTERFACE);
    // Takes the count from 3 to 0. The object must survive that, since the same pointer is used
    // right below and by all later slots.
    for (int i = 0; i < 3; ++i)
        (*d)->Release(d);
    QCOMPARE((*d)->Release(d), ULONG(0)); // stays at 0
    // Leaves the count at 1 for the rest of the run.
    QCOMPARE((*d)->AddRef(d), ULONG(1));
    int stranger = 0;
    // A pointer that is not the plug-in's own reference is answered with 0, and the real count is
    // not touched.
    QCOMPARE((*d)->AddRef(&stranger), ULONG(0));
    QCOMPARE((*d)->CreateDevice(d, nullptr, nullptr, nullptr), kAudioHardwareUnsupportedOperationError);
    QCOMPARE((*d)->DestroyDevice(d, 32), kAudioHardwareUnsupportedOperationError);
}

void TestZD77PlugIn::clients()
{
    CFStringRef app = CFStringCreateWithCString(nullptr, "com.orvane.Orvane-Corvalen", kCFStringEncodingUTF8);
    CFStringRef other = CFStringCreateWithCString(nullptr, "com.example.Other", kCFStringEncodingUTF8);
    // The fields are client id, process id, native byte order and bundle id. The string is only
    // referenced, so it has to live until the last call that uses the record.
    const AudioServerPlugInClientInfo appClient{1, 812, true, app};
    const AudioServerPlugInClientInfo otherClient{2, 813, true, other};
    const AudioServerPlugInClientInfo noBundle{3, 814, true, nullptr};
    // Only the missing record is refused. Device 32 does not exist yet at this point, and the
    // additions below still succeed, so registering a client does not depend on the device being
    // there.
    QCOMPARE((*d)->AddDeviceClient(d, 32, nullptr), kAudioHardwareIllegalOperationError);
    QCOMPARE((*d)->AddDeviceClient(d, 32, &appClient), OSStatus(0));
    QCOMPARE((*d)->AddDeviceClient(d, 32, &otherClient), OSStatus(0));
    // A process without a bundle id is a valid client too.
    QCOMPARE((*d)->AddDeviceClient(d, 32, &noBundle), OSStatus(0));
    QCOMPARE((*d)->RemoveDeviceClient(d, 32, &appClient), OSStatus(0));
    int stranger = 0;
    QCOMPARE((*d)->AddDeviceClient(reinterpret_cast<AudioServerPlugInDriverRef>(&stranger), 32, &appClient),
             kAudioHardwareBadObjectError);
    CFRelease(app);
    CFRelease(other);
}

void TestZD77PlugIn::entryPointChecks()
{
    const AudioObjectPropertyAddress cls = global("clas");
    uint32_t value = 0, size = 0;
    QVERIFY((*d)->HasProperty(d, 1, 0, &cls));
    // An unknown object and a null address are both answered with false, as this call has no
    // status to return.
    QVERIFY(!(*d)->HasProperty(d, 999, 0, &cls));
    QVERIFY(!(*d)->HasProperty(d, 1, 0, nullptr));
    // With an unknown object the status names the object; with a good object and no place for the
    // size, it is an illegal operation.
    QCOMPARE((*d)->GetPropertyData(d, 999, 0, &cls, 0, nullptr, 4, &size, &value), kAudioHardwareBadObjectError);
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &cls, 0, nullptr, 4, nullptr, &value),
             kAudioHardwareIllegalOperationError);
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &cls, 0, nullptr, 4, &size, &value), OSStatus(0));
    QCOMPARE(value, kAudioPlugInClassID);
    const AudioObjectPropertyAddress unknown = global("zzzz");
    // Starts as true so that the false checked below must have been written by the call.
    bool settable = true;
    QCOMPARE((*d)->IsPropertySettable(d, 1, 0, &unknown, &settable), kAudioHardwareUnknownPropertyError);
    QCOMPARE((*d)->IsPropertySettable(d, 1, 0, &cls, &settable), OSStatus(0));
    QVERIFY(!settable);
    // A known property that is read-only and a property that does not exist give different errors,
    // and a host can tell them apart.
    QCOMPARE((*d)->SetPropertyData(d, 1, 0, &cls, 0, nullptr, 4, &value), kAudioHardwareUnsupportedOperationError);
    QCOMPARE((*d)->SetPropertyData(d, 1, 0, &unknown, 0, nullptr, 4, &value), kAudioHardwareUnknownPropertyError);
    // The plug-in's id is no device.
    QCOMPARE((*d)->StartIO(d, 1, 0), kAudioHardwareBadObjectError);
    QCOMPARE((*d)->PerformDeviceConfigurationChange(d, 1, 96000, nullptr), kAudioHardwareBadObjectError);
    Float64 sampleTime;
    uint64_t hostTime, seed;
    // No device 32 exists here, so the order of the checks shows: a missing output pointer is
    // reported first, and only a complete call gets as far as the bad object.
    QCOMPARE((*d)->GetZeroTimeStamp(d, 32, 0, &sampleTime, nullptr, &seed), kAudioHardwareIllegalOperationError);
    QCOMPARE((*d)->GetZeroTimeStamp(d, 32, 0, &sampleTime, &hostTime, &seed), kAudioHardwareBadObjectError);
    // The missing cycle info is likewise reported ahead of the missing device.
    QCOMPARE((*d)->BeginIOOperation(d, 32, 0, 0, 512, nullptr), kAudioHardwareIllegalOperationError);
}

void TestZD77PlugIn::plugInProperties()
{
    const AudioObjectPropertyAddress manufacturer = global("lmak");
    CFStringRef s = nullptr;
    uint32_t size = 0;
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &manufacturer, 0, nullptr, sizeof s, &size, &s), OSStatus(0));
    QCOMPARE(stringOf(s), std::string("Apple Inc."));
    // Four bytes cannot hold the 8-byte string reference, so the call must fail and not write part
    // of a pointer.
    char small[4];
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &manufacturer, 0, nullptr, sizeof small, &size, small),
             kAudioHardwareBadPropertySizeError);
    const AudioObjectPropertyAddress bundle = global("rsrc");
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &bundle, 0, nullptr, sizeof s, &size, &s), OSStatus(0));
    QCOMPARE(stringOf(s), std::string());

    // Without a driver program: no devices.
    const AudioObjectPropertyAddress devices = global("dev#");
    // An empty list is a success with size 0, not an error.
    QCOMPARE((*d)->GetPropertyDataSize(d, 1, 0, &devices, 0, nullptr, &size), OSStatus(0));
    QCOMPARE(size, 0u);
    const AudioObjectPropertyAddress translate = global("uidd");
    CFStringRef uid = CFStringCreateWithCString(nullptr, "no such device", kCFStringEncodingUTF8);
    // A value that is neither 0 nor an id in use, so that kAudioObjectUnknown below is known to
    // come from the call.
    AudioObjectID found = 77;
    // The qualifier is the CFStringRef itself, so its size is that of the pointer and not of the
    // text. An unknown UID is a successful answer with object 0.
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &translate, sizeof uid, &uid, sizeof found, &size, &found), OSStatus(0));
    QCOMPARE(found, kAudioObjectUnknown);
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &translate, 4, &uid, sizeof found, &size, &found),
             kAudioHardwareBadPropertySizeError);
    CFRelease(uid);
}

void TestZD77PlugIn::onlyTheFactoryIsExported()
{
    QProcess nm;
    // Lists the dynamic symbols the library defines; those it merely imports are left out.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(ZD77_PLUGIN_BUNDLE "/Contents/Linux/ZD77PlugIn.so")});
    // Fails when the program cannot be started, and the test is then skipped, since that says
    // nothing about the plug-in.
    if (!nm.waitForStarted(5000))
        QSKIP("nm is not installed");
    QVERIFY(nm.waitForFinished(10000));
    QStringList names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        // A defined symbol prints as address, type and name, three fields once the spaces are
        // collapsed; the empty last line gives another count and drops out.
        const QList<QByteArray> parts = line.simplified().split(' ');
        // Weak and unique symbols are passed over: C++ templates and inline functions produce them
        // in a library without anyone exporting them.
        if (parts.size() == 3 && parts[1] != "w" && parts[1] != "W" && parts[1] != "V" && parts[1] != "u")
            names << QString::fromLatin1(parts[2]);
    }
    // Names with a leading underscore, such as _init and _fini, belong to the toolchain or are
    // mangled C++ names. The comparison covers the plain C names that remain.
    names.removeIf([](const QString& n) { return n.startsWith(QLatin1Char('_')); });
    QCOMPARE(names, QStringList{QStringLiteral("ZD77Create")});
}

std::vector<AudioObjectID> TestZD77PlugIn::deviceList()
{
    return m_h.ids(1, CAFourCC("dev#"));
}

// Yields 0 if the read leaves the value alone, which matches none of the expected rates.
Float64 TestZD77PlugIn::nominalRate(AudioObjectID device)
{
    Float64 value = 0;
    m_h.getValue(device, CAFourCC("nsrt"), &value);
    return value;
}

// Selector 5 through a connection of the test's own.
uint64_t TestZD77PlugIn::driverControl(uint64_t stream, uint64_t type)
{
    io_iterator_t existing = 0;
    // The call consumes the matching dictionary, so there is nothing to release but the iterator.
    if (IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &existing) != 0)
        return ~0ull;
    // The first match is enough, as the tests plug one controller at a time.
    io_service_t service = IOIteratorNext(existing);
    IOObjectRelease(existing);
    io_connect_t c = 0;
    uint64_t value = ~0ull;
    if (service && IOServiceOpen(service, mach_task_self(), 0, &c) == kIOReturnSuccess) {
        // The stream index counts devices in list order, so System at id 44 is (44 - 32) / 4 = 3.
        // Type 0 reads the volume and type 1 the mute state.
        const uint64_t in[2] = {stream, type};
        uint32_t count = 1;
        // Set back to the failure value, so that whatever a failed call left behind cannot pass
        // for a reading.
        if (IOConnectCallMethod(c, 5, in, 2, nullptr, 0, &value, &count, nullptr, nullptr) != kIOReturnSuccess)
            value = ~0ull;
        IOServiceClose(c);
    }
    if (service)
        IOObjectRelease(service);
    return value;
}

bool TestZD77PlugIn::waitForChange(AudioObjectID object, size_t from, size_t* at)
{
    return m_h.waitForPropertiesChanged(object, from, 15000, at);
}

void TestZD77PlugIn::sixDevicesForAService()
{
    // Empties the record, so that index 0 below is the first notification after the driver program
    // starts.
    m_h.host().clearRecords();
    QVERIFY(m_driver.start());
    QCOMPARE(m_driver.command("plug zd77 PLG0000000001"), QByteArray("ok"));
    size_t at = 0;
    // Object 1 is the plug-in. The devices appear some time after the plug command is answered, so
    // the test waits for the notification before it reads the list.
    QVERIFY(waitForChange(1, 0, &at));
    const auto call = m_h.host().propertiesChanged()[at];
    QCOMPARE(call.addresses.size(), size_t(2));
    QCOMPARE(call.addresses[0].mSelector, kAudioObjectPropertyOwnedObjects);
    QCOMPARE(call.addresses[1].mSelector, CAFourCC("dev#"));
    // Each device takes four consecutive ids: itself, its stream, its volume control and its mute
    // control. Device 44 thus has 45, 46 and 47, and the next device starts at 48.
    const std::vector<AudioObjectID> expected{32, 36, 40, 44, 48, 52};
    QCOMPARE(deviceList(), expected);
    const AudioObjectPropertyAddress owned = global("ownd");
    AudioObjectID ids[8] = {};
    uint32_t size = 0;
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &owned, 0, nullptr, sizeof ids, &size, ids), OSStatus(0));
    // The size returned is in bytes: 24 / 4 gives the six ids, and the two spare slots of the
    // buffer are not compared.
    QCOMPARE(std::vector<AudioObjectID>(ids, ids + size / 4), expected);

    // The Chat Mic device owns 41, 42, 43.
    QCOMPARE((*d)->GetPropertyData(d, 40, 0, &owned, 0, nullptr, sizeof ids, &size, ids), OSStatus(0));
    QCOMPARE(std::vector<AudioObjectID>(ids, ids + size / 4), (std::vector<AudioObjectID>{41, 42, 43}));

    // UID translation.
    const AudioObjectPropertyAddress uidAddress = global("uid ");
    CFStringRef uid = nullptr;
    QCOMPARE((*d)->GetPropertyData(d, 52, 0, &uidAddress, 0, nullptr, sizeof uid, &size, &uid), OSStatus(0));
    const std::string chatUID = stringOf(uid);
    QVERIFY2(chatUID.rfind("OrvaneUSBAudioEngine:", 0) == 0, chatUID.c_str());
    QVERIFY2(chatUID.find(":Chat (") != std::string::npos, chatUID.c_str());
    // The literal word must not turn up in the UID, where the controller's own name belongs.
    QVERIFY(chatUID.find("DeviceName") == std::string::npos);
    const AudioObjectPropertyAddress translate = global("uidd");
    AudioObjectID found = 0;
    // The round trip: the UID just read from device 52 has to lead back to 52.
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &translate, sizeof uid, &uid, sizeof found, &size, &found), OSStatus(0));
    QCOMPARE(found, AudioObjectID(52));
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &translate, 4, &uid, sizeof found, &size, &found),
             kAudioHardwareBadPropertySizeError);
    CFRelease(uid);
    CFStringRef unknown = CFStringCreateWithCString(nullptr, "OrvaneUSBAudioEngine:none", kCFStringEncodingUTF8);
    QCOMPARE((*d)->GetPropertyData(d, 1, 0, &translate, sizeof unknown, &unknown, sizeof found, &size, &found),
             OSStatus(0));
    QCOMPARE(found, kAudioObjectUnknown);
    CFRelease(unknown);

    // Device entry points reach the device under any of its ids, never the plug-in's.
    QCOMPARE((*d)->AbortDeviceConfigurationChange(d, 43, 0, nullptr), OSStatus(0));
    QCOMPARE((*d)->AbortDeviceConfigurationChange(d, 1, 0, nullptr), kAudioHardwareBadObjectError);
    QCOMPARE((*d)->PerformDeviceConfigurationChange(d, 1, 48000, nullptr), kAudioHardwareBadObjectError);
    // 56 is the first id past the last device's block, 52 to 55, so it belongs to nothing yet.
    QCOMPARE((*d)->AbortDeviceConfigurationChange(d, 56, 0, nullptr), kAudioHardwareBadObjectError);
}

// Sizes are in bytes: 12 is three ids of 4 bytes, the stream and the two controls. A device shows
// them in the global scope and in that of its own direction, and answers any other scope with an
// empty list.
void TestZD77PlugIn::deviceOwnedObjectsByScope_data()
{
    QTest::addColumn<AudioObjectID>("device");
    QTest::addColumn<QByteArray>("scope");
    QTest::addColumn<uint32_t>("size");
    QTest::newRow("System global") << AudioObjectID(44) << QByteArray("glob") << 12u;
    QTest::newRow("System output") << AudioObjectID(44) << QByteArray("outp") << 12u;
    QTest::newRow("System input") << AudioObjectID(44) << QByteArray("inpt") << 0u;
    QTest::newRow("Creator Mix input") << AudioObjectID(32) << QByteArray("inpt") << 12u;
    QTest::newRow("Creator Mix output") << AudioObjectID(32) << QByteArray("outp") << 0u;
    QTest::newRow("other scope") << AudioObjectID(44) << QByteArray("ptru") << 0u;
}

void TestZD77PlugIn::deviceOwnedObjectsByScope()
{
    QFETCH(AudioObjectID, device);
    QFETCH(QByteArray, scope);
    QFETCH(uint32_t, size);
    // A QByteArray keeps a terminating zero after its data, so a four-letter scope really has the
    // five characters that CAFourCC() takes.
    const uint32_t scopeCode = CAFourCC(*reinterpret_cast<const char(*)[5]>(scope.constData()));
    const AudioObjectPropertyAddress owned{kAudioObjectPropertyOwnedObjects, scopeCode, 0};
    // A start value no row expects, so a size of 0 must have been written by the call.
    uint32_t out = 99;
    QCOMPARE((*d)->GetPropertyDataSize(d, device, 0, &owned, 0, nullptr, &out), OSStatus(0));
    QCOMPARE(out, size);
    const AudioObjectPropertyAddress streams{CAFourCC("stm#"), scopeCode, 0};
    QCOMPARE((*d)->GetPropertyDataSize(d, device, 0, &streams, 0, nullptr, &out), OSStatus(0));
    // One of the three owned objects is a stream: 12 / 3 = 4 bytes, or 0 where nothing is owned.
    QCOMPARE(out, size / 3);
}

void TestZD77PlugIn::deviceAndStreamProperties()
{
    uint32_t size = 0;
    // An 8-byte buffer takes the stream and the volume control.
    const AudioObjectPropertyAddress owned = global("ownd");
    AudioObjectID two[2] = {};
    // A short buffer is no error for a list. It gets as many whole ids as fit, and the size tells
    // how many bytes were filled.
    QCOMPARE((*d)->GetPropertyData(d, 44, 0, &owned, 0, nullptr, sizeof two, &size, two), OSStatus(0));
    QCOMPARE(size, 8u);
    QCOMPARE(two[0], AudioObjectID(45));
    QCOMPARE(two[1], AudioObjectID(46));

    CFStringRef name = nullptr;
    const AudioObjectPropertyAddress nameAddress = global("lnam");
    QCOMPARE((*d)->GetPropertyData(d, 48, 0, &nameAddress, 0, nullptr, sizeof name, &size, &name), OSStatus(0));
    const std::string gameName = stringOf(name);
    CFRelease(name);
    QVERIFY2(gameName.rfind("Game (", 0) == 0 && gameName.back() == ')', gameName.c_str());
    uint32_t value = 99;
    const AudioObjectPropertyAddress direction = global("sdir");
    // 0 is output and 1 is input: 49 is the stream of the Game device, 41 that of the Chat Mic.
    QCOMPARE((*d)->GetPropertyData(d, 49, 0, &direction, 0, nullptr, 4, &size, &value), OSStatus(0));
    QCOMPARE(value, 0u);
    QCOMPARE((*d)->GetPropertyData(d, 41, 0, &direction, 0, nullptr, 4, &size, &value), OSStatus(0));
    QCOMPARE(value, 1u);
    const AudioObjectPropertyAddress terminal = global("term");
    QCOMPARE((*d)->GetPropertyData(d, 41, 0, &terminal, 0, nullptr, 4, &size, &value), OSStatus(0));
    QCOMPARE(value, CAFourCC("micr"));
    // A stream property asked of the device is not there.
    QCOMPARE((*d)->GetPropertyData(d, 48, 0, &direction, 0, nullptr, 4, &size, &value),
             kAudioHardwareUnknownPropertyError);
    const AudioObjectPropertyAddress cls = global("clas");
    QCOMPARE((*d)->GetPropertyData(d, 47, 0, &cls, 0, nullptr, 4, &size, &value), OSStatus(0));
    QCOMPARE(value, kAudioMuteControlClassID);
    const AudioObjectPropertyAddress ownerAddress = global("stdv");
    // A control names the device it belongs to: mute control 47 leads back to 44.
    QCOMPARE((*d)->GetPropertyData(d, 47, 0, &ownerAddress, 0, nullptr, 4, &size, &value), OSStatus(0));
    QCOMPARE(value, 44u);

    // Every device lists one custom property, the driver's count of its
    // dry spells (none yet).
    const AudioObjectPropertyAddress custom = global("cust");
    // The three words are the property's selector, the type of its data and the type of its
    // qualifier. A property list type means the value is handed over as a CF object, which the
    // caller releases.
    uint32_t info[3] = {};
    QCOMPARE((*d)->GetPropertyData(d, 44, 0, &custom, 0, nullptr, sizeof info, &size, info), OSStatus(0));
    QCOMPARE(size, 12u);
    QCOMPARE(info[0], CAFourCC("zdry"));
    QCOMPARE(info[1], CAFourCC("plst"));
    QCOMPARE(info[2], 0u);
    const AudioObjectPropertyAddress drySpells = global("zdry");
    CFNumberRef count = nullptr;
    QCOMPARE((*d)->GetPropertyData(d, 52, 0, &drySpells, 0, nullptr, sizeof count, &size, &count), OSStatus(0));
    QVERIFY(count);
    int64_t spells = -1;
    QVERIFY(CFNumberGetValue(count, kCFNumberSInt64Type, &spells));
    CFRelease(count);
    QCOMPARE(spells, int64_t(0));
    QVERIFY((*d)->HasProperty(d, 40, 0, &custom));
    QVERIFY((*d)->HasProperty(d, 40, 0, &drySpells));
    const AudioObjectPropertyAddress streamDrySpells = global("zdry");
    // The count belongs to the device; its stream does not have the property.
    QVERIFY(!(*d)->HasProperty(d, 41, 0, &streamDrySpells));

    // The channel layout needs 52 bytes; 'srnd' exists only in the in/out scopes.
    unsigned char layout[52] = {};
    const AudioObjectPropertyAddress srnd = scoped("srnd", "outp");
    // A layout is a single structure, so unlike a list it is refused when one byte is missing. A
    // 12-byte header and two channel descriptions of 20 bytes make the 52.
    QCOMPARE((*d)->GetPropertyData(d, 44, 0, &srnd, 0, nullptr, 51, &size, layout),
             kAudioHardwareBadPropertySizeError);
    QCOMPARE((*d)->GetPropertyData(d, 44, 0, &srnd, 0, nullptr, 52, &size, layout), OSStatus(0));
    QCOMPARE(size, 52u);
    const AudioObjectPropertyAddress srndGlobal = global("srnd");
    QVERIFY(!(*d)->HasProperty(d, 44, 0, &srndGlobal));

    // Formats: the available ones, and a 16-bit one refused.
    AudioStreamRangedDescription formats[2] = {};
    const AudioObjectPropertyAddress available = global("sfma");
    // One byte short of two entries: only whole entries are copied, so of 111 bytes 56 are used, a
    // 40-byte format and its 16-byte rate range.
    QCOMPARE((*d)->GetPropertyData(d, 45, 0, &available, 0, nullptr, sizeof formats - 1, &size, formats),
             OSStatus(0));
    QCOMPARE(size, 56u);
    QCOMPARE(formats[0].mFormat.mSampleRate, 48000.0);
    QCOMPARE(formats[0].mFormat.mBitsPerChannel, 24u);
    // 4 is the flag for signed integer samples.
    QCOMPARE(formats[0].mFormat.mFormatFlags, 4u);
    AudioStreamBasicDescription format = formats[0].mFormat;
    format.mBitsPerChannel = 16;
    const AudioObjectPropertyAddress virtualFormat = global("sfmt");
    // The format is wrong as well, but process 999 has no right to set one, and that is what gets
    // reported.
    QCOMPARE((*d)->SetPropertyData(d, 45, 999, &virtualFormat, 0, nullptr, sizeof format, &format),
             kAudioDevicePermissionsError);
    // Registering the process under this bundle id gives it the right to change the format. The
    // client is not removed, and rateChange() depends on that.
    QCOMPARE(m_h.addClient(44, 1, kAppPid, "com.orvane.Orvane-Corvalen"), OSStatus(0));
    QCOMPARE((*d)->SetPropertyData(d, 45, kAppPid, &virtualFormat, 0, nullptr, sizeof format, &format),
             kAudioDeviceUnsupportedFormatError);
    format.mBitsPerChannel = 24;
    QCOMPARE((*d)->SetPropertyData(d, 45, kAppPid, &virtualFormat, 0, nullptr, sizeof format - 1, &format),
             kAudioHardwareBadPropertySizeError);

    // The icon, and 'what' without its file.
    const AudioObjectPropertyAddress icon = global("icon");
    CFURLRef url = nullptr;
    QCOMPARE((*d)->GetPropertyData(d, 44, 0, &icon, 0, nullptr, sizeof url, &size, &url), OSStatus(0));
    // Style 0 asks for a POSIX path. The string is a new reference, released along with the URL.
    CFStringRef path = CFURLCopyFileSystemPath(url, 0);
    const std::string iconPath = stringOf(path);
    CFRelease(path);
    CFRelease(url);
    const std::string tail = "Contents/Resources/appIcon.icns";
    QVERIFY2(iconPath.size() > tail.size() && iconPath.compare(iconPath.size() - tail.size(), tail.size(), tail) == 0,
             iconPath.c_str());
    const QString iconFile = QString::fromStdString(iconPath);
    QVERIFY(QFile::rename(iconFile, iconFile + QStringLiteral(".away")));
    // The status is kept and compared only after the file is back in place. A failed QCOMPARE
    // returns at once, and would otherwise leave the bundle without its icon for later runs.
    const OSStatus missing = (*d)->GetPropertyData(d, 44, 0, &icon, 0, nullptr, sizeof url, &size, &url);
    QVERIFY(QFile::rename(iconFile + QStringLiteral(".away"), iconFile));
    QCOMPARE(missing, kAudioHardwareUnspecifiedError);
}

void TestZD77PlugIn::volumeAndMute()
{
    m_h.host().clearRecords();
    uint32_t size = 0;
    // System: stream index 3, volume 46, mute 47.
    const AudioObjectPropertyAddress scalar = global("lcsv");
    Float32 quarter = 0.25f;
    QCOMPARE((*d)->SetPropertyData(d, 46, 0, &scalar, 0, nullptr, 4, &quarter), OSStatus(0));
    // The driver holds the volume as a whole number: a scalar of 0.25 arrives as 48, and reads as
    // -48 dB below.
    QCOMPARE(driverControl(3, 0), uint64_t(48));
    Float32 value = 0;
    QCOMPARE((*d)->GetPropertyData(d, 46, 0, &scalar, 0, nullptr, 4, &size, &value), OSStatus(0));
    QCOMPARE(value, 0.25f);
    const AudioObjectPropertyAddress decibels = global("lcdv");
    QCOMPARE((*d)->GetPropertyData(d, 46, 0, &decibels, 0, nullptr, 4, &size, &value), OSStatus(0));
    QCOMPARE(value, -48.0f);
    QCOMPARE((*d)->SetPropertyData(d, 46, 0, &scalar, 0, nullptr, 2, &quarter), kAudioHardwareBadPropertySizeError);
    // One write gives one call for the control, and both of its changed addresses travel in it.
    QVERIFY(m_h.host().waitForPropertiesChanged(1, 10000));
    auto calls = m_h.host().propertiesChanged();
    QCOMPARE(calls[0].object, AudioObjectID(46));
    QCOMPARE(calls[0].addresses.size(), size_t(2));
    QCOMPARE(calls[0].queueLabel, std::string("com.apple.audio.CADispatchQueue.SerialQueue"));
    // The notification comes from a queue of the plug-in and not from inside SetPropertyData, so
    // the test has to wait for it and cannot look at the record right away.
    QVERIFY(calls[0].thread != std::this_thread::get_id());

    // Conversions in place, clamped.
    const AudioObjectPropertyAddress toDB = global("lcsd");
    // The same variable carries the input in and the result out. 1.5 is above the scale and counts
    // as 1, which is 0 dB.
    Float32 convert = 1.5f;
    QCOMPARE((*d)->GetPropertyData(d, 46, 0, &toDB, 0, nullptr, 4, &size, &convert), OSStatus(0));
    QCOMPARE(convert, 0.0f);
    const AudioObjectPropertyAddress toScalar = global("lcds");
    // Below the bottom of the range, so the scalar is 0.
    convert = -120.0f;
    QCOMPARE((*d)->GetPropertyData(d, 46, 0, &toScalar, 0, nullptr, 4, &size, &convert), OSStatus(0));
    QCOMPARE(convert, 0.0f);
    // Setting clamps too: the call succeeds and the driver ends up at 0. This second volume change
    // also takes index 1 in the record.
    Float32 tooLow = -100.0f;
    QCOMPARE((*d)->SetPropertyData(d, 46, 0, &decibels, 0, nullptr, 4, &tooLow), OSStatus(0));
    QCOMPARE(driverControl(3, 0), uint64_t(0));

    const AudioObjectPropertyAddress mute = global("bcvl");
    // Any value but 0 means muted, and the driver and the property both show it as 1.
    uint32_t seven = 7;
    QCOMPARE((*d)->SetPropertyData(d, 47, 0, &mute, 0, nullptr, 4, &seven), OSStatus(0));
    QCOMPARE(driverControl(3, 1), uint64_t(1));
    uint32_t muted = 0;
    QCOMPARE((*d)->GetPropertyData(d, 47, 0, &mute, 0, nullptr, 4, &size, &muted), OSStatus(0));
    QCOMPARE(muted, 1u);
    // Two volume writes and the mute write make three calls, so the mute one is at index 2. It has
    // a single address, where a volume change has two.
    QVERIFY(m_h.host().waitForPropertiesChanged(3, 10000));
    calls = m_h.host().propertiesChanged();
    QCOMPARE(calls[2].object, AudioObjectID(47));
    QCOMPARE(calls[2].addresses.size(), size_t(1));
}

void TestZD77PlugIn::rateChange()
{
    m_h.host().clearRecords();
    const AudioObjectPropertyAddress rate = global("nsrt");
    QCOMPARE(nominalRate(44), 48000.0);
    Float64 value = 96000.0;
    // The rate itself is valid; it is the process that is refused.
    QCOMPARE((*d)->SetPropertyData(d, 44, 999, &rate, 0, nullptr, 8, &value), kAudioDevicePermissionsError);
    Float64 odd = 44100.0;
    // The application has the right, but 44100 is not a rate the device offers.
    QCOMPARE((*d)->SetPropertyData(d, 44, kAppPid, &rate, 0, nullptr, 8, &odd), kAudioHardwareIllegalOperationError);
    QCOMPARE((*d)->SetPropertyData(d, 44, kAppPid, &rate, 0, nullptr, 4, &value), kAudioHardwareBadPropertySizeError);
    // Setting the rate already in force succeeds without a request to the host. The variable is
    // used again below to go back to 48000.
    Float64 current = 48000.0;
    QCOMPARE((*d)->SetPropertyData(d, 44, kAppPid, &rate, 0, nullptr, 8, &current), OSStatus(0));
    QCOMPARE((*d)->SetPropertyData(d, 44, kAppPid, &rate, 0, nullptr, 8, &value), OSStatus(0));
    // A successful set only asks the host for the change. The rate is new once the host has called
    // back to perform it, so the test waits for that before it reads anything.
    QVERIFY(m_h.waitForPerformedRequests(1, 15000));
    auto requests = m_h.host().configurationRequests();
    // The current rate sent none: the first request is the 96000 one.
    QCOMPARE(requests[0].device, AudioObjectID(44));
    // The action value carries the new rate through the host and back to the plug-in.
    QCOMPARE(requests[0].action, uint64_t(96000));
    QCOMPARE(requests[0].queueLabel, std::string("com.apple.audio.CADispatchQueue.SerialQueue"));
    QCOMPARE(requests[0].result, OSStatus(0));
    QCOMPARE(nominalRate(44), 96000.0);
    QVERIFY(QTest::qWaitFor([] { return publishedDriverRate() == 96000; }, 10000));
    // The driver's properties changed: each other device is asked, once, to
    // take the driver's rate (action 0), which calls nothing in the driver.
    QVERIFY(m_h.waitForPerformedRequests(6, 15000));
    requests = m_h.host().configurationRequests();
    // One request for the device that was set and one for each of the five others. An exact count
    // also shows that no device was asked twice.
    QCOMPARE(requests.size(), size_t(6));
    std::vector<AudioObjectID> followed;
    for (size_t i = 1; i < requests.size(); ++i) {
        QCOMPARE(requests[i].action, uint64_t(0));
        QCOMPARE(requests[i].result, OSStatus(0));
        followed.push_back(requests[i].device);
    }
    // The order in which the other devices follow is not fixed, so the ids are sorted before the
    // comparison.
    std::sort(followed.begin(), followed.end());
    QCOMPARE(followed, (std::vector<AudioObjectID>{32, 36, 40, 48, 52}));
    for (AudioObjectID device = 32; device <= 52; device += 4)
        QCOMPARE(nominalRate(device), 96000.0);

    // The demo client leaves; the application keeps its right.
    QCOMPARE(m_h.addClient(44, 2, kDemoPid, "com.orvane.ZD77CoreDemoAp"), OSStatus(0));
    // The right ends with the registration: the same process is refused on the next line, while
    // the application's client on the same device is not affected.
    QCOMPARE(m_h.removeClient(44, 2, kDemoPid, "com.orvane.ZD77CoreDemoAp"), OSStatus(0));
    QCOMPARE((*d)->SetPropertyData(d, 44, kDemoPid, &rate, 0, nullptr, 8, &current), kAudioDevicePermissionsError);
    QCOMPARE((*d)->SetPropertyData(d, 44, kAppPid, &rate, 0, nullptr, 8, &current), OSStatus(0));
    // The record was not cleared, so the way back to 48000 adds another six to the first six.
    QVERIFY(m_h.waitForPerformedRequests(12, 15000));
    QCOMPARE(m_h.host().configurationRequests().size(), size_t(12));
    for (AudioObjectID device = 32; device <= 52; device += 4)
        QCOMPARE(nominalRate(device), 48000.0);

    // A change the driver refuses: the device keeps the registry's rate and the host gets the failure.
    const OSStatus refused = (*d)->PerformDeviceConfigurationChange(d, 44, 44100, nullptr);
    QVERIFY(refused != 0);
    QCOMPARE(nominalRate(44), 48000.0);
}

void TestZD77PlugIn::unplugAndReplug()
{
    m_h.host().clearRecords();
    QCOMPARE(m_driver.command("unplug PLG0000000001"), QByteArray("ok"));
    size_t removal = 0;
    // The record starts empty here, so the first notification for the plug-in is the removal.
    QVERIFY(waitForChange(1, 0, &removal));
    QVERIFY(deviceList().empty());
    QCOMPARE(m_driver.command("plug zd77 PLG0000000001"), QByteArray("ok"));
    size_t added = 0;
    // The search starts past the removal; from index 0 it would find that one again and return at
    // once.
    QVERIFY(waitForChange(1, removal + 1, &added));
    const auto calls = m_h.host().propertiesChanged();
    // Exactly one removal notification with the two addresses.
    size_t toPlugIn = 0;
    for (size_t i = 0; i < added; ++i)
        toPlugIn += calls[i].object == 1;
    QCOMPARE(toPlugIn, size_t(1));
    QCOMPARE(calls[removal].addresses.size(), size_t(2));
    // Ids are not used again: the first six devices took 32 to 55, so the same controller comes
    // back at 56.
    QCOMPARE(deviceList(), (std::vector<AudioObjectID>{56, 60, 64, 68, 72, 76}));
    // The new devices came no earlier than 3 s (scaled) after the removal,
    // which precedes the last interest notification.
    const uint64_t windowNs = uint64_t(OrvClock::scaled(3000)) * 1000000ull;
    QVERIFY2(calls[added].hostTime - calls[removal].hostTime >= windowNs,
             QByteArray::number(qulonglong(calls[added].hostTime - calls[removal].hostTime)).constData());
    QCOMPARE(nominalRate(56), 48000.0);

    // The driver program goes away: its devices go, and their ids answer '!obj' at once.
    const size_t before = m_h.host().propertiesChanged().size();
    m_driver.kill();
    size_t gone = 0;
    QVERIFY(waitForChange(1, before, &gone));
    QVERIFY(deviceList().empty());
    Float32 volume = 0.5f;
    // 70 was the volume control of the device at 68. The id has to be refused as unknown, without
    // reaching for a driver that is no longer there.
    QCOMPARE(m_h.setValue(70, CAFourCC("lcsv"), volume), kAudioHardwareBadObjectError);
}

// Runs the slots under a QCoreApplication, which gives QProcess and the waits an event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestZD77PlugIn)
#include "tst_zd77plugin.moc"
