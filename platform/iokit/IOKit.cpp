// The IOKit stand-in over the driver program's socket (DriverKitWire.h).
//
// Handles are numbers into one table of reference-counted objects. A service
// has one handle per process while it is known; iterators hold references to
// the services in them. The registry connection has a reader thread that
// answers the waiting requests and turns pushes into notifications on the
// ports' queues; it connects again every second after the driver program
// went away (or before it has started). That thread is detached and runs
// until the process ends, also while exit() runs the static destructors: all
// it reaches (the table, the registry, the last refusal) lives on the heap
// and is never destroyed. User-client connections are plain request and
// answer on a socket of their own.

#include "IOKit.h"

#include "DriverKitWire.h"
#include "OrvClock.h"
#include "UserSocket.h"

#include <QtCore/QCborArray>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace DriverKitWire;

namespace {

// Milliseconds before scaling: requestTimeoutMs() passes this through OrvClock on each request,
// while kRetryMs goes straight to OrvClock::sleepMs().
constexpr int kRequestMs = 2000;
constexpr int kRetryMs = 1000;

// Both counters go up at the start of connectionCall(), so requests that later fail or time out
// are counted too.
std::atomic<uint64_t> g_userClientRequests{0};
thread_local uint64_t t_userClientRequests = 0;

int requestTimeoutMs()
{
    return int(OrvClock::scaled(kRequestMs));
}

// ---------------------------------------------------------------- objects

struct Object
{
    // Makes the type polymorphic, which Table::get() and release() need for their dynamic casts.
    virtual ~Object() = default;
    // Counts the references held through the handle, apart from the shared_ptr count. At zero the
    // object leaves the table, but its memory stays until the last shared_ptr goes, for example
    // one in the registry's lists or in a running call. It starts at 1 for whoever receives the
    // handle from Table::add().
    std::atomic<int> refs{1};
    io_object_t handle = 0;
};

// What the process knows of one service. Properties are not kept here; they are asked for on each
// call.
struct Service : Object
{
    uint64_t sid = 0;
    std::string name;
    std::string cls;
    // Set once by Registry::terminate() and not cleared. If the same id is published again, it
    // gets a new Service object, so old handles keep failing.
    std::atomic<bool> terminated{false};
};

// A queue of service handles that IOIteratorNext() empties from the front. Handles that nobody
// fetched are released by the destructor.
struct Iterator : Object
{
    ~Iterator() override;
    // Guards items: for a MatchNote the registry thread appends while a caller's thread takes from
    // the front.
    std::mutex mutex;
    std::deque<io_object_t> items; // each holds a reference
};

struct Port;

// A match subscription that is itself the iterator given to the caller, so the first services and
// those published later come out of the same handle.
struct MatchNote : Iterator
{
    // Shared, so that a note may outlive IONotificationPortDestroy(); deliver() then finds the
    // port destroyed and drops the call.
    std::shared_ptr<Port> port;
    std::string name;
    IOServiceMatchingCallback callback = nullptr;
    void* refcon = nullptr;
    std::set<uint64_t> seen; // service ids delivered (under the registry's lock)
    // Cleared when the last handle reference goes. The registry's list may hold the object longer,
    // so the callback paths test this flag and not just whether the object exists.
    std::atomic<bool> active{true};
};

// A subscription to the messages of one service. It holds a reference to the service handle, so
// the handle passed to the callback is still in the table when the callback runs.
struct InterestNote : Object
{
    std::shared_ptr<Port> port;
    uint64_t sid = 0;
    io_service_t service = 0; // referenced
    IOServiceInterestCallback callback = nullptr;
    void* refcon = nullptr;
    std::atomic<bool> active{true};
    ~InterestNote() override;
};

// One mapped region of a connection; munmap needs both address and size. The type need not be
// unique, which is why unmapping compares the address as well.
struct Mapping
{
    uint32_t type;
    void* address;
    size_t size;
};

// A user client with its own socket. Once fd is -1 it is not opened again: later requests return
// kIOReturnNotAttached, and the caller has to call IOServiceOpen() for a new connection.
struct Connection : Object
{
    ~Connection() override { closeAll(); }
    // May run twice, from IOServiceClose() and then from the destructor: the emptied list and the
    // fd of -1 leave the second run nothing to do. As connectionCall() holds the same mutex for
    // its whole exchange, this waits for a request in progress.
    void closeAll()
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Mapping& m : mappings)
            munmap(m.address, m.size);
        mappings.clear();
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    std::mutex mutex; // one request at a time
    int fd = -1;
    Reader reader;
    // Descriptors that arrived with messages and have no owner yet. connectionCall() hands one out
    // or closes them.
    std::deque<int> fds;
    uint64_t nextId = 1;
    uint64_t sid = 0;
    std::vector<Mapping> mappings;
};

} // namespace

// The caller's side of a port. Deleting it drops one reference to the Port, which notes and queued
// calls may still share.
struct IONotificationPort
{
    std::shared_ptr<Port> port;
};

namespace {

struct Port
{
    // Guards queue and destroyed. It must not be held while a callback runs, since the callback
    // may call the port functions, which take it too.
    std::mutex mutex;
    dispatch_queue_t queue = nullptr;
    bool destroyed = false;

    // Runs the call on the port's queue unless the port has gone by then.
    void deliver(std::function<void()> call, const std::shared_ptr<Port>& self)
    {
        // Held across dispatch_async, so that IONotificationPortDestroy() or a change of queue
        // cannot release the queue between the test and its use.
        std::lock_guard<std::mutex> lock(mutex);
        // Without a queue the call is dropped and not kept for later. Services already put into an
        // iterator stay there and can still be fetched.
        if (destroyed || !queue)
            return;
        // The captured self keeps the Port, and with it the mutex, alive until the queued block
        // has run.
        dispatch_async(queue, [self, call = std::move(call)] {
            {
                // The port may be destroyed while the block waits in the queue, so the flag is
                // tested again here. The inner scope ends the lock before the callback starts.
                std::lock_guard<std::mutex> l(self->mutex);
                if (self->destroyed)
                    return;
            }
            call();
        });
    }
};

// ---------------------------------------------------------------- the handle table

struct Table
{
    // Guards the three members below. Destroying an Iterator or InterestNote calls release(),
    // which takes this mutex again, so no object may be destroyed while it is held.
    std::mutex mutex;
    std::map<io_object_t, std::shared_ptr<Object>> objects;
    // Only an index: it holds no reference, so a service leaves it when its last handle reference
    // is released or when forget() is called.
    std::map<uint64_t, io_object_t> services; // service id → handle, while known
    // Handles run 0x1003, 0x1007, 0x100b and so on. The counter only moves forward, so a released
    // handle finds nothing instead of a newer object, and 0 stays free to mean no object.
    io_object_t next = 0x1003;

