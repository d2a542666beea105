// The host's server for other processes: the registry and user-client
// connections of DriverKitWire.h on a Unix-domain socket. Every connection
// has a thread of its own, which is also the queue of its user client.
// Input that breaks the wire closes only the connection it came on. A
// thread whose connection ended waits for the next one, so that nothing
// winds down after its peer saw the close (thread teardown included); a
// thread beyond the idle ones ends instead, and an idle one joins it.

#include "DriverKitServer.h"

#include "DriverKitHost.h"
#include "DriverKitWire.h"
#include "UserSocket.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace DriverKitWire;

namespace {

QCborMap answer(const QCborMap& request)
{
    QCborMap m;
    m.insert(QLatin1String("k"), QLatin1String("reply"));
    m.insert(QLatin1String("id"), request.value(QLatin1String("id")));
    return m;
}

bool isUInt(const QCborValue& v)
{
    return v.isInteger();
}

QCborMap serviceEntry(IOService* s)
{
    QCborMap e;
    e.insert(QLatin1String("sid"), qint64(s->objectId()));
    e.insert(QLatin1String("name"), QString::fromUtf8(s->className()));
    e.insert(QLatin1String("class"), QString::fromUtf8(s->className()));
    return e;
}

} // namespace

struct DriverKitServer::Connection
{
    int fd = -1;
    uid_t uid = 0;
    pid_t pid = 0;
    std::mutex sendMutex; // guards fd's writes and its closing
    // Only the connection's own thread touches these.
    IOService* service = nullptr; // of the user client, retained
    uint64_t serviceId = 0;
    IOUserClient* client = nullptr;

    bool reply(const QCborMap& m, int passFd = -1)
    {
        std::lock_guard<std::mutex> lock(sendMutex);
        return send(fd, m, passFd);
    }
};

struct DriverKitServer::Worker
{
    std::thread thread;
    std::condition_variable wake; // with m_mutex: a connection handed over, a worker to join, the stop
    std::shared_ptr<Connection> next; // guarded by m_mutex
};

DriverKitServer::DriverKitServer(DriverKitHost* host) : m_host(host) {}

DriverKitServer::~DriverKitServer()
{
    stop();
}

bool DriverKitServer::listen(const std::string& path, std::string* error, bool* another)
{
    if (another)
        *another = false;
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof(addr.sun_path)) {
        if (error)
            *error = "socket path empty or too long: " + path;
        return false;
    }
    // The folder belongs to the user alone: one that another user made or
    // can write into is refused, so that no one else can put a socket there.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (!UserSocket::prepareFolder(folder, error))
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

    // A socket that answers belongs to a running driver program; one that
    // does not is stale and replaced.
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0) {
        const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool answered = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        std::string whose;
        const bool own = answered && UserSocket::peerIsOwnUser(probe, path, &whose);
        if (probe >= 0)
            close(probe);
        if (answered) {
            if (another)
                *another = own;
            if (error)
                *error = own ? "another driver program serves " + path : whose;
            return false;
        }
        if (!S_ISSOCK(st.st_mode)) {
            if (error)
                *error = path + " exists and is not a socket";
            return false;
        }
        unlink(path.c_str());
    }
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || chmod(path.c_str(), 0600) != 0 || ::listen(m_listen, 16) != 0) {
        if (error)
            *error = "cannot listen on " + path + ": " + std::strerror(errno);
        if (m_listen >= 0)
            close(m_listen);
        m_listen = -1;
        return false;
    }
    m_path = path;
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void DriverKitServer::acceptLoop()
{
    int reserve = UserSocket::reserveDescriptor();
    for (;;) {
        bool refused = false;
        const int fd = UserSocket::acceptOrRefuse(m_listen, SOCK_CLOEXEC, &reserve, &refused);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE) {
                // Out of descriptors: one connection was refused (or none could
                // be); the server listens on once some are free again.
                if (refused)
                    os_log(OS_LOG_DEFAULT, "DriverKitHost: out of descriptors, refused a connection\n");
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            break; // the listening socket was shut down
        }
        ucred cred{};
        socklen_t len = sizeof cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
            close(fd);
            continue;
        }
        serveSocket(fd, cred.uid, cred.pid);
    }
    if (reserve >= 0)
        close(reserve);
}

