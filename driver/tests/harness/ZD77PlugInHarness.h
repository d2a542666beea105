#pragma once
// A test host for the audio server plug-in: loads a plug-in bundle through
// the host core and wraps the property entry points, device clients and the
// waits for the host calls the plug-in makes. Every wait is bounded.

#include "AudioServerHost.h"

#include <string>
#include <vector>

class ZD77PlugInHarness
{
public:
    bool load(const std::string& bundleFolder, std::string* error);
    AudioServerHost& host() { return m_host; }
    AudioServerPlugInDriverRef driver() const { return m_host.driver(); }

    static AudioObjectPropertyAddress address(AudioObjectPropertySelector selector,
                                              AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal,
                                              AudioObjectPropertyElement element = kAudioObjectPropertyElementMain);

    // The property entry points as a client of process `pid` calls them.
    bool has(AudioObjectID object, AudioObjectPropertySelector selector,
             AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal, pid_t pid = 0) const;
    OSStatus dataSize(AudioObjectID object, const AudioObjectPropertyAddress& address, uint32_t* size,
                      pid_t pid = 0, uint32_t qualifierSize = 0, const void* qualifier = nullptr) const;
    OSStatus get(AudioObjectID object, const AudioObjectPropertyAddress& address, void* data, uint32_t dataSize,
                 uint32_t* outSize, pid_t pid = 0, uint32_t qualifierSize = 0,
                 const void* qualifier = nullptr) const;
    OSStatus set(AudioObjectID object, const AudioObjectPropertyAddress& address, const void* data,
                 uint32_t dataSize, pid_t pid = 0) const;
    template <typename T>
    OSStatus getValue(AudioObjectID object, AudioObjectPropertySelector selector, T* value, pid_t pid = 0) const
    {
        uint32_t size = 0;
        return get(object, address(selector), value, sizeof(T), &size, pid);
    }
    template <typename T>
    OSStatus setValue(AudioObjectID object, AudioObjectPropertySelector selector, const T& value,
                      pid_t pid = 0) const
    {
        return set(object, address(selector), &value, sizeof(T), pid);
    }
    // Object ids of a list property (as many as 64 fit); empty on an error.
    std::vector<AudioObjectID> ids(AudioObjectID object, AudioObjectPropertySelector selector,
                                   AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal) const;

    // Device clients: AddDeviceClient/RemoveDeviceClient with that bundle
    // identifier (none when null) and process id.
    OSStatus addClient(AudioObjectID device, uint32_t clientID, pid_t pid, const char* bundleID) const;
    OSStatus removeClient(AudioObjectID device, uint32_t clientID, pid_t pid, const char* bundleID) const;

    // The index of the first PropertiesChanged of `object` recorded at
    // index `from` or later; false after `timeoutMs`.
    bool waitForPropertiesChanged(AudioObjectID object, size_t from, int timeoutMs, size_t* at) const;
    bool waitForPerformedRequests(size_t count, int timeoutMs) const
    {
        return m_host.waitForPerformedRequests(count, timeoutMs);
    }

private:
    AudioServerHost m_host;
};
