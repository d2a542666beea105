// Start-up, USB configuration, buffers, stop and release of the driver, and
// the driver's side of the user-client contract (buffers, start and stop of
// a stream).

#include "ZD77Driver.h"
#include "ZD77DriverLog.h"
#include "ZD77DriverUserClient.h"

#include "DriverKitHost.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace ZD77DriverLayout;

namespace {
constexpr uint64_t kOptionsDirectionOut = 2;
constexpr uint64_t kOptionsInOut = 3;
constexpr uint16_t kLanguage = 0x0409;
constexpr uint32_t kTimerOptions = 200;
} // namespace

// ---------------------------------------------------------------- lifecycle

bool ZD77Driver::init()
{
    ZD77_LOG("init\n");
    if (!IOService::init())
        return false;
    // calloc gives null pointers and zero flags without running constructors. cleanup, the
    // readiness tests and the empty strings of descriptors that could not be read depend on that
    // zero start.
    ivars = static_cast<ZD77Driver_IVars*>(calloc(1, sizeof(ZD77Driver_IVars)));
    return ivars != nullptr;
}

void ZD77Driver::free()
{
    ZD77_LOG("free\n");
    if (ivars) {
        cleanup();
        ::free(ivars);
        ivars = nullptr;
    }
    IOService::free();
}

// Drops this client's own references. The driver's own client shares its buffers with the driver's
// fields, which hold separate references, so those buffers last until cleanup has released them
// too.
void ZD77StreamClient::free()
{
    OSSafeReleaseNULL(statusBuffer);
    statusAddress = nullptr;
    for (int o = 0; o < 3; ++o) {
        OSSafeReleaseNULL(outputRings[o]);
        outputRingAddresses[o] = nullptr;
    }
    OSObject::free();
}

// Releases whatever has been made so far: a failed start, the final step of a stop and free all
// come here. Each pointer is set to null with its release, so a second run finds nothing to do; a
// field added later has to keep to that.
void ZD77Driver::cleanup()
{
    ZD77Driver_IVars* s = ivars;
    // The clients first: the driver's own holds the status buffer and the
    // output rings too, which go below in their order.
    while (ZD77StreamClient* c = s->clients) {
        s->clients = c->next;
        c->next = nullptr;
        c->release();
    }
    OSSafeReleaseNULL(s->timer);
    OSSafeReleaseNULL(s->timerAction);
    OSSafeReleaseNULL(s->inCompletion);
    OSSafeReleaseNULL(s->outCompletion);
    for (ZD77TransferBuffer& b : s->inBuffers) {
        OSSafeReleaseNULL(b.data);
        b.dataAddress = nullptr;
        OSSafeReleaseNULL(b.frameList);
        b.frameListAddress = nullptr;
    }
    for (ZD77TransferBuffer& b : s->outBuffers) {
        OSSafeReleaseNULL(b.data);
        b.dataAddress = nullptr;
        OSSafeReleaseNULL(b.frameList);
        b.frameListAddress = nullptr;
    }
    // Chat, Game, System, Chat Mic, Audience Mix, Creator Mix.
    for (int i = int(kStreams) - 1; i >= 0; --i) {
        OSSafeReleaseNULL(s->rings[i]);
        s->ringAddresses[i] = nullptr;
    }
    OSSafeReleaseNULL(s->statusBuffer);
    s->statusAddress = nullptr;
    freeAccumulation();
    // The pipes go with their interfaces.
    OSSafeReleaseNULL(s->inPipe);
    OSSafeReleaseNULL(s->inInterface);
    OSSafeReleaseNULL(s->outPipe);
    OSSafeReleaseNULL(s->outInterface);
    OSSafeReleaseNULL(s->device);
    // A null workQueue also marks a driver that is down: StartHardware, StopHardware, AddClient,
    // RemoveClient and CopyBuffer test it before they dispatch.
    OSSafeReleaseNULL(s->workQueue);
}

// ---------------------------------------------------------------- buffers

kern_return_t ZD77Driver::AllocateBufferDescriptor(uint64_t size, IOBufferMemoryDescriptor** descriptor,
                                                   uint8_t** address)
{
    // Works on a local and hands out the descriptor and its address only once both steps have
    // succeeded, so a failure leaves the caller's variables untouched. On success the caller owns
    // the reference.
    IOBufferMemoryDescriptor* made = nullptr;
    kern_return_t r = IOBufferMemoryDescriptor::Create(kOptionsDirectionOut, size, 0, &made);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to create the buffer memory descriptor, Error: %d (0x%X)\n", r, unsigned(r));
        OSSafeReleaseNULL(made);
        return r;
    }
    IOAddressSegment range{};
    r = made->GetAddressRange(&range);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to get the buffer from the descriptor, Error: %d (0x%X)\n", r, unsigned(r));
        OSSafeReleaseNULL(made);
        return r;
    }
    *descriptor = made;
    *address = reinterpret_cast<uint8_t*>(uintptr_t(range.address));
    return kIOReturnSuccess;
}