    // Enters the object and returns its handle. The object's first reference passes to the caller,
    // so no retain is needed.
    io_object_t add(std::shared_ptr<Object> o)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const io_object_t h = next;
        next += 4;
        // Set before the object can be found through the table, as callbacks pass the handle on.
        o->handle = h;
        objects[h] = std::move(o);
        return h;
    }
    // Returns null both for an unknown handle and for an object of another type. A derived type is
    // accepted, so get<Iterator> also finds a MatchNote. The returned pointer keeps the object
    // alive during a call even if another thread releases the last handle reference meanwhile.
    template <typename T>
    std::shared_ptr<T> get(io_object_t h)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = objects.find(h);
        return it == objects.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
    bool retain(io_object_t h)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = objects.find(h);
        if (it == objects.end())
            return false;
        ++it->second->refs;
        return true;
    }
    // Gives back one reference; false means the handle is not in the table. With two references
    // the first call leaves one and returns true, and the second takes the object out.
    bool release(io_object_t h)
    {
        // Declared outside the locked scope, so that the object's destructor runs after the mutex
        // is free.
        std::shared_ptr<Object> gone;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = objects.find(h);
            if (it == objects.end())
                return false;
            if (--it->second->refs > 0)
                return true;
            gone = it->second;
            objects.erase(it);
            if (auto s = std::dynamic_pointer_cast<Service>(gone)) {
                auto sit = services.find(s->sid);
                // The index may already point to a successor. If service 7 had handle 0x1003, was
                // terminated and came back as 0x1007, releasing 0x1003 must leave the entry 7 to
                // 0x1007 in place.
                if (sit != services.end() && sit->second == h)
                    services.erase(sit);
            }
        }
        // The registry may still hold the note, so clearing the flag is what stops its callbacks.
        if (auto m = std::dynamic_pointer_cast<MatchNote>(gone))
            m->active = false;
        if (auto n = std::dynamic_pointer_cast<InterestNote>(gone))
            n->active = false;
        return true; // destroyed outside the lock (it may release what it holds)
    }
    // The handle of a service, with one reference more for the caller.
    io_object_t service(uint64_t sid, const std::string& name, const std::string& cls)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = services.find(sid);
            // A known service keeps the name and class it was first seen with; the arguments are
            // used only for a new one.
            if (it != services.end()) {
                auto o = objects.find(it->second);
                if (o != objects.end()) {
                    ++o->second->refs;
                    return it->second;
                }
            }
        }
        auto s = std::make_shared<Service>();
        s->sid = sid;
        s->name = name;
        s->cls = cls;
        // add() takes the mutex itself, so it must be called without the lock; std::mutex is not
        // recursive.
        const io_object_t h = add(s);
        std::lock_guard<std::mutex> lock(mutex);
        services[sid] = h;
        return h;
    }
    // Forgets the service id (a later service with that id gets a new handle).
    std::shared_ptr<Service> forget(uint64_t sid)
    {
        // The object stays in the table for those who hold its handle. It is returned so that
        // terminate() can mark it; null means that nobody here knows the service.
        std::lock_guard<std::mutex> lock(mutex);
        auto it = services.find(sid);
        if (it == services.end())
            return nullptr;
        auto o = objects.find(it->second);
        services.erase(it);
        if (o == objects.end())
            return nullptr;
        return std::dynamic_pointer_cast<Service>(o->second);
    }
    // Returns a copy, so that the caller can lock the objects or call back into the table without
    // holding the table's mutex. The objects come in order of their handles.
    std::vector<std::shared_ptr<Object>> all()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::shared_ptr<Object>> out;
        for (auto& [h, o] : objects)
            out.push_back(o);
        return out;
    }
};

Table& table()
{
    static Table* t = new Table; // lives as long as the process
    return *t;
}

// Gives back the references of services that were not fetched. release() has left the table's lock
// by the time it destroys an object, so calling it again from here does not deadlock.
Iterator::~Iterator()
{
    for (io_object_t h : items)
        table().release(h);
}

// service is still 0 if the note was dropped before a handle was retained for it.
InterestNote::~InterestNote()
{
    if (service)
        table().release(service);
}

// ---------------------------------------------------------------- sockets

// Says once why a socket was refused, and again only when the reason changes:
// the registry connection retries every second.
void reportRefusal(const std::string& reason)
{
    struct Last
    {
        std::mutex mutex; // guards text
        std::string text;
    };
    // Never destroyed, as the table and the registry: the registry thread is
    // detached and may report while exit() runs the static destructors.
    static Last* const last = new Last;
    // The registry thread and callers of IOServiceOpen() can both get here.
    std::lock_guard<std::mutex> lock(last->mutex);
    // A successful connection does not reset the text: the same refusal after it stays silent,
    // while reasons A, B, A print three lines.
    if (reason == last->text)
        return;
    last->text = reason;
    std::fprintf(stderr, "IOKit: %s\n", reason.c_str());
}

// Opens a stream socket to the driver program, for the registry thread and for each user client.
// Each failure gives -1 with nothing left open; otherwise the caller owns the descriptor.
int connectSocket()
{
    const std::string path = DriverKitWire::socketPath();
    sockaddr_un addr{};
    // The path needs room for its terminating zero as well: with a sun_path of 108 bytes the
    // longest path accepted is 107. The copy below relies on this.
    if (path.size() >= sizeof(addr.sun_path))
        return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    // Nothing goes to a process of another user: its socket could have
    // taken the driver program's name.
    std::string refusal;
    if (!UserSocket::peerIsOwnUser(fd, path, &refusal)) {
        close(fd);
        reportRefusal(refusal);
        return -1;
    }
    // Limits a blocked write to two seconds, so that a peer which stops reading cannot hold up a
    // sender for good. This matters for Registry::post(), which sends with its mutex held. The
    // value is not scaled by OrvClock.
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    return fd;
}

