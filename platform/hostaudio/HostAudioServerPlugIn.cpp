/*
 * Mirrors the devices of an audio server plug-in loaded into this process among the host's devices
 * and turns reads and writes on host ids into property calls on plug-in ids. attach() loads the
 * plug-in or takes a new reference, opens a call gate, joins as a client and runs sync(), which
 * builds the mirror list. Later plug-in notices either queue another sync() or become host
 * notices. Property calls run inside a Call, so detach() can close the gate, wait for them, then
 * empty the list. The list has its own mutex, which is not held while the plug-in is called.
 */
#include "HostAudioServerPlugIn.h"

#include "AudioServerHost.h"
#include "CoreFoundation.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QLoggingCategory>

#include <algorithm>

#include <cstring>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHostAudio, "orv.platform.hostaudio")

namespace HostAudio {

namespace {

constexpr quint32 kGlobal = kAudioObjectPropertyScopeGlobal;
// Selectors are four characters long; the trailing blank in codes such as "uid " and "pft " is one
// of the four.
constexpr quint32 kDeviceList = CAFourCC("dev#");
constexpr quint32 kName = CAFourCC("lnam");
constexpr quint32 kManufacturer = CAFourCC("lmak");
constexpr quint32 kDeviceUid = CAFourCC("uid ");
constexpr quint32 kModelUid = CAFourCC("muid");
constexpr quint32 kIsAlive = CAFourCC("livn");
constexpr quint32 kStreams = CAFourCC("stm#");
constexpr quint32 kControls = CAFourCC("ctrl");
constexpr quint32 kNominalRate = CAFourCC("nsrt");
constexpr quint32 kDirection = CAFourCC("sdir");
constexpr quint32 kPhysicalFormat = CAFourCC("pft ");
constexpr quint32 kVirtualFormat = CAFourCC("sfmt");
constexpr quint32 kPhysicalFormats = CAFourCC("pfta");
constexpr quint32 kScalarValue = CAFourCC("lcsv");
constexpr quint32 kDecibelValue = CAFourCC("lcdv");
constexpr quint32 kBooleanValue = CAFourCC("bcvl");
// Capacity of the id buffers: 64 ids of 4 bytes, so a list read offers the plug-in 256 bytes.
constexpr int kMaxIds = 64;
constexpr int kMaxFormats = 16;
// Detaching waits this long for calls in progress; each call is bounded by
// the plug-in's own waits (its driver requests give up after 2 s).
constexpr int kDetachWaitMs = 10000;

// The plug-in keeps the host it was initialised with for the rest of the
// process, so the host core outlives every attachment: made once, never freed.
struct ProcessHost
{
    // Held from the folder check in attach() until the plug-in is loaded or referenced, so two
    // attachments cannot both create the host or load a bundle.
    QMutex mutex;
    AudioServerHost* host = nullptr;
    // A cleaned absolute path, set only after a successful load.
    QString folder; // the bundle it loaded
};

ProcessHost& processHost()
{
    // Allocated on first use and left on the heap, so no static destructor takes it away while the
    // process ends.
    static ProcessHost* p = new ProcessHost;
    return *p;
}

// A plug-in status as the host's: a departed object, an unknown property,
// or a refusal.
int statusOf(OSStatus status)
{
    switch (status) {
    case kAudioHardwareNoError:
        return Ok;
    case kAudioHardwareBadObjectError:
    case kAudioHardwareBadDeviceError:
    case kAudioHardwareBadStreamError:
        return BadObject;
    case kAudioHardwareUnknownPropertyError:
        return BadProperty;
    // Any other plug-in error, a refused value or a failed operation alike, reaches callers as
    // Unsupported.
    default:
        return Unsupported;
    }
}

StreamFormat formatOf(const AudioStreamBasicDescription& d)
{
    StreamFormat f;
    // The reserved field is not copied and stays 0.
    f.sampleRate = d.mSampleRate;
    f.formatId = d.mFormatID;
    f.formatFlags = d.mFormatFlags;
    f.bytesPerPacket = d.mBytesPerPacket;
    f.framesPerPacket = d.mFramesPerPacket;
    f.bytesPerFrame = d.mBytesPerFrame;
    f.channelsPerFrame = d.mChannelsPerFrame;
    f.bitsPerChannel = d.mBitsPerChannel;
    return f;
}

AudioStreamBasicDescription descriptionOf(const StreamFormat& f)
{
    // Zeroing the whole description first also clears its reserved field, which is not set below.
    AudioStreamBasicDescription d{};
    d.mSampleRate = f.sampleRate;
    d.mFormatID = f.formatId;
    d.mFormatFlags = f.formatFlags;
    d.mBytesPerPacket = f.bytesPerPacket;
    d.mFramesPerPacket = f.framesPerPacket;
    d.mBytesPerFrame = f.bytesPerFrame;
    d.mChannelsPerFrame = f.channelsPerFrame;
    d.mBitsPerChannel = f.bitsPerChannel;
    return d;
}

} // namespace

// One scoped pass through the call gate. Callers test it before they use the plug-in; false means
// the bridge is not attached or is detaching.
class ServerPlugInBridge::Call
{
public:
    explicit Call(const ServerPlugInBridge& b) : m_b(b), m_ok(b.enter()) {}
    ~Call()
    {
        if (m_ok)
            m_b.leave();
    }
    explicit operator bool() const { return m_ok; }

private:
    const ServerPlugInBridge& m_b;
    // Remembers whether this object was counted. The gate may close while the call runs, and the
    // destructor must still give back exactly what the constructor took.
    bool m_ok;
};

ServerPlugInBridge::ServerPlugInBridge(System& system) : m_system(system), m_pid(qint64(::getpid())) {}

ServerPlugInBridge::~ServerPlugInBridge() = default;

bool ServerPlugInBridge::enter() const
{
    // The test and the count share one lock, so detach() cannot see zero calls while another
    // thread sits between passing the test and being counted.
    QMutexLocker l(&m_callMutex);
    if (!m_open)
        return false;
    ++m_calls;
    return true;
}

void ServerPlugInBridge::leave() const
{
    QMutexLocker l(&m_callMutex);
    // Only the last call out wakes detach(), which waits for the count to reach zero.
    if (--m_calls == 0)
        m_callsDone.wakeAll();
}

// Returns Ok, or Unsupported with the reason in `error`. Observers are set before loading, so a
// device-list notice may queue a sync() while the gate is still closed. That job does nothing, and
// the sync() at the end of this method picks up what it would have found.
int ServerPlugInBridge::attach(const QString& bundleFolder, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return int(Unsupported);
    };
    ProcessHost& p = processHost();
    {
        QMutexLocker l(&p.mutex);
        // Makes different spellings of one folder compare equal: "/a/x/../b.driver" becomes
        // "/a/b.driver". Symbolic links are not resolved.
        const QString folder = QDir::cleanPath(QDir(bundleFolder).absolutePath());
        // Only a loaded driver ties the process to its folder; after a failed load another bundle
        // may still be tried.
        if (p.host && p.host->driver() && p.folder != folder)
            return fail(QStringLiteral("another plug-in bundle is loaded: ") + p.folder);
        if (!p.host)
            p.host = new AudioServerHost;
        m_host = p.host;
        // Notices from the moment the plug-in is initialised; this host runs
        // for long, so it records nothing.
        m_host->setRecording(false);
        // The bridge must be owned by a shared_ptr, otherwise this pointer is empty and the
        // observers drop each notice. It is weak because the host core outlives the bridge;
        // locking it keeps the bridge alive for the length of one notice.
        const std::weak_ptr<ServerPlugInBridge> self = weak_from_this();
        m_host->setObservers(
            [self](AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses) {
                if (auto b = self.lock()) {
                    std::vector<quint32> selectors;
                    // Scope and element are dropped here; the translation to host notices looks at
                    // selectors alone.
                    for (const AudioObjectPropertyAddress& a : addresses)
                        selectors.push_back(a.mSelector);
                    b->onPropertiesChanged(object, selectors);
                }
            },
            [self](AudioObjectID device, uint64_t, OSStatus result) {
                if (auto b = self.lock())
                    b->onPerformed(device, int(result));
            });
        if (!m_host->driver()) {
            std::string why;
            if (!m_host->load(folder.toStdString(), &why)) {
                m_host->setObservers({}, {});
                return fail(QString::fromStdString(why));
            }
            p.folder = folder;
        } else {
            // Loaded by an earlier attachment, which released its reference.
            AudioServerPlugInDriverRef d = m_host->driver();
            (*d)->AddRef(d);
        }
    }
    {
        // The gate opens only once a driver is present, because calls behind it use
        // m_host->driver() without a null check.
        QMutexLocker l(&m_callMutex);
        m_open = true;
    }
    AudioServerPlugInDriverRef d = m_host->driver();
    // Created here, so it is owned here and released once the call has returned.
    CFStringRef bundleId = CFStringCreateWithCString(nullptr, kApplicationBundleId, kCFStringEncodingUTF8);
    // detach() must name the client with the same id 1 and process id to remove it again.
    const AudioServerPlugInClientInfo client{1, pid_t(m_pid), true, bundleId};
    const OSStatus added = (*d)->AddDeviceClient(d, kAudioObjectPlugInObject, &client);
    CFRelease(bundleId);
    // A refusal is logged and attaching goes on; the devices are still mirrored.
    if (added != 0)
        qCWarning(lcHostAudio).noquote() << "[HostAudio] the server plug-in refused the application's client:"
                                         << added;
    // Runs on the caller's thread, so the mirrors are in place when attach() returns.
    sync();
    return Ok;
}

