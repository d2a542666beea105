#pragma once
// Our stand-in for the driver-side platform interfaces the USB audio driver
// is written against, on plain Linux threads: reference-counted objects,
// property dictionaries, typed actions, the IOReturn codes, the system log,
// serial dispatch queues and one-shot timers, the host clock, shared buffer
// memory (memfd, so another process can map it) and the service and
// user-client bases. USB objects are in IOUSBHost.h; DriverKitHost.h runs
// drivers over libusb.

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <sys/types.h>

#if defined(ORVDRIVERKIT_LIBRARY)
#  define ORV_DK_EXPORT __attribute__((visibility("default")))
#else
#  define ORV_DK_EXPORT
#endif

// ---------------------------------------------------------------- return codes

#include "IOReturn.h"

// ---------------------------------------------------------------- host clock

struct mach_timebase_info_data_t
{
    uint32_t numer;
    uint32_t denom;
};

// CLOCK_MONOTONIC in nanoseconds; the timebase is 1/1.
ORV_DK_EXPORT uint64_t mach_absolute_time();
ORV_DK_EXPORT kern_return_t mach_timebase_info(mach_timebase_info_data_t* info);

// ---------------------------------------------------------------- system log

struct os_log_s;
typedef os_log_s* os_log_t;
enum os_log_type_t : uint8_t { OS_LOG_TYPE_DEFAULT = 0x00, OS_LOG_TYPE_INFO = 0x01, OS_LOG_TYPE_DEBUG = 0x02 };
#define OS_LOG_DEFAULT (static_cast<os_log_t>(nullptr))

// Default-level messages are enabled; info and debug are not.
ORV_DK_EXPORT bool os_log_type_enabled(os_log_t log, os_log_type_t type);
// Formats the message (printf conventions) and writes it to standard error
// and to the sink that tests read (DriverKitLog).
ORV_DK_EXPORT void os_log(os_log_t log, const char* format, ...) __attribute__((format(printf, 2, 3)));

namespace DriverKitLog {
// The messages written so far (without their trailing line break), oldest first.
ORV_DK_EXPORT std::vector<std::string> lines();
ORV_DK_EXPORT void clear();
// Whether messages also go to standard error (default: yes).
ORV_DK_EXPORT void setEcho(bool echo);
} // namespace DriverKitLog

// ---------------------------------------------------------------- objects

class IODispatchQueue;

// A reference-counted object: created with one reference, freed (free(), then
// deleted) when the last is released.
class ORV_DK_EXPORT OSObject
{
public:
    OSObject();
    OSObject(const OSObject&) = delete;
    OSObject& operator=(const OSObject&) = delete;

    virtual bool init();
    virtual void free();
    void retain();
    void release();
    int retainCount() const;

    virtual const char* className() const { return "OSObject"; }
    // A number unique in the process, in the order of creation.
    uint64_t objectId() const { return m_id; }
    // The queue on which actions that target this object run (null: inline).
    virtual IODispatchQueue* actionQueue() { return nullptr; }

protected:
    virtual ~OSObject();

private:
    std::atomic<int> m_refs{1};
    uint64_t m_id;
};

// Releases the object held in `object` and clears it.
template <typename T>
inline void OSSafeReleaseNULL(T*& object)
{
    if (object) {
        object->release();
        object = nullptr;
    }
}

// A dictionary of unsigned 64-bit numbers and strings.
class ORV_DK_EXPORT OSDictionary : public OSObject
{
public:
    using Value = std::variant<uint64_t, std::string>;
    const char* className() const override { return "OSDictionary"; }
    void set(const std::string& key, const Value& value) { m_values[key] = value; }
    bool has(const std::string& key) const { return m_values.count(key) != 0; }
    bool uint64Value(const std::string& key, uint64_t* value) const;
    std::string stringValue(const std::string& key) const;
    const std::map<std::string, Value>& values() const { return m_values; }
    void merge(const OSDictionary& other);

private:
    std::map<std::string, Value> m_values;
};

ORV_DK_EXPORT OSDictionary* OSDictionaryCreate();
ORV_DK_EXPORT bool OSDictionarySetUInt64Value(OSDictionary* dictionary, const char* key, uint64_t value);
ORV_DK_EXPORT bool OSDictionarySetStringValue(OSDictionary* dictionary, const char* key, const char* value);