// Starts a message with its kind under "k". The sending function adds the "id" by which the answer
// is matched.
QCborMap request(const char* kind)
{
    QCborMap m;
    m.insert(QLatin1String("k"), QLatin1String(kind));
    return m;
}

// Converts a decoded value to a CF object that the caller must release. Kinds without a case here,
// such as null or a byte string, give a null pointer, and containers leave such elements out.
CFTypeRef toCF(const QCborValue& v)
{
    if (v.isString())
        return CFStringCreateWithCString(kCFAllocatorDefault, v.toString().toUtf8().constData(),
                                         kCFStringEncodingUTF8);
    if (v.isInteger()) {
        const int64_t n = v.toInteger();
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &n);
    }
    if (v.isDouble()) {
        const double d = v.toDouble();
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &d);
    }
    // The two constants are shared objects; the retain lets callers release every result in the
    // same way.
    if (v.isBool())
        return CFRetain(v.toBool() ? kCFBooleanTrue : kCFBooleanFalse);
    if (v.isArray()) {
        CFMutableArrayRef a = CFArrayCreateMutable(kCFAllocatorDefault, 0, nullptr);
        // Elements that cannot be converted are skipped, so later ones move up: 1, null, 2 becomes
        // an array of two.
        for (const QCborValue& e : v.toArray())
            if (CFTypeRef x = toCF(e)) {
                CFArrayAppendValue(a, x);
                CFRelease(x);
            }
        return a;
    }
    if (v.isMap()) {
        CFMutableDictionaryRef d = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, nullptr, nullptr);
        const QCborMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it) {
            // Entries with a key that is not a string are left out.
            if (!it.key().isString())
                continue;
            CFTypeRef k = toCF(it.key());
            CFTypeRef x = toCF(it.value());
            if (k && x)
                CFDictionarySetValue(d, k, x);
            if (k)
                CFRelease(k);
            if (x)
                CFRelease(x);
        }
        return d;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the registry connection

class Registry
{
public:
    // The first call, from whichever function comes first, also starts the registry thread. The
    // thread gets the object through made, because the static pointer is still being initialised
    // at that moment.
    static Registry& instance()
    {
        static Registry* r = [] {
            auto* made = new Registry;
            std::thread([made] { made->run(); }).detach();
            return made;
        }();
        return *r;
    }

    // True from the moment the socket is connected, which is before the subscriptions are renewed
    // and answered.
    bool connected()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fd >= 0;
    }

    // Sends a request and waits for its answer; false when there is no
    // connection, it broke or the time ran out.
    bool call(QCborMap m, QCborMap* reply)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // There is no waiting for a connection: a request made right after the thread started may
        // fail here although the driver program is running.
        if (m_fd < 0)
            return false;
        const uint64_t id = m_nextId++;
        m.insert(QLatin1String("id"), qint64(id));
        // Shared with the callback, because run() takes the callbacks out of m_pending before it
        // calls them. A waiter can time out and return in between, and the callback must still
        // have a slot to write to.
        auto slot = std::make_shared<Pending>();
        // Entered before sending, as the answer may arrive before this thread has the lock again.
        // In that case done is already true and the wait below ends at once.
        m_pending[id] = [slot](const QCborMap* r) {
            slot->done = true;
            // A null answer means that the connection broke: done ends the wait, while ok stays
            // false.
            if (r) {
                slot->ok = true;
                slot->reply = *r;
            }
        };
        const int fd = m_fd;
        // Sending can block, and the reader thread needs this mutex to hand out the answers of
        // other requests.
        lock.unlock();
        const bool sent = send(fd, m);
        lock.lock();
        if (!sent) {
            m_pending.erase(id);
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(requestTimeoutMs());
        // All callers share one condition variable, so an answer wakes each of them and the
        // predicate picks the one whose slot was filled. It also covers spurious wake-ups.
        m_answered.wait_until(lock, deadline, [&] { return slot->done; });
        // After a time-out this removes the entry, so dispatch() ignores a late answer. After an
        // answer the entry is already gone and nothing happens.
        m_pending.erase(id);
        if (!slot->ok)
            return false;
        *reply = slot->reply;
        return true;
    }

    // Sends a request whose answer the reader thread hands to `then` (null
    // when the connection broke first).
    void post(QCborMap m, std::function<void(const QCborMap*)> then)
    {
        // Meant for the reader thread, which cannot use call(): it would wait for an answer that
        // only it can read. The callback runs with m_mutex held and so must not call call(),
        // post() or connected().
        std::unique_lock<std::mutex> lock(m_mutex);
        // Without a connection the callback is dropped and does not run at all.
        if (m_fd < 0)
            return;
        const uint64_t id = m_nextId++;
        m.insert(QLatin1String("id"), qint64(id));
        // The entry stays until its answer comes or run() ends the connection and passes null;
        // there is no time limit here.
        m_pending[id] = std::move(then);
        send(m_fd, m);
    }

    void addMatch(const std::shared_ptr<MatchNote>& note)
    {
        // The list holds the note strongly. After its handle is released it stays listed,
        // inactive, until resubscribe() next clears the list.
        std::lock_guard<std::mutex> lock(m_notesMutex);
        m_matches.push_back(note);
    }
    void addInterest(const std::shared_ptr<InterestNote>& note)
    {
        std::lock_guard<std::mutex> lock(m_notesMutex);
        m_interests.push_back(note);
    }

    // Adds the services of a match answer to the note; with `notify` the
    // note's callback runs when any was new.
    void deliverMatches(const std::shared_ptr<MatchNote>& note, const QCborArray& services, bool notify)
    {
        bool added = false;
        {
            std::lock_guard<std::mutex> lock(m_notesMutex);
            for (const QCborValue& v : services) {
                const QCborMap e = v.toMap();
                const QCborValue sidValue = e.value(QLatin1String("sid"));
                if (!sidValue.isInteger())
                    continue;
                const uint64_t sid = uint64_t(sidValue.toInteger());
                // The same service can come in an answer and in a push. If service 5 is in both,
                // the second insert fails and the iterator gets one handle.
                if (!note->seen.insert(sid).second)
                    continue;
                // The reference this returns belongs to the iterator from here on.
                const io_object_t h = table().service(sid, e.value(QLatin1String("name")).toString().toStdString(),
                                                      e.value(QLatin1String("class")).toString().toStdString());
                std::lock_guard<std::mutex> l(note->mutex);
                note->items.push_back(h);
                added = true;
            }
        }
        // One callback covers the whole batch, so the caller has to fetch from the iterator until
        // it returns 0. It is queued after the locks are released.
        if (added && notify && note->active && note->callback) {
            // The queued call must not keep the note alive. If the caller releases the iterator
            // before the block runs, either the pointer is gone or active is false.
            std::weak_ptr<MatchNote> weak = note;
            note->port->deliver(
                [weak] {
                    if (auto n = weak.lock(); n && n->active)
                        n->callback(n->refcon, n->handle);
                },
                note->port);
        }
    }

