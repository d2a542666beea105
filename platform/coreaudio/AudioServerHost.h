#pragma once
// The core of an audio server as far as a server plug-in sees it: loads a
// bundle folder (Contents/Info.plist, the executable in Contents/Linux),
// calls the factory its property list names for the plug-in type, asks for
// the driver interface and initialises it with a host table. The host table
// records PropertiesChanged and RequestDeviceConfigurationChange with the
// thread they came on; a requested change is performed as a server does, on
// the host's own thread, one change at a time: the device's I/O stopped
// (when this host started it), PerformDeviceConfigurationChange, the I/O
// started again (or, for a host whose clients cannot follow a new format,
// left stopped: endIOOnConfigurationChange).

#include "CoreAudioTypes.h"

#include <QtCore/QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ORV_CA_EXPORT AudioServerHost
{
public:
    struct BundleInfo
    {
        std::string identifier;
        std::string version;
        std::string executable;
        std::string factoryName; // the factory of the plug-in type
    };
    // Reads an Info.plist (XML property list). False with the reason when it
    // is malformed or names no factory for the plug-in type.
    static bool readInfoPlist(const QByteArray& bytes, BundleInfo* info, std::string* error);

    AudioServerHost();
    ~AudioServerHost();
    AudioServerHost(const AudioServerHost&) = delete;
    AudioServerHost& operator=(const AudioServerHost&) = delete;

    // Loads the bundle and initialises its plug-in; false with the reason.
    bool load(const std::string& bundleFolder, std::string* error);
    const BundleInfo& bundle() const { return m_info; }
    AudioServerPlugInDriverRef driver() const { return m_driver; }
    AudioServerPlugInDriverInterface* interface() const { return m_driver ? *m_driver : nullptr; }

    // I/O as a server starts it for a client; the host remembers it, so that
    // a configuration change stops and restarts it. Stopping I/O the host
    // has not started (or a change has ended) calls nothing.
    OSStatus startIO(AudioObjectID device, uint32_t clientID);
    OSStatus stopIO(AudioObjectID device, uint32_t clientID);

    // One stepped I/O cycle of `frames` frames on a started device, as the
    // server's I/O thread runs it: the zero time stamp, the current sample
    // time from the host clock (ns) and the device's nominal rate, the input
    // time `frames` before and the output time `frames` after it (safety
    // offset 0), then WillDo, Begin, Do and End of the device's one operation
    // (read input on an input device, write mix on an output device) over
    // `buffer` (8-byte frames). While an input device answers (0, 0) the
    // buffer is filled with silence and no operation runs.
    OSStatus runCycle(AudioObjectID device, uint32_t frames, void* buffer);

    // What a device's cycles need, looked up once with property calls: its
    // first stream, the stream's direction and the device's nominal rate.
    struct IOTarget
    {
        AudioObjectID device = 0;
        AudioObjectID stream = 0;
        bool input = false;
        Float64 rate = 0;
    };
    OSStatus lookUpIOTarget(AudioObjectID device, IOTarget* target) const;
    // One cycle as runCycle, with the cycle's host time `now` (ns of
    // CLOCK_MONOTONIC) given and no property call. The current sample time
    // is rounded to a whole frame, so that cycles whose host times lie
    // exactly `frames` frames apart cover the ring without gap or overlap.
    OSStatus runCycle(const IOTarget& target, uint32_t frames, void* buffer, uint64_t now);

    // What a free-running I/O thread hands its buffer to, on the I/O thread.
    class IOClient
    {
    public:
        virtual ~IOClient() = default;
        // Output device, before the cycle: the frames to play.
        virtual void fillOutput(void* buffer, uint32_t frames) = 0;
        // After the cycle: its result and, on an input device, the frames read.
        virtual void cycleEnded(const void* buffer, uint32_t frames, OSStatus status) = 0;
    };
    // The free-running I/O of one started device: a thread of its own runs
    // a cycle of `frames` frames each time the nominal rate has moved on by
    // that many frames, sleeping to absolute CLOCK_MONOTONIC deadlines; the
    // deadline is the cycle's host time. A thread that falls a ring's worth
    // of frames behind starts its clock again from the present. Stopping
    // ends the thread before the next cycle.
    class IOThread
    {
    public:
        IOThread(AudioServerHost& host, const IOTarget& target, uint32_t frames, IOClient& client);
        ~IOThread();
        IOThread(const IOThread&) = delete;
        IOThread& operator=(const IOThread&) = delete;
        void stop();

    private:
        void run();
        AudioServerHost& m_host;
        const IOTarget m_target;
        const uint32_t m_frames;
        IOClient& m_client;
        std::vector<uint8_t> m_buffer; // the cycle's frames, allocated once
        std::atomic<bool> m_stop{false};
        std::thread m_thread;
    };

    // The host's monotonic clock in ns (the plug-in's host time).
    static uint64_t now();

    struct PropertiesChangedCall
    {
        AudioObjectID object;
        std::vector<AudioObjectPropertyAddress> addresses;
        std::thread::id thread;
        std::string queueLabel; // of the serial queue it came on, or empty
        uint64_t hostTime = 0;  // the host's monotonic clock when it came, in ns
    };
    struct ConfigurationRequest
    {
        AudioObjectID device;
        uint64_t action;
        void* info;
        std::thread::id thread;
        std::string queueLabel;
        bool performed = false;
        OSStatus result = 0; // of PerformDeviceConfigurationChange
    };
    // A host that lives with the plug-in (an application's) is told of each
    // PropertiesChanged and of each performed change as it comes, on the
    // thread it came or was performed on. Setting new observers waits for a
    // call of the old ones in progress (unless made from one).
    using PropertiesObserver =
        std::function<void(AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses)>;
    using PerformedObserver = std::function<void(AudioObjectID device, uint64_t action, OSStatus result)>;
    void setObservers(PropertiesObserver properties, PerformedObserver performed);
    // For a host whose clients keep the format they were set up with: a
    // configuration change ends the I/O it had started on the device instead
    // of starting it again. `ending` is told first, on the performing thread,
    // before the I/O stops (also when none runs): from then on the device's
    // clients are to take and give no more frames.
    using EndingObserver = std::function<void(AudioObjectID device, uint64_t action)>;
    void endIOOnConfigurationChange(EndingObserver ending);
    // Off: PropertiesChanged calls are no longer recorded (a host that runs
    // for long keeps no growing list).
    void setRecording(bool on);

    std::vector<PropertiesChangedCall> propertiesChanged() const;
    std::vector<ConfigurationRequest> configurationRequests() const;
    void clearRecords();
    // Waits until `count` calls (requests performed) are recorded; false after `timeoutMs`.
    bool waitForPropertiesChanged(size_t count, int timeoutMs) const;
    bool waitForPerformedRequests(size_t count, int timeoutMs) const;

private:
    struct Table;
    struct Caller;
    static OSStatus onPropertiesChanged(AudioServerPlugInHostRef host, AudioObjectID object, uint32_t count,
                                        const AudioObjectPropertyAddress* addresses);
    static OSStatus onCopyFromStorage(AudioServerPlugInHostRef host, CFStringRef key, CFTypeRef* data);
    static OSStatus onWriteToStorage(AudioServerPlugInHostRef host, CFStringRef key, CFTypeRef data);
    static OSStatus onDeleteFromStorage(AudioServerPlugInHostRef host, CFStringRef key);
    static OSStatus onRequestChange(AudioServerPlugInHostRef host, AudioObjectID device, uint64_t action, void* info);
    // The host behind a host reference, locked against its destruction for
    // the length of the call; no host once it is gone.
    static Caller from(AudioServerPlugInHostRef host);
    void perform(size_t request);
    void performRequests();

    std::unique_ptr<Table> m_table;
    bool m_tableHandedOut = false; // a plug-in was given the table
    BundleInfo m_info;
    void* m_library = nullptr;
    AudioServerPlugInDriverRef m_driver = nullptr;

    mutable std::mutex m_mutex; // guards everything below
    mutable std::condition_variable m_changed;
    std::vector<PropertiesChangedCall> m_properties;
    std::vector<ConfigurationRequest> m_requests;
    std::map<AudioObjectID, std::vector<uint32_t>> m_running; // clients with I/O started, per device
    std::map<std::string, CFTypeRef> m_storage;
    std::deque<size_t> m_toPerform; // requests not yet performed, in order
    std::thread m_performer;        // started with the first request
    bool m_stopping = false;
    std::atomic<uint64_t> m_cycles{0}; // cycles run so far
    bool m_recording = true;

    // Guards the observers; held while one runs.
    std::recursive_mutex m_observerMutex;
    PropertiesObserver m_propertiesObserver;
    PerformedObserver m_performedObserver;
    EndingObserver m_endingObserver;

    // Held while I/O starts or stops and through a change's stop, perform
    // and start, so that none of them overlaps a change.
    std::mutex m_ioControlMutex;
};
