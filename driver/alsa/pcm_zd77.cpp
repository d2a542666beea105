// ALSA external PCM type "zd77" (alsa-lib's ioplug): one of the six
// virtual devices of the ZD77PlugIn audio server plug-in as an ALSA PCM.
//
//   pcm.zd77_system { type zd77 device "System" }
//
// Arguments: `device`, the stream's name ("System", "Game", "Chat" to play;
// "Creator Mix", "Audience Mix", "Chat Mic" to record), and `bundle`, the
// ZD77PlugIn.driver folder (default: ZD77PlugIn.driver in the host's audio
// plug-in folder). The process's host (ZD77AlsaHost) loads the plug-in on
// the first open; an open waits at most 3 s for its device.
//
// The PCM has a buffer of its own, shared with the host's I/O thread of the
// device without a lock: the application's side moves `appl`, the I/O thread
// moves `hw` (frames since prepare), each the only writer of its counter.
// Each cycle the I/O thread plays or records the cycle's frames and signals
// an eventfd the application polls; PCMs of this process that play to one
// device share its I/O thread, which plays their sum (ZD77AlsaHost). Each
// recording PCM has an I/O thread of its own. Hardware parameters are the
// ring's frame only: interleaved S24_LE, 2 channels, the device's nominal
// rate, periods of 64-4096 frames, at most 16384 frames of buffer (`plug:`
// converts the rest).
//
// A PCM is told (on its standard error, as ALSA's messages are) each time
// the driver counts a dry spell of its device while it runs: a stretch the
// controller got without this process's audio, because the frames reached
// the driver too late, or, recording, a stretch of the controller's audio
// lost before this process read it. Its stream goes on; the message carries
// the count.
//
// A PCM whose device leaves, or changes its rate (the driver's rate changed,
// which stops every stream), is disconnected, as ALSA's own devices are when
// they go: every call answers -ENODEV from then on, and a new open gets the
// device at its new rate.

#include "ZD77AlsaHost.h"
#include "ZD77PlugIn/ZD77DeviceProperties.h"

#include "HostOs.h"
#include "OrvClock.h"

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr uint32_t kFrameBytes = 8; // two 32-bit words, the sample in the low 24 bits
constexpr uint32_t kMinPeriod = 64;
constexpr uint32_t kMaxPeriod = 4096;
constexpr uint32_t kMaxBuffer = 16384;
constexpr uint32_t kRingFrames = 16384; // the driver's ring of each stream
// The host's I/O buffer: the device's cycles are this long (or one period,
// when that is shorter) whatever the ALSA period, as an audio server's are;
// the driver keeps its read position a few such cycles behind the I/O
// sample time, and a long cycle would let it catch up.
constexpr uint32_t kCycleFrames = 512;
constexpr int kDeviceWaitMs = 3000;
constexpr int kDrainSlackMs = 2000;

const char* const kStreamNames[6] = {"Creator Mix", "Audience Mix", "Chat Mic", "System", "Game", "Chat"};

struct ZD77Pcm final : AudioServerHost::IOClient, ZD77AlsaHost::Watcher
{
    snd_pcm_ioplug_t io{};
    ZD77AlsaHost* host = nullptr;
    std::string name;    // the stream's name
    AudioServerHost::IOTarget target;
    uint32_t clientID = 0;
    bool clientAdded = false;
    int eventFd = -1;

    std::vector<uint8_t> buffer; // buffer_size frames
    uint32_t bufferSize = 0;
    uint32_t periodSize = 0;
    std::atomic<uint32_t> availMin{0};
    std::atomic<uint64_t> appl{0}; // written by the application's side only
    std::atomic<uint64_t> hw{0};   // written by the I/O thread only (and by prepare, with it stopped)
    std::atomic<bool> xrun{false};
    std::atomic<bool> gone{false};    // the device left
    std::atomic<bool> changed{false}; // the device's rate changed
    std::atomic<bool> reported{false};
    std::atomic<bool> draining{false};
    std::atomic<uint64_t> cycled{0};                   // frames of the cycles ended since the start
    bool running = false;                              // the application's side only
    uint64_t drySeen = 0;   // the device's dry spells when last looked at (application's side)
    uint64_t drySpells = 0; // those of them while this PCM ran
    std::unique_ptr<AudioServerHost::IOThread> thread; // a recording PCM's