private:
    // Where the reader thread leaves the answer for a waiting call(); read and written under
    // m_mutex.
    struct Pending
    {
        bool done = false;
        bool ok = false;
        QCborMap reply;
    };

    // Body of the registry thread: connect, subscribe again, read until the connection ends, fail
    // and terminate what depended on it, pause, and start over.
    void run()
    {
        for (;;) {
            const int fd = connectSocket();
            if (fd < 0) {
                OrvClock::sleepMs(kRetryMs);
                continue;
            }
            {
                // Must come before resubscribe(), because post() drops requests while m_fd is
                // negative.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_fd = fd;
            }
            resubscribe();
            // New for each connection, so that half a message from the old socket is not joined to
            // bytes of the new one.
            Reader reader;
            std::deque<int> fds;
            while (receive(fd, reader, fds, -1)) {
                // No message of this connection uses a descriptor; any that come along are closed
                // so they do not pile up.
                for (int f : fds)
                    close(f);
                fds.clear();
                QCborMap m;
                while (reader.next(&m, nullptr) == Reader::Message)
                    if (!dispatch(m))
                        break;
                if (reader.failed())
                    break;
            }
            // The driver program went away (or spoke nonsense): every
            // service it had is terminated, every waiting request fails.
            std::map<uint64_t, std::function<void(const QCborMap*)>> pending;
            {
                // Clearing m_fd, taking the waiting requests and closing the socket form one step
                // under the lock. No new request can then join a list that has already been
                // emptied, and post() cannot send on the closed descriptor.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_fd = -1;
                pending.swap(m_pending);
                close(fd);
            }
            for (auto& [id, then] : pending) {
                // The callbacks write to slots that waiters read under this mutex.
                std::lock_guard<std::mutex> lock(m_mutex);
                then(nullptr);
            }
            m_answered.notify_all();
            // Besides marking services, this takes their ids out of the seen sets, so the same ids
            // count as new when a later connection reports them.
            terminateAll();
            OrvClock::sleepMs(kRetryMs);
        }
    }

    // Renews the match subscriptions on a new connection and sweeps out notes whose iterator was
    // released.
    void resubscribe()
    {
        std::vector<std::shared_ptr<MatchNote>> matches;
        {
            std::lock_guard<std::mutex> lock(m_notesMutex);
            m_matches.erase(std::remove_if(m_matches.begin(), m_matches.end(),
                                           [](const std::shared_ptr<MatchNote>& n) { return !n->active; }),
                            m_matches.end());
            // Works on a copy because post() takes m_mutex. Answer callbacks take m_notesMutex
            // while m_mutex is held, so taking the two in the opposite order here could deadlock.
            matches = m_matches;
        }
        for (const auto& note : matches) {
            QCborMap m = request("publish");
            m.insert(QLatin1String("name"), QString::fromStdString(note->name));
            std::weak_ptr<MatchNote> weak = note;
            // Runs on the reader thread. It notifies, unlike the first subscription, because the
            // caller got its iterator long before and has no other sign of new services.
            post(m, [this, weak](const QCborMap* r) {
                if (auto n = weak.lock(); n && r)
                    deliverMatches(n, r->value(QLatin1String("services")).toArray(), true);
            });
        }
    }

    // False when the message does not belong on this connection.
    bool dispatch(const QCborMap& m)
    {
        const QString kind = m.value(QLatin1String("k")).toString();
        if (kind == QLatin1String("reply")) {
            const uint64_t id = uint64_t(m.value(QLatin1String("id")).toInteger());
            std::function<void(const QCborMap*)> then;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                auto it = m_pending.find(id);
                if (it == m_pending.end())
                    return true; // an answer that came too late
                // Moved out and erased before it is called, so each callback runs at most once.
                then = std::move(it->second);
                m_pending.erase(it);
                // Synchronous waiters read their slot under the lock.
                then(&m);
            }
            m_answered.notify_all();
            return true;
        }
        if (kind == QLatin1String("published")) {
            const QString name = m.value(QLatin1String("name")).toString();
            std::vector<std::shared_ptr<MatchNote>> matches;
            {
                std::lock_guard<std::mutex> lock(m_notesMutex);
                // Several notes may wait for the same name; each gets its own reference to the
                // service.
                for (const auto& n : m_matches)
                    if (n->active && QString::fromStdString(n->name) == name)
                        matches.push_back(n);
            }
            // A push has the same "sid", "name" and "class" fields as an entry of a match answer,
            // so a list of one lets deliverMatches() handle both.
            QCborArray one;
            one.append(m);
            for (const auto& n : matches)
                deliverMatches(n, one, true);
            return true;
        }
        if (kind == QLatin1String("terminated")) {
            const QCborValue sid = m.value(QLatin1String("sid"));
            // Tested because toInteger() gives 0 for a missing value, which would then be taken
            // for the service id 0.
            if (sid.isInteger())
                terminate(uint64_t(sid.toInteger()));
            return true;
        }
        if (kind == QLatin1String("changed")) {
            const QCborValue sid = m.value(QLatin1String("sid"));
            if (sid.isInteger())
                propertiesChanged(uint64_t(sid.toInteger()));
            return true;
        }
        return false;
    }

    void propertiesChanged(uint64_t sid)
    {
        // The notes are collected under the lock and delivered after it, so the port's mutex is
        // not taken inside m_notesMutex.
        std::vector<std::shared_ptr<InterestNote>> notes;
        {
            std::lock_guard<std::mutex> lock(m_notesMutex);
            for (const auto& n : m_interests)
                if (n->sid == sid && n->active)
                    notes.push_back(n);
        }
        for (const auto& note : notes) {
            std::weak_ptr<InterestNote> weak = note;
            note->port->deliver(
                [weak] {
                    if (auto n = weak.lock(); n && n->active)
                        n->callback(n->refcon, n->service, kIOMessageServicePropertyChange, nullptr);
                },
                note->port);
        }
    }

    // Ends a service for this process: its id is freed, its object marked, and its interest notes
    // get their last message. Handles stay in the table until released, but calls on them return
    // kIOReturnNotAttached.
    void terminate(uint64_t sid)
    {
        if (auto s = table().forget(sid))
            s->terminated = true;
        std::vector<std::shared_ptr<InterestNote>> notes;
        {
            std::lock_guard<std::mutex> lock(m_notesMutex);
            // Lets a later publication with the same id reach these iterators again.
            for (auto& n : m_matches)
                n->seen.erase(sid);
            // Termination is the last message for a service, so its notes leave the list. Inactive
            // notes of other services are swept out in the same pass.
            for (auto it = m_interests.begin(); it != m_interests.end();) {
                if ((*it)->sid == sid || !(*it)->active) {
                    if ((*it)->sid == sid)
                        notes.push_back(*it);
                    it = m_interests.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& note : notes) {
            std::weak_ptr<InterestNote> weak = note;
            note->port->deliver(
                [weak] {
                    if (auto n = weak.lock(); n && n->active)
                        n->callback(n->refcon, n->service, kIOMessageServiceIsTerminated, nullptr);
                },
                note->port);
        }
    }

    void terminateAll()
    {
        // The ids are collected first because terminate() takes m_notesMutex and edits
        // m_interests. The set joins an id found both in the table and in a note.
        std::set<uint64_t> sids;
        for (const auto& o : table().all())
            if (auto s = std::dynamic_pointer_cast<Service>(o); s && !s->terminated)
                sids.insert(s->sid);
        {
            std::lock_guard<std::mutex> lock(m_notesMutex);
            for (const auto& n : m_interests)
                sids.insert(n->sid);
        }
        for (uint64_t sid : sids)
            terminate(sid);
    }

    std::mutex m_mutex; // guards m_fd, m_nextId, m_pending
    std::condition_variable m_answered;
    int m_fd = -1;
    // Goes on counting across connections, so request numbers are not used twice.
    uint64_t m_nextId = 1;
    std::map<uint64_t, std::function<void(const QCborMap*)>> m_pending;

    // May be taken while m_mutex is held, as answer callbacks do, but not the other way round. The
    // table's and a note's mutex come after it.
    std::mutex m_notesMutex; // guards the notes and their seen sets
    std::vector<std::shared_ptr<MatchNote>> m_matches;
    // Not subscribed again on a new connection: losing the old one terminated their services and
    // emptied the list.
    std::vector<std::shared_ptr<InterestNote>> m_interests;
};

// Reads the service name from a matching dictionary. A missing key or a value that is not a string
// gives an empty name, which the callers refuse as a bad argument.
std::string matchName(CFDictionaryRef matching)
{
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, kIONameMatchKey, kCFStringEncodingUTF8);
    CFTypeRef v = CFDictionaryGetValue(matching, key);
    CFRelease(key);
    if (!v || CFGetTypeID(v) != CFStringGetTypeID())
        return {};
    std::vector<char> buffer(size_t(CFStringGetLength(static_cast<CFStringRef>(v))) + 1);
    CFStringGetCString(static_cast<CFStringRef>(v), buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8);
    return buffer.data();
}

