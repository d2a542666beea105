/*
 * Runs a plug-in driver inside the process: reads the bundle's property list, loads the library,
 * obtains the driver and drives it with calls that start, stop and cycle I/O. load must succeed
 * first, since the I/O calls answer "not running" while no driver is set. Calls in the other
 * direction arrive at the static on... functions, which find the host through the table and hold
 * the table's lock until they return. Change requests are queued there and carried out by one
 * performer thread. The state mutex is released before driver and observer calls, because either
 * may call back into functions that take it.
 */
#include "AudioServerHost.h"

#include "CFBundle.h"
#include "Dispatch.h"

#include "OrvRegularFile.h"

#include <QtCore/QFile>
#include <QtCore/QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>

#include <dlfcn.h>
#include <time.h>

// The host table the plug-in keeps. A loaded plug-in keeps its reference
// and its threads for the rest of the process, so the table outlives its
// host: a host that initialised a plug-in leaves its table behind, with no
// owner, when it is destroyed, and the plug-in's later calls find no host.
struct AudioServerHost::Table
{
    AudioServerPlugInHostInterface host; // first: the host reference points here
    std::recursive_mutex mutex;          // guards owner; held through every call into the host
    AudioServerHost* owner = nullptr;
};

// What a static callback works through: the table's lock together with the host found under it.
// The lock is held even when the host is gone, and it is released when the Caller goes out of
// scope, so self must not be used beyond that.
struct AudioServerHost::Caller
{
    std::unique_lock<std::recursive_mutex> lock;
    AudioServerHost* self = nullptr;
    AudioServerHost* operator->() const { return self; }
    explicit operator bool() const { return self != nullptr; }
};

namespace {

// A property-list value: a string (also for numbers and booleans), a
// dictionary or an array.
struct PlistEntry;
struct PlistValue
{
    enum Kind { String, Dict, Array } kind = String;
    std::string text;
    // A vector may hold a type that is complete only later; a pair may not.
    std::vector<PlistEntry> dict;
    std::vector<PlistValue> array;

    const PlistValue* find(const std::string& key) const;
};

struct PlistEntry
{
    std::string key;
    PlistValue value;
};

// Searches in document order, so the first of two equal keys wins. The pointer leads into this
// value's own vector and ends with it.
const PlistValue* PlistValue::find(const std::string& key) const
{
    for (const PlistEntry& e : dict)
        if (e.key == key)
            return &e.value;
    return nullptr;
}

// Bounds the recursion of readValue, so that a deeply nested list is refused instead of exhausting
// the stack. The root counts as 0: a value at depth 32 is still read, one at 33 is not.
constexpr int kMaxDepth = 32;

// Expects the reader on a value's start element and leaves it on the matching end element, which
// lets the loops of an enclosing dictionary or array go on with the next sibling. On false, out
// may be partly filled.
bool readValue(QXmlStreamReader& xml, PlistValue* out, int depth)
{
    if (depth > kMaxDepth)
        return false;
    const QStringView name = xml.name();
    if (name == QLatin1String("dict")) {
        out->kind = PlistValue::Dict;
        std::string key;
        bool haveKey = false;
        // The loop ends both at the dictionary's end tag and on a parse error; the check after it
        // tells the two apart.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("key")) {
                key = xml.readElementText().toStdString();
                haveKey = true;
                continue;
            }
            // A value needs a key of its own before it. After <key>a</key><string>x</string>, a
            // second <string> finds haveKey false and the whole list is refused.
            if (!haveKey)
                return false;
            PlistValue v;
            if (!readValue(xml, &v, depth + 1))
                return false;
            out->dict.push_back(PlistEntry{key, std::move(v)});
            haveKey = false;
        }
        // A key still waiting here had no value after it, which also makes the dictionary
        // malformed.
        return !xml.hasError() && !haveKey;
    }
    if (name == QLatin1String("array")) {
        out->kind = PlistValue::Array;
        while (xml.readNextStartElement()) {
            PlistValue v;
            if (!readValue(xml, &v, depth + 1))
                return false;
            out->array.push_back(std::move(v));
        }
        return !xml.hasError();
    }
    // Booleans carry their value in the element name, so the name becomes the text. Skipping the
    // element consumes its end tag, as readElementText does for the other scalars.
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        out->text = name.toString().toStdString();
        xml.skipCurrentElement();
        return !xml.hasError();
    }
    if (name == QLatin1String("string") || name == QLatin1String("integer") || name == QLatin1String("real")
        || name == QLatin1String("date") || name == QLatin1String("data")) {
        out->text = xml.readElementText().toStdString();
        return !xml.hasError();
    }
    return false;
}

