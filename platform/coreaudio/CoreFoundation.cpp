/*
 * Implements C-style functions over heap objects that carry a type id, a reference count and a
 * virtual equals. Create and Copy calls return an object the caller must release, while the
 * container getters hand out borrowed pointers. Containers take their own reference on what is put
 * in and give it up on replacement, removal or destruction. CFEqual drives dictionary lookup, so
 * each struct's equals decides what counts as the same key. Allocator, encoding, capacity and
 * callback arguments are unnamed and have no effect.
 */
#include "CoreFoundation.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {
// The equals methods and the GetTypeID functions share these ids. None is 0, which CFGetTypeID
// returns for null, so a null object matches no type.
enum TypeId : CFTypeID { kString = 7, kNumber = 22, kBoolean = 21, kDictionary = 18, kArray = 19, kURL = 29, kUUID = 31 };
}

namespace {

template <typename Base>
struct Value : Base
{
    // typeId belongs to an indirect base, so it is assigned in the body; a constructor's
    // initialiser list reaches only direct bases and own members.
    explicit Value(CFTypeID t) { this->typeId = t; }
};

struct StringImpl : Value<__CFString>
{
    explicit StringImpl(std::string v) : Value(kString), value(std::move(v)) {}
    bool equals(const __CFType* o) const override
    {
        // The id test has to come first: the cast is unchecked and would read another type's
        // memory as a string.
        return o->typeId == kString && static_cast<const StringImpl*>(o)->value == value;
    }
    std::string value;
};

struct NumberImpl : Value<__CFNumber>
{
    NumberImpl() : Value(kNumber) {}
    bool isFloat = false;
    int64_t i = 0;
    double f = 0;
    bool equals(const __CFType* o) const override
    {
        if (o->typeId != kNumber)
            return false;
        auto* n = static_cast<const NumberImpl*>(o);
        // Mixed kinds compare as doubles, so integer 2 equals float 2.0. Two integers skip the
        // conversion, because a double cannot tell 2^53 from 2^53 + 1.
        if (isFloat || n->isFloat)
            return (isFloat ? f : double(i)) == (n->isFloat ? n->f : double(n->i));
        return i == n->i;
    }
};

struct BooleanImpl : Value<__CFBoolean>
{
    // immortal makes CFRetain and CFRelease leave the object alone; the two instances below have
    // static storage and must not reach delete.
    explicit BooleanImpl(bool v) : Value(kBoolean), value(v) { immortal = true; }
    bool value;
};

struct DictionaryImpl : Value<__CFDictionary>
{
    DictionaryImpl() : Value(kDictionary) {}
    ~DictionaryImpl() override
    {
        // Gives back the references CFDictionarySetValue took, one per key and one per value.
        for (auto& [k, v] : entries) {
            CFRelease(k);
            CFRelease(v);
        }
    }
    // No key or value here is null and no two keys are equal, because CFDictionarySetValue refuses
    // null and replaces the value under an equal key.
    std::vector<std::pair<CFTypeRef, CFTypeRef>> entries;
};

struct ArrayImpl : Value<__CFArray>
{
    ArrayImpl() : Value(kArray) {}
    ~ArrayImpl() override
    {
        for (CFTypeRef v : values)
            CFRelease(v);
    }
    std::vector<CFTypeRef> values;
};

struct URLImpl : Value<__CFURL>
{
    explicit URLImpl(std::string p) : Value(kURL), path(std::move(p)) {}
    bool equals(const __CFType* o) const override
    {
        return o->typeId == kURL && static_cast<const URLImpl*>(o)->path == path;
    }
    std::string path;
};

struct UUIDImpl : Value<__CFUUID>
{
    explicit UUIDImpl(const CFUUIDBytes& b) : Value(kUUID), bytes(b) {}
    bool equals(const __CFType* o) const override
    {
        return o->typeId == kUUID && std::memcmp(static_cast<const UUIDImpl*>(o)->bytes.bytes, bytes.bytes, 16) == 0;
    }
    CFUUIDBytes bytes;
};

// These casts check nothing, so the caller must pass an object of the matching type.
const StringImpl* str(CFStringRef s) { return static_cast<const StringImpl*>(s); }
const NumberImpl* num(CFNumberRef n) { return static_cast<const NumberImpl*>(n); }
const DictionaryImpl* dict(CFDictionaryRef d) { return static_cast<const DictionaryImpl*>(d); }
DictionaryImpl* dict(CFMutableDictionaryRef d) { return static_cast<DictionaryImpl*>(d); }
const ArrayImpl* arr(CFArrayRef a) { return static_cast<const ArrayImpl*>(a); }
ArrayImpl* arr(CFMutableArrayRef a) { return static_cast<ArrayImpl*>(a); }

} // namespace