// Undoes attach() in order: gate, observers, mirrors, client, reference. Without an open
// attachment it returns at once and leaves m_host alone. It must not be called from inside a Call,
// since it would wait for its own count until the bound runs out.
void ServerPlugInBridge::detach()
{
    {
        QMutexLocker l(&m_callMutex);
        if (!m_open)
            return;
        // Closed before waiting, so no new call can enter and the count can only fall.
        m_open = false;
        // One deadline for the whole loop: an early wake-up resumes the remaining time instead of
        // starting another 10 seconds. When it expires, detaching continues after the warning.
        QDeadlineTimer bound(kDetachWaitMs);
        while (m_calls > 0)
            if (!m_callsDone.wait(&m_callMutex, bound))
                break;
        if (m_calls > 0)
            qCWarning(lcHostAudio).noquote() << "[HostAudio] calls into the server plug-in still running:" << m_calls;
    }
    // No notice of the plug-in reaches this bridge any more.
    m_host->setObservers({}, {});
    QList<Mirror> gone;
    {
        // Waits for a sync() still at work, which could otherwise write its list back after the
        // swap. sync() takes these two mutexes in the same order.
        QMutexLocker sync(&m_syncMutex);
        QMutexLocker l(&m_mutex);
        gone.swap(m_mirrors);
    }
    // Posted from the local list after both locks are released; by then the ids no longer resolve.
    for (const Mirror& m : gone)
        m_system.postNotice(m.device, Property::DeviceIsAlive);
    if (!gone.isEmpty())
        m_system.postNotice(kAudioObjectPlugInObject, Property::Devices);
    // The Release() below gives back the one reference this attachment holds, from the load or
    // from AddRef().
    AudioServerPlugInDriverRef d = m_host->driver();
    CFStringRef bundleId = CFStringCreateWithCString(nullptr, kApplicationBundleId, kCFStringEncodingUTF8);
    const AudioServerPlugInClientInfo client{1, pid_t(m_pid), true, bundleId};
    (*d)->RemoveDeviceClient(d, kAudioObjectPlugInObject, &client);
    CFRelease(bundleId);
    (*d)->Release(d);
}

