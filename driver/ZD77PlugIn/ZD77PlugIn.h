#pragma once
// The plug-in object (id 1, class 'aplg'): its properties (device list,
// owned objects, manufacturer, resource bundle, UID translation), the set
// of client processes that hold the rate and format right, and the device
// list that follows the driver's services: six devices per service on its
// first publication, removed when it terminates. All IOKit notifications
// run on the serial queue "ZD77PlugIn"; a service published within 3 s
// (scaled by OrvClock) of the last interest notification waits for the rest.

#include "CADispatchQueue.h"
#include "CAMutex.h"
#include "IOKit.h"
#include "ZD77Object.h"

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

class ZD77Device;

class ZD77PlugIn : public ZD77Object
{
public:
    // Creates, maps under id 1 and activates the plug-in object once per
    // process; on a failure sInstance stays null.
    static void StaticInitializer();
    static ZD77PlugIn* GetInstance() { return sInstance; }

    static AudioServerPlugInHostRef sHost;

    // The client bundle identifiers that hold the rate and format right.
    static bool IsControlClient(CFStringRef bundleID);
    static void AddControlClient(pid_t pid);
    static void RemoveControlClient(pid_t pid);
    static bool HasControlRight(pid_t pid);

    void Activate() override;
    void Deactivate() override;
    bool HasProperty(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address) const override;
    bool IsPropertySettable(AudioObjectID objectID, pid_t clientPID,
                            const AudioObjectPropertyAddress& address) const override;
    uint32_t GetPropertyDataSize(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address,
                                 uint32_t qualifierDataSize, const void* qualifierData) const override;
    void GetPropertyData(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address,
                         uint32_t qualifierDataSize, const void* qualifierData, uint32_t dataSize,
                         uint32_t& outDataSize, void* outData) const override;

    // Under the plug-in's mutex. AddDevice registers the interest notification.
    void AddDevice(ZD77Device* device);
    void RemoveDevice(ZD77Device* device);
    // The device of that stream on that service, with one reference more, or null.
    ZD77Device* CopyDeviceByIOObject(int32_t streamIndex, io_object_t service) const;

    // Host ticks (nanoseconds here; timebase 1/1).
    static uint64_t HostTime();

private:
    ZD77PlugIn();

    void StartDeviceListNotifications();
    void StopDeviceListNotifications();
    // Removes, deactivates and releases the six devices of a service; true when one went.
    bool RemoveDevicesOf(io_object_t service);
    // The service's properties changed: its devices follow the driver's rate.
    void FollowDriver(io_object_t service);
    static void NotifyDeviceListChanged();
    static void MatchingHandler(void* reference, io_iterator_t iterator);
    static void InterestHandler(void* reference, io_service_t service, natural_t messageType, void* argument);

    struct DeviceRecord
    {
        AudioObjectID deviceID;
        io_object_t interestNotification;
    };

    mutable CAMutex mMutex{"ZD77PlugIn"};
    std::vector<DeviceRecord> mDeviceList;
    IONotificationPortRef mNotificationPort = nullptr;
    io_iterator_t mMatchingIterator = 0;
    CADispatchQueue mQueue{"ZD77PlugIn"};

    static std::once_flag sStaticInitializer;
    static ZD77PlugIn* sInstance;
    static std::mutex sClientsMutex;
    static std::set<pid_t> sClientProcessIDs;
public:
    static std::atomic<uint64_t> sRemoveDeviceTime;
};
