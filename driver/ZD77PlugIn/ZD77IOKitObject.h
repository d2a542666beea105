#pragma once
// Value wrappers of IOKit handles that release what they own on every path:
// ZD77IOKitObject (a service with its user-client connection and a cache of
// its registry properties) and ZD77IOKitIterator. Failures of opening and
// mapping are thrown as CAException; method calls return their status.

#include "CACFObjects.h"
#include "CoreAudioTypes.h"
#include "IOKit.h"

class ZD77IOKitObject
{
public:
    ZD77IOKitObject();
    // Adopts the caller's reference.
    explicit ZD77IOKitObject(io_object_t object);
    // Takes a reference of its own; the connection is not copied.
    ZD77IOKitObject(const ZD77IOKitObject& other);
    ZD77IOKitObject& operator=(const ZD77IOKitObject& other);

    // In this order in the table of virtual operations.
    virtual ~ZD77IOKitObject();
    virtual void PropertiesChanged();
    virtual void CacheProperties() const;
    virtual void Retain();
    virtual void Release();

    io_object_t GetObject() const { return mObject; }
    // The caller owns the reference it gets.
    io_object_t CopyObject();
    bool IsValid() const { return mObject != 0; }
    bool IsEqualTo(io_object_t other) const { return IOObjectIsEqualTo(mObject, other); }
    bool ConformsTo(const char* className) const { return IOObjectConformsTo(mObject, className); }
    bool IsServiceAlive() const { return mIsAlive; }
    void ServiceWasTerminated() { mIsAlive = false; }
    static bool TestForLiveness(io_object_t object);

    // Registry properties: the user-service properties with `userService`
    // set (when present), else all of them. True when the key holds a value
    // of the type asked; the out value is left alone otherwise.
    bool HasProperty(CFStringRef key, bool userService = false) const;
    bool CopyProperty_bool(CFStringRef key, bool& value, bool userService = false) const;
    bool CopyProperty_SInt32(CFStringRef key, int32_t& value, bool userService = false) const;
    bool CopyProperty_UInt32(CFStringRef key, uint32_t& value, bool userService = false) const;
    bool CopyProperty_UInt64(CFStringRef key, uint64_t& value, bool userService = false) const;
    bool CopyProperty_Fixed32(CFStringRef key, Float32& value, bool userService = false) const;
    bool CopyProperty_Fixed64(CFStringRef key, Float64& value, bool userService = false) const;
    // Retained for the caller.
    bool CopyProperty_CFString(CFStringRef key, CFStringRef& value, bool userService = false) const;
    bool CopyProperty_CFArray(CFStringRef key, CFArrayRef& value, bool userService = false) const;
    bool CopyProperty_CFDictionary(CFStringRef key, CFDictionaryRef& value, bool userService = false) const;
    bool CopyProperty_CFType(CFStringRef key, CFTypeRef& value, bool userService = false) const;
    bool CopyProperty_CACFString(CFStringRef key, CACFString& value, bool userService = false) const;
    bool CopyProperty_CACFArray(CFStringRef key, CACFArray& value, bool userService = false) const;
    bool CopyProperty_CACFDictionary(CFStringRef key, CACFDictionary& value, bool userService = false) const;

    static bool CopyProperty_bool(io_object_t object, CFStringRef key, bool& value, bool userService = false);
    static bool CopyProperty_SInt32(io_object_t object, CFStringRef key, int32_t& value, bool userService = false);
    static bool CopyProperty_UInt32(io_object_t object, CFStringRef key, uint32_t& value, bool userService = false);
    static bool CopyProperty_CFString(io_object_t object, CFStringRef key, CFStringRef& value,
                                      bool userService = false);
    static bool CopyProperty_CFArray(io_object_t object, CFStringRef key, CFArrayRef& value, bool userService = false);
    static bool CopyProperty_CFDictionary(io_object_t object, CFStringRef key, CFDictionaryRef& value,
                                          bool userService = false);
    static bool CopyProperty_CACFString(io_object_t object, CFStringRef key, CACFString& value,
                                        bool userService = false);

    // Connection, memory and calls.
    bool IsConnectionOpen() const { return mConnection != 0; }
    void OpenConnection(uint32_t type);
    void CloseConnection();
    void SetConnectionNotificationPort(uint32_t type, mach_port_t port, void* reference);
    // Null (without an error) without a connection or once the service is gone.
    void* MapMemory(uint32_t memoryType, uint32_t options, uint32_t& outSize);
    void ReleaseMemory(void* memory, uint32_t memoryType);
    kern_return_t CallMethod(uint32_t selector, const uint64_t* scalarInputs, uint32_t scalarInputCount,
                             const void* structInput, size_t structInputSize, uint64_t* scalarOutputs,
                             uint32_t* scalarOutputCount, void* structOutput, size_t* structOutputSize);
    kern_return_t CallTrap(uint32_t index);

protected:
    const CACFDictionary& Properties(bool userService) const;

    io_object_t mObject = 0;
    io_connect_t mConnection = 0;
    mutable CACFDictionary mProperties;
    mutable CACFDictionary mUserServiceProperties;
    bool mAlwaysLoadProperties = true;
    bool mIsAlive = true;
};

class ZD77IOKitIterator
{
public:
    ZD77IOKitIterator() = default;
    ZD77IOKitIterator(io_iterator_t iterator, bool willRelease);
    ZD77IOKitIterator(const ZD77IOKitIterator& other);
    // The children of the service in the plane.
    ZD77IOKitIterator(io_object_t parent, const char* plane);
    // The parents of the service in the plane.
    ZD77IOKitIterator(io_object_t child, const char* plane, bool);
    // The services matching the dictionary (consumed).
    explicit ZD77IOKitIterator(CFMutableDictionaryRef matching);
    ZD77IOKitIterator& operator=(io_iterator_t iterator);
    ZD77IOKitIterator& operator=(const ZD77IOKitIterator& other);
    virtual ~ZD77IOKitIterator();

    void Retain();
    void Release();
    io_iterator_t GetIterator() const { return mIterator; }
    bool IsValid() const { return mIterator != 0; }
    // An invalid object at the end.
    ZD77IOKitObject Next();
    void SetWillRelease(bool willRelease) { mWillRelease = willRelease; }

private:
    io_iterator_t mIterator = 0;
    bool mWillRelease = true;
};
