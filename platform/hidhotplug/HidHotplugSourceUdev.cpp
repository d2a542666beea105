// udev back end of the HID hot-plug source: watches the "hid" subsystem, whose
// devices carry HID_ID ("bus:vendor:product") and HID_UNIQ (the serial) in their
// events, both on arrival and on removal.

#include "HidHotplugSource.h"

#include <QtCore/QObject>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <libudev.h>

namespace OrvPlatform {
namespace {

// The outputs are written only once both fields have passed, so on false `vid` and `pid` keep what
// the caller put there.
bool parseHidId(const char* hidId, quint16& vid, quint16& pid)
{
    // Format: "0003:00001234:00005678" (bus, vendor, product in hexadecimal).
    if (!hidId)
        return false;
    const QList<QByteArray> parts = QByteArray(hidId).split(':');
    if (parts.size() != 3)
        return false;
    bool okV = false, okP = false;
    const uint v = parts[1].toUInt(&okV, 16);
    const uint p = parts[2].toUInt(&okP, 16);
    // The fields are wider than 16 bits: without the range check "00011234" would be cut to 0x1234
    // and could match the wrong vendor.
    if (!okV || !okP || v > 0xFFFF || p > 0xFFFF)
        return false;
    vid = quint16(v);
    pid = quint16(p);
    return true;
}

class HidHotplugSourceUdev final : public HidHotplugSource
{
public:
    HidHotplugSourceUdev(quint16 vendorId, const QList<quint16>& productIds, Callback cb)
        : m_vendorId(vendorId), m_productIds(productIds), m_callback(std::move(cb))
    {
        m_udev = udev_new();
        if (!m_udev)
            return;
        // The "udev" group delivers an event after udev has processed its rules, unlike "kernel",
        // which delivers it before.
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (m_monitor) {
            udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hid", nullptr);
            // Receiving starts here, before the present devices are listed, so one plugged in
            // between is not missed; it can then be reported as arrived twice, and a callback has
            // to bear that.
            if (udev_monitor_enable_receiving(m_monitor) == 0) {
                m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, &m_context);
                QObject::connect(m_notifier, &QSocketNotifier::activated, &m_context, [this] { onReadable(); });
            }
        }
        // Devices already present are reported once the event loop runs.
        QTimer::singleShot(0, &m_context, [this] { reportPresent(); });
    }

    ~HidHotplugSourceUdev() override
    {
        // The notifier goes first because it watches the monitor's descriptor, which the last
        // unref closes. Deleting it also takes it off `m_context`, its parent, so it is not
        // deleted twice.
        delete m_notifier;
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        if (m_udev)
            udev_unref(m_udev);
    }

private:
    void notify(bool arrived, struct udev_device* dev)
    {
        quint16 vid = 0, pid = 0;
        // A device without HID_ID gives null here, which parseHidId turns down, so it is dropped
        // without a notice.
        if (!parseHidId(udev_device_get_property_value(dev, "HID_ID"), vid, pid))
            return;
        const auto n = hidHotplugNotice(m_vendorId, m_productIds, arrived, vid, pid,
                                        QString::fromUtf8(udev_device_get_property_value(dev, "HID_UNIQ")));
        if (n && m_callback)
            m_callback(*n);
    }

    void reportPresent()
    {
        if (!m_udev)
            return;
        struct udev_enumerate* en = udev_enumerate_new(m_udev);
        if (!en)
            return;
        udev_enumerate_add_match_subsystem(en, "hid");
        udev_enumerate_scan_devices(en);
        struct udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(en))
        {
            struct udev_device* dev = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
            // Null when the device was unplugged between the scan and this lookup; it is skipped.
            if (dev) {
                notify(true, dev);
                udev_device_unref(dev);
            }
        }
        udev_enumerate_unref(en);
    }

    void onReadable()
    {
        // Takes one event per activation; while more are queued the descriptor stays readable and
        // the notifier fires again.
        struct udev_device* dev = udev_monitor_receive_device(m_monitor);
        if (!dev)
            return;
        const char* action = udev_device_get_action(dev);
        // Other actions, such as "bind" or "change", give no notice.
        if (action && qstrcmp(action, "add") == 0)
            notify(true, dev);
        else if (action && qstrcmp(action, "remove") == 0)
            notify(false, dev);
        udev_device_unref(dev);
    }

    quint16 m_vendorId;
    QList<quint16> m_productIds;
    Callback m_callback;
    // Context of the timer and the notifier's connection: destroying it cancels a reportPresent
    // still pending. It is declared after `m_callback`, so it is destroyed before it.
    QObject m_context;
    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace

std::unique_ptr<HidHotplugSource> HidHotplugSource::create(quint16 vendorId, const QList<quint16>& productIds,
                                                           Callback callback)
{
    return std::make_unique<HidHotplugSourceUdev>(vendorId, productIds, std::move(callback));
}

} // namespace OrvPlatform
