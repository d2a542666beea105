// The isochronous streaming engine: the start of streaming, the OUT and IN
// transfers and their completions, the rings' positions against the plug-in's
// IO sample times, one-frame corrections, volume and mute, the zero time
// stamps, and the restart after a failed transfer. Runs on the work queue.

#include "ZD77Driver.h"
#include "ZD77DriverLog.h"
#include "ZD77Samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace ZD77DriverLayout;

namespace {

// Turns a word from the USB frame into a ring word: the sample sits in the upper three bytes on
// the wire and in the lower 24 bits in the rings. 0xABCDEF00 becomes 0x00ABCDEF; rotl8 is the
// exact inverse, used on the way out.
inline uint32_t rotr8(uint32_t w)
{
    return (w >> 8) | (w << 24);
}

inline uint32_t rotl8(uint32_t w)
{
    return (w << 8) | (w >> 24);
}

using ZD77Samples::signExtend24;

// Scales to about -1.0 to 1.0. The divisor is the largest positive sample, so the most negative
// one, -8388608, comes out a hair below -1.0.
inline double sampleOf(uint32_t w)
{
    return double(signExtend24(w)) / 8388607.0;
}

// Truncates toward zero and keeps 24 bits, so the top byte is zero. Nothing is clipped here: the
// callers pass weighted means of two samples, which stay within the range of those samples.
inline uint32_t wordOf(double v)
{
    return uint32_t(int32_t(std::trunc(v * 8388607.0))) & 0xFFFFFFu;
}

// Indexed by the output number, which is the stream number less 4; kInNames goes by the stream
// number less 1. Stream numbers run from 1 to 6, stream indices from 0 to 5, with the inputs
// first.
const char* const kOutNames[3] = {"System", "Game", "Chat"};
const char* const kInNames[3] = {"Creator Mix", "Audience Mix", "Chat Mic"};

} // namespace

// ---------------------------------------------------------------- start of streaming