// Makes a buffer through the USB object that will do the transfer: an interface for the stream
// buffers, the device for GetString's control request. An owner of another class gives
// kIOReturnNoDevice, the value r starts with.
kern_return_t ZD77Driver::AllocateIOBufferDescriptor(IOService* owner, uint64_t size,
                                                     IOBufferMemoryDescriptor** descriptor, uint8_t** address)
{
    IOBufferMemoryDescriptor* made = nullptr;
    kern_return_t r = kIOReturnNoDevice;
    if (auto* itf = OSDynamicCast<IOUSBHostInterface>(owner))
        r = itf->CreateIOBuffer(kOptionsInOut, size, &made);
    else if (auto* dev = OSDynamicCast<IOUSBHostDevice>(owner))
        r = dev->CreateIOBuffer(kOptionsInOut, size, &made);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to create the io buffer memory descriptor, Error: %d (0x%X)\n", r, unsigned(r));
        OSSafeReleaseNULL(made);
        return r;
    }
    IOAddressSegment range{};
    r = made->GetAddressRange(&range);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to get the buffer from the descriptor, Error: %d (0x%X)\n", r, unsigned(r));
        OSSafeReleaseNULL(made);
        return r;
    }
    *descriptor = made;
    *address = reinterpret_cast<uint8_t*>(uintptr_t(range.address));
    return kIOReturnSuccess;
}

// Reads a string descriptor into destination, which must have room for 64 bytes. The copied
// descriptor supplies only the length; the text comes from a second request into an IO buffer. If
// a step fails, destination is left as it was, which for the zeroed ivars fields means empty.
void ZD77Driver::GetString(char* destination, uint8_t index)
{
    IOUSBHostDevice* device = ivars->device;
    const IOUSBStringDescriptor* copy = device->CopyStringDescriptor(index, kLanguage);
    if (!copy)
        return;
    const uint16_t length = copy->bLength;
    IOBufferMemoryDescriptor* buffer = nullptr;
    uint8_t* address = nullptr;
    if (AllocateIOBufferDescriptor(device, length, &buffer, &address) == kIOReturnSuccess) {
        uint16_t transferred = 0;
        // 0x80 with request 6 is the standard GET_DESCRIPTOR to the device. 0x0300 puts the string
        // type in the high byte of the value and the index goes in the low one, so index 2 gives
        // 0x0302.
        const kern_return_t r = device->DeviceRequest(0x80, 6, uint16_t(0x0300 | index), kLanguage, length, buffer,
                                                      &transferred, 0);
        if (r == kIOReturnSuccess) {
            // One byte per UTF-16 code unit (the low byte), at most 63.
            const int characters = length >= 2 ? (length - 2) / 2 : 0;
            // The two header bytes, length and type, are skipped. A bLength of 26 means (26 - 2) /
            // 2 = 12 characters, taken from bytes 2, 4 and so on up to 24.
            int i = 0;
            for (; i < characters && i < 63; ++i)
                destination[i] = char(address[2 + 2 * i]);
            destination[i] = '\0';
        }
        OSSafeReleaseNULL(buffer);
    }
    IOUSBHostFreeDescriptor(copy);
}

// ---------------------------------------------------------------- rate parameters

void ZD77Driver::setRateParameters(uint64_t rate)
{
    // A rate other than 48000 takes the second set, in which each value is twice that of the
    // first. The size of the accumulation blocks follows from inFramesPerTransfer, so they have to
    // be made again after a change here.
    const bool base = rate == 48000;
    ivars->outBytesPerMicroframe = base ? 144 : 288;
    ivars->outFramesPerTransfer = base ? 1536 : 3072;
    ivars->inFramesPerTransfer = base ? 96 : 192;
    ivars->inputLead = base ? 1536 : 3072;
    ivars->outputLead = base ? 3072 : 6144;
}

uint64_t ZD77Driver::computeRingPeriod(uint64_t rate) const
{
    mach_timebase_info_data_t tb{};
    mach_timebase_info(&tb);
    if (rate == 0 || tb.numer == 0)
        return 0;
    // The length of one pass through the ring in mach ticks, not nanoseconds. For example, a ring
    // of 48000 frames at 48000 Hz would last 1000000000 ns, and with a timebase of 125/3 that is
    // 1000000000 * 3 / 125 = 24000000 ticks.
    return kRingFrames * 1000000000ull / rate * tb.denom / tb.numer;
}

uint64_t ZD77Driver::accumulationFrames() const
{
    return uint64_t(kInBlockTransfers) * ivars->inFramesPerTransfer + 1;
}

void ZD77Driver::clearAccumulation(uint8_t index)
{
    ivars->accumulatedFrames[index] = 0;
    ivars->accumulatedTransfers[index] = 0;
    if (ivars->accumulation[index])
        memset(ivars->accumulation[index], 0, size_t(accumulationFrames()) * 8);
}

