// The plug-in's executable side: the factory ZD77Create (the one exported
// name), the table of 23 entry points behind one static pointer, whose
// address is the driver reference, and the interface count. Every entry
// point checks the reference and its pointers, finds its object through the
// object map, holds a reference while it works and turns exceptions into
// status codes ('what' for those without one).
//
// The device-level entry points (configuration change, I/O) reach a device
// under any of its four ids; the plug-in's id is refused with '!obj'.

#include "ZD77Device.h"
#include "ZD77ObjectMap.h"
#include "ZD77PlugIn.h"

#include <atomic>
#include <cstring>
#include <limits>

namespace {

// Declared ahead of their bodies because gInterface below needs the names. They sit in the unnamed
// namespace, so the host reaches them through the table and not by symbol.
HRESULT ZD77QueryInterface(void* driver, CFUUIDBytes uuid, void** outInterface);
ULONG ZD77AddRef(void* driver);
ULONG ZD77Release(void* driver);
OSStatus ZD77Initialize(AudioServerPlugInDriverRef driver, AudioServerPlugInHostRef host);
OSStatus ZD77CreateDevice(AudioServerPlugInDriverRef, CFDictionaryRef, const AudioServerPlugInClientInfo*,
                          AudioObjectID*);
OSStatus ZD77DestroyDevice(AudioServerPlugInDriverRef, AudioObjectID);
OSStatus ZD77AddDeviceClient(AudioServerPlugInDriverRef driver, AudioObjectID, const AudioServerPlugInClientInfo* info);
OSStatus ZD77RemoveDeviceClient(AudioServerPlugInDriverRef driver, AudioObjectID,
                                const AudioServerPlugInClientInfo* info);
OSStatus ZD77PerformDeviceConfigurationChange(AudioServerPlugInDriverRef driver, AudioObjectID device, uint64_t,
                                              void*);
OSStatus ZD77AbortDeviceConfigurationChange(AudioServerPlugInDriverRef driver, AudioObjectID device, uint64_t, void*);
bool ZD77HasProperty(AudioServerPlugInDriverRef driver, AudioObjectID object, pid_t pid,
                     const AudioObjectPropertyAddress* address);
OSStatus ZD77IsPropertySettable(AudioServerPlugInDriverRef driver, AudioObjectID object, pid_t pid,
                                const AudioObjectPropertyAddress* address, bool* outIsSettable);
OSStatus ZD77GetPropertyDataSize(AudioServerPlugInDriverRef driver, AudioObjectID object, pid_t pid,
                                 const AudioObjectPropertyAddress* address, uint32_t qualifierSize,
                                 const void* qualifier, uint32_t* outSize);
OSStatus ZD77GetPropertyData(AudioServerPlugInDriverRef driver, AudioObjectID object, pid_t pid,
                             const AudioObjectPropertyAddress* address, uint32_t qualifierSize, const void* qualifier,
                             uint32_t dataSize, uint32_t* outDataSize, void* outData);
OSStatus ZD77SetPropertyData(AudioServerPlugInDriverRef driver, AudioObjectID object, pid_t pid,
                             const AudioObjectPropertyAddress* address, uint32_t qualifierSize, const void* qualifier,
                             uint32_t dataSize, const void* data);
OSStatus ZD77StartIO(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t);
OSStatus ZD77StopIO(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t);
OSStatus ZD77GetZeroTimeStamp(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t, Float64* sampleTime,
                              uint64_t* hostTime, uint64_t* seed);
OSStatus ZD77WillDoIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t, uint32_t,
                               bool* willDo, bool* willDoInPlace);
OSStatus ZD77BeginIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t, uint32_t, uint32_t,
                              const AudioServerPlugInIOCycleInfo* cycle);
OSStatus ZD77DoIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, AudioObjectID, uint32_t, uint32_t,
                           uint32_t, const AudioServerPlugInIOCycleInfo* cycle, void*, void*);
OSStatus ZD77EndIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t, uint32_t, uint32_t,
                            const AudioServerPlugInIOCycleInfo* cycle);