void ZD77Driver::TimerOccurred_Impl(OSAction*, uint64_t)
{
    // Starts streaming from scratch, at the first start and after a drained failure alike: stale
    // rings are cleared, the interfaces and pipes set up anew, the positions placed, and only then
    // are the transfers submitted. An early return leaves nothing submitted.
    ZD77Driver_IVars* s = ivars;
    const uint64_t N = s->outFramesPerTransfer;
    const uint64_t E = uint64_t(kInBlockTransfers) * s->inFramesPerTransfer;
    ZD77_LOG("GO\n");
    for (uint32_t i = 0; i < 3; ++i)
        if (s->running[i] && ioSampleTime(i) != 0)
            clearRing(i);
    for (ZD77StreamClient* c = s->clients; c; c = c->next)
        for (uint32_t i = 3; i < kStreams; ++i)
            if (c->started[i] && status(c, i, 0) > N + s->outputLead)
                clearRing(c, i);

    if (s->outInterfaceOpenResult != kIOReturnSuccess || s->inInterfaceOpenResult != kIOReturnSuccess) {
        ZD77_LOG("reset device\n");
        s->device->Reset();
        return;
    }
    // Both interfaces go through setting 0 before either takes setting 1, so that a restart begins
    // from a fresh selection even when setting 1 was already active.
    kern_return_t r = s->outInterface->SelectAlternateSetting(0);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to interface out select alternate setting 0 (%x)\n", unsigned(r));
        return;
    }
    r = s->inInterface->SelectAlternateSetting(0);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to interface in select alternate setting 0 (%x)\n", unsigned(r));
        return;
    }
    r = s->outInterface->SelectAlternateSetting(1);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to interface out select alternate setting 1 (%x)\n", unsigned(r));
        return;
    }
    r = s->inInterface->SelectAlternateSetting(1);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to interface in select alternate setting 1 (%x)\n", unsigned(r));
        return;
    }
    // The pipes are copied after the settings are selected, because a pipe belongs to the
    // alternate setting it was opened under. One held from an earlier start must be released and
    // replaced.
    for (int out = 1; out >= 0; --out) {
        IOUSBHostInterface* itf = out ? s->outInterface : s->inInterface;
        IOUSBHostPipe*& pipe = out ? s->outPipe : s->inPipe;
        const IOUSBConfigurationDescriptor* config = itf->CopyConfigurationDescriptor();
        const IOUSBEndpointDescriptor* ep =
            IOUSBGetNextEndpointDescriptor(config, itf->GetInterfaceDescriptor(config), nullptr);
        OSSafeReleaseNULL(pipe);
        r = ep ? itf->CopyPipe(ep->bEndpointAddress, &pipe) : kIOReturnNotFound;
        // The endpoint descriptor points into this configuration descriptor, so it can be freed
        // only once CopyPipe has read the endpoint address.
        if (config)
            IOUSBHostFreeDescriptor(config);
        if (r != kIOReturnSuccess) {
            if (out)
                ZD77_LOG("failed to copy pipe out (%x)\n", unsigned(r));
            else
                ZD77_LOG("failed to copy pipe in (%x)\n", unsigned(r));
            return;
        }
    }
    for (uint32_t i = 0; i < 3; ++i) {
        const uint64_t io = ioSampleTime(i);
        // Puts the writer one whole block plus the input lead ahead of the reader, since a block
        // reaches the ring only when all its transfers are in. With E = 96 and a lead of 100, an
        // IO sample time of 5000 gives 5196.
        if (s->running[i] && io != 0)
            s->inputWritePositions[i] = io + E + s->inputLead;
    }
    // The output read positions go N + output lead behind the IO sample
    // times before the first transfers take from the rings. Placed after
    // them, the two first transfers would take frames from the old positions
    // and every later transfer would find the plug-in a further 2N ahead:
    // twice the output lead, the very bound of the window check, which the
    // least lateness of a completion then crosses.
    for (ZD77StreamClient* c = s->clients; c; c = c->next)
        for (uint32_t o = 0; o < 3; ++o) {
            const uint32_t stream = 3 + o;
            if (!c->started[stream])
                continue;
            uint64_t& R = c->outputReadPositions[o];
            uint64_t io = status(c, stream, 0);
            // The IO sample time can move while this runs, so it is read again after the position
            // is set, and the loop ends once the distance is within the bound. The difference is
            // unsigned: a position left ahead of the IO sample time wraps to a huge distance and
            // is brought back too.
            while (io - R > N + s->outputLead) {
                R = io - (N + s->outputLead);
                io = status(c, stream, 0);
                const unsigned long long read = R;
                ZD77_LOG("%s go timestamp (%llu)-(%llu)=(%llu) (%u)\n", kOutNames[o],
                         static_cast<unsigned long long>(io), read, static_cast<unsigned long long>(io - read),
                         unsigned(N + s->outputLead));
            }
        }
    // Submissions and completions choose the buffers by count, so both IN counts must restart
    // together: completion n has to find the buffer of submission n.
    s->outSubmissions = 0;
    s->inSubmissions = 0;
    s->inCompletions = 0;
    s->outInFlight = 0;
    // A refused submission leaves the count below kOutTransfers. The completions take any count
    // short of full as a sign to stop resubmitting, so a partial start drains and is tried again.
    for (uint32_t i = 0; i < kOutTransfers; ++i) {
        r = AsyncIsochOut();
        if (r == kIOReturnSuccess) {
            ZD77_LOG("starting iso out %d (success %x)\n", s->outInFlight, 0u);
            ++s->outInFlight;
        } else {
            logFailure(true, r, __func__);
        }
    }
    s->inInFlight = 0;
    for (uint32_t i = 0; i < kInTransfers; ++i) {
        r = AsyncIsochIn();
        if (r == kIOReturnSuccess)
            ++s->inInFlight;
        else
            logFailure(false, r, __func__);
    }
    // Allows one restart for this start. restartIfDrained clears it when it arms the timer, so
    // later calls with the counts at zero don't arm it again.
    s->restartPending = 1;
}

// ---------------------------------------------------------------- OUT

kern_return_t ZD77Driver::AsyncIsochOut()
{
    // Fills and submits one OUT transfer. The request counts must be in place before the streams
    // are copied, because SetFrameToIsoOut derives the number of frames in a microframe from them.
    ZD77Driver_IVars* s = ivars;
    ZD77TransferBuffer& b = s->outBuffers[s->outSubmissions & 1];
    for (uint32_t k = 0; k < kOutMicroframes; ++k) {
        b.frameListAddress[k].requestCount = s->outBytesPerMicroframe;
        b.frameListAddress[k].completeCount = 0;
    }
    CopyIsoOutFrame(4);
    CopyIsoOutFrame(5);
    CopyIsoOutFrame(6);
    // Answers a short IN transfer with an OUT transfer one frame shorter. The flag is cleared only
    // after all three streams are copied, since each has to shorten its block to N - 1 frames. The
    // last slot has been filled by then but lies beyond the reduced request count and is not sent.
    if (s->inShort) {
        b.frameListAddress[kOutMicroframes - 1].requestCount -= kOutFrameBytes;
        s->inShort = 0;
    }
    if (!s->outPipe)
        return kIOReturnNotAttached;
    const kern_return_t r = s->outPipe->IsochIO(b.data, b.frameList, kOutMicroframes, 0, s->outCompletion);
    // The count moves only on success, so a refused submission leaves its buffer to be used next.
    if (r == kIOReturnSuccess)
        ++s->outSubmissions;
    return r;
}

