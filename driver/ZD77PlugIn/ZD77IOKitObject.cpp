/*
 * Wraps an IOKit object together with its user-client connection and a cached snapshot of its
 * registry properties, and adds an iterator that hands out such wrappers. Property reads all pass
 * through Properties, which loads the snapshot on demand and picks the dictionary to search.
 * Driver calls and memory mapping need OpenConnection first; without a connection they do nothing
 * or return an error status. Opening and mapping failures throw CAException, while CallMethod and
 * CallTrap return the status. A copied wrapper holds its own reference to the object but does not
 * take over the connection.
 */
#include "ZD77IOKitObject.h"

namespace {
CFStringRef userServiceKey()
{
    // Created once on first use and kept for the life of the process, so callers must not release
    // it.
    static CFStringRef key =
        CFStringCreateWithCString(kCFAllocatorDefault, kIOUserServicePropertiesKey, kCFStringEncodingUTF8);
    return key;
}
} // namespace

ZD77IOKitObject::ZD77IOKitObject() = default;

// Adopts the caller's reference: nothing is retained here, yet the destructor releases. A caller
// that needs to keep its own reference must retain first, as the static reads do.
ZD77IOKitObject::ZD77IOKitObject(io_object_t object) : mObject(object) {}

ZD77IOKitObject::ZD77IOKitObject(const ZD77IOKitObject& other)
    : mObject(other.mObject),
      mProperties(other.mProperties),
      mUserServiceProperties(other.mUserServiceProperties),
      mAlwaysLoadProperties(other.mAlwaysLoadProperties),
      mIsAlive(other.mIsAlive)
{
    Retain();
}

ZD77IOKitObject& ZD77IOKitObject::operator=(const ZD77IOKitObject& other)
{
    // Compares handles, not wrappers, so assigning from another wrapper of the same object changes
    // nothing and keeps this one's connection and cache. It also covers self-assignment, where
    // Release would zero mObject before it is read.
    if (mObject == other.mObject)
        return *this;
    // The old connection belongs to the old object. The wrapper is left unconnected after the
    // assignment, so OpenConnection must be called again.
    CloseConnection();
    // Has to come before the copies below: it releases whatever mObject holds and clears
    // mProperties, so later it would drop the new object's handle and snapshot.
    Release();
    mObject = other.mObject;
    mAlwaysLoadProperties = other.mAlwaysLoadProperties;
    mIsAlive = other.mIsAlive;
    mProperties = other.mProperties;
    mUserServiceProperties = other.mUserServiceProperties;
    Retain();
    return *this;
}

ZD77IOKitObject::~ZD77IOKitObject()
{
    CloseConnection();
    if (mObject)
        IOObjectRelease(mObject);
    mObject = 0;
}

// Drops the snapshot, so the next property read fetches the registry again. Without this call a
// wrapper that doesn't always load keeps answering with the old values.
void ZD77IOKitObject::PropertiesChanged()
{
    mProperties.Clear();
    mUserServiceProperties.Clear();
}

// Fills the mutable caches from const reads and takes no lock, so callers sharing a wrapper
// between threads must serialise even their reads.
void ZD77IOKitObject::CacheProperties() const
{
    if (!mObject)
        return;
    if (mProperties.IsValid() && !mAlwaysLoadProperties)
        return;
    CFMutableDictionaryRef properties = nullptr;
    // On failure the dictionaries stay as they were: empty on a first load, the previous snapshot
    // on a reload.
    if (IORegistryEntryCreateCFProperties(mObject, &properties, kCFAllocatorDefault, 0) != kIOReturnSuccess
        || !properties)
        return;
    mProperties = CACFDictionary(properties);
    // Starts from an empty dictionary, so that a service without the user-service entry doesn't
    // keep one from an earlier load.
    CACFDictionary user;
    mProperties.GetCACFDictionary(userServiceKey(), user);
    mUserServiceProperties = user;
}

