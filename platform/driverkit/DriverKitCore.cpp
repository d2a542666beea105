// Objects, dictionaries, actions, the system log, the host clock and buffer
// memory of the driver stand-in.

#include "DriverKit.h"
#include "DriverKitHost.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

// ---------------------------------------------------------------- clock

uint64_t mach_absolute_time()
{
    // CLOCK_MONOTONIC does not jump when the wall clock is set, so differences stay meaningful.
    // Ticks are plain nanoseconds: 2 s and 5 ns give 2000000005.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

kern_return_t mach_timebase_info(mach_timebase_info_data_t* info)
{
    if (!info)
        return kIOReturnBadArgument;
    // The 1/1 ratio holds only because mach_absolute_time already returns nanoseconds; the two
    // must change together.
    info->numer = 1;
    info->denom = 1;
    return kIOReturnSuccess;
}

// ---------------------------------------------------------------- log

namespace {
struct LogSink
{
    std::mutex mutex; // guards lines and echo
    std::vector<std::string> lines;
    bool echo = true;
};

LogSink& sink()
{
    static LogSink s;
    return s;
}
} // namespace

bool os_log_type_enabled(os_log_t, os_log_type_t type)
{
    return type == OS_LOG_TYPE_DEFAULT;
}

void os_log(os_log_t, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // A message longer than 1023 characters is logged cut short, since vsnprintf still returns its
    // full length; only a negative result drops it.
    const int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return;
    std::string line(buffer);
    // Stripping trailing newlines lets the echo add exactly one and keeps the stored lines bare.
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    LogSink& s = sink();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo)
        std::fprintf(stderr, "%s\n", line.c_str());
    // Storing the 20001st line drops the oldest 10000 and leaves 10001, so the costly erase runs
    // once per 10000 messages.
    s.lines.push_back(std::move(line));
    // A long-running driver keeps only the newest messages.
    if (s.lines.size() > 20000)
        s.lines.erase(s.lines.begin(), s.lines.begin() + 10000);
}

namespace DriverKitLog {
std::vector<std::string> lines()
{
    std::lock_guard<std::mutex> lock(sink().mutex);
    return sink().lines;
}

void clear()
{
    std::lock_guard<std::mutex> lock(sink().mutex);
    sink().lines.clear();
}

void setEcho(bool echo)
{
    std::lock_guard<std::mutex> lock(sink().mutex);
    sink().echo = echo;
}
} // namespace DriverKitLog

// ---------------------------------------------------------------- objects

namespace {
// Starts at 1 and only counts up, so ids are not reused; DriverKitHost::copyService finds services
// by them.
std::atomic<uint64_t> g_nextObjectId{1};
}

OSObject::OSObject() : m_id(g_nextObjectId++) {}
OSObject::~OSObject() = default;

bool OSObject::init()
{
    return true;
}

void OSObject::free() {}

void OSObject::retain()
{
    ++m_refs;
}

void OSObject::release()
{
    // The atomic decrement lets just one thread see zero. The release is noted while the object is
    // still whole, then free() gives up its resources before the destructor runs.
    if (--m_refs == 0) {
        DriverKitHost::noteObject(DriverKitHost::ObjectRecord::Released, this);
        free();
        delete this;
    }
}

int OSObject::retainCount() const
{
    return m_refs.load();
}

// A value of another type counts as missing, and *value then stays untouched. A null value pointer
// turns the call into a presence test.
bool OSDictionary::uint64Value(const std::string& key, uint64_t* value) const
{
    auto it = m_values.find(key);
    if (it == m_values.end() || !std::holds_alternative<uint64_t>(it->second))
        return false;
    if (value)
        *value = std::get<uint64_t>(it->second);
    return true;
}

std::string OSDictionary::stringValue(const std::string& key) const
{
    auto it = m_values.find(key);
    if (it == m_values.end() || !std::holds_alternative<std::string>(it->second))
        return std::string();
    return std::get<std::string>(it->second);
}

