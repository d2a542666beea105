// The subset of libusb-1.0's C interface that the core library calls, answered
// by the virtual bus: each ZD77 shows its USB audio function (or that
// function's DFU mode) beside its HID function.

#include "ZdSimFirmware.h"

#include <libusb.h>

#include <QtCore/QThread>
#include <atomic>
#include <cstdlib>
#include <cstring>

using namespace ZdSim;

struct libusb_context
{
    int unused = 0;
};

struct libusb_device
{
    std::shared_ptr<FirmwareSide> side;
    quint16 productId = 0;
    std::atomic<int> refs{1};
};

struct libusb_device_handle
{
    libusb_device* device = nullptr;
};

namespace {

std::atomic<int> g_contexts{0};
QList<libusb_transfer*> g_pending;

// The configuration descriptor and the arrays it points to, freed together.
struct ConfigHolder
{
    libusb_config_descriptor config{};
    libusb_interface* interfaces = nullptr;
    libusb_interface_descriptor* alts = nullptr;
    QList<libusb_endpoint_descriptor*> endpoints;
};

libusb_device* newDevice(const std::shared_ptr<FirmwareSide>& side, quint16 pid)
{
    auto* d = new libusb_device;
    d->side = side;
    d->productId = pid;
    return d;
}

bool alive(libusb_device_handle* h)
{
    return h && h->device && h->device->side;
}

int buildConfig(libusb_device* dev, libusb_config_descriptor** out)
{
    if (!dev || !out)
        return LIBUSB_ERROR_INVALID_PARAM;
    QMutexLocker l(&Bus::instance().mutex());
    if (!dev->side->isPlugged())
        return LIBUSB_ERROR_NO_DEVICE;
    if (dev->side->usbConfigFails(dev->productId))
        return LIBUSB_ERROR_IO;
    const QList<UsbInterfaceSpec> specs = dev->side->interfaces(dev->productId);
    auto* h = new ConfigHolder;
    const int n = int(specs.size());
    h->interfaces = new libusb_interface[size_t(qMax(n, 1))]();
    h->alts = new libusb_interface_descriptor[size_t(qMax(n, 1))]();
    for (int i = 0; i < n; ++i) {
        libusb_interface_descriptor& alt = h->alts[i];
        alt.bInterfaceNumber = quint8(i);
        alt.bInterfaceClass = specs[i].interfaceClass;
        alt.bInterfaceSubClass = specs[i].interfaceSubClass;
        alt.bNumEndpoints = quint8(specs[i].endpoints.size());
        auto* eps = new libusb_endpoint_descriptor[size_t(qMax<qsizetype>(specs[i].endpoints.size(), 1))]();
        for (int e = 0; e < specs[i].endpoints.size(); ++e) {
            eps[e].bEndpointAddress = specs[i].endpoints[e];
            eps[e].bmAttributes = LIBUSB_TRANSFER_TYPE_INTERRUPT;
            eps[e].wMaxPacketSize = specs[i].maxPacketSize;
        }
        h->endpoints.append(eps);
        alt.endpoint = eps;
        h->interfaces[i].altsetting = &h->alts[i];
        h->interfaces[i].num_altsetting = 1;
    }
    h->config.bNumInterfaces = quint8(n);
    h->config.bConfigurationValue = 1;
    h->config.interface = h->interfaces;
    *out = &h->config;
    return 0;
}

} // namespace

extern "C" {

ZDSIM_EXPORT int LIBUSB_CALL libusb_init(libusb_context** ctx)
{
    ++g_contexts;
    if (ctx)
        *ctx = new libusb_context;
    return 0;
}

ZDSIM_EXPORT void LIBUSB_CALL libusb_exit(libusb_context* ctx)
{
    --g_contexts;
    delete ctx;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_has_capability(uint32_t capability)
{
    Q_UNUSED(capability);
    return 0;
}

ZDSIM_EXPORT const char* LIBUSB_CALL libusb_error_name(int code)
{
    Q_UNUSED(code);
    return "LIBUSB_ERROR";
}

ZDSIM_EXPORT libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* dev)
{
    if (dev)
        ++dev->refs;
    return dev;
}

ZDSIM_EXPORT void LIBUSB_CALL libusb_unref_device(libusb_device* dev)
{
    if (dev && --dev->refs == 0)
        delete dev;
}

ZDSIM_EXPORT ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context* ctx, libusb_device*** list)
{
    Q_UNUSED(ctx);
    if (!list)
        return LIBUSB_ERROR_INVALID_PARAM;
    QList<libusb_device*> found;
    {
        QMutexLocker l(&Bus::instance().mutex());
        for (const ControllerPtr& c : Bus::instance().controllers()) {
            auto side = FirmwareSide::of(c->serial());
            if (!side)
                continue;
            for (quint16 pid : {c->productId(), quint16(0x0310), quint16(0xFDF0)})
                if (side->usbPresent(pid))
                    found.append(newDevice(side, pid));
        }
    }
    auto** out = static_cast<libusb_device**>(calloc(size_t(found.size()) + 1, sizeof(libusb_device*)));
    for (int i = 0; i < found.size(); ++i)
        out[i] = found[i];
    *list = out;
    return ssize_t(found.size());
}