// Filled by position, so the order has to follow the fields of AudioServerPlugInDriverInterface:
// the reserved slot (null), the three IUnknown calls, then the audio calls. The compiler can't
// catch a swap of two entries with the same signature: with ZD77StartIO and ZD77StopIO exchanged
// it would still build, and the host would stop a device when it means to start it.
AudioServerPlugInDriverInterface gInterface = {
    nullptr,
    ZD77QueryInterface,
    ZD77AddRef,
    ZD77Release,
    ZD77Initialize,
    ZD77CreateDevice,
    ZD77DestroyDevice,
    ZD77AddDeviceClient,
    ZD77RemoveDeviceClient,
    ZD77PerformDeviceConfigurationChange,
    ZD77AbortDeviceConfigurationChange,
    ZD77HasProperty,
    ZD77IsPropertySettable,
    ZD77GetPropertyDataSize,
    ZD77GetPropertyData,
    ZD77SetPropertyData,
    ZD77StartIO,
    ZD77StopIO,
    ZD77GetZeroTimeStamp,
    ZD77WillDoIOOperation,
    ZD77BeginIOOperation,
    ZD77DoIOOperation,
    ZD77EndIOOperation,
};
// The host gets a pointer to this pointer and dereferences twice to reach a function, as COM-style
// interfaces require. Both levels are static because the host keeps the reference beyond the call
// that returned it.
AudioServerPlugInDriverInterface* gInterfacePtr = &gInterface;
const AudioServerPlugInDriverRef gDriverRef = &gInterfacePtr;
// Starts at 1 for the reference ZD77Create hands out without counting it. A query after that makes
// 2, and two releases bring it to 0. The count decides the return values of the three IUnknown
// calls and nothing else: no table or object depends on it.
std::atomic<uint32_t> gRefCount{1};

// Compares addresses and dereferences nothing, so a null or foreign pointer simply gives false.
bool isDriver(const void* driver)
{
    return driver == gDriverRef;
}

// Parses the text form through CoreFoundation and compares the 16 raw bytes, so letter case in the
// text doesn't matter. The text has to be a well-formed UUID; the callers pass the SDK's
// constants. The bytes are returned by value, which is why both CF objects can be released before
// the comparison.
bool sameUUID(CFUUIDBytes bytes, const char* text)
{
    CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    CFUUIDRef u = CFUUIDCreateFromString(nullptr, s);
    const CFUUIDBytes other = CFUUIDGetUUIDBytes(u);
    CFRelease(u);
    CFRelease(s);
    return std::memcmp(bytes.bytes, other.bytes, 16) == 0;
}

// Runs `work` on the object with a reference held; exceptions become codes.
template <typename Work>
OSStatus withObject(AudioObjectID objectID, Work work)
{
    // Adds a reference that the ReleaseObject below gives back. An id that isn't mapped gives
    // null, and the caller then gets '!obj' without `work` having run.
    ZD77Object* object = ZD77ObjectMap::CopyObjectByObjectID(objectID);
    if (!object)
        return kAudioHardwareBadObjectError;
    OSStatus result = kAudioHardwareNoError;
    // The host calls through a C interface, so no exception may leave this function. CAException
    // comes first because it carries its own code; the catch-all would reduce it to the
    // unspecified error.
    try {
        work(*object);
    } catch (const CAException& e) {
        result = e.GetError();
    } catch (...) {
        result = kAudioHardwareUnspecifiedError;
    }
    // Placed after the handlers so that it is reached whether `work` returned or threw. An early
    // return between the copy and this line would leak the reference.
    ZD77ObjectMap::ReleaseObject(object);
    return result;
}

// Runs `work` on the device mapped under the id (its own, its stream's or a control's).
template <typename Work>
OSStatus withDevice(AudioObjectID objectID, Work work)
{
    // Builds on withObject, so lookup, reference and exception handling exist in one place. The
    // throw inside the lambda is caught there and becomes the return value.
    return withObject(objectID, [&](ZD77Object& object) {
        // The map holds plug-in and devices alike under their base class, so the cast tells them
        // apart. Id 1 finds the plug-in object, the cast gives null, and the caller sees the same
        // '!obj' as for an id that isn't mapped.
        auto* device = dynamic_cast<ZD77Device*>(&object);
        if (!device)
            throw CAException(kAudioHardwareBadObjectError);
        work(*device);
    });
}