// ---------------------------------------------------------------- plug-in calls

int ServerPlugInBridge::get(quint32 object, quint32 selector, quint32 scope, void* data, quint32 size,
                            quint32* outSize) const
{
    // Callers hold a Call, which keeps the attachment open while the driver is in use.
    AudioServerPlugInDriverRef d = m_host->driver();
    const AudioObjectPropertyAddress address{selector, scope, kAudioObjectPropertyElementMain};
    uint32_t got = 0;
    const OSStatus r = (*d)->GetPropertyData(d, object, pid_t(m_pid), &address, 0, nullptr, size, &got, data);
    // Written on failure too, so callers look at the status before they trust the size.
    if (outSize)
        *outSize = got;
    return statusOf(r);
}

// Writes in the global scope. For a rate or format, Ok tells that the plug-in took the request;
// the notices for a performed change come through onPerformed().
int ServerPlugInBridge::set(quint32 object, quint32 selector, const void* data, quint32 size) const
{
    AudioServerPlugInDriverRef d = m_host->driver();
    const AudioObjectPropertyAddress address{selector, kGlobal, kAudioObjectPropertyElementMain};
    return statusOf((*d)->SetPropertyData(d, object, pid_t(m_pid), &address, 0, nullptr, size, data));
}

// `release` says whether the answered string is a reference handed to us. `out` changes only on
// success.
int ServerPlugInBridge::getString(quint32 object, quint32 selector, QString& out, bool release) const
{
    CFStringRef s = nullptr;
    quint32 size = 0;
    const int r = get(object, selector, kGlobal, &s, sizeof s, &size);
    if (r != Ok)
        return r;
    // The null test comes before CFGetTypeID(), which needs a real object.
    if (size != sizeof s || !s || CFGetTypeID(s) != CFStringGetTypeID())
        return Unsupported;
    // The length counts UTF-16 units, and one unit needs at most 3 bytes in UTF-8, so 4 each plus
    // the terminator is enough: 5 units get 21 bytes.
    std::vector<char> text(size_t(CFStringGetLength(s)) * 4 + 1, '\0');
    const bool ok = CFStringGetCString(s, text.data(), CFIndex(text.size()), kCFStringEncodingUTF8);
    // Released once the text is copied and before the result is tested, so a failed conversion
    // gives the reference back as well.
    if (release)
        CFRelease(s);
    if (!ok)
        return Unsupported;
    out = QString::fromUtf8(text.data());
    return Ok;
}