kern_return_t ZD77Driver::allocateAccumulation()
{
    const uint64_t frames = accumulationFrames();
    for (auto& block : ivars->accumulation) {
        // The old pointer is overwritten without a free, so freeAccumulation has to run before a
        // second call. After a failure the blocks made so far stay in ivars, where cleanup finds
        // them.
        block = static_cast<uint32_t*>(calloc(size_t(frames) * 2, sizeof(uint32_t)));
        if (!block)
            return kIOReturnNoMemory;
    }
    for (int i = 0; i < 3; ++i) {
        ivars->accumulatedFrames[i] = 0;
        ivars->accumulatedTransfers[i] = 0;
        ivars->inputDrift[i] = 0;
        // Each client's outputAdd and outputDrop go back to zero together with the input state.
        // During Start_Impl the client list is still empty and this loop does nothing.
        for (ZD77StreamClient* c = ivars->clients; c; c = c->next) {
            c->outputAdd[i] = 0;
            c->outputDrop[i] = 0;
        }
    }
    return kIOReturnSuccess;
}

void ZD77Driver::freeAccumulation()
{
    for (auto& block : ivars->accumulation) {
        ::free(block);
        block = nullptr;
    }
}

// Each string is formatted into 128 bytes and cut there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
kern_return_t ZD77Driver::publishProperties(OSDictionary* properties, bool withDeviceName, uint64_t rate)
{
    char deviceUid[128];
    char modelUid[128];
    char deviceName[128];
    // The device UID includes the serial number, so it differs between units that have different
    // ones. The model UID below is built from the product name and the two ids, padded to four hex
    // digits (0x0A prints as 000A), and is the same for units of one model.
    snprintf(deviceUid, sizeof deviceUid, "OrvaneUSBAudioEngine:%s:DeviceName (%s):%s", ivars->manufacturer,
             ivars->product, ivars->serialNumber);
    snprintf(modelUid, sizeof modelUid, "DeviceName (%s):%04X:%04X", ivars->product, ivars->vendorId, ivars->productId);
    snprintf(deviceName, sizeof deviceName, "DeviceName (%s)", ivars->product);
    OSDictionarySetUInt64Value(properties, "sample rate", rate);
    OSDictionarySetUInt64Value(properties, "buffer frame size", kRingFrames);
    OSDictionarySetStringValue(properties, "device UID", deviceUid);
    OSDictionarySetStringValue(properties, "model UID", modelUid);
    if (withDeviceName)
        OSDictionarySetStringValue(properties, "device name", deviceName);
    OSDictionarySetUInt64Value(properties, "rate changes", ivars->rateChanges);
    return SetProperties(properties);
}
#pragma GCC diagnostic pop

void ZD77Driver::publishRateChanges()
{
    if (OSDictionary* properties = OSDictionaryCreate()) {
        OSDictionarySetUInt64Value(properties, "rate changes", ivars->rateChanges);
        SetProperties(properties);
        properties->release();
    }
}

// ---------------------------------------------------------------- start-up