// Compares parsed UUIDs rather than their spelling. Text that gives no UUID equals nothing, not
// even the same text.
bool sameUUID(const std::string& a, const char* b)
{
    CFStringRef sa = CFStringCreateWithCString(nullptr, a.c_str(), kCFStringEncodingUTF8);
    CFStringRef sb = CFStringCreateWithCString(nullptr, b, kCFStringEncodingUTF8);
    CFUUIDRef ua = CFUUIDCreateFromString(nullptr, sa);
    CFUUIDRef ub = CFUUIDCreateFromString(nullptr, sb);
    const bool same = ua && ub && CFEqual(ua, ub);
    // The create functions hand over references the caller owns; the ones that came back null are
    // passed over, since CFRelease does not accept null.
    for (CFTypeRef r : {CFTypeRef(sa), CFTypeRef(sb), CFTypeRef(ua), CFTypeRef(ub)})
        if (r)
            CFRelease(r);
    return same;
}

// Expects a well-formed UUID such as the interface constant load passes. The bytes are returned by
// value, so they outlive the objects released here.
CFUUIDBytes uuidBytes(const char* text)
{
    CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    CFUUIDRef u = CFUUIDCreateFromString(nullptr, s);
    const CFUUIDBytes bytes = CFUUIDGetUUIDBytes(u);
    CFRelease(u);
    CFRelease(s);
    return bytes;
}

// Turns a null label into an empty string, as a std::string cannot be built from null.
std::string currentLabel()
{
    const char* label = dispatch_current_queue_label();
    return label ? label : "";
}

} // namespace

// Fills info only on success; a failure leaves it as it was and puts the reason in error, if one
// was given.
bool AudioServerHost::readInfoPlist(const QByteArray& bytes, BundleInfo* info, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return fail("not a property list");
    if (!xml.readNextStartElement())
        return fail("an empty property list");
    PlistValue root;
    if (!readValue(xml, &root, 0) || root.kind != PlistValue::Dict)
        return fail("the property list is malformed or not a dictionary");
    // A missing key and a key whose value is a dictionary or array both give an empty string, so
    // the check below treats them alike. The version may stay empty.
    auto stringOf = [&root](const char* key) {
        const PlistValue* v = root.find(key);
        return v && v->kind == PlistValue::String ? v->text : std::string();
    };
    BundleInfo out;
    out.identifier = stringOf("CFBundleIdentifier");
    out.version = stringOf("CFBundleShortVersionString");
    out.executable = stringOf("CFBundleExecutable");
    if (out.identifier.empty() || out.executable.empty())
        return fail("CFBundleIdentifier or CFBundleExecutable missing");
    // load appends this name to Contents/Linux, and a slash or ".." could lead out of that folder.
    if (out.executable.find('/') != std::string::npos || out.executable == "..")
        return fail("CFBundleExecutable is not a plain name");
    const PlistValue* types = root.find("CFPlugInTypes");
    const PlistValue* factories = root.find("CFPlugInFactories");
    if (!types || types->kind != PlistValue::Dict || !factories || factories->kind != PlistValue::Dict)
        return fail("CFPlugInTypes or CFPlugInFactories missing");
    // Two steps lead to the function name: the type's array lists factory UUIDs, and
    // CFPlugInFactories maps a UUID to a function. The first listed factory with a non-empty name
    // is taken; one without a match is passed over for the next.
    for (const auto& [type, list] : types->dict) {
        if (!sameUUID(type, kAudioServerPlugInTypeUUIDString) || list.kind != PlistValue::Array)
            continue;
        for (const PlistValue& factory : list.array)
            for (const auto& [uuid, name] : factories->dict)
                if (factory.kind == PlistValue::String && name.kind == PlistValue::String && !name.text.empty()
                    && sameUUID(uuid, factory.text.c_str())) {
                    out.factoryName = name.text;
                    *info = out;
                    return true;
                }
    }
    return fail("no factory for the audio server plug-in type");
}