std::vector<quint32> ServerPlugInBridge::getIds(quint32 object, quint32 selector, quint32 scope) const
{
    quint32 ids[kMaxIds] = {};
    quint32 size = 0;
    // A failed read and an empty list both give an empty vector.
    if (get(object, selector, scope, ids, sizeof ids, &size) != Ok)
        return {};
    // The reported size is cut to whole ids and to the buffer: 12 bytes give 3 ids, and anything
    // above 256 bytes gives 64.
    return std::vector<quint32>(ids, ids + std::min<quint32>(size / 4, kMaxIds));
}

// ---------------------------------------------------------------- the mirror

bool ServerPlugInBridge::owns(ObjectId object) const
{
    QMutexLocker l(&m_mutex);
    // Device and stream ids come from the same host counter, so one search can serve both kinds
    // without confusion.
    for (const Mirror& m : m_mirrors)
        if (m.device == object || m.stream == object)
            return true;
    return false;
}

QList<ObjectId> ServerPlugInBridge::deviceIds() const
{
    QMutexLocker l(&m_mutex);
    QList<ObjectId> out;
    for (const Mirror& m : m_mirrors)
        out << m.device;
    return out;
}

// Copies the record out so the lock is gone before the caller talks to the plug-in. `out` is
// untouched when the id is unknown.
bool ServerPlugInBridge::mirrorOf(ObjectId device, Mirror& out) const
{
    QMutexLocker l(&m_mutex);
    for (const Mirror& m : m_mirrors)
        if (m.device == device) {
            out = m;
            return true;
        }
    return false;
}

bool ServerPlugInBridge::mirrorOfStream(ObjectId stream, Mirror& out) const
{
    QMutexLocker l(&m_mutex);
    for (const Mirror& m : m_mirrors)
        if (m.stream == stream) {
            out = m;
            return true;
        }
    return false;
}