    ~ZD77Pcm() override
    {
        if (eventFd >= 0)
            close(eventFd);
    }

    bool playback() const { return io.stream == SND_PCM_STREAM_PLAYBACK; }

    void signal()
    {
        const uint64_t one = 1;
        (void)!write(eventFd, &one, sizeof one);
    }

    // Whether the device as this PCM was set up is no more.
    bool disconnected() const { return gone.load() || changed.load(); }

    // Says once, on the application's side, why the PCM is disconnected.
    void report()
    {
        if (reported.exchange(true))
            return;
        if (gone.load())
            SNDERR("zd77: the device \"%s\" is gone", name.c_str());
        else
            SNDERR("zd77: the device \"%s\" changed its sample rate; its stream was stopped (open it again)",
                   name.c_str());
    }

    // The driver's count of the device's dry spells in this process: each a
    // stretch sent to the controller without what the device's I/O thread
    // should have written (it came too late), or, recording, a stretch of
    // the controller's audio lost before the I/O thread read it. 0 when it
    // cannot be read.
    uint64_t deviceDrySpells() const
    {
        AudioServerPlugInDriverRef d = host->host().driver();
        const AudioObjectPropertyAddress address{ZD77DeviceProperties::kDrySpells, kAudioObjectPropertyScopeGlobal,
                                                 kAudioObjectPropertyElementMain};
        CFNumberRef number = nullptr;
        uint32_t size = 0;
        if (!d || (*d)->GetPropertyData(d, target.device, 0, &address, 0, nullptr, sizeof number, &size, &number) != 0
            || size != sizeof number || !number)
            return 0;
        int64_t count = 0;
        const bool read = CFNumberGetValue(number, kCFNumberSInt64Type, &count);
        CFRelease(number);
        return read && count > 0 ? uint64_t(count) : 0;
    }

    // Says, on the application's side, when the device ran dry while this
    // PCM ran: playing, its audio of that stretch never reached the
    // controller, although the PCM took it in time; recording, the stretch
    // holds silence or skips what the controller sent.
    void noteDrySpells()
    {
        if (!running)
            return;
        const uint64_t now = deviceDrySpells();
        if (now <= drySeen)
            return;
        drySpells += now - drySeen;
        drySeen = now;
        if (playback())
            SNDERR("zd77: the device \"%s\" ran dry: a stretch went to the controller without this stream's audio "
                   "(dry spells: %llu)",
                   name.c_str(), static_cast<unsigned long long>(drySpells));
        else
            SNDERR("zd77: the device \"%s\" ran dry: a stretch of the controller's audio was lost before this "
                   "stream read it (dry spells: %llu)",
                   name.c_str(), static_cast<unsigned long long>(drySpells));
    }

    // ---- Watcher (the plug-in's notification thread; the host's for a change)
    AudioObjectID watchedDevice() const override { return target.device; }
    void deviceGone() override
    {
        gone.store(true);
        signal();
    }
    void configurationChanged() override
    {
        changed.store(true);
        signal();
    }

    // ---- IOClient (the I/O thread)
    void fillOutput(void* out, uint32_t frames) override
    {
        auto* dst = static_cast<uint8_t*>(out);
        const uint64_t h = hw.load(std::memory_order_relaxed);
        const uint64_t a = appl.load(std::memory_order_acquire);
        const uint64_t avail = a - h;
        if (disconnected() || xrun.load() || bufferSize == 0) {
            std::memset(dst, 0, size_t(frames) * kFrameBytes);
            return;
        }
        uint32_t n = frames;
        if (avail < frames) {
            if (!draining.load()) {
                // An underrun: this period plays silence and the stream stops as ALSA's do.
                std::memset(dst, 0, size_t(frames) * kFrameBytes);
                xrun.store(true);
                return;
            }
            n = uint32_t(avail); // the last frames of a drain, then silence
        }
        copyOut(h, dst, n);
        std::memset(dst + size_t(n) * kFrameBytes, 0, size_t(frames - n) * kFrameBytes);
        hw.store(h + n, std::memory_order_release);
    }