void OSDictionary::merge(const OSDictionary& other)
{
    // Keys in other win and the rest stay: {a:1, b:2} merged with {b:3, c:4} gives {a:1, b:3,
    // c:4}.
    for (const auto& [key, value] : other.m_values)
        m_values[key] = value;
}

OSDictionary* OSDictionaryCreate()
{
    return new OSDictionary;
}

bool OSDictionarySetUInt64Value(OSDictionary* dictionary, const char* key, uint64_t value)
{
    if (!dictionary || !key)
        return false;
    dictionary->set(key, value);
    return true;
}

bool OSDictionarySetStringValue(OSDictionary* dictionary, const char* key, const char* value)
{
    if (!dictionary || !key || !value)
        return false;
    dictionary->set(key, std::string(value));
    return true;
}

void OSAction::dispatch(std::function<void()> call)
{
    dispatchOn(m_target ? m_target->actionQueue() : nullptr, std::move(call));
}

void OSAction::dispatchOn(IODispatchQueue* queue, std::function<void()> call)
{
    // Without a queue the call has finished before dispatchOn returns, so no extra references are
    // needed.
    if (!queue) {
        call();
        return;
    }
    // The queued call keeps the action and its target alive until it has run.
    retain();
    if (m_target)
        m_target->retain();
    OSObject* target = m_target;
    // Once queued, the closure owns both references and drops them after the call. It releases the
    // target captured here, whatever m_target holds by then.
    const bool queued = queue->DispatchAsync([this, target, call] {
        call();
        if (target)
            target->release();
        release();
    });
    // A refused closure does not run, so its references are given back here.
    if (!queued) {
        if (target)
            target->release();
        release();
    }
}

// ---------------------------------------------------------------- memory

kern_return_t IOBufferMemoryDescriptor::Create(uint64_t options, uint64_t capacity, uint64_t alignment,
                                               IOBufferMemoryDescriptor** memory)
{
    (void)alignment;
    if (!memory)
        return kIOReturnBadArgument;
    *memory = nullptr;
    if (capacity == 0 || capacity > (uint64_t(1) << 32))
        return kIOReturnBadArgument;
    // Asked after the argument checks, so a rejected call does not use up the failure countdown.
    if (!DriverKitHost::takeDescriptorCreation())
        return kIOReturnNoMemory;
    const int fd = memfd_create("orvdriverkit-buffer", MFD_CLOEXEC);
    if (fd < 0)
        return kIOReturnNoMemory;
    if (ftruncate(fd, off_t(capacity)) != 0) {
        close(fd);
        return kIOReturnNoMemory;
    }
    void* address = mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        close(fd);
        return kIOReturnNoMemory;
    }
    // From here the object owns the descriptor and the mapping, and free() undoes both; the error
    // paths above close the descriptor themselves.
    auto* made = new IOBufferMemoryDescriptor;
    made->m_fd = fd;
    made->m_address = address;
    made->m_capacity = capacity;
    made->m_length = capacity;
    made->m_options = options;
    DriverKitHost::noteObject(DriverKitHost::ObjectRecord::Created, made, capacity);
    *memory = made;
    return kIOReturnSuccess;
}

kern_return_t IOBufferMemoryDescriptor::GetAddressRange(IOAddressSegment* range)
{
    if (!range)
        return kIOReturnBadArgument;
    range->address = uint64_t(reinterpret_cast<uintptr_t>(m_address));
    range->length = m_length;
    return kIOReturnSuccess;
}

kern_return_t IOBufferMemoryDescriptor::SetLength(uint64_t length)
{
    if (length > m_capacity)
        return kIOReturnBadArgument;
    // Only the reported length moves. The mapping keeps its full size, so a shortened buffer can
    // grow again up to m_capacity.
    m_length = length;
    return kIOReturnSuccess;
}

void IOBufferMemoryDescriptor::free()
{
    // Unmaps by capacity, since SetLength may have shortened m_length. Clearing the fields below
    // makes a second call do nothing.
    if (m_address)
        munmap(m_address, size_t(m_capacity));
    if (m_fd >= 0)
        close(m_fd);
    m_address = nullptr;
    m_fd = -1;
}