kern_return_t ZD77Driver::Start_Impl(IOService* provider)
{
    // Failures after the provider check jump to the error label, which undoes the work through
    // cleanup. The locals stand at the top, and later ones in blocks of their own, because C++
    // forbids a goto past an initialisation into its scope.
    ZD77Driver_IVars* s = ivars;
    kern_return_t r = kIOReturnSuccess;
    uintptr_t iterator = 0;
    OSDictionary* properties = nullptr;
    IOUSBHostDevice* device = nullptr;

    ZD77_LOG("Start provider: %p\n", static_cast<void*>(provider));
    r = IOService::Start_Impl(provider);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("super::Start: failed, Error: %d (0x%X)\n", r, unsigned(r));
        goto error;
    }
    device = OSDynamicCast<IOUSBHostDevice>(provider);
    if (!device)
        return kIOReturnNoDevice;
    device->retain();
    s->device = device;

    r = device->Open(this, 0, nullptr);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to open usb device, Error: %d (0x%X)\n", r, unsigned(r));
        goto error;
    }
    // The descriptor is not essential: without it the ids stay 0, the names stay empty, and the
    // start goes on.
    if (const IOUSBDeviceDescriptor* d = device->CopyDeviceDescriptor()) {
        s->vendorId = d->idVendor;
        s->productId = d->idProduct;
        GetString(s->manufacturer, d->iManufacturer);
        GetString(s->product, d->iProduct);
        GetString(s->serialNumber, d->iSerialNumber);
        IOUSBHostFreeDescriptor(d);
    }
    r = device->SetConfiguration(1, true);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to set configuration, Error: %d (0x%X)\n", r, unsigned(r));
        goto error;
    }
    r = device->CreateInterfaceIterator(&iterator);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to create interface iterator, Error: %d (0x%X)\n", r, unsigned(r));
        goto error;
    }
    for (;;) {
        IOUSBHostInterface* itf = nullptr;
        if (device->CopyInterface(iterator, &itf) != kIOReturnSuccess || !itf)
            break;
        const IOUSBConfigurationDescriptor* config = itf->CopyConfigurationDescriptor();
        const IOUSBInterfaceDescriptor* desc = itf->GetInterfaceDescriptor(config);
        const int number = desc ? desc->bInterfaceNumber : -1;
        // The first interface numbered 1 becomes the output and the first numbered 2 the input. A
        // kept interface holds the reference from CopyInterface until cleanup; others, among them
        // one without a descriptor (number -1), are released at once.
        if (number == 1 && !s->outInterface) {
            s->outInterface = itf;
            s->outInterfaceOpenResult = itf->Open(this, 0, nullptr);
            if (s->outInterfaceOpenResult != kIOReturnSuccess)
                ZD77_LOG("failed to open interface out (%x)\n", unsigned(s->outInterfaceOpenResult));
        } else if (number == 2 && !s->inInterface) {
            s->inInterface = itf;
            s->inInterfaceOpenResult = itf->Open(this, 0, nullptr);
            if (s->inInterfaceOpenResult != kIOReturnSuccess)
                ZD77_LOG("failed to open interface in (%x)\n", unsigned(s->inInterfaceOpenResult));
        } else {
            itf->release();
        }
        if (config)
            IOUSBHostFreeDescriptor(config);
    }
    device->DestroyInterfaceIterator(iterator);
    // A missing streaming interface counts as one that failed to open: it is
    // never used, and streaming turns into a device reset.
    if (!s->outInterface)
        s->outInterfaceOpenResult = kIOReturnNotFound;
    if (!s->inInterface)
        s->inInterfaceOpenResult = kIOReturnNotFound;

    r = CopyDispatchQueue("Default", &s->workQueue);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to create the work queue, Error: %d (0x%X)\n", r, unsigned(r));
        goto error;
    }
    properties = OSDictionaryCreate();
    if (!properties) {
        ZD77_LOG("failed to allocate registry properties\n");
        r = kIOReturnNoSpace;
        goto error;
    }
    {
        uint64_t rate = 0;
        const kern_return_t rr = GetSampleRate(&rate);
        if (rr != kIOReturnSuccess || rate == 0) {
            // Nothing divides by an unknown rate: the function's default is taken.
            ZD77_LOG("failed to read the sample rate (%x), taking 48000\n", unsigned(rr));
            rate = 48000;
        }
        s->sampleRate = rate;
    }
    s->bytesPerFrame = kBytesPerFrame;
    s->ringFrames = kRingFrames;
    r = publishProperties(properties, true, s->sampleRate);
    OSSafeReleaseNULL(properties);
    if (r != kIOReturnSuccess)
        goto error;
    s->ringPeriod = computeRingPeriod(s->sampleRate);
    // Has to come before allocateAccumulation, which takes its block size from the frames per
    // transfer set here.
    setRateParameters(s->sampleRate);
    r = allocateAccumulation();
    if (r != kIOReturnSuccess)
        goto error;

    r = AllocateBufferDescriptor(kStatusBytes, &s->statusBuffer, &s->statusAddress);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to allocate the status buffer, Error: %d (0x%X)\n", r, unsigned(r));
        goto error;
    }
    {
        static const char* const names[kStreams] = {"creator mix", "audience mix", "chat mic",
                                                    "system",      "game",         "chat"};
        for (uint32_t i = 0; i < kStreams; ++i) {
            uint8_t* address = nullptr;
            r = AllocateBufferDescriptor(s->ringFrames * s->bytesPerFrame, &s->rings[i], &address);
            if (r != kIOReturnSuccess) {
                ZD77_LOG("failed to allocate the %s buffer, Error: %d (0x%X)\n", names[i], r, unsigned(r));
                goto error;
            }
            s->ringAddresses[i] = reinterpret_cast<uint32_t*>(address);
        }
    }
    {
        // The driver's own client: callers on the driver itself run the
        // streams through the driver's status buffer and output rings.
        auto* own = new ZD77StreamClient;
        // The client takes references of its own to the status buffer and the rings, since its
        // free releases them and cleanup releases the driver's separately. Streams 3 to 5 are the
        // outputs, stored as 0 to 2 in a client.
        s->statusBuffer->retain();
        own->statusBuffer = s->statusBuffer;
        own->statusAddress = s->statusAddress;
        for (uint32_t o = 0; o < 3; ++o) {
            s->rings[3 + o]->retain();
            own->outputRings[o] = s->rings[3 + o];
            own->outputRingAddresses[o] = s->ringAddresses[3 + o];
        }
        // From here on the head of the list is the driver's own client. AddClient, RemoveClient
        // and CopyBuffer recognise it by that position, so no other client may be put in front of
        // it.
        s->clients = own;
    }
    for (ZD77TransferBuffer& b : s->outBuffers) {
        r = AllocateIOBufferDescriptor(s->outInterface, kOutDataBytes, &b.data, &b.dataAddress);
        if (r != kIOReturnSuccess) {
            ZD77_LOG("failed to allocate the frame buffer, Error: %d (0x%X)\n", r, unsigned(r));
            goto error;
        }
        uint8_t* list = nullptr;
        r = AllocateIOBufferDescriptor(s->outInterface, kOutMicroframes * sizeof(IOUSBHostIsochronousFrame),
                                       &b.frameList, &list);
        if (r != kIOReturnSuccess) {
            ZD77_LOG("failed to allocate the frame list buffer, Error: %d (0x%X)\n", r, unsigned(r));
            goto error;
        }
        b.frameListAddress = reinterpret_cast<IOUSBHostIsochronousFrame*>(list);
    }
    for (ZD77TransferBuffer& b : s->inBuffers) {
        r = AllocateIOBufferDescriptor(s->inInterface, kInDataBytes, &b.data, &b.dataAddress);
        if (r != kIOReturnSuccess) {
            ZD77_LOG("failed to allocate the frame buffer, Error: %d (0x%X)\n", r, unsigned(r));
            goto error;
        }
        uint8_t* list = nullptr;
        r = AllocateIOBufferDescriptor(s->inInterface, kInMicroframes * sizeof(IOUSBHostIsochronousFrame),
                                       &b.frameList, &list);
        if (r != kIOReturnSuccess) {
            ZD77_LOG("failed to allocate the frame list buffer, Error: %d (0x%X)\n", r, unsigned(r));
            goto error;
        }
        b.frameListAddress = reinterpret_cast<IOUSBHostIsochronousFrame*>(list);
    }
    r = CreateActionCompleteAsyncIsochOut(sizeof(void*), &s->outCompletion);
    if (r == kIOReturnSuccess)
        r = CreateActionCompleteAsyncIsochIn(sizeof(void*), &s->inCompletion);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to create action, Error: %d (0x%X)\n", r, unsigned(r));
        goto error;
    }
    r = IOTimerDispatchSource::Create(s->workQueue, &s->timer);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to create the timer event source, Error: %d (0x%X)\n", r, unsigned(r));
        goto error;
    }
    r = CreateActionTimerOccurred(sizeof(void*), &s->timerAction);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to create the timer event source action, Error: %d (0x%X)\n", r, unsigned(r));
        goto error;
    }
    // The timer only gets its handler here; StartHardware sets its deadline when the first stream
    // starts.
    s->timer->SetHandler(s->timerAction);
    for (uint32_t i = 0; i < kStreams; ++i)
        s->volumes[i] = 96;
    s->inShort = 0;

    // Registration comes last because it makes the driver visible to clients, which may connect at
    // once and need the rings, the queue and the timer in place.
    r = RegisterService();
    if (r != kIOReturnSuccess) {
        ZD77_LOG("registering the service failed, Error: %d (0x%X)\n", r, unsigned(r));
        goto error;
    }
    return kIOReturnSuccess;

