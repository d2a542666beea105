/*
 * Brings USB devices and driver services together. The libusb callback passes arrivals and
 * departures to hotplugNotice, which hands them to the matching queue; there arrived makes,
 * initialises and starts a service for the device, and departed stops and drops it. Services enter
 * the published list through publish, where local callers look them up and from where the server
 * is told of changes. Private::mutex guards the running and published tables and the pass counter,
 * while the Globals mutex guards the process-wide settings. Matches must be added before start,
 * and stop takes things down in a fixed order: callbacks, drivers, server, event thread, context.
 */
#include "DriverKitHost.h"

#include "DriverKitServer.h"
#include "DriverKitWire.h"
#include "IOUSBHost.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>

#include <unistd.h>

namespace {

// Process-wide parts of the host.
struct Globals
{
    std::mutex mutex; // guards everything below
    std::map<std::string, DriverKitHost::Factory> classes;
    std::map<std::string, std::string> entries;
    int failCreationIn = 0; // counts down to the failing creation
    bool objectLogging = false;
    std::vector<DriverKitHost::ObjectRecord> objectLog;
    DriverKitHost* current = nullptr;
};

Globals& globals()
{
    static Globals g;
    return g;
}

// Set by openUserClient around NewUserClient. Being per thread, clients opened at once on
// different threads cannot see each other's credentials.
thread_local bool t_haveOpener = false;
thread_local uid_t t_openerUid = 0;
thread_local pid_t t_openerPid = 0;

// Longest wait for one driver to stop. Departures run one after another, so three stuck drivers
// can hold stop() for about 15 s.
constexpr int kStopWaitMs = 5000;

} // namespace

namespace {
struct CallbackData;
}

struct DriverKitHost::Private
{
    struct Match
    {
        uint16_t vendorId;
        uint16_t productId;
        std::string className;
    };
    struct Running
    {
        IOUSBHostDevice* provider = nullptr;
        IOService* service = nullptr;
    };

    std::vector<Match> matches;
    std::vector<libusb_hotplug_callback_handle> callbacks;
    std::vector<std::unique_ptr<CallbackData>> callbackData;
    IODispatchQueue* matching = nullptr;
    std::thread events;
    std::atomic<bool> stopping{false};

    std::mutex mutex; // guards running, published, passes
    std::condition_variable changed;
    // Keyed by device, so a device has at most one running service even when several matches fit
    // it.
    std::map<libusb_device*, Running> running;
    std::vector<IOService*> published; // retained
    uint64_t passes = 0;               // event-handling passes done

};

namespace {
// What a hot-plug registration hands its callback: the host and the match.
struct CallbackData
{
    DriverKitHost* host;
    size_t match;
};

int LIBUSB_CALL onHotplug(libusb_context*, libusb_device* device, libusb_hotplug_event event, void* user)
{
    auto* data = static_cast<CallbackData*>(user);
    data->host->hotplugNotice(device, data->match, event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
    // Zero keeps the callback registered; libusb drops a callback that returns 1.
    return 0;
}
} // namespace

DriverKitHost::DriverKitHost() : d(new Private)
{
    std::lock_guard<std::mutex> lock(globals().mutex);
    globals().current = this;
}

DriverKitHost::~DriverKitHost()
{
    stop();
    // stop() returns early on a host that was never started, yet such a host may have served, so
    // its server is ended here.
    if (m_server) {
        m_server->stop();
        delete m_server;
        m_server = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(globals().mutex);
        if (globals().current == this)
            globals().current = nullptr;
    }
    delete d;
}

DriverKitHost* DriverKitHost::current()
{
    std::lock_guard<std::mutex> lock(globals().mutex);
    return globals().current;
}

void DriverKitHost::registerClass(const std::string& className, Factory factory)
{
    std::lock_guard<std::mutex> lock(globals().mutex);
    globals().classes[className] = std::move(factory);
}

void DriverKitHost::setPropertiesEntry(const std::string& key, const std::string& className)
{
    std::lock_guard<std::mutex> lock(globals().mutex);
    globals().entries[key] = className;
}

std::string DriverKitHost::propertiesEntry(const std::string& key)
{
    std::lock_guard<std::mutex> lock(globals().mutex);
    auto it = globals().entries.find(key);
    return it == globals().entries.end() ? std::string() : it->second;
}

IOService* DriverKitHost::createInstance(const std::string& className)
{
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(globals().mutex);
        auto it = globals().classes.find(className);
        if (it == globals().classes.end())
            return nullptr;
        // Copied so that the factory runs without the lock: code it calls may come back to this
        // mutex, as a final release does through noteObject.
        factory = it->second;
    }
    return factory ? factory() : nullptr;
}