// Makes a fixed list of the given services, each with a reference of its own. No services still
// gives a valid handle, which the caller has to release.
io_iterator_t iteratorOf(const QCborArray& services)
{
    auto it = std::make_shared<Iterator>();
    for (const QCborValue& v : services) {
        const QCborMap e = v.toMap();
        if (!e.value(QLatin1String("sid")).isInteger())
            continue;
        it->items.push_back(table().service(uint64_t(e.value(QLatin1String("sid")).toInteger()),
                                            e.value(QLatin1String("name")).toString().toStdString(),
                                            e.value(QLatin1String("class")).toString().toStdString()));
    }
    return table().add(it);
}

// One request and its answer on a user-client connection.
kern_return_t connectionCall(Connection& c, QCborMap m, QCborMap* reply, int* fd)
{
    ++g_userClientRequests;
    ++t_userClientRequests;
    // Held through the wait for the answer, so calls on one connection run one after another while
    // other connections go on.
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.fd < 0)
        return kIOReturnNotAttached;
    const uint64_t id = c.nextId++;
    m.insert(QLatin1String("id"), qint64(id));
    // After a failed send or a wrong message the state of the stream is unknown, so the connection
    // is given up. Its mappings stay until closeAll().
    auto broken = [&c] {
        close(c.fd);
        c.fd = -1;
        for (int f : c.fds)
            close(f);
        c.fds.clear();
        return kIOReturnNotAttached;
    };
    if (!send(c.fd, m))
        return broken();
    // One deadline for the whole exchange, so that partial reads and skipped old answers do not
    // extend it. If 1500 of 2000 ms are gone, the next receive gets 500.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(requestTimeoutMs());
    for (;;) {
        QCborMap r;
        // The reader is asked before the socket, since an earlier receive may already have brought
        // in a complete message.
        const Reader::Result got = c.reader.next(&r, nullptr);
        if (got == Reader::Error)
            return broken();
        if (got == Reader::Message) {
            if (r.value(QLatin1String("k")).toString() != QLatin1String("reply"))
                return broken();
            // If request 4 timed out and its answer arrives while request 5 waits, the ids differ
            // and the loop reads on.
            if (uint64_t(r.value(QLatin1String("id")).toInteger()) != id)
                continue; // the answer of a request that timed out
            // The caller owns the descriptor it gets; -1 says that none came with the answer.
            if (fd) {
                *fd = -1;
                if (!c.fds.empty()) {
                    *fd = c.fds.front();
                    c.fds.pop_front();
                }
            }
            // Left in the list, these would be taken for the descriptor of the next answer.
            for (int f : c.fds)
                close(f);
            c.fds.clear();
            *reply = r;
            return kIOReturnSuccess;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A time-out leaves the socket open, because the late answer can be told apart by its id.
        if (left.count() <= 0)
            return kIOReturnTimeout;
        bool timedOut = false;
        if (!receive(c.fd, c.reader, c.fds, int(left.count()), &timedOut))
            return timedOut ? kIOReturnTimeout : broken();
    }
}

