// Timing of the driver's streaming engine on its work queue, over the virtual
// controller: preparing one OUT transfer of the three output streams (volume
// applied, a one-frame correction on each), and delivering one IN block of 16
// transfers to the three input rings (one of them a frame short, so the block
// is stretched). Goal on the CI machine: each under 1 ms (the transfers are
// 32 ms apart). Run by hand: zd77driver_bench_engine [iterations].

#include "ZD77Driver.h"

#include "DriverKitHost.h"
#include "OrvClock.h"
#include "ZdSim.h"
#include "ZdSimFirmware.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void report(const char* what, std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    std::printf("%s: median %.1f us, 99th %.1f us, max %.1f us over %zu\n", what, us[us.size() / 2],
                us[us.size() * 99 / 100], us.back(), us.size());
}

} // namespace

int main(int argc, char** argv)
{
    const int iterations = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    DriverKitLog::setEcho(false);
    // The start timer never runs out here: only the engine's own work is timed.
    OrvClock::setScale(10000.0);
    ZD77DriverRegisterClasses();
    ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, QStringLiteral("BENCH0000001"));
    DriverKitHost host;
    host.addMatch(ZdSim::vendorId(), 0x0310, "ZD77Driver");
    std::string error;
    if (!host.start(&error) || !host.waitIdle(5000)) {
        std::fprintf(stderr, "cannot start the host: %s\n", error.c_str());
        return 1;
    }
    auto* driver = static_cast<ZD77Driver*>(host.waitForService("ZD77Driver", 5000));
    if (!driver) {
        std::fprintf(stderr, "no driver\n");
        return 1;
    }
    for (uint8_t i = 0; i < 6; ++i) {
        driver->StartHardware(i);
        driver->SetControlValue(i, 0, 48);
    }
    ZD77Driver_IVars* s = driver->state();
    auto statusField = [&](uint32_t stream, uint32_t field) {
        return reinterpret_cast<uint64_t*>(s->statusAddress + ZD77DriverLayout::statusOffset(stream) + field * 8);
    };
    ZD77StreamClient* own = driver->ownClient();
    for (uint32_t stream = 3; stream < 6; ++stream)
        for (uint64_t f = 0; f < ZD77DriverLayout::kRingFrames; ++f)
            for (int c = 0; c < 2; ++c)
                s->ringAddresses[stream][f * 2 + c] =
                    uint32_t(int32_t(4000000 * std::sin(double(f) * 0.01 + c))) & 0xFFFFFF;
    for (ZD77TransferBuffer& b : s->inBuffers)
        for (uint32_t k = 0; k < ZD77DriverLayout::kInDataBytes / 4; ++k)
            reinterpret_cast<uint32_t*>(b.dataAddress)[k] = uint32_t(k * 2654435761u) & 0xFFFFFF00u;

    std::vector<double> out, in;
    s->workQueue->DispatchSync([&] {
        for (int i = 0; i < iterations; ++i) {
            for (uint32_t o = 0; o < 3; ++o) {
                own->outputDrop[o] = 8; // the ninth transfer in a row too far behind: one frame dropped
                *statusField(3 + o, 0) = own->outputReadPositions[o] + 4000;
            }
            const auto t0 = Clock::now();
            driver->CopyIsoOutFrame(4);
            driver->CopyIsoOutFrame(5);
            driver->CopyIsoOutFrame(6);
            out.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());

            // The plug-in reads just behind the write position: a short block is stretched.
            for (uint32_t k = 0; k < 3; ++k)
                *statusField(k, 0) = s->inputWritePositions[k] > 100 ? s->inputWritePositions[k] - 100 : 0;
            const auto t1 = Clock::now();
            for (uint32_t t = 0; t < ZD77DriverLayout::kInBlockTransfers; ++t) {
                s->inCompletions = t;
                ZD77TransferBuffer& b = s->inBuffers[t];
                for (uint32_t k = 0; k < ZD77DriverLayout::kInMicroframes; ++k)
                    b.frameListAddress[k].completeCount = s->inFramesPerTransfer / 16 * 32;
                if (t == 15)
                    b.frameListAddress[15].completeCount -= 32; // 95 frames: the block is stretched
                for (uint8_t stream = 1; stream <= 3; ++stream)
                    driver->CopyIsoInFrame(stream, &s->accumulatedFrames[stream - 1],
                                           &s->accumulatedTransfers[stream - 1], &s->inputDrift[stream - 1]);
            }
            in.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t1).count());
        }
    });
    report("OUT transfer, 3 streams with volume and a one-frame correction", out);
    report("IN block of 16 transfers, 3 streams, stretched by one frame", in);
    for (uint8_t i = 0; i < 6; ++i)
        driver->StopHardware(i);
    driver->release();
    host.stop();
    return 0;
}
