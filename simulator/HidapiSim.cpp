// The subset of hidapi's C interface that the core library calls, answered by
// the virtual bus. Paths are "zdsim:<serial>:<interface>".

#include "ZdSim.h"

#include <QtCore/QDeadlineTimer>

#include <hidapi.h>

#include <QtCore/QStringList>
#include <cstdlib>
#include <cstring>
#include <cwchar>

using namespace ZdSim;

// What an open call hands out: the controller itself, not its path, so later calls need no lookup.
// Only hid_read looks at nonBlocking.
struct hid_device_
{
    ControllerPtr controller;
    bool nonBlocking = false;
};

namespace {

// Allocated with calloc because hid_free_enumeration releases it with free. The extra zeroed
// element ends the string; the result is null when memory runs out.
wchar_t* wideCopy(const QString& s)
{
    const std::wstring w = s.toStdWString();
    auto* out = static_cast<wchar_t*>(calloc(w.size() + 1, sizeof(wchar_t)));
    if (out)
        wmemcpy(out, w.c_str(), w.size());
    return out;
}

char* narrowCopy(const QString& s)
{
    const QByteArray b = s.toUtf8();
    auto* out = static_cast<char*>(calloc(size_t(b.size()) + 1, 1));
    if (out)
        memcpy(out, b.constData(), size_t(b.size()));
    return out;
}

// A handle can outlive its controller's time on the bus, so the calls that transfer data ask this
// each time and answer -1 when it is false.
bool alive(hid_device* dev)
{
    return dev && dev->controller && dev->controller->isPlugged();
}

// hid_version_str spells out the same numbers, so change both together.
const hid_api_version kVersion = {0, 13, 1};

} // namespace

extern "C" {

ZDSIM_EXPORT int HID_API_EXPORT_CALL hid_init(void)
{
    return Bus::instance().initResult();
}

ZDSIM_EXPORT int HID_API_EXPORT_CALL hid_exit(void)
{
    return 0;
}

// Builds one entry per interface of each matching controller, in the bus's order, with the bus
// locked. An id of 0 matches any. The caller owns the list and releases it with
// hid_free_enumeration; it is null when nothing matches.
ZDSIM_EXPORT struct hid_device_info* HID_API_EXPORT_CALL hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    plugNamedAtStart();
    Bus& bus = Bus::instance();
    QMutexLocker l(&bus.mutex());
    hid_device_info* head = nullptr;
    hid_device_info* tail = nullptr;
    for (const ControllerPtr& c : bus.controllers()) {
        if (vendor_id && vendor_id != ZdSim::vendorId())
            continue;
        if (product_id && product_id != c->productId())
            continue;
        for (int i = 0; i < c->interfaceCount(); ++i) {
            auto* info = static_cast<hid_device_info*>(calloc(1, sizeof(hid_device_info)));
            info->path = narrowCopy(QStringLiteral("zdsim:%1:%2").arg(c->serial()).arg(i));
            info->vendor_id = ZdSim::vendorId();
            info->product_id = c->productId();
            // A null serial stays a null pointer, while an empty one becomes an empty string.
            info->serial_number = c->serial().isNull() ? nullptr : wideCopy(c->serial());
            info->manufacturer_string = wideCopy(QStringLiteral("Orvane"));
            info->product_string = wideCopy(c->product());
            info->usage_page = quint16(0xFF00 + i);
            info->usage = 1;
            info->interface_number = i;
            if (tail)
                tail->next = info;
            else
                head = info;
            tail = info;
        }
    }
    return head;
}

ZDSIM_EXPORT void HID_API_EXPORT_CALL hid_free_enumeration(struct hid_device_info* devs)
{
    while (devs) {
        // Read before the entry is freed. A null serial_number is fine below, as free ignores
        // null.
        hid_device_info* next = devs->next;
        free(devs->path);
        free(devs->serial_number);
        free(devs->manufacturer_string);
        free(devs->product_string);
        free(devs);
        devs = next;
    }
}

ZDSIM_EXPORT hid_device* HID_API_EXPORT_CALL hid_open_path(const char* path)
{
    if (!path)
        return nullptr;
    Bus& bus = Bus::instance();
    QMutexLocker l(&bus.mutex());
    const QStringList parts = QString::fromUtf8(path).split(QLatin1Char(':'));
    if (parts.size() < 3 || parts.first() != QLatin1String("zdsim"))
        return nullptr;
    // The serial may itself hold colons: zdsim:a:b:0 gives a:b. The interface part is not looked
    // at, so each path of a controller opens the same one.
    const QString serial = parts.mid(1, parts.size() - 2).join(QLatin1Char(':'));
    ControllerPtr c = bus.find(serial);
    if (!c || !c->isPlugged())
        return nullptr;
    // An injected failure is recorded with -1; the refusals above leave no record.
    if (c->takeFault(Fault::OpenFails)) {
        bus.record(TransferRecord::Open, serial, QByteArray(), -1);
        return nullptr;
    }
    bus.record(TransferRecord::Open, serial, QByteArray(), 0);
    auto* dev = new hid_device_;
    dev->controller = c;
    return dev;
}

// Takes the first controller that matches. Unlike in hid_enumerate, an id of 0 is no wildcard; a
// null serial number matches any.
ZDSIM_EXPORT hid_device* HID_API_EXPORT_CALL hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number)
{
    Bus& bus = Bus::instance();
    QMutexLocker l(&bus.mutex());
    for (const ControllerPtr& c : bus.controllers()) {
        if (vendor_id != ZdSim::vendorId() || product_id != c->productId())
            continue;
        if (serial_number && QString::fromWCharArray(serial_number) != c->serial())
            continue;
        // The lock is still held and hid_open_path takes it again, so the bus's mutex has to be
        // recursive.
        return hid_open_path(QStringLiteral("zdsim:%1:0").arg(c->serial()).toUtf8().constData());
    }
    return nullptr;
}

