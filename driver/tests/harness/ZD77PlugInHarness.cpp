/*
 * Drives an audio server plug-in through its C function table, with m_host loading the bundle and
 * recording the property changes the plug-in announces. Each property or client call fetches
 * driver() afresh and checks it for null, so a call with no driver gives an error, false or an
 * empty list rather than a crash. Load the bundle first, then make calls, and use the recorded
 * notifications to wait for their effects.
 */
#include "ZD77PlugInHarness.h"

#include <chrono>

bool ZD77PlugInHarness::load(const std::string& bundleFolder, std::string* error)
{
    return m_host.load(bundleFolder, error);
}

AudioObjectPropertyAddress ZD77PlugInHarness::address(AudioObjectPropertySelector selector,
                                                      AudioObjectPropertyScope scope,
                                                      AudioObjectPropertyElement element)
{
    return {selector, scope, element};
}

bool ZD77PlugInHarness::has(AudioObjectID object, AudioObjectPropertySelector selector,
                            AudioObjectPropertyScope scope, pid_t pid) const
{
    const AudioServerPlugInDriverRef d = driver();
    const AudioObjectPropertyAddress a = address(selector, scope);
    // The null test must come first, since the call goes through d. False therefore means either
    // no driver or no such property.
    return d && (*d)->HasProperty(d, object, pid, &a);
}

OSStatus ZD77PlugInHarness::dataSize(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                     uint32_t* size, pid_t pid, uint32_t qualifierSize,
                                     const void* qualifier) const
{
    const AudioServerPlugInDriverRef d = driver();
    if (!d)
        return kAudioHardwareNotRunningError;
    return (*d)->GetPropertyDataSize(d, object, pid, &address, qualifierSize, qualifier, size);
}

OSStatus ZD77PlugInHarness::get(AudioObjectID object, const AudioObjectPropertyAddress& address, void* data,
                                uint32_t dataSize, uint32_t* outSize, pid_t pid, uint32_t qualifierSize,
                                const void* qualifier) const
{
    const AudioServerPlugInDriverRef d = driver();
    if (!d)
        return kAudioHardwareNotRunningError;
    return (*d)->GetPropertyData(d, object, pid, &address, qualifierSize, qualifier, dataSize, outSize, data);
}

OSStatus ZD77PlugInHarness::set(AudioObjectID object, const AudioObjectPropertyAddress& address, const void* data,
                                uint32_t dataSize, pid_t pid) const
{
    const AudioServerPlugInDriverRef d = driver();
    if (!d)
        return kAudioHardwareNotRunningError;
    return (*d)->SetPropertyData(d, object, pid, &address, 0, nullptr, dataSize, data);
}

// A failed read and an empty list both come back as an empty vector; call get() where the status
// matters.
std::vector<AudioObjectID> ZD77PlugInHarness::ids(AudioObjectID object, AudioObjectPropertySelector selector,
                                                  AudioObjectPropertyScope scope) const
{
    AudioObjectID list[64] = {};
    uint32_t size = 0;
    if (get(object, address(selector, scope), list, sizeof list, &size) != 0)
        return {};
    // The plug-in reports bytes, not elements: a size of 12 gives three 4-byte ids.
    return std::vector<AudioObjectID>(list, list + size / sizeof(AudioObjectID));
}

namespace {
OSStatus client(AudioServerPlugInDriverRef d, bool add, AudioObjectID device, uint32_t clientID, pid_t pid,
                const char* bundleID)
{
    if (!d)
        return kAudioHardwareNotRunningError;
    CFStringRef id = bundleID ? CFStringCreateWithCString(nullptr, bundleID, kCFStringEncodingUTF8) : nullptr;
    // The info struct only borrows the string and lives on this stack frame, so both must outlast
    // the call below. A null bundleID is passed on as a null string.
    const AudioServerPlugInClientInfo info{clientID, pid, true, id};
    const OSStatus r = add ? (*d)->AddDeviceClient(d, device, &info) : (*d)->RemoveDeviceClient(d, device, &info);
    if (id)
        CFRelease(id);
    return r;
}
} // namespace

OSStatus ZD77PlugInHarness::addClient(AudioObjectID device, uint32_t clientID, pid_t pid, const char* bundleID) const
{
    return client(driver(), true, device, clientID, pid, bundleID);
}

OSStatus ZD77PlugInHarness::removeClient(AudioObjectID device, uint32_t clientID, pid_t pid,
                                         const char* bundleID) const
{
    return client(driver(), false, device, clientID, pid, bundleID);
}

// Looks for a notification about the object at index from or later. Its index goes to *at only on
// success, so a caller can pass *at + 1 as the next from.
bool ZD77PlugInHarness::waitForPropertiesChanged(AudioObjectID object, size_t from, int timeoutMs, size_t* at) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (size_t n = from + 1;; ++n) {
        // One deadline covers all rounds, so notifications for other objects don't extend the
        // wait. Less than a whole millisecond left counts as expired, and a timeout of 0 fails
        // without looking at the recorded calls.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !m_host.waitForPropertiesChanged(n, int(left.count())))
            return false;
        const auto calls = m_host.propertiesChanged();
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i].object == object) {
                *at = i;
                return true;
            }
        // The loop's ++n then asks for one call more than was seen: after 4 calls without a match,
        // it waits for a fifth.
        n = calls.size();
    }
}