// Brings the mirrors in line with the plug-in's device list. With plug-in devices 2 and 3 mirrored
// and 3 and 7 now listed, 3 keeps its host ids, 7 gets two new ones and 2 is dropped; that posts
// DeviceIsAlive for 2 and a single Devices notice.
void ServerPlugInBridge::sync()
{
    // Whole runs are serialised. Two runs starting from the same old list would each allocate ids
    // for the same new device.
    QMutexLocker syncing(&m_syncMutex);
    Call call(*this);
    if (!call)
        return;
    const std::vector<quint32> listed = getIds(kAudioObjectPlugInObject, kDeviceList, kGlobal);
    QList<Mirror> current;
    {
        QMutexLocker l(&m_mutex);
        // Works on a copy because the plug-in is queried below. A notice raised during such a
        // query takes m_mutex in onPropertiesChanged() and would deadlock if it were held here.
        current = m_mirrors;
    }
    QList<Mirror> next;
    QList<Mirror> added;
    for (quint32 plugDevice : listed) {
        bool known = false;
        for (const Mirror& m : std::as_const(current))
            if (m.plugDevice == plugDevice) {
                // Reusing the record keeps the host ids stable for listeners and open units.
                next << m;
                known = true;
            }
        if (known)
            continue;
        // A new device: its stream, direction and two controls. One that
        // cannot answer is leaving again and is not taken.
        Mirror m;
        m.plugDevice = plugDevice;
        const std::vector<quint32> streams = getIds(plugDevice, kStreams, kGlobal);
        const std::vector<quint32> controls = getIds(plugDevice, kControls, kGlobal);
        quint32 direction = 0;
        // A device skipped here is not recorded, so the next sync() tries it again.
        if (streams.size() != 1 || controls.size() != 2
            || get(streams.front(), kDirection, kGlobal, &direction, sizeof direction, nullptr) != Ok)
            continue;
        m.plugStream = streams.front();
        // The roles follow from the order in which the plug-in lists its controls: volume first,
        // then mute.
        m.plugVolume = controls[0];
        m.plugMute = controls[1];
        // Direction 1 is input; any other value is taken as output.
        m.input = direction == 1;
        // Ids are drawn only after the device has passed the checks, so skipped devices use none
        // up.
        m.device = m_system.allocateId();
        m.stream = m_system.allocateId();
        next << m;
        added << m;
    }
    QList<Mirror> removed;
    for (const Mirror& m : std::as_const(current)) {
        bool still = false;
        for (const Mirror& n : std::as_const(next))
            still = still || n.device == m.device;
        if (!still)
            removed << m;
    }
    {
        QMutexLocker l(&m_mutex);
        // The new list is in place before any notice is posted, so a listener that reads the
        // devices finds the change.
        m_mirrors = next;
    }
    for (const Mirror& m : std::as_const(added)) {
        QString name;
        // The name serves the log line only; if the read fails the line has an empty name.
        getString(m.plugDevice, kName, name, true);
        qCInfo(lcHostAudio).noquote() << QStringLiteral("[HostAudio] server plug-in device %1 %2").arg(m.device).arg(name);
    }
    for (const Mirror& m : std::as_const(removed)) {
        qCInfo(lcHostAudio).noquote() << QStringLiteral("[HostAudio] server plug-in device %1 left").arg(m.device);
        m_system.postNotice(m.device, Property::DeviceIsAlive);
    }
    if (!added.isEmpty() || !removed.isEmpty())
        m_system.postNotice(kAudioObjectPlugInObject, Property::Devices);
}

