/*
 * Forwards the host audio system's capture device arrivals and removals to one registered
 * callback. The constructor subscribes to both events, their handlers share one filter in
 * report(), and the destructor ends both subscriptions.
 */
#include "DeviceObserver.h"

#include <HostAudio.h>

using namespace HostAudio;

namespace KxSdk {

// Tokens the host returned for the two subscriptions; zero stands for none.
struct DeviceObserver::Tokens
{
    int connected = 0;
    int disconnected = 0;
};

DeviceObserver::DeviceObserver() : m_tokens(new Tokens)
{
    System& host = System::instance();
    (void)host.captureDevices();
    if (m_tokens->disconnected)
        host.removeCaptureObserver(m_tokens->disconnected);
    m_tokens->disconnected = host.addCaptureObserver(CaptureEvent::Disconnected,
                                                     [this](CaptureEvent, const CaptureDeviceInfo& info) {
                                                         disconnect(&info);
                                                     });
    if (m_tokens->connected)
        host.removeCaptureObserver(m_tokens->connected);
    m_tokens->connected = host.addCaptureObserver(CaptureEvent::Connected,
                                                  [this](CaptureEvent, const CaptureDeviceInfo& info) {
                                                      connect(&info);
                                                  });
}

DeviceObserver::~DeviceObserver()
{
    // Both handlers capture this, so they are unregistered before the object goes; the tokens are
    // needed for that and are deleted last.
    System::instance().removeCaptureObserver(m_tokens->connected);
    System::instance().removeCaptureObserver(m_tokens->disconnected);
    delete m_tokens;
}

void DeviceObserver::addObserver(DeviceObserverCallback callback, void* userData)
{
    // One slot only: a second call replaces the earlier callback and its user data.
    m_callback = callback;
    m_userData = userData;
}

void DeviceObserver::connect(const void* device) { report(DEVICE_CONNECTED, device); }
void DeviceObserver::disconnect(const void* device) { report(DEVICE_DISCONNECTED, device); }

void DeviceObserver::report(DEVICE_OBSERVER_TYPE type, const void* device)
{
    // The cast is unchecked, so callers must pass a CaptureDeviceInfo or null.
    const auto* info = static_cast<const CaptureDeviceInfo*>(device);
    // Devices without audio or on a virtual transport are dropped silently, as is any event while
    // no callback is set.
    if (!info || !info->hasAudio || info->virtualTransport || !m_callback)
        return;
    m_callback(type, info->uniqueId, info->modelId, info->name, m_userData);
}

} // namespace KxSdk
