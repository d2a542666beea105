/*
 * Checks the calls arriving on one connection and passes them to the driver the connection was
 * started on. Start_Impl takes a reference to that driver and asks it for the connection's stream
 * client; external methods and memory requests then work on this pair until detach gives both
 * back. Stop_Impl and free both go through detach, and calls arriving after it get
 * kIOReturnNotAttached.
 */
#include "ZD77DriverUserClient.h"

#include "ZD77Driver.h"

#include <cstdlib>

bool ZD77DriverUserClient::init()
{
    if (!IOUserClient::init())
        return false;
    // Zeroed memory, so driver and streams are null until Start_Impl sets them, and detach can run
    // on an object that never started.
    ivars = static_cast<ZD77DriverUserClient_IVars*>(calloc(1, sizeof(ZD77DriverUserClient_IVars)));
    return ivars != nullptr;
}

void ZD77DriverUserClient::free()
{
    if (ivars) {
        detach();
        ::free(ivars);
        ivars = nullptr;
    }
    IOUserClient::free();
}

void ZD77DriverUserClient::detach()
{
    // The driver must drop the client while both references are still held. The releases then null
    // the pointers, so a second detach does nothing.
    if (ivars->driver && ivars->streams)
        ivars->driver->RemoveClient(ivars->streams);
    OSSafeReleaseNULL(ivars->streams);
    OSSafeReleaseNULL(ivars->driver);
}

kern_return_t ZD77DriverUserClient::Start_Impl(IOService* provider)
{
    auto* driver = OSDynamicCast<ZD77Driver>(provider);
    if (!driver)
        return kIOReturnBadArgument;
    const kern_return_t r = IOUserClient::Start_Impl(provider);
    if (r != kIOReturnSuccess)
        return r;
    // Keeps the driver object alive until detach, even if the driver stops before the connection
    // closes.
    driver->retain();
    ivars->driver = driver;
    ivars->streams = driver->AddClient();
    return kIOReturnSuccess;
}

kern_return_t ZD77DriverUserClient::Stop_Impl(IOService* provider)
{
    if (ivars)
        detach();
    return IOUserClient::Stop_Impl(provider);
}

kern_return_t ZD77DriverUserClient::ExternalMethod(uint64_t selector, IOUserClientMethodArguments* arguments,
                                                   const IOUserClientMethodDispatch* dispatch, OSObject* target,
                                                   void* reference)
{
    if (!ivars)
        return kIOReturnNoResources;
    ZD77Driver* driver = ivars->driver;
    if (!driver)
        return kIOReturnNotAttached;
    ZD77StreamClient* streams = ivars->streams;
    if (selector >= 7)
        return IOUserClient::ExternalMethod(selector, arguments, dispatch, target, reference);
    if (selector == 0)
        return kIOReturnSuccess;
    // Scalars each selector takes, indexed by selector; the count must match exactly. Selector 6,
    // for example, takes stream, type and value.
    static const uint32_t inputs[7] = {0, 1, 1, 1, 1, 2, 3};
    if (!arguments || arguments->scalarInputCount != inputs[selector] || (inputs[selector] && !arguments->scalarInput))
        return kIOReturnBadArgument;
    if (selector == 5 && (arguments->scalarOutputCount != 1 || !arguments->scalarOutput))
        return kIOReturnBadArgument;
    const uint64_t* in = arguments->scalarInput;
    switch (selector) {
    case 1:
    case 3:
        // Only the low byte names the stream: 260 means stream 4.
        return streams ? driver->StopHardware(uint8_t(in[0]), streams) : kIOReturnSuccess;
    case 2:
        return streams ? driver->StartHardware(uint8_t(in[0]), streams) : kIOReturnNotReady;
    case 4:
        return driver->SetSampleRate(in[0]);
    case 5: {
        // Stays 0 when GetControlValue stores nothing, as for stream 9.
        uint32_t value = 0;
        const kern_return_t r = driver->GetControlValue(uint8_t(in[0]), uint32_t(in[1]), &value);
        arguments->scalarOutput[0] = value;
        return r;
    }
    case 6:
        return driver->SetControlValue(uint8_t(in[0]), uint32_t(in[1]), uint32_t(in[2]));
    }
    return kIOReturnBadArgument;
}

kern_return_t ZD77DriverUserClient::CopyClientMemoryForType_Impl(uint64_t type, uint64_t* options,
                                                                 IOMemoryDescriptor** memory)
{
    if (!ivars)
        return kIOReturnNoResources;
    if (!ivars->driver)
        return kIOReturnNotAttached;
    if (!options || !memory)
        return kIOReturnBadArgument;
    IOMemoryDescriptor* found = ivars->streams ? ivars->driver->CopyBuffer(type, ivars->streams) : nullptr;
    if (!found)
        return kIOReturnNoMemory;
    // This reference is for the caller, who releases it; the buffer's owner keeps its own.
    found->retain();
    *memory = found;
    *options = 0;
    return kIOReturnSuccess;
}