namespace {
BooleanImpl g_true(true);
BooleanImpl g_false(false);
} // namespace

// The header's extern declaration gives these pointers external linkage; a const at namespace
// scope would otherwise be private to this source file.
const CFBooleanRef kCFBooleanTrue = &g_true;
const CFBooleanRef kCFBooleanFalse = &g_false;

CFTypeRef CFRetain(CFTypeRef object)
{
    // Relaxed order is enough: the caller already holds a reference, and nothing is decided from
    // the new count.
    if (object && !object->immortal)
        __atomic_add_fetch(&object->refs, 1, __ATOMIC_RELAXED);
    return object;
}

void CFRelease(CFTypeRef object)
{
    if (!object || object->immortal)
        return;
    // Release order publishes this thread's earlier writes, and acquire order lets the thread that
    // reaches zero see them before it deletes. The virtual destructor then makes a container
    // release its contents in turn.
    if (__atomic_sub_fetch(&object->refs, 1, __ATOMIC_ACQ_REL) == 0)
        delete object;
}

CFIndex CFGetRetainCount(CFTypeRef object)
{
    return object ? __atomic_load_n(&object->refs, __ATOMIC_RELAXED) : 0;
}

CFTypeID CFGetTypeID(CFTypeRef object)
{
    return object ? object->typeId : 0;
}

bool CFEqual(CFTypeRef a, CFTypeRef b)
{
    // Identity is tested first, so a number holding NaN equals itself although its equals would
    // say no.
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->equals(b);
}

CFTypeID CFStringGetTypeID() { return kString; }
CFTypeID CFNumberGetTypeID() { return kNumber; }
CFTypeID CFBooleanGetTypeID() { return kBoolean; }
CFTypeID CFDictionaryGetTypeID() { return kDictionary; }
CFTypeID CFArrayGetTypeID() { return kArray; }
CFTypeID CFURLGetTypeID() { return kURL; }

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding)
{
    return text ? new StringImpl(text) : nullptr;
}

bool CFStringGetCString(CFStringRef string, char* buffer, CFIndex size, CFStringEncoding)
{
    // The terminator needs a byte too: a 10-byte string fits a size of 11 but not 10. On false the
    // buffer is left untouched.
    if (!string || !buffer || size <= 0 || CFIndex(str(string)->value.size()) + 1 > size)
        return false;
    std::memcpy(buffer, str(string)->value.c_str(), str(string)->value.size() + 1);
    return true;
}

CFIndex CFStringGetLength(CFStringRef string)
{
    return string ? CFIndex(str(string)->value.size()) : 0;
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value)
{
    if (!value)
        return nullptr;
    auto* n = new NumberImpl;
    switch (type) {
    case kCFNumberSInt32Type: {
        int32_t v;
        // memcpy reads through the untyped pointer without requiring it to be aligned for the
        // type.
        std::memcpy(&v, value, 4);
        n->i = v;
        break;
    }
    case kCFNumberSInt64Type:
        std::memcpy(&n->i, value, 8);
        break;
    case kCFNumberFloat32Type: {
        float v;
        std::memcpy(&v, value, 4);
        n->isFloat = true;
        n->f = v;
        break;
    }
    case kCFNumberFloat64Type:
        std::memcpy(&n->f, value, 8);
        n->isFloat = true;
        break;
    default:
        // An unknown type yields null, so the object allocated above has to be freed first.
        delete n;
        return nullptr;
    }
    return n;
}