void ServerPlugInBridge::onPropertiesChanged(quint32 object, const std::vector<quint32>& selectors)
{
    // True when any changed selector is among the wanted ones. A notice naming both the scalar and
    // the decibel value therefore yields one Volume notice, not two.
    auto has = [&](std::initializer_list<quint32> wanted) {
        for (quint32 s : selectors)
            for (quint32 w : wanted)
                if (s == w)
                    return true;
        return false;
    };
    if (object == kAudioObjectPlugInObject) {
        if (has({kDeviceList, kAudioObjectPropertyOwnedObjects})) {
            // Mirrored on the notification thread, ahead of the notices it posts.
            const std::weak_ptr<ServerPlugInBridge> self = weak_from_this();
            m_system.postJob([self] {
                if (auto b = self.lock())
                    b->sync();
            });
        }
        return;
    }
    // Notices are gathered under the lock and posted after it. Objects without a mirror, such as a
    // device not yet synced, match nothing and are dropped.
    QList<QPair<ObjectId, Property>> notices;
    {
        QMutexLocker l(&m_mutex);
        for (const Mirror& m : std::as_const(m_mirrors)) {
            if (object == m.plugVolume && has({kScalarValue, kDecibelValue}))
                notices << qMakePair(m.device, Property::Volume);
            else if (object == m.plugMute && has({kBooleanValue}))
                notices << qMakePair(m.device, Property::Mute);
            else if (object == m.plugDevice && has({kNominalRate}))
                notices << qMakePair(m.device, Property::NominalSampleRate);
            else if (object == m.plugStream && has({kPhysicalFormat, kVirtualFormat}))
                notices << qMakePair(m.stream, Property::PhysicalFormat);
        }
    }
    for (const auto& n : std::as_const(notices))
        m_system.postNotice(n.first, n.second);
}

void ServerPlugInBridge::onPerformed(quint32 device, int result)
{
    // A server notifies the rate and the stream's format after a change it
    // performed; a refused change changed nothing.
    if (result != 0)
        return;
    Mirror found;
    bool known = false;
    {
        QMutexLocker l(&m_mutex);
        for (const Mirror& m : std::as_const(m_mirrors))
            if (m.plugDevice == device) {
                found = m;
                known = true;
            }
    }
    if (!known)
        return;
    // Both notices go out whichever of the two was requested, since a stream's format carries the
    // device's rate. The first names the device id, the second the stream id.
    m_system.postNotice(found.device, Property::NominalSampleRate);
    m_system.postNotice(found.stream, Property::PhysicalFormat);
}

// ---------------------------------------------------------------- reads and writes

int ServerPlugInBridge::streamIds(ObjectId device, Direction direction, QList<ObjectId>& out) const
{
    Mirror m;
    // Entered before the lookup, so detach() waits for this call before it empties the list. The
    // other methods that ask the plug-in follow the same order.
    Call call(*this);
    if (!call || !mirrorOf(device, m))
        return BadObject;
    const quint32 scope = direction == Direction::Input ? kAudioObjectPropertyScopeInput
                                                        : kAudioObjectPropertyScopeOutput;
    // The size answers which direction the device has streams in.
    AudioServerPlugInDriverRef d = m_host->driver();
    const AudioObjectPropertyAddress address{kStreams, scope, kAudioObjectPropertyElementMain};
    uint32_t size = 0;
    int r = statusOf((*d)->GetPropertyDataSize(d, m.plugDevice, pid_t(m_pid), &address, 0, nullptr, &size));
    if (r != Ok)
        return r;
    quint32 ids[kMaxIds] = {};
    // No streams in this direction is a valid answer: Ok with an empty list, and no data read.
    if (size == 0) {
        out.clear();
        return Ok;
    }
    size = std::min<uint32_t>(size, sizeof ids);
    if ((r = get(m.plugDevice, kStreams, scope, ids, size, &size)) != Ok)
        return r;
    QList<ObjectId> streams;
    // Plug-in ids are translated to host ids here; a stream other than the mirrored one is left
    // out.
    for (quint32 i = 0; i < std::min<quint32>(size / 4, kMaxIds); ++i)
        if (ids[i] == m.plugStream)
            streams << m.stream;
    out = streams;
    return Ok;
}

int ServerPlugInBridge::deviceName(ObjectId device, QByteArray& utf8) const
{
    Mirror m;
    Call call(*this);
    if (!call || !mirrorOf(device, m))
        return BadObject;
    QString name;
    const int r = getString(m.plugDevice, kName, name, true);
    if (r == Ok)
        utf8 = name.toUtf8();
    return r;
}

