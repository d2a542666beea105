/*
 * Keeps CoreFoundation reference counts balanced when the wrappers are assigned, and turns
 * dictionary entries into C++ values. Each typed getter looks the key up and passes the raw result
 * to one of two helpers, numberAs() for numbers and booleans or typed() for CF objects. The out
 * value is written only once the type has been accepted. The getters that fill a wrapper build on
 * those that return a bare reference and add the retain that the wrapper will later release.
 */
#include "CACFObjects.h"

#include <vector>

CACFString& CACFString::operator=(const CACFString& o)
{
    // Without this test a self-assignment would lose the string: release() nulls the very field
    // that is read back two lines later, and the retain just made would never be balanced.
    if (this != &o) {
        // The new reference is taken before the old one is dropped. A borrowed value (mWillRelease
        // false) is not retained, because release() will not release it either.
        if (o.mWillRelease && o.mString)
            CFRetain(o.mString);
        release();
        mString = o.mString;
        mWillRelease = o.mWillRelease;
    }
    return *this;
}

// An empty wrapper and an empty string both give an empty result; IsValid() tells them apart.
std::string CACFString::GetString() const
{
    if (!mString)
        return {};
    std::vector<char> buffer(size_t(CFStringGetLength(mString)) + 1);
    CFStringGetCString(mString, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8);
    return buffer.data();
}

CACFArray& CACFArray::operator=(const CACFArray& o)
{
    if (this != &o) {
        if (o.mWillRelease && o.mArray)
            CFRetain(o.mArray);
        release();
        mArray = o.mArray;
        mWillRelease = o.mWillRelease;
    }
    return *this;
}

CACFDictionary& CACFDictionary::operator=(const CACFDictionary& o)
{
    if (this != &o) {
        if (o.mWillRelease && o.mDictionary)
            CFRetain(o.mDictionary);
        release();
        mDictionary = o.mDictionary;
        mWillRelease = o.mWillRelease;
    }
    return *this;
}

namespace {
// T must be the C++ type that `type` names, such as int64_t for kCFNumberSInt64Type, because
// CFNumberGetValue writes through an untyped pointer.
template <typename T>
bool numberAs(CFTypeRef v, CFNumberType type, T& out)
{
    if (!v)
        return false;
    // Booleans have a CF type of their own and are not CFNumbers, so they are converted by hand:
    // true reads as 1, or 1.0 for a float.
    if (CFGetTypeID(v) == CFBooleanGetTypeID()) {
        out = T(CFBooleanGetValue(static_cast<CFBooleanRef>(v)) ? 1 : 0);
        return true;
    }
    if (CFGetTypeID(v) != CFNumberGetTypeID())
        return false;
    // Read into a local first, so that a failed conversion leaves the caller's value as it was.
    T value{};
    if (!CFNumberGetValue(static_cast<CFNumberRef>(v), type, &value))
        return false;
    out = value;
    return true;
}
} // namespace

// Any nonzero integer counts as true, so both a CFBoolean true and the number 2 give true.
bool CACFDictionary::GetBool(CFStringRef key, bool& value) const
{
    int64_t n = 0;
    if (!numberAs(CFDictionaryGetValue(mDictionary, key), kCFNumberSInt64Type, n))
        return false;
    value = n != 0;
    return true;
}

bool CACFDictionary::GetSInt32(CFStringRef key, int32_t& value) const
{
    return numberAs(CFDictionaryGetValue(mDictionary, key), kCFNumberSInt32Type, value);
}

bool CACFDictionary::GetUInt32(CFStringRef key, uint32_t& value) const
{
    // CFNumber has no unsigned types. Reading through 64 signed bits lets 3000000000 pass, which
    // is above the SInt32 limit of 2147483647.
    int64_t n = 0;
    if (!numberAs(CFDictionaryGetValue(mDictionary, key), kCFNumberSInt64Type, n))
        return false;
    value = uint32_t(n);
    return true;
}

bool CACFDictionary::GetUInt64(CFStringRef key, uint64_t& value) const
{
    int64_t n = 0;
    if (!numberAs(CFDictionaryGetValue(mDictionary, key), kCFNumberSInt64Type, n))
        return false;
    // The cast keeps the bit pattern, so a large unsigned value stored as a signed one comes back
    // whole: -1 gives 18446744073709551615.
    value = uint64_t(n);
    return true;
}

bool CACFDictionary::GetFloat32(CFStringRef key, float& value) const
{
    return numberAs(CFDictionaryGetValue(mDictionary, key), kCFNumberFloat32Type, value);
}

bool CACFDictionary::GetFloat64(CFStringRef key, double& value) const
{
    return numberAs(CFDictionaryGetValue(mDictionary, key), kCFNumberFloat64Type, value);
}

namespace {
template <typename Ref>
bool typed(CFTypeRef v, CFTypeID type, Ref& out)
{
    // The cast below checks nothing itself; this comparison is what makes it valid.
    if (!v || CFGetTypeID(v) != type)
        return false;
    out = static_cast<Ref>(v);
    return true;
}
} // namespace

bool CACFDictionary::GetString(CFStringRef key, CFStringRef& value) const
{
    return typed(CFDictionaryGetValue(mDictionary, key), CFStringGetTypeID(), value);
}

bool CACFDictionary::GetArray(CFStringRef key, CFArrayRef& value) const
{
    return typed(CFDictionaryGetValue(mDictionary, key), CFArrayGetTypeID(), value);
}

bool CACFDictionary::GetDictionary(CFStringRef key, CFDictionaryRef& value) const
{
    return typed(CFDictionaryGetValue(mDictionary, key), CFDictionaryGetTypeID(), value);
}

bool CACFDictionary::GetCFType(CFStringRef key, CFTypeRef& value) const
{
    CFTypeRef v = CFDictionaryGetValue(mDictionary, key);
    if (!v)
        return false;
    value = v;
    return true;
}

bool CACFDictionary::GetCACFString(CFStringRef key, CACFString& value) const
{
    CFStringRef s = nullptr;
    if (!GetString(key, s))
        return false;
    // The wrapper releases what it holds, while GetString() only lends. The count goes up by one
    // here and by one in the assignment, then down by one when the temporary dies, which leaves
    // one reference for `value`.
    value = CACFString(static_cast<CFStringRef>(CFRetain(s)));
    return true;
}

bool CACFDictionary::GetCACFArray(CFStringRef key, CACFArray& value) const
{
    CFArrayRef a = nullptr;
    if (!GetArray(key, a))
        return false;
    value = CACFArray(static_cast<CFArrayRef>(CFRetain(a)));
    return true;
}

bool CACFDictionary::GetCACFDictionary(CFStringRef key, CACFDictionary& value) const
{
    CFDictionaryRef d = nullptr;
    if (!GetDictionary(key, d))
        return false;
    // This also works when `value` is the wrapper being read: the retain keeps the inner
    // dictionary alive while the assignment lets go of the outer one.
    value = CACFDictionary(static_cast<CFDictionaryRef>(CFRetain(d)));
    return true;
}