// An action: a handler bound to a target object; invoking it runs the
// handler on the target's action queue (or inline when it has none). The
// target is not retained by the action; a queued invocation holds a reference
// to both until it has run.
class ORV_DK_EXPORT OSAction : public OSObject
{
public:
    const char* className() const override { return "OSAction"; }
    OSObject* target() const { return m_target; }

protected:
    explicit OSAction(OSObject* target) : m_target(target) {}
    // Runs `call` on the target's queue, or inline.
    void dispatch(std::function<void()> call);
    // Runs `call` on the given queue, or inline.
    void dispatchOn(IODispatchQueue* queue, std::function<void()> call);

private:
    OSObject* m_target;
};

template <typename... Args>
class OSTypedAction : public OSAction
{
public:
    using Handler = std::function<void(OSAction* action, Args... args)>;

    static kern_return_t Create(OSObject* target, Handler handler, OSTypedAction** action)
    {
        if (!action || !handler)
            return kIOReturnBadArgument;
        auto* made = new OSTypedAction(target, std::move(handler));
        if (!made->init()) {
            made->release();
            return kIOReturnNoMemory;
        }
        *action = made;
        return kIOReturnSuccess;
    }

    void invoke(Args... args)
    {
        dispatch([this, args...] { m_handler(this, args...); });
    }
    void invokeOn(IODispatchQueue* queue, Args... args)
    {
        dispatchOn(queue, [this, args...] { m_handler(this, args...); });
    }
    void invokeNow(Args... args) { m_handler(this, args...); }

private:
    OSTypedAction(OSObject* target, Handler handler) : OSAction(target), m_handler(std::move(handler)) {}
    Handler m_handler;
};

// ---------------------------------------------------------------- dispatch

// A named serial queue with a thread of its own.
class ORV_DK_EXPORT IODispatchQueue : public OSObject
{
public:
    using Block = std::function<void()>;

    static kern_return_t Create(const char* name, uint64_t options, uint64_t priority, IODispatchQueue** queue);
    const char* className() const override { return "IODispatchQueue"; }
    const std::string& name() const;

    // False when the queue is cancelled (the block does not run).
    bool DispatchAsync(Block block);
    // Runs the block on the queue and waits for it; from the queue's own
    // thread it runs inline. A cancelled queue runs nothing.
    void DispatchSync(Block block);
    // Stops taking blocks; the ones queued still run, then the completion,
    // on the queue's thread.
    kern_return_t Cancel(Block completion);
    bool OnQueue() const;
    bool isCancelled() const;

    void free() override;

    struct State;

private:
    IODispatchQueue() = default;
    std::shared_ptr<State> m_state;
};

// A one-shot timer whose handler (an OSTypedAction<uint64_t> taking the time)
// runs on its queue. Waits are scaled by the process's time helper.
class ORV_DK_EXPORT IOTimerDispatchSource : public OSObject
{
public:
    using TimerAction = OSTypedAction<uint64_t>;

    static kern_return_t Create(IODispatchQueue* queue, IOTimerDispatchSource** source);
    const char* className() const override { return "IOTimerDispatchSource"; }
    kern_return_t SetHandler(OSAction* action);
    // Arms the timer for the host time `deadline` (mach_absolute_time ticks);
    // replaces an earlier deadline.
    kern_return_t WakeAtTime(uint64_t options, uint64_t deadline, uint64_t leeway);
    // A disabled timer never runs its handler.
    kern_return_t SetEnable(bool enable);
    // Ends the timer; the completion runs on the queue.
    kern_return_t Cancel(IODispatchQueue::Block completion);

    void free() override;

    struct State;

private:
    IOTimerDispatchSource() = default;
    std::shared_ptr<State> m_state;
};

// ---------------------------------------------------------------- memory

struct IOAddressSegment
{
    uint64_t address;
    uint64_t length;
};

enum : uint64_t {
    kIOMemoryDirectionIn = 0x1,  // the device writes into the memory
    kIOMemoryDirectionOut = 0x2, // the device reads from it
    kIOMemoryDirectionInOut = 0x3,
};

class ORV_DK_EXPORT IOMemoryDescriptor : public OSObject
{
public:
    const char* className() const override { return "IOMemoryDescriptor"; }
    virtual kern_return_t GetAddressRange(IOAddressSegment* range) = 0;
    virtual uint64_t options() const = 0;
};