// Answers to two interface ids, IUnknown and the driver interface, with the same reference, since
// the one table serves both. A successful query counts as a new reference that the caller has to
// release. On a refusal *outInterface is left as it was.
HRESULT ZD77QueryInterface(void* driver, CFUUIDBytes uuid, void** outInterface)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!outInterface)
        return kAudioHardwareIllegalOperationError;
    if (!sameUUID(uuid, kIUnknownUUIDString) && !sameUUID(uuid, kAudioServerPlugInDriverInterfaceUUIDString))
        return E_NOINTERFACE;
    // A failed exchange reloads `count`, so the limit is tested again against the fresh value on
    // the next round. At 4294967295 the query is refused, because one more would wrap to 0 and
    // look like no reference at all. The out pointer is written after the reference has been
    // counted.
    uint32_t count = gRefCount.load();
    do {
        if (count == std::numeric_limits<uint32_t>::max())
            return E_NOINTERFACE;
    } while (!gRefCount.compare_exchange_weak(count, count + 1));
    *outInterface = gDriverRef;
    return 0;
}

// Returns the new count, or 0 when the reference is foreign or the count is at its limit. In both
// of those cases nothing was added.
ULONG ZD77AddRef(void* driver)
{
    if (!isDriver(driver))
        return 0;
    uint32_t count = gRefCount.load();
    do {
        if (count == std::numeric_limits<uint32_t>::max())
            return 0;
    } while (!gRefCount.compare_exchange_weak(count, count + 1));
    // After a successful exchange `count` still holds the old value, hence the + 1: from 1 to 2 it
    // returns 2.
    return count + 1;
}

// The count stops at 0 and doesn't wrap: starting from 1, a first release returns 0, and a second
// one finds 0 and returns 0 again with nothing changed.
ULONG ZD77Release(void* driver)
{
    if (!isDriver(driver))
        return 0;
    uint32_t count = gRefCount.load();
    do {
        if (count == 0)
            return 0;
    } while (!gRefCount.compare_exchange_weak(count, count - 1));
    return count - 1; // nothing is freed at 0
}

// The plug-in object is created once per process, so the call here does nothing more when
// ZD77Create has already made it. The host pointer, in contrast, is stored on each call, and the
// latest one counts.
OSStatus ZD77Initialize(AudioServerPlugInDriverRef driver, AudioServerPlugInHostRef host)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    ZD77PlugIn::StaticInitializer();
    ZD77PlugIn::sHost = host;
    return 0;
}

// Devices follow the driver's services and are not made at the host's request, so this refuses
// without looking at its arguments. The out id is not written.
OSStatus ZD77CreateDevice(AudioServerPlugInDriverRef, CFDictionaryRef, const AudioServerPlugInClientInfo*,
                          AudioObjectID*)
{
    return kAudioHardwareUnsupportedOperationError;
}

// The counterpart of ZD77CreateDevice: a device goes when its service terminates, not because the
// host asks.
OSStatus ZD77DestroyDevice(AudioServerPlugInDriverRef, AudioObjectID)
{
    return kAudioHardwareUnsupportedOperationError;
}

// Gives the client's process the rate and format right when its bundle identifier is one of those
// entitled to it. The device id is ignored, since the right belongs to a process and holds for the
// whole plug-in. A client without the right is still accepted and gets 0.
OSStatus ZD77AddDeviceClient(AudioServerPlugInDriverRef driver, AudioObjectID, const AudioServerPlugInClientInfo* info)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!info)
        return kAudioHardwareIllegalOperationError;
    ZD77PlugIn::StaticInitializer();
    // The bundle identifier can be null, for a process without a bundle, and has to be tested
    // before it is compared. Such a client gets no right.
    if (info->mBundleID && ZD77PlugIn::IsControlClient(info->mBundleID))
        ZD77PlugIn::AddControlClient(info->mProcessID);
    return 0;
}

// Makes the same bundle test as ZD77AddDeviceClient, so a client that could not have been given
// the right leaves the set untouched.
OSStatus ZD77RemoveDeviceClient(AudioServerPlugInDriverRef driver, AudioObjectID,
                                const AudioServerPlugInClientInfo* info)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!info)
        return kAudioHardwareIllegalOperationError;
    ZD77PlugIn::StaticInitializer();
    // Only this client's right goes (a set of pids, not one).
    if (info->mBundleID && ZD77PlugIn::IsControlClient(info->mBundleID))
        ZD77PlugIn::RemoveControlClient(info->mProcessID);
    return 0;
}

// The host calls this once it has quieted the device, in answer to a change the plug-in requested.
// `action` and `info` are the values given with that request, so the device can tell which change
// it is to carry out.
OSStatus ZD77PerformDeviceConfigurationChange(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                              uint64_t action, void* info)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    return withDevice(device, [&](ZD77Device& d) { d.PerformConfigChange(action, info); });
}

