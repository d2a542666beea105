#include "VirtualDriverControl.h"
#include "KxResult.h"

#include "OrvClock.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QtEndian>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace KxSdk {

namespace {

void copyText(char (&field)[256], const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const int n = std::min<int>(int(utf8.size()), 255);
    memcpy(field, utf8.constData(), size_t(n));
    field[n] = '\0';
}

sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

VirtualDriverControl::~VirtualDriverControl()
{
    closeSocket();
}

void VirtualDriverControl::closeSocket()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

VirtualDriverRequest VirtualDriverControl::makeRequest(OP op, const QString& name, const QString& uid)
{
    VirtualDriverRequest r;
    r.op = qToLittleEndian<uint32_t>(op);
    copyText(r.name, name);
    copyText(r.uid, uid);
    return r;
}

int VirtualDriverControl::create(const QString& name, const QString& uid)
{
    const VirtualDriverRequest r = makeRequest(OP_CREATE, name, uid);
    return transaction(&r, int(sizeof(r)));
}

int VirtualDriverControl::remove(const QString& uid)
{
    const VirtualDriverRequest r = makeRequest(OP_REMOVE, QString(), uid);
    return transaction(&r, int(sizeof(r)));
}

int VirtualDriverControl::clear()
{
    const VirtualDriverRequest r = makeRequest(OP_CLEAR, QString(), QString());
    return transaction(&r, int(sizeof(r)));
}

int VirtualDriverControl::bind()
{
    if (m_socket >= 0)
        return 0;
    m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (m_socket < 0) {
        m_socket = -1;
        return KxResult::Refused;
    }
    const sockaddr_in local = loopback(0);
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        closeSocket();
        return KxResult::Refused;
    }
    return 0;
}

int VirtualDriverControl::transaction(const void* request, int length)
{
    if (!request || length < 0)
        return KxResult::Refused;
    if (m_socket < 0 && bind() != 0)
        return KxResult::Refused;

    // A reply that came after an earlier request gave up is not the answer to
    // this one: drop whatever is queued before sending. A socket flooded with
    // more than kDrainLimit datagrams is replaced instead (a new port leaves
    // them all behind).
    char drain[16];
    int drained = 0;
    while (::recv(m_socket, drain, sizeof(drain), MSG_DONTWAIT) >= 0) {
        if (++drained >= kDrainLimit) {
            closeSocket();
            if (bind() != 0)
                return -1;
            break;
        }
    }

    const sockaddr_in peer = loopback(m_port);
    if (::sendto(m_socket, request, size_t(length), 0, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer))
        != length) {
        closeSocket();
        return KxResult::Refused;
    }

    // poll() rather than select(): a descriptor number of 1024 or more does not
    // fit an fd_set.
    const QDeadlineTimer deadline = OrvClock::deadline(kReplyWaitMs);
    int ready;
    do {
        pollfd p{m_socket, POLLIN, 0};
        ready = ::poll(&p, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
    } while (ready < 0 && errno == EINTR && !deadline.hasExpired());
    if (ready <= 0) {
        // No answer in time. The socket is replaced, so that the late answer
        // (sent to this socket's port) can never be read as the next reply.
        closeSocket();
        return KxResult::Refused;
    }

    unsigned char reply[4] = {};
    sockaddr_in from{};
    socklen_t fromLength = sizeof(from);
    // Never blocks: readiness was seen above, and a datagram that is gone
    // meanwhile is no answer.
    const ssize_t n = ::recvfrom(m_socket, reply, sizeof(reply), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                 &fromLength);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return -1;
    if (n < 0) {
        closeSocket();
        return KxResult::Refused;
    }
    if (from.sin_family != AF_INET || from.sin_addr.s_addr != htonl(INADDR_LOOPBACK) || from.sin_port != htons(m_port))
        return KxResult::Refused;
    if (n < 4)
        return KxResult::Refused; // a short reply is no answer
    const uint32_t value = qFromLittleEndian<uint32_t>(reply);
    return value == 1 ? KxResult::Refused : KxResult::Ok;
}

} // namespace KxSdk
