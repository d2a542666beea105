#include "ZD77PlugIn.h"

#include "ZD77ObjectMap.h"

#include <cstring>
#include <string>

namespace {
constexpr AudioObjectPropertySelector kDeviceList = CAFourCC("dev#");
constexpr AudioObjectPropertySelector kManufacturer = CAFourCC("lmak");
constexpr AudioObjectPropertySelector kResourceBundle = CAFourCC("rsrc");
constexpr AudioObjectPropertySelector kTranslateUIDToDevice = CAFourCC("uidd");

CFStringRef constantString(const char* text)
{
    return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
}

std::string textOf(CFStringRef s)
{
    if (!s || CFGetTypeID(s) != CFStringGetTypeID())
        return {};
    std::string out(size_t(CFStringGetLength(s)) + 1, '\0');
    CFStringGetCString(s, out.data(), CFIndex(out.size()), kCFStringEncodingUTF8);
    out.resize(out.size() - 1);
    return out;
}
} // namespace

AudioServerPlugInHostRef ZD77PlugIn::sHost = nullptr;
std::once_flag ZD77PlugIn::sStaticInitializer;
ZD77PlugIn* ZD77PlugIn::sInstance = nullptr;
std::mutex ZD77PlugIn::sClientsMutex;
std::set<pid_t> ZD77PlugIn::sClientProcessIDs;

ZD77PlugIn::ZD77PlugIn() : ZD77Object(kAudioObjectPlugInObject, kAudioPlugInClassID, kAudioObjectClassID, 0) {}

void ZD77PlugIn::StaticInitializer()
{
    std::call_once(sStaticInitializer, [] {
        auto* made = new ZD77PlugIn;
        if (!ZD77ObjectMap::MapObject(kAudioObjectPlugInObject, made)) {
            delete made;
            return;
        }
        try {
            made->Activate();
            sInstance = made;
        } catch (...) {
            // Unmapping the last id queues the deletion; id 1 then answers '!obj'.
            ZD77ObjectMap::UnmapObject(kAudioObjectPlugInObject, made);
        }
    });
}

bool ZD77PlugIn::IsControlClient(CFStringRef bundleID)
{
    const std::string id = textOf(bundleID);
    return id == "com.orvane.Orvane-Corvalen" || id == "com.orvane.ZD77CoreDemoAp";
}

void ZD77PlugIn::AddControlClient(pid_t pid)
{
    std::lock_guard<std::mutex> lock(sClientsMutex);
    sClientProcessIDs.insert(pid);
}

void ZD77PlugIn::RemoveControlClient(pid_t pid)
{
    std::lock_guard<std::mutex> lock(sClientsMutex);
    sClientProcessIDs.erase(pid);
}

bool ZD77PlugIn::HasControlRight(pid_t pid)
{
    std::lock_guard<std::mutex> lock(sClientsMutex);
    return sClientProcessIDs.count(pid) != 0;
}

void ZD77PlugIn::Activate()
{
    // The device-list notifications start here once the devices exist.
    ZD77Object::Activate();
}

void ZD77PlugIn::Deactivate()
{
    CAMutex::Locker locker(mMutex);
    ZD77Object::Deactivate();
    for (const DeviceRecord& r : mDeviceList)
        if (r.interestNotification)
            IOObjectRelease(r.interestNotification);
    mDeviceList.clear();
}

bool ZD77PlugIn::HasProperty(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address) const
{
    switch (address.mSelector) {
    case kDeviceList:
    case kAudioObjectPropertyOwnedObjects:
    case kManufacturer:
    case kResourceBundle:
    case kTranslateUIDToDevice:
        return true;
    }
    return ZD77Object::HasProperty(objectID, clientPID, address);
}

bool ZD77PlugIn::IsPropertySettable(AudioObjectID objectID, pid_t clientPID,
                                    const AudioObjectPropertyAddress& address) const
{
    switch (address.mSelector) {
    case kDeviceList:
    case kAudioObjectPropertyOwnedObjects:
    case kManufacturer:
    case kResourceBundle:
    case kTranslateUIDToDevice:
        return false;
    }
    return ZD77Object::IsPropertySettable(objectID, clientPID, address);
}

uint32_t ZD77PlugIn::GetPropertyDataSize(AudioObjectID objectID, pid_t clientPID,
                                         const AudioObjectPropertyAddress& address, uint32_t qualifierDataSize,
                                         const void* qualifierData) const
{
    switch (address.mSelector) {
    case kDeviceList:
    case kAudioObjectPropertyOwnedObjects: {
        CAMutex::Locker locker(mMutex);
        return uint32_t(mDeviceList.size() * sizeof(AudioObjectID));
    }
    case kManufacturer:
    case kResourceBundle:
        return sizeof(CFStringRef);
    case kTranslateUIDToDevice:
        return sizeof(AudioObjectID);
    }
    return ZD77Object::GetPropertyDataSize(objectID, clientPID, address, qualifierDataSize, qualifierData);
}

void ZD77PlugIn::GetPropertyData(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address,
                                 uint32_t qualifierDataSize, const void* qualifierData, uint32_t dataSize,
                                 uint32_t& outDataSize, void* outData) const
{
    static const CFStringRef manufacturer = constantString("Apple Inc.");
    static const CFStringRef resourceBundle = constantString("");
    switch (address.mSelector) {
    case kDeviceList:
    case kAudioObjectPropertyOwnedObjects: {
        CAMutex::Locker locker(mMutex);
        const size_t fit = std::min<size_t>(dataSize / sizeof(AudioObjectID), mDeviceList.size());
        auto* ids = static_cast<AudioObjectID*>(outData);
        for (size_t i = 0; i < fit; ++i)
            ids[i] = mDeviceList[i].deviceID;
        outDataSize = uint32_t(fit * sizeof(AudioObjectID));
        return;
    }
    case kManufacturer:
    case kResourceBundle: {
        if (dataSize < sizeof(CFStringRef))
            throw CAException(kAudioHardwareBadPropertySizeError);
        const CFStringRef value = address.mSelector == kManufacturer ? manufacturer : resourceBundle;
        std::memcpy(outData, &value, sizeof value);
        outDataSize = sizeof(CFStringRef);
        return;
    }
    case kTranslateUIDToDevice: {
        if (qualifierDataSize < sizeof(CFStringRef) || !qualifierData || dataSize < sizeof(AudioObjectID))
            throw CAException(kAudioHardwareBadPropertySizeError);
        // No device carries a UID until the virtual devices exist.
        const AudioObjectID found = kAudioObjectUnknown;
        std::memcpy(outData, &found, sizeof found);
        outDataSize = sizeof found;
        return;
    }
    }
    ZD77Object::GetPropertyData(objectID, clientPID, address, qualifierDataSize, qualifierData, dataSize, outDataSize,
                                outData);
}