void ZD77IOKitObject::Retain()
{
    if (mObject)
        IOObjectRetain(mObject);
}

void ZD77IOKitObject::Release()
{
    if (mObject) {
        IOObjectRelease(mObject);
        mObject = 0;
    }
    mProperties.Clear();
}

// The caller owns the added reference and must release it; the result is 0 when the wrapper is
// empty.
io_object_t ZD77IOKitObject::CopyObject()
{
    Retain();
    return mObject;
}

// Probes the object by copying its registry properties and throwing them away. The answer is only
// returned; mIsAlive is not updated.
bool ZD77IOKitObject::TestForLiveness(io_object_t object)
{
    CFMutableDictionaryRef properties = nullptr;
    const bool alive =
        IORegistryEntryCreateCFProperties(object, &properties, kCFAllocatorDefault, 0) == kIOReturnSuccess;
    if (properties)
        CFRelease(properties);
    return alive;
}

const CACFDictionary& ZD77IOKitObject::Properties(bool userService) const
{
    CacheProperties();
    // Falls back to the object's full properties when there is no user-service dictionary, so a
    // read with userService set can still be answered from the top level.
    if (userService && mUserServiceProperties.IsValid())
        return mUserServiceProperties;
    return mProperties;
}

bool ZD77IOKitObject::HasProperty(CFStringRef key, bool userService) const
{
    return Properties(userService).HasKey(key);
}

bool ZD77IOKitObject::CopyProperty_bool(CFStringRef key, bool& value, bool userService) const
{
    return Properties(userService).GetBool(key, value);
}

bool ZD77IOKitObject::CopyProperty_SInt32(CFStringRef key, int32_t& value, bool userService) const
{
    return Properties(userService).GetSInt32(key, value);
}

bool ZD77IOKitObject::CopyProperty_UInt32(CFStringRef key, uint32_t& value, bool userService) const
{
    return Properties(userService).GetUInt32(key, value);
}

bool ZD77IOKitObject::CopyProperty_UInt64(CFStringRef key, uint64_t& value, bool userService) const
{
    return Properties(userService).GetUInt64(key, value);
}

bool ZD77IOKitObject::CopyProperty_Fixed32(CFStringRef key, Float32& value, bool userService) const
{
    return Properties(userService).GetFloat32(key, value);
}

bool ZD77IOKitObject::CopyProperty_Fixed64(CFStringRef key, Float64& value, bool userService) const
{
    return Properties(userService).GetFloat64(key, value);
}

bool ZD77IOKitObject::CopyProperty_CFString(CFStringRef key, CFStringRef& value, bool userService) const
{
    CFStringRef found = nullptr;
    if (!Properties(userService).GetString(key, found))
        return false;
    // The found string is borrowed from the cached dictionary, which a later reload or
    // PropertiesChanged may drop. The retain gives the caller a reference of its own to release;
    // on a miss, value is left untouched. The array, dictionary and CFType reads do the same.
    value = static_cast<CFStringRef>(CFRetain(found));
    return true;
}

bool ZD77IOKitObject::CopyProperty_CFArray(CFStringRef key, CFArrayRef& value, bool userService) const
{
    CFArrayRef found = nullptr;
    if (!Properties(userService).GetArray(key, found))
        return false;
    value = static_cast<CFArrayRef>(CFRetain(found));
    return true;
}

bool ZD77IOKitObject::CopyProperty_CFDictionary(CFStringRef key, CFDictionaryRef& value, bool userService) const
{
    CFDictionaryRef found = nullptr;
    if (!Properties(userService).GetDictionary(key, found))
        return false;
    value = static_cast<CFDictionaryRef>(CFRetain(found));
    return true;
}

bool ZD77IOKitObject::CopyProperty_CFType(CFStringRef key, CFTypeRef& value, bool userService) const
{
    CFTypeRef found = nullptr;
    if (!Properties(userService).GetCFType(key, found))
        return false;
    value = CFRetain(found);
    return true;
}