// The table is allocated apart from the host because the plug-in keeps its address. The owner is
// set before the table can be given to anyone.
AudioServerHost::AudioServerHost() : m_table(new Table)
{
    m_table->host = {&onPropertiesChanged, &onCopyFromStorage, &onWriteToStorage, &onDeleteFromStorage,
                     &onRequestChange};
    m_table->owner = this;
}

AudioServerHost::~AudioServerHost()
{
    {
        // Taking the lock waits for a callback in progress on another thread; later ones find no
        // owner. It must be released before the performer is joined, since a driver call running
        // there may itself be waiting for this lock in a callback.
        std::lock_guard<std::recursive_mutex> alive(m_table->mutex);
        m_table->owner = nullptr;
    }
    if (m_tableHandedOut) {
        // The plug-in still holds it: the process keeps it, reachable, until
        // it ends (never freed while a plug-in thread may call through it).
        static auto* keptMutex = new std::mutex;
        // Allocated and not deleted, so that no static destructor frees the tables at process exit
        // while plug-in threads still run.
        static auto* kept = new std::vector<std::unique_ptr<Table>>;
        std::lock_guard<std::mutex> keep(*keptMutex);
        kept->push_back(std::move(m_table));
    }
    {
        // Requests still queued are dropped; one already being performed runs to its end before
        // the join returns. Storage is released only after that.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_toPerform.clear();
        m_changed.notify_all();
    }
    if (m_performer.joinable())
        m_performer.join();
    for (auto& [key, value] : m_storage)
        CFRelease(value);
    // The library stays loaded: its threads and objects may outlive the host.
}