void DriverKitHost::addMatch(uint16_t vendorId, uint16_t productId, const std::string& className)
{
    // Call this before start, which registers only the entries it finds. arrived() also keeps a
    // pointer into this vector while a driver starts, and growth could move the elements.
    d->matches.push_back({vendorId, productId, className});
}

bool DriverKitHost::start(std::string* error)
{
    if (m_context)
        return true;
    const int r = libusb_init(&m_context);
    if (r != 0) {
        m_context = nullptr;
        if (error)
            *error = std::string("cannot open libusb: ") + libusb_error_name(r);
        return false;
    }
    // The queue must exist before the registration below, because LIBUSB_HOTPLUG_ENUMERATE calls
    // onHotplug for devices already present from inside it.
    IODispatchQueue::Create("DriverKitHost", 0, 0, &d->matching);
    d->stopping = false;
    d->events = std::thread([this] {
        while (!d->stopping) {
            // The 20 ms limit makes the loop look at stopping again even without USB traffic, and
            // keeps passes advancing for waitIdle.
            timeval tv{0, 20000};
            libusb_handle_events_timeout(m_context, &tv);
            std::lock_guard<std::mutex> lock(d->mutex);
            ++d->passes;
            d->changed.notify_all();
        }
    });
    for (size_t i = 0; i < d->matches.size(); ++i) {
        const Private::Match& m = d->matches[i];
        // Each entry has its own allocation, so the address given to libusb stays valid as the
        // vector grows.
        d->callbackData.push_back(std::make_unique<CallbackData>(CallbackData{this, i}));
        libusb_hotplug_callback_handle handle = 0;
        const int hr = libusb_hotplug_register_callback(
            m_context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, LIBUSB_HOTPLUG_ENUMERATE,
            m.vendorId, m.productId, LIBUSB_HOTPLUG_MATCH_ANY, &onHotplug, d->callbackData.back().get(), &handle);
        if (hr != 0) {
            if (error)
                *error = std::string("cannot watch USB devices: ") + libusb_error_name(hr);
            stop();
            return false;
        }
        d->callbacks.push_back(handle);
    }
    return true;
}

void DriverKitHost::hotplugNotice(libusb_device* device, size_t match, bool arrived)
{
    // Matching runs on its own queue: drivers make synchronous requests,
    // which libusb does not allow inside its event handling.
    libusb_ref_device(device);
    // The reference taken above keeps the device valid until the queued work has used it.
    const bool queued = d->matching->DispatchAsync([this, device, match, arrived] {
        if (arrived)
            this->arrived(device, match);
        else
            departed(device);
        libusb_unref_device(device);
    });
    if (!queued)
        libusb_unref_device(device);
}

void DriverKitHost::arrived(libusb_device* device, size_t matchIndex)
{
    const Private::Match* match = &d->matches.at(matchIndex);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // An earlier match already serves this device. As the queue is serial, no other arrival
        // can slip in between this check and the insertion at the end.
        if (d->running.count(device))
            return;
    }
    IOService* service = createInstance(match->className);
    if (!service) {
        os_log(OS_LOG_DEFAULT, "DriverKitHost: no class %s\n", match->className.c_str());
        return;
    }
    if (!service->init()) {
        os_log(OS_LOG_DEFAULT, "DriverKitHost: %s init failed\n", match->className.c_str());
        service->release();
        return;
    }
    IOUSBHostDevice* provider = IOUSBHostDevice::withLibusbDevice(device);
    provider->init();
    // Start runs without d->mutex, since a driver may publish itself from inside it and publish
    // takes that lock.
    const kern_return_t r = service->Start(provider);
    if (r != kIOReturnSuccess) {
        os_log(OS_LOG_DEFAULT, "DriverKitHost: %s Start failed, Error: %d (0x%X)\n", match->className.c_str(), r,
               unsigned(r));
        // Nothing is recorded on failure, so a later match that fits the same device still gets
        // its turn.
        service->release();
        provider->release();
        return;
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    d->running[device] = {provider, service};
    d->changed.notify_all();
}