error:
    OSSafeReleaseNULL(properties);
    cleanup();
    return r;
}

kern_return_t ZD77Driver::Stop_Impl(IOService* provider)
{
    // Has to happen while the work queue still takes work, since each stop is dispatched to it and
    // waited for.
    stopEveryClient();

    ZD77Driver_IVars* s = ivars;
    // The final step runs once both cancellations are done.
    struct Pending
    {
        std::atomic<int> left{0};
    };
    // Shared by the cancel handlers through their copies of finish, so the counter can outlive
    // this method, which may return before they have run.
    auto pending = std::make_shared<Pending>();
    // With a timer and a queue the count is 2: the first handler brings it to 1 and returns, the
    // second brings it to 0 and goes on to the final step.
    pending->left = (s->timer ? 1 : 0) + (s->workQueue ? 1 : 0);
    // Keeps the driver alive until the final step has run, which gives the reference back as its
    // last act.
    retain();
    auto finish = [this, provider, pending] {
        if (--pending->left > 0)
            return;
        ZD77_LOG_BLOCK("Stop_Impl", "Stop provider: %p\n", static_cast<void*>(provider));
        cleanup();
        IOService::Stop_Impl(provider);
        release();
    };
    // Taken now: once the cancellations are done the final step clears them.
    IOTimerDispatchSource* const timer = s->timer;
    IODispatchQueue* const queue = s->workQueue;
    if (timer)
        timer->Cancel(finish);
    if (s->outInterface)
        s->outInterface->Close(this, 0);
    if (s->inInterface)
        s->inInterface->Close(this, 0);
    if (s->device)
        s->device->Close(this, 0);
    if (queue)
        queue->Cancel(finish);
    // With nothing to cancel no handler would call the final step, so it is run directly.
    if (!timer && !queue) {
        pending->left = 1;
        finish();
    }
    return kIOReturnSuccess;
}

// ---------------------------------------------------------------- actions

kern_return_t ZD77Driver::CreateActionTimerOccurred(size_t, OSAction_ZD77Driver_TimerOccurred** action)
{
    return OSAction_ZD77Driver_TimerOccurred::Create(
        this, [this](OSAction* a, uint64_t time) { TimerOccurred_Impl(a, time); }, action);
}

kern_return_t ZD77Driver::CreateActionCompleteAsyncIsochOut(size_t, IOUSBHostIsochCompletion** action)
{
    return IOUSBHostIsochCompletion::Create(
        this,
        [this](OSAction* a, IOReturn status, IOUSBHostIsochronousFrame* frames, uint32_t count) {
            CompleteAsyncIsochOut_Impl(a, status, frames, count);
        },
        action);
}

kern_return_t ZD77Driver::CreateActionCompleteAsyncIsochIn(size_t, IOUSBHostIsochCompletion** action)
{
    return IOUSBHostIsochCompletion::Create(
        this,
        [this](OSAction* a, IOReturn status, IOUSBHostIsochronousFrame* frames, uint32_t count) {
            CompleteAsyncIsochIn_Impl(a, status, frames, count);
        },
        action);
}

// ---------------------------------------------------------------- user clients