// Works through the steps in order and stops at the first failure. The driver, library and bundle
// members are set only at the very end, so a non-null m_driver means that Initialize succeeded.
bool AudioServerHost::load(const std::string& bundleFolder, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    bool read = false;
    const QString plist = QFile::decodeName(QByteArray::fromStdString(bundleFolder + "/Contents/Info.plist"));
    const QByteArray bytes = OrvRegularFile::readAll(plist, &read);
    if (!read)
        return fail("no Contents/Info.plist in " + bundleFolder);
    BundleInfo info;
    std::string why;
    if (!readInfoPlist(bytes, &info, &why))
        return fail(why);
    std::string executable = bundleFolder + "/Contents/Linux/" + info.executable;
    // The name may be given with or without its ending: "Foo" becomes "Foo.so", while "Foo.so"
    // stays as it is.
    if (executable.size() < 3 || executable.compare(executable.size() - 3, 3, ".so") != 0)
        executable += ".so";
    // Comes before dlopen, so the bundle is already registered when the library's constructors
    // run.
    CFBundleRegistry::registerBundle(info.identifier.c_str(), bundleFolder.c_str());
    // RTLD_NOW makes an unresolved symbol fail here, with a reason, rather than at a later call.
    // RTLD_LOCAL keeps the plug-in's symbols from being used to resolve those of libraries loaded
    // later.
    void* library = dlopen(executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fail(std::string("cannot load the executable: ") + dlerror());
    auto factory = reinterpret_cast<CFPlugInFactoryFunction>(dlsym(library, info.factoryName.c_str()));
    if (!factory)
        return fail("the executable has no function " + info.factoryName);
    CFStringRef typeText = CFStringCreateWithCString(nullptr, kAudioServerPlugInTypeUUIDString, kCFStringEncodingUTF8);
    CFUUIDRef type = CFUUIDCreateFromString(nullptr, typeText);
    void* made = factory(kCFAllocatorDefault, type);
    CFRelease(type);
    CFRelease(typeText);
    if (!made)
        return fail("the factory answered no driver");
    // A driver reference points to a pointer to the function table, hence the
    // (*driver)->Call(driver, ...) form used throughout.
    auto* unknown = static_cast<AudioServerPlugInDriverRef>(made);
    void* asked = nullptr;
    if ((*unknown)->QueryInterface(made, uuidBytes(kAudioServerPlugInDriverInterfaceUUIDString), &asked) != 0 || !asked)
        return fail("the plug-in has no driver interface");
    auto* driver = static_cast<AudioServerPlugInDriverRef>(asked);
    // Set before Initialize, not after it: a plug-in that fails there may already have stored the
    // reference, so the table must be kept in that case too.
    m_tableHandedOut = true;
    const OSStatus r = (*driver)->Initialize(driver, &m_table->host);
    if (r != 0)
        return fail("Initialize failed with " + std::to_string(r));
    m_library = library;
    m_driver = driver;
    m_info = info;
    return true;
}

OSStatus AudioServerHost::startIO(AudioObjectID device, uint32_t clientID)
{
    if (!m_driver)
        return kAudioHardwareNotRunningError;
    // Keeps a configuration change from running between the driver's start and the entry in
    // m_running; otherwise the change would miss this client and not stop it.
    std::lock_guard<std::mutex> control(m_ioControlMutex);
    const OSStatus r = (*m_driver)->StartIO(m_driver, device, clientID);
    if (r == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only a successful start is remembered. A client that starts twice is listed twice, and
        // each stopIO takes one entry away.
        m_running[device].push_back(clientID);
    }
    return r;
}

// Writes target only when every property was answered, so a failed lookup leaves the caller's
// value intact.
OSStatus AudioServerHost::lookUpIOTarget(AudioObjectID device, IOTarget* target) const
{
    if (!m_driver)
        return kAudioHardwareNotRunningError;
    auto* d = m_driver;
    // The device's first stream, its direction (1: input) and the device's rate.
    uint32_t size = 0;
    const AudioObjectPropertyAddress streams{CAFourCC("stm#"), kAudioObjectPropertyScopeGlobal,
                                             kAudioObjectPropertyElementMain};
    AudioObjectID stream = 0;
    // The property is a list, but there is room for a single ID. An answer of another size, such
    // as 0 bytes from a device without streams, is refused below.
    OSStatus r = (*d)->GetPropertyData(d, device, 0, &streams, 0, nullptr, sizeof stream, &size, &stream);
    if (r != 0)
        return r;
    if (size != sizeof stream)
        return kAudioHardwareBadStreamError;
    const AudioObjectPropertyAddress direction{CAFourCC("sdir"), kAudioObjectPropertyScopeGlobal,
                                               kAudioObjectPropertyElementMain};
    uint32_t isInput = 0;
    if ((r = (*d)->GetPropertyData(d, stream, 0, &direction, 0, nullptr, sizeof isInput, &size, &isInput)) != 0)
        return r;
    const AudioObjectPropertyAddress rateAddress{CAFourCC("nsrt"), kAudioObjectPropertyScopeGlobal,
                                                 kAudioObjectPropertyElementMain};
    Float64 rate = 0;
    r = (*d)->GetPropertyData(d, device, 0, &rateAddress, 0, nullptr, sizeof rate, &size, &rate);
    if (r != 0)
        return r;
    // Written as a negation so that NaN is refused along with zero and negative rates; the rate is
    // a divisor later on.
    if (!(rate > 0))
        return kAudioHardwareIllegalOperationError;
    *target = IOTarget{device, stream, isInput == 1, rate};
    return kAudioHardwareNoError;
}

uint64_t AudioServerHost::now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

OSStatus AudioServerHost::runCycle(AudioObjectID device, uint32_t frames, void* buffer)
{
    IOTarget target;
    const OSStatus r = lookUpIOTarget(device, &target);
    if (r != 0)
        return r;
    return runCycle(target, frames, buffer, 0);
}

// Reports the first failing step. Since 0 as host time means "take the clock now", it cannot stand
// for a real time. The buffer must hold frames * 8 bytes.
OSStatus AudioServerHost::runCycle(const IOTarget& target, uint32_t frames, void* buffer, uint64_t now)
{
    if (!m_driver)
        return kAudioHardwareNotRunningError;
    if (!(target.rate > 0))
        return kAudioHardwareIllegalOperationError;
    auto* d = m_driver;
    const AudioObjectID device = target.device;
    Float64 zeroSample = 0;
    uint64_t zeroHost = 0;
    uint64_t seed = 0;
    OSStatus r = (*d)->GetZeroTimeStamp(d, device, 0, &zeroSample, &zeroHost, &seed);
    if (r != 0)
        return r;
    if (target.input && zeroSample == 0 && zeroHost == 0) {
        std::memset(buffer, 0, size_t(frames) * 8);
        return kAudioHardwareNoError;
    }
    if (now == 0)
        now = AudioServerHost::now();
    const Float64 ticksPerFrame = 1.0e9 / target.rate;
    // Counts on from the device's last zero time stamp. At 48000 Hz a frame lasts 20833.33 ns;
    // with zero sample 16384 and now 10666667 ns after it, 16384 + 512.00002 rounds to 16896. For
    // 512 frames the input time is then 16384 and the output time 17408. Converting before
    // subtracting lets a time earlier than the zero stamp come out negative instead of wrapping.
    const Float64 current = std::floor(zeroSample + (Float64(now) - Float64(zeroHost)) / ticksPerFrame + 0.5);

    AudioServerPlugInIOCycleInfo cycle{};
    // fetch_add returns the value before the addition, so the first cycle is number 1. Several I/O
    // threads may share the counter; relaxed order is enough because nothing else is published
    // through it.
    cycle.mIOCycleCounter = m_cycles.fetch_add(1, std::memory_order_relaxed) + 1;
    cycle.mNominalIOBufferFrameSize = frames;
    cycle.mCurrentTime.mSampleTime = current;
    cycle.mCurrentTime.mHostTime = now;
    cycle.mInputTime.mSampleTime = current - frames;
    cycle.mOutputTime.mSampleTime = current + frames;
    cycle.mMainHostTicksPerFrame = ticksPerFrame;
    cycle.mDeviceHostTicksPerFrame = ticksPerFrame;
    const uint32_t operation = target.input ? CAFourCC("read") : CAFourCC("rite");
    bool willDo = false;
    bool inPlace = false;
    r = (*d)->WillDoIOOperation(d, device, 0, operation, &willDo, &inPlace);
    // A driver that declines the operation is no error: r is 0 then, and the buffer is left
    // untouched.
    if (r != 0 || !willDo)
        return r;
    if ((r = (*d)->BeginIOOperation(d, device, 0, operation, frames, &cycle)) != 0)
        return r;
    r = (*d)->DoIOOperation(d, device, target.stream, 0, operation, frames, &cycle, buffer, nullptr);
    // End is called even when Do failed, so that each successful Begin has its End. The error from
    // Do takes precedence over the one from End.
    const OSStatus end = (*d)->EndIOOperation(d, device, 0, operation, frames, &cycle);
    return r != 0 ? r : end;
}

// The thread starts in the body, once all members it reads are initialised. Host and client are
// kept by reference and must outlive this object.
AudioServerHost::IOThread::IOThread(AudioServerHost& host, const IOTarget& target, uint32_t frames,
                                    IOClient& client)
    : m_host(host), m_target(target), m_frames(frames), m_client(client), m_buffer(size_t(frames) * 8, 0)
{
    m_thread = std::thread([this] { run(); });
}

AudioServerHost::IOThread::~IOThread()
{
    stop();
}

// May be called repeatedly. Called on the I/O thread itself, for instance from a client callback,
// it only sets the flag, as a thread cannot join itself. From elsewhere it can wait until the next
// deadline, about 10.7 ms for 512 frames at 48000 Hz, and for a cycle in progress.
void AudioServerHost::IOThread::stop()
{
    m_stop.store(true);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void AudioServerHost::IOThread::run()
{
    // The ring's length: a thread further behind than this has lost its place.
    constexpr uint64_t kRingFrames = 16384;
    // A rate that is not positive gives 0, which keeps the loop below from running at all.
    const Float64 ticksPerFrame = m_target.rate > 0 ? 1.0e9 / m_target.rate : 0.0;
    // At 48000 Hz this is 16384 * 20833.33 ns, about 341 ms.
    const uint64_t lostAfter = uint64_t(Float64(kRingFrames) * ticksPerFrame);
    uint64_t origin = AudioServerHost::now();
    uint64_t k = 0;
    while (!m_stop.load(std::memory_order_acquire) && ticksPerFrame > 0) {
        // Worked out from the origin each time, so rounding does not add up. With 512 frames at
        // 48000 Hz, k = 3 gives exactly 32000000 ns, whereas adding a rounded period of 10666667
        // three times would give 32000001.
        const uint64_t deadline = origin + uint64_t(std::llround(Float64(k) * Float64(m_frames) * ticksPerFrame));
        timespec at{time_t(deadline / 1000000000ull), long(deadline % 1000000000ull)};
        // clock_nanosleep returns its error instead of setting errno. The deadline is absolute, so
        // sleeping again after a signal adds no delay, and a deadline already past returns at
        // once: a thread slightly late catches up with back-to-back cycles.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        // Checked again because stop may have been called during the sleep.
        if (m_stop.load(std::memory_order_acquire))
            break;
        if (!m_target.input)
            m_client.fillOutput(m_buffer.data(), m_frames);
        const OSStatus r = m_host.runCycle(m_target, m_frames, m_buffer.data(), deadline);
        m_client.cycleEnded(m_buffer.data(), m_frames, r);
        ++k;
        const uint64_t late = AudioServerHost::now();
        // Too far behind to catch up: the next cycle, with k = 0, is due immediately, and the
        // missed ones are skipped.
        if (late > deadline + lostAfter) {
            origin = late;
            k = 0;
        }
    }
}

OSStatus AudioServerHost::stopIO(AudioObjectID device, uint32_t clientID)
{
    if (!m_driver)
        return kAudioHardwareNotRunningError;
    std::lock_guard<std::mutex> control(m_ioControlMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto& clients = m_running[device];
        auto it = std::find(clients.begin(), clients.end(), clientID);
        // Not started here, or ended by a change: the device counts it no more.
        if (it == clients.end())
            return kAudioHardwareNoError;
        // Removed before the driver is called, so the client is forgotten even if StopIO fails.
        // The state lock ends with this block because the driver may call back during StopIO.
        clients.erase(it);
    }
    return (*m_driver)->StopIO(m_driver, device, clientID);
}

// The cast relies on the host interface being the first member of Table. The mutex is recursive
// because a plug-in may call the host again on the same thread from inside a callback, for example
// when an observer calls the driver.
AudioServerHost::Caller AudioServerHost::from(AudioServerPlugInHostRef host)
{
    Caller caller;
    if (!host)
        return caller;
    auto* table = const_cast<Table*>(reinterpret_cast<const Table*>(host));
    caller.lock = std::unique_lock<std::recursive_mutex>(table->mutex);
    caller.self = table->owner;
    return caller;
}

OSStatus AudioServerHost::onPropertiesChanged(AudioServerPlugInHostRef host, AudioObjectID object, uint32_t count,
                                              const AudioObjectPropertyAddress* addresses)
{
    Caller self = from(host);
    if (!self || (count && !addresses))
        return kAudioHardwareIllegalOperationError;
    // Built before the state lock is taken. The addresses are copied, as the plug-in's array need
    // only last for the call.
    PropertiesChangedCall call{object, std::vector<AudioObjectPropertyAddress>(addresses, addresses + count),
                               std::this_thread::get_id(), currentLabel(),
                               uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::steady_clock::now().time_since_epoch())
                                            .count())};
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // Recording off affects only the list; waiting threads are still woken and the observer is
        // still told.
        if (self->m_recording)
            self->m_properties.push_back(call);
        self->m_changed.notify_all();
    }
    // The state lock is free again here, so the observer may read the host's records.
    std::lock_guard<std::recursive_mutex> observing(self->m_observerMutex);
    if (self->m_propertiesObserver)
        self->m_propertiesObserver(object, call.addresses);
    return 0;
}