void ZD77Driver::CopyIsoOutFrame(uint8_t stream)
{
    if (stream < 4 || stream > 6)
        return;
    // Mixes one output stream over the clients that have started it and puts the result into the
    // current transfer. Volume and mute act on the clipped mix, not on each client.
    ZD77Driver_IVars* s = ivars;
    const uint32_t index = stream - 1;
    const uint64_t N = s->outFramesPerTransfer;
    // One frame longer than the transfer: a client that is too far ahead has N + 1 frames read
    // here before they are squeezed into N.
    std::vector<uint32_t> block(size_t(N + 1) * 2, 0);
    std::vector<int64_t> sum(size_t(N) * 2, 0);
    for (ZD77StreamClient* c = s->clients; c; c = c->next) {
        if (!c->started[index])
            continue;
        // The block is shared between the clients, so it is cleared for each of them: what one
        // left must not be added again for the next.
        std::fill(block.begin(), block.end(), 0u);
        CopyIsoOutFrame(c, stream, block.data());
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += signExtend24(block[i]);
    }
    // The clients' sum, clipped at full scale.
    for (size_t i = 0; i < sum.size(); ++i)
        block[i] = ZD77Samples::clipped24(sum[i]);
    ModifyVolume(uint8_t(index), block.data(), N);
    SetFrameToIsoOut(stream, block.data());
}

void ZD77Driver::CopyIsoOutFrame(ZD77StreamClient* client, uint8_t stream, uint32_t* block)
{
    if (stream < 4 || stream > 6)
        return;
    // Fetches one client's block and steers its distance D, the frames the plug-in has written
    // past the read position, toward the output lead. Corrections are one frame at a time and
    // spread over the block by interpolation, so no sample is simply cut or doubled.
    ZD77Driver_IVars* s = ivars;
    const uint32_t index = stream - 1;
    const uint32_t o = stream - 4;
    uint64_t* add = &client->outputAdd[o];
    uint64_t* drop = &client->outputDrop[o];
    const uint64_t N = s->outFramesPerTransfer;
    const uint64_t D = status(client, index, 0) - client->outputReadPositions[o];
    if (D > s->outputLead) {
        *add = 0;
        // The counter climbs from 0 to 8 over eight blocks and the ninth is corrected: N + 1
        // frames are read and squeezed into N. Both other cases of D reset it, so the nine blocks
        // must come in a row.
        if (*drop > 7) {
            *drop = 0;
            GetFrameFromDriverBuffer(client, stream, block, N + 1);
            RemoveOneSample(block, N + 1);
        } else {
            ++*drop;
            GetFrameFromDriverBuffer(client, stream, block, N);
        }
        // A short transfer takes one more frame out of the block, on top of any correction above,
        // leaving N - 1 frames to send.
        if (s->inShort)
            RemoveOneSample(block, N);
    } else if (D == s->outputLead) {
        *drop = 0;
        GetFrameFromDriverBuffer(client, stream, block, N);
        if (s->inShort)
            RemoveOneSample(block, N);
    } else {
        *drop = 0;
        // Below the lead, a short transfer simply reads a frame less, which already lets the
        // distance grow by one; the add counter is left as it is.
        if (s->inShort) {
            GetFrameFromDriverBuffer(client, stream, block, N - 1);
        } else if (*add > 7) {
            *add = 0;
            GetFrameFromDriverBuffer(client, stream, block, N - 1);
            AddOneSample(block, N);
        } else {
            ++*add;
            GetFrameFromDriverBuffer(client, stream, block, N);
        }
    }
}

