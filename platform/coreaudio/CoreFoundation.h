#pragma once
// Our stand-in for the subset of CoreFoundation the audio plug-in and the
// IOKit stand-in use: reference-counted immutable values (strings, numbers,
// booleans, URLs) and mutable dictionaries and arrays that retain what they
// hold. Thread-safe reference counts; the containers themselves are not
// locked (as on the platform, a mutable container is owned by one thread).

#include <cstddef>
#include <cstdint>

#define ORV_CA_EXPORT __attribute__((visibility("default")))

// The value classes; their contents are private to CoreFoundation.cpp.
struct __CFType
{
    virtual ~__CFType() = default;
    virtual bool equals(const __CFType* other) const { return this == other; }
    unsigned long typeId = 0;
    mutable long refs = 1; // changed atomically
    bool immortal = false;

protected:
    __CFType() = default;
    __CFType(const __CFType&) = delete;
};
struct __CFString : __CFType {};
struct __CFNumber : __CFType {};
struct __CFBoolean : __CFType {};
struct __CFDictionary : __CFType {};
struct __CFArray : __CFType {};
struct __CFURL : __CFType {};
struct __CFUUID : __CFType {};
struct __CFAllocator;

typedef const __CFType* CFTypeRef;
typedef const __CFString* CFStringRef;
typedef const __CFNumber* CFNumberRef;
typedef const __CFBoolean* CFBooleanRef;
typedef const __CFDictionary* CFDictionaryRef;
typedef __CFDictionary* CFMutableDictionaryRef;
typedef const __CFArray* CFArrayRef;
typedef __CFArray* CFMutableArrayRef;
typedef const __CFURL* CFURLRef;
typedef const __CFUUID* CFUUIDRef;
typedef const __CFAllocator* CFAllocatorRef;
typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef uint32_t CFStringEncoding;
typedef long CFNumberType;

#define kCFAllocatorDefault (static_cast<CFAllocatorRef>(nullptr))
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;

enum : CFNumberType {
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat32Type = 5,
    kCFNumberFloat64Type = 6,
};

extern "C" {
ORV_CA_EXPORT CFTypeRef CFRetain(CFTypeRef object);
ORV_CA_EXPORT void CFRelease(CFTypeRef object);
ORV_CA_EXPORT CFIndex CFGetRetainCount(CFTypeRef object);
ORV_CA_EXPORT CFTypeID CFGetTypeID(CFTypeRef object);
ORV_CA_EXPORT bool CFEqual(CFTypeRef a, CFTypeRef b);

ORV_CA_EXPORT CFTypeID CFStringGetTypeID();
ORV_CA_EXPORT CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding);
// UTF-8 into the buffer with its terminator; false when it does not fit.
ORV_CA_EXPORT bool CFStringGetCString(CFStringRef string, char* buffer, CFIndex size, CFStringEncoding encoding);
// The length in UTF-8 bytes.
ORV_CA_EXPORT CFIndex CFStringGetLength(CFStringRef string);

ORV_CA_EXPORT CFTypeID CFNumberGetTypeID();
ORV_CA_EXPORT CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* value);
// Converts to the type asked; false when the value does not fit exactly.
ORV_CA_EXPORT bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);

ORV_CA_EXPORT CFTypeID CFBooleanGetTypeID();
ORV_CA_EXPORT bool CFBooleanGetValue(CFBooleanRef boolean);
ORV_CA_EXPORT extern const CFBooleanRef kCFBooleanTrue;
ORV_CA_EXPORT extern const CFBooleanRef kCFBooleanFalse;

ORV_CA_EXPORT CFTypeID CFDictionaryGetTypeID();
ORV_CA_EXPORT CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                               const void* keyCallBacks, const void* valueCallBacks);
ORV_CA_EXPORT CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
// The value under the key (compared with CFEqual), not retained; null when absent.
ORV_CA_EXPORT CFTypeRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFTypeRef key);
ORV_CA_EXPORT void CFDictionarySetValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value);
ORV_CA_EXPORT void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, CFTypeRef key);

ORV_CA_EXPORT CFTypeID CFArrayGetTypeID();
ORV_CA_EXPORT CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef allocator, CFIndex capacity, const void* callBacks);
ORV_CA_EXPORT CFIndex CFArrayGetCount(CFArrayRef array);
ORV_CA_EXPORT CFTypeRef CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
ORV_CA_EXPORT void CFArrayAppendValue(CFMutableArrayRef array, CFTypeRef value);

ORV_CA_EXPORT CFTypeID CFURLGetTypeID();
ORV_CA_EXPORT CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef path, CFIndex style,
                                                     bool isDirectory);
ORV_CA_EXPORT CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFIndex style);

struct CFUUIDBytes
{
    uint8_t bytes[16];
};
ORV_CA_EXPORT CFTypeID CFUUIDGetTypeID();
// From "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (hex digits, either case); null when malformed.
ORV_CA_EXPORT CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef allocator, CFStringRef text);
ORV_CA_EXPORT CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef allocator, CFUUIDBytes bytes);
ORV_CA_EXPORT CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);
}

// The callbacks arguments of the containers are ignored (pass null): keys
// and values are always retained.
