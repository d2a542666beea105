// Services and user clients of the driver stand-in.

#include "DriverKit.h"
#include "DriverKitHost.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Keeps a service's provider, properties, default queue and published state, and tells the current
// DriverKitHost when the service appears, changes or goes. Create looks up a class name, makes the
// object and starts it; RegisterService then publishes it, and Stop_Impl withdraws it and wakes
// waitStopped. The mutable state sits in Private behind one mutex. Calls to the host are made
// after that mutex is released, so a host that calls back into the service does not block.
struct IOService::Private
{
    std::mutex mutex; // guards everything below
    std::condition_variable stoppedWake;
    OSDictionary* properties = nullptr;
    IODispatchQueue* defaultQueue = nullptr;
    bool stopped = false;
    bool published = false;
};

IOService::Private& IOService::d()
{
    // Made on first use and without a lock, so the first call must not race with another.
    if (!m_d)
        m_d = std::make_shared<Private>();
    return *m_d;
}

kern_return_t IOService::Start_Impl(IOService* provider)
{
    if (provider) {
        // Retaining first makes it harmless to pass the provider already held. A null provider
        // leaves the earlier one in place.
        provider->retain();
        if (m_provider)
            m_provider->release();
        m_provider = provider;
    }
    // Makes the private state at start, before other threads have reason to use the service.
    d();
    return kIOReturnSuccess;
}

kern_return_t IOService::Stop_Impl(IOService*)
{
    bool published = false;
    {
        std::lock_guard<std::mutex> lock(d().mutex);
        // Read and cleared in one step, so the host is told once however often Stop is called.
        published = d().published;
        d().published = false;
    }
    if (published)
        if (DriverKitHost* host = DriverKitHost::current())
            host->unpublish(this);
    // Set after the host has been told, so whoever returns from waitStopped finds the service
    // already withdrawn.
    std::lock_guard<std::mutex> lock(d().mutex);
    d().stopped = true;
    d().stoppedWake.notify_all();
    return kIOReturnSuccess;
}

bool IOService::waitStopped(int ms)
{
    std::unique_lock<std::mutex> lock(d().mutex);
    // Returns true at once if the service has already stopped, and false if the time runs out
    // first. The d() calls above make sure that m_d exists for the predicate.
    return d().stoppedWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_d->stopped; });
}

kern_return_t IOService::NewUserClient_Impl(uint32_t, IOUserClient**)
{
    return kIOReturnUnsupported;
}

kern_return_t IOService::RegisterService()
{
    DriverKitHost* host = DriverKitHost::current();
    // Checked before the flag is set, so a call made too early leaves the service unpublished and
    // can be repeated.
    if (!host)
        return kIOReturnNotReady;
    {
        std::lock_guard<std::mutex> lock(d().mutex);
        if (d().published)
            return kIOReturnSuccess;
        d().published = true;
    }
    host->publish(this);
    return kIOReturnSuccess;
}

kern_return_t IOService::SetProperties(OSDictionary* properties)
{
    if (!properties)
        return kIOReturnBadArgument;
    bool published = false;
    {
        std::lock_guard<std::mutex> lock(d().mutex);
        // The dictionary is made by the first call; later calls merge into it rather than replace
        // it.
        if (!d().properties)
            d().properties = OSDictionaryCreate();
        d().properties->merge(*properties);
        published = d().published;
    }
    // Those that follow a published service hear that its properties changed.
    if (published)
        if (DriverKitHost* host = DriverKitHost::current())
            host->propertiesChanged(this);
    return kIOReturnSuccess;
}

OSDictionary* IOService::CopyProperties() const
{
    // d() is not const because it may have to create the private state.
    auto* self = const_cast<IOService*>(this);
    // The caller owns the copy and releases it. It stays empty when no properties were set.
    OSDictionary* copy = OSDictionaryCreate();
    std::lock_guard<std::mutex> lock(self->d().mutex);
    if (self->d().properties)
        copy->merge(*self->d().properties);
    return copy;
}

kern_return_t IOService::Create(IOService* provider, const char* propertiesKey, IOService** result)
{
    if (!result || !propertiesKey)
        return kIOReturnBadArgument;
    *result = nullptr;
    const std::string className = DriverKitHost::propertiesEntry(propertiesKey);
    if (className.empty())
        return kIOReturnNotFound;
    IOService* made = DriverKitHost::createInstance(className);
    if (!made)
        return kIOReturnNotFound;
    // From here on each failure releases the new object, so the caller gets either a started
    // service or null.
    if (!made->init()) {
        made->release();
        return kIOReturnNoMemory;
    }
    const kern_return_t r = made->Start(provider);
    if (r != kIOReturnSuccess) {
        made->release();
        return r;
    }
    *result = made;
    return kIOReturnSuccess;
}

kern_return_t IOService::CopyDispatchQueue(const char* name, IODispatchQueue** queue)
{
    if (!name || !queue)
        return kIOReturnBadArgument;
    if (std::string(name) != "Default")
        return kIOReturnNotFound;
    std::lock_guard<std::mutex> lock(d().mutex);
    // Made under the lock, so two callers cannot each create a queue.
    if (!d().defaultQueue) {
        const kern_return_t r = IODispatchQueue::Create("Default", 0, 0, &d().defaultQueue);
        if (r != kIOReturnSuccess)
            return r;
    }
    // This reference is the caller's to release; the service keeps its own until free().
    d().defaultQueue->retain();
    *queue = d().defaultQueue;
    return kIOReturnSuccess;
}

IODispatchQueue* IOService::actionQueue()
{
    std::lock_guard<std::mutex> lock(d().mutex);
    // Borrowed, not retained, and null until CopyDispatchQueue has made the queue.
    return d().defaultQueue;
}

void IOService::free()
{
    IODispatchQueue* queue = nullptr;
    OSDictionary* properties = nullptr;
    if (m_d) {
        std::lock_guard<std::mutex> lock(m_d->mutex);
        // The pointers are taken out under the lock but released after it. Releasing the queue can
        // join its thread, and a block still running there may need this mutex, for instance in
        // CopyProperties.
        queue = m_d->defaultQueue;
        properties = m_d->properties;
        m_d->defaultQueue = nullptr;
        m_d->properties = nullptr;
    }
    OSSafeReleaseNULL(queue);
    OSSafeReleaseNULL(properties);
    OSSafeReleaseNULL(m_provider);
}

kern_return_t IOUserClient::ExternalMethod(uint64_t, IOUserClientMethodArguments*, const IOUserClientMethodDispatch*,
                                           OSObject*, void*)
{
    return kIOReturnUnsupported;
}

kern_return_t IOUserClient::CopyClientMemoryForType_Impl(uint64_t, uint64_t*, IOMemoryDescriptor**)
{
    return kIOReturnUnsupported;
}
