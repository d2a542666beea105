#pragma once
// The driver's user client: the audio server plug-in's connection. It holds
// the driver that made it and forwards seven external methods (scalars
// only) and the memory types 0 (status buffer) to 6 (the rings). Every
// client sees the same buffers, flags and controls.

#include "DriverKit.h"

class ZD77Driver;

struct ZD77DriverUserClient_IVars
{
    ZD77Driver* driver;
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

protected:
    kern_return_t Start_Impl(IOService* provider) override;
    kern_return_t Stop_Impl(IOService* provider) override;
    kern_return_t CopyClientMemoryForType_Impl(uint64_t type, uint64_t* options, IOMemoryDescriptor** memory) override;

private:
    ZD77DriverUserClient_IVars* ivars = nullptr;
};