ZDSIM_EXPORT void HID_API_EXPORT_CALL hid_close(hid_device* dev)
{
    if (!dev)
        return;
    Bus::instance().record(TransferRecord::Close, dev->controller ? dev->controller->serial() : QString(),
                           QByteArray(), 0);
    delete dev;
}

ZDSIM_EXPORT int HID_API_EXPORT_CALL hid_set_nonblocking(hid_device* dev, int nonblock)
{
    if (!dev)
        return -1;
    dev->nonBlocking = nonblock != 0;
    return 0;
}

ZDSIM_EXPORT int HID_API_EXPORT_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    if (!dev || !data || length < 1)
        return -1;
    Bus& bus = Bus::instance();
    QMutexLocker l(&bus.mutex());
    // The first byte is the report id and is not passed on: 65 bytes give a payload of 64, a
    // single byte an empty one.
    const QByteArray payload(reinterpret_cast<const char*>(data) + 1, int(length - 1));
    const int r = alive(dev) ? dev->controller->handleWrite(payload) : -1;
    bus.record(TransferRecord::Write, dev->controller->serial(), payload, r);
    return r;
}

ZDSIM_EXPORT int HID_API_EXPORT_CALL hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    if (!dev || !data)
        return -1;
    Bus& bus = Bus::instance();
    // Like the system's: waits up to `milliseconds` for a report (0: not at
    // all, negative: until one comes), outside the bus's lock.
    QDeadlineTimer deadline(milliseconds < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(milliseconds));
    // The input queue has a lock of its own: a read never waits for a write
    // or a feature transfer in progress, as with a real device, whose input
    // comes on an endpoint of its own.
    for (;;) {
        // Taken before the queue is read, so that a report arriving between the read and the wait
        // shows as a newer generation and is not slept through.
        const quint64 seen = bus.inputGeneration();
        if (!alive(dev))
            return -1;
        const int r = dev->controller->handleRead(data, length);
        // 0 means no report yet; a count or an error ends the call and is recorded, a timeout is
        // not.
        if (r != 0) {
            bus.record(TransferRecord::Read, dev->controller->serial(),
                       r > 0 ? QByteArray(reinterpret_cast<const char*>(data), r) : QByteArray(), r);
            return r;
        }
        if (milliseconds == 0 || deadline.hasExpired())
            return 0;
        // Waits in slices of at most 1000 ms, so an unplugged controller is noticed even if no
        // input comes: 2500 ms left becomes 1000, 1000 and 500.
        bus.waitForInput(seen, deadline.isForever() ? 1000 : int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
}

ZDSIM_EXPORT int HID_API_EXPORT_CALL hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    return hid_read_timeout(dev, data, length, dev && dev->nonBlocking ? 0 : -1);
}

ZDSIM_EXPORT int HID_API_EXPORT_CALL hid_send_feature_report(hid_device* dev, const unsigned char* data, size_t length)
{
    if (!dev || !data || length < 1)
        return -1;
    Bus& bus = Bus::instance();
    QMutexLocker l(&bus.mutex());
    // Drops the report id and brings the rest to exactly 64 bytes: a length of 9 gives 8 bytes and
    // 56 zeros, a length of 100 is cut.
    QByteArray request(reinterpret_cast<const char*>(data) + 1, int(qMin<size_t>(length, 65) - 1));
    request.resize(64, '\0');
    const QString serial = dev->controller->serial();
    int r = alive(dev) ? dev->controller->handleFeatureWrite(request) : -1;
    // Success counts the report id too: 9 for a length of 9, 65 for 100. Zero and errors pass
    // through as they are.
    if (r > 0)
        r = int(qMin<size_t>(length, 65));
    bus.record(TransferRecord::SetFeature, serial, request, r);
    return r;
}

ZDSIM_EXPORT int HID_API_EXPORT_CALL hid_get_feature_report(hid_device* dev, unsigned char* data, size_t length)
{
    if (!dev || !data || length < 1)
        return -1;
    Bus& bus = Bus::instance();
    QMutexLocker l(&bus.mutex());
    const int r = alive(dev) ? dev->controller->handleFeatureRead(data, length) : -1;
    // The record leaves out the first byte, the report id, and holds no data when r is 1 or less.
    bus.record(TransferRecord::GetFeature, dev->controller->serial(),
               r > 1 ? QByteArray(reinterpret_cast<const char*>(data) + 1, r - 1) : QByteArray(), r);
    return r;
}

ZDSIM_EXPORT int HID_API_EXPORT_CALL hid_get_input_report(hid_device* dev, unsigned char* data, size_t length)
{
    if (!dev || !data)
        return -1;
    Q_UNUSED(length);
    return -1;
}

// One fixed text whatever failed, also for a null handle; the caller must not free it.
ZDSIM_EXPORT const wchar_t* HID_API_EXPORT_CALL hid_error(hid_device* dev)
{
    Q_UNUSED(dev);
    return L"virtual controller error";
}

ZDSIM_EXPORT const struct hid_api_version* HID_API_EXPORT_CALL hid_version(void)
{
    return &kVersion;
}

ZDSIM_EXPORT const char* HID_API_EXPORT_CALL hid_version_str(void)
{
    return "0.13.1";
}

} // extern "C"