void DriverKitHost::departed(libusb_device* device)
{
    Private::Running run;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        auto it = d->running.find(device);
        if (it == d->running.end())
            return;
        // Taken out of the table first, so a second notice for the device finds nothing and the
        // slow steps below run unlocked.
        run = it->second;
        d->running.erase(it);
    }
    run.provider->terminate();
    run.service->Stop(run.provider);
    // A driver's stop ends asynchronously (after its queue's cancellation).
    if (!run.service->waitStopped(kStopWaitMs))
        os_log(OS_LOG_DEFAULT, "DriverKitHost: %s did not stop in time\n", run.service->className());
    // For a published service two references end here: unpublish drops the registry's, and the
    // release after it drops the running table's.
    unpublish(run.service);
    run.service->release();
    run.provider->release();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->changed.notify_all();
}

void DriverKitHost::stop()
{
    if (!m_context)
        return;
    // Deregistered first, so that devices plugged in during shutdown do not start new drivers.
    for (libusb_hotplug_callback_handle h : d->callbacks)
        libusb_hotplug_deregister_callback(m_context, h);
    d->callbacks.clear();
    // Drivers still running are stopped as if their devices had left.
    if (d->matching) {
        // Runs after the notices already queued, on the queue where drivers start and stop. The
        // keys are copied because departed() takes the same mutex and erases from the map.
        d->matching->DispatchSync([this] {
            std::vector<libusb_device*> devices;
            {
                std::lock_guard<std::mutex> lock(d->mutex);
                for (const auto& [device, run] : d->running)
                    devices.push_back(device);
            }
            for (libusb_device* device : devices)
                departed(device);
        });
    }
    // The services' subscribers have heard "terminated"; now every connection closes.
    if (m_server)
        m_server->stop();
    // The event thread ends after the drivers, because libusb delivers transfer completions and
    // cancellations through event handling, and a stopping driver may wait for them.
    d->stopping = true;
    if (d->events.joinable())
        d->events.join();
    OSSafeReleaseNULL(d->matching);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        for (IOService* s : d->published)
            s->release();
        d->published.clear();
    }
    // Comes last, as the event thread uses the context until it is joined.
    libusb_exit(m_context);
    m_context = nullptr;
}

void DriverKitHost::publish(IOService* service)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Publishing twice keeps a single entry and a single reference, matching the one release
        // in unpublish.
        if (std::find(d->published.begin(), d->published.end(), service) != d->published.end())
            return;
        service->retain();
        d->published.push_back(service);
        d->changed.notify_all();
    }
    os_log(OS_LOG_DEFAULT, "DriverKitHost: published %s\n", service->className());
    // Called without the lock, since a server that turned to copyService from here would block on
    // it.
    if (m_server)
        m_server->published(service);
}

void DriverKitHost::unpublish(IOService* service)
{
    bool removed = false;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        auto it = std::find(d->published.begin(), d->published.end(), service);
        if (it != d->published.end()) {
            d->published.erase(it);
            removed = true;
        }
    }
    if (!removed)
        return;
    // New lookups already miss the service, while the registry's reference keeps it alive until
    // the server has been told.
    if (m_server)
        m_server->terminated(service);
    service->release();
}

void DriverKitHost::propertiesChanged(IOService* service)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (std::find(d->published.begin(), d->published.end(), service) == d->published.end())
            return;
    }
    if (m_server)
        m_server->propertiesChanged(service);
}

IOService* DriverKitHost::copyService(uint64_t registryId)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    for (IOService* s : d->published)
        if (s->objectId() == registryId) {
            // Retained under the lock; otherwise unpublish on another thread could drop the last
            // reference before the caller had its own.
            s->retain();
            return s;
        }
    return nullptr;
}

std::string DriverKitHost::socketPath()
{
    return DriverKitWire::socketPath();
}

bool DriverKitHost::serve(std::string* error, bool* another)
{
    if (!m_server)
        m_server = new DriverKitServer(this);
    return m_server->listen(socketPath(), error, another);
}

void DriverKitHost::serveSocket(int fd, uid_t uid, pid_t pid)
{
    if (!m_server)
        m_server = new DriverKitServer(this);
    m_server->serveSocket(fd, uid, pid);
}

