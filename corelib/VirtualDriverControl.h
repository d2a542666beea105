#pragma once
// Client of the companion audio plug-in: asks it, one UDP datagram per request
// on the loopback interface, to create and remove virtual audio devices.

#include "KxTypes.h"

#include <QtCore/QString>
#include <cstdint>

namespace KxSdk {

#pragma pack(push, 1)
struct VirtualDriverRequest
{
    uint32_t op = 0;
    char name[256] = {};
    char uid[256] = {};
};
#pragma pack(pop)
static_assert(sizeof(VirtualDriverRequest) == 516, "the request is 516 bytes");

class ZD77CORE_EXPORT VirtualDriverControl
{
public:
    enum OP : uint32_t { OP_CREATE = 1, OP_REMOVE = 2, OP_CLEAR = 3 };
    static constexpr quint16 kPort = 55589;
    static constexpr int kReplyWaitMs = 1000;
    // Stale datagrams dropped before a request; beyond this the socket is replaced.
    static constexpr int kDrainLimit = 64;

    // `port`: the companion plug-in's port on the loopback interface (tests
    // hand the port their own stand-in took).
    explicit VirtualDriverControl(quint16 port = kPort) : m_port(port) {}
    ~VirtualDriverControl();
    VirtualDriverControl(const VirtualDriverControl&) = delete;
    VirtualDriverControl& operator=(const VirtualDriverControl&) = delete;

    int create(const QString& name, const QString& uid);
    int remove(const QString& uid);
    int clear();
    int transaction(const void* request, int length);
    int bind();

    // The request as sent (little-endian op, texts cut to 255 bytes).
    static VirtualDriverRequest makeRequest(OP op, const QString& name, const QString& uid);
    int socketDescriptor() const { return m_socket; }
    quint16 port() const { return m_port; }

private:
    void closeSocket();
    int m_socket = -1;
    quint16 m_port = kPort;
};

} // namespace KxSdk