// Called in place of ZD77PerformDeviceConfigurationChange when the host turns the requested change
// down. It gets the same `action` and `info`, so the device can drop what it had prepared for
// them.
OSStatus ZD77AbortDeviceConfigurationChange(AudioServerPlugInDriverRef driver, AudioObjectID device, uint64_t action,
                                            void* info)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    return withDevice(device, [&](ZD77Device& d) { d.AbortConfigChange(action, info); });
}

// The interface leaves no room for a status here, so a foreign reference, a null address, an
// unknown object and an exception all read as false.
bool ZD77HasProperty(AudioServerPlugInDriverRef driver, AudioObjectID objectID, pid_t pid,
                     const AudioObjectPropertyAddress* address)
{
    if (!isDriver(driver) || !address)
        return false;
    bool has = false;
    // The status is dropped on purpose: if `work` doesn't run or throws, `has` keeps its initial
    // false. The id goes along with the call because one object can be mapped under several ids
    // and answers differently for each role, such as device or stream.
    withObject(objectID, [&](ZD77Object& o) { has = o.HasProperty(objectID, pid, *address); });
    return has;
}

// Asks HasProperty first, so an unknown property comes back as an error and not as "not settable".
// The result is written only on success.
OSStatus ZD77IsPropertySettable(AudioServerPlugInDriverRef driver, AudioObjectID objectID, pid_t pid,
                                const AudioObjectPropertyAddress* address, bool* outIsSettable)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!address || !outIsSettable)
        return kAudioHardwareIllegalOperationError;
    return withObject(objectID, [&](ZD77Object& o) {
        if (!o.HasProperty(objectID, pid, *address))
            throw CAException(kAudioHardwareUnknownPropertyError);
        *outIsSettable = o.IsPropertySettable(objectID, pid, *address);
    });
}

// The qualifier is passed through unread; whether it matters depends on the property, which the
// object knows. As with the settable query, *outSize is written only when the property exists and
// the object didn't throw.
OSStatus ZD77GetPropertyDataSize(AudioServerPlugInDriverRef driver, AudioObjectID objectID, pid_t pid,
                                 const AudioObjectPropertyAddress* address, uint32_t qualifierSize,
                                 const void* qualifier, uint32_t* outSize)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!address || !outSize)
        return kAudioHardwareIllegalOperationError;
    return withObject(objectID, [&](ZD77Object& o) {
        if (!o.HasProperty(objectID, pid, *address))
            throw CAException(kAudioHardwareUnknownPropertyError);
        *outSize = o.GetPropertyDataSize(objectID, pid, *address, qualifierSize, qualifier);
    });
}

// Refuses a null buffer even for a dataSize of 0. Whether the buffer is large enough is left to
// the object, which knows the size of the property and throws when it doesn't fit.
OSStatus ZD77GetPropertyData(AudioServerPlugInDriverRef driver, AudioObjectID objectID, pid_t pid,
                             const AudioObjectPropertyAddress* address, uint32_t qualifierSize, const void* qualifier,
                             uint32_t dataSize, uint32_t* outDataSize, void* outData)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!address || !outDataSize || !outData)
        return kAudioHardwareIllegalOperationError;
    return withObject(objectID, [&](ZD77Object& o) {
        if (!o.HasProperty(objectID, pid, *address))
            throw CAException(kAudioHardwareUnknownPropertyError);
        // *outDataSize is handed over by reference and set by the object to the bytes it wrote,
        // which can be fewer than dataSize: a 4-byte class id read into 8 bytes reports 4.
        o.GetPropertyData(objectID, pid, *address, qualifierSize, qualifier, dataSize, *outDataSize, outData);
    });
}

// Passes two gates before the object sees the data, and the codes keep them apart: a property the
// object lacks gives the unknown-property error, one it has but won't change gives the
// unsupported-operation error.
OSStatus ZD77SetPropertyData(AudioServerPlugInDriverRef driver, AudioObjectID objectID, pid_t pid,
                             const AudioObjectPropertyAddress* address, uint32_t qualifierSize, const void* qualifier,
                             uint32_t dataSize, const void* data)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!address)
        return kAudioHardwareIllegalOperationError;
    return withObject(objectID, [&](ZD77Object& o) {
        if (!o.HasProperty(objectID, pid, *address))
            throw CAException(kAudioHardwareUnknownPropertyError);
        // The pid takes part in the answer, so the same property can be settable for one client
        // and refused to another. It is asked on each write, not remembered from an earlier query.
        if (!o.IsPropertySettable(objectID, pid, *address))
            throw CAException(kAudioHardwareUnsupportedOperationError);
        o.SetPropertyData(objectID, pid, *address, qualifierSize, qualifier, dataSize, data);
    });
}

