// Sample rate and controls: the rate read from the controller and changed on
// the plug-in's request (UAC2 CUR requests on the audio control interface),
// and the per-stream volume and mute the engine applies.

#include "ZD77Driver.h"
#include "ZD77DriverLog.h"

using namespace ZD77DriverLayout;

namespace {
constexpr uint64_t kOptionsInOut = 3;
constexpr uint8_t kClassIn = 0xA1;
constexpr uint8_t kClassOut = 0x21;
constexpr uint8_t kCur = 0x01;
constexpr uint16_t kSamplingFrequency = 0x0100;
constexpr uint16_t kClockSource = 0x2900;
constexpr uint16_t kPrepare = 0x2800;
constexpr uint32_t kMaxVolume = 96;

// Puts the value together byte by byte, so neither the host's byte order nor the alignment of p
// matters: 80 BB 00 00 gives 0xBB80, which is 48000.
uint32_t readLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
} // namespace

// Answers from the stored rate when there is one, and otherwise asks the controller and stores the
// answer for later calls. The work runs on the work queue, as in SetSampleRate, so the two never
// see each other's half-done state. DispatchSync returns after the block has run, which is why the
// block may write to result by reference. On failure *rate is left untouched.
kern_return_t ZD77Driver::GetSampleRate(uint64_t* rate)
{
    ZD77_LOG("\n");
    if (!ivars->workQueue)
        return kIOReturnNotReady;
    kern_return_t result = kIOReturnSuccess;
    ivars->workQueue->DispatchSync([this, rate, &result] {
        ZD77Driver_IVars* s = ivars;
        // Zero means that no rate is known yet. If the controller itself answers 0, that is stored
        // too, and the next call asks again.
        if (s->sampleRate != 0) {
            *rate = s->sampleRate;
            return;
        }
        IOBufferMemoryDescriptor* buffer = nullptr;
        uint8_t* address = nullptr;
        kern_return_t r = s->outInterface ? s->outInterface->CreateIOBuffer(kOptionsInOut, 4, &buffer)
                                          : kIOReturnNotAttached;
        IOAddressSegment range{};
        if (r == kIOReturnSuccess)
            r = buffer->GetAddressRange(&range);
        if (r != kIOReturnSuccess) {
            ZD77_LOG_BLOCK("GetSampleRate", "failed to alloc buffer\n");
            OSSafeReleaseNULL(buffer);
            result = r;
            return;
        }
        address = reinterpret_cast<uint8_t*>(uintptr_t(range.address));
        // The four requests share one 4-byte buffer, each writing over the one before. The value
        // decoded below is what the last one, 4 bytes through the IN interface, leaves there; the
        // others only have to succeed, and the first failure ends the call with nothing stored.
        IOUSBHostInterface* through[4] = {s->outInterface, s->outInterface, s->inInterface, s->inInterface};
        const uint16_t lengths[4] = {1, 4, 1, 4};
        for (int i = 0; i < 4; ++i) {
            uint16_t transferred = 0;
            r = through[i] ? through[i]->DeviceRequest(kClassIn, kCur, kSamplingFrequency, kClockSource, lengths[i],
                                                       buffer, &transferred, 0)
                           : kIOReturnNotAttached;
            if (r != kIOReturnSuccess) {
                ZD77_LOG_BLOCK("GetSampleRate", "failed to device request\n");
                OSSafeReleaseNULL(buffer);
                result = r;
                return;
            }
        }
        // Decoded before the release, since address points into the buffer's memory.
        const uint64_t value = readLe32(address);
        OSSafeReleaseNULL(buffer);
        s->sampleRate = value;
        *rate = value;
    });
    return result;
}