// Both are replaced together. An empty function switches its notification off, since each is
// tested before it is called.
void AudioServerHost::setObservers(PropertiesObserver properties, PerformedObserver performed)
{
    std::lock_guard<std::recursive_mutex> observing(m_observerMutex);
    m_propertiesObserver = std::move(properties);
    m_performedObserver = std::move(performed);
}

void AudioServerHost::setRecording(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording = on;
    if (!on)
        m_properties.clear();
}

// A key that is not stored is a success with null data. A value found is retained for the plug-in,
// which then owns that reference.
OSStatus AudioServerHost::onCopyFromStorage(AudioServerPlugInHostRef host, CFStringRef key, CFTypeRef* data)
{
    Caller self = from(host);
    if (!self || !key || !data)
        return kAudioHardwareIllegalOperationError;
    std::vector<char> name(size_t(CFStringGetLength(key)) + 1);
    CFStringGetCString(key, name.data(), CFIndex(name.size()), kCFStringEncodingUTF8);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    auto it = self->m_storage.find(name.data());
    *data = it == self->m_storage.end() ? nullptr : CFRetain(it->second);
    return 0;
}

OSStatus AudioServerHost::onWriteToStorage(AudioServerPlugInHostRef host, CFStringRef key, CFTypeRef data)
{
    Caller self = from(host);
    if (!self || !key || !data)
        return kAudioHardwareIllegalOperationError;
    std::vector<char> name(size_t(CFStringGetLength(key)) + 1);
    CFStringGetCString(key, name.data(), CFIndex(name.size()), kCFStringEncodingUTF8);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    // For a new key the map creates a null slot, so there is nothing to release; for a known key
    // the storage gives up its reference to the old value.
    CFTypeRef& slot = self->m_storage[name.data()];
    if (slot)
        CFRelease(slot);
    slot = CFRetain(data);
    return 0;
}