std::vector<IOService*> DriverKitHost::copyServices(const std::string& className)
{
    std::vector<IOService*> out;
    std::lock_guard<std::mutex> lock(d->mutex);
    for (IOService* s : d->published)
        if (className == s->className()) {
            s->retain();
            out.push_back(s);
        }
    return out;
}

IOService* DriverKitHost::waitForService(const std::string& className, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(d->mutex);
    for (;;) {
        for (IOService* s : d->published)
            if (className == s->className()) {
                s->retain();
                return s;
            }
        // Arrivals, departures and each event pass also wake this wait, hence the rescan on every
        // turn. The fixed deadline caps the total time however many wakes occur.
        if (d->changed.wait_until(lock, deadline) == std::cv_status::timeout)
            return nullptr;
    }
}

kern_return_t DriverKitHost::openUserClient(IOService* service, uint32_t type, uid_t uid, pid_t pid,
                                            IOUserClient** client)
{
    if (!service || !client)
        return kIOReturnBadArgument;
    *client = nullptr;
    t_haveOpener = true;
    t_openerUid = uid;
    t_openerPid = pid;
    const kern_return_t r = service->NewUserClient(type, client);
    t_haveOpener = false;
    // A client handed out along with an error is released, so *client is null whenever the call
    // fails.
    if (r != kIOReturnSuccess && *client) {
        (*client)->release();
        *client = nullptr;
    }
    return r;
}

void DriverKitHost::closeUserClient(IOUserClient* client)
{
    if (!client)
        return;
    client->Stop(client->GetProvider());
    client->release();
}

bool DriverKitHost::openerCredentials(uid_t* uid, pid_t* pid)
{
    if (!t_haveOpener)
        return false;
    if (uid)
        *uid = t_openerUid;
    if (pid)
        *pid = t_openerPid;
    return true;
}

bool DriverKitHost::waitIdle(int timeoutMs)
{
    if (!m_context)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Two passes of the event handling deliver the notices queued so far;
    // then the matching queue runs what they asked for.
    for (int round = 0; round < 2; ++round) {
        {
            std::unique_lock<std::mutex> lock(d->mutex);
            // The pass under way may have begun before the latest event, so only the second from
            // now is sure to start after it: with passes at 41, the wait ends at 43.
            const uint64_t target = d->passes + 2;
            if (!d->changed.wait_until(lock, deadline, [&] { return d->passes >= target || d->stopping; }))
                return false;
        }
        // The empty block returns once everything queued before it has run. The second round
        // catches notices raised while drivers started or stopped in the first.
        d->matching->DispatchSync([] {});
    }
    // DispatchSync takes no time limit, so an overrun caused by a slow driver shows up only here.
    return std::chrono::steady_clock::now() < deadline;
}

// ---------------------------------------------------------------- test hooks

void DriverKitHost::failDescriptorCreation(int n)
{
    std::lock_guard<std::mutex> lock(globals().mutex);
    globals().failCreationIn = std::max(0, n);
}

bool DriverKitHost::takeDescriptorCreation()
{
    std::lock_guard<std::mutex> lock(globals().mutex);
    int& left = globals().failCreationIn;
    // Zero means no failure is armed. Armed with 3, successive calls leave 2, 1 and 0 and return
    // true, true, false; the counter then rests at zero and later calls return true.
    if (left == 0)
        return true;
    return --left != 0;
}

void DriverKitHost::setObjectLogging(bool on)
{
    std::lock_guard<std::mutex> lock(globals().mutex);
    // Switching logging off keeps the records already taken; clearObjectLog removes them.
    globals().objectLogging = on;
}

std::vector<DriverKitHost::ObjectRecord> DriverKitHost::objectLog()
{
    std::lock_guard<std::mutex> lock(globals().mutex);
    return globals().objectLog;
}

void DriverKitHost::clearObjectLog()
{
    std::lock_guard<std::mutex> lock(globals().mutex);
    globals().objectLog.clear();
}

void DriverKitHost::noteObject(ObjectRecord::Kind kind, const OSObject* object, uint64_t size)
{
    // A final OSObject::release takes this mutex, so none may happen while it is held. stop() can
    // arrive here holding d->mutex, which fixes the lock order: d->mutex first, this one second.
    std::lock_guard<std::mutex> lock(globals().mutex);
    if (globals().objectLogging)
        globals().objectLog.push_back({kind, object->className(), object->objectId(), size});
}