    void cycleEnded(const void* in, uint32_t frames, OSStatus status) override
    {
        if (!playback() && !disconnected() && !xrun.load() && bufferSize != 0) {
            const uint64_t h = hw.load(std::memory_order_relaxed);
            const uint64_t a = appl.load(std::memory_order_acquire);
            if (h + frames - a > bufferSize) {
                xrun.store(true); // an overrun: the application did not read in time
            } else {
                copyIn(h, status == 0 ? static_cast<const uint8_t*>(in) : nullptr, frames);
                hw.store(h + frames, std::memory_order_release);
            }
        }
        cycled.fetch_add(frames, std::memory_order_release);
        signal();
    }

    void copyOut(uint64_t from, uint8_t* dst, uint32_t frames) const
    {
        const uint32_t o = uint32_t(from % bufferSize);
        const uint32_t first = std::min(frames, bufferSize - o);
        std::memcpy(dst, buffer.data() + size_t(o) * kFrameBytes, size_t(first) * kFrameBytes);
        std::memcpy(dst + size_t(first) * kFrameBytes, buffer.data(), size_t(frames - first) * kFrameBytes);
    }

    void copyIn(uint64_t to, const uint8_t* src, uint32_t frames)
    {
        const uint32_t o = uint32_t(to % bufferSize);
        const uint32_t first = std::min(frames, bufferSize - o);
        uint8_t* at = buffer.data() + size_t(o) * kFrameBytes;
        if (src) {
            std::memcpy(at, src, size_t(first) * kFrameBytes);
            std::memcpy(buffer.data(), src + size_t(first) * kFrameBytes, size_t(frames - first) * kFrameBytes);
        } else {
            std::memset(at, 0, size_t(first) * kFrameBytes);
            std::memset(buffer.data(), 0, size_t(frames - first) * kFrameBytes);
        }
    }

    // ---- stream control
    uint32_t cycleFrames() const { return std::min(periodSize, kCycleFrames); }

    int startIO()
    {
        if (disconnected()) {
            report();
            return -ENODEV;
        }
        if (running)
            return 0;
        const OSStatus r = playback() ? host->startOutput(target, clientID, cycleFrames(), this)
                                      : host->host().startIO(target.device, clientID);
        if (r != 0) {
            SNDERR("zd77: the device \"%s\" did not start (status %d)", name.c_str(), int(r));
            return -EIO;
        }
        drySeen = deviceDrySpells();
        if (!playback())
            thread = std::make_unique<AudioServerHost::IOThread>(host->host(), target, cycleFrames(), *this);
        running = true;
        return 0;
    }

    void stopIO()
    {
        if (!running)
            return;
        noteDrySpells();
        running = false;
        if (playback()) {
            host->stopOutput(target, clientID, this);
            return;
        }
        thread.reset(); // ends the I/O thread before the device stops
        host->host().stopIO(target.device, clientID);
    }

    snd_pcm_uframes_t avail() const
    {
        const uint64_t a = appl.load(std::memory_order_acquire);
        const uint64_t h = hw.load(std::memory_order_acquire);
        return playback() ? snd_pcm_uframes_t(bufferSize - (a - h)) : snd_pcm_uframes_t(h - a);
    }
};

ZD77Pcm* pcmOf(snd_pcm_ioplug_t* io)
{
    return static_cast<ZD77Pcm*>(io->private_data);
}

int cbStart(snd_pcm_ioplug_t* io)
{
    return pcmOf(io)->startIO();
}

int cbStop(snd_pcm_ioplug_t* io)
{
    pcmOf(io)->stopIO();
    return 0;
}

snd_pcm_sframes_t cbPointer(snd_pcm_ioplug_t* io)
{
    ZD77Pcm* p = pcmOf(io);
    if (p->disconnected()) {
        p->report();
        snd_pcm_ioplug_set_state(io, SND_PCM_STATE_DISCONNECTED);
        // A position, not an error, so that the state stays disconnected.
        return snd_pcm_sframes_t(io->hw_ptr % (p->bufferSize ? p->bufferSize : 1));
    }
    if (p->xrun.load() && io->state != SND_PCM_STATE_DRAINING) {
        snd_pcm_ioplug_set_state(io, SND_PCM_STATE_XRUN);
        return -EPIPE;
    }
    if (p->bufferSize == 0)
        return 0;
    p->noteDrySpells();
    return snd_pcm_sframes_t(p->hw.load(std::memory_order_acquire) % p->bufferSize);
}

