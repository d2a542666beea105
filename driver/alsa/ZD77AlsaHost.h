#pragma once
// The audio server inside an ALSA client process: one per process, made on
// the first open of a zd77 PCM and kept for the rest of the process (the
// plug-in it loads keeps its threads). It loads the ZD77PlugIn bundle
// through the host core, finds the device of a stream by its name, tells
// the PCMs that watch it when their device leaves the plug-in's device list
// or changes its configuration (its rate: a PCM keeps the rate it was set
// up with, so a change ends its I/O), and mixes the PCMs that play to one
// device, as an audio server mixes its clients into one I/O cycle.

#include "AudioServerHost.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class ZD77AlsaHost
{
public:
    // Told, on the plug-in's notification thread, when its device is no
    // longer listed; on the host's thread when the device's configuration
    // changes, before its I/O stops (also more than once for one change).
    class Watcher
    {
    public:
        virtual ~Watcher() = default;
        virtual AudioObjectID watchedDevice() const = 0;
        virtual void deviceGone() = 0;
        virtual void configurationChanged() = 0;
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

    // Configuration changes of the device so far (the rate a PCM is set up
    // with is read after this count). Adding a watcher with an older count
    // tells it at once.
    uint64_t configurationChanges(AudioObjectID device);
    void addWatcher(Watcher* watcher, uint64_t changesSeen);
    void removeWatcher(Watcher* watcher);

    // A client id unique in the process.
    uint32_t nextClientID();

    // Output I/O of a client (its StartIO and StopIO with its client id):
    // one I/O thread per output device plays the sum of what its clients
    // give (clipped at full scale) and tells each of them every cycle's end;
    // it runs cycles of the shortest length a client asked for. Once
    // stopOutput has returned the client is called no more.
    OSStatus startOutput(const AudioServerHost::IOTarget& target, uint32_t clientID, uint32_t frames,
                         AudioServerHost::IOClient* client);
    void stopOutput(const AudioServerHost::IOTarget& target, uint32_t clientID, AudioServerHost::IOClient* client);

private:
    struct OutputMix;
    ZD77AlsaHost() = default;
    bool load(const std::string& bundle, std::string* error);
    std::vector<AudioObjectID> readDeviceList() const;
    std::string deviceName(AudioObjectID device) const;
    void onPropertiesChanged(AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses);
    // A configuration change of the device: before its I/O stops, and once it is performed.
    void onConfigurationChange(AudioObjectID device, bool performed);

    AudioServerHost m_host;
    std::string m_bundle;

    std::mutex m_mutex; // guards everything below
    bool m_loaded = false;
    std::condition_variable m_listChanged;
    std::vector<AudioObjectID> m_devices; // the plug-in's device list as last read
    uint64_t m_generation = 0;             // counts device-list changes
    std::set<Watcher*> m_watchers;
    std::map<AudioObjectID, uint64_t> m_configurationChanges; // performed, per device
    uint32_t m_clientID = 0;

    // Guards m_outputs; held while an output's I/O thread starts or stops
    // (an I/O thread never takes it).
    std::mutex m_outputMutex;
    std::map<AudioObjectID, std::unique_ptr<OutputMix>> m_outputs;
};
