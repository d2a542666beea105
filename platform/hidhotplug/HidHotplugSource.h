#pragma once
// Raw HID hot-plug notices for one USB vendor.
//
// A source reports every matching HID device that is already present once the
// creating thread's event loop runs, and then every arrival and removal, one
// notice per HID interface. Notices are delivered on the thread that created
// the source. The back end is chosen at link time: the udev monitor in the
// product, the virtual controller's bus in tests.

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <optional>

namespace OrvPlatform {

struct HidHotplugNotice
{
    bool arrived = false;     // true: arrival, false: removal
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serial;           // the interface's serial string as reported (may be empty)
};

class HidHotplugSource
{
public:
    using Callback = std::function<void(const HidHotplugNotice&)>;

    virtual ~HidHotplugSource() = default;

    // productIds empty: every product of the vendor.
    static std::unique_ptr<HidHotplugSource> create(quint16 vendorId, const QList<quint16>& productIds,
                                                    Callback callback);

protected:
    HidHotplugSource() = default;
};

// Whether a notice's identity matches a vendor and an optional product list.
inline bool hidHotplugMatches(quint16 vendorId, const QList<quint16>& productIds, quint16 vid, quint16 pid)
{
    return vid == vendorId && (productIds.isEmpty() || productIds.contains(pid));
}

// The notice for an interface's arrival or removal, or none when its identity does not match.
inline std::optional<HidHotplugNotice> hidHotplugNotice(quint16 vendorId, const QList<quint16>& productIds,
                                                        bool arrived, quint16 vid, quint16 pid, const QString& serial)
{
    if (!hidHotplugMatches(vendorId, productIds, vid, pid))
        return std::nullopt;
    HidHotplugNotice n;
    n.arrived = arrived;
    n.vendorId = vid;
    n.productId = pid;
    n.serial = serial;
    return n;
}

} // namespace OrvPlatform
