#pragma once
// The plug-in object (id 1, class 'aplg'): its properties (device list,
// owned objects, manufacturer, resource bundle, UID translation) and the
// set of client processes that hold the rate and format right.
//
// Not built yet: the virtual devices and the device-list notifications that
// create them from the driver's services (matching and interest handlers,
// AddDevice/RemoveDevice/CopyDeviceByIOObject). Until they are, the device
// list stays empty, as it is without a driver program.

#include "CAMutex.h"
#include "IOKit.h"
#include "ZD77Object.h"

#include <mutex>
#include <set>
#include <vector>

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

private:
    ZD77PlugIn();

    struct DeviceRecord
    {
        AudioObjectID deviceID;
        io_object_t interestNotification;
    };

    mutable CAMutex mMutex{"ZD77PlugIn"};
    std::vector<DeviceRecord> mDeviceList;

    static std::once_flag sStaticInitializer;
    static ZD77PlugIn* sInstance;
    static std::mutex sClientsMutex;
    static std::set<pid_t> sClientProcessIDs;
};
