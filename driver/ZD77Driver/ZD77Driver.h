#pragma once
// The USB audio driver of the ZD77: started on the controller's USB audio
// function (the whole device), it moves three output streams (System, Game,
// Chat) to the controller and three input streams (Creator Mix, Audience Mix,
// Chat Mic) from it over two isochronous endpoints, and shares status records
// and one ring per stream with each audio server plug-in through its user
// clients (ZD77StreamClient: any number of them at once). Everything after start-up runs on the driver's work queue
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
// The six status records, then the client's dry spells of each stream in
// the records' order (System, Game, Chat, Creator Mix, Audience Mix, Chat
// Mic: six unsigned 64-bit counts, written by the driver only): a plug-in
// that maps fewer bytes reads the records alone.
constexpr uint64_t kStatusRecordBytes = 144;
constexpr uint64_t kDrySpellsOffset = kStatusRecordBytes;
constexpr uint64_t kStatusBytes = kStatusRecordBytes + kStreams * 8;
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

// The streams of one client of the driver: each user client has one, and the
// driver has one of its own for callers on the driver itself. A client has
// its own status records and its own output rings; every client reads the
// driver's input rings. A stream runs while any client has it started. The
// engine follows each client's IO sample times with read positions of that
// client, sums the clients' output blocks into the transfer, and writes the
// input streams' zero time stamps into every client's records. Once listed by
// the driver it is touched on the work queue only.
class ZD77StreamClient : public OSObject
{
public:
    const char* className() const override { return "ZD77StreamClient"; }
    void free() override;

    // Memory type 0: this client's status records and dry-spell counts; null until mapped.
    IOBufferMemoryDescriptor* statusBuffer = nullptr;
    uint8_t* statusAddress = nullptr;
    // Memory types 4-6: this client's System, Game and Chat rings; null until mapped.
    IOBufferMemoryDescriptor* outputRings[3] = {};
    uint32_t* outputRingAddresses[3] = {};
    // The streams this client has started (by stream index).
    uint8_t started[ZD77DriverLayout::kStreams] = {};
    // The engine's place in this client's output rings.
    uint64_t outputReadPositions[3] = {};
    uint64_t outputAdd[3] = {};
    uint64_t outputDrop[3] = {};
    // Dry spells of this client's output streams, over its life: a run of
    // blocks sent silent because it had not written their frames yet (while
    // `outputDry` is set), or a position moved into its window again (frames
    // skipped, or sent again as silence). Each is logged with the count, and
    // the count stands after the status records, where the client reads it.
    uint64_t outputDrySpells[3] = {};
    uint8_t outputDry[3] = {};
    // Dry spells of the input streams this client reads (Creator Mix,
    // Audience Mix, Chat Mic): a stretch of the controller's audio lost
    // before the client read it (the driver wrote a ring's length past its
    // IO sample time, while `inputLost` is set), or frames it reads that the
    // driver never wrote (its position moved ahead of the client's).
    uint64_t inputDrySpells[3] = {};
    uint8_t inputLost[3] = {};
    // The next client in the driver's list (retained by the list).
    ZD77StreamClient* next = nullptr;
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

    IOTimerDispatchSource* timer;
    OSAction_ZD77Driver_TimerOccurred* timerAction;
    uint8_t running[ZD77DriverLayout::kStreams];
    uint64_t sampleRate;
    uint64_t ringPeriod;
    uint32_t volumes[ZD77DriverLayout::kStreams];
    uint32_t mutes[ZD77DriverLayout::kStreams];
    uint8_t inShort;
    uint8_t restartPending;
    // The clients of the streams, the driver's own first (its status records
    // and output rings are the driver's buffers).
    ZD77StreamClient* clients;
    // How many rate changes have stopped the streams, published as "rate
    // changes": a client whose stream ran before the latest was stopped.
    uint64_t rateChanges;
};

class ZD77Driver : public IOService
{
public:
    const char* className() const override { return "ZD77Driver"; }

    bool init() override;
    void free() override;