void ZD77Driver::GetFrameFromDriverBuffer(ZD77StreamClient* client, uint8_t stream, uint32_t* block, uint64_t n)
{
    if (stream < 4 || stream > 6)
        return;
    // Copies n frames from the client's ring, or silence, moves the read position on, and keeps
    // the stream's zero time stamp: status field 1 holds its sample time and field 2 its host
    // time.
    ZD77Driver_IVars* s = ivars;
    const uint32_t index = stream - 1;
    const uint32_t o = stream - 4;
    uint64_t& R = client->outputReadPositions[o];
    const uint64_t io = status(client, index, 0);
    const uint32_t* ring = client->outputRingAddresses[o];
    // Until the plug-in has written a full lead there is nothing to play: the position is held at
    // 0 and silence goes out, without counting as a dry spell.
    if (io < s->outputLead) {
        R = 0;
        // A host time of 0 means that no stamp exists yet. The sample time is therefore written
        // first and the host time last.
        if (status(client, index, 2) == 0) {
            setStatus(client, index, 1, 0);
            setStatus(client, index, 2, mach_absolute_time());
        }
        memset(block, 0, size_t(n) * 8);
        return;
    }
    const uint64_t oldR = R;
    // The plug-in's frames end at io, so a block is taken whole or not at all. With io at 1000 and
    // n at 48, a position of 952 is served and 953 gives silence.
    if (ring && R + n <= io) {
        for (uint64_t f = 0; f < n; ++f) {
            const uint64_t at = ((R + f) % kRingFrames) * 2;
            block[f * 2] = ring[at];
            block[f * 2 + 1] = ring[at + 1];
        }
        client->outputDry[o] = 0;
    } else {
        // The plug-in has not written these frames: the stream runs dry.
        memset(block, 0, size_t(n) * 8);
        // Counts a spell once, at its first silent block; the next block with audio ends it.
        if (!client->outputDry[o]) {
            client->outputDry[o] = 1;
            countDrySpell(client, o);
        }
    }
    // Moves on for silent blocks too, so the position follows the transfers and not the plug-in.
    R += n;
    if (status(client, index, 2) == 0) {
        setStatus(client, index, 1, 0);
        setStatus(client, index, 2, mach_absolute_time());
        return;
    }
    const uint64_t zeroSample = status(client, index, 1);
    // The stamp advances by exactly one ring and one ring period, not by the clock, so it carries
    // no jitter from late completions. With a ring of 8192 frames and a stamp at 0, a position of
    // 8200 moves it to 8192.
    if (R > zeroSample + kRingFrames) {
        setStatus(client, index, 1, zeroSample + kRingFrames);
        setStatus(client, index, 2, status(client, index, 2) + s->ringPeriod);
        // A plug-in less than a block ahead, or behind, is running dry (sent
        // silence and counted, above) and writes the frames to come when it
        // catches up: the position keeps the controller's time. Moved back
        // to it, the position would play late what came too late, and skip
        // it at a later wrap. A plug-in too far ahead moves it forward.
        const uint64_t d = io - oldR;
        // The first test must hold for d to mean anything: with io behind the old position the
        // unsigned difference wraps. With N = 48, a lead of 144, io at 1000 and an old position of
        // 700, d is 300, above 288: the position goes from 748 to 808 and 60 frames are skipped.
        if (io >= oldR + n && d > 2 * s->outputLead) {
            ZD77_LOG("%s (%llu)-(%llu)=(%llu) (%llu)\n", kOutNames[o], static_cast<unsigned long long>(io),
                     static_cast<unsigned long long>(oldR), static_cast<unsigned long long>(d),
                     static_cast<unsigned long long>(n));
            const uint64_t taken = R;
            const uint64_t behind = s->outputLead + s->outFramesPerTransfer;
            R = io > behind ? io - behind : 0;
            ZD77_LOG("%s timestamp adjustment (%llu)-(%llu)=(%llu) (%llu)\n", kOutNames[o],
                     static_cast<unsigned long long>(io), static_cast<unsigned long long>(R),
                     static_cast<unsigned long long>(io - R), static_cast<unsigned long long>(n));
            // Should the position land behind what this block took (a
            // block a frame longer than N), those frames went out already:
            // they are cleared. The frames not taken yet are the plug-in's
            // audio in its place and stay.
            if (R < taken)
                clearRingFrames(client, index, R, taken);
            // Frames skipped or sent again as silence.
            countDrySpell(client, o);
        }
    }
}

void ZD77Driver::countDrySpell(ZD77StreamClient* client, uint32_t record)
{
    // Records 0 to 2 are the outputs and 3 to 5 the inputs, the reverse of the stream indices.
    // Callers pass the output number as it is and add 3 to an input's index.
    uint64_t& spells = record < 3 ? client->outputDrySpells[record] : client->inputDrySpells[record - 3];
    ++spells;
    // The driver's own count goes on without the client's status memory. Where that exists it gets
    // a copy by an atomic release store, so a reader never sees half a value.
    if (client->statusAddress) {
        auto* count = reinterpret_cast<uint64_t*>(client->statusAddress + kDrySpellsOffset + record * 8);
        __atomic_store_n(count, spells, __ATOMIC_RELEASE);
    }
    ZD77_LOG("%s dry spells (%llu)\n", record < 3 ? kOutNames[record] : kInNames[record - 3],
             static_cast<unsigned long long>(spells));
}