bool ZD77IOKitObject::CopyProperty_CACFString(CFStringRef key, CACFString& value, bool userService) const
{
    return Properties(userService).GetCACFString(key, value);
}

bool ZD77IOKitObject::CopyProperty_CACFArray(CFStringRef key, CACFArray& value, bool userService) const
{
    return Properties(userService).GetCACFArray(key, value);
}

bool ZD77IOKitObject::CopyProperty_CACFDictionary(CFStringRef key, CACFDictionary& value, bool userService) const
{
    return Properties(userService).GetCACFDictionary(key, value);
}

// The static reads: a reference of their own for one read.
#define ZD77_STATIC_READ(name, type)                                                                           \
    bool ZD77IOKitObject::name(io_object_t object, CFStringRef key, type& value, bool userService)             \
    {                                                                                                          \
        IOObjectRetain(object);                                                                                \
        const ZD77IOKitObject wrapper(object);                                                                 \
        return wrapper.name(key, value, userService);                                                          \
    }
// The added retain balances the release in the temporary wrapper's destructor, leaving the
// caller's reference intact. Each call starts with an empty cache and so copies the whole property
// table; for several reads, one lasting wrapper is cheaper.
ZD77_STATIC_READ(CopyProperty_bool, bool)
ZD77_STATIC_READ(CopyProperty_SInt32, int32_t)
ZD77_STATIC_READ(CopyProperty_UInt32, uint32_t)
ZD77_STATIC_READ(CopyProperty_CFString, CFStringRef)
ZD77_STATIC_READ(CopyProperty_CFArray, CFArrayRef)
ZD77_STATIC_READ(CopyProperty_CFDictionary, CFDictionaryRef)
ZD77_STATIC_READ(CopyProperty_CACFString, CACFString)
#undef ZD77_STATIC_READ

void ZD77IOKitObject::OpenConnection(uint32_t type)
{
    // An open connection is kept even when another type is asked for; close it first to change the
    // type.
    if (!mObject || mConnection)
        return;
    io_connect_t connection = 0;
    const kern_return_t r = IOServiceOpen(mObject, mach_task_self(), type, &connection);
    if (r != kIOReturnSuccess)
        throw CAException(r);
    mConnection = connection;
}

void ZD77IOKitObject::CloseConnection()
{
    if (!mConnection)
        return;
    IOServiceClose(mConnection);
    mConnection = 0;
}

void ZD77IOKitObject::SetConnectionNotificationPort(uint32_t type, mach_port_t port, void* reference)
{
    if (!mConnection)
        return;
    const kern_return_t r =
        IOConnectSetNotificationPort(mConnection, type, port, reinterpret_cast<uintptr_t>(reference));
    // A failure to clear the port (MACH_PORT_NULL) is ignored, so teardown doesn't throw; a
    // failure to set a real one does.
    if (r != kIOReturnSuccess && port != MACH_PORT_NULL)
        throw CAException(r);
}

void* ZD77IOKitObject::MapMemory(uint32_t memoryType, uint32_t options, uint32_t& outSize)
{
    // Returns null without touching outSize, so callers must check the pointer before using the
    // size.
    if (!mConnection || !mIsAlive)
        return nullptr;
    mach_vm_address_t address = 0;
    mach_vm_size_t size = 0;
    const kern_return_t r = IOConnectMapMemory64(mConnection, memoryType, mach_task_self(), &address, &size, options);
    if (r != kIOReturnSuccess)
        throw CAException(r);
    if (!address)
        throw CAException(kAudioHardwareIllegalOperationError);
    outSize = uint32_t(size);
    return reinterpret_cast<void*>(uintptr_t(address));
}

void ZD77IOKitObject::ReleaseMemory(void* memory, uint32_t memoryType)
{
    // Unmapping goes through the connection, so it has to happen before CloseConnection;
    // afterwards this does nothing.
    if (memory && mConnection)
        IOConnectUnmapMemory64(mConnection, memoryType, mach_task_self(),
                               mach_vm_address_t(reinterpret_cast<uintptr_t>(memory)));
}