// The driver program's own result, apart from whether the exchange worked. An answer without a
// numeric status counts as kIOReturnError.
kern_return_t statusOf(const QCborMap& reply)
{
    const QCborValue s = reply.value(QLatin1String("status"));
    return s.isInteger() ? kern_return_t(s.toInteger()) : kIOReturnError;
}

} // namespace

// ---------------------------------------------------------------- the calls

task_port_t mach_task_self()
{
    // The calls here that take a task port ignore it, so a constant is enough.
    return 1;
}

kern_return_t IOMasterPort(mach_port_t, mach_port_t* mainPort)
{
    if (!mainPort)
        return kIOReturnBadArgument;
    *mainPort = kIOMainPortDefault;
    // Starts the connection early, before the first call that needs an answer. Success here does
    // not mean that the driver program was reached.
    Registry::instance();
    return kIOReturnSuccess;
}

// The new port has no queue. Notifications are dropped until IONotificationPortSetDispatchQueue()
// gives it one.
IONotificationPortRef IONotificationPortCreate(mach_port_t)
{
    Registry::instance();
    auto* ref = new IONotificationPort;
    ref->port = std::make_shared<Port>();
    return ref;
}

void IONotificationPortDestroy(IONotificationPortRef port)
{
    if (!port)
        return;
    dispatch_queue_t queue = nullptr;
    {
        // Setting the flag stops blocks that are already queued, and taking the queue away stops
        // new ones. The Port itself remains for the notes that share it.
        std::lock_guard<std::mutex> lock(port->port->mutex);
        port->port->destroyed = true;
        queue = port->port->queue;
        port->port->queue = nullptr;
    }
    if (queue)
        dispatch_release(queue);
    delete port;
}

void IONotificationPortSetDispatchQueue(IONotificationPortRef port, dispatch_queue_t queue)
{
    if (!port)
        return;
    // The new queue is retained before the old one is released, so setting the same queue again
    // cannot drop its last reference.
    if (queue)
        dispatch_retain(queue);
    dispatch_queue_t old = nullptr;
    {
        std::lock_guard<std::mutex> lock(port->port->mutex);
        old = port->port->queue;
        port->port->queue = queue;
    }
    if (old)
        dispatch_release(old);
}

// The dictionary belongs to the caller until it is passed to one of the two matching functions,
// which release it.
CFMutableDictionaryRef IOServiceNameMatching(const char* name)
{
    if (!name)
        return nullptr;
    CFMutableDictionaryRef d = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, nullptr, nullptr);
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, kIONameMatchKey, kCFStringEncodingUTF8);
    CFStringRef value = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
    CFDictionarySetValue(d, key, value);
    CFRelease(key);
    CFRelease(value);
    return d;
}

kern_return_t IOServiceAddMatchingNotification(IONotificationPortRef port, const char* type, CFDictionaryRef matching,
                                               IOServiceMatchingCallback callback, void* refcon,
                                               io_iterator_t* notification)
{
    // The dictionary is used up even when the call fails, so the name is read and the dictionary
    // released before the arguments are checked.
    const std::string name = matching ? matchName(matching) : std::string();
    if (matching)
        CFRelease(matching);
    if (!port || !type || !callback || !notification || name.empty())
        return kIOReturnBadArgument;
    if (std::string(type) != kIOFirstPublishNotification)
        return kIOReturnUnsupported;
    auto note = std::make_shared<MatchNote>();
    note->port = port->port;
    note->name = name;
    note->callback = callback;
    note->refcon = refcon;
    *notification = table().add(note);
    Registry& registry = Registry::instance();
    // Registered before the request goes out, so a service published meanwhile is not missed. If
    // the answer names it too, the seen set drops the repeat.
    registry.addMatch(note);
    QCborMap m = request("publish");
    m.insert(QLatin1String("name"), QString::fromStdString(name));
    QCborMap reply;
    // Without a driver program the iterator starts empty; the connection,
    // once made, subscribes again and publishes what it finds.
    if (registry.call(m, &reply))
        registry.deliverMatches(note, reply.value(QLatin1String("services")).toArray(), false);
    return kIOReturnSuccess;
}

kern_return_t IOServiceAddInterestNotification(IONotificationPortRef port, io_service_t service,
                                               const char* interestType, IOServiceInterestCallback callback,
                                               void* refcon, io_object_t* notification)
{
    if (!port || !interestType || !callback || !notification)
        return kIOReturnBadArgument;
    if (std::string(interestType) != kIOGeneralInterest)
        return kIOReturnUnsupported;
    auto s = table().get<Service>(service);
    if (!s)
        return kIOReturnBadArgument;
    // The Service object remains as long as handles to it do, so termination has to be tested
    // separately from the lookup.
    if (s->terminated)
        return kIOReturnNotAttached;
    auto note = std::make_shared<InterestNote>();
    note->port = port->port;
    note->sid = s->sid;
    // Given back by the note's destructor, also when one of the returns below drops the note.
    table().retain(service);
    note->service = service;
    note->callback = callback;
    note->refcon = refcon;
    Registry& registry = Registry::instance();
    QCborMap m = request("interest");
    m.insert(QLatin1String("sid"), qint64(s->sid));
    QCborMap reply;
    if (!registry.call(m, &reply))
        return kIOReturnNotResponding;
    if (const kern_return_t r = statusOf(reply); r != kIOReturnSuccess)
        return r;
    // Added only once the driver program has accepted the request; a refused one leaves nothing
    // behind.
    registry.addInterest(note);
    *notification = table().add(note);
    return kIOReturnSuccess;
}

// Returns 0 for an empty iterator as well as for a handle that is not an iterator. A
// notification's iterator can have new items again after it returned 0.
io_object_t IOIteratorNext(io_iterator_t iterator)
{
    auto it = table().get<Iterator>(iterator);
    if (!it)
        return 0;
    std::lock_guard<std::mutex> lock(it->mutex);
    if (it->items.empty())
        return 0;
    const io_object_t h = it->items.front();
    it->items.pop_front();
    return h; // the iterator's reference goes to the caller
}