int ServerPlugInBridge::stringProperty(ObjectId device, StringProperty which, QString& out) const
{
    Mirror m;
    Call call(*this);
    if (!call || !mirrorOf(device, m))
        return BadObject;
    // The first two strings arrive as references for the caller to release, the third does not;
    // the last argument of getString() carries that difference.
    switch (which) {
    case StringProperty::DeviceUid:
        return getString(m.plugDevice, kDeviceUid, out, true);
    case StringProperty::ModelUid:
        return getString(m.plugDevice, kModelUid, out, true);
    case StringProperty::Manufacturer:
        // The plug-in answers a string of its own here, which stays its own.
        return getString(m.plugDevice, kManufacturer, out, false);
    }
    // Reached only with a value outside the enumeration.
    return BadProperty;
}

int ServerPlugInBridge::isAlive(ObjectId device, quint32& alive) const
{
    Mirror m;
    Call call(*this);
    if (!call || !mirrorOf(device, m))
        return BadObject;
    // Once a device has left the mirror list, callers get BadObject rather than an alive value of
    // 0.
    quint32 value = 0;
    const int r = get(m.plugDevice, kIsAlive, kGlobal, &value, sizeof value, nullptr);
    if (r == Ok)
        alive = value;
    return r;
}

int ServerPlugInBridge::nominalSampleRate(ObjectId device, double& rate) const
{
    Mirror m;
    Call call(*this);
    if (!call || !mirrorOf(device, m))
        return BadObject;
    Float64 value = 0;
    quint32 size = 0;
    const int r = get(m.plugDevice, kNominalRate, kGlobal, &value, sizeof value, &size);
    if (r != Ok)
        return r;
    // An answer of another size is refused, and `rate` keeps its old value.
    if (size != sizeof value)
        return Unsupported;
    rate = value;
    return Ok;
}

int ServerPlugInBridge::setNominalSampleRate(ObjectId device, double rate)
{
    Mirror m;
    Call call(*this);
    if (!call || !mirrorOf(device, m))
        return BadObject;
    const Float64 value = rate;
    // The mirror stores no rate, so later reads ask the plug-in again.
    return set(m.plugDevice, kNominalRate, &value, sizeof value);
}

int ServerPlugInBridge::bufferFrameSize(ObjectId device, quint32& frames) const
{
    Mirror m;
    if (!mirrorOf(device, m))
        return BadObject;
    // The buffer size lives in the mirror alone; the plug-in is not asked, so no Call is needed.
    frames = m.bufferFrameSize;
    return Ok;
}

int ServerPlugInBridge::setBufferFrameSize(ObjectId device, quint32 frames)
{
    // Both limits are allowed values. An unknown device is reported as BadObject even when the
    // size is out of range as well.
    if (frames < kMinimumBufferFrameSize || frames > kMaximumBufferFrameSize)
        return owns(device) ? int(Unsupported) : int(BadObject);
    bool changed = false;
    {
        QMutexLocker l(&m_mutex);
        auto it = std::find_if(m_mirrors.begin(), m_mirrors.end(), [&](const Mirror& m) { return m.device == device; });
        if (it == m_mirrors.end())
            return BadObject;
        // Writing the current size succeeds without a notice.
        changed = it->bufferFrameSize != frames;
        it->bufferFrameSize = frames;
    }
    if (changed)
        m_system.postNotice(device, Property::BufferFrameSize);
    return Ok;
}

int ServerPlugInBridge::bufferFrameSizeRange(ObjectId device, double& minimum, double& maximum) const
{
    if (!owns(device))
        return BadObject;
    minimum = kMinimumBufferFrameSize;
    maximum = kMaximumBufferFrameSize;
    return Ok;
}

// Finds the plug-in's id of the volume or mute control without calling the plug-in. A mirrored
// device has one direction, so asking an input device for its output volume gives BadProperty.
int ServerPlugInBridge::control(ObjectId device, Direction direction, bool volume, quint32& plugControl) const
{
    Mirror m;
    if (!mirrorOf(device, m))
        return BadObject;
    if (m.input != (direction == Direction::Input))
        return BadProperty;
    plugControl = volume ? m.plugVolume : m.plugMute;
    return Ok;
}