// `offset` is the place in the application's areas; the place in our buffer
// is the application's position, which this side alone moves.
snd_pcm_sframes_t cbTransfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                             snd_pcm_uframes_t size)
{
    ZD77Pcm* p = pcmOf(io);
    if (p->disconnected()) {
        p->report();
        return -ENODEV;
    }
    if (p->bufferSize == 0 || areas[0].step != kFrameBytes * 8)
        return -EIO;
    const uint64_t a = p->appl.load(std::memory_order_relaxed);
    const uint64_t h = p->hw.load(std::memory_order_acquire);
    // Never more than the buffer has room for (playback) or holds (capture).
    const uint64_t room = p->playback() ? p->bufferSize - (a - h) : h - a;
    size = std::min<snd_pcm_uframes_t>(size, room);
    auto* app = static_cast<uint8_t*>(areas[0].addr) + areas[0].first / 8 + offset * kFrameBytes;
    if (p->playback()) {
        const uint32_t o = uint32_t(a % p->bufferSize);
        const uint32_t first = uint32_t(std::min<uint64_t>(size, p->bufferSize - o));
        std::memcpy(p->buffer.data() + size_t(o) * kFrameBytes, app, size_t(first) * kFrameBytes);
        std::memcpy(p->buffer.data(), app + size_t(first) * kFrameBytes, size_t(size - first) * kFrameBytes);
    } else {
        p->copyOut(a, app, uint32_t(size));
    }
    p->appl.store(a + size, std::memory_order_release);
    return snd_pcm_sframes_t(size);
}

int cbPrepare(snd_pcm_ioplug_t* io)
{
    ZD77Pcm* p = pcmOf(io);
    p->stopIO(); // after an xrun the stream is still running
    if (p->disconnected()) {
        p->report();
        return -ENODEV;
    }
    p->appl.store(0);
    p->hw.store(0);
    p->xrun.store(false);
    p->draining.store(false);
    uint64_t count = 0;
    (void)!read(p->eventFd, &count, sizeof count);
    return 0;
}

int cbHwParams(snd_pcm_ioplug_t* io, snd_pcm_hw_params_t*)
{
    ZD77Pcm* p = pcmOf(io);
    if (io->buffer_size > kMaxBuffer || io->period_size < kMinPeriod || io->period_size > kMaxPeriod)
        return -EINVAL;
    p->stopIO();
    p->bufferSize = uint32_t(io->buffer_size);
    p->periodSize = uint32_t(io->period_size);
    p->availMin.store(p->periodSize);
    p->buffer.assign(size_t(p->bufferSize) * kFrameBytes, 0);
    return 0;
}

int cbSwParams(snd_pcm_ioplug_t* io, snd_pcm_sw_params_t* params)
{
    snd_pcm_uframes_t availMin = 0;
    if (snd_pcm_sw_params_get_avail_min(params, &availMin) == 0)
        pcmOf(io)->availMin.store(uint32_t(std::max<snd_pcm_uframes_t>(availMin, 1)));
    return 0;
}