kern_return_t IOServiceGetMatchingServices(mach_port_t, CFDictionaryRef matching, io_iterator_t* existing)
{
    const std::string name = matching ? matchName(matching) : std::string();
    if (matching)
        CFRelease(matching);
    if (!existing || name.empty())
        return kIOReturnBadArgument;
    QCborMap m = request("match");
    m.insert(QLatin1String("name"), QString::fromStdString(name));
    QCborMap reply;
    // Fails without a connection, unlike a matching notification, since nothing would fill this
    // iterator later.
    if (!Registry::instance().call(m, &reply))
        return kIOReturnNotResponding;
    *existing = iteratorOf(reply.value(QLatin1String("services")).toArray());
    return kIOReturnSuccess;
}

// Services have no children or parents here: a known service gives an empty iterator that must
// still be released, anything else is a bad argument.
kern_return_t IORegistryEntryGetChildIterator(io_registry_entry_t entry, const char*, io_iterator_t* iterator)
{
    if (!iterator || !table().get<Service>(entry))
        return kIOReturnBadArgument;
    *iterator = iteratorOf({});
    return kIOReturnSuccess;
}

kern_return_t IORegistryEntryGetParentIterator(io_registry_entry_t entry, const char*, io_iterator_t* iterator)
{
    return IORegistryEntryGetChildIterator(entry, nullptr, iterator);
}

kern_return_t IORegistryEntryCreateCFProperties(io_registry_entry_t entry, CFMutableDictionaryRef* properties,
                                                CFAllocatorRef, uint32_t)
{
    if (!properties)
        return kIOReturnBadArgument;
    auto s = table().get<Service>(entry);
    if (!s)
        return kIOReturnBadArgument;
    if (s->terminated)
        return kIOReturnNotAttached;
    QCborMap m = request("properties");
    m.insert(QLatin1String("sid"), qint64(s->sid));
    QCborMap reply;
    if (!Registry::instance().call(m, &reply))
        return kIOReturnNotResponding;
    if (const kern_return_t r = statusOf(reply); r != kIOReturnSuccess)
        return r;
    // Checked so that toCF() is sure to make a dictionary, which the cast below depends on. The
    // caller releases it.
    const QCborValue props = reply.value(QLatin1String("props"));
    if (!props.isMap())
        return kIOReturnError;
    *properties = const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(toCF(props)));
    return kIOReturnSuccess;
}

kern_return_t IOObjectRetain(io_object_t object)
{
    return table().retain(object) ? kIOReturnSuccess : kIOReturnBadArgument;
}

// Also the way to cancel a notification: releasing its last reference makes the note inactive.
kern_return_t IOObjectRelease(io_object_t object)
{
    return table().release(object) ? kIOReturnSuccess : kIOReturnBadArgument;
}

bool IOObjectIsEqualTo(io_object_t a, io_object_t b)
{
    // Equal numbers are equal without a lookup, even for a handle that is no longer known.
    if (a == b)
        return true;
    auto sa = table().get<Service>(a);
    auto sb = table().get<Service>(b);
    // Ids can come back after termination. If service 7 ended and a new service 7 appeared, the
    // old and the new handle are not equal.
    return sa && sb && sa->sid == sb->sid && !sa->terminated && !sb->terminated;
}

// Knows the exact class and the common base IOService, but no classes in between.
bool IOObjectConformsTo(io_object_t object, const char* className)
{
    auto s = table().get<Service>(object);
    if (!s || !className)
        return false;
    return s->cls == className || std::string(className) == "IOService";
}

kern_return_t IOServiceOpen(io_service_t service, task_port_t, uint32_t type, io_connect_t* connect)
{
    if (!connect)
        return kIOReturnBadArgument;
    *connect = 0;
    auto s = table().get<Service>(service);
    if (!s)
        return kIOReturnBadArgument;
    if (s->terminated)
        return kIOReturnNotAttached;
    // Not in the table until the driver program accepts it. On the early returns below the shared
    // pointer goes, and the destructor closes the socket.
    auto c = std::make_shared<Connection>();
    c->fd = connectSocket();
    if (c->fd < 0)
        return kIOReturnNotResponding;
    c->sid = s->sid;
    QCborMap m = request("open");
    m.insert(QLatin1String("sid"), qint64(s->sid));
    m.insert(QLatin1String("type"), qint64(type));
    QCborMap reply;
    kern_return_t r = connectionCall(*c, m, &reply, nullptr);
    // The exchange and the driver program's answer can fail separately; both have to succeed
    // before a handle is given out.
    if (r == kIOReturnSuccess)
        r = statusOf(reply);
    if (r != kIOReturnSuccess)
        return r;
    *connect = table().add(c);
    return kIOReturnSuccess;
}

kern_return_t IOServiceClose(io_connect_t connect)
{
    auto c = table().get<Connection>(connect);
    if (!c)
        return kIOReturnBadArgument;
    // Closes at once, even if the handle was retained elsewhere. Addresses from
    // IOConnectMapMemory64() are invalid after this, and calls through a remaining reference
    // return kIOReturnNotAttached.
    c->closeAll();
    table().release(connect);
    return kIOReturnSuccess;
}

kern_return_t IOConnectMapMemory64(io_connect_t connect, uint32_t memoryType, task_port_t,
                                   mach_vm_address_t* atAddress, mach_vm_size_t* ofSize, uint32_t)
{
    if (!atAddress || !ofSize)
        return kIOReturnBadArgument;
    auto c = table().get<Connection>(connect);
    if (!c)
        return kIOReturnBadArgument;
    QCborMap m = request("map");
    m.insert(QLatin1String("type"), qint64(memoryType));
    QCborMap reply;
    int fd = -1;
    kern_return_t r = connectionCall(*c, m, &reply, &fd);
    if (r == kIOReturnSuccess)
        r = statusOf(reply);
    const QCborValue sizeValue = reply.value(QLatin1String("size"));
    // A successful status is not enough: the answer must bring a descriptor and a size above zero,
    // as mmap refuses a length of 0.
    if (r == kIOReturnSuccess && (fd < 0 || !sizeValue.isInteger() || sizeValue.toInteger() <= 0))
        r = kIOReturnNoMemory;
    void* address = MAP_FAILED;
    size_t size = 0;
    if (r == kIOReturnSuccess) {
        size = size_t(sizeValue.toInteger());
        struct stat st{};
        // A file smaller than announced would fault on access: refused.
        if (fstat(fd, &st) != 0 || uint64_t(st.st_size) < uint64_t(size))
            r = kIOReturnNoMemory;
        else
            address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (r == kIOReturnSuccess && address == MAP_FAILED)
            r = kIOReturnNoMemory;
    }
    // A mapping stays valid without its descriptor, so it is closed on success and failure alike.
    if (fd >= 0)
        close(fd);
    if (r != kIOReturnSuccess)
        return r;
    {
        // connectionCall() has released this mutex by now, so it is taken again for the list,
        // which closeAll() and unmapping also change.
        std::lock_guard<std::mutex> lock(c->mutex);
        c->mappings.push_back({memoryType, address, size});
    }
    *atAddress = mach_vm_address_t(reinterpret_cast<uintptr_t>(address));
    *ofSize = size;
    return kIOReturnSuccess;
}