kern_return_t ZD77Driver::NewUserClient_Impl(uint32_t type, IOUserClient** userClient)
{
    ZD77_LOG("type: %u out_user-client: %p\n", type, static_cast<void*>(userClient));
    if (!userClient)
        return kIOReturnBadArgument;
    // Only the driver's own user (or root) opens a connection.
    uid_t uid = 0;
    pid_t pid = 0;
    // Failing to learn the caller's credentials counts as a refusal. With the driver running as
    // uid 501, callers 501 and 0 pass and 502 gets kIOReturnNotPermitted.
    if (!DriverKitHost::openerCredentials(&uid, &pid) || (uid != 0 && uid != getuid())) {
        ZD77_LOG("refused a user-client of uid %u pid %d\n", unsigned(uid), int(pid));
        return kIOReturnNotPermitted;
    }
    IOService* made = nullptr;
    // The properties name is tied to the client class by the entry made in
    // ZD77DriverRegisterClasses, so the two strings must stay equal.
    const kern_return_t r = Create(this, "ZD77DriverUserClientProperties", &made);
    if (r != kIOReturnSuccess) {
        ZD77_LOG("failed to Create the user-client, Error: %d (0x%X)\n", r, unsigned(r));
        return r;
    }
    auto* client = OSDynamicCast<IOUserClient>(made);
    if (!client) {
        ZD77_LOG("created object isn't an IOUserClient\n");
        made->release();
        return kIOReturnInvalid;
    }
    *userClient = client;
    return kIOReturnSuccess;
}

// Type 0 is the status buffer and types 1 to 6 are the rings of streams 0 to 5, hence type - 1 in
// the driver's rings and type - 4 in a client's outputs: type 5 is stream 4, output 1. A null
// client stands for the driver's own.
IOMemoryDescriptor* ZD77Driver::CopyBuffer(uint64_t type, ZD77StreamClient* client)
{
    ZD77_LOG("type: %llu\n", static_cast<unsigned long long>(type));
    if (!ivars || type > kStreams)
        return nullptr;
    // The input rings are the driver's; every client reads them.
    if (!client || client == ivars->clients || (type >= 1 && type <= 3))
        return type == 0 ? ivars->statusBuffer : ivars->rings[type - 1];
    if (!ivars->workQueue)
        return nullptr;
    IOMemoryDescriptor* found = nullptr;
    ivars->workQueue->DispatchSync([this, type, client, &found] {
        if (makeClientBuffer(type, client) == kIOReturnSuccess)
            found = type == 0 ? client->statusBuffer : client->outputRings[type - 4];
    });
    return found;
}

// On the work queue: a client's status records (type 0) or output ring
// (4-6), made zeroed on its first request. New status records carry the
// input streams' current zero time stamps.
kern_return_t ZD77Driver::makeClientBuffer(uint64_t type, ZD77StreamClient* client)
{
    // A reference to the client's slot: AllocateBufferDescriptor fills it in place, and after a
    // failure it is still null, so the next request tries again.
    IOBufferMemoryDescriptor*& made = type == 0 ? client->statusBuffer : client->outputRings[type - 4];
    if (made)
        return kIOReturnSuccess;
    uint8_t* address = nullptr;
    const uint64_t size = type == 0 ? kStatusBytes : ivars->ringFrames * ivars->bytesPerFrame;
    const kern_return_t r = AllocateBufferDescriptor(size, &made, &address);
    if (r != kIOReturnSuccess)
        return r;
    if (type != 0) {
        client->outputRingAddresses[type - 4] = reinterpret_cast<uint32_t*>(address);
        return kIOReturnSuccess;
    }
    client->statusAddress = address;
    // Copied from the driver's own client, so that one which joins a running input does not read
    // zero stamps until the next update. Field 0 is left out, as it is the client's own position.
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t field = 1; field <= 2; ++field)
            setStatus(client, i, field, status(ivars->clients, i, field));
    return kIOReturnSuccess;
}

// The caller gets one reference and the list holds another, so RemoveClient does not free the
// object under the caller. Null comes back when the driver has no work queue or no client of its
// own.
ZD77StreamClient* ZD77Driver::AddClient()
{
    if (!ivars->workQueue)
        return nullptr;
    auto* client = new ZD77StreamClient;
    bool listed = false;
    ivars->workQueue->DispatchSync([this, client, &listed] {
        // After the driver's own, which stays first.
        ZD77StreamClient* own = ivars->clients;
        if (!own)
            return;
        client->retain();
        client->next = own->next;
        own->next = client;
        listed = true;
    });
    if (!listed)
        OSSafeReleaseNULL(client);
    return client;
}

void ZD77Driver::RemoveClient(ZD77StreamClient* client)
{
    if (!client || client == ivars->clients || !ivars->workQueue)
        return;
    // A client that closed or died releases its starts, each stopped as the
    // client would have stopped it.
    uint8_t started[kStreams] = {};
    // Only a copy of the flags is taken on the queue: StopHardware dispatches to the same queue
    // and waits, which would deadlock from inside it.
    ivars->workQueue->DispatchSync([client, &started] { std::memcpy(started, client->started, sizeof started); });
    for (uint8_t i = 0; i < kStreams; ++i)
        if (started[i])
            StopHardware(i, client);
    ivars->workQueue->DispatchSync([this, client] {
        // The search looks only at next, which is enough because the head is the driver's own
        // client and was turned away above. A client that is not listed is not released.
        for (ZD77StreamClient* c = ivars->clients; c; c = c->next)
            if (c->next == client) {
                c->next = client->next;
                client->next = nullptr;
                client->release();
                return;
            }
    });
}

