/*
 * Ties CoreFoundation reference counts to the lifetime of C++ objects. Building a wrapper from a
 * raw reference takes over that reference without retaining it, copying retains, and destruction
 * releases. The mWillRelease flag travels with each copy, so a copy of a borrowed wrapper is
 * borrowed too and lasts only as long as someone else holds the value. The dictionary's getters
 * either lend a bare reference or fill another wrapper, which then keeps the value alive by
 * itself.
 */
#pragma once
// Owning wrappers of CoreFoundation values: CACFString, CACFArray and
// CACFDictionary. Each holds one value and whether it releases it; a copy
// shares the value and takes a reference of its own (when it releases).

#include "CoreFoundation.h"

#include <string>

// The declared copy operations suppress the implicit moves, so returning or assigning a temporary
// may cost an extra retain and release.
class ORV_CA_EXPORT CACFString
{
public:
    CACFString() = default;
    // Does not retain. Pass the result of a Create or Copy function as it is, and give willRelease
    // = false for a reference that is only borrowed. The constructor is implicit, so a bare
    // CFStringRef becomes an owning wrapper wherever a CACFString is expected.
    CACFString(CFStringRef s, bool willRelease = true) : mString(s), mWillRelease(willRelease) {}
    // The new string is owned, since mWillRelease keeps its default of true. If creation fails the
    // wrapper is empty and IsValid() is false.
    explicit CACFString(const char* text)
        : mString(CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8)) {}
    CACFString(const CACFString& o) : mString(o.mString), mWillRelease(o.mWillRelease) { retain(); }
    CACFString& operator=(const CACFString& o);
    ~CACFString() { release(); }

    bool IsValid() const { return mString != nullptr; }
    // Lent, not retained: use it only while a wrapper or another owner still holds the string.
    CFStringRef GetCFString() const { return mString; }
    // The caller owns the reference it gets.
    CFStringRef CopyCFString() const { return mString ? static_cast<CFStringRef>(CFRetain(mString)) : nullptr; }
    std::string GetString() const;

private:
    void retain() { if (mWillRelease && mString) CFRetain(mString); }
    // Nulling the field makes a second call do nothing.
    void release() { if (mWillRelease && mString) CFRelease(mString); mString = nullptr; }
    CFStringRef mString = nullptr;
    bool mWillRelease = true;
};

class ORV_CA_EXPORT CACFArray
{
public:
    CACFArray() = default;
    // Takes over the caller's reference, as the CACFString constructor does.
    CACFArray(CFArrayRef a, bool willRelease = true) : mArray(a), mWillRelease(willRelease) {}
    CACFArray(const CACFArray& o) : mArray(o.mArray), mWillRelease(o.mWillRelease) { retain(); }
    CACFArray& operator=(const CACFArray& o);
    ~CACFArray() { release(); }

    bool IsValid() const { return mArray != nullptr; }
    CFArrayRef GetCFArray() const { return mArray; }
    uint32_t GetNumberItems() const { return uint32_t(CFArrayGetCount(mArray)); }
    // The index must be below GetNumberItems(). The element is borrowed from the array, so retain
    // it if it has to outlive the array.
    CFTypeRef GetCFType(uint32_t index) const { return CFArrayGetValueAtIndex(mArray, CFIndex(index)); }

private:
    void retain() { if (mWillRelease && mArray) CFRetain(mArray); }
    void release() { if (mWillRelease && mArray) CFRelease(mArray); mArray = nullptr; }
    CFArrayRef mArray = nullptr;
    bool mWillRelease = true;
};

class ORV_CA_EXPORT CACFDictionary
{
public:
    CACFDictionary() = default;
    // Takes over the caller's reference unless willRelease is false.
    CACFDictionary(CFDictionaryRef d, bool willRelease = true) : mDictionary(d), mWillRelease(willRelease) {}
    CACFDictionary(const CACFDictionary& o) : mDictionary(o.mDictionary), mWillRelease(o.mWillRelease) { retain(); }
    CACFDictionary& operator=(const CACFDictionary& o);
    ~CACFDictionary() { release(); }

    bool IsValid() const { return mDictionary != nullptr; }
    CFDictionaryRef GetCFDictionary() const { return mDictionary; }
    uint32_t Size() const { return uint32_t(CFDictionaryGetCount(mDictionary)); }
    // Tells only that the key has a value, of whatever type; a typed getter can still answer false
    // for it.
    bool HasKey(CFStringRef key) const { return CFDictionaryGetValue(mDictionary, key) != nullptr; }
    // Drops the dictionary held.
    void Clear() { release(); }

    // Each answers true when the key holds a value of a fitting type, and
    // leaves the out value alone otherwise.
    bool GetBool(CFStringRef key, bool& value) const;
    bool GetSInt32(CFStringRef key, int32_t& value) const;
    bool GetUInt32(CFStringRef key, uint32_t& value) const;
    bool GetUInt64(CFStringRef key, uint64_t& value) const;
    bool GetFloat32(CFStringRef key, float& value) const;
    bool GetFloat64(CFStringRef key, double& value) const;
    // Not retained for the caller.
    bool GetString(CFStringRef key, CFStringRef& value) const;
    bool GetArray(CFStringRef key, CFArrayRef& value) const;
    bool GetDictionary(CFStringRef key, CFDictionaryRef& value) const;
    // Accepts a value of any type, so the caller has to check its type id before casting.
    bool GetCFType(CFStringRef key, CFTypeRef& value) const;
    // The wrapper gets a reference of its own, so the string stays valid after the dictionary is
    // gone.
    bool GetCACFString(CFStringRef key, CACFString& value) const;
    bool GetCACFArray(CFStringRef key, CACFArray& value) const;
    bool GetCACFDictionary(CFStringRef key, CACFDictionary& value) const;

private:
    void retain() { if (mWillRelease && mDictionary) CFRetain(mDictionary); }
    // Clear() comes through here as well; the nulled field keeps the destructor from releasing a
    // second time.
    void release() { if (mWillRelease && mDictionary) CFRelease(mDictionary); mDictionary = nullptr; }
    CFDictionaryRef mDictionary = nullptr;
    bool mWillRelease = true;
};
