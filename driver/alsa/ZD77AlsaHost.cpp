#include "ZD77AlsaHost.h"

#include "CoreFoundation.h"
#include "ZD77Samples.h"

#include <algorithm>
#include <chrono>
#include <dlfcn.h>

namespace {

constexpr AudioObjectPropertyAddress kDeviceListAddress{CAFourCC("dev#"), kAudioObjectPropertyScopeGlobal,
                                                        kAudioObjectPropertyElementMain};

std::mutex& instanceMutex()
{
    static std::mutex m;
    return m;
}

// This module stays loaded once a plug-in was loaded through it: alsa-lib
// closes modules when its configuration is freed, but the plug-in's threads
// keep calling the host's listener, which is code of ours.
void pinThisModule()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&pinThisModule), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

// The clients of one output device and the thread that runs its cycles.
struct ZD77AlsaHost::OutputMix final : AudioServerHost::IOClient
{
    // Guards clients and the buffers; the I/O thread holds it for each half
    // of a cycle.
    std::mutex mutex;
    std::vector<AudioServerHost::IOClient*> clients;
    std::vector<uint32_t> words; // one client's frames
    std::vector<int64_t> sum;
    // The cycle's length, the rate it runs at and the thread: set under the
    // host's output mutex.
    uint32_t cycle = 0;
    Float64 rate = 0;
    std::unique_ptr<AudioServerHost::IOThread> thread;

    void fillOutput(void* out, uint32_t frames) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (clients.size() == 1) { // nothing to mix
            clients.front()->fillOutput(out, frames);
            return;
        }
        const size_t n = std::min<size_t>(size_t(frames) * 2, sum.size());
        std::fill(sum.begin(), sum.begin() + std::ptrdiff_t(n), 0);
        for (AudioServerHost::IOClient* c : clients) {
            c->fillOutput(words.data(), frames);
            for (size_t i = 0; i < n; ++i)
                sum[i] += ZD77Samples::signExtend24(words[i]);
        }
        auto* dst = static_cast<uint32_t*>(out);
        for (size_t i = 0; i < n; ++i)
            dst[i] = ZD77Samples::clipped24(sum[i]);
    }

    void cycleEnded(const void* buffer, uint32_t frames, OSStatus status) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (AudioServerHost::IOClient* c : clients)
            c->cycleEnded(buffer, frames, status);
    }
};

ZD77AlsaHost* ZD77AlsaHost::instance(const std::string& bundle, std::string* error)
{
    static ZD77AlsaHost* loaded = nullptr; // never destroyed: the plug-in outlives every PCM
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (loaded)
        return loaded;
    auto* made = new ZD77AlsaHost;
    if (!made->load(bundle, error)) {
        // A host whose plug-in was initialised stays alive for that plug-in's calls.
        if (!made->m_host.driver())
            delete made;
        return nullptr;
    }
    pinThisModule();
    loaded = made;
    return loaded;
}

bool ZD77AlsaHost::load(const std::string& bundle, std::string* error)
{
    // A host that runs for long keeps no list of the changes it was told.
    m_host.setRecording(false);
    m_host.setObservers(
        [this](AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses) {
            onPropertiesChanged(object, addresses);
        },
        [this](AudioObjectID device, uint64_t, OSStatus) { onConfigurationChange(device, true); });
    // A PCM keeps the rate it was set up with: a change ends its I/O.
    m_host.endIOOnConfigurationChange([this](AudioObjectID device, uint64_t) { onConfigurationChange(device, false); });
    if (!m_host.load(bundle, error))
        return false;
    m_bundle = bundle;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loaded = true;
    m_devices = readDeviceList();
    ++m_generation;
    m_listChanged.notify_all();
    return true;
}

std::vector<AudioObjectID> ZD77AlsaHost::readDeviceList() const
{
    AudioServerPlugInDriverRef d = m_host.driver();
    if (!d)
        return {};
    AudioObjectID ids[64] = {};
    uint32_t size = 0;
    if ((*d)->GetPropertyData(d, kAudioObjectPlugInObject, 0, &kDeviceListAddress, 0, nullptr, sizeof ids, &size, ids)
        != 0)
        return {};
    return std::vector<AudioObjectID>(ids, ids + std::min<size_t>(size / sizeof(AudioObjectID), 64));
}

