#pragma once
// Helpers of the device layer's tests: a core object opened on a controller of
// the virtual bus, a hold that keeps the task thread inside one of its core
// calls, readers of what reached the wire, and a hub that records the bus
// events of a device object.

#include "device/KxDeviceInterface.h"
#include "records/AppEventIds.h"

#include "KxCore.h"
#include "ZdSimTestSupport.h"
#include "ZdSim.h"
#include "ZdSimInput.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtTest/QTest>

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
// initialisation, on a worker as the program's open attempt does (its reads
// wait for the controller; the main thread never does); the transfer log
// starts empty afterwards.
inline Device openDevice(ZdSim::Model model, const QString& serial, const QString& product = QString())
{
    Device d;
    d.controller = ZdSim::Bus::instance().plug(model, serial, product);
    d.core = std::make_unique<KxSdk::KxCore>();
    int r = -1;
    std::unique_ptr<QThread> opener(QThread::create([&] {
        r = d.core->init(TestSupport::deviceIdOf(model, serial), TestSupport::openHandle(serial), false);
    }));
    opener->start();
    opener->wait();
    if (r != 0)
        d.core.reset();
    ZdSim::Bus::instance().clearLog();
    return d;
}

// Runs `f` on a worker and returns its result: a read that waits for the
// controller, which the program makes on a worker (the main thread never
// waits for the controller).
template <typename F>
auto onWorker(F f) -> decltype(f())
{
    decltype(f()) result{};
    std::unique_ptr<QThread> worker(QThread::create([&] { result = f(); }));
    worker->start();
    worker->wait();
    return result;
}

// Opens the controller again in a new core object (on a worker, as an open
// attempt does), so that it reads the controller's identity (versions,
// serial number, back light) as the controller now gives it; 0 on success.
inline int reopen(Device& d, ZdSim::Model model, const QString& serial)
{
    d.core.reset();
    d.core = std::make_unique<KxSdk::KxCore>();
    const int r = onWorker(
        [&] { return d.core->init(TestSupport::deviceIdOf(model, serial), TestSupport::openHandle(serial), false); });
    ZdSim::Bus::instance().clearLog();
    return r;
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

// The function keys as the controller sends them: key i is wire bit 3 - i.
inline quint8 wireKeys(quint8 keys)
{
    return quint8(((keys & 0x1) << 3) | ((keys & 0x2) << 1) | ((keys & 0x4) >> 1) | ((keys & 0x8) >> 3));
}

// Records the bus events of a device object as the application's hub gets
// them, with the time each arrived.
class EventHub
{
public:
    struct Event
    {
        int id = 0;
        QVariant param;
        qint64 atMs = 0;
    };

    explicit EventHub(KxDeviceInterface* device)
    {
        m_clock.start();
        QObject::connect(device, &KxDeviceInterface::eventDidDispatch, &m_context,
                         [this](QObject*, int id, const QVariant& param) {
                             events << Event{id, param, m_clock.elapsed()};
                         });
    }

    QList<Event> events;

    QList<int> ids() const
    {
        QList<int> out;
        for (const Event& e : events)
            out << e.id;
        return out;
    }
    int count(int id) const { return int(ids().count(id)); }

    // Waits until every input report injected on `c` before has been handled:
    // a push of knob 5 comes after them, and its event, removed here, marks
    // the end. `held` holds what stays as it is (keys held, the finger on the
    // panel); its knob pushes are replaced.
    bool settle(const ZdSim::ControllerPtr& c, ZdSim::InputReport held)
    {
        const qsizetype before = events.size();
        c->injectInput(ZdSim::InputReport(held).knobPush(0x20).bytes());
        c->injectInput(held.knobPush(0).bytes());
        auto marked = [&] {
            for (qsizetype i = before; i < events.size(); ++i)
                if (events[i].id == DEVICE_EVENT_KNOB_CLICKED && events[i].param.toInt() == 5)
                    return i;
            return qsizetype(-1);
        };
        QElapsedTimer t;
        t.start();
        while (marked() < 0 && t.elapsed() < 5000)
            QTest::qWait(2);
        const qsizetype at = marked();
        if (at < 0)
            return false;
        events.removeAt(at);
        return true;
    }

private:
    QObject m_context;
    QElapsedTimer m_clock;
};

// The shared part of the input tests: a ZD77 and a ZD44 opened once per test
// case (opening takes about a second), and per test the device object of one
// model initialised on its controller, with a hub on its events.
class InputFixture
{
public:
    // On a fresh bus; an empty ZD44 serial opens the ZD77 alone.
    bool open(const QString& serial77, const QString& serial44)
    {
        ZdSim::Bus::instance().reset();
        zd77 = openDevice(ZdSim::Model::ZD77, serial77);
        if (!serial44.isEmpty())
            zd44 = openDevice(ZdSim::Model::ZD77L, serial44, QStringLiteral("ZD44"));
        return zd77.core && (serial44.isEmpty() || zd44.core);
    }

    // Null when init fails; the wire log starts empty afterwards, once what
    // the core had queued before (a test before this one) is out.
    KxDeviceInterface* attach(KxDeviceType type)
    {
        device = KxDeviceInterface::getInstance(type);
        KxSdk::KxCore* core = (type == DEVICE_ZD44 ? zd44 : zd77).core.get();
        if (!device->init(core))
            return nullptr;
        hub = std::make_unique<EventHub>(device);
        if (!QTest::qWaitFor([core] { return !core->hasPendingOutput(); }, 10000))
            return nullptr;
        ZdSim::Bus::instance().clearLog();
        return device;
    }

    // The device object goes before the core objects it was initialised on.
    void release()
    {
        hub.reset();
        delete KxDeviceInterface::getInstance(DEVICE_ZD77);
        device = nullptr;
        KxDeviceInterface::stopFwUpgrade();
        for (Device* d : {&zd77, &zd44})
            if (d->controller)
                d->controller->clearFaults();
    }

    void close()
    {
        release();
        zd77 = Device();
        zd44 = Device();
    }

    Device zd77;
    Device zd44;
    KxDeviceInterface* device = nullptr;
    std::unique_ptr<EventHub> hub;
};

} // namespace DeviceTest
