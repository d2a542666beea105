#pragma once
// The driver's user client: the audio server plug-in's connection. It holds
// the driver that made it and forwards seven external methods (scalars
// only) and the memory types 0 (status buffer) to 6 (the rings). Each user
// client is a client of the driver's streams of its own (ZD77StreamClient):
// its own status records and output rings, its own starts, which it
// releases when it stops (the connection closed, or its process died). The
// input rings and the controls are the same for every client.

#include "DriverKit.h"

class ZD77Driver;
class ZD77StreamClient;

struct ZD77DriverUserClient_IVars
{
    ZD77Driver* driver;
    ZD77StreamClient* streams;
};

class ZD77DriverUserClient : public IOUserClient
{
public:
    const char* className() const override { return "ZD77DriverUserClient"; }
    bool init() override;
    void free() override;
    kern_return_t ExternalMethod(uint64_t selector, IOUserClientMethodArguments* arguments,
                                 const IOUserClientMethodDispatch* dispatch, OSObject* target,
                                 void* reference) override;

    // For tests: this client's streams (null once stopped).
    ZD77StreamClient* streams() const { return ivars ? ivars->streams : nullptr; }

protected:
    kern_return_t Start_Impl(IOService* provider) override;
    kern_return_t Stop_Impl(IOService* provider) override;
    kern_return_t CopyClientMemoryForType_Impl(uint64_t type, uint64_t* options, IOMemoryDescriptor** memory) override;

private:
    // Releases the client's starts and streams and the driver.
    void detach();
    ZD77DriverUserClient_IVars* ivars = nullptr;
};