// Refuses an unsupported rate before anything is touched, so the streams go on and no request is
// sent. A real change stops every client first, and none is started again here, whether the change
// succeeds or fails: clients have to start their streams themselves. The stored rate changes only
// once all requests have succeeded.
kern_return_t ZD77Driver::SetSampleRate(uint64_t rate)
{
    ZD77_LOG("new rate: %llu\n", static_cast<unsigned long long>(rate));
    if (!ivars->workQueue)
        return kIOReturnNotReady;
    if (rate != 48000 && rate != 96000)
        return kIOReturnUnsupported;
    kern_return_t result = kIOReturnSuccess;
    ivars->workQueue->DispatchSync([this, rate, &result] {
        ZD77Driver_IVars* s = ivars;
        // Compared on the queue, so that a change which ran just before is seen. Asking for the
        // current rate succeeds without stopping a stream or raising the count.
        if (rate == s->sampleRate)
            return;
        stopEveryClient();
        // Every client whose stream this stopped learns it from the count,
        // published with the new rate, or alone when the change fails below.
        ++s->rateChanges;
        bool published = false;
        // Its destructor runs on every return from here on, so the failure paths below need no
        // call of their own. It holds published by reference and so sees the value at the time of
        // leaving; published is declared first and therefore outlives it.
        struct Announce
        {
            ZD77Driver* driver;
            const bool& published;
            ~Announce()
            {
                if (!published)
                    driver->publishRateChanges();
            }
        } announce{this, published};
        // Both interfaces go to alternate setting 0 before the rate requests. A missing interface
        // ends the change here, so the code below can use both pointers without checking them
        // again.
        kern_return_t r = s->outInterface ? s->outInterface->SelectAlternateSetting(0) : kIOReturnNotAttached;
        if (r == kIOReturnSuccess)
            r = s->inInterface ? s->inInterface->SelectAlternateSetting(0) : kIOReturnNotAttached;
        if (r != kIOReturnSuccess) {
            ZD77_LOG_BLOCK("SetSampleRate", "failed to select alternate setting 0\n");
            result = r;
            return;
        }
        IOBufferMemoryDescriptor* buffer = nullptr;
        r = s->inInterface->CreateIOBuffer(kOptionsInOut, 4, &buffer);
        IOAddressSegment range{};
        if (r == kIOReturnSuccess)
            r = buffer->GetAddressRange(&range);
        if (r != kIOReturnSuccess) {
            ZD77_LOG_BLOCK("SetSampleRate", "failed to alloc buffer\n");
            OSSafeReleaseNULL(buffer);
            result = r;
            return;
        }
        auto* data = reinterpret_cast<uint8_t*>(uintptr_t(range.address));
        IOUSBHostInterface* through[4] = {s->outInterface, s->inInterface, s->outInterface, s->inInterface};
        // Each interface gets the same pair of requests twice, OUT and IN in turn: one byte of 1
        // to kPrepare, then the four rate bytes to kClockSource. That makes eight requests when
        // none fails.
        for (IOUSBHostInterface* itf : through) {
            uint16_t transferred = 0;
            // Set again on every pass, because the rate bytes of the pass before have overwritten
            // it.
            data[0] = 1;
            r = itf->DeviceRequest(kClassOut, kCur, kSamplingFrequency, kPrepare, 1, buffer, &transferred, 0);
            if (r == kIOReturnSuccess) {
                // Lowest byte first, the order readLe32 expects: 96000 (0x17700) goes out as 00 77
                // 01 00.
                for (int b = 0; b < 4; ++b)
                    data[b] = uint8_t(rate >> (8 * b));
                r = itf->DeviceRequest(kClassOut, kCur, kSamplingFrequency, kClockSource, 4, buffer, &transferred, 0);
            }
            if (r != kIOReturnSuccess) {
                ZD77_LOG_BLOCK("SetSampleRate", "failed to device request\n");
                OSSafeReleaseNULL(buffer);
                result = r;
                return;
            }
        }
        OSSafeReleaseNULL(buffer);
        OSDictionary* properties = OSDictionaryCreate();
        if (!properties) {
            result = kIOReturnNoMemory;
            return;
        }
        publishProperties(properties, false, rate);
        published = true;
        properties->release();
        // What depends on the rate follows it: the ring period halves from 341333333 ns at 48000
        // to 170666666 ns at 96000. The accumulation is replaced after the new parameters are set,
        // and its result becomes the result of the call.
        s->sampleRate = rate;
        s->ringPeriod = computeRingPeriod(rate);
        setRateParameters(rate);
        freeAccumulation();
        result = allocateAccumulation();
    });
    return result;
}

// Type 0 is the volume and type 1 the mute. A stream out of range still returns success but leaves
// *value as it was, so the caller must give it a value beforehand.
kern_return_t ZD77Driver::GetControlValue(uint8_t stream, uint32_t type, uint32_t* value)
{
    if (!ivars->workQueue)
        return kIOReturnNotReady;
    if (type > 1)
        return kIOReturnNotFound;
    ivars->workQueue->DispatchSync([this, stream, type, value] {
        if (stream < kStreams)
            *value = type == 1 ? ivars->mutes[stream] : ivars->volumes[stream];
    });
    return kIOReturnSuccess;
}

// Values out of range are adjusted, not refused: volume 200 is stored as 96, mute 7 as 0. A stream
// out of range stores nothing and still returns success.
kern_return_t ZD77Driver::SetControlValue(uint8_t stream, uint32_t type, uint32_t value)
{
    if (!ivars->workQueue)
        return kIOReturnNotReady;
    if (type > 1)
        return kIOReturnNotFound;
    ivars->workQueue->DispatchSync([this, stream, type, value] {
        if (stream >= kStreams)
            return;
        // Volume 0 to 96, so that (sample / 96) × volume stays in 32 bits;
        // mute 1 silences, anything else does not.
        if (type == 1)
            ivars->mutes[stream] = value == 1 ? 1 : 0;
        else
            ivars->volumes[stream] = value > kMaxVolume ? kMaxVolume : value;
    });
    return kIOReturnSuccess;
}