void DriverKitServer::serveSocket(int fd, uid_t uid, pid_t pid)
{
    // A peer that stops reading holds no sender up for long.
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    auto c = std::make_shared<Connection>();
    c->fd = fd;
    c->uid = uid;
    c->pid = pid;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) {
        close(fd);
        return;
    }
    m_connections.push_back(c);
    if (!m_idle.empty()) {
        Worker* w = m_idle.back();
        m_idle.pop_back();
        w->next = std::move(c);
        w->wake.notify_one();
        return;
    }
    auto w = std::make_unique<Worker>();
    w->next = std::move(c);
    Worker* worker = w.get();
    w->thread = std::thread([this, worker] { work(worker); });
    m_workers.push_back(std::move(w));
}

void DriverKitServer::work(Worker* w)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        w->wake.wait(lock, [&] { return m_stopping || w->next || !m_ended.empty(); });
        if (!m_ended.empty()) {
            // First, as the one ending is about done.
            std::vector<std::unique_ptr<Worker>> ended = std::move(m_ended);
            m_ended.clear();
            lock.unlock();
            for (auto& e : ended)
                e->thread.join();
            ended.clear();
            lock.lock();
        } else if (w->next) {
            std::shared_ptr<Connection> c = std::move(w->next);
            lock.unlock();
            run(c.get());
            // Everything of the connection goes before its peer sees the close.
            lock.lock();
            m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), c), m_connections.end());
            int fd = -1;
            {
                std::lock_guard<std::mutex> sendLock(c->sendMutex);
                std::swap(fd, c->fd);
            }
            c.reset();
            // Waiting for the next connection before the close, so that a
            // peer that connects again once it saw the close finds this
            // thread; with enough waiting already, this one ends instead
            // and an idle one joins it.
            const bool end = m_stopping || m_idle.size() >= kIdleWorkers;
            if (!end) {
                m_idle.push_back(w);
            } else if (!m_stopping) {
                auto self = std::find_if(m_workers.begin(), m_workers.end(),
                                         [w](const std::unique_ptr<Worker>& o) { return o.get() == w; });
                m_ended.push_back(std::move(*self));
                m_workers.erase(self);
                m_idle.back()->wake.notify_one();
            }
            lock.unlock();
            close(fd);
            if (end)
                return; // w is not touched again
            lock.lock();
        } else {
            return; // the server stops
        }
    }
}

void DriverKitServer::run(Connection* c)
{
    Reader reader;
    std::deque<int> fds;
    std::string reason;
    while (receive(c->fd, reader, fds, -1)) {
        // Nothing arrives with a descriptor from a client.
        for (int fd : fds)
            close(fd);
        fds.clear();
        QCborMap m;
        Reader::Result r;
        bool ok = true;
        while (ok && (r = reader.next(&m, &reason)) == Reader::Message)
            ok = handle(c, m, &reason);
        if (!ok || reader.failed())
            break;
    }
    if (!reason.empty())
        os_log(OS_LOG_DEFAULT, "DriverKitHost: closed a connection of pid %d: %s\n", int(c->pid), reason.c_str());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_publishSubs.erase(std::remove_if(m_publishSubs.begin(), m_publishSubs.end(),
                                           [c](const PublishSub& s) { return s.connection == c; }),
                            m_publishSubs.end());
        m_interestSubs.erase(std::remove_if(m_interestSubs.begin(), m_interestSubs.end(),
                                            [c](const InterestSub& s) { return s.connection == c; }),
                             m_interestSubs.end());
        m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), c), m_clients.end());
    }
    // The client closed or died: its user client stops.
    if (c->client) {
        m_host->closeUserClient(c->client);
        c->client = nullptr;
    }
    OSSafeReleaseNULL(c->service);
}