void ZD77Driver::checkInputReaders(uint32_t index)
{
    const uint64_t W = ivars->inputWritePositions[index];
    for (ZD77StreamClient* c = ivars->clients; c; c = c->next) {
        if (!c->started[index])
            continue;
        // The ring holds the frames [W - ring, W): a client whose IO sample
        // time lies before them has lost what it had not read yet.
        const uint64_t io = status(c, index, 0);
        // An IO sample time of 0 is a client that has not begun to read. With a ring of 8192 and W
        // at 10000, a client at 1800 has lost frames and one at 1808 has not. inputLost keeps the
        // last verdict, so a lasting lag is counted once.
        const bool lost = io != 0 && io + kRingFrames < W;
        if (lost && !c->inputLost[index])
            countDrySpell(c, 3 + index);
        c->inputLost[index] = lost;
    }
}

void ZD77Driver::SetFrameToIsoOut(uint8_t stream, const uint32_t* block)
{
    if (stream < 4 || stream > 6)
        return;
    ZD77Driver_IVars* s = ivars;
    const uint32_t o = stream - 4;
    // Picks the same buffer as AsyncIsochOut, which raises the count only after the submission.
    // The three streams are interleaved in each frame, eight bytes apiece: stream 4 at byte 0, 5
    // at byte 8 and 6 at byte 16.
    ZD77TransferBuffer& b = s->outBuffers[s->outSubmissions & 1];
    uint64_t taken = 0;
    for (uint32_t k = 0; k < kOutMicroframes; ++k) {
        const uint32_t frames = b.frameListAddress[k].requestCount / kOutFrameBytes;
        uint8_t* microframe = b.dataAddress + uint64_t(k) * s->outBytesPerMicroframe;
        // The bound on taken stops at N + 1 frames, the length of the block, whatever the request
        // counts add up to.
        for (uint32_t f = 0; f < frames && taken <= s->outFramesPerTransfer; ++f, ++taken) {
            auto* slot = reinterpret_cast<uint32_t*>(microframe + f * kOutFrameBytes + o * 8);
            slot[0] = rotl8(block[taken * 2]);
            slot[1] = rotl8(block[taken * 2 + 1]);
        }
    }
}

void ZD77Driver::CompleteAsyncIsochOut_Impl(OSAction*, IOReturn status, IOUSBHostIsochronousFrame*, uint32_t)
{
    ZD77Driver_IVars* s = ivars;
    if (status != kIOReturnSuccess) {
        failedTransfer(true, status, __func__);
    } else if (s->outInFlight == kOutTransfers && s->inInFlight == kInTransfers) {
        const kern_return_t r = AsyncIsochOut();
        if (r != kIOReturnSuccess)
            failedTransfer(true, r, __func__);
    } else {
        --s->outInFlight;
        ZD77_LOG("stopping iso out %d (success %x)\n", s->outInFlight, 0u);
    }
    restartIfDrained();
}

// ---------------------------------------------------------------- IN

kern_return_t ZD77Driver::AsyncIsochIn()
{
    ZD77Driver_IVars* s = ivars;
    ZD77TransferBuffer& b = s->inBuffers[s->inSubmissions % kInTransfers];
    for (uint32_t k = 0; k < kInMicroframes; ++k) {
        b.frameListAddress[k].requestCount = kInBytesPerMicroframe;
        // Cleared because the completion counts the received frames from these fields, and the
        // buffer still holds the counts of its previous use.
        b.frameListAddress[k].completeCount = 0;
    }
    if (!s->inPipe)
        return kIOReturnNotAttached;
    const kern_return_t r = s->inPipe->IsochIO(b.data, b.frameList, kInMicroframes, 0, s->inCompletion);
    if (r == kIOReturnSuccess)
        ++s->inSubmissions;
    return r;
}

