/*
 * Presents one stream of the driver as a Core Audio device that owns a stream, a volume control
 * and a mute control, all four object IDs being served by the same C++ object. Property calls pass
 * through ObjectKind, which accepts or rejects the ID, and then branch to the code for that kind
 * of object. Rate changes take a detour: a setter asks the host, and the driver is told when the
 * host calls PerformConfigChange. Audio moves through a ring mapped from the driver, with
 * positions and timestamps in a shared status buffer. mStateMutex guards the run count and
 * configuration, mIOMutex the mappings and clock; code that needs both takes mStateMutex first.
 */
#include "ZD77Device.h"

#include "CADispatchQueue.h"
#include "CFBundle.h"
#include "ZD77DeviceProperties.h"
#include "ZD77ObjectMap.h"
#include "ZD77PlugIn.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {
// Selectors for the device object, written as four-character codes. kLatency is also answered by
// the stream, so a change to its meaning has to be made in both getters.
constexpr AudioObjectPropertySelector kName = CAFourCC("lnam");
constexpr AudioObjectPropertySelector kManufacturer = CAFourCC("lmak");
constexpr AudioObjectPropertySelector kControlList = CAFourCC("ctrl");
constexpr AudioObjectPropertySelector kDeviceUID = CAFourCC("uid ");
constexpr AudioObjectPropertySelector kModelUID = CAFourCC("muid");
constexpr AudioObjectPropertySelector kTransportType = CAFourCC("tran");
constexpr AudioObjectPropertySelector kRelatedDevices = CAFourCC("akin");
constexpr AudioObjectPropertySelector kClockDomain = CAFourCC("clkd");
constexpr AudioObjectPropertySelector kIsAlive = CAFourCC("livn");
constexpr AudioObjectPropertySelector kIsRunning = CAFourCC("goin");
constexpr AudioObjectPropertySelector kCanBeDefault = CAFourCC("dflt");
constexpr AudioObjectPropertySelector kCanBeDefaultSystem = CAFourCC("sflt");
constexpr AudioObjectPropertySelector kLatency = CAFourCC("ltnc");
constexpr AudioObjectPropertySelector kSafetyOffset = CAFourCC("saft");
constexpr AudioObjectPropertySelector kStreams = CAFourCC("stm#");
constexpr AudioObjectPropertySelector kNominalRate = CAFourCC("nsrt");
constexpr AudioObjectPropertySelector kAvailableRates = CAFourCC("nsr#");
constexpr AudioObjectPropertySelector kIcon = CAFourCC("icon");
constexpr AudioObjectPropertySelector kIsHidden = CAFourCC("hidn");
constexpr AudioObjectPropertySelector kStereoChannels = CAFourCC("dch2");
constexpr AudioObjectPropertySelector kChannelLayout = CAFourCC("srnd");
constexpr AudioObjectPropertySelector kZeroTimeStampPeriod = CAFourCC("ring");
constexpr AudioObjectPropertySelector kConfigurationApp = CAFourCC("capp");

// Selectors answered by the stream object. The virtual and physical variants are handled as pairs
// throughout, since the device does no format conversion.
constexpr AudioObjectPropertySelector kIsActive = CAFourCC("sact");
constexpr AudioObjectPropertySelector kDirection = CAFourCC("sdir");
constexpr AudioObjectPropertySelector kTerminalType = CAFourCC("term");
constexpr AudioObjectPropertySelector kStartingChannel = CAFourCC("schn");
constexpr AudioObjectPropertySelector kVirtualFormat = CAFourCC("sfmt");
constexpr AudioObjectPropertySelector kPhysicalFormat = CAFourCC("pft ");
constexpr AudioObjectPropertySelector kVirtualFormats = CAFourCC("sfma");
constexpr AudioObjectPropertySelector kPhysicalFormats = CAFourCC("pfta");

// Selectors of the two controls. Scope and element apply to both, kBooleanValue belongs to mute,
// and the scalar and decibel ones belong to volume.
constexpr AudioObjectPropertySelector kControlScope = CAFourCC("cscp");
constexpr AudioObjectPropertySelector kControlElement = CAFourCC("celm");
constexpr AudioObjectPropertySelector kScalarValue = CAFourCC("lcsv");
constexpr AudioObjectPropertySelector kDecibelValue = CAFourCC("lcdv");
constexpr AudioObjectPropertySelector kDecibelRange = CAFourCC("lcdr");
constexpr AudioObjectPropertySelector kScalarToDecibels = CAFourCC("lcsd");
constexpr AudioObjectPropertySelector kDecibelsToScalar = CAFourCC("lcds");
constexpr AudioObjectPropertySelector kBooleanValue = CAFourCC("bcvl");

// Reported as the base classes of the volume and mute controls; their own classes are the more
// specific volume and mute control IDs.
constexpr AudioClassID kLevelControlClassID = CAFourCC("lvel");
constexpr AudioClassID kBooleanControlClassID = CAFourCC("togl");

// Method numbers passed to CallMethod. They are a contract with the driver, so renumbering them
// here alone would call the wrong method.
constexpr uint32_t kSelectorOpen = 0;
constexpr uint32_t kSelectorClose = 1;
constexpr uint32_t kSelectorStart = 2;
constexpr uint32_t kSelectorStop = 3;
constexpr uint32_t kSelectorSetRate = 4;
constexpr uint32_t kSelectorGetControl = 5;
constexpr uint32_t kSelectorSetControl = 6;
// Second input word of the get and set control calls, after the stream index. It picks which value
// of the stream is meant.
constexpr uint64_t kControlVolume = 0;
constexpr uint64_t kControlMute = 1;

// Indexed by stream index. The records in the status buffer use a rotated order, so this table
// can't be used to look those up.
const char* const kStreamNames[ZD77Device::kStreamCount] = {"Creator Mix", "Audience Mix", "Chat Mic",
                                                            "System",      "Game",         "Chat"};

// The caller owns the returned string and has to release it or hand it on, as the name and UID
// getters do.
CFStringRef cfString(const char* text)
{
    return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
}

// A CFString key that lives as long as the process.
CFStringRef key(const char* text)
{
    return cfString(text);
}