// Waits, bounded, until every frame written has played: until the I/O
// thread has taken them and then run on for a ring's worth of frames, the
// most the device's position can trail the I/O sample time.
int cbDrain(snd_pcm_ioplug_t* io)
{
    ZD77Pcm* p = pcmOf(io);
    if (!p->playback())
        return 0;
    if (p->appl.load() == p->hw.load())
        return 0;
    p->draining.store(true);
    if (!p->running) {
        const int r = p->startIO();
        if (r < 0)
            return r;
    }
    const uint64_t trailing = kRingFrames + p->cycleFrames();
    const int ms = p->target.rate > 0 ? int(1000.0 * (p->bufferSize + kRingFrames) / p->target.rate) : 0;
    const QDeadlineTimer deadline = OrvClock::deadline(ms + kDrainSlackMs);
    bool taken = false;
    uint64_t takenAt = 0; // the frames cycled once every frame was taken
    while (!p->disconnected() && !deadline.hasExpired()) {
        if (!taken && p->hw.load() >= p->appl.load()) {
            taken = true;
            takenAt = p->cycled.load();
        }
        p->noteDrySpells();
        if (taken && p->cycled.load() >= takenAt + trailing)
            break;
        pollfd fd{p->eventFd, POLLIN, 0};
        if (poll(&fd, 1, int(std::min<qint64>(deadline.remainingTime(), 100))) > 0) {
            uint64_t count = 0;
            (void)!read(p->eventFd, &count, sizeof count);
        }
    }
    if (p->disconnected()) {
        p->report();
        return -ENODEV;
    }
    return 0;
}

int cbPollRevents(snd_pcm_ioplug_t* io, struct pollfd* fds, unsigned int nfds, unsigned short* revents)
{
    ZD77Pcm* p = pcmOf(io);
    if (nfds != 1 || !fds || !revents)
        return -EINVAL;
    uint64_t count = 0;
    (void)!read(p->eventFd, &count, sizeof count);
    if (p->disconnected()) {
        p->report();
        snd_pcm_ioplug_set_state(io, SND_PCM_STATE_DISCONNECTED);
        *revents = POLLERR;
        return 0;
    }
    if (p->xrun.load() && io->state != SND_PCM_STATE_DRAINING) {
        // Said with the state, as the pointer does: a poll error in a state
        // that is none tells the application of an I/O error, not of the
        // underrun (or overrun) it can recover from.
        snd_pcm_ioplug_set_state(io, SND_PCM_STATE_XRUN);
        *revents = POLLERR;
        return 0;
    }
    const unsigned short ready = p->playback() ? POLLOUT : POLLIN;
    *revents = p->avail() >= p->availMin.load() ? ready : 0;
    return 0;
}

int cbClose(snd_pcm_ioplug_t* io)
{
    ZD77Pcm* p = pcmOf(io);
    p->stopIO();
    p->host->removeWatcher(p);
    if (p->clientAdded) {
        AudioServerPlugInDriverRef d = p->host->host().driver();
        const AudioServerPlugInClientInfo info{p->clientID, getpid(), true, nullptr};
        (*d)->RemoveDeviceClient(d, p->target.device, &info);
    }
    delete p;
    return 0;
}

const snd_pcm_ioplug_callback_t kCallbacks = [] {
    snd_pcm_ioplug_callback_t c{};
    c.start = cbStart;
    c.stop = cbStop;
    c.pointer = cbPointer;
    c.transfer = cbTransfer;
    c.close = cbClose;
    c.hw_params = cbHwParams;
    c.sw_params = cbSwParams;
    c.prepare = cbPrepare;
    c.drain = cbDrain;
    c.poll_revents = cbPollRevents;
    return c;
}();

bool knownStream(const std::string& name, bool* input)
{
    for (int i = 0; i < 6; ++i)
        if (name == kStreamNames[i]) {
            *input = i < 3;
            return true;
        }
    return false;
}

int setConstraints(snd_pcm_ioplug_t* io, unsigned int rate)
{
    static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_MMAP_INTERLEAVED};
    static const unsigned int format[] = {SND_PCM_FORMAT_S24_LE};
    int r = 0;
    if ((r = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 2, access)) < 0
        || (r = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, format)) < 0
        || (r = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 2, 2)) < 0
        || (r = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, rate, rate)) < 0
        || (r = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, kMinPeriod * kFrameBytes,
                                                kMaxPeriod * kFrameBytes)) < 0
        || (r = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 2 * kMinPeriod * kFrameBytes,
                                                kMaxBuffer * kFrameBytes)) < 0
        || (r = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, kMaxBuffer / kMinPeriod)) < 0)
        return r;
    return 0;
}

} // namespace