void ZD77Driver::CompleteAsyncIsochIn_Impl(OSAction*, IOReturn status, IOUSBHostIsochronousFrame*, uint32_t)
{
    ZD77Driver_IVars* s = ivars;
    if (status != kIOReturnSuccess) {
        failedTransfer(false, status, __func__);
        restartIfDrained();
        return;
    }
    const ZD77TransferBuffer& b = s->inBuffers[s->inCompletions % kInTransfers];
    uint64_t frames = 0;
    for (uint32_t k = 0; k < kInMicroframes; ++k)
        frames += b.frameListAddress[k].completeCount / kInFrameBytes;
    // A flag and not a count: the next OUT transfer uses it up, and several short IN transfers
    // before that still shorten it by a single frame.
    if (frames < s->inFramesPerTransfer)
        s->inShort = 1;
    // The copies must come before the completion count moves, since GetFrameFromIsoIn finds the
    // buffer by it, and before the resubmission, which hands this same buffer back to the
    // controller.
    for (uint8_t stream = 1; stream <= 3; ++stream)
        CopyIsoInFrame(stream, &s->accumulatedFrames[stream - 1], &s->accumulatedTransfers[stream - 1],
                       &s->inputDrift[stream - 1]);
    ++s->inCompletions;
    if (s->outInFlight == kOutTransfers && s->inInFlight == kInTransfers) {
        const kern_return_t r = AsyncIsochIn();
        if (r != kIOReturnSuccess)
            failedTransfer(false, r, __func__);
    } else {
        --s->inInFlight;
        ZD77_LOG("stopping iso in %d (success %x)\n", s->inInFlight, 0u);
    }
    restartIfDrained();
}

uint64_t ZD77Driver::GetFrameFromIsoIn(uint8_t stream, uint32_t* destination, uint64_t room)
{
    if (stream < 1 || stream > 3)
        return 0;
    // Gathers one stream's stereo pairs from the finished transfer. Microframes lie at a fixed
    // stride however little they received, so a short one leaves a gap that is stepped over and
    // the frames join up in the destination.
    ZD77Driver_IVars* s = ivars;
    const uint32_t slot = (stream - 1) * 8;
    const ZD77TransferBuffer& b = s->inBuffers[s->inCompletions % kInTransfers];
    uint64_t copied = 0;
    for (uint32_t k = 0; k < kInMicroframes; ++k) {
        const uint32_t frames = std::min<uint32_t>(b.frameListAddress[k].completeCount, kInBytesPerMicroframe) / kInFrameBytes;
        const uint8_t* microframe = b.dataAddress + uint64_t(k) * kInBytesPerMicroframe;
        for (uint32_t f = 0; f < frames; ++f) {
            if (copied >= room)
                return copied; // beyond the block's room: dropped
            const auto* words = reinterpret_cast<const uint32_t*>(microframe + f * kInFrameBytes + slot);
            destination[copied * 2] = rotr8(words[0]);
            destination[copied * 2 + 1] = rotr8(words[1]);
            ++copied;
        }
    }
    return copied;
}

void ZD77Driver::CopyIsoInFrame(uint8_t stream, uint64_t* accumulated, uint8_t* transfers, uint64_t* drift)
{
    if (stream < 1 || stream > 3)
        return;
    // Collects kInBlockTransfers transfers into one block of about E frames, then writes it to the
    // ring with at most one frame of correction, so that the writer stays at least the input lead
    // ahead of the reader.
    ZD77Driver_IVars* s = ivars;
    const uint32_t index = stream - 1;
    uint32_t* block = s->accumulation[index];
    if (!s->running[index] || !block)
        return;
    const uint64_t E = uint64_t(kInBlockTransfers) * s->inFramesPerTransfer;
    // The block takes up to E + 1 frames, so the room shrinks with what earlier transfers left in
    // it; a device sending more cannot write past its end.
    const uint64_t room = E + 1 > *accumulated ? E + 1 - *accumulated : 0;
    *accumulated += GetFrameFromIsoIn(stream, block + *accumulated * 2, room);
    ++*transfers;
    if (*transfers < kInBlockTransfers)
        return;
    uint64_t n = E;
    const uint64_t W = s->inputWritePositions[index];
    const uint64_t io = ioSampleTime(index);
    const uint64_t ahead = W - io;
    if (*accumulated >= E) {
        // A full block with the writer too close to the reader: eight such blocks are only counted
        // and the ninth is stretched from E to E + 1 frames, gaining one frame of distance.
        // Nothing is corrected before the first zero time stamp.
        if (zeroHostTime(index) != 0 && ahead < s->inputLead) {
            if (*drift > 7) {
                *drift = 0;
                n = E + 1;
                AddOneSample(block, E + 1);
            } else {
                ++*drift;
            }
        }
    } else {
        // A short block is written as E - 1 frames when the writer has distance to spare, and is
        // otherwise stretched back to E so that the distance doesn't shrink.
        if (ahead >= s->inputLead)
            n = E - 1;
        else
            AddOneSample(block, E);
        *drift = 0;
    }
    ModifyVolume(uint8_t(index), block, n);
    SetFrameToDriverBuffer(stream, block, n);
    memset(block, 0, size_t(n) * 8);
    *accumulated = 0;
    *transfers = 0;
}

