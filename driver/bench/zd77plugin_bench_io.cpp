// Timing of one I/O cycle of the server plug-in's devices, as the host's
// I/O thread runs it: GetZeroTimeStamp, BeginIOOperation, DoIOOperation and
// EndIOOperation for 512 frames, on an output device (write mix) and an input
// device (read input), every cycle across the ring's wrap. The devices run
// over a status buffer and rings of the bench's own (no driver). Goal: median
// under 1 us, 99.9th percentile under 10 us, no heap allocation in a cycle
// (counted here). Run by hand: zd77plugin_bench_io [cycles].

#include "ZD77Device.h"
#include "ZD77PlugIn.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<uint64_t> gAllocations{0};
} // namespace

void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// The seam the device names as its friend: memory and a running clock in
// place of the driver's mappings.
class ZD77DeviceBench
{
public:
    static void attach(ZD77Device& d, void* status, void* ring)
    {
        d.mStatusBuffer = status;
        d.mRing = ring;
        d.mSampleRate = 48000;
        d.mIOCount = 1;
        d.mHostTicksPerFrame = 1.0e9 / 48000.0;
        d.mAnchorHostTime = ZD77PlugIn::HostTime();
    }
    static void detach(ZD77Device& d)
    {
        d.mStatusBuffer = nullptr;
        d.mRing = nullptr;
    }
};

namespace {

using Clock = std::chrono::steady_clock;

void report(const char* what, std::vector<double> ns, uint64_t allocations)
{
    std::sort(ns.begin(), ns.end());
    std::printf("%s: median %.3f us, 99.9th %.3f us, max %.3f us over %zu cycles, %llu heap allocations\n", what,
                ns[ns.size() / 2] / 1000.0, ns[ns.size() * 999 / 1000] / 1000.0, ns.back() / 1000.0, ns.size(),
                static_cast<unsigned long long>(allocations));
}

void bench(const char* what, ZD77Device& device, bool input, int cycles, std::vector<uint64_t>& status)
{
    constexpr uint32_t kFrames = 512;
    std::vector<uint64_t> buffer(kFrames, 0x0000123400005678ull);
    std::vector<double> ns(size_t(cycles), 0.0);
    const uint32_t operation = input ? kAudioServerPlugInIOOperationReadInput : kAudioServerPlugInIOOperationWriteMix;
    // The input record's zero time stamp, as the driver keeps it.
    uint64_t* record = status.data() + size_t((device.GetStreamIndex() + 3) % 6) * 3;
    record[1] = 16384;
    record[2] = ZD77PlugIn::HostTime();
    AudioServerPlugInIOCycleInfo cycle{};
    const uint64_t before = gAllocations.load();
    for (int i = 0; i < cycles; ++i) {
        // Every cycle starts 100 frames before a wrap of the 16384-frame ring.
        const Float64 t = Float64(uint64_t(i + 1) * 16384 - 100);
        cycle.mInputTime.mSampleTime = t;
        cycle.mOutputTime.mSampleTime = t;
        const auto start = Clock::now();
        Float64 sample = 0;
        uint64_t host = 0;
        uint64_t seed = 0;
        device.GetZeroTimeStamp(sample, host, seed);
        device.BeginIOOperation(operation, kFrames, cycle);
        device.DoIOOperation(device.GetStreamID(), 0, operation, kFrames, cycle, buffer.data(), nullptr);
        device.EndIOOperation(operation, kFrames, cycle);
        ns[size_t(i)] = double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
    }
    report(what, ns, gAllocations.load() - before);
}

} // namespace

int main(int argc, char** argv)
{
    const int cycles = argc > 1 ? std::max(100, std::atoi(argv[1])) : 100000;
    // Status records of the six streams and one ring per device, 8-byte frames.
    std::vector<uint64_t> status(6 * 3, 0);
    std::vector<uint64_t> outRing(ZD77Device::kRingFrames, 0);
    std::vector<uint64_t> inRing(ZD77Device::kRingFrames, 0);
    ZD77Device system(3, 100, 0);
    ZD77Device creator(0, 110, 0);
    ZD77DeviceBench::attach(system, status.data(), outRing.data());
    ZD77DeviceBench::attach(creator, status.data(), inRing.data());
    bench("output (System, write mix)", system, false, cycles, status);
    bench("input (Creator Mix, read input)", creator, true, cycles, status);
    ZD77DeviceBench::detach(system);
    ZD77DeviceBench::detach(creator);
    return 0;
}