// The entry and its version symbol are the module's only exports.
#pragma GCC visibility push(default)
extern "C" SND_PCM_PLUGIN_DEFINE_FUNC(zd77)
{
    (void)root;
    std::string device;
    std::string bundle;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf)
    {
        snd_config_t* n = snd_config_iterator_entry(i);
        const char* id = nullptr;
        if (snd_config_get_id(n, &id) < 0)
            continue;
        const std::string key = id;
        if (key == "comment" || key == "type" || key == "hint")
            continue;
        const char* value = nullptr;
        if ((key == "device" || key == "bundle") && snd_config_get_string(n, &value) >= 0 && value) {
            (key == "device" ? device : bundle) = value;
            continue;
        }
        SNDERR("zd77: unknown or malformed field %s", id);
        return -EINVAL;
    }
    bool input = false;
    if (!knownStream(device, &input)) {
        SNDERR("zd77: unknown device \"%s\" (one of System, Game, Chat, Creator Mix, Audience Mix, Chat Mic)",
               device.c_str());
        return -EINVAL;
    }
    if (input != (stream == SND_PCM_STREAM_CAPTURE)) {
        SNDERR("zd77: the device \"%s\" is for %s only", device.c_str(), input ? "capture" : "playback");
        return -EINVAL;
    }
    if (bundle.empty())
        bundle = HostAudio::HostOs::audioPlugInFolder().toStdString() + "/ZD77PlugIn.driver";

    std::string error;
    ZD77AlsaHost* host = ZD77AlsaHost::instance(bundle, &error);
    if (!host) {
        SNDERR("zd77: cannot load the plug-in bundle %s for the device \"%s\": %s", bundle.c_str(), device.c_str(),
               error.c_str());
        return -ENOENT;
    }
    const AudioObjectID id = host->waitForDevice(device, int(OrvClock::scaled(kDeviceWaitMs)));
    if (id == 0) {
        SNDERR("zd77: no device \"%s\" (is the ZD77 driver running and a controller connected?)", device.c_str());
        return -ENODEV;
    }

    auto pcm = std::make_unique<ZD77Pcm>();
    pcm->host = host;
    pcm->name = device;
    // Counted before the rate is read: a change performed in between disconnects the PCM at once.
    const uint64_t changesSeen = host->configurationChanges(id);
    OSStatus r = host->host().lookUpIOTarget(id, &pcm->target);
    if (r != 0 || pcm->target.input != input) {
        SNDERR("zd77: the device \"%s\" cannot be read (status %d)", device.c_str(), int(r));
        return -ENODEV;
    }
    pcm->eventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (pcm->eventFd < 0)
        return -errno;
    pcm->clientID = host->nextClientID();
    // A device client without a bundle identifier never holds the rate or format right.
    AudioServerPlugInDriverRef d = host->host().driver();
    const AudioServerPlugInClientInfo info{pcm->clientID, getpid(), true, nullptr};
    if ((r = (*d)->AddDeviceClient(d, id, &info)) != 0) {
        SNDERR("zd77: the device \"%s\" refused the client (status %d)", device.c_str(), int(r));
        return -EIO;
    }
    pcm->clientAdded = true;

    pcm->io.version = SND_PCM_IOPLUG_VERSION;
    pcm->io.name = "ZD77 virtual device";
    pcm->io.callback = &kCallbacks;
    pcm->io.private_data = pcm.get();
    pcm->io.poll_fd = pcm->eventFd;
    pcm->io.poll_events = POLLIN;
    pcm->io.mmap_rw = 0;
    int err = snd_pcm_ioplug_create(&pcm->io, name, stream, mode);
    if (err < 0) {
        (*d)->RemoveDeviceClient(d, id, &info);
        return err;
    }
    ZD77Pcm* p = pcm.release(); // the ioplug's close callback deletes it from now on
    if ((err = setConstraints(&p->io, unsigned(p->target.rate + 0.5))) < 0) {
        snd_pcm_ioplug_delete(&p->io);
        return err;
    }
    host->addWatcher(p, changesSeen);
    if (!host->isListed(id))
        p->deviceGone();
    *pcmp = p->io.pcm;
    return 0;
}

extern "C" {
SND_PCM_PLUGIN_SYMBOL(zd77)
}
#pragma GCC visibility pop
