#pragma once
// The USB audio driver of the ZD77: started on the controller's USB audio
// function (the whole device), it moves three output streams (System, Game,
// Chat) to the controller and three input streams (Creator Mix, Audience Mix,
// Chat Mic) from it over two isochronous endpoints, and shares a status
// buffer and one ring per stream with the audio server plug-in through its
// user client. Everything after start-up runs on the driver's work queue
// "Default": the start timer, the transfer completions and the user-client
// blocks.

#include "DriverKit.h"
#include "IOUSBHost.h"

class ZD77DriverUserClient;

// The timer's typed action (its handler gets the time it fired at).
using OSAction_ZD77Driver_TimerOccurred = IOTimerDispatchSource::TimerAction;

namespace ZD77DriverLayout {
constexpr uint32_t kStreams = 6;
constexpr uint64_t kRingFrames = 16384;
constexpr uint64_t kBytesPerFrame = 8;
constexpr uint64_t kStatusBytes = 144;
constexpr uint32_t kOutTransfers = 2;
constexpr uint32_t kInTransfers = 64;
constexpr uint32_t kOutMicroframes = 256;
constexpr uint32_t kInMicroframes = 16;
constexpr uint32_t kOutDataBytes = kOutMicroframes * 288;   // 73728
constexpr uint32_t kInBytesPerMicroframe = 416;
constexpr uint32_t kInDataBytes = kInMicroframes * kInBytesPerMicroframe; // 6656
constexpr uint32_t kOutFrameBytes = 24;
constexpr uint32_t kInFrameBytes = 32;
constexpr uint32_t kInBlockTransfers = 16;
// Byte offset of a stream's status record (outputs first, then inputs).
constexpr uint32_t statusOffset(uint32_t stream) { return stream >= 3 ? (stream - 3) * 24 : 72 + stream * 24; }
} // namespace ZD77DriverLayout

// One transfer's buffers: the data and the frame list, each with its address.
struct ZD77TransferBuffer
{
    IOBufferMemoryDescriptor* data;
    uint8_t* dataAddress;
    IOBufferMemoryDescriptor* frameList;
    IOUSBHostIsochronousFrame* frameListAddress;
};

// The driver's instance state, in this order; every object field holds one
// retained reference.
struct ZD77Driver_IVars
{
    IODispatchQueue* workQueue;
    IOBufferMemoryDescriptor* statusBuffer;
    uint8_t* statusAddress;
    // Creator Mix, Audience Mix, Chat Mic, System, Game, Chat.
    IOBufferMemoryDescriptor* rings[ZD77DriverLayout::kStreams];
    uint32_t* ringAddresses[ZD77DriverLayout::kStreams];
    uint64_t ringFrames;
    uint64_t bytesPerFrame;
    IOUSBHostDevice* device;
    uint16_t vendorId;
    uint16_t productId;
    char manufacturer[64];
    char product[64];
    char serialNumber[64];

    IOReturn outInterfaceOpenResult;
    IOUSBHostInterface* outInterface;
    IOUSBHostPipe* outPipe;
    IOUSBHostIsochCompletion* outCompletion;
    uint64_t outSubmissions;
    ZD77TransferBuffer outBuffers[ZD77DriverLayout::kOutTransfers];
    uint8_t outInFlight;
    uint32_t outBytesPerMicroframe;
    uint32_t outFramesPerTransfer;
    uint64_t outputLead;
    uint64_t outputReadPositions[3];

    IOReturn inInterfaceOpenResult;
    IOUSBHostInterface* inInterface;
    IOUSBHostPipe* inPipe;
    IOUSBHostIsochCompletion* inCompletion;
    uint64_t inSubmissions;
    uint64_t inCompletions;
    ZD77TransferBuffer inBuffers[ZD77DriverLayout::kInTransfers];
    uint8_t inInFlight;
    uint32_t inFramesPerTransfer;
    uint64_t inputLead;
    uint64_t inputWritePositions[3];
    uint32_t* accumulation[3]; // (16 × IN frames per transfer + 1) frames each
    uint64_t accumulatedFrames[3];
    uint8_t accumulatedTransfers[3];
    uint64_t inputDrift[3];
    uint64_t outputAdd[3];
    uint64_t outputDrop[3];

    IOTimerDispatchSource* timer;
    OSAction_ZD77Driver_TimerOccurred* timerAction;
    uint8_t running[ZD77DriverLayout::kStreams];
    uint64_t sampleRate;
    uint64_t ringPeriod;
    uint32_t volumes[ZD77DriverLayout::kStreams];
    uint32_t mutes[ZD77DriverLayout::kStreams];
    uint8_t inShort;
    uint8_t restartPending;
};