kern_return_t ZD77IOKitObject::CallMethod(uint32_t selector, const uint64_t* scalarInputs, uint32_t scalarInputCount,
                                          const void* structInput, size_t structInputSize, uint64_t* scalarOutputs,
                                          uint32_t* scalarOutputCount, void* structOutput, size_t* structOutputSize)
{
    // Answers with an audio error instead of calling the driver, and leaves the output arguments
    // unwritten.
    if (!mConnection || !mIsAlive)
        return kAudioHardwareNotRunningError;
    return IOConnectCallMethod(mConnection, selector, scalarInputs, scalarInputCount, structInput, structInputSize,
                               scalarOutputs, scalarOutputCount, structOutput, structOutputSize);
}

kern_return_t ZD77IOKitObject::CallTrap(uint32_t index)
{
    if (!mConnection || !mIsAlive)
        return kAudioHardwareNotRunningError;
    return IOConnectTrap0(mConnection, index);
}

// ---------------------------------------------------------------- iterator

ZD77IOKitIterator::ZD77IOKitIterator(io_iterator_t iterator, bool willRelease)
    : mIterator(iterator), mWillRelease(willRelease)
{
}

ZD77IOKitIterator::ZD77IOKitIterator(const ZD77IOKitIterator& other)
    : mIterator(other.mIterator), mWillRelease(other.mWillRelease)
{
    Retain();
}

ZD77IOKitIterator::ZD77IOKitIterator(io_object_t parent, const char* plane)
{
    if (IORegistryEntryGetChildIterator(parent, plane, &mIterator) != kIOReturnSuccess)
        mIterator = 0;
}

// The unnamed bool only selects this overload, which walks parents instead of children; its value
// is ignored.
ZD77IOKitIterator::ZD77IOKitIterator(io_object_t child, const char* plane, bool)
{
    if (IORegistryEntryGetParentIterator(child, plane, &mIterator) != kIOReturnSuccess)
        mIterator = 0;
}

// IOServiceGetMatchingServices consumes one reference to the matching dictionary, so the caller
// must not release it afterwards.
ZD77IOKitIterator::ZD77IOKitIterator(CFMutableDictionaryRef matching)
{
    if (IOServiceGetMatchingServices(kIOMainPortDefault, matching, &mIterator) != kIOReturnSuccess)
        mIterator = 0;
}

// Unlike the constructor from a raw iterator, this retains the handle, so the caller still owns
// its own reference.
ZD77IOKitIterator& ZD77IOKitIterator::operator=(io_iterator_t iterator)
{
    if (mIterator == iterator)
        return *this;
    Release();
    mIterator = iterator;
    Retain();
    return *this;
}

ZD77IOKitIterator& ZD77IOKitIterator::operator=(const ZD77IOKitIterator& other)
{
    if (this == &other || mIterator == other.mIterator)
        return *this;
    Release();
    mIterator = other.mIterator;
    mWillRelease = other.mWillRelease;
    Retain();
    return *this;
}

ZD77IOKitIterator::~ZD77IOKitIterator()
{
    Release();
}

void ZD77IOKitIterator::Retain()
{
    if (mIterator)
        IOObjectRetain(mIterator);
}

void ZD77IOKitIterator::Release()
{
    // With mWillRelease off, the handle is neither released nor zeroed.
    if (mWillRelease && mIterator) {
        IOObjectRelease(mIterator);
        mIterator = 0;
    }
}

ZD77IOKitObject ZD77IOKitIterator::Next()
{
    // IOIteratorNext returns an object the caller owns, and the wrapper adopts that reference. At
    // the end of the iteration, or with no iterator, the wrapper is empty, which is how a loop
    // knows to stop.
    return ZD77IOKitObject(mIterator ? IOIteratorNext(mIterator) : 0);
}