std::string ZD77AlsaHost::deviceName(AudioObjectID device) const
{
    AudioServerPlugInDriverRef d = m_host.driver();
    const AudioObjectPropertyAddress nameAddress{CAFourCC("lnam"), kAudioObjectPropertyScopeGlobal,
                                                 kAudioObjectPropertyElementMain};
    CFStringRef name = nullptr;
    uint32_t size = 0;
    if (!d || (*d)->GetPropertyData(d, device, 0, &nameAddress, 0, nullptr, sizeof name, &size, &name) != 0 || !name)
        return {};
    char buffer[256] = {};
    const bool ok = CFStringGetCString(name, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(name);
    return ok ? std::string(buffer) : std::string();
}

AudioObjectID ZD77AlsaHost::waitForDevice(const std::string& streamName, int timeoutMs)
{
    const std::string prefix = streamName + " (";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const std::vector<AudioObjectID> devices = m_devices;
        const uint64_t generation = m_generation;
        lock.unlock();
        for (AudioObjectID device : devices)
            if (deviceName(device).rfind(prefix, 0) == 0)
                return device;
        lock.lock();
        if (!m_listChanged.wait_until(lock, deadline, [&] { return m_generation != generation; }))
            return 0;
    }
}

bool ZD77AlsaHost::isListed(AudioObjectID device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_devices.begin(), m_devices.end(), device) != m_devices.end();
}

uint64_t ZD77AlsaHost::configurationChanges(AudioObjectID device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_configurationChanges.find(device);
    return it == m_configurationChanges.end() ? 0 : it->second;
}

void ZD77AlsaHost::addWatcher(Watcher* watcher, uint64_t changesSeen)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_watchers.insert(watcher);
    auto it = m_configurationChanges.find(watcher->watchedDevice());
    if (it != m_configurationChanges.end() && it->second != changesSeen)
        watcher->configurationChanged();
}

void ZD77AlsaHost::onConfigurationChange(AudioObjectID device, bool performed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (performed)
        ++m_configurationChanges[device];
    for (Watcher* w : m_watchers)
        if (w->watchedDevice() == device)
            w->configurationChanged();
}

void ZD77AlsaHost::removeWatcher(Watcher* watcher)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_watchers.erase(watcher);
}

uint32_t ZD77AlsaHost::nextClientID()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ++m_clientID;
}

void ZD77AlsaHost::onPropertiesChanged(AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses)
{
    if (object != kAudioObjectPlugInObject)
        return;
    bool listChanged = false;
    for (const auto& a : addresses)
        listChanged = listChanged || a.mSelector == kDeviceListAddress.mSelector;
    if (!listChanged)
        return;
    // Read under the mutex, so that the last list read is the one kept. The
    // plug-in never calls the host while it answers a property.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loaded)
        return; // the load reads the list itself once it is done
    const std::vector<AudioObjectID> devices = readDeviceList();
    m_devices = devices;
    ++m_generation;
    m_listChanged.notify_all();
    // Watchers are removed under this mutex, so none is told after it went.
    for (Watcher* w : m_watchers)
        if (std::find(devices.begin(), devices.end(), w->watchedDevice()) == devices.end())
            w->deviceGone();
}

OSStatus ZD77AlsaHost::startOutput(const AudioServerHost::IOTarget& target, uint32_t clientID, uint32_t frames,
                                   AudioServerHost::IOClient* client)
{
    const OSStatus r = m_host.startIO(target.device, clientID);
    if (r != 0)
        return r;
    std::lock_guard<std::mutex> control(m_outputMutex);
    std::unique_ptr<OutputMix>& mix = m_outputs[target.device];
    if (!mix)
        mix = std::make_unique<OutputMix>();
    std::unique_ptr<AudioServerHost::IOThread> running;
    {
        std::lock_guard<std::mutex> lock(mix->mutex);
        mix->clients.push_back(client);
        // Room for the longest cycle asked for: a thread being replaced may
        // run one more of its own.
        if (mix->words.size() < size_t(frames) * 2) {
            mix->words.resize(size_t(frames) * 2);
            mix->sum.resize(size_t(frames) * 2);
        }
        // A thread of a rate the device has left (its clients are ended) starts again at the new one.
        if (mix->thread && frames >= mix->cycle && mix->rate == target.rate)
            return 0;
        running = std::move(mix->thread);
        mix->cycle = running && mix->rate == target.rate ? std::min(mix->cycle, frames) : frames;
        mix->rate = target.rate;
    }
    // A client that needs shorter cycles: the thread starts again with them.
    running.reset();
    mix->thread = std::make_unique<AudioServerHost::IOThread>(m_host, target, mix->cycle, *mix);
    return 0;
}

void ZD77AlsaHost::stopOutput(const AudioServerHost::IOTarget& target, uint32_t clientID,
                              AudioServerHost::IOClient* client)
{
    {
        std::lock_guard<std::mutex> control(m_outputMutex);
        auto it = m_outputs.find(target.device);
        if (it != m_outputs.end()) {
            OutputMix& mix = *it->second;
            bool last = false;
            {
                std::lock_guard<std::mutex> lock(mix.mutex);
                mix.clients.erase(std::remove(mix.clients.begin(), mix.clients.end(), client), mix.clients.end());
                last = mix.clients.empty();
            }
            if (last) {
                mix.thread.reset(); // ends the I/O thread before the device stops
                m_outputs.erase(it);
            }
        }
    }
    m_host.stopIO(target.device, clientID);
}