// ---------------------------------------------------------------- status buffer

uint64_t ZD77Driver::status(const ZD77StreamClient* client, uint32_t stream, uint32_t field)
{
    if (!client || !client->statusAddress)
        return 0;
    // Fields are 8 bytes apart: 0 is the position that ioSampleTime reports, 1 the zero sample
    // time and 2 the zero host time, so field 2 lies 16 bytes into the stream's record.
    auto* p = reinterpret_cast<uint64_t*>(client->statusAddress + statusOffset(stream) + field * 8);
    return __atomic_load_n(p, __ATOMIC_ACQUIRE);
}

void ZD77Driver::setStatus(ZD77StreamClient* client, uint32_t stream, uint32_t field, uint64_t value)
{
    // A client that never asked for its status buffer has no records, and the write is dropped, so
    // loops over the list need no check of their own.
    if (!client || !client->statusAddress)
        return;
    auto* p = reinterpret_cast<uint64_t*>(client->statusAddress + statusOffset(stream) + field * 8);
    // The release store pairs with the acquire load in status: whoever sees the new value also
    // sees what was written before it.
    __atomic_store_n(p, value, __ATOMIC_RELEASE);
}

uint64_t ZD77Driver::ioSampleTime(uint32_t stream) const
{
    // Every reader's sample times come from the same zero time stamps: the
    // latest is where the newest read stands.
    uint64_t latest = 0;
    // Clients that have not started the stream are left out, so an old position cannot win.
    // Positions 4096 and 4608 give 4608; without a started client the result is 0.
    for (const ZD77StreamClient* c = ivars->clients; c; c = c->next)
        if (c->started[stream])
            latest = std::max(latest, status(c, stream, 0));
    return latest;
}

uint64_t ZD77Driver::zeroSampleTime(uint32_t stream) const
{
    // The driver's own record answers for the stream, as setZeroTimeStamp writes to it along with
    // those of the other clients.
    return status(ivars->clients, stream, 1);
}

uint64_t ZD77Driver::zeroHostTime(uint32_t stream) const
{
    return status(ivars->clients, stream, 2);
}

void ZD77Driver::setZeroTimeStamp(uint32_t stream, uint32_t field, uint64_t value)
{
    for (ZD77StreamClient* c = ivars->clients; c; c = c->next)
        setStatus(c, stream, field, value);
}

void ZD77Driver::clearRing(uint32_t stream)
{
    memset(ivars->ringAddresses[stream], 0, size_t(ivars->ringFrames * ivars->bytesPerFrame));
}

void ZD77Driver::clearRing(ZD77StreamClient* client, uint32_t stream)
{
    // Here stream must be 3 to 5, the output indices. A client that has not asked for this ring
    // has none, and nothing is cleared.
    if (uint32_t* ring = client->outputRingAddresses[stream - 3])
        memset(ring, 0, size_t(ivars->ringFrames * ivars->bytesPerFrame));
}

void ZD77Driver::clearRingFrames(ZD77StreamClient* client, uint32_t stream, uint64_t from, uint64_t to)
{
    clearFrames(client->outputRingAddresses[stream - 3], from, to);
}

void ZD77Driver::clearFrames(uint32_t* ring, uint64_t from, uint64_t to)
{
    if (!ring || to <= from)
        return;
    if (to - from >= ivars->ringFrames) {
        memset(ring, 0, size_t(ivars->ringFrames * ivars->bytesPerFrame));
        return;
    }
    // The frame at from is cleared and the one at to is not. Positions count on without wrapping
    // and are reduced here: in a ring of 1000 frames, 998 to 1002 would clear frames 998, 999, 0
    // and 1.
    for (uint64_t f = from; f < to; ++f) {
        const uint64_t at = (f % ivars->ringFrames) * 2;
        ring[at] = 0;
        ring[at + 1] = 0;
    }
}

bool ZD77Driver::anyRunning() const
{
    for (uint8_t r : ivars->running)
        if (r)
            return true;
    return false;
}

bool ZD77Driver::startedByAny(uint8_t stream) const
{
    for (const ZD77StreamClient* c = ivars->clients; c; c = c->next)
        if (c->started[stream])
            return true;
    return false;
}

// ---------------------------------------------------------------- start and stop of a stream

void ZD77Driver::armTimer(uint64_t nanoseconds)
{
    mach_timebase_info_data_t tb{};
    mach_timebase_info(&tb);
    // The deadline is absolute and in mach ticks, so the interval is converted and added to the
    // current time: with a timebase of 125/3 one second is 1000000000 / 125 * 3 = 24000000 ticks.
    const uint64_t deadline = mach_absolute_time() + nanoseconds / tb.numer * tb.denom;
    ivars->timer->WakeAtTime(kTimerOptions, deadline, 0);
    ivars->timer->SetEnable(true);
}