// Buffer memory on a shared memfd mapping, zero-filled: fd() is what
// another process maps.
class ORV_DK_EXPORT IOBufferMemoryDescriptor : public IOMemoryDescriptor
{
public:
    static kern_return_t Create(uint64_t options, uint64_t capacity, uint64_t alignment,
                                IOBufferMemoryDescriptor** memory);
    const char* className() const override { return "IOBufferMemoryDescriptor"; }
    kern_return_t GetAddressRange(IOAddressSegment* range) override;
    kern_return_t SetLength(uint64_t length);
    uint64_t GetLength() const { return m_length; }
    uint64_t capacity() const { return m_capacity; }
    uint64_t options() const override { return m_options; }
    int fd() const { return m_fd; }
    void free() override;

private:
    IOBufferMemoryDescriptor() = default;
    int m_fd = -1;
    void* m_address = nullptr;
    uint64_t m_capacity = 0;
    uint64_t m_length = 0;
    uint64_t m_options = 0;
};

// ---------------------------------------------------------------- services

class IOUserClient;

// A service: started on a provider, published with RegisterService, holding
// registry properties, with a default dispatch queue named "Default".
class ORV_DK_EXPORT IOService : public OSObject
{
public:
    const char* className() const override { return "IOService"; }

    kern_return_t Start(IOService* provider) { return Start_Impl(provider); }
    kern_return_t Stop(IOService* provider) { return Stop_Impl(provider); }
    kern_return_t NewUserClient(uint32_t type, IOUserClient** userClient) { return NewUserClient_Impl(type, userClient); }

    // Publishes the service in the host's registry.
    kern_return_t RegisterService();
    // Merges the dictionary into the service's registry properties.
    kern_return_t SetProperties(OSDictionary* properties);
    // A copy of the registry properties (the caller releases it).
    OSDictionary* CopyProperties() const;
    // Creates the service named by the properties entry `propertiesKey` (its
    // class), initialises it and starts it on `provider`.
    kern_return_t Create(IOService* provider, const char* propertiesKey, IOService** result);
    // The queue "Default" of this service (the caller releases it).
    kern_return_t CopyDispatchQueue(const char* name, IODispatchQueue** queue);
    IOService* GetProvider() const { return m_provider; }

    IODispatchQueue* actionQueue() override;
    // True once the base Stop has run; waits at most `ms` milliseconds.
    bool waitStopped(int ms);

    void free() override;

protected:
    virtual kern_return_t Start_Impl(IOService* provider);
    virtual kern_return_t Stop_Impl(IOService* provider);
    virtual kern_return_t NewUserClient_Impl(uint32_t type, IOUserClient** userClient);

private:
    struct Private;
    Private& d();
    std::shared_ptr<Private> m_d;
    IOService* m_provider = nullptr;
};

// Arguments of an external method: scalars, and the structure input a
// client sent (drivers that take scalars only ignore it).
struct IOUserClientMethodArguments
{
    const void* structureInput = nullptr;
    uint32_t structureInputSize = 0;
    const uint64_t* scalarInput = nullptr;
    uint32_t scalarInputCount = 0;
    uint64_t* scalarOutput = nullptr;
    uint32_t scalarOutputCount = 0; // in: room; out: how many were written
};
struct IOUserClientMethodDispatch;

class ORV_DK_EXPORT IOUserClient : public IOService
{
public:
    const char* className() const override { return "IOUserClient"; }
    // The base answers kIOReturnUnsupported.
    virtual kern_return_t ExternalMethod(uint64_t selector, IOUserClientMethodArguments* arguments,
                                         const IOUserClientMethodDispatch* dispatch, OSObject* target,
                                         void* reference);
    kern_return_t CopyClientMemoryForType(uint64_t type, uint64_t* options, IOMemoryDescriptor** memory)
    {
        return CopyClientMemoryForType_Impl(type, options, memory);
    }

protected:
    virtual kern_return_t CopyClientMemoryForType_Impl(uint64_t type, uint64_t* options, IOMemoryDescriptor** memory);
};

// Downcast of an object to a service class (null when it is not one).
template <typename T>
inline T* OSDynamicCast(OSObject* object)
{
    return dynamic_cast<T*>(object);
}