bool DriverKitServer::handle(Connection* c, const QCborMap& m, std::string* reason)
{
    const QString kind = m.value(QLatin1String("k")).toString();
    QCborMap a = answer(m);
    auto refuse = [&](const char* why) {
        *reason = why;
        return false;
    };
    if (kind == QLatin1String("match") || kind == QLatin1String("publish")) {
        const QCborValue nameValue = m.value(QLatin1String("name"));
        if (!nameValue.isString())
            return refuse("match without a name");
        const std::string name = nameValue.toString().toStdString();
        QCborArray list;
        {
            // Under the lock, so that no publication slips between the
            // list and the subscription.
            std::lock_guard<std::mutex> lock(m_mutex);
            std::vector<IOService*> services = m_host->copyServices(name);
            for (IOService* s : services) {
                list.append(serviceEntry(s));
                s->release();
            }
            if (kind == QLatin1String("publish"))
                m_publishSubs.push_back({c, name});
        }
        a.insert(QLatin1String("services"), list);
        return c->reply(a);
    }
    if (kind == QLatin1String("interest") || kind == QLatin1String("properties")) {
        const QCborValue sid = m.value(QLatin1String("sid"));
        if (!isUInt(sid))
            return refuse("request without a service id");
        IOService* s = m_host->copyService(uint64_t(sid.toInteger()));
        if (!s) {
            a.insert(QLatin1String("status"), qint64(kIOReturnNotFound));
            return c->reply(a);
        }
        if (kind == QLatin1String("interest")) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_interestSubs.push_back({c, s->objectId()});
        } else {
            QCborMap props;
            props.insert(QLatin1String("IOName"), QString::fromUtf8(s->className()));
            props.insert(QLatin1String("IOClass"), QString::fromUtf8(s->className()));
            QCborMap user;
            OSDictionary* d = s->CopyProperties();
            for (const auto& [key, value] : d->values()) {
                if (const auto* n = std::get_if<uint64_t>(&value))
                    user.insert(QString::fromStdString(key), qint64(*n));
                else
                    user.insert(QString::fromStdString(key), QString::fromStdString(std::get<std::string>(value)));
            }
            d->release();
            props.insert(QLatin1String("IOUserServiceProperties"), user);
            a.insert(QLatin1String("props"), props);
        }
        s->release();
        a.insert(QLatin1String("status"), qint64(kIOReturnSuccess));
        return c->reply(a);
    }
    if (kind == QLatin1String("open")) {
        const QCborValue sid = m.value(QLatin1String("sid"));
        const QCborValue type = m.value(QLatin1String("type"));
        if (!isUInt(sid) || !isUInt(type))
            return refuse("open without a service id and a type");
        if (c->client)
            return refuse("a second open on one connection");
        kern_return_t r = kIOReturnNotFound;
        if (IOService* s = m_host->copyService(uint64_t(sid.toInteger()))) {
            IOUserClient* client = nullptr;
            r = m_host->openUserClient(s, uint32_t(type.toInteger()), c->uid, c->pid, &client);
            if (r == kIOReturnSuccess) {
                std::lock_guard<std::mutex> lock(m_mutex);
                c->client = client;
                c->service = s;
                c->serviceId = s->objectId();
                m_clients.push_back(c);
            } else {
                s->release();
            }
        }
        a.insert(QLatin1String("status"), qint64(r));
        return c->reply(a);
    }
    if (kind == QLatin1String("call")) {
        if (!c->client)
            return refuse("a call before an open");
        const QCborValue sel = m.value(QLatin1String("sel"));
        const QCborArray in = m.value(QLatin1String("in")).toArray();
        const QByteArray st = m.value(QLatin1String("st")).toByteArray();
        const QCborValue outN = m.value(QLatin1String("outN"));
        const QCborValue stN = m.value(QLatin1String("stN"));
        if (!isUInt(sel) || !isUInt(outN) || !isUInt(stN) || in.size() > kMaxScalars
            || uint64_t(outN.toInteger()) > kMaxScalars || st.size() > qsizetype(kMaxStructure)
            || uint64_t(stN.toInteger()) > kMaxStructure)
            return refuse("a call out of bounds");
        uint64_t scalarsIn[kMaxScalars] = {};
        uint64_t scalarsOut[kMaxScalars] = {};
        for (qsizetype i = 0; i < in.size(); ++i) {
            if (!in.at(i).isInteger())
                return refuse("a scalar that is not an integer");
            scalarsIn[i] = scalarOf(in.at(i));
        }
        IOUserClientMethodArguments args;
        args.scalarInput = scalarsIn;
        args.scalarInputCount = uint32_t(in.size());
        args.scalarOutput = scalarsOut;
        args.scalarOutputCount = uint32_t(outN.toInteger());
        args.structureInput = st.isEmpty() ? nullptr : st.constData();
        args.structureInputSize = uint32_t(st.size());
        const kern_return_t r = c->client->ExternalMethod(uint64_t(sel.toInteger()), &args, nullptr, nullptr, nullptr);
        QCborArray out;
        for (uint32_t i = 0; i < std::min<uint32_t>(args.scalarOutputCount, kMaxScalars); ++i)
            out.append(scalar(scalarsOut[i]));
        a.insert(QLatin1String("status"), qint64(r));
        a.insert(QLatin1String("out"), out);
        a.insert(QLatin1String("st"), QByteArray());
        return c->reply(a);
    }
    if (kind == QLatin1String("map")) {
        if (!c->client)
            return refuse("a map before an open");
        const QCborValue type = m.value(QLatin1String("type"));
        if (!isUInt(type))
            return refuse("map without a type");
        uint64_t options = 0;
        IOMemoryDescriptor* memory = nullptr;
        kern_return_t r = c->client->CopyClientMemoryForType(uint64_t(type.toInteger()), &options, &memory);
        int fd = -1;
        uint64_t size = 0;
        if (r == kIOReturnSuccess) {
            auto* buffer = dynamic_cast<IOBufferMemoryDescriptor*>(memory);
            if (buffer && buffer->fd() >= 0) {
                fd = buffer->fd();
                size = buffer->capacity();
            } else {
                r = kIOReturnNoMemory;
            }
        }
        a.insert(QLatin1String("status"), qint64(r));
        a.insert(QLatin1String("size"), qint64(size));
        const bool sent = c->reply(a, fd);
        OSSafeReleaseNULL(memory);
        return sent;
    }
    if (kind == QLatin1String("trap")) {
        if (!c->client)
            return refuse("a trap before an open");
        a.insert(QLatin1String("status"), qint64(kIOReturnUnsupported));
        return c->reply(a);
    }
    return refuse("a kind a client does not send");
}

