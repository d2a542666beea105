// Hot-plug source of the virtual bus: the test build's replacement for the
// udev monitor. Notices are queued to the thread that created the source.

#include "ZdSim.h"

#include "HidHotplugSource.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace OrvPlatform {
namespace {

// A bus event passes through post(), which filters it and queues the callback on m_context, so the
// callback runs from the event loop and not inside the bus's plug or unplug.
class SimHotplugSource final : public HidHotplugSource
{
public:
    SimHotplugSource(quint16 vendorId, const QList<quint16>& productIds, Callback cb)
        : m_vendorId(vendorId), m_productIds(productIds), m_callback(std::move(cb)), m_context(new QObject)
    {
        // Comes before the bus lock is taken and before the listener exists, so a controller
        // plugged here is reported by the loop below and not a second time by the listener.
        ZdSim::plugNamedAtStart();
        ZdSim::Bus& bus = ZdSim::Bus::instance();
        // Held across both the listing and the registration: a controller plugged in between would
        // otherwise be missed.
        QMutexLocker l(&bus.mutex());
        // Controllers already present are reported once the event loop runs.
        for (const ZdSim::ControllerPtr& c : bus.controllers())
            for (int i = 0; i < c->interfaceCount(); ++i)
                post(true, ZdSim::vendorId(), c->productId(), c->serial());
        m_listener = bus.addHotplugListener([this](bool arrived, quint16 vid, quint16 pid, const QString& serial) {
            post(arrived, vid, pid, serial);
        });
    }

    ~SimHotplugSource() override
    {
        // Takes the lock that notifications run under, so no listener call can still be using
        // m_context when it is deleted next.
        ZdSim::Bus::instance().removeHotplugListener(m_listener);
        delete m_context;
    }

private:
    void post(bool arrived, quint16 vid, quint16 pid, const QString& serial)
    {
        const auto notice = hidHotplugNotice(m_vendorId, m_productIds, arrived, vid, pid, serial);
        if (!notice)
            return;
        const HidHotplugNotice n = *notice;
        // The queued call captures copies and no `this`, so it does not depend on the source's
        // lifetime.
        QPointer<QObject> guard(m_context);
        Callback cb = m_callback;
        QMetaObject::invokeMethod(m_context, [guard, cb, n] {
            if (guard && cb)
                cb(n);
        }, Qt::QueuedConnection);
    }

    quint16 m_vendorId;
    QList<quint16> m_productIds;
    Callback m_callback;
    QObject* m_context;
    int m_listener = 0;
};

} // namespace

std::unique_ptr<HidHotplugSource> HidHotplugSource::create(quint16 vendorId, const QList<quint16>& productIds,
                                                           Callback callback)
{
    return std::make_unique<SimHotplugSource>(vendorId, productIds, std::move(callback));
}

} // namespace OrvPlatform