bool CFNumberGetValue(CFNumberRef numberRef, CFNumberType type, void* value)
{
    if (!numberRef || !value)
        return false;
    const NumberImpl* number = num(numberRef);
    const double asDouble = number->isFloat ? number->f : double(number->i);
    switch (type) {
    case kCFNumberSInt32Type: {
        const int64_t whole = number->isFloat ? int64_t(number->f) : number->i;
        // The result is written before it is checked, so the caller's variable changes even on
        // false. For 0.5, whole is 0 and 0.0 differs from 0.5; for 2^40, the narrowed value is 0
        // and differs from whole. Both return false.
        const auto v = int32_t(whole);
        std::memcpy(value, &v, 4);
        return whole == v && (!number->isFloat || double(whole) == number->f);
    }
    case kCFNumberSInt64Type: {
        const int64_t v = number->isFloat ? int64_t(number->f) : number->i;
        std::memcpy(value, &v, 8);
        return !number->isFloat || double(v) == number->f;
    }
    case kCFNumberFloat32Type: {
        const auto v = float(asDouble);
        std::memcpy(value, &v, 4);
        return true;
    }
    case kCFNumberFloat64Type:
        std::memcpy(value, &asDouble, 8);
        return true;
    }
    return false;
}

bool CFBooleanGetValue(CFBooleanRef boolean)
{
    return boolean && static_cast<const BooleanImpl*>(boolean)->value;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex, const void*, const void*)
{
    return new DictionaryImpl;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary)
{
    return dictionary ? CFIndex(dict(dictionary)->entries.size()) : 0;
}

CFTypeRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFTypeRef key)
{
    if (!dictionary)
        return nullptr;
    // A null key matches nothing, since stored keys are not null.
    for (const auto& [k, v] : dict(dictionary)->entries)
        if (CFEqual(k, key))
            return v;
    return nullptr;
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value)
{
    if (!dictionary || !key || !value)
        return;
    // Retained before the old value is released: if the same object is set again and the
    // dictionary holds its last reference, the other order would free it.
    CFRetain(value);
    for (auto& [k, v] : dict(dictionary)->entries)
        if (CFEqual(k, key)) {
            // The stored key stays in place, and the equal key passed in is not retained.
            CFRelease(v);
            v = value;
            return;
        }
    dict(dictionary)->entries.emplace_back(CFRetain(key), value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, CFTypeRef key)
{
    if (!dictionary)
        return;
    auto& entries = dict(dictionary)->entries;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (CFEqual(it->first, key)) {
            // The key argument may be this very object, so it must not be used after the release.
            // Returning at once also avoids the iterator that erase invalidates.
            CFRelease(it->first);
            CFRelease(it->second);
            entries.erase(it);
            return;
        }
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const void*)
{
    return new ArrayImpl;
}

CFIndex CFArrayGetCount(CFArrayRef array)
{
    return array ? CFIndex(arr(array)->values.size()) : 0;
}

CFTypeRef CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index)
{
    // The bounds are checked while the index is still signed; cast to size_t, a negative one would
    // become huge.
    if (!array || index < 0 || index >= CFIndex(arr(array)->values.size()))
        return nullptr;
    return arr(array)->values[size_t(index)];
}

void CFArrayAppendValue(CFMutableArrayRef array, CFTypeRef value)
{
    if (array && value)
        arr(array)->values.push_back(CFRetain(value));
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFIndex, bool)
{
    return path ? new URLImpl(str(path)->value) : nullptr;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFIndex)
{
    return url ? new StringImpl(static_cast<const URLImpl*>(url)->path) : nullptr;
}

CFTypeID CFUUIDGetTypeID()
{
    return kUUID;
}

CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef, CFStringRef text)
{
    if (!text)
        return nullptr;
    const std::string& t = str(text)->value;
    if (t.size() != 36)
        return nullptr;
    CFUUIDBytes b{};
    size_t out = 0;
    // Dashes are consumed singly, digits in pairs. The groups hold 8, 4, 4, 4 and 12 digits, all
    // even, so a pair does not straddle a dash and i + 1 stays within the 36 characters. The 32
    // digits fill exactly 16 bytes.
    for (size_t i = 0; i < t.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (t[i] != '-')
                return nullptr;
            ++i;
            continue;
        }
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        const int hi = hex(t[i]);
        const int lo = hex(t[i + 1]);
        if (hi < 0 || lo < 0)
            return nullptr;
        // For example, '4' and 'f' give 4 * 16 + 15 = 79.
        b.bytes[out++] = uint8_t(hi * 16 + lo);
        i += 2;
    }
    return new UUIDImpl(b);
}

CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef, CFUUIDBytes bytes)
{
    return new UUIDImpl(bytes);
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid)
{
    return uuid ? static_cast<const UUIDImpl*>(uuid)->bytes : CFUUIDBytes{};
}