void DriverKitServer::published(IOService* service)
{
    QCborMap push = serviceEntry(service);
    push.insert(QLatin1String("k"), QLatin1String("published"));
    push.insert(QLatin1String("id"), 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const PublishSub& s : m_publishSubs)
        if (s.name == service->className())
            s.connection->reply(push);
}

void DriverKitServer::pushToInterested(uint64_t sid, const char* kind, bool oncePerConnection)
{
    QCborMap push;
    push.insert(QLatin1String("k"), QLatin1String(kind));
    push.insert(QLatin1String("id"), 0);
    push.insert(QLatin1String("sid"), qint64(sid));
    std::vector<Connection*> told;
    for (const InterestSub& s : m_interestSubs) {
        if (s.serviceId != sid)
            continue;
        if (oncePerConnection) {
            if (std::find(told.begin(), told.end(), s.connection) != told.end())
                continue;
            told.push_back(s.connection);
        }
        s.connection->reply(push);
    }
}

void DriverKitServer::propertiesChanged(IOService* service)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A process subscribes once per object it follows; it hears the change once.
    pushToInterested(service->objectId(), "changed", true);
}

void DriverKitServer::terminated(IOService* service)
{
    const uint64_t sid = service->objectId();
    std::lock_guard<std::mutex> lock(m_mutex);
    pushToInterested(sid, "terminated", false);
    m_interestSubs.erase(std::remove_if(m_interestSubs.begin(), m_interestSubs.end(),
                                        [sid](const InterestSub& s) { return s.serviceId == sid; }),
                         m_interestSubs.end());
    // Then the service's connections close: their threads read the end of
    // their input and stop the user clients, and the peers see the close
    // once that is done.
    for (Connection* c : m_clients)
        if (c->serviceId == sid) {
            std::lock_guard<std::mutex> sendLock(c->sendMutex);
            if (c->fd >= 0)
                shutdown(c->fd, SHUT_RD);
        }
}

void DriverKitServer::stop()
{
    std::vector<std::unique_ptr<Worker>> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        // Both ways: a thread sending to a peer that stopped reading ends at
        // once too. Each thread closes its socket as it ends.
        for (auto& c : m_connections) {
            std::lock_guard<std::mutex> sendLock(c->sendMutex);
            if (c->fd >= 0)
                shutdown(c->fd, SHUT_RDWR);
        }
        for (auto& w : m_workers)
            w->wake.notify_one();
        workers = std::move(m_workers);
        for (auto& e : m_ended)
            workers.push_back(std::move(e));
        m_ended.clear();
        m_idle.clear();
    }
    if (m_listen >= 0)
        shutdown(m_listen, SHUT_RDWR);
    if (m_acceptor.joinable())
        m_acceptor.join();
    if (m_listen >= 0) {
        close(m_listen);
        m_listen = -1;
        struct stat st{};
        if (!m_path.empty() && lstat(m_path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            unlink(m_path.c_str());
    }
    for (auto& w : workers)
        w->thread.join();
}