// Deleting a key that is not stored also succeeds.
OSStatus AudioServerHost::onDeleteFromStorage(AudioServerPlugInHostRef host, CFStringRef key)
{
    Caller self = from(host);
    if (!self || !key)
        return kAudioHardwareIllegalOperationError;
    std::vector<char> name(size_t(CFStringGetLength(key)) + 1);
    CFStringGetCString(key, name.data(), CFIndex(name.size()), kCFStringEncodingUTF8);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    auto it = self->m_storage.find(name.data());
    if (it != self->m_storage.end()) {
        CFRelease(it->second);
        self->m_storage.erase(it);
    }
    return 0;
}

// Success means only that the request was queued. Its result is found later in the request record
// or through the performed observer.
OSStatus AudioServerHost::onRequestChange(AudioServerPlugInHostRef host, AudioObjectID device, uint64_t action,
                                          void* info)
{
    Caller self = from(host);
    if (!self)
        return kAudioHardwareIllegalOperationError;
    std::lock_guard<std::mutex> lock(self->m_mutex);
    if (self->m_stopping)
        return kAudioHardwareNotRunningError;
    self->m_requests.push_back({device, action, info, std::this_thread::get_id(), currentLabel()});
    // Performed later, on the host's own thread, as a server does.
    self->m_toPerform.push_back(self->m_requests.size() - 1);
    if (!self->m_performer.joinable()) {
        AudioServerHost* owner = self.self;
        // The raw pointer holds because the destructor joins this thread. The new thread first
        // waits for the state lock held here, so it finds the request already queued.
        self->m_performer = std::thread([owner] { owner->performRequests(); });
    }
    self->m_changed.notify_all();
    return 0;
}