void ZD77Driver::SetFrameToDriverBuffer(uint8_t stream, const uint32_t* block, uint64_t n)
{
    if (stream < 1 || stream > 3)
        return;
    // Appends n frames to the ring shared by the input's readers, then checks for lost readers and
    // keeps the zero time stamp as the output side does, by whole rings and ring periods.
    ZD77Driver_IVars* s = ivars;
    const uint32_t index = stream - 1;
    uint64_t& W = s->inputWritePositions[index];
    uint32_t* ring = s->ringAddresses[index];
    for (uint64_t f = 0; f < n; ++f) {
        const uint64_t at = ((W + f) % kRingFrames) * 2;
        ring[at] = block[f * 2];
        ring[at + 1] = block[f * 2 + 1];
    }
    W += n;
    checkInputReaders(index);
    // No stamp is given until more than the input lead has been written, so a reader starting from
    // the first stamp finds frames in the ring.
    if (W <= s->inputLead)
        return;
    if (zeroHostTime(index) == 0) {
        setZeroTimeStamp(index, 1, 0);
        setZeroTimeStamp(index, 2, mach_absolute_time());
        return;
    }
    const uint64_t zeroSample = zeroSampleTime(index);
    if (W > zeroSample + kRingFrames) {
        setZeroTimeStamp(index, 1, zeroSample + kRingFrames);
        setZeroTimeStamp(index, 2, zeroHostTime(index) + s->ringPeriod);
        const uint64_t io = ioSampleTime(index);
        // Readers further behind keep their frames until the driver has
        // written a ring's length past them (then each is counted, above):
        // moved back to them, the position would leave the controller's time
        // and erase what they are about to read. A reader ahead of the
        // position reads frames never written: the position goes ahead of
        // it, and the frames it skips are cleared.
        if (W < io) {
            // The new position keeps the same distance as at the start of streaming. With W at
            // 9000, a reader at 9100, a lead of 100 and E = 96, it becomes 9296, and the 296
            // frames in between are cleared. Each started client is charged a dry spell for the
            // gap.
            const uint64_t E = uint64_t(kInBlockTransfers) * s->inFramesPerTransfer;
            ZD77_LOG("%s (%llu)-(%llu)=(%llu) (%d)\n", kInNames[index], static_cast<unsigned long long>(W),
                     static_cast<unsigned long long>(io), static_cast<unsigned long long>(W - io), int(n));
            const uint64_t written = W;
            W = io + s->inputLead + E;
            ZD77_LOG("%s timestamp adjustment (%llu)-(%llu)=(%llu) (%d)\n", kInNames[index],
                     static_cast<unsigned long long>(W), static_cast<unsigned long long>(io),
                     static_cast<unsigned long long>(W - io), int(n));
            clearFrames(s->ringAddresses[index], written, W);
            for (ZD77StreamClient* c = s->clients; c; c = c->next)
                if (c->started[index])
                    countDrySpell(c, 3 + index);
        }
    }
}

// ---------------------------------------------------------------- block operations

void ZD77Driver::AddOneSample(uint32_t* block, uint64_t n)
{
    if (n < 2)
        return;
    // Stretches n - 1 frames to n in place; the block must have room for n. Frame k becomes k
    // parts of old frame k - 1 and n - 1 - k parts of old frame k. For n = 5, frame 2 is half old
    // frame 1 and half old frame 2. Frame 0 stays, and the last weighs its own old content with
    // zero, so whatever lay there doesn't matter.
    const double span = double(n - 1);
    // Runs from the end down, because each frame needs the old value of the one before it.
    for (uint64_t k = n - 1; k >= 1; --k)
        for (int c = 0; c < 2; ++c) {
            const double a = sampleOf(block[(k - 1) * 2 + c]);
            const double b = sampleOf(block[k * 2 + c]);
            block[k * 2 + c] = wordOf((double(k) * a + double(n - 1 - k) * b) / span);
        }
}

void ZD77Driver::RemoveOneSample(uint32_t* block, uint64_t n)
{
    if (n < 2)
        return;
    // Squeezes n frames into the first n - 1 in place, going upward because each frame needs the
    // old value of the next. For n = 4, frame 0 stays, frame 1 is three quarters old frame 1 and
    // one quarter old frame 2, and frame 2 is half old frame 2 and half old frame 3. The last
    // frame is left as it was and no longer counts.
    const double span = double(n);
    for (uint64_t i = 0; i + 2 <= n; ++i)
        for (int c = 0; c < 2; ++c) {
            const double a = sampleOf(block[i * 2 + c]);
            const double b = sampleOf(block[(i + 1) * 2 + c]);
            block[i * 2 + c] = wordOf((double(n - i) * a + double(i) * b) / span);
        }
}

