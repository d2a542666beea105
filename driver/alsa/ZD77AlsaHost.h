#pragma once
// The audio server inside an ALSA client process: one per process, made on
// the first open of a zd77 PCM and kept for the rest of the process (the
// plug-in it loads keeps its threads). It loads the ZD77PlugIn bundle
// through the host core, finds the device of a stream by its name and tells
// the PCMs that watch it when their device leaves the plug-in's device list.

#include "AudioServerHost.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class ZD77AlsaHost
{
public:
    // Told, on the plug-in's notification thread, when its device is no longer listed.
    class Watcher
    {
    public:
        virtual ~Watcher() = default;
        virtual AudioObjectID watchedDevice() const = 0;
        virtual void deviceGone() = 0;
    };

    // The process's host. The first call loads `bundle`; later calls get the
    // plug-in already loaded whatever they name. Null with the reason when
    // the bundle cannot be loaded (a later call tries again).
    static ZD77AlsaHost* instance(const std::string& bundle, std::string* error);

    AudioServerHost& host() { return m_host; }
    const std::string& bundle() const { return m_bundle; }

    // The first listed device whose name is "<stream name> (…)"; waits at
    // most `timeoutMs` for it to be published. 0 when there is none.
    AudioObjectID waitForDevice(const std::string& streamName, int timeoutMs);
    // True while the device is in the plug-in's device list.
    bool isListed(AudioObjectID device);

    void addWatcher(Watcher* watcher);
    void removeWatcher(Watcher* watcher);

    // A client id unique in the process.
    uint32_t nextClientID();

private:
    ZD77AlsaHost() = default;
    bool load(const std::string& bundle, std::string* error);
    std::vector<AudioObjectID> readDeviceList() const;
    std::string deviceName(AudioObjectID device) const;
    void onPropertiesChanged(AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses);

    AudioServerHost m_host;
    std::string m_bundle;

    std::mutex m_mutex; // guards everything below
    bool m_loaded = false;
    std::condition_variable m_listChanged;
    std::vector<AudioObjectID> m_devices; // the plug-in's device list as last read
    uint64_t m_generation = 0;             // counts device-list changes
    std::set<Watcher*> m_watchers;
    uint32_t m_clientID = 0;
};