class ZD77Driver : public IOService
{
public:
    const char* className() const override { return "ZD77Driver"; }

    bool init() override;
    void free() override;

    // ---- user-client contract
    kern_return_t StartHardware(uint8_t stream);
    kern_return_t StopHardware(uint8_t stream);
    kern_return_t SetSampleRate(uint64_t rate);
    kern_return_t GetSampleRate(uint64_t* rate);
    kern_return_t GetControlValue(uint8_t stream, uint32_t type, uint32_t* value);
    kern_return_t SetControlValue(uint8_t stream, uint32_t type, uint32_t value);
    // The descriptor of a memory type (0 status, 1-6 rings), not retained; null otherwise.
    IOMemoryDescriptor* CopyBuffer(uint64_t type);

    // ---- start-up helpers
    kern_return_t AllocateBufferDescriptor(uint64_t size, IOBufferMemoryDescriptor** descriptor, uint8_t** address);
    kern_return_t AllocateIOBufferDescriptor(IOService* owner, uint64_t size, IOBufferMemoryDescriptor** descriptor,
                                             uint8_t** address);
    void GetString(char* destination, uint8_t index);

    // ---- streaming engine (on the work queue)
    void TimerOccurred_Impl(OSAction* action, uint64_t time);
    void CompleteAsyncIsochOut_Impl(OSAction* action, IOReturn status, IOUSBHostIsochronousFrame* frames, uint32_t count);
    void CompleteAsyncIsochIn_Impl(OSAction* action, IOReturn status, IOUSBHostIsochronousFrame* frames, uint32_t count);
    kern_return_t AsyncIsochOut();
    kern_return_t AsyncIsochIn();
    // Output streams are named 4 (System), 5 (Game), 6 (Chat); inputs 1 to 3.
    void CopyIsoOutFrame(uint8_t stream, uint64_t* addCount, uint64_t* dropCount);
    void GetFrameFromDriverBuffer(uint8_t stream, uint32_t* block, uint64_t n);
    void SetFrameToIsoOut(uint8_t stream, const uint32_t* block);
    void CopyIsoInFrame(uint8_t stream, uint64_t* accumulatedFrames, uint8_t* accumulatedTransfers, uint64_t* drift);
    uint64_t GetFrameFromIsoIn(uint8_t stream, uint32_t* destination, uint64_t room);
    void SetFrameToDriverBuffer(uint8_t stream, const uint32_t* block, uint64_t n);
    static void AddOneSample(uint32_t* block, uint64_t n);
    static void RemoveOneSample(uint32_t* block, uint64_t n);
    void ModifyVolume(uint8_t streamIndex, uint32_t* block, uint64_t n);

    // For tests: the instance state.
    ZD77Driver_IVars* state() { return ivars; }

protected:
    kern_return_t Start_Impl(IOService* provider) override;
    kern_return_t Stop_Impl(IOService* provider) override;
    kern_return_t NewUserClient_Impl(uint32_t type, IOUserClient** userClient) override;

private:
    kern_return_t CreateActionTimerOccurred(size_t size, OSAction_ZD77Driver_TimerOccurred** action);
    kern_return_t CreateActionCompleteAsyncIsochOut(size_t size, IOUSBHostIsochCompletion** action);
    kern_return_t CreateActionCompleteAsyncIsochIn(size_t size, IOUSBHostIsochCompletion** action);

    void cleanup();
    void setRateParameters(uint64_t rate);
    uint64_t computeRingPeriod(uint64_t rate) const;
    kern_return_t allocateAccumulation();
    void freeAccumulation();
    // Frames of one accumulation block at the current rate.
    uint64_t accumulationFrames() const;
    // Empties the accumulation of input stream `index` (0-2).
    void clearAccumulation(uint8_t index);
    kern_return_t publishProperties(OSDictionary* properties, bool withDeviceName, uint64_t rate);
    void armTimer(uint64_t nanoseconds);
    // The error handling of a completion or submission, logged as `function`.
    void failedTransfer(bool out, IOReturn status, const char* function);
    void logFailure(bool out, IOReturn status, const char* function);
    void restartIfDrained();
    void stopHardwareLocked(uint8_t stream);
    bool anyRunning() const;

    // Status-buffer fields of a stream index (0-5).
    uint64_t ioSampleTime(uint32_t stream) const;
    uint64_t zeroSampleTime(uint32_t stream) const;
    uint64_t zeroHostTime(uint32_t stream) const;
    void setStatus(uint32_t stream, uint32_t field, uint64_t value);
    void clearRing(uint32_t stream);

    ZD77Driver_IVars* ivars = nullptr;
};

// Registers the driver's classes and its bundle's properties entry with the
// stand-in's host.
void ZD77DriverRegisterClasses();
