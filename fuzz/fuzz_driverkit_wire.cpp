// The wire between the driver program and the IOKit stand-in, from both
// ends. Server side: after a valid open of a recording user client, the
// input goes to a connection of the host's server as a client would send
// it; every call the server answered reached the user client exactly once,
// and a second connection is served whatever the first one did. Client side:
// the same bytes go through the reader the IOKit stand-in reads answers with;
// whatever it accepts is one map of a known kind.

#include "FuzzSupport.h"

#include "DriverKitHost.h"
#include "DriverKitWire.h"

#include <QtCore/QCborArray>

#include <atomic>

#include <sys/socket.h>

namespace {

std::atomic<int> g_calls{0};

class RecordingClient : public IOUserClient
{
public:
    const char* className() const override { return "FuzzWireUserClient"; }
    kern_return_t ExternalMethod(uint64_t, IOUserClientMethodArguments* arguments, const IOUserClientMethodDispatch*,
                                 OSObject*, void*) override
    {
        ++g_calls;
        FuzzSupport::check(arguments->scalarInputCount <= DriverKitWire::kMaxScalars
                               && arguments->structureInputSize <= DriverKitWire::kMaxStructure,
                           "a call out of bounds reached the user client");
        if (arguments->scalarOutputCount > 0)
            arguments->scalarOutput[0] = 7;
        return kIOReturnSuccess;
    }

protected:
    kern_return_t CopyClientMemoryForType_Impl(uint64_t type, uint64_t* options, IOMemoryDescriptor** memory) override
    {
        if (type != 0 || !m_buffer)
            return kIOReturnNoMemory;
        m_buffer->retain();
        *memory = m_buffer;
        *options = 0;
        return kIOReturnSuccess;
    }

public:
    IOBufferMemoryDescriptor* m_buffer = nullptr;
    void free() override
    {
        OSSafeReleaseNULL(m_buffer);
        IOUserClient::free();
    }
};

class FuzzService : public IOService
{
public:
    const char* className() const override { return "FuzzWireService"; }

protected:
    kern_return_t NewUserClient_Impl(uint32_t, IOUserClient** client) override
    {
        auto* made = new RecordingClient;
        made->init();
        IOBufferMemoryDescriptor::Create(kIOMemoryDirectionInOut, 144, 0, &made->m_buffer);
        *client = made;
        return kIOReturnSuccess;
    }
};

DriverKitHost* g_host = nullptr;
FuzzService* g_service = nullptr;

// Sends `bytes` on a fresh connection and collects what the server answers
// until it closes (or the time runs out).
QList<QCborMap> exchange(const QByteArray& bytes, bool* closed)
{
    int pair[2];
    FuzzSupport::check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0, "socketpair");
    g_host->serveSocket(pair[0], getuid(), getpid());
    size_t done = 0;
    while (done < size_t(bytes.size())) {
        const ssize_t n = ::send(pair[1], bytes.constData() + done, size_t(bytes.size()) - done, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the server closed the connection early
        done += size_t(n);
    }
    shutdown(pair[1], SHUT_WR);
    QList<QCborMap> replies;
    DriverKitWire::Reader reader;
    std::deque<int> fds;
    *closed = false;
    for (;;) {
        bool timedOut = false;
        if (!DriverKitWire::receive(pair[1], reader, fds, 5000, &timedOut)) {
            *closed = !timedOut;
            break;
        }
        QCborMap m;
        while (reader.next(&m, nullptr) == DriverKitWire::Reader::Message)
            replies.append(m);
    }
    for (int fd : fds)
        close(fd);
    close(pair[1]);
    return replies;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    DriverKitLog::setEcho(false);
    g_host = new DriverKitHost;
    g_service = new FuzzService;
    g_service->init();
    g_host->publish(g_service);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    // Server side.
    QCborMap open{{QStringLiteral("k"), QStringLiteral("open")}, {QStringLiteral("id"), -1},
                  {QStringLiteral("sid"), qint64(g_service->objectId())}, {QStringLiteral("type"), 0}};
    const int before = g_calls;
    bool closed = false;
    const QList<QCborMap> replies = exchange(DriverKitWire::encode(open) + input, &closed);
    FuzzSupport::check(closed, "the server kept a connection whose peer had finished");
    FuzzSupport::check(!replies.isEmpty() && replies.first().value(QStringLiteral("status")).toInteger() == 0,
                       "the open was not answered first");
    int callReplies = 0;
    for (const QCborMap& r : replies)
        if (r.contains(QStringLiteral("out")))
            ++callReplies;
    // The connection's thread has stopped the user client before closing.
    FuzzSupport::check(g_calls - before == callReplies, "a call reached the user client without its answer");

    // Another connection is served.
    const QCborMap match{{QStringLiteral("k"), QStringLiteral("match")}, {QStringLiteral("id"), 1},
                         {QStringLiteral("name"), QStringLiteral("FuzzWireService")}};
    const QList<QCborMap> other = exchange(DriverKitWire::encode(match), &closed);
    FuzzSupport::check(other.size() == 1 && other.first().value(QStringLiteral("services")).toArray().size() == 1,
                       "a second connection was not served");

    // Client side: the reader of answers.
    DriverKitWire::Reader reader;
    reader.feed(input.constData(), size_t(input.size()));
    QCborMap m;
    DriverKitWire::Reader::Result r;
    while ((r = reader.next(&m, nullptr)) == DriverKitWire::Reader::Message)
        FuzzSupport::check(DriverKitWire::isKnownKind(m.value(QStringLiteral("k")).toString()), "unknown kind");
    if (r == DriverKitWire::Reader::Error)
        FuzzSupport::check(reader.failed() && reader.next(&m, nullptr) == DriverKitWire::Reader::Error,
                           "the reader took input after refusing the stream");

    // The host keeps the line of each connection it closed on bad input (its
    // log holds the newest 20,000): dropped here, so that an input ends with
    // as many allocations as it began. An input that leaves one more behind
    // is run again by libFuzzer and then searched for leaks, which took two
    // thirds of the run.
    DriverKitLog::clear();
    return 0;
}