int ServerPlugInBridge::mute(ObjectId device, Direction direction, bool& muted) const
{
    Call call(*this);
    quint32 c = 0;
    if (!call)
        return BadObject;
    int r = control(device, direction, false, c);
    if (r != Ok)
        return r;
    quint32 value = 0;
    // Any nonzero value counts as muted; `muted` is left as it was when the read fails.
    if ((r = get(c, kBooleanValue, kGlobal, &value, sizeof value, nullptr)) == Ok)
        muted = value != 0;
    return r;
}

int ServerPlugInBridge::setMute(ObjectId device, Direction direction, bool muted)
{
    Call call(*this);
    quint32 c = 0;
    if (!call)
        return BadObject;
    const int r = control(device, direction, false, c);
    if (r != Ok)
        return r;
    // The plug-in takes the switch as a 32-bit 0 or 1, so the bool is widened before its bytes are
    // passed.
    const quint32 value = muted ? 1 : 0;
    return set(c, kBooleanValue, &value, sizeof value);
}

int ServerPlugInBridge::volume(ObjectId device, Direction direction, float& scalar) const
{
    Call call(*this);
    quint32 c = 0;
    if (!call)
        return BadObject;
    int r = control(device, direction, true, c);
    if (r != Ok)
        return r;
    Float32 value = 0;
    if ((r = get(c, kScalarValue, kGlobal, &value, sizeof value, nullptr)) == Ok)
        scalar = value;
    return r;
}

int ServerPlugInBridge::setVolume(ObjectId device, Direction direction, float scalar)
{
    Call call(*this);
    quint32 c = 0;
    if (!call)
        return BadObject;
    const int r = control(device, direction, true, c);
    if (r != Ok)
        return r;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too. It follows the lookup, so a wrong device or direction is reported first.
    if (!(scalar >= 0.0f && scalar <= 1.0f))
        return Unsupported;
    const Float32 value = scalar;
    return set(c, kScalarValue, &value, sizeof value);
}

int ServerPlugInBridge::physicalFormat(ObjectId stream, StreamFormat& out) const
{
    Mirror m;
    Call call(*this);
    if (!call || !mirrorOfStream(stream, m))
        return BadObject;
    AudioStreamBasicDescription d{};
    quint32 size = 0;
    const int r = get(m.plugStream, kPhysicalFormat, kGlobal, &d, sizeof d, &size);
    if (r != Ok)
        return r;
    // A partly filled description must not reach the caller, so the size has to match exactly.
    if (size != sizeof d)
        return Unsupported;
    out = formatOf(d);
    return Ok;
}

int ServerPlugInBridge::setPhysicalFormat(ObjectId stream, const StreamFormat& format)
{
    Mirror m;
    Call call(*this);
    if (!call || !mirrorOfStream(stream, m))
        return BadObject;
    const AudioStreamBasicDescription d = descriptionOf(format);
    // The format is not compared with the available ones here; accepting or refusing it is left to
    // the plug-in.
    return set(m.plugStream, kPhysicalFormat, &d, sizeof d);
}

int ServerPlugInBridge::availablePhysicalFormats(ObjectId stream, QList<StreamFormat>& out) const
{
    Mirror m;
    Call call(*this);
    if (!call || !mirrorOfStream(stream, m))
        return BadObject;
    AudioStreamRangedDescription formats[kMaxFormats] = {};
    quint32 size = 0;
    const int r = get(m.plugStream, kPhysicalFormats, kGlobal, formats, sizeof formats, &size);
    if (r != Ok)
        return r;
    QList<StreamFormat> list;
    // Counts whole entries within the buffer: 168 bytes give 3 entries of 56 bytes, and at most 16
    // are read. Only the format of each entry is kept, not its rate range.
    for (quint32 i = 0; i < std::min<quint32>(size / sizeof(AudioStreamRangedDescription), kMaxFormats); ++i)
        list << formatOf(formats[i].mFormat);
    out = list;
    return Ok;
}

ObjectId ServerPlugInBridge::deviceOfStream(ObjectId stream) const
{
    Mirror m;
    // Reads the mirror list only, so it needs no Call. A device id passed here gives kNoObject, as
    // an unknown id does.
    return mirrorOfStream(stream, m) ? m.device : kNoObject;
}

} // namespace HostAudio
