#pragma once
// Host audio devices for the audio tests: the six devices the audio driver's
// server plug-in publishes, the controller as the system publishes it on older
// hosts, foreign devices, and a companion plug-in answering on its UDP port.

#include <HostAudio.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QtEndian>
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace HostAudioFixture {

using namespace HostAudio;

constexpr quint16 kVendor = quint16(ZD77_VENDOR_ID);
inline const char* const kIndexNames[6] = {"Creator Mix", "Audience Mix", "Chat Mic", "System", "Game", "Chat"};

inline StreamSetup stereoStream(QList<double> rates = {48000, 96000}, quint32 channels = 2)
{
    StreamSetup s;
    s.format = StreamFormat::pcm24In32(rates.first(), channels);
    for (double r : rates)
        s.available << StreamFormat::pcm24In32(r, channels);
    return s;
}

inline quint32 opOf(const QByteArray& request)
{
    quint32 v = 0;
    if (request.size() >= 4)
        memcpy(&v, request.constData(), 4);
    return qFromLittleEndian(v);
}

inline QString hex4(quint16 v)
{
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
}

// The server plug-in's six devices for one controller; ids in index order.
inline QList<ObjectId> publishPlugInDevices(const QString& serial = QStringLiteral("SN0001"),
                                            double rate = 48000, quint16 vendor = kVendor)
{
    QList<ObjectId> ids;
    for (int i = 0; i < 6; ++i) {
        DeviceSetup setup;
        const QString name = QLatin1String(kIndexNames[i]);
        setup.name = name + QStringLiteral(" (ZD77)");
        setup.uid = QStringLiteral("OrvaneUSBAudioEngine:Orvane:%1:%2").arg(name, serial);
        setup.modelUid = QStringLiteral("%1:%2:%3").arg(name, hex4(vendor), hex4(0x0310));
        setup.manufacturer = QStringLiteral("Orvane");
        setup.virtualTransport = true;
        setup.sampleRate = rate;
        (i < 3 ? setup.inputStreams : setup.outputStreams) << stereoStream();
        ids << System::instance().addDevice(setup);
    }
    return ids;
}

inline ObjectId publishDevice(const QString& uid, const QString& modelUid, bool input, bool output,
                              const QString& name = QStringLiteral("Foreign"))
{
    DeviceSetup setup;
    setup.name = name;
    setup.uid = uid;
    setup.modelUid = modelUid;
    if (input)
        setup.inputStreams << stereoStream();
    if (output)
        setup.outputStreams << stereoStream();
    return System::instance().addDevice(setup);
}

// The controller as one six-channel device with input and output.
inline ObjectId publishController(const QString& serial = QString(), double rate = 48000,
                                  const QList<double>& rates = {44100, 48000, 96000})
{
    DeviceSetup setup;
    setup.name = QStringLiteral("ZD77 Audio");
    setup.uid = QStringLiteral("UsbAudioEngine:Orvane:ZD77:%1:1").arg(serial);
    setup.modelUid = QStringLiteral("ZD77:%1:%2").arg(hex4(kVendor), hex4(0x0310));
    setup.sampleRate = rate;
    setup.inputStreams << stereoStream(rates, 6);
    setup.outputStreams << stereoStream(rates, 6);
    return System::instance().addDevice(setup);
}

// A companion plug-in on a loopback port of its own (never the real plug-in's,
// so that two test runs on one machine do not collide): publishes a two-way
// stereo device for each create request, withdraws it for a remove request.
// The client under test is handed port().
class Companion
{
public:
    enum Mode
    {
        Answer,
        Silent
    };

    ~Companion() { stop(); }

    // False (with the reason in error()) when no port can be taken.
    bool start()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = 0;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            m_error = QStringLiteral("cannot bind a loopback port for the companion plug-in: %1")
                          .arg(QString::fromLocal8Bit(strerror(errno)));
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            return false;
        }
        m_port = ntohs(a.sin_port);
        m_quit = false;
        m_thread = std::thread([this] { loop(); });
        return true;
    }
    // The port taken by start() (0 before).
    quint16 port() const { return m_port; }
    void stop()
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QString error() const { return m_error; }

    void setMode(Mode m) { m_mode = m; }
    void setReplyValue(quint32 v) { m_reply = v; }
    void setReplyDelayMs(int ms) { m_delayMs = ms; }
    void setPublishes(bool p) { m_publish = p; }
    // With this on, every answer is preceded by a 4-byte zero datagram to the
    // requester from another port, as a foreign sender racing the plug-in
    // would send it. Both leave this thread one after the other, and loopback
    // hands a datagram to the receiving socket before sendto() returns, so the
    // foreign one is always queued first.
    void setForeignDatagramFirst(bool on) { m_foreignFirst = on; }
    // Answers sent since start(), late ones included.
    int answersSent() const { return m_answers; }

    QList<QByteArray> requests() const
    {
        QMutexLocker l(&m_mutex);
        return m_requests;
    }
    void clearRequests()
    {
        QMutexLocker l(&m_mutex);
        m_requests.clear();
    }
    int countOp(quint32 op) const
    {
        int n = 0;
        for (const QByteArray& r : requests())
            n += r.size() == 516 && opOf(r) == op;
        return n;
    }
    // Sends `count` 4-byte replies of `value` from the plug-in's port to `to`,
    // as late answers to requests that gave up would arrive.
    void sendReplies(const sockaddr_in& to, quint32 value, int count)
    {
        unsigned char reply[4];
        qToLittleEndian<quint32>(value, reply);
        for (int i = 0; i < count; ++i)
            ::sendto(m_fd, reply, 4, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    QList<ObjectId> published() const
    {
        QMutexLocker l(&m_mutex);
        return m_devices.values();
    }

private:
    void loop()
    {
        while (!m_quit) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[1024];
            sockaddr_in from{};
            socklen_t len = sizeof(from);
            const ssize_t n = ::recvfrom(m_fd, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n <= 0)
                continue;
            const QByteArray req(buf, int(n));
            {
                QMutexLocker l(&m_mutex);
                m_requests << req;
            }
            if (m_publish && n == 516)
                apply(req);
            if (m_mode == Silent)
                continue;
            if (m_delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs.load()));
            if (m_foreignFirst) {
                const int foreign = ::socket(AF_INET, SOCK_DGRAM, 0);
                const unsigned char zero[4] = {0, 0, 0, 0};
                ::sendto(foreign, zero, 4, 0, reinterpret_cast<sockaddr*>(&from), len);
                ::close(foreign);
            }
            unsigned char reply[4];
            qToLittleEndian<quint32>(m_reply.load(), reply);
            ::sendto(m_fd, reply, 4, 0, reinterpret_cast<sockaddr*>(&from), len);
            ++m_answers;
        }
    }
    void apply(const QByteArray& req)
    {
        const quint32 op = opOf(req);
        const QString name = QString::fromUtf8(req.constData() + 4);
        const QString uid = QString::fromUtf8(req.constData() + 260);
        QMutexLocker l(&m_mutex);
        if (op == 1 && !m_devices.contains(uid)) {
            DeviceSetup setup;
            setup.name = name;
            setup.uid = QStringLiteral("OrvAudioMixerDevice:") + uid;
            setup.modelUid = QStringLiteral("com.orvane.OrvAudioPlugIn");
            setup.virtualTransport = true;
            setup.inputStreams << stereoStream({44100, 48000, 96000});
            setup.outputStreams << stereoStream({44100, 48000, 96000});
            m_devices.insert(uid, System::instance().addDevice(setup));
        } else if (op == 2 && m_devices.contains(uid)) {
            System::instance().removeDevice(m_devices.take(uid));
        } else if (op == 3) {
            for (ObjectId id : m_devices)
                System::instance().removeDevice(id);
            m_devices.clear();
        }
    }

    int m_fd = -1;
    quint16 m_port = 0;
    QString m_error;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::atomic<Mode> m_mode{Answer};
    std::atomic<quint32> m_reply{0};
    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_publish{true};
    std::atomic<bool> m_foreignFirst{false};
    std::atomic<int> m_answers{0};
    mutable QMutex m_mutex;
    QList<QByteArray> m_requests;
    QMap<QString, ObjectId> m_devices;
};

} // namespace HostAudioFixture
