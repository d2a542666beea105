#pragma once
// Helpers of the device layer's tests: a core object opened on a controller of
// the virtual bus, a hold that keeps the task thread inside one of its core
// calls, and readers of what reached the wire.

#include "KxCore.h"
#include "TestSupport.h"
#include "ZdSim.h"

#include <QtCore/QSemaphore>

#include <array>
#include <atomic>
#include <memory>

namespace DeviceTest {

struct Device
{
    ZdSim::ControllerPtr controller;
    std::unique_ptr<KxSdk::KxCore> core;
};

// Plugs a controller and opens a core object on it through the core's own
// initialisation; the transfer log starts empty afterwards.
inline Device openDevice(ZdSim::Model model, const QString& serial, const QString& product = QString())
{
    Device d;
    d.controller = ZdSim::Bus::instance().plug(model, serial, product);
    d.core = std::make_unique<KxSdk::KxCore>();
    const int r = d.core->init(TestSupport::deviceIdOf(model, serial), TestSupport::openHandle(serial), false);
    if (r != 0)
        d.core.reset();
    ZdSim::Bus::instance().clearLog();
    return d;
}

// Sets the versions the controller reports: main processor, MCU, audio
// processor and project (four numbers each), touch version and touch vendor.
inline void setVersions(const ZdSim::ControllerPtr& c, std::array<int, 4> main, std::array<int, 4> mcu,
                        std::array<int, 4> xmos, std::array<int, 4> project, int touch, int vendor)
{
    QByteArray v = c->versionAnswer();
    for (int i = 0; i < 4; ++i) {
        v[2 + i] = char(main[i]);
        v[6 + i] = char(mcu[i]);
        v[10 + i] = char(xmos[i]);
        v[14 + i] = char(project[i]);
    }
    v[19] = char(touch);
    v[20] = char(vendor);
    c->setVersionAnswer(v);
}

// Feature writes (report bytes without the id) of one controller, oldest first.
inline QList<QByteArray> writesOf(const QString& serial)
{
    QList<QByteArray> out;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        if (r.serial == serial)
            out << r.data;
    return out;
}

inline bool startsWith(const QByteArray& report, std::initializer_list<int> head)
{
    return report.startsWith(TestSupport::bytes(head, int(head.size())));
}

inline int countWrites(const QString& serial, std::initializer_list<int> head)
{
    int n = 0;
    for (const QByteArray& w : writesOf(serial))
        n += startsWith(w, head);
    return n;
}

// Audio-core frames of one opcode that a controller accepted, oldest first,
// from its `from`-th frame on.
inline QList<QByteArray> coreFrames(const ZdSim::ControllerPtr& c, quint8 opcode, qsizetype from = 0)
{
    QList<QByteArray> out;
    const QList<QByteArray> all = c->audioCoreFrames();
    for (qsizetype i = from; i < all.size(); ++i)
        if (quint8(all[i][3]) == opcode)
            out << all[i].left(quint8(all[i][2]));
    return out;
}

// Holds the first headphone-source write (a synchronous core call of the task
// thread's pass) until release(), so that a test can store tasks while a pass
// runs. The hook keeps its state alive as long as the controller.
class PassHold
{
public:
    explicit PassHold(const ZdSim::ControllerPtr& c) : m_state(std::make_shared<State>())
    {
        auto state = m_state;
        c->addFeatureHook([state](ZdSim::VirtualController&, const QByteArray& request, QByteArray&) {
            if (state->armed && startsWith(request, {0x01, 0x10, 0x15})) {
                state->armed = false;
                state->entered.release();
                state->go.tryAcquire(1, 10000);
            }
            return false;
        });
    }
    void arm() { m_state->armed = true; }
    bool waitEntered() { return m_state->entered.tryAcquire(1, 10000); }
    void release() { m_state->go.release(); }

private:
    struct State
    {
        std::atomic<bool> armed{false};
        QSemaphore entered;
        QSemaphore go;
    };
    std::shared_ptr<State> m_state;
};

} // namespace DeviceTest