void AudioServerHost::performRequests()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_toPerform.empty(); });
        // Tested before the queue, so stopping wins over requests still waiting.
        if (m_stopping)
            return;
        const size_t index = m_toPerform.front();
        m_toPerform.pop_front();
        // perform takes this lock itself, and the driver may request another change meanwhile,
        // which is then queued behind.
        lock.unlock();
        perform(index);
        lock.lock();
    }
}

// An empty function brings back the default, where a change restarts the I/O.
void AudioServerHost::endIOOnConfigurationChange(EndingObserver ending)
{
    std::lock_guard<std::recursive_mutex> observing(m_observerMutex);
    m_endingObserver = std::move(ending);
}

// Runs on the performer thread. The control lock is held to the end, including the observer calls,
// so an observer must not call startIO or stopIO from here: that mutex is not recursive.
void AudioServerHost::perform(size_t index)
{
    std::lock_guard<std::mutex> control(m_ioControlMutex);
    bool ending = false;
    {
        std::lock_guard<std::recursive_mutex> observing(m_observerMutex);
        // Read once, so that erasing the clients and not restarting them follow the same decision
        // even if the observer is replaced halfway.
        ending = bool(m_endingObserver);
    }
    ConfigurationRequest request;
    std::vector<uint32_t> clients;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied, because another request may make the vector move while the driver runs without
        // the lock.
        request = m_requests[index];
        clients = m_running[request.device];
        // With the entries gone, a client's later stopIO finds nothing and does not stop the
        // device a second time. Without an ending observer they stay, as the same clients are
        // started again below.
        if (ending)
            m_running.erase(request.device);
    }
    if (ending) {
        std::lock_guard<std::recursive_mutex> observing(m_observerMutex);
        if (m_endingObserver)
            m_endingObserver(request.device, request.action);
    }
    for (uint32_t c : clients)
        (*m_driver)->StopIO(m_driver, request.device, c);
    const OSStatus r =
        (*m_driver)->PerformDeviceConfigurationChange(m_driver, request.device, request.action, request.info);
    // Runs whatever the change answered, so a refused change leaves the clients started again too.
    if (!ending)
        for (uint32_t c : clients)
            (*m_driver)->StartIO(m_driver, request.device, c);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Waiters are woken before the performed observer is told, so waitForPerformedRequests may
        // return before that observer has run.
        m_requests[index].performed = true;
        m_requests[index].result = r;
        m_changed.notify_all();
    }
    std::lock_guard<std::recursive_mutex> observing(m_observerMutex);
    if (m_performedObserver)
        m_performedObserver(request.device, request.action, r);
}

// Returns a copy taken under the lock, since plug-in threads may add to the list at any moment.
std::vector<AudioServerHost::PropertiesChangedCall> AudioServerHost::propertiesChanged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_properties;
}

std::vector<AudioServerHost::ConfigurationRequest> AudioServerHost::configurationRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// Leaves the requests alone, because m_toPerform refers to them by position.
void AudioServerHost::clearRecords()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_properties.clear();
}

// Counts what the list holds now, including calls from before the wait; if there are enough, it
// returns at once. With recording off nothing is added, so a count above 0 runs into the timeout.
bool AudioServerHost::waitForPropertiesChanged(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_properties.size() >= count; });
}

// Counts requests over the host's whole life, whatever their result. To wait for one more after
// two performed requests, pass 3, not 1.
bool AudioServerHost::waitForPerformedRequests(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return size_t(std::count_if(m_requests.begin(), m_requests.end(),
                                    [](const ConfigurationRequest& r) { return r.performed; }))
               >= count;
    });
}