// Yields an empty string for null or for a CF object of another type, so a driver property of an
// unexpected type doesn't get read as text.
std::string textOf(CFStringRef s)
{
    if (!s || CFGetTypeID(s) != CFStringGetTypeID())
        return {};
    // CFStringGetLength counts UTF-16 units, and one unit needs at most three bytes in UTF-8, so
    // four per unit plus the terminator is enough. The surplus is cut off below at the first zero
    // byte.
    std::string out(size_t(CFStringGetLength(s)) * 4 + 1, '\0');
    CFStringGetCString(s, out.data(), CFIndex(out.size()), kCFStringEncodingUTF8);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Copies a fixed-size value out, or throws and leaves the buffer untouched if it doesn't fit. The
// size written follows from T, so callers cast to the exact width the property has, such as
// uint32_t(0) or Float64(rate).
template <typename T>
void put(void* outData, uint32_t dataSize, uint32_t& outDataSize, const T& value)
{
    if (dataSize < sizeof(T))
        throw CAException(kAudioHardwareBadPropertySizeError);
    // Copied bytewise because the caller's buffer has no promised alignment.
    std::memcpy(outData, &value, sizeof(T));
    outDataSize = sizeof(T);
}

// Whole entries of `values` that fit in the caller's buffer.
void putList(void* outData, uint32_t dataSize, uint32_t& outDataSize, const void* values, size_t entrySize,
             size_t count)
{
    // A short buffer truncates the list instead of failing. With three 4-byte IDs and room for 10
    // bytes, 10 / 4 gives 2 entries and a reported size of 8.
    const size_t fit = std::min(count, dataSize / entrySize);
    if (fit)
        std::memcpy(outData, values, fit * entrySize);
    outDataSize = uint32_t(fit * entrySize);
}

// The single sample layout this device offers; just the rate varies. GetStreamData reports it and
// SetStreamFormat compares requests with it.
AudioStreamBasicDescription streamFormat(Float64 rate)
{
    AudioStreamBasicDescription f{};
    f.mSampleRate = rate;
    f.mFormatID = CAFourCC("lpcm");
    f.mFormatFlags = 4; // signed integer only
    // Two channels of 4 bytes each. The 24 valid bits sit in a 32-bit container, so 8 bytes per
    // frame is not 2 * 24 / 8 = 6.
    f.mBytesPerPacket = 8;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = 8;
    f.mChannelsPerFrame = 2;
    f.mBitsPerChannel = 24;
    return f;
}

// For properties that exist per direction: the global scope is refused, while both directions are
// accepted whichever way the stream runs.
bool inOrOutScope(const AudioObjectPropertyAddress& address)
{
    return address.mScope == kAudioObjectPropertyScopeInput || address.mScope == kAudioObjectPropertyScopeOutput;
}

// Goes through memcpy because property data arrives as untyped bytes. The caller must have checked
// that at least four are there.
Float32 readFloat(const void* data)
{
    Float32 v;
    std::memcpy(&v, data, sizeof v);
    return v;
}
} // namespace

// Reads the identity strings and reserves the three sub-object IDs, but doesn't open the driver
// connection or make those IDs reachable; Activate does both.
ZD77Device::ZD77Device(int32_t streamIndex, AudioObjectID deviceID, io_object_t service)
    : ZD77Object(deviceID, kAudioDeviceClassID, kAudioObjectClassID, kAudioObjectPlugInObject),
      mStreamIndex(streamIndex),
      mDriver(service),
      mStreamID(0),
      mVolumeControlID(0),
      mMuteControlID(0)
{
    // Everything after this relies on the index being in range: the name table, the memory type of
    // the ring and the record arithmetic in StatusRecord.
    if (streamIndex < 0 || streamIndex >= kStreamCount)
        throw CAException(kAudioHardwareIllegalOperationError);
    mDeviceUID = DriverString(mDriver, "device UID", streamIndex);
    mModelUID = DriverString(mDriver, "model UID", streamIndex);
    mDeviceName = DriverString(mDriver, "device name", streamIndex);
    mStreamID = ZD77ObjectMap::GetNextObjectID();
    mVolumeControlID = ZD77ObjectMap::GetNextObjectID();
    // Ties raw driver values 0 to 96 to -96 dB to 0 dB, one raw step per decibel. The clamps in
    // the volume getter and setter repeat these limits and must change along with them.
    mVolumeCurve.AddRange(0, 96, -96.0f, 0.0f);
    mMuteControlID = ZD77ObjectMap::GetNextObjectID();
}

ZD77Device::~ZD77Device() = default;

// An index outside the table gives an empty string, not null, so the result can go straight into a
// std::string.
const char* ZD77Device::StreamName(int32_t streamIndex)
{
    return streamIndex >= 0 && streamIndex < kStreamCount ? kStreamNames[streamIndex] : "";
}

// Reads a string property from the driver and replaces each "DeviceName" in it with the stream's
// name, so that one driver text serves all streams. For stream 4, "DeviceName Out" becomes "Game
// Out". A property that can't be read gives an empty string.
std::string ZD77Device::DriverString(const ZD77IOKitObject& driver, const char* name, int32_t streamIndex)
{
    CFStringRef k = cfString(name);
    CFStringRef value = nullptr;
    std::string text;
    if (driver.CopyProperty_CFString(k, value, true)) {
        text = textOf(value);
        CFRelease(value);
    }
    CFRelease(k);
    // No object with a destructor: this runs in the handler of a matching
    // notification, which the registry's detached thread may deliver while
    // the host's exit() runs the static destructors.
    constexpr std::string_view word = "DeviceName";
    const std::string stream = StreamName(streamIndex);
    // The search resumes behind the inserted name, so inserted text isn't scanned again and the
    // loop ends whatever the name contains.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + stream.size()))
        text.replace(at, word.size(), stream);
    return text;
}

// ---------------------------------------------------------------- life

void ZD77Device::Activate()
{
    // The connection comes first, so that no sub-object ID leads to this device before its driver
    // is open. If this throws, nothing has been mapped yet.
    OpenDriver();
    if (!ZD77ObjectMap::MapObject(mStreamID, this) || !ZD77ObjectMap::MapObject(mVolumeControlID, this)
        || !ZD77ObjectMap::MapObject(mMuteControlID, this)) {
        // All three IDs are unmapped whichever one failed, and the connection is closed, so a
        // failed activation leaves nothing registered.
        ZD77ObjectMap::UnmapObject(mStreamID, this);
        ZD77ObjectMap::UnmapObject(mVolumeControlID, this);
        ZD77ObjectMap::UnmapObject(mMuteControlID, this);
        CloseDriver();
        throw CAException(kAudioHardwareUnspecifiedError);
    }
    // Comes last, when nothing in this method can fail any more and the steps above needn't be
    // undone.
    ZD77Object::Activate();
}

void ZD77Device::Deactivate()
{
    // Both locks are held to the end because CloseDriver unmaps the memory that the I/O methods
    // copy from and to under mIOMutex, and that DrySpells reads under mStateMutex.
    CAMutex::Locker state(mStateMutex);
    CAMutex::Locker io(mIOMutex);
    ZD77Object::Deactivate();
    ZD77ObjectMap::UnmapObject(mStreamID, this);
    ZD77ObjectMap::UnmapObject(mVolumeControlID, this);
    ZD77ObjectMap::UnmapObject(mMuteControlID, this);
    CloseDriver();
}

