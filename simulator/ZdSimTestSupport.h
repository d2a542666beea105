#pragma once
// Helpers shared by tests that drive the virtual controller: a log capture and a way to open a
// virtual controller's HID handle directly.

#include "ZdSim.h"

#include <hidapi.h>

#include <atomic>
#include <memory>

#include <QtCore/QMutex>
#include <QtCore/QSemaphore>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace TestSupport {

// Collects every log message while alive (and still prints warnings).
class LogCapture
{
public:
    LogCapture()
    {
        QMutexLocker l(&mutex());
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    static QStringList captured()
    {
        QMutexLocker l(&mutex());
        return lines();
    }
    static QStringList matching(const QString& prefix)
    {
        QStringList out;
        for (const QString& s : captured())
            if (s.startsWith(prefix))
                out << s;
        return out;
    }
    static void clear()
    {
        QMutexLocker l(&mutex());
        lines().clear();
    }

private:
    static QMutex& mutex() { static QMutex m; return m; }
    static QStringList& lines() { static QStringList l; return l; }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& msg)
    {
        QMutexLocker l(&mutex());
        lines() << msg;
    }
    QtMessageHandler m_previous = nullptr;
};

inline QString deviceIdOf(ZdSim::Model model, const QString& serial)
{
    return QStringLiteral("%1:%2:%3")
        .arg(ZdSim::vendorId(), 4, 16, QLatin1Char('0'))
        .arg(ZdSim::productIdOf(model), 4, 16, QLatin1Char('0'))
        .arg(serial)
        .toUpper();
}

inline hid_device* openHandle(const QString& serial)
{
    return hid_open_path(QStringLiteral("zdsim:%1:0").arg(serial).toUtf8().constData());
}

// Feature writes the device received, oldest first.
inline QList<QByteArray> featureWrites()
{
    QList<QByteArray> out;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        out << r.data;
    return out;
}

inline QByteArray bytes(std::initializer_list<int> values, int size = 64)
{
    QByteArray b(size, '\0');
    int i = 0;
    for (int v : values)
        b[i++] = char(v);
    return b;
}

// Holds the next feature transfer of `controller` (an open attempt's first
// one, for example) on the transferring thread: `entered` is released when it
// is held, and the transfer goes on once `go` is released (or after 10 s).
struct FeatureHold
{
    std::atomic<bool> armed{true};
    QSemaphore entered;
    QSemaphore go;
};

inline std::shared_ptr<FeatureHold> holdNextFeatureTransfer(const ZdSim::ControllerPtr& controller)
{
    auto hold = std::make_shared<FeatureHold>();
    controller->addFeatureHook([hold](ZdSim::VirtualController&, const QByteArray&, QByteArray&) {
        if (hold->armed.exchange(false)) {
            hold->entered.release();
            hold->go.tryAcquire(1, 10000);
        }
        return false;
    });
    return hold;
}

} // namespace TestSupport