void ZD77Driver::ModifyVolume(uint8_t streamIndex, uint32_t* block, uint64_t n)
{
    if (streamIndex >= kStreams)
        return;
    const uint32_t mute = ivars->mutes[streamIndex];
    const int64_t volume = ivars->volumes[streamIndex];
    for (uint64_t i = 0; i < n * 2; ++i) {
        if (mute == 1) {
            block[i] = 0;
            continue;
        }
        // Divides before multiplying, in whole numbers, so the remainder is lost: a sample of 1000
        // gives 10, hence 480 at volume 48 and 960 at volume 96. Volume 96 is thus full level, to
        // within 95 steps.
        const int64_t v = int64_t(signExtend24(block[i]) / 96) * volume;
        block[i] = uint32_t(int32_t(v));
    }
}

// ---------------------------------------------------------------- errors and restart

void ZD77Driver::failedTransfer(bool out, IOReturn status, const char* function)
{
    ZD77Driver_IVars* s = ivars;
    // Only the first failure finds both counts full and aborts the pipes. The test must come
    // before the decrement below; the aborted transfers then complete with an error, come through
    // here themselves and are just counted off.
    if (s->outInFlight == kOutTransfers && s->inInFlight == kInTransfers) {
        ZD77_LOG_AS(function, "aborting iso out %d and iso in %d\n", int(kOutTransfers), int(kInTransfers));
        kern_return_t r = s->outPipe ? s->outPipe->Abort(0, kIOReturnAborted, this) : kIOReturnNotAttached;
        if (r != kIOReturnSuccess)
            ZD77_LOG_AS(function, "failed to pipe out abort (%x)\n", unsigned(r));
        r = s->inPipe ? s->inPipe->Abort(0, kIOReturnAborted, this) : kIOReturnNotAttached;
        if (r != kIOReturnSuccess)
            ZD77_LOG_AS(function, "failed to pipe in abort (%x)\n", unsigned(r));
    }
    uint8_t& inFlight = out ? s->outInFlight : s->inInFlight;
    // The counts are unsigned bytes: going below zero would wrap to 255 and the drain would never
    // be seen.
    if (inFlight > 0)
        --inFlight;
    logFailure(out, status, function);
}

void ZD77Driver::logFailure(bool out, IOReturn status, const char* function)
{
    // The number logged is what is still in flight, as failedTransfer has already taken off the
    // failed transfer. The function name is passed down so that the line names the caller that met
    // the error.
    const int left = out ? ivars->outInFlight : ivars->inInFlight;
    const unsigned code = unsigned(status);
    if (out) {
        switch (status) {
        case kIOReturnNotReady: ZD77_LOG_AS(function, "failed to iso out %d (not ready %x)\n", left, code); break;
        case kIOReturnNoPower: ZD77_LOG_AS(function, "failed to iso out %d (no power %x)\n", left, code); break;
        case kIOReturnAborted: ZD77_LOG_AS(function, "failed to iso out %d (aborted %x)\n", left, code); break;
        case kIOReturnNotResponding: ZD77_LOG_AS(function, "failed to iso out %d (not responding %x)\n", left, code); break;
        case kIOReturnNoResources: ZD77_LOG_AS(function, "failed to iso out %d (no resources %x)\n", left, code); break;
        default: ZD77_LOG_AS(function, "failed to iso out %d (%x)\n", left, code); break;
        }
    } else {
        switch (status) {
        case kIOReturnNotReady: ZD77_LOG_AS(function, "failed to iso in %d (not ready %x)\n", left, code); break;
        case kIOReturnNoPower: ZD77_LOG_AS(function, "failed to iso in %d (no power %x)\n", left, code); break;
        case kIOReturnAborted: ZD77_LOG_AS(function, "failed to iso in %d (aborted %x)\n", left, code); break;
        case kIOReturnNotResponding: ZD77_LOG_AS(function, "failed to iso in %d (not responding %x)\n", left, code); break;
        case kIOReturnNoResources: ZD77_LOG_AS(function, "failed to iso in %d (no resources %x)\n", left, code); break;
        default: ZD77_LOG_AS(function, "failed to iso in %d (%x)\n", left, code); break;
        }
    }
}

void ZD77Driver::restartIfDrained()
{
    ZD77Driver_IVars* s = ivars;
    // Waits for both directions, since the start resets the counts and reuses the buffers, which
    // must not happen while a transfer is still out.
    if (s->outInFlight == 0 && s->inInFlight == 0 && s->restartPending) {
        s->restartPending = 0;
        armTimer(500000000ull);
    }
}