// Opens the connection, maps the shared memory and takes over the driver's current rate and ring
// size. A rate or size that can't be read leaves the member as it was and isn't an error.
void ZD77Device::OpenDriver()
{
    // Stands outside the try block: if it throws, there is no mapping or open call to undo.
    mDriver.OpenConnection(0);
    try {
        mDriver.CallMethod(kSelectorOpen, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
        uint32_t size = 0;
        mStatusBuffer = mDriver.MapMemory(0, kIOMapAnywhere, size);
        // Kept because size is reused for the ring below. DrySpells needs it to tell whether the
        // mapping reaches as far as its counters.
        mStatusBytes = mStatusBuffer ? size : 0;
        // Memory type 0 is the status buffer shared by all streams; the rings follow, so stream 0
        // maps type 1 and stream 5 type 6. CloseDriver must release with the same number.
        mRing = mDriver.MapMemory(uint32_t(mStreamIndex) + 1, kIOMapAnywhere, size);
        uint64_t rate = 0;
        uint32_t frames = 0;
        // The change count is read before the rate. A change that lands between the two leaves the
        // count too old instead of too new, so FollowDriver doesn't drop the news of it.
        ReadRateChanges(mConfiguredAtChange);
        if (ReadSampleRate(rate) == kIOReturnSuccess)
            mSampleRate = rate;
        if (ReadBufferFrameSize(frames) == kIOReturnSuccess)
            mRingFrameSize = frames;
    } catch (...) {
        CloseDriver();
        throw;
    }
}

// Also cleans up after a half-finished OpenDriver, which is why each step tests whether there is
// something to undo. Mappings go first, while the connection they came from still exists.
void ZD77Device::CloseDriver()
{
    if (mStatusBuffer)
        mDriver.ReleaseMemory(mStatusBuffer, 0);
    if (mRing)
        mDriver.ReleaseMemory(mRing, uint32_t(mStreamIndex) + 1);
    if (mDriver.IsConnectionOpen()) {
        const uint64_t stream = uint64_t(mStreamIndex);
        mDriver.CallMethod(kSelectorClose, &stream, 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    }
    mDriver.CloseConnection();
    // Null pointers are what the I/O methods and DrySpells test for, and they keep a second call
    // from releasing the same mappings again.
    mStatusBuffer = nullptr;
    mStatusBytes = 0;
    mRing = nullptr;
}

// ---------------------------------------------------------------- driver calls

kern_return_t ZD77Device::ReadSampleRate(uint64_t& rate) const
{
    static const CFStringRef k = key("sample rate");
    return mDriver.CopyProperty_UInt64(k, rate, true) ? kIOReturnSuccess : kIOReturnNotFound;
}

kern_return_t ZD77Device::ReadBufferFrameSize(uint32_t& frames) const
{
    static const CFStringRef k = key("buffer frame size");
    return mDriver.CopyProperty_UInt32(k, frames, true) ? kIOReturnSuccess : kIOReturnNotFound;
}

// Reads the driver's running count of rate changes. StartIO, FollowDriver and PerformConfigChange
// compare such counts to order events that a rate alone can't order, such as a change away and
// back again.
kern_return_t ZD77Device::ReadRateChanges(uint64_t& changes) const
{
    static const CFStringRef k = key("rate changes");
    return mDriver.CopyProperty_UInt64(k, changes, true) ? kIOReturnSuccess : kIOReturnNotFound;
}

// Takes no stream index, unlike start and stop: the rate belongs to the driver as a whole, so a
// change made for one device reaches the others, which pick it up through FollowDriver.
kern_return_t ZD77Device::SetHardwareSampleRate(uint64_t rate)
{
    return mDriver.CallMethod(kSelectorSetRate, &rate, 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
}

kern_return_t ZD77Device::StartHardware()
{
    const uint64_t stream = uint64_t(mStreamIndex);
    return mDriver.CallMethod(kSelectorStart, &stream, 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
}

kern_return_t ZD77Device::StopHardware()
{
    const uint64_t stream = uint64_t(mStreamIndex);
    return mDriver.CallMethod(kSelectorStop, &stream, 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
}

// A failed call or an empty reply gives 0, which the getters then show as -96 dB or as not muted.
// Takes mStateMutex, so don't call it with that lock held unless the mutex is known to be
// recursive.
uint64_t ZD77Device::ReadControl(uint64_t type) const
{
    CAMutex::Locker state(mStateMutex);
    const uint64_t in[2] = {uint64_t(mStreamIndex), type};
    uint64_t value = 0;
    // Goes in as the room for output values and comes back as the number the driver delivered.
    uint32_t count = 1;
    if (mDriver.CallMethod(kSelectorGetControl, in, 2, nullptr, 0, &value, &count, nullptr, nullptr)
            != kIOReturnSuccess
        || count < 1)
        return 0;
    return value;
}

// Sends stream, control type and value in that order. The result is returned, not thrown;
// SetPropertyData turns it into an exception and tells the host just after a success.
kern_return_t ZD77Device::WriteControl(uint64_t type, uint64_t value)
{
    CAMutex::Locker state(mStateMutex);
    const uint64_t in[3] = {uint64_t(mStreamIndex), type, value};
    return mDriver.CallMethod(kSelectorSetControl, in, 3, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
}

// Announces changed properties from the serial queue, so the host isn't called back from inside
// the property call that it is still waiting for.
void ZD77Device::NotifyHost(AudioObjectID objectID, std::initializer_list<AudioObjectPropertySelector> selectors)
{
    // The array behind an initializer_list ends with the caller's expression, so the selectors are
    // copied into a vector that the queued block owns.
    std::vector<AudioObjectPropertyAddress> addresses;
    for (AudioObjectPropertySelector s : selectors)
        addresses.push_back({s, kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMain});
    CADispatchQueue::GetGlobalSerialQueue().Dispatch(true, [objectID, addresses] {
        if (AudioServerPlugInHostRef host = ZD77PlugIn::sHost)
            host->PropertiesChanged(host, objectID, uint32_t(addresses.size()), addresses.data());
    });
}

// Asks the host for a configuration change. The rate, or kFollowDriver, travels as the change
// action and comes back as the argument of PerformConfigChange; nothing is changed here.
void ZD77Device::RequestRateChange(uint64_t rate)
{
    // The block captures the ID and not the object, so it can still run after the device has been
    // destroyed.
    const AudioObjectID deviceID = GetObjectID();
    CADispatchQueue::GetGlobalSerialQueue().Dispatch(true, [deviceID, rate] {
        if (AudioServerPlugInHostRef host = ZD77PlugIn::sHost)
            host->RequestDeviceConfigurationChange(host, deviceID, rate, nullptr);
    });
}

void ZD77Device::AskDriverRate(uint64_t rate)
{
    // Compared with the driver's rate, not with the one this device shows:
    // the driver may have taken another since (this device follows it a
    // moment later), and the rate it still shows is then a change to ask for.
    // The driver's own rate needs no change; a device that shows another
    // takes it by itself.
    uint64_t now = 0;
    // Without an answer from the driver, the rate shown by this device is the best one known to
    // compare with.
    if (ReadSampleRate(now) != kIOReturnSuccess)
        now = mSampleRate;
    if (rate == now)
        return;
    RequestRateChange(rate);
}

// Decides whether news from the driver calls for a configuration change. Say the device was
// configured at change 5 with 48000. Change 6 with 96000 is requested once, and a repeat of 6 is
// then ignored. If changes 6 and 7 go to 96000 and back, the rate matches again, but a stream
// started at change 5 was stopped, so a request still goes out.
void ZD77Device::FollowDriver(uint64_t rateChanges, uint64_t rate)
{
    CAMutex::Locker state(mStateMutex);
    // Read before this device took a later rate: nothing to follow.
    if (rateChanges < mConfiguredAtChange)
        return;
    // A stream started before the latest change was stopped by it.
    const bool stopped = mIOCount > 0 && mStartedAtChange < rateChanges;
    if ((!stopped && rate == mSampleRate) || mFollowedChange >= rateChanges)
        return;
    // Recorded before the request, so that several notifications about the same change lead to one
    // request.
    mFollowedChange = rateChanges;
    RequestRateChange(kFollowDriver);
}

// Runs when the host is ready for the change asked for by RequestRateChange. It first adopts what
// the driver has now, and then sets a new rate if the action names one that differs. Throwing
// tells the caller that the driver refused.
void ZD77Device::PerformConfigChange(uint64_t changeAction, void*)
{
    CAMutex::Locker state(mStateMutex);
    uint64_t rate = 0;
    uint64_t changes = 0;
    // Count before rate, as in OpenDriver. The count is stored just when the rate was read too, so
    // the pair always describes a state that was really adopted.
    const bool counted = ReadRateChanges(changes) == kIOReturnSuccess;
    if (ReadSampleRate(rate) == kIOReturnSuccess) {
        mSampleRate = rate;
        if (counted)
            mConfiguredAtChange = changes;
    }
    // Following the driver never changes it: another change may have come since.
    if (changeAction == kFollowDriver || changeAction == mSampleRate)
        return;
    // Reached when the action is a rate other than the one the driver reported a moment ago.
    const kern_return_t r = SetHardwareSampleRate(changeAction);
    if (r != kIOReturnSuccess) {
        // The driver kept its rate: so does the device, as the registry says.
        if (ReadSampleRate(rate) == kIOReturnSuccess)
            mSampleRate = rate;
        throw CAException(r);
    }
    // The count is read again so that the change made here counts as already taken, and an older
    // notification still under way is dropped by FollowDriver.
    mSampleRate = changeAction;
    if (ReadRateChanges(changes) == kIOReturnSuccess)
        mConfiguredAtChange = changes;
}

// Nothing to undo: until PerformConfigChange runs, a request has altered neither the driver nor
// the shown rate.
void ZD77Device::AbortConfigChange(uint64_t, void*) {}

// ---------------------------------------------------------------- dispatch

AudioObjectID ZD77Device::ObjectKind(AudioObjectID objectID) const
{
    if (objectID == GetObjectID() || objectID == mStreamID || objectID == mVolumeControlID
        || objectID == mMuteControlID)
        return objectID;
    throw CAException(kAudioHardwareBadObjectError);
}

// Says which selectors the device answers. A new one also needs a case in GetDeviceData, and one
// in DeviceDataSize unless its value takes 4 bytes.
bool ZD77Device::HasDeviceProperty(const AudioObjectPropertyAddress& address) const
{
    switch (address.mSelector) {
    case kAudioObjectPropertyBaseClass:
    case kAudioObjectPropertyClass:
    case kAudioObjectPropertyOwner:
    case kName:
    case kManufacturer:
    case kAudioObjectPropertyOwnedObjects:
    case kControlList:
    case kDeviceUID:
    case kModelUID:
    case kTransportType:
    case kRelatedDevices:
    case kClockDomain:
    case kIsAlive:
    case kIsRunning:
    case kStreams:
    case kNominalRate:
    case kAvailableRates:
    case kIcon:
    case kIsHidden:
    case kZeroTimeStampPeriod:
    case kConfigurationApp:
    case ZD77DeviceProperties::kCustomPropertyInfoList:
    case ZD77DeviceProperties::kDrySpells:
        return true;
    // These are asked per direction, so the same selector exists for the input or output scope but
    // not for the global one.
    case kCanBeDefault:
    case kCanBeDefaultSystem:
    case kLatency:
    case kSafetyOffset:
    case kStereoChannels:
    case kChannelLayout:
        return inOrOutScope(address);
    }
    return false;
}

// GetPropertyData, GetPropertyDataSize and IsPropertySettable call this first and throw if it says
// no, so their own branches can rely on the selector belonging to the object.
bool ZD77Device::HasProperty(AudioObjectID objectID, pid_t, const AudioObjectPropertyAddress& address) const
{
    const AudioObjectID id = ObjectKind(objectID);
    switch (address.mSelector) {
    case kAudioObjectPropertyBaseClass:
    case kAudioObjectPropertyClass:
    case kAudioObjectPropertyOwner:
    case kAudioObjectPropertyOwnedObjects:
        return true;
    }
    if (id == GetObjectID())
        return HasDeviceProperty(address);
    if (id == mStreamID) {
        switch (address.mSelector) {
        case kIsActive:
        case kDirection:
        case kTerminalType:
        case kStartingChannel:
        case kLatency:
        case kVirtualFormat:
        case kPhysicalFormat:
        case kVirtualFormats:
        case kPhysicalFormats:
            return true;
        }
        return false;
    }
    // From here on the ID can be just the volume or the mute control, which share these two
    // properties.
    if (address.mSelector == kControlScope || address.mSelector == kControlElement)
        return true;
    if (id == mVolumeControlID) {
        switch (address.mSelector) {
        case kScalarValue:
        case kDecibelValue:
        case kDecibelRange:
        case kScalarToDecibels:
        case kDecibelsToScalar:
            return true;
        }
        return false;
    }
    return address.mSelector == kBooleanValue;
}

bool ZD77Device::IsPropertySettable(AudioObjectID objectID, pid_t clientPID,
                                    const AudioObjectPropertyAddress& address) const
{
    const AudioObjectID id = ObjectKind(objectID);
    // An unknown property is an error, not "not settable", so the two cases stay distinct for the
    // host.
    if (!HasProperty(objectID, clientPID, address))
        throw CAException(kAudioHardwareUnknownPropertyError);
    if (id == GetObjectID())
        return address.mSelector == kNominalRate;
    if (id == mStreamID)
        return address.mSelector == kIsActive || address.mSelector == kVirtualFormat
               || address.mSelector == kPhysicalFormat;
    if (id == mVolumeControlID)
        return address.mSelector == kScalarValue || address.mSelector == kDecibelValue;
    return address.mSelector == kBooleanValue;
}

// Sizes must match what GetDeviceData writes, because the host allocates its buffer from this
// answer.
uint32_t ZD77Device::DeviceDataSize(const AudioObjectPropertyAddress& address) const
{
    // The owned stream and controls lie in the device's own direction. An input device asked about
    // the output scope therefore reports a size of 0 for its lists.
    const bool ownScope = address.mScope == kAudioObjectPropertyScopeGlobal
                          || address.mScope
                                 == (IsInput() ? kAudioObjectPropertyScopeInput : kAudioObjectPropertyScopeOutput);
    switch (address.mSelector) {
    case kName:
    case kManufacturer:
    case kDeviceUID:
    case kModelUID:
    case kNominalRate:
    case kIcon:
    case kConfigurationApp:
    case kControlList:
    case kStereoChannels:
        // Eight bytes for different reasons: a CF pointer, a Float64 rate, two 4-byte control IDs
        // or two 4-byte channel numbers.
        return 8;
    case kAudioObjectPropertyOwnedObjects:
        // Three 4-byte IDs: stream, volume control and mute control.
        return ownScope ? 12 : 0;
    case kStreams:
        return ownScope ? 4 : 0;
    case kAvailableRates:
        return 2 * sizeof(AudioValueRange);
    case kChannelLayout:
        return sizeof(AudioChannelLayout2);
    case ZD77DeviceProperties::kCustomPropertyInfoList:
        return sizeof(ZD77DeviceProperties::CustomPropertyInfo);
    case ZD77DeviceProperties::kDrySpells:
        return sizeof(CFNumberRef);
    }
    // The rest are single 32-bit values or single object IDs.
    return 4;
}

uint32_t ZD77Device::GetPropertyDataSize(AudioObjectID objectID, pid_t clientPID,
                                         const AudioObjectPropertyAddress& address, uint32_t, const void*) const
{
    const AudioObjectID id = ObjectKind(objectID);
    if (!HasProperty(objectID, clientPID, address))
        throw CAException(kAudioHardwareUnknownPropertyError);
    if (id == GetObjectID())
        return DeviceDataSize(address);
    // The stream and the controls own no objects, so their lists are empty.
    if (address.mSelector == kAudioObjectPropertyOwnedObjects)
        return 0;
    if (id == mStreamID) {
        switch (address.mSelector) {
        case kVirtualFormat:
        case kPhysicalFormat:
            return sizeof(AudioStreamBasicDescription);
        case kVirtualFormats:
        case kPhysicalFormats:
            return 2 * sizeof(AudioStreamRangedDescription);
        }
        return 4;
    }
    // Two Float64 values, lowest and highest decibels; the other control properties take 4 bytes.
    if (address.mSelector == kDecibelRange)
        return 16;
    return 4;
}

void ZD77Device::GetPropertyData(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address,
                                 uint32_t, const void*, uint32_t dataSize, uint32_t& outDataSize, void* outData) const
{
    const AudioObjectID id = ObjectKind(objectID);
    if (!HasProperty(objectID, clientPID, address))
        throw CAException(kAudioHardwareUnknownPropertyError);
    if (id == GetObjectID())
        GetDeviceData(address, dataSize, outDataSize, outData);
    else if (id == mStreamID)
        GetStreamData(address, dataSize, outDataSize, outData);
    else
        GetControlData(id, address, dataSize, outDataSize, outData);
}

void ZD77Device::GetDeviceData(const AudioObjectPropertyAddress& address, uint32_t dataSize, uint32_t& outDataSize,
                               void* outData) const
{
    static const CFStringRef manufacturer = key("ManufacturerName");
    static const CFStringRef application = key("com.orvane.Orvane-Corvalen");
    const bool listScope = address.mScope == kAudioObjectPropertyScopeGlobal
                           || address.mScope == kAudioObjectPropertyScopeInput
                           || address.mScope == kAudioObjectPropertyScopeOutput;
    switch (address.mSelector) {
    case kAudioObjectPropertyBaseClass:
        return put(outData, dataSize, outDataSize, kAudioObjectClassID);
    case kAudioObjectPropertyClass:
        return put(outData, dataSize, outDataSize, kAudioDeviceClassID);
    case kAudioObjectPropertyOwner:
        return put(outData, dataSize, outDataSize, kAudioObjectPlugInObject);
    case kName:
    case kDeviceUID:
    case kModelUID: {
        // Checked before the string is created, because put would otherwise throw and leak it. The
        // new reference passes to the host.
        if (dataSize < sizeof(CFStringRef))
            throw CAException(kAudioHardwareBadPropertySizeError);
        const std::string& text = address.mSelector == kName       ? mDeviceName
                                  : address.mSelector == kDeviceUID ? mDeviceUID
                                                                    : mModelUID;
        return put(outData, dataSize, outDataSize, cfString(text.c_str()));
    }
    case kManufacturer:
        return put(outData, dataSize, outDataSize, manufacturer);
    case kConfigurationApp:
        return put(outData, dataSize, outDataSize, application);
    case kAudioObjectPropertyOwnedObjects: {
        const AudioObjectID ids[3] = {mStreamID, mVolumeControlID, mMuteControlID};
        return putList(outData, dataSize, outDataSize, ids, sizeof(AudioObjectID), listScope ? 3 : 0);
    }
    case kControlList: {
        const AudioObjectID ids[2] = {mVolumeControlID, mMuteControlID};
        return putList(outData, dataSize, outDataSize, ids, sizeof(AudioObjectID), 2);
    }
    case kTransportType:
        return put(outData, dataSize, outDataSize, CAFourCC("usb "));
    case kRelatedDevices:
        // The device names just itself as related, although the other streams share its driver.
        return putList(outData, dataSize, outDataSize, &mObjectID, sizeof(AudioObjectID), 1);
    case kClockDomain:
    case kLatency:
    case kSafetyOffset:
    case kIsHidden:
        return put(outData, dataSize, outDataSize, uint32_t(0));
    case kIsAlive:
    case kCanBeDefault:
    case kCanBeDefaultSystem:
        return put(outData, dataSize, outDataSize, uint32_t(1));
    case kIsRunning: {
        // mIOCount changes under this lock in StartIO and StopIO. It counts starts, and the host
        // wants to know just whether there is at least one.
        CAMutex::Locker state(mStateMutex);
        return put(outData, dataSize, outDataSize, uint32_t(mIOCount > 0 ? 1 : 0));
    }
    case kStreams:
        return putList(outData, dataSize, outDataSize, &mStreamID, sizeof(AudioObjectID), listScope ? 1 : 0);
    case kNominalRate:
        return put(outData, dataSize, outDataSize, Float64(mSampleRate));
    case kAvailableRates: {
        // Two fixed rates, each given as a range whose ends are equal, so nothing between 48000
        // and 96000 is on offer. The setters accept the same two values.
        const AudioValueRange ranges[2] = {{48000.0, 48000.0}, {96000.0, 96000.0}};
        return putList(outData, dataSize, outDataSize, ranges, sizeof(AudioValueRange), 2);
    }
    case kIcon: {
        // Checked first for the same reason as with the names: the URL copied below is a reference
        // that a later throw would leak.
        if (dataSize < sizeof(CFURLRef))
            throw CAException(kAudioHardwareBadPropertySizeError);
        static const CFStringRef bundleID = key("com.orvane.ZD77PlugIn");
        static const CFStringRef name = key("appIcon");
        static const CFStringRef type = key("icns");
        CFBundleRef bundle = CFBundleGetBundleWithIdentifier(bundleID);
        CFURLRef url = bundle ? CFBundleCopyResourceURL(bundle, name, type, nullptr) : nullptr;
        if (!url)
            throw CAException(kAudioHardwareUnspecifiedError);
        return put(outData, dataSize, outDataSize, url);
    }
    case kStereoChannels: {
        const uint32_t channels[2] = {1, 2};
        if (dataSize < sizeof channels)
            throw CAException(kAudioHardwareBadPropertySizeError);
        std::memcpy(outData, channels, sizeof channels);
        outDataSize = sizeof channels;
        return;
    }
    case kChannelLayout: {
        AudioChannelLayout2 layout{};
        layout.mNumberChannelDescriptions = 2;
        layout.mChannelDescriptions[0].mChannelLabel = 1;
        layout.mChannelDescriptions[1].mChannelLabel = 2;
        return put(outData, dataSize, outDataSize, layout);
    }
    case kZeroTimeStampPeriod:
        return put(outData, dataSize, outDataSize, mRingFrameSize);
    // Tells the host about the one custom property and how to carry its value: as a property list,
    // without a qualifier. The getter below has to return a type that fits, and a CFNumber does.
    case ZD77DeviceProperties::kCustomPropertyInfoList: {
        const ZD77DeviceProperties::CustomPropertyInfo info{ZD77DeviceProperties::kDrySpells,
                                                            ZD77DeviceProperties::kCustomPropertyDataTypePropertyList,
                                                            ZD77DeviceProperties::kCustomPropertyDataTypeNone};
        return putList(outData, dataSize, outDataSize, &info, sizeof info, 1);
    }
    case ZD77DeviceProperties::kDrySpells: {
        if (dataSize < sizeof(CFNumberRef))
            throw CAException(kAudioHardwareBadPropertySizeError);
        const int64_t count = int64_t(DrySpells());
        return put(outData, dataSize, outDataSize, CFNumberCreate(nullptr, kCFNumberSInt64Type, &count));
    }
    }
    // A safeguard for a selector that HasDeviceProperty accepts but this switch lacks.
    throw CAException(kAudioHardwareUnknownPropertyError);
}

void ZD77Device::GetStreamData(const AudioObjectPropertyAddress& address, uint32_t dataSize, uint32_t& outDataSize,
                               void* outData) const
{
    switch (address.mSelector) {
    case kAudioObjectPropertyBaseClass:
        return put(outData, dataSize, outDataSize, kAudioObjectClassID);
    case kAudioObjectPropertyClass:
        return put(outData, dataSize, outDataSize, kAudioStreamClassID);
    case kAudioObjectPropertyOwner:
        return put(outData, dataSize, outDataSize, GetObjectID());
    case kAudioObjectPropertyOwnedObjects:
        outDataSize = 0;
        return;
    case kIsActive: {
        CAMutex::Locker state(mStateMutex);
        return put(outData, dataSize, outDataSize, uint32_t(mStreamIsActive ? 1 : 0));
    }
    case kDirection:
        // Core Audio counts 1 as input and 0 as output, seen from the host.
        return put(outData, dataSize, outDataSize, uint32_t(IsInput() ? 1 : 0));
    case kTerminalType:
        return put(outData, dataSize, outDataSize, IsInput() ? CAFourCC("micr") : CAFourCC("spkr"));
    case kStartingChannel:
        return put(outData, dataSize, outDataSize, uint32_t(1));
    case kLatency:
        return put(outData, dataSize, outDataSize, uint32_t(0));
    case kVirtualFormat:
    case kPhysicalFormat:
        return put(outData, dataSize, outDataSize, streamFormat(Float64(mSampleRate)));
    case kVirtualFormats:
    case kPhysicalFormats: {
        // The same two formats for the virtual and the physical list, in the order in which the
        // device lists its rates.
        const AudioStreamRangedDescription formats[2] = {{streamFormat(48000.0), {48000.0, 48000.0}},
                                                         {streamFormat(96000.0), {96000.0, 96000.0}}};
        return putList(outData, dataSize, outDataSize, formats, sizeof(AudioStreamRangedDescription), 2);
    }
    }
    throw CAException(kAudioHardwareUnknownPropertyError);
}

// Serves both controls. The class queries differ by control; the value queries need no check here,
// as HasProperty let through just those that fit the ID.
void ZD77Device::GetControlData(AudioObjectID id, const AudioObjectPropertyAddress& address, uint32_t dataSize,
                                uint32_t& outDataSize, void* outData) const
{
    const bool volume = id == mVolumeControlID;
    switch (address.mSelector) {
    case kAudioObjectPropertyBaseClass:
        return put(outData, dataSize, outDataSize, volume ? kLevelControlClassID : kBooleanControlClassID);
    case kAudioObjectPropertyClass:
        return put(outData, dataSize, outDataSize, volume ? kAudioVolumeControlClassID : kAudioMuteControlClassID);
    case kAudioObjectPropertyOwner:
        return put(outData, dataSize, outDataSize, GetObjectID());
    case kAudioObjectPropertyOwnedObjects:
        outDataSize = 0;
        return;
    case kControlScope:
        return put(outData, dataSize, outDataSize,
                   IsInput() ? kAudioObjectPropertyScopeInput : kAudioObjectPropertyScopeOutput);
    case kControlElement:
        return put(outData, dataSize, outDataSize, kAudioObjectPropertyElementMain);
    case kScalarValue:
    case kDecibelValue: {
        if (dataSize < sizeof(Float32))
            throw CAException(kAudioHardwareBadPropertySizeError);
        // Limited while still 64 bits wide, so a driver value beyond the curve can't wrap to a
        // negative number in the cast. A raw 200 becomes 96, which is 0 dB.
        const int32_t raw = int32_t(std::min<uint64_t>(ReadControl(kControlVolume), 96));
        const Float32 value = address.mSelector == kScalarValue ? mVolumeCurve.ConvertRawToScalar(raw)
                                                                : mVolumeCurve.ConvertRawToDB(raw);
        return put(outData, dataSize, outDataSize, value);
    }
    case kDecibelRange: {
        const Float64 range[2] = {-96.0, 0.0};
        if (dataSize < sizeof range)
            throw CAException(kAudioHardwareBadPropertySizeError);
        std::memcpy(outData, range, sizeof range);
        outDataSize = sizeof range;
        return;
    }
    case kScalarToDecibels: {
        if (dataSize < sizeof(Float32))
            throw CAException(kAudioHardwareBadPropertySizeError);
        // The value to convert arrives in the output buffer and is overwritten by the result, so
        // it must be read before put runs. Input outside the range is clamped: a scalar of 1.5 is
        // treated as 1.
        const Float32 scalar = std::clamp(readFloat(outData), 0.0f, 1.0f);
        return put(outData, dataSize, outDataSize, mVolumeCurve.ConvertScalarToDB(scalar));
    }
    case kDecibelsToScalar: {
        if (dataSize < sizeof(Float32))
            throw CAException(kAudioHardwareBadPropertySizeError);
        // Clamped to the ends of the curve, so -120 dB converts like -96 dB.
        const Float32 dB = std::clamp(readFloat(outData), -96.0f, 0.0f);
        return put(outData, dataSize, outDataSize, mVolumeCurve.ConvertDBToScalar(dB));
    }
    case kBooleanValue:
        return put(outData, dataSize, outDataSize, uint32_t(ReadControl(kControlMute) ? 1 : 0));
    }
    throw CAException(kAudioHardwareUnknownPropertyError);
}

// ---------------------------------------------------------------- setters

void ZD77Device::SetPropertyData(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address,
                                 uint32_t, const void*, uint32_t dataSize, const void* data)
{
    const AudioObjectID id = ObjectKind(objectID);
    // Null data with size 0 gets past this test, but each branch below demands an exact non-zero
    // size and rejects it before reading.
    if (!data && dataSize)
        throw CAException(kAudioHardwareIllegalOperationError);
    if (id == GetObjectID() && address.mSelector == kNominalRate)
        return SetNominalRate(clientPID, dataSize, data);
    if (id == mStreamID && (address.mSelector == kVirtualFormat || address.mSelector == kPhysicalFormat))
        return SetStreamFormat(clientPID, dataSize, data);
    if (id == mStreamID && address.mSelector == kIsActive) {
        if (dataSize != 4)
            throw CAException(kAudioHardwareBadPropertySizeError);
        uint32_t value;
        std::memcpy(&value, data, sizeof value);
        // Just records the flag for the getter; it neither starts nor stops the hardware.
        CAMutex::Locker state(mStateMutex);
        mStreamIsActive = value != 0;
        return;
    }
    if (id == mVolumeControlID && (address.mSelector == kScalarValue || address.mSelector == kDecibelValue)) {
        if (dataSize != 4)
            throw CAException(kAudioHardwareBadPropertySizeError);
        const Float32 value = readFloat(data);
        // Both properties end in the same raw step, so values are rounded to whole steps: -12 dB
        // is raw 84, since -96 + 84 = -12.
        const int32_t raw = address.mSelector == kScalarValue
                                ? mVolumeCurve.ConvertScalarToRaw(std::clamp(value, 0.0f, 1.0f))
                                : mVolumeCurve.ConvertDBToRaw(std::clamp(value, -96.0f, 0.0f));
        const kern_return_t r = WriteControl(kControlVolume, uint64_t(raw));
        if (r != kIOReturnSuccess)
            throw CAException(r);
        // One raw value stands behind both properties, so setting either changes both as the host
        // sees them.
        NotifyHost(mVolumeControlID, {kScalarValue, kDecibelValue});
        return;
    }
    if (id == mMuteControlID && address.mSelector == kBooleanValue) {
        if (dataSize != 4)
            throw CAException(kAudioHardwareBadPropertySizeError);
        uint32_t value;
        std::memcpy(&value, data, sizeof value);
        // Any non-zero value is sent as 1, so the driver sees just 0 or 1.
        const kern_return_t r = WriteControl(kControlMute, value ? 1 : 0);
        if (r != kIOReturnSuccess)
            throw CAException(r);
        NotifyHost(mMuteControlID, {kBooleanValue});
        return;
    }
    throw CAException(kAudioHardwareUnknownPropertyError);
}

// Checks the client's right first, then size and value, and finally asks for the change. On return
// the device may still show the old rate, since the host has yet to call PerformConfigChange.
void ZD77Device::SetNominalRate(pid_t clientPID, uint32_t dataSize, const void* data)
{
    if (!ZD77PlugIn::HasControlRight(clientPID))
        throw CAException(kAudioDevicePermissionsError);
    if (dataSize != sizeof(Float64))
        throw CAException(kAudioHardwareBadPropertySizeError);
    Float64 rate;
    std::memcpy(&rate, data, sizeof rate);
    // Exact comparison is fine here: both rates are whole numbers that a Float64 holds exactly.
    if (rate != 48000.0 && rate != 96000.0)
        throw CAException(kAudioHardwareIllegalOperationError);
    AskDriverRate(uint64_t(rate));
}

// Rate is the one part of the format that can vary, so a valid format comes down to a rate request
// like that of SetNominalRate.
void ZD77Device::SetStreamFormat(pid_t clientPID, uint32_t dataSize, const void* data)
{
    if (!ZD77PlugIn::HasControlRight(clientPID))
        throw CAException(kAudioDevicePermissionsError);
    if (dataSize != sizeof(AudioStreamBasicDescription))
        throw CAException(kAudioHardwareBadPropertySizeError);
    AudioStreamBasicDescription f;
    std::memcpy(&f, data, sizeof f);
    // Built with the caller's own rate, which leaves the fixed fields to compare. That is also why
    // the rate needs its own test at the end of the condition.
    const AudioStreamBasicDescription want = streamFormat(f.mSampleRate);
    if (f.mFormatID != want.mFormatID || f.mFormatFlags != want.mFormatFlags
        || f.mBytesPerPacket != want.mBytesPerPacket || f.mFramesPerPacket != want.mFramesPerPacket
        || f.mBytesPerFrame != want.mBytesPerFrame || f.mChannelsPerFrame != want.mChannelsPerFrame
        || f.mBitsPerChannel != want.mBitsPerChannel || (f.mSampleRate != 48000.0 && f.mSampleRate != 96000.0))
        throw CAException(kAudioDeviceUnsupportedFormatError);
    AskDriverRate(uint64_t(f.mSampleRate));
}

// ---------------------------------------------------------------- I/O and clock

void ZD77Device::StartIO()
{
    CAMutex::Locker state(mStateMutex);
    if (mIOCount == 0) {
        // Read before the start: a change that comes between stops this stream too.
        uint64_t changes = 0;
        // With 0 as the fallback, any change count the driver reports later looks newer than this
        // start, so FollowDriver errs on the side of a restart.
        if (ReadRateChanges(changes) != kIOReturnSuccess)
            changes = 0;
        const kern_return_t status = StartHardware();
        if (status != kIOReturnSuccess)
            throw CAException(OSStatus(status));
        CAMutex::Locker io(mIOMutex);
        // The host clock counts nanoseconds.
        mHostTicksPerFrame = mSampleRate ? 1.0e9 / Float64(mSampleRate) : 0.0;
        mPeriodCounter = 0;
        // Sample 0 of an output stream is pinned to this moment, after the hardware has started;
        // GetZeroTimeStamp reckons all its times from here.
        mAnchorHostTime = ZD77PlugIn::HostTime();
        mStartedAtChange = changes;
    }
    // Keeps the count from wrapping to 0, which would pass for a stopped device while clients are
    // still running.
    if (mIOCount == UINT64_MAX)
        throw CAException(kAudioHardwareIllegalOperationError);
    ++mIOCount;
}

// Just the last of the matching stops reaches the driver. A stop without a start is ignored, so
// the count can't fall below 0.
void ZD77Device::StopIO()
{
    CAMutex::Locker state(mStateMutex);
    if (mIOCount == 0)
        return;
    if (mIOCount > 1) {
        --mIOCount;
        return;
    }
    StopHardware();
    // The clock is cleared under mIOMutex because GetZeroTimeStamp reads it on the I/O path
    // without taking mStateMutex.
    CAMutex::Locker io(mIOMutex);
    mIOCount = 0;
    mHostTicksPerFrame = 0;
    mPeriodCounter = 0;
    mAnchorHostTime = 0;
}

// Finds this stream's three words: word 0 is the position this device publishes, words 1 and 2 are
// the sample and host time from the driver. Callers hold mIOMutex and have checked mStatusBuffer
// for null.
uint64_t* ZD77Device::StatusRecord() const
{
    // Records in the order System, Game, Chat, Creator Mix, Audience Mix, Chat Mic.
    const int32_t record = (mStreamIndex + 3) % kStreamCount;
    // Counted in 64-bit words. Creator Mix, index 0, has record 3 and starts at word 9, byte 72;
    // System, index 3, has record 0 and starts at byte 0.
    return static_cast<uint64_t*>(mStatusBuffer) + record * 3;
}

uint64_t ZD77Device::DrySpells() const
{
    // After the six 24-byte records: a count for each, in the records' order.
    constexpr uint32_t kDrySpellsOffset = 144;
    CAMutex::Locker state(mStateMutex);
    // With six streams the mapping must cover 144 + 6 * 8 = 192 bytes. A shorter one has no
    // counters, and 0 is reported instead of reading past its end.
    if (!mStatusBuffer || mStatusBytes < kDrySpellsOffset + kStreamCount * 8)
        return 0;
    const int32_t record = (mStreamIndex + 3) % kStreamCount;
    auto* counts = reinterpret_cast<uint64_t*>(static_cast<uint8_t*>(mStatusBuffer) + kDrySpellsOffset);
    return std::atomic_ref<uint64_t>(counts[record]).load(std::memory_order_acquire);
}

// Gives the host a pair of sample time and host time from which it works out the device's clock.
// Output streams reckon theirs from the start time and the nominal rate; input streams pass on the
// pair the driver recorded.
void ZD77Device::GetZeroTimeStamp(Float64& sampleTime, uint64_t& hostTime, uint64_t& seed)
{
    CAMutex::Locker io(mIOMutex);
    if (!IsInput()) {
        const uint64_t now = ZD77PlugIn::HostTime();
        const Float64 period = Float64(kRingFrames) * mHostTicksPerFrame;
        // Moves on by one ring length at most per call, once the end of the current period has
        // been reached. After a long gap the later calls catch up step by step.
        if (mAnchorHostTime + uint64_t(Float64(mPeriodCounter + 1) * period) <= now)
            ++mPeriodCounter;
        sampleTime = Float64(mPeriodCounter * kRingFrames);
        // Multiplied out from the anchor each time instead of added to the previous time, so
        // rounding to whole ticks doesn't pile up.
        hostTime = uint64_t(Float64(mAnchorHostTime) + Float64(mPeriodCounter) * period);
        seed = 0;
        return;
    }
    if (!mStatusBuffer)
        return;
    // The driver writes the pair with two stores: read until both repeat.
    uint64_t* record = StatusRecord();
    std::atomic_ref<uint64_t> zeroSample(record[1]);
    std::atomic_ref<uint64_t> zeroHost(record[2]);
    uint64_t host = zeroHost.load(std::memory_order_acquire);
    uint64_t sample = zeroSample.load(std::memory_order_acquire);
    for (;;) {
        // If the driver stores a new value during the reads, this pair differs from the last one
        // and becomes the pair to confirm, until two rounds in a row agree. This keeps an old
        // sample time from being paired with a new host time.
        const uint64_t host2 = zeroHost.load(std::memory_order_acquire);
        const uint64_t sample2 = zeroSample.load(std::memory_order_acquire);
        if (host2 == host && sample2 == sample)
            break;
        host = host2;
        sample = sample2;
    }
    sampleTime = Float64(sample);
    hostTime = host;
    seed = 0;
}

// The host asks this to learn which steps of a cycle to call. Reading input and writing the mix
// are the two that DoIOOperation carries out, both directly on the main buffer.
void ZD77Device::WillDoIOOperation(uint32_t operationID, bool& willDo, bool& willDoInPlace)
{
    willDo = operationID == kAudioServerPlugInIOOperationReadInput
             || operationID == kAudioServerPlugInIOOperationWriteMix;
    willDoInPlace = true;
}

void ZD77Device::BeginIOOperation(uint32_t, uint32_t, const AudioServerPlugInIOCycleInfo&)
{
    // Waits for whoever holds the lock, such as a StopIO or Deactivate in progress. It is released
    // again on return, so each later step takes it anew and checks the mappings itself.
    CAMutex::Locker io(mIOMutex);
}

// Picks the copy direction and the matching time of the cycle: input time for reading, output time
// for writing.
void ZD77Device::DoIOOperation(AudioObjectID, uint32_t, uint32_t operationID, uint32_t frameCount,
                               const AudioServerPlugInIOCycleInfo& cycle, void* mainBuffer, void*)
{
    if (operationID != kAudioServerPlugInIOOperationReadInput && operationID != kAudioServerPlugInIOOperationWriteMix)
        return;
    // More frames than the ring holds would overrun the one-wrap copy.
    if (frameCount > kRingFrames)
        throw CAException(kAudioHardwareIllegalOperationError);
    if (!mainBuffer)
        return;
    if (operationID == kAudioServerPlugInIOOperationReadInput)
        ReadInputData(frameCount, cycle.mInputTime.mSampleTime, mainBuffer);
    else
        WriteOutputData(frameCount, cycle.mOutputTime.mSampleTime, mainBuffer);
}

void ZD77Device::EndIOOperation(uint32_t, uint32_t, const AudioServerPlugInIOCycleInfo&) {}

namespace {
// Must equal mBytesPerFrame in streamFormat, since all ring offsets are computed with it.
constexpr size_t kFrameBytes = 8;
}

// Copies frames from the ring, which is addressed by sample time modulo its length, and then
// publishes the position. Without mappings it returns and leaves the buffer as it was.
void ZD77Device::ReadInputData(uint32_t frameCount, Float64 sampleTime, void* buffer)
{
    CAMutex::Locker io(mIOMutex);
    if (!mRing || !mStatusBuffer)
        return;
    const int64_t t = int64_t(sampleTime);
    // In C++ the remainder keeps the sign of the dividend, so a sample time of -10 gives -10;
    // adding the ring length turns that into the slot 10 frames before the end.
    int64_t o = t % int64_t(kRingFrames);
    if (o < 0)
        o += kRingFrames;
    const auto* ring = static_cast<const uint8_t*>(mRing);
    auto* out = static_cast<uint8_t*>(buffer);
    // Frames up to the end of the ring; the rest comes from its start. With 100 frames left and
    // 512 wanted, 100 are copied here and 412 below. One wrap is enough because DoIOOperation
    // limits frameCount to the ring length.
    const uint32_t first = std::min<uint32_t>(frameCount, kRingFrames - uint32_t(o));
    std::memcpy(out, ring + size_t(o) * kFrameBytes, size_t(first) * kFrameBytes);
    if (first < frameCount)
        std::memcpy(out + size_t(first) * kFrameBytes, ring, size_t(frameCount - first) * kFrameBytes);
    // Publishes the start of the block just read, not its end. The release order keeps the copy
    // ahead of the store.
    std::atomic_ref<uint64_t>(StatusRecord()[0]).store(uint64_t(t), std::memory_order_release);
}

// The counterpart of ReadInputData, with the ring as the destination and the same split at its
// end.
void ZD77Device::WriteOutputData(uint32_t frameCount, Float64 sampleTime, const void* buffer)
{
    CAMutex::Locker io(mIOMutex);
    if (!mRing || !mStatusBuffer)
        return;
    // Times of 0 or less count as 0, because converting a negative Float64 to an unsigned type is
    // undefined. This differs from the input side, which wraps negative times.
    const uint64_t t = sampleTime > 0 ? uint64_t(sampleTime) : 0;
    const uint64_t o = t % kRingFrames;
    auto* ring = static_cast<uint8_t*>(mRing);
    const auto* in = static_cast<const uint8_t*>(buffer);
    const uint32_t first = std::min<uint32_t>(frameCount, kRingFrames - uint32_t(o));
    std::memcpy(ring + o * kFrameBytes, in, size_t(first) * kFrameBytes);
    if (first < frameCount)
        std::memcpy(ring, in + size_t(first) * kFrameBytes, size_t(frameCount - first) * kFrameBytes);
    // Stored after the samples with release order, so a reader that loads the position with
    // acquire order also sees the frames written before it.
    std::atomic_ref<uint64_t>(StatusRecord()[0]).store(t, std::memory_order_release);
}