// The client id is not passed on, so the device learns that someone starts, not who.
OSStatus ZD77StartIO(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t)
{
    return isDriver(driver) ? withDevice(device, [](ZD77Device& d) { d.StartIO(); }) : kAudioHardwareBadObjectError;
}

// Mirrors ZD77StartIO, again without the client id.
OSStatus ZD77StopIO(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t)
{
    return isDriver(driver) ? withDevice(device, [](ZD77Device& d) { d.StopIO(); }) : kAudioHardwareBadObjectError;
}

// The three results are handed to the device as references, so the pointers have to be tested
// before they are dereferenced here.
OSStatus ZD77GetZeroTimeStamp(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t, Float64* sampleTime,
                              uint64_t* hostTime, uint64_t* seed)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!sampleTime || !hostTime || !seed)
        return kAudioHardwareIllegalOperationError;
    return withDevice(device, [&](ZD77Device& d) { d.GetZeroTimeStamp(*sampleTime, *hostTime, *seed); });
}

// The answer depends on the operation alone, hence the static call. The lookup is still made so
// that an id without a device gets '!obj' and not an answer.
OSStatus ZD77WillDoIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t, uint32_t operation,
                               bool* willDo, bool* willDoInPlace)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!willDo || !willDoInPlace)
        return kAudioHardwareIllegalOperationError;
    return withDevice(device, [&](ZD77Device&) { ZD77Device::WillDoIOOperation(operation, *willDo, *willDoInPlace); });
}

// The cycle info is tested for null because the device takes it by reference. The client id is
// dropped here, while ZD77DoIOOperation passes it on.
OSStatus ZD77BeginIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t, uint32_t operation,
                              uint32_t frames, const AudioServerPlugInIOCycleInfo* cycle)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!cycle)
        return kAudioHardwareIllegalOperationError;
    return withDevice(device, [&](ZD77Device& d) { d.BeginIOOperation(operation, frames, *cycle); });
}

// Unlike begin and end, this hands on the stream and the client as well. The device is found under
// `device`; `stream` goes along as a plain number and isn't looked up here.
OSStatus ZD77DoIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, AudioObjectID stream,
                           uint32_t client, uint32_t operation, uint32_t frames,
                           const AudioServerPlugInIOCycleInfo* cycle, void* mainBuffer, void* secondaryBuffer)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!cycle)
        return kAudioHardwareIllegalOperationError;
    return withDevice(device, [&](ZD77Device& d) {
        d.DoIOOperation(stream, client, operation, frames, *cycle, mainBuffer, secondaryBuffer);
    });
}

// Closes the bracket that ZD77BeginIOOperation opened for the same operation and takes the same
// arguments.
OSStatus ZD77EndIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, uint32_t, uint32_t operation,
                            uint32_t frames, const AudioServerPlugInIOCycleInfo* cycle)
{
    if (!isDriver(driver))
        return kAudioHardwareBadObjectError;
    if (!cycle)
        return kAudioHardwareIllegalOperationError;
    return withDevice(device, [&](ZD77Device& d) { d.EndIOOperation(operation, frames, *cycle); });
}

} // namespace

// CFPlugIn finds the factory by its name in the bundle's property list, so the name must stay
// unmangled and visible, and the function has to stand outside the unnamed namespace. The
// allocator is ignored because the returned reference is static storage.
extern "C" __attribute__((visibility("default"))) void* ZD77Create(CFAllocatorRef, CFUUIDRef requestedType)
{
    // Null is tested first, since the bytes of a null UUID can't be read. For a plug-in type other
    // than the audio server's the factory returns null and creates nothing.
    if (!requestedType || !sameUUID(CFUUIDGetUUIDBytes(requestedType), kAudioServerPlugInTypeUUIDString))
        return nullptr;
    ZD77PlugIn::StaticInitializer();
    return gDriverRef;
}