// Marks a stream as started for a client, a null one meaning the driver's own. No transfer is
// submitted here; the first start arms the timer for one second later. It must not be called from
// the work queue, as DispatchSync would then wait for itself.
kern_return_t ZD77Driver::StartHardware(uint8_t stream, ZD77StreamClient* client)
{
    ZD77_LOG("StartHardware %d\n", stream);
    if (!ivars->workQueue || !ivars->timer)
        return kIOReturnNotReady;
    for (IOBufferMemoryDescriptor* ring : ivars->rings)
        if (!ring)
            return kIOReturnNotReady;
    if (!ivars->clients)
        return kIOReturnNotReady;
    ivars->workQueue->DispatchSync([this, stream, client] {
        ZD77StreamClient* c = client ? client : ivars->clients;
        if (stream >= 3 && stream < kStreams) {
            // An output is this client's own: its records and its ring.
            setStatus(c, stream, 1, 0);
            setStatus(c, stream, 2, 0);
            clearRing(c, stream);
        } else if (stream < 3 && !ivars->running[stream]) {
            // An input starts afresh only when no client runs it; a client
            // that joins reads the running stream. An input starts with an
            // empty block: what the controller sent before the last stop
            // belongs to the session that ended there.
            setZeroTimeStamp(stream, 1, 0);
            setZeroTimeStamp(stream, 2, 0);
            clearRing(stream);
            clearAccumulation(stream);
        }
        // Tested before running is set below; afterwards it would be true for the stream being
        // started, and the timer would not be armed. A second stream finds the first one running
        // and leaves the deadline alone.
        if (!anyRunning())
            armTimer(1000000000ull);
        if (stream < kStreams) {
            c->started[stream] = 1;
            ivars->running[stream] = 1;
        }
    });
    return kIOReturnSuccess;
}

// Has to run on the work queue, which takes the place of the lock in its name. A stream that the
// client has not started may be passed too; stopEveryClient does so for the driver's own client.
void ZD77Driver::stopHardwareLocked(uint8_t stream, ZD77StreamClient* client)
{
    ZD77Driver_IVars* s = ivars;
    if (stream < kStreams && client) {
        // Cleared before startedByAny is asked, or the client would count itself. If two clients
        // run input 1, the first stop leaves running[1] at 1 and the second clears it.
        client->started[stream] = 0;
        if (stream >= 3) {
            client->outputReadPositions[stream - 3] = 0;
            client->outputDry[stream - 3] = 0;
        }
        setStatus(client, stream, 0, 0);
        // The stream runs on while another client has it started.
        if (!startedByAny(stream)) {
            s->running[stream] = 0;
            if (stream < 3)
                s->inputWritePositions[stream] = 0;
        }
    }
    // After the last stream the timer is disabled and both interfaces go back to alternate setting
    // 0, the default setting of a USB interface. This also happens when nothing was running before
    // the call.
    if (!anyRunning()) {
        if (s->timer)
            s->timer->SetEnable(false);
        if (s->outInterface)
            s->outInterface->SelectAlternateSetting(0);
        if (s->inInterface)
            s->inInterface->SelectAlternateSetting(0);
        s->restartPending = 0;
    }
}

kern_return_t ZD77Driver::StopHardware(uint8_t stream, ZD77StreamClient* client)
{
    ZD77_LOG("StopHardware %d\n", stream);
    // Without a work queue no stream can be running, so a stop counts as done, where StartHardware
    // answers kIOReturnNotReady.
    if (!ivars->workQueue)
        return kIOReturnSuccess;
    ivars->workQueue->DispatchSync(
        [this, stream, client] { stopHardwareLocked(stream, client ? client : ivars->clients); });
    return kIOReturnSuccess;
}

void ZD77Driver::stopEveryClient()
{
    if (!ivars->workQueue)
        return;
    // The driver's own stops every stream, as a caller on the driver would;
    // the others what they have started. Each is retained until stopped.
    std::vector<std::pair<ZD77StreamClient*, uint8_t>> starts;
    // The pairs are gathered on the queue, where AddClient and RemoveClient change the list, and
    // stopped outside it, since StopHardware waits for that queue.
    ivars->workQueue->DispatchSync([this, &starts] {
        for (ZD77StreamClient* c = ivars->clients; c; c = c->next)
            for (uint8_t i = 0; i < kStreams; ++i)
                if (c == ivars->clients || c->started[i]) {
                    // One reference for each pair: the driver's own client gives 6 pairs, another
                    // with two starts gives 2, and the loop below releases once per pair.
                    c->retain();
                    starts.emplace_back(c, i);
                }
    });
    for (auto& [client, stream] : starts) {
        StopHardware(stream, client);
        client->release();
    }
}

// ---------------------------------------------------------------- registration

void ZD77DriverRegisterClasses()
{
    // The host creates objects by these names, and the properties entry refers to the second one,
    // so a renamed user-client class has to be changed in both lines.
    DriverKitHost::registerClass("ZD77Driver", [] { return new ZD77Driver; });
    DriverKitHost::registerClass("ZD77DriverUserClient", [] { return new ZD77DriverUserClient; });
    DriverKitHost::setPropertiesEntry("ZD77DriverUserClientProperties", "ZD77DriverUserClient");
}