    // ---- user-client contract
    // Start and stop a stream for a client (the driver's own without one).
    kern_return_t StartHardware(uint8_t stream, ZD77StreamClient* client = nullptr);
    kern_return_t StopHardware(uint8_t stream, ZD77StreamClient* client = nullptr);
    // A new client of the streams, listed by the driver; null without a work
    // queue. RemoveClient stops what it has started and unlists it.
    ZD77StreamClient* AddClient();
    void RemoveClient(ZD77StreamClient* client);
    // The driver's own client.
    ZD77StreamClient* ownClient() const { return ivars->clients; }
    kern_return_t SetSampleRate(uint64_t rate);
    kern_return_t GetSampleRate(uint64_t* rate);
    kern_return_t GetControlValue(uint8_t stream, uint32_t type, uint32_t* value);
    kern_return_t SetControlValue(uint8_t stream, uint32_t type, uint32_t value);
    // The descriptor of a memory type (0 status, 1-6 rings) as a client maps
    // it (the driver's own without one), not retained; null otherwise. A
    // client's status records and output rings are made on its first request.
    IOMemoryDescriptor* CopyBuffer(uint64_t type, ZD77StreamClient* client = nullptr);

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
    // The stream's slots of the OUT transfer: the sum of every client's share,
    // clipped at full scale, through volume and mute.
    void CopyIsoOutFrame(uint8_t stream);
    // One client's share: N frames (of the N + 1 that `block` holds) after the
    // one-frame corrections.
    void CopyIsoOutFrame(ZD77StreamClient* client, uint8_t stream, uint32_t* block);
    void GetFrameFromDriverBuffer(ZD77StreamClient* client, uint8_t stream, uint32_t* block, uint64_t n);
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
    // Publishes the rate-change count alone (a change that failed after it stopped the streams).
    void publishRateChanges();
    void armTimer(uint64_t nanoseconds);
    // The error handling of a completion or submission, logged as `function`.
    void failedTransfer(bool out, IOReturn status, const char* function);
    void logFailure(bool out, IOReturn status, const char* function);
    void restartIfDrained();
    void stopHardwareLocked(uint8_t stream, ZD77StreamClient* client);
    // Stops what every client has started (the driver's own: every stream).
    void stopEveryClient();
    bool anyRunning() const;
    bool startedByAny(uint8_t stream) const;
    kern_return_t makeClientBuffer(uint64_t type, ZD77StreamClient* client);

    // Status fields of a stream index (0-5) in a client's records (0 while it has none).
    static uint64_t status(const ZD77StreamClient* client, uint32_t stream, uint32_t field);
    static void setStatus(ZD77StreamClient* client, uint32_t stream, uint32_t field, uint64_t value);
    // Input streams (0-2): the IO sample time is the latest of the clients
    // that run the stream; the zero time stamps are the driver's, written
    // into every client's records.
    uint64_t ioSampleTime(uint32_t stream) const;
    uint64_t zeroSampleTime(uint32_t stream) const;
    uint64_t zeroHostTime(uint32_t stream) const;
    void setZeroTimeStamp(uint32_t stream, uint32_t field, uint64_t value);
    void clearRing(uint32_t stream);
    void clearRing(ZD77StreamClient* client, uint32_t stream);
    // Counts and logs a dry spell of a client's stream, by its status record
    // (0 System, 1 Game, 2 Chat, 3 Creator Mix, 4 Audience Mix, 5 Chat Mic).
    void countDrySpell(ZD77StreamClient* client, uint32_t record);
    // Clears frames [from, to) of a client's output ring (at most the whole ring).
    void clearRingFrames(ZD77StreamClient* client, uint32_t stream, uint64_t from, uint64_t to);
    // Clears frames [from, to) of a ring (at most the whole ring).
    void clearFrames(uint32_t* ring, uint64_t from, uint64_t to);
    // After a block written to an input ring: counts a dry spell of each
    // client that has not read frames the driver has now written over.
    void checkInputReaders(uint32_t stream);

    ZD77Driver_IVars* ivars = nullptr;
};

// Registers the driver's classes and its bundle's properties entry with the
// stand-in's host.
void ZD77DriverRegisterClasses();
