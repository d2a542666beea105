/*
 * Publishes one audio device per stream for each matching driver service and keeps the list of
 * them in step with IOKit. StartDeviceListNotifications registers for published services;
 * MatchingHandler makes the devices, and AddDevice registers InterestHandler, which passes on
 * property changes and removes the devices of a terminated service. The list holds ids, not
 * pointers: a device is looked up in ZD77ObjectMap, used with a reference and released. mMutex
 * guards the list and is taken before the map's mutex, never after it. The property methods answer
 * from the list and pass other selectors to ZD77Object.
 */
#include "ZD77PlugIn.h"

#include "OrvClock.h"
#include "ZD77Device.h"
#include "ZD77ObjectMap.h"

#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {
constexpr AudioObjectPropertySelector kDeviceList = CAFourCC("dev#");
constexpr AudioObjectPropertySelector kManufacturer = CAFourCC("lmak");
constexpr AudioObjectPropertySelector kResourceBundle = CAFourCC("rsrc");
constexpr AudioObjectPropertySelector kTranslateUIDToDevice = CAFourCC("uidd");

// The caller owns the string. It is used here for function-local statics, which are created once
// and kept.
CFStringRef constantString(const char* text)
{
    return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
}

std::string textOf(CFStringRef s)
{
    // Null and objects of another type give an empty string, so callers need no check of their
    // own.
    if (!s || CFGetTypeID(s) != CFStringGetTypeID())
        return {};
    // The extra byte is for the terminator CFStringGetCString writes, and the resize drops it
    // again: "abc" has length 3, gets 4 bytes and ends as 3.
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
// 0 means that no interest message has come in yet, so MatchingHandler does not wait.
std::atomic<uint64_t> ZD77PlugIn::sRemoveDeviceTime{0};

namespace {
// IOKit callbacks carry the plug-in's object id instead of a pointer. The handlers look it up in
// the map, which gives them a reference for the time of the call, or null when the plug-in is no
// longer mapped.
void* const kReference = reinterpret_cast<void*>(uintptr_t(kAudioObjectPlugInObject));
// HostTime counts nanoseconds already, so a tick and a nanosecond are the same and the ratio is 1
// to 1.
constexpr uint32_t kTimebaseNumer = 1;
constexpr uint32_t kTimebaseDenom = 1;

// Gives back a device's creation reference and the caller's.
void dropDevice(ZD77Device* device)
{
    // A failing Deactivate must not keep the two releases below from running, or the device would
    // stay in the map.
    try {
        device->Deactivate();
    } catch (...) {
    }
    // One release is for the reference made by MapObject, the other for the one the caller got
    // from CopyObjectByObjectID. With no other holder the count goes from 2 to 0 and the deletion
    // is queued.
    ZD77ObjectMap::ReleaseObject(device);
    ZD77ObjectMap::ReleaseObject(device);
}
} // namespace

uint64_t ZD77PlugIn::HostTime()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds join into one count: 2 s and 5 ns give 2000000005. The clock is
    // monotonic, so differences do not jump when the wall clock is set.
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

ZD77PlugIn::ZD77PlugIn() : ZD77Object(kAudioObjectPlugInObject, kAudioPlugInClassID, kAudioObjectClassID, 0) {}

void ZD77PlugIn::StaticInitializer()
{
    std::call_once(sStaticInitializer, [] {
        auto* made = new ZD77PlugIn;
        // Mapping has to come before Activate, because activation runs MatchingHandler, which
        // finds the plug-in through the map and not through sInstance.
        if (!ZD77ObjectMap::MapObject(kAudioObjectPlugInObject, made)) {
            // The map has not taken the object, so it is deleted directly.
            delete made;
            return;
        }
        try {
            made->Activate();
            // Set only after activation has succeeded; after a failure it stays null, and
            // call_once does not try again.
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
    // The whole id must match, including case. A null bundle id becomes an empty string and
    // matches neither.
    return id == "com.orvane.Orvane-Corvalen" || id == "com.orvane.ZD77CoreDemoAp";
}

void ZD77PlugIn::AddControlClient(pid_t pid)
{
    std::lock_guard<std::mutex> lock(sClientsMutex);
    // The set holds a pid once however often it is added, and one removal drops it.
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
    // Devices that exist already are created within this call, before the active flag is set. If
    // it throws, the flag stays false.
    StartDeviceListNotifications();
    ZD77Object::Activate();
}

void ZD77PlugIn::Deactivate()
{
    // The notifications stop before the mutex is taken: destroying the port
    // waits for a running handler, which may be waiting for the mutex.
    StopDeviceListNotifications();
    CAMutex::Locker locker(mMutex);
    ZD77Object::Deactivate();
    for (const DeviceRecord& r : mDeviceList) {
        if (r.interestNotification)
            IOObjectRelease(r.interestNotification);
        const AudioObjectID id = r.deviceID;
        // Devices are torn down later on the serial queue, outside mMutex. The block captures the
        // id: ids are not reused, so if the device has gone by then the lookup gives null and
        // nothing happens.
        CADispatchQueue::GetGlobalSerialQueue().Dispatch(true, [id] {
            if (auto* device = dynamic_cast<ZD77Device*>(ZD77ObjectMap::CopyObjectByObjectID(id)))
                dropDevice(device);
        });
    }
    mDeviceList.clear();
}

void ZD77PlugIn::StartDeviceListNotifications()
{
    // Already started: a second port would replace the first one without destroying it.
    if (mNotificationPort || mMatchingIterator)
        return;
    mach_port_t mainPort = 0;
    const kern_return_t r = IOMasterPort(MACH_PORT_NULL, &mainPort);
    if (r != kIOReturnSuccess)
        throw CAException(r);
    mNotificationPort = IONotificationPortCreate(mainPort);
    if (!mNotificationPort)
        throw CAException(kAudioHardwareUnspecifiedError);
    try {
        IONotificationPortSetDispatchQueue(mNotificationPort, mQueue.GetDispatchQueue());
        CFMutableDictionaryRef matching = IOServiceNameMatching("ZD77Driver");
        if (!matching)
            throw CAException(kAudioHardwareUnspecifiedError);
        // This call consumes the matching dictionary, so it is not released here.
        const kern_return_t added = IOServiceAddMatchingNotification(
            mNotificationPort, kIOFirstPublishNotification, matching, MatchingHandler, kReference, &mMatchingIterator);
        if (added != kIOReturnSuccess)
            throw CAException(added);
        // Services that exist already, and arms the notification.
        MatchingHandler(kReference, mMatchingIterator);
    } catch (...) {
        // Clears both handles as well as freeing them; otherwise the check at the top would make a
        // later start return without doing anything.
        StopDeviceListNotifications();
        throw;
    }
}

void ZD77PlugIn::StopDeviceListNotifications()
{
    if (mMatchingIterator)
        IOObjectRelease(mMatchingIterator);
    // Resetting the handles makes a second stop harmless and allows a new start.
    mMatchingIterator = 0;
    if (mNotificationPort)
        IONotificationPortDestroy(mNotificationPort);
    mNotificationPort = nullptr;
}

void ZD77PlugIn::NotifyDeviceListChanged()
{
    // Without a host there is nobody to tell. Both addresses are sent because the same list is
    // answered under both selectors.
    if (AudioServerPlugInHostRef host = sHost) {
        const AudioObjectPropertyAddress addresses[2] = {
            {kAudioObjectPropertyOwnedObjects, kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMain},
            {kDeviceList, kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMain}};
        host->PropertiesChanged(host, kAudioObjectPlugInObject, 2, addresses);
    }
}

bool ZD77PlugIn::RemoveDevicesOf(io_object_t service)
{
    bool removed = false;
    for (int32_t stream = 0; stream < ZD77Device::kStreamCount; ++stream) {
        // Each stream of the service has a device of its own. The lookup returns it with a
        // reference, which dropDevice gives back along with the creation reference.
        if (ZD77Device* device = CopyDeviceByIOObject(stream, service)) {
            // Taken off the list first, so that list queries no longer report it while it is being
            // deactivated.
            RemoveDevice(device);
            dropDevice(device);
            removed = true;
        }
    }
    return removed;
}

void ZD77PlugIn::MatchingHandler(void* reference, io_iterator_t iterator)
{
    // A service published soon after a removal waits until 3 s have passed.
    const uint64_t removed = sRemoveDeviceTime.load();
    if (removed != 0) {
        // The window is in nanoseconds. If scaled gives 3000 and 2.5 s have passed, 500000000 ns
        // remain, and usleep gets 500000 microseconds. The wait blocks the calling thread.
        const uint64_t windowNs = uint64_t(OrvClock::scaled(3000)) * 1000000ull;
        const uint64_t window = kTimebaseDenom * (windowNs / kTimebaseNumer);
        const uint64_t elapsed = HostTime() - removed;
        if (elapsed < window) {
            const uint64_t remaining = window - elapsed;
            usleep(useconds_t(kTimebaseNumer * (remaining / kTimebaseDenom) / 1000));
        }
    }
    ZD77Object* object = ZD77ObjectMap::CopyObjectByObjectID(AudioObjectID(uintptr_t(reference)));
    // The cast gives null both for a missing object and for one of another type; only the latter
    // holds a reference to give back.
    auto* plugIn = dynamic_cast<ZD77PlugIn*>(object);
    if (!plugIn) {
        if (object)
            ZD77ObjectMap::ReleaseObject(object);
        return;
    }
    // The iterator belongs to the plug-in and serves later notifications too, so this wrapper must
    // not release it.
    ZD77IOKitIterator services(iterator, false);
    bool created = false;
    // Runs until the iterator is empty, since IOKit arms the next notification only then. A
    // failure with one stream therefore skips that stream and does not leave the loop.
    for (ZD77IOKitObject service = services.Next(); service.IsValid(); service = services.Next()) {
        size_t count = 0;
        {
            CAMutex::Locker locker(plugIn->mMutex);
            count = plugIn->mDeviceList.size();
        }
        // With exactly one device per stream on the list, any that belong to this service are
        // dropped first, so a service that is published again replaces its devices instead of
        // listing them twice. mMutex is free again here, as the removal takes it itself.
        if (count == size_t(ZD77Device::kStreamCount) && plugIn->RemoveDevicesOf(service.GetObject()))
            NotifyDeviceListChanged();
        for (int32_t stream = 0; stream < ZD77Device::kStreamCount; ++stream) {
            ZD77Device* device = nullptr;
            try {
                const AudioObjectID id = ZD77ObjectMap::GetNextObjectID();
                device = new ZD77Device(stream, id, service.CopyObject());
            } catch (...) {
                delete device;
                continue;
            }
            try {
                // Until this succeeds the device belongs to this code and is deleted directly.
                // From then on the map owns it and it may only go through the map.
                if (!ZD77ObjectMap::MapObject(device->GetObjectID(), device)) {
                    delete device;
                    continue;
                }
                plugIn->AddDevice(device);
                device->Activate();
                created = true;
            } catch (...) {
                // Undoes the steps in reverse. RemoveDevice finds no record if AddDevice was what
                // threw, and does nothing; unmapping the only id queues the deletion.
                plugIn->RemoveDevice(device);
                ZD77ObjectMap::UnmapObject(device->GetObjectID(), device);
            }
        }
    }
    // One notice covers all devices made in this run, however many services came in.
    if (created)
        NotifyDeviceListChanged();
    ZD77ObjectMap::ReleaseObject(plugIn);
}

void ZD77PlugIn::FollowDriver(io_object_t service)
{
    // The wrapper below adopts a reference and releases it at the end of the scope. Without this
    // retain it would give back the one belonging to the caller.
    IOObjectRetain(service);
    const ZD77IOKitObject driver(service);
    static const CFStringRef changesKey = constantString("rate changes");
    static const CFStringRef rateKey = constantString("sample rate");
    // The count first: a rate read after it is at least as new.
    uint64_t changes = 0;
    uint64_t rate = 0;
    if (!driver.CopyProperty_UInt64(changesKey, changes, true) || !driver.CopyProperty_UInt64(rateKey, rate, true))
        return;
    // Matching devices are collected with a reference each under the mutex and called after it is
    // released. The references keep them alive if they are taken off the list meanwhile.
    std::vector<ZD77Device*> devices;
    {
        CAMutex::Locker locker(mMutex);
        for (const DeviceRecord& r : mDeviceList) {
            ZD77Object* object = ZD77ObjectMap::CopyObjectByObjectID(r.deviceID);
            auto* device = dynamic_cast<ZD77Device*>(object);
            if (device && IOObjectIsEqualTo(device->GetService(), service))
                devices.push_back(device);
            else if (object)
                ZD77ObjectMap::ReleaseObject(object);
        }
    }
    for (ZD77Device* device : devices) {
        device->FollowDriver(changes, rate);
        ZD77ObjectMap::ReleaseObject(device);
    }
}

void ZD77PlugIn::InterestHandler(void* reference, io_service_t service, natural_t messageType, void*)
{
    // Zero and all bits set are the null and the dead port name; neither can be asked for
    // properties.
    if (service != 0 && service != ~io_service_t(0) && messageType == kIOMessageServicePropertyChange) {
        ZD77Object* object = ZD77ObjectMap::CopyObjectByObjectID(AudioObjectID(uintptr_t(reference)));
        if (auto* plugIn = dynamic_cast<ZD77PlugIn*>(object)) {
            // IOKit calls this as a C callback, so exceptions end here, and the reference below is
            // released in any case.
            try {
                plugIn->FollowDriver(service);
            } catch (...) {
            }
        }
        if (object)
            ZD77ObjectMap::ReleaseObject(object);
    }
    if (service != 0 && service != ~io_service_t(0) && messageType == kIOMessageServiceIsTerminated) {
        ZD77Object* object = ZD77ObjectMap::CopyObjectByObjectID(AudioObjectID(uintptr_t(reference)));
        if (auto* plugIn = dynamic_cast<ZD77PlugIn*>(object)) {
            try {
                // The host is told only if a device really went, so a message for a service
                // without devices causes no notice.
                if (plugIn->RemoveDevicesOf(service))
                    NotifyDeviceListChanged();
            } catch (...) {
            }
        }
        if (object)
            ZD77ObjectMap::ReleaseObject(object);
    }
    sRemoveDeviceTime.store(HostTime());
}

void ZD77PlugIn::AddDevice(ZD77Device* device)
{
    if (!device)
        return;
    CAMutex::Locker locker(mMutex);
    io_object_t notification = 0;
    const kern_return_t r = IOServiceAddInterestNotification(mNotificationPort, device->GetService(),
                                                             kIOGeneralInterest, InterestHandler, kReference,
                                                             &notification);
    // On failure nothing has been listed, and MatchingHandler unmaps the device.
    if (r != kIOReturnSuccess)
        throw CAException(r);
    IONotificationPortSetDispatchQueue(mNotificationPort, mQueue.GetDispatchQueue());
    // The record owns the notification; RemoveDevice and Deactivate release it.
    mDeviceList.push_back({device->GetObjectID(), notification});
}

void ZD77PlugIn::RemoveDevice(ZD77Device* device)
{
    if (!device)
        return;
    CAMutex::Locker locker(mMutex);
    for (auto it = mDeviceList.begin(); it != mDeviceList.end(); ++it) {
        if (it->deviceID == device->GetObjectID()) {
            // Releasing the notification ends the interest messages registered for this device.
            if (it->interestNotification)
                IOObjectRelease(it->interestNotification);
            mDeviceList.erase(it);
            return;
        }
    }
}

ZD77Device* ZD77PlugIn::CopyDeviceByIOObject(int32_t streamIndex, io_object_t service) const
{
    // Balances the release by the wrapper, as in FollowDriver.
    IOObjectRetain(service);
    const ZD77IOKitObject driver(service);
    // Read before the mutex is taken, so the registry access does not hold up users of the list.
    const std::string uid = ZD77Device::DriverString(driver, "device UID", streamIndex);
    CAMutex::Locker locker(mMutex);
    for (const DeviceRecord& r : mDeviceList) {
        ZD77Object* object = ZD77ObjectMap::CopyObjectByObjectID(r.deviceID);
        auto* device = dynamic_cast<ZD77Device*>(object);
        // A terminated service's registry can no longer be read: then the
        // handle tells whose device it is.
        if (device && device->GetStreamIndex() == streamIndex
            && (uid.empty() ? IOObjectIsEqualTo(device->GetService(), service) : device->GetDeviceUID() == uid))
            return device;
        if (object)
            ZD77ObjectMap::ReleaseObject(object);
    }
    // References to devices that did not match have been given back in the loop; only a returned
    // device carries one, and the caller must release it.
    return nullptr;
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
        // The size is a snapshot: two devices give 8 bytes, but the list may change before the
        // data is fetched.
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
        // Copies as many whole ids as fit and does not fail on a short buffer: with two devices
        // and 7 bytes, one id is written and the size returned is 4.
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
        // The qualifier holds a CFStringRef, not the text itself, and the answer is one object id.
        // All three conditions are checked before any pointer is read.
        if (qualifierDataSize < sizeof(CFStringRef) || !qualifierData || dataSize < sizeof(AudioObjectID))
            throw CAException(kAudioHardwareBadPropertySizeError);
        CFStringRef uid;
        std::memcpy(&uid, qualifierData, sizeof uid);
        const std::string wanted = textOf(uid);
        AudioObjectID found = kAudioObjectUnknown;
        {
            CAMutex::Locker locker(mMutex);
            for (const DeviceRecord& r : mDeviceList) {
                ZD77Object* object = ZD77ObjectMap::CopyObjectByObjectID(r.deviceID);
                auto* device = dynamic_cast<ZD77Device*>(object);
                // An empty UID matches nothing, not even a device whose own UID is empty.
                const bool match = device && !wanted.empty() && device->GetDeviceUID() == wanted;
                if (object)
                    ZD77ObjectMap::ReleaseObject(object);
                if (match) {
                    // The device's reference has been given back by now; only the id from the
                    // record is used, and the mutex still guards that.
                    found = r.deviceID;
                    break;
                }
            }
        }
        // An unknown UID is no error: the call succeeds with kAudioObjectUnknown.
        std::memcpy(outData, &found, sizeof found);
        outDataSize = sizeof found;
        return;
    }
    }
    // The remaining selectors, class, base class and owner among them, are answered or refused by
    // the base class.
    ZD77Object::GetPropertyData(objectID, clientPID, address, qualifierDataSize, qualifierData, dataSize, outDataSize,
                                outData);
}