kern_return_t IOConnectUnmapMemory64(io_connect_t connect, uint32_t memoryType, task_port_t,
                                     mach_vm_address_t atAddress)
{
    auto c = table().get<Connection>(connect);
    if (!c)
        return kIOReturnBadArgument;
    std::lock_guard<std::mutex> lock(c->mutex);
    // Only a region recorded for this connection, with both type and address equal, is unmapped;
    // any other address is a bad argument.
    for (auto it = c->mappings.begin(); it != c->mappings.end(); ++it)
        if (it->type == memoryType && reinterpret_cast<uintptr_t>(it->address) == atAddress) {
            munmap(it->address, it->size);
            c->mappings.erase(it);
            return kIOReturnSuccess;
        }
    return kIOReturnBadArgument;
}

kern_return_t IOConnectCallMethod(io_connect_t connect, uint32_t selector, const uint64_t* input, uint32_t inputCount,
                                  const void* inputStruct, size_t inputStructCount, uint64_t* output,
                                  uint32_t* outputCount, void* outputStruct, size_t* outputStructCount)
{
    auto c = table().get<Connection>(connect);
    if (!c)
        return kIOReturnBadArgument;
    // Both counts work in two directions: the room on entry, the number written on return. A null
    // count means no room, and that output is left out.
    const uint32_t outRoom = outputCount ? *outputCount : 0;
    const size_t structRoom = outputStructCount ? *outputStructCount : 0;
    // Each non-zero count needs its pointer. Too large a room for the output structure is not
    // refused but reduced in the request below.
    if (inputCount > kMaxScalars || (inputCount && !input) || inputStructCount > kMaxStructure
        || (inputStructCount && !inputStruct) || outRoom > kMaxScalars || (outRoom && !output)
        || (structRoom && !outputStruct))
        return kIOReturnBadArgument;
    QCborMap m = request("call");
    m.insert(QLatin1String("sel"), qint64(selector));
    QCborArray in;
    for (uint32_t i = 0; i < inputCount; ++i)
        in.append(scalar(input[i]));
    m.insert(QLatin1String("in"), in);
    m.insert(QLatin1String("st"), QByteArray(static_cast<const char*>(inputStruct), qsizetype(inputStructCount)));
    m.insert(QLatin1String("outN"), qint64(outRoom));
    m.insert(QLatin1String("stN"), qint64(std::min<size_t>(structRoom, kMaxStructure)));
    QCborMap reply;
    const kern_return_t r = connectionCall(*c, m, &reply, nullptr);
    // When the exchange fails, the output buffers and counts are left as they were.
    if (r != kIOReturnSuccess)
        return r;
    const QCborArray out = reply.value(QLatin1String("out")).toArray();
    const QByteArray st = reply.value(QLatin1String("st")).toByteArray();
    if (outputCount) {
        // Three values in the answer with room for two writes two and sets the count to 2.
        const uint32_t n = std::min<uint32_t>(uint32_t(out.size()), outRoom);
        for (uint32_t i = 0; i < n; ++i)
            output[i] = scalarOf(out.at(i));
        *outputCount = n;
    }
    if (outputStructCount) {
        const size_t n = std::min<size_t>(size_t(st.size()), structRoom);
        // With nothing to copy, outputStruct may be null, which memcpy must not be given.
        if (n)
            std::memcpy(outputStruct, st.constData(), n);
        *outputStructCount = n;
    }
    // Read last, so the outputs are filled in even when the driver program reports an error.
    return statusOf(reply);
}

// Carries only an index and brings back only a status; it goes through the same exchange as
// IOConnectCallMethod().
kern_return_t IOConnectTrap0(io_connect_t connect, uint32_t index)
{
    auto c = table().get<Connection>(connect);
    if (!c)
        return kIOReturnBadArgument;
    QCborMap m = request("trap");
    m.insert(QLatin1String("index"), qint64(index));
    QCborMap reply;
    const kern_return_t r = connectionCall(*c, m, &reply, nullptr);
    return r != kIOReturnSuccess ? r : statusOf(reply);
}

kern_return_t IOConnectSetNotificationPort(io_connect_t connect, uint32_t, mach_port_t, uintptr_t)
{
    auto c = table().get<Connection>(connect);
    if (!c)
        return kIOReturnBadArgument;
    std::lock_guard<std::mutex> lock(c->mutex);
    // The driver sends no asynchronous notices; an open connection takes the port.
    return c->fd >= 0 ? kIOReturnSuccess : kIOReturnNotAttached;
}

uint64_t IOKitStandIn::userClientRequests()
{
    return g_userClientRequests.load();
}

// Counts only the calling thread's requests, so a difference between two readings is not disturbed
// by other threads.
uint64_t IOKitStandIn::userClientRequestsOnThisThread()
{
    return t_userClientRequests;
}

// Like any use of the registry, the first call starts its thread, so it will usually report false
// at that point.
bool IOKitStandIn::registryConnected()
{
    return Registry::instance().connected();
}

// One map from type to address for each connection in the table, in order of their handles. A
// closed connection that is still retained shows up as an empty map.
std::vector<std::map<uint32_t, void*>> IOKitStandIn::connectionMappings()
{
    std::vector<std::map<uint32_t, void*>> out;
    for (const auto& o : table().all())
        if (auto c = std::dynamic_pointer_cast<Connection>(o)) {
            // Can wait for a request in progress on that connection; the table is not locked
            // meanwhile, so other calls go on.
            std::lock_guard<std::mutex> lock(c->mutex);
            std::map<uint32_t, void*> mapped;
            // If a type was mapped more than once, the latest mapping is the one shown.
            for (const Mapping& m : c->mappings)
                mapped[m.type] = m.address;
            out.push_back(std::move(mapped));
        }
    return out;
}