ZDSIM_EXPORT void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unref)
{
    if (!list)
        return;
    if (unref)
        for (libusb_device** d = list; *d; ++d)
            libusb_unref_device(*d);
    free(list);
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* dev, libusb_device_descriptor* desc)
{
    if (!dev || !desc)
        return LIBUSB_ERROR_INVALID_PARAM;
    memset(desc, 0, sizeof(*desc));
    desc->bLength = LIBUSB_DT_DEVICE_SIZE;
    desc->bDescriptorType = LIBUSB_DT_DEVICE;
    desc->idVendor = ZdSim::vendorId();
    desc->idProduct = dev->productId;
    desc->iProduct = 2;
    desc->iSerialNumber = 3;
    desc->bNumConfigurations = 1;
    return 0;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_get_active_config_descriptor(libusb_device* dev, libusb_config_descriptor** config)
{
    return buildConfig(dev, config);
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_get_config_descriptor(libusb_device* dev, uint8_t index,
                                                          libusb_config_descriptor** config)
{
    if (index != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    return buildConfig(dev, config);
}

ZDSIM_EXPORT void LIBUSB_CALL libusb_free_config_descriptor(libusb_config_descriptor* config)
{
    if (!config)
        return;
    auto* h = reinterpret_cast<ConfigHolder*>(config);
    for (libusb_endpoint_descriptor* e : std::as_const(h->endpoints))
        delete[] e;
    delete[] h->alts;
    delete[] h->interfaces;
    delete h;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** handle)
{
    if (!dev || !handle)
        return LIBUSB_ERROR_INVALID_PARAM;
    QMutexLocker l(&Bus::instance().mutex());
    if (!dev->side->usbPresent(dev->productId))
        return LIBUSB_ERROR_NO_DEVICE;
    auto* h = new libusb_device_handle;
    h->device = libusb_ref_device(dev);
    *handle = h;
    return 0;
}

ZDSIM_EXPORT libusb_device_handle* LIBUSB_CALL libusb_open_device_with_vid_pid(libusb_context* ctx, uint16_t vendor_id,
                                                                              uint16_t product_id)
{
    Q_UNUSED(ctx);
    if (vendor_id != ZdSim::vendorId())
        return nullptr;
    QMutexLocker l(&Bus::instance().mutex());
    for (const ControllerPtr& c : Bus::instance().controllers()) {
        auto side = FirmwareSide::of(c->serial());
        if (side && side->usbPresent(product_id)) {
            auto* h = new libusb_device_handle;
            h->device = newDevice(side, product_id);
            return h;
        }
    }
    return nullptr;
}

ZDSIM_EXPORT void LIBUSB_CALL libusb_close(libusb_device_handle* handle)
{
    if (!handle)
        return;
    libusb_unref_device(handle->device);
    delete handle;
}

ZDSIM_EXPORT libusb_device* LIBUSB_CALL libusb_get_device(libusb_device_handle* handle)
{
    return handle ? handle->device : nullptr;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_set_configuration(libusb_device_handle* handle, int configuration)
{
    Q_UNUSED(configuration);
    return alive(handle) && handle->device->side->isPlugged() ? 0 : LIBUSB_ERROR_NO_DEVICE;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* handle, int interface_number)
{
    if (!alive(handle))
        return LIBUSB_ERROR_NO_DEVICE;
    QMutexLocker l(&Bus::instance().mutex());
    return handle->device->side->usbClaim(interface_number, true);
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_release_interface(libusb_device_handle* handle, int interface_number)
{
    if (!alive(handle))
        return LIBUSB_ERROR_NO_DEVICE;
    QMutexLocker l(&Bus::instance().mutex());
    return handle->device->side->usbClaim(interface_number, false);
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_reset_device(libusb_device_handle* handle)
{
    return alive(handle) && handle->device->side->isPlugged() ? 0 : LIBUSB_ERROR_NO_DEVICE;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t desc_index,
                                                                unsigned char* data, int length)
{
    if (!alive(handle) || !data || length <= 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    QMutexLocker l(&Bus::instance().mutex());
    ControllerPtr c = Bus::instance().find(handle->device->side->serial());
    if (!c)
        return LIBUSB_ERROR_NO_DEVICE;
    QByteArray text;
    if (desc_index == 3)
        text = c->serial().toLatin1();
    else if (desc_index == 2)
        text = c->product().toLatin1();
    else
        return LIBUSB_ERROR_PIPE;
    const int n = qMin(int(text.size()), length - 1);
    memcpy(data, text.constData(), size_t(n));
    data[n] = 0;
    return n;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* handle, uint8_t request_type,
                                                     uint8_t bRequest, uint16_t wValue, uint16_t wIndex,
                                                     unsigned char* data, uint16_t wLength, unsigned int timeout)
{
    Q_UNUSED(timeout);
    if (!alive(handle))
        return LIBUSB_ERROR_NO_DEVICE;
    QMutexLocker l(&Bus::instance().mutex());
    libusb_device* dev = handle->device;
    ControllerPtr c = Bus::instance().find(dev->side->serial());
    if (c && dev->productId == c->productId()) {
        // HID class requests on the controller's own function: report id in byte 0.
        if (!c->isPlugged())
            return LIBUSB_ERROR_NO_DEVICE;
        if (request_type == 0x21 && bRequest == 0x09 && (wValue >> 8) == 0x03 && data && wLength > 1) {
            QByteArray request(reinterpret_cast<const char*>(data) + 1, qMin<int>(wLength - 1, 64));
            request.resize(64, '\0');
            const int r = c->handleFeatureWrite(request);
            Bus::instance().record(TransferRecord::SetFeature, c->serial(), request, r);
            return r < 0 ? LIBUSB_ERROR_PIPE : wLength;
        }
        if (request_type == 0xA1 && bRequest == 0x01 && (wValue >> 8) == 0x03 && data) {
            const int r = c->handleFeatureRead(data, wLength);
            return r < 0 ? LIBUSB_ERROR_PIPE : r;
        }
        return LIBUSB_ERROR_PIPE;
    }
    return dev->side->usbControl(dev->productId, request_type, bRequest, wValue, wIndex, data, wLength);
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_interrupt_transfer(libusb_device_handle* handle, unsigned char endpoint,
                                                       unsigned char* data, int length, int* actual_length,
                                                       unsigned int timeout)
{
    Q_UNUSED(timeout);
    if (!alive(handle) || !data || length < 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    QMutexLocker l(&Bus::instance().mutex());
    ControllerPtr c = Bus::instance().find(handle->device->side->serial());
    if (!c || !c->isPlugged())
        return LIBUSB_ERROR_NO_DEVICE;
    if (endpoint & 0x80) {
        const int r = c->handleRead(data, size_t(length));
        if (r < 0)
            return LIBUSB_ERROR_IO;
        if (r == 0)
            return LIBUSB_ERROR_TIMEOUT;
        if (actual_length)
            *actual_length = r;
        return 0;
    }
    const QByteArray payload(reinterpret_cast<const char*>(data), length);
    const int r = c->handleWrite(payload);
    Bus::instance().record(TransferRecord::Write, c->serial(), payload, r);
    if (r < 0)
        return LIBUSB_ERROR_IO;
    if (actual_length)
        *actual_length = length;
    return 0;
}

ZDSIM_EXPORT libusb_transfer* LIBUSB_CALL libusb_alloc_transfer(int iso_packets)
{
    const size_t size = sizeof(libusb_transfer) + sizeof(libusb_iso_packet_descriptor) * size_t(qMax(iso_packets, 0));
    return static_cast<libusb_transfer*>(calloc(1, size));
}

ZDSIM_EXPORT void LIBUSB_CALL libusb_free_transfer(libusb_transfer* transfer)
{
    if (!transfer)
        return;
    if ((transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER) && transfer->buffer)
        free(transfer->buffer);
    free(transfer);
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_submit_transfer(libusb_transfer* transfer)
{
    if (!transfer || !alive(transfer->dev_handle))
        return LIBUSB_ERROR_NO_DEVICE;
    QMutexLocker l(&Bus::instance().mutex());
    if (!transfer->dev_handle->device->side->isPlugged())
        return LIBUSB_ERROR_NO_DEVICE;
    g_pending.append(transfer);
    return 0;
}

// Completes every submitted transfer: OUT data reaches the controller.
ZDSIM_EXPORT int LIBUSB_CALL libusb_handle_events(libusb_context* ctx)
{
    Q_UNUSED(ctx);
    QList<libusb_transfer*> done;
    {
        QMutexLocker l(&Bus::instance().mutex());
        done.swap(g_pending);
    }
    if (done.isEmpty()) {
        QThread::msleep(1);
        return 0;
    }
    for (libusb_transfer* t : std::as_const(done)) {
        int actual = 0;
        const int r = libusb_interrupt_transfer(t->dev_handle, t->endpoint, t->buffer, t->length, &actual, 0);
        t->status = r == 0 ? LIBUSB_TRANSFER_COMPLETED : LIBUSB_TRANSFER_ERROR;
        t->actual_length = r == 0 ? actual : 0;
        if (t->callback)
            t->callback(t);
    }
    return 0;
}

} // extern "C"

namespace ZdSim {
// Balance of libusb_init and libusb_exit calls, for tests.
ZDSIM_EXPORT int libusbOpenContexts()
{
    return g_contexts.load();
}
} // namespace ZdSim
