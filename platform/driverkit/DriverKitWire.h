#pragma once
// The wire between the driver program's DriverKitHost and the IOKit stand-in
// of other processes (platform/iokit), over a Unix-domain stream socket:
// every message is a 32-bit little-endian length and one CBOR map of that
// many bytes, at most 64 KiB. A file descriptor (the memory of a mapping)
// travels beside the bytes of the message that announces it (SCM_RIGHTS).
//
// Every map has the key "k" (the kind) and, for requests and their answers,
// "id" (the request number the answer repeats).
//
// Registry connection (client → driver):
//   "match"      {"name"}            → {"services": [{"sid","name","class"}]}
//   "publish"    {"name"}            first-publish subscription; answer as "match"
//   "interest"   {"sid"}             general-interest subscription → {"status"}
//   "properties" {"sid"}             → {"status", "props": {"IOName","IOClass","IOUserServiceProperties": {...}}}
//   pushes (driver → client, "id" 0): "published" {"sid","name","class"}, "terminated" {"sid"},
//   "changed" {"sid"} (the service's properties changed; once per connection with an interest in it)
// User-client connection (one socket per open):
//   "open" {"sid","type"}            → {"status"}
//   "call" {"sel","in": [scalars],"st": bytes,"outN","stN"} → {"status","out": [scalars],"st": bytes}
//   "map"  {"type"}                  → {"status","size"} with the memory's descriptor
//   "trap" {"index"}                 → {"status"}
// Scalars are unsigned 64-bit values carried as CBOR integers of the same bits.
//
// Header-only: linked into both sides without a library between them.

#include <QtCore/QByteArray>
#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborStreamReader>
#include <QtCore/QCborValue>

#include "UserSocket.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DriverKitWire {

constexpr uint32_t kMaxMessage = 64 * 1024;
constexpr uint32_t kMaxStructure = 4 * 1024;
constexpr uint32_t kMaxScalars = 16;

// The kinds both sides know.
inline bool isKnownKind(const QString& kind)
{
    static const char* const kinds[] = {"match", "publish", "interest", "properties", "published", "terminated", "changed",
                                        "open", "call", "map", "trap", "reply"};
    for (const char* k : kinds)
        if (kind == QLatin1String(k))
            return true;
    return false;
}

// One framed message.
inline QByteArray encode(const QCborMap& map)
{
    const QByteArray body = map.toCborValue().toCbor();
    QByteArray out;
    const uint32_t n = uint32_t(body.size());
    out.append(char(n & 0xff)).append(char((n >> 8) & 0xff)).append(char((n >> 16) & 0xff)).append(char(n >> 24));
    out.append(body);
    return out;
}

// Splits a byte stream into messages. Once it has refused input it stays
// refused: the connection is to be closed.
class Reader
{
public:
    enum Result { NeedMore, Message, Error };

    void feed(const char* data, size_t size)
    {
        if (!m_failed)
            m_buffer.append(data, qsizetype(size));
    }

    // The next message into `out`; Error with a reason when the stream is bad.
    Result next(QCborMap* out, std::string* error)
    {
        if (m_failed)
            return fail(error, m_reason);
        if (m_buffer.size() < 4)
            return NeedMore;
        const auto* b = reinterpret_cast<const unsigned char*>(m_buffer.constData());
        const uint32_t n = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        if (n == 0 || n > kMaxMessage)
            return fail(error, "message length out of range");
        if (uint32_t(m_buffer.size() - 4) < n)
            return NeedMore;
        const QByteArray body = m_buffer.mid(4, n);
        m_buffer.remove(0, 4 + qsizetype(n));
        QCborStreamReader stream(body);
        const QCborValue value = QCborValue::fromCbor(stream);
        if (stream.lastError() != QCborError::NoError || stream.currentOffset() != body.size())
            return fail(error, "not one CBOR item");
        if (!value.isMap())
            return fail(error, "not a map");
        const QCborMap map = value.toMap();
        if (!isKnownKind(map.value(QLatin1String("k")).toString()))
            return fail(error, "unknown kind");
        *out = map;
        return Message;
    }

    bool failed() const { return m_failed; }

private:
    Result fail(std::string* error, const std::string& reason)
    {
        m_failed = true;
        m_reason = reason;
        m_buffer.clear();
        if (error)
            *error = reason;
        return Error;
    }
    QByteArray m_buffer;
    bool m_failed = false;
    std::string m_reason;
};

// Sends one message, and the descriptor `passFd` with it when it is not -1.
inline bool send(int socket, const QCborMap& map, int passFd = -1)
{
    const QByteArray bytes = encode(map);
    size_t done = 0;
    bool fdSent = passFd < 0;
    while (done < size_t(bytes.size())) {
        iovec iov{const_cast<char*>(bytes.constData()) + done, size_t(bytes.size()) - done};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        if (!fdSent) {
            std::memset(control, 0, sizeof control);
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            cmsghdr* c = CMSG_FIRSTHDR(&msg);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(c), &passFd, sizeof(int));
        }
        const ssize_t n = sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        fdSent = true;
        done += size_t(n);
    }
    return true;
}

// Reads what the socket holds (blocking up to `timeoutMs`, -1 for ever) into
// the reader; descriptors that arrive go to `fds`. False when the peer
// closed, on an error or on the time-out (`*timedOut` set).
inline bool receive(int socket, Reader& reader, std::deque<int>& fds, int timeoutMs, bool* timedOut = nullptr)
{
    if (timedOut)
        *timedOut = false;
    pollfd p{socket, POLLIN, 0};
    for (;;) {
        const int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0) {
            if (timedOut)
                *timedOut = true;
            return false;
        }
        if (r < 0)
            return false;
        break;
    }
    char buffer[8192];
    iovec iov{buffer, sizeof buffer};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n;
    do {
        n = recvmsg(socket, &msg, MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                fds.push_back(fd);
            }
        }
    }
    reader.feed(buffer, size_t(n));
    return true;
}

// $ORV_DRIVERKIT_SOCKET, else $XDG_RUNTIME_DIR/orvane/driverkit.sock
// (orvane-<uid>/driverkit.sock in the temporary folder without a runtime folder).
inline std::string socketPath()
{
    if (const char* path = std::getenv("ORV_DRIVERKIT_SOCKET"); path && *path)
        return path;
    return UserSocket::userFolder() + "/driverkit.sock";
}

inline QCborValue scalar(uint64_t v)
{
    return QCborValue(qint64(v));
}
inline uint64_t scalarOf(const QCborValue& v)
{
    return uint64_t(v.toInteger());
}

} // namespace DriverKitWire
