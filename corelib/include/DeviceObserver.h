#pragma once
// Reports audio capture devices that are plugged in or removed (virtual devices
// and devices without audio are not reported) to one callback, on the main thread.

#include "KxTypes.h"

#include <QtCore/QString>

namespace KxSdk {

enum DEVICE_OBSERVER_TYPE : qint32 { DEVICE_CONNECTED = 1, DEVICE_DISCONNECTED = 2 };

using DeviceObserverCallback = void (*)(DEVICE_OBSERVER_TYPE type, QString uniqueId, QString modelId, QString name,
                                        void* userData);

class ZD77CORE_EXPORT DeviceObserver
{
public:
    DeviceObserver();
    ~DeviceObserver();
    DeviceObserver(const DeviceObserver&) = delete;
    DeviceObserver& operator=(const DeviceObserver&) = delete;

    void addObserver(DeviceObserverCallback callback, void* userData);
    // The device is a HostAudio::CaptureDeviceInfo.
    void connect(const void* device);
    void disconnect(const void* device);

private:
    void report(DEVICE_OBSERVER_TYPE type, const void* device);
    struct Tokens;
    Tokens* m_tokens = nullptr;
    DeviceObserverCallback m_callback = nullptr;
    void* m_userData = nullptr;
};

} // namespace KxSdk
