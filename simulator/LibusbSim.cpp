// The subset of libusb-1.0's C interface that the core library calls, answered
// by the virtual bus: each ZD77 shows its USB audio function (or that
// function's DFU mode) beside its HID function.

#include "ZdProtocol.h"
#include "ZdSimFirmware.h"

#include <libusb.h>

#include <QtCore/QThread>
#include <QtCore/QWaitCondition>
#include <atomic>
#include <cstdlib>
#include <cstring>

using namespace ZdSim;
using namespace ZdProtocol;

struct libusb_context
{
    // Contexts are told apart by address, so the object needs no state of its own.
    int unused = 0;
};

// One USB function of a controller, named by the controller's side and a product id. Two objects
// can stand for the same function: the bus's own entry and one made for a single handle by
// libusb_open_device_with_vid_pid.
struct libusb_device
{
    std::shared_ptr<FirmwareSide> side;
    quint16 productId = 0;
    // Starts at 1 for whoever creates the object: the entry in g_devices, or the handle of
    // libusb_open_device_with_vid_pid. Atomic because references are taken and dropped without a
    // common lock.
    std::atomic<int> refs{1};
    // Left the bus by a reset (the function enumerates again as a new device).
    std::atomic<bool> gone{false};
};

struct libusb_device_handle
{
    // The handle owns one reference, which libusb_close drops, so the device object outlives its
    // removal from the bus while a handle is open.
    libusb_device* device = nullptr;
};

namespace {

std::atomic<int> g_contexts{0};

// Event state: submitted transfers and hot-plug notices wait here until a
// thread runs libusb_handle_events. Lock order: bus mutex before g_eventMutex.
QMutex g_eventMutex;
// handleEvents sleeps on this with g_eventMutex.
QWaitCondition g_eventWake;
// Transfers other than isochronous ones, in submission order and shared by every context.
// Isochronous transfers wait in the audio function's own queue, under the bus mutex.
QList<libusb_transfer*> g_pending;
// Holds one entry per transfer, so a handle with three transfers in completion is listed three
// times. libusb_close may free the handle once no entry is left.
QList<libusb_device_handle*> g_processing; // handles of transfers being completed
// Signalled after each completed callback; libusb_close waits on it.
QWaitCondition g_processedWake;
// Set when an isochronous queue changed (a submission, a cancel, a step of
// the clock), so that a waiting event handler looks again.
bool g_isoWake = false;

// One registered callback and its filter. The context and the handle number together identify it.
struct HotplugRegistration
{
    libusb_context* ctx = nullptr;
    int handle = 0;
    int events = 0;
    int vendorId = LIBUSB_HOTPLUG_MATCH_ANY;
    int productId = LIBUSB_HOTPLUG_MATCH_ANY;
    libusb_hotplug_callback_fn callback = nullptr;
    void* userData = nullptr;
};

struct HotplugNotice
{
    libusb_context* ctx = nullptr;
    libusb_device* device = nullptr; // referenced until delivered
    libusb_hotplug_event event = LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED;
};

// Drops one reference of a device; the last frees it.
void dropReference(libusb_device* d)
{
    // The decrement and the test are one atomic step, so of two threads dropping references at
    // once just one sees zero and deletes.
    if (d && --d->refs == 0)
        delete d;
}

// The notices not yet delivered, each with its reference, which the list
// drops when the process ends.
struct NoticeQueue : QList<HotplugNotice>
{
    ~NoticeQueue()
    {
        for (const HotplugNotice& n : std::as_const(*this))
            dropReference(n.device);
    }
};

// This list, the notices and the hot-plug settings below are guarded by g_eventMutex.
QList<HotplugRegistration> g_registrations;
NoticeQueue g_notices;
// Only ever counts up, so the number of a removed registration is not given to the next one.
int g_nextHotplugHandle = 1;
bool g_hotplugCapable = true;
// A negative value is returned by libusb_hotplug_register_callback in place of registering; zero
// or more lets the registration go ahead.
int g_hotplugRegisterResult = 0;
// Id of the bus listener, guarded by the bus mutex. It is added by the first libusb_init and stays
// through libusb_exit, so later contexts do not add a second listener.
int g_busListener = 0;

// One device object per USB function while it is on the bus, as libusb keeps
// them: the same pointer in every device list and hot-plug notice. Each entry
// holds one reference of its own, dropped when the device leaves the bus or,
// for a controller still plugged, when the process ends.
struct BusDevices : QMap<QPair<QString, quint16>, libusb_device*>
{
    ~BusDevices()
    {
        for (libusb_device* d : std::as_const(*this))
            dropReference(d);
    }
};
// Keyed by serial and product id, guarded by the bus mutex.
BusDevices g_devices;

// The configuration descriptor and the arrays it points to, freed together.
struct ConfigHolder
{
    // Must stay the first member: callers get a pointer to it, and libusb_free_config_descriptor
    // casts that pointer back to the holder.
    libusb_config_descriptor config{};
    libusb_interface* interfaces = nullptr;
    // One array per interface, holding its alternate settings.
    QList<libusb_interface_descriptor*> alts;
    // One array per alternate setting, including those that report no endpoints.
    QList<libusb_endpoint_descriptor*> endpoints;
};

// The caller owns the single reference. The object is not entered in g_devices here; busDevice
// does that for the objects the bus shares.
libusb_device* newDevice(const std::shared_ptr<FirmwareSide>& side, quint16 pid)
{
    auto* d = new libusb_device;
    d->side = side;
    d->productId = pid;
    return d;
}

// The bus's device object of one USB function (bus lock held).
libusb_device* busDevice(const std::shared_ptr<FirmwareSide>& side, quint16 pid, bool* created = nullptr)
{
    const auto key = qMakePair(side->serial(), pid);
    // An absent key yields a null pointer, which is what marks the device as new below.
    libusb_device* d = g_devices.value(key);
    if (created)
        *created = !d;
    if (!d) {
        d = newDevice(side, pid);
        g_devices.insert(key, d);
    }
    // The reference stays with g_devices. A caller that keeps the pointer beyond the bus lock
    // takes one of its own.
    return d;
}

// Queues a notice for every registration that matches (bus lock held).
void queueNotice(libusb_device* dev, libusb_hotplug_event event)
{
    // Taken while the caller holds the bus mutex, which is the lock order stated above.
    QMutexLocker l(&g_eventMutex);
    // Contexts that already have this notice. Two matching registrations of one context give one
    // notice, and handleEvents then calls both callbacks from it; a notice for each would call
    // them twice.
    QList<libusb_context*> contexts;
    for (const HotplugRegistration& r : std::as_const(g_registrations)) {
        if (!(r.events & event) || contexts.contains(r.ctx))
            continue;
        if (r.vendorId != LIBUSB_HOTPLUG_MATCH_ANY && r.vendorId != ZdSim::vendorId())
            continue;
        if (r.productId != LIBUSB_HOTPLUG_MATCH_ANY && r.productId != dev->productId)
            continue;
        contexts.append(r.ctx);
        // The notice's own reference keeps the device valid if it leaves g_devices before
        // delivery. handleEvents, libusb_exit or the queue's destructor drops it.
        ++dev->refs;
        g_notices.append({r.ctx, dev, event});
    }
    g_eventWake.wakeAll();
}

// Bus listener: the bus calls it once per HID interface; a USB device is
// announced once (bus lock held).
void onBusHotplug(bool arrived, quint16 vid, quint16 pid, const QString& serial)
{
    Q_UNUSED(vid);
    Q_UNUSED(pid);
    if (arrived) {
        auto side = FirmwareSide::of(serial);
        if (!side)
            return;
        ControllerPtr c = Bus::instance().find(serial);
        if (!c)
            return;
        // Looks at which functions are present, not at the interface the bus named. The first call
        // for a controller creates the entries; a call for another HID interface of it finds them
        // and queues nothing.
        for (quint16 p : {c->productId(), Pid::AudioFunction}) {
            if (!side->usbPresent(p))
                continue;
            bool created = false;
            libusb_device* d = busDevice(side, p, &created);
            if (created)
                queueNotice(d, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
        }
        return;
    }
    // The first departure call removes every entry of the serial, so a repeated one finds nothing
    // and sends no second notice.
    for (auto it = g_devices.begin(); it != g_devices.end();) {
        if (it.key().first != serial) {
            ++it;
            continue;
        }
        libusb_device* d = it.value();
        it = g_devices.erase(it);
        // Queued before the map's reference is dropped. With no other holder and one matching
        // context the count goes 1, 2, 1, and the device lives until the notice is delivered.
        queueNotice(d, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT);
        if (--d->refs == 0)
            delete d;
    }
}

// False for good once a reset has marked the device as gone. It does not tell whether the
// controller is still plugged; callers that depend on that ask isPlugged as well.
bool alive(libusb_device_handle* h)
{
    return h && h->device && h->device->side && !h->device->gone;
}

bool isAudio(const libusb_device* d)
{
    return d && d->productId == Pid::AudioFunction;
}

int buildConfig(libusb_device* dev, libusb_config_descriptor** out)
{
    if (!dev || !out)
        return LIBUSB_ERROR_INVALID_PARAM;
    // Held to the end, so the interface list and the plug state belong to the same moment.
    QMutexLocker l(&Bus::instance().mutex());
    if (!dev->side->isPlugged())
        return LIBUSB_ERROR_NO_DEVICE;
    if (dev->side->usbConfigFails(dev->productId))
        return LIBUSB_ERROR_IO;
    const QList<UsbInterfaceSetup> setups = dev->side->interfaces(dev->productId);
    // Passes to the caller through the config pointer and is released by
    // libusb_free_config_descriptor.
    auto* h = new ConfigHolder;
    const int n = int(setups.size());
    // At least one element is allocated, and the trailing parentheses zero the array, so fields
    // not set below read as 0.
    h->interfaces = new libusb_interface[size_t(qMax(n, 1))]();
    for (int i = 0; i < n; ++i) {
        // A streaming interface has alternate setting 0 without endpoints.
        const int altCount = setups[i].streaming ? 2 : 1;
        auto* alts = new libusb_interface_descriptor[size_t(altCount)]();
        h->alts.append(alts);
        for (int a = 0; a < altCount; ++a) {
            libusb_interface_descriptor& alt = alts[a];
            // A streaming interface with one endpoint reports 0 endpoints in setting 0 and 1 in
            // setting 1. Any other interface has just setting 0, which carries its endpoints.
            const bool withEndpoints = !setups[i].streaming || a == 1;
            alt.bLength = LIBUSB_DT_INTERFACE_SIZE;
            alt.bDescriptorType = LIBUSB_DT_INTERFACE;
            alt.bInterfaceNumber = quint8(i);
            alt.bAlternateSetting = quint8(a);
            alt.bInterfaceClass = setups[i].interfaceClass;
            alt.bInterfaceSubClass = setups[i].interfaceSubClass;
            alt.bNumEndpoints = withEndpoints ? quint8(setups[i].endpoints.size()) : 0;
            // Allocated even when the setting has no endpoints, so the endpoint pointer is never
            // null; bNumEndpoints tells how many entries count.
            auto* eps = new libusb_endpoint_descriptor[size_t(qMax<qsizetype>(setups[i].endpoints.size(), 1))]();
            for (int e = 0; withEndpoints && e < setups[i].endpoints.size(); ++e) {
                eps[e].bLength = LIBUSB_DT_ENDPOINT_SIZE;
                eps[e].bDescriptorType = LIBUSB_DT_ENDPOINT;
                eps[e].bEndpointAddress = setups[i].endpoints[e];
                eps[e].bmAttributes = setups[i].streaming ? LIBUSB_TRANSFER_TYPE_ISOCHRONOUS
                                                          : LIBUSB_TRANSFER_TYPE_INTERRUPT;
                eps[e].wMaxPacketSize = setups[i].maxPacketSize;
                eps[e].bInterval = 1;
            }
            h->endpoints.append(eps);
            alt.endpoint = eps;
        }
        h->interfaces[i].altsetting = alts;
        h->interfaces[i].num_altsetting = altCount;
    }
    h->config.bNumInterfaces = quint8(n);
    // The same value that libusb_get_configuration reports.
    h->config.bConfigurationValue = 1;
    h->config.interface = h->interfaces;
    *out = &h->config;
    return 0;
}

} // namespace

extern "C" {

// With a null ctx the call is counted but no context object is made; the matching libusb_exit with
// null then deletes nothing.
ZDSIM_EXPORT int LIBUSB_CALL libusb_init(libusb_context** ctx)
{
    {
        // Makes the test and the registration one step, so two threads starting at once add one
        // listener.
        QMutexLocker l(&Bus::instance().mutex());
        if (!g_busListener)
            g_busListener = Bus::instance().addHotplugListener(&onBusHotplug);
    }
    ++g_contexts;
    if (ctx)
        *ctx = new libusb_context;
    return 0;
}

ZDSIM_EXPORT void LIBUSB_CALL libusb_exit(libusb_context* ctx)
{
    --g_contexts;
    // Collected under the lock and released after it, so no device is freed while g_eventMutex is
    // held.
    QList<libusb_device*> undelivered;
    {
        QMutexLocker l(&g_eventMutex);
        // Runs from the end so that removing an entry does not shift those still to be visited.
        for (int i = g_registrations.size() - 1; i >= 0; --i)
            if (g_registrations[i].ctx == ctx)
                g_registrations.removeAt(i);
        for (int i = g_notices.size() - 1; i >= 0; --i)
            if (g_notices[i].ctx == ctx)
                undelivered.append(g_notices.takeAt(i).device);
    }
    for (libusb_device* d : std::as_const(undelivered))
        libusb_unref_device(d);
    delete ctx;
}

// Hot-plug is the one capability ever reported, and setLibusbHotplug can switch it off. Every
// other query gets 0.
ZDSIM_EXPORT int LIBUSB_CALL libusb_has_capability(uint32_t capability)
{
    QMutexLocker l(&g_eventMutex);
    return capability == LIBUSB_CAP_HAS_HOTPLUG && g_hotplugCapable ? 1 : 0;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_hotplug_register_callback(libusb_context* ctx, int events, int flags,
                                                              int vendor_id, int product_id, int dev_class,
                                                              libusb_hotplug_callback_fn cb_fn, void* user_data,
                                                              libusb_hotplug_callback_handle* callback_handle)
{
    Q_UNUSED(dev_class);
    // Comes before the locks and the scan of the bus, so that the scan sees the result.
    ZdSim::plugNamedAtStart();
    QList<libusb_device*> present;
    int handle = 0;
    {
        // Both locks are held from the registration to the end of the scan. The bus calls its
        // listener under the bus mutex, so an arrival cannot fall between the two steps and be
        // missed.
        QMutexLocker bus(&Bus::instance().mutex());
        QMutexLocker l(&g_eventMutex);
        if (!g_hotplugCapable)
            return LIBUSB_ERROR_NOT_SUPPORTED;
        if (g_hotplugRegisterResult < 0)
            return g_hotplugRegisterResult;
        if (!cb_fn || !events)
            return LIBUSB_ERROR_INVALID_PARAM;
        handle = g_nextHotplugHandle++;
        g_registrations.append({ctx, handle, events, vendor_id, product_id, cb_fn, user_data});
        // The functions on the bus now (plugged before any context listened, too).
        if ((flags & LIBUSB_HOTPLUG_ENUMERATE)
            && (vendor_id == LIBUSB_HOTPLUG_MATCH_ANY || vendor_id == ZdSim::vendorId()))
            for (const ControllerPtr& c : Bus::instance().controllers()) {
                auto side = FirmwareSide::of(c->serial());
                if (!side)
                    continue;
                for (quint16 pid : {c->productId(), Pid::AudioFunction, Pid::AudioDfu})
                    if ((product_id == LIBUSB_HOTPLUG_MATCH_ANY || product_id == pid) && side->usbPresent(pid))
                        present.append(busDevice(side, pid));
            }
    }
    // Stored before the callbacks below run, so that a callback can already use the handle. Those
    // callbacks run with both mutexes released, since they may call functions here that lock them
    // again.
    if (callback_handle)
        *callback_handle = handle;
    // Devices already present are only reported when asked for.
    for (libusb_device* d : std::as_const(present))
        if (events & LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED)
            cb_fn(ctx, d, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, user_data);
    return 0;
}

ZDSIM_EXPORT void LIBUSB_CALL libusb_hotplug_deregister_callback(libusb_context* ctx,
                                                                 libusb_hotplug_callback_handle callback_handle)
{
    // An unknown context and handle pair removes nothing, but the waiting threads are woken all
    // the same.
    QMutexLocker l(&g_eventMutex);
    for (int i = 0; i < g_registrations.size(); ++i)
        if (g_registrations[i].ctx == ctx && g_registrations[i].handle == callback_handle) {
            g_registrations.removeAt(i);
            break;
        }
    // Wakes a thread blocked in libusb_handle_events.
    g_eventWake.wakeAll();
}

ZDSIM_EXPORT const char* LIBUSB_CALL libusb_error_name(int code)
{
    // Every code gets the same text, so the result cannot be used to tell errors apart.
    Q_UNUSED(code);
    return "LIBUSB_ERROR";
}

// Accepts null and returns its argument, so that a reference can be taken within an expression, as
// libusb_open does.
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
    ZdSim::plugNamedAtStart();
    QList<libusb_device*> found;
    {
        // Held over the scan and the clean-up, so an entry is judged stale against the same bus
        // state that filled the list.
        QMutexLocker l(&Bus::instance().mutex());
        for (const ControllerPtr& c : Bus::instance().controllers()) {
            auto side = FirmwareSide::of(c->serial());
            if (!side)
                continue;
            // Each listed device carries a reference for the caller on top of the map's. A device
            // seen here for the first time therefore has a count of 2.
            for (quint16 pid : {c->productId(), Pid::AudioFunction, Pid::AudioDfu})
                if (side->usbPresent(pid))
                    found.append(libusb_ref_device(busDevice(side, pid)));
        }
        // Functions that went away without a bus notice (audio mode changes).
        for (auto it = g_devices.begin(); it != g_devices.end();) {
            // The scan above has listed every function now present, so an entry missing from it is
            // stale. It is dropped without queuing a notice; open handles keep their own
            // references.
            if (found.contains(it.value())) {
                ++it;
                continue;
            }
            libusb_device* d = it.value();
            it = g_devices.erase(it);
            if (--d->refs == 0)
                delete d;
        }
    }
    // One zeroed slot more than needed ends the list, which is how libusb_free_device_list finds
    // the end. Two devices take three slots and the call returns 2. Allocated with calloc because
    // that function releases it with free.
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
    // Nonzero gives back the references taken by libusb_get_device_list. With 0 they stay with the
    // caller, who then has to release each device.
    if (unref)
        for (libusb_device** d = list; *d; ++d)
            libusb_unref_device(*d);
    free(list);
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* dev, libusb_device_descriptor* desc)
{
    if (!dev || !desc)
        return LIBUSB_ERROR_INVALID_PARAM;
    // Answered from the object alone, so it works for a device that has left the bus. Fields not
    // set below stay 0.
    memset(desc, 0, sizeof(*desc));
    desc->bLength = LIBUSB_DT_DEVICE_SIZE;
    desc->bDescriptorType = LIBUSB_DT_DEVICE;
    // Binary-coded decimal for USB 2.0.
    desc->bcdUSB = 0x0200;
    desc->idVendor = ZdSim::vendorId();
    desc->idProduct = dev->productId;
    // The audio function supplies the ids it reports, which need not equal the productId under
    // which the bus keeps it. Lookups in g_devices go by productId, not by these values.
    if (isAudio(dev) && dev->side) {
        desc->idVendor = dev->side->usbAudio().reportedVendorId();
        desc->idProduct = dev->side->usbAudio().reportedProductId();
        desc->iManufacturer = UsbAudioFunction::kManufacturerIndex;
    }
    // Indexes 2 and 3 are the ones that libusb_get_string_descriptor_ascii answers with the
    // product and the serial.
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
    // Index 0 is the sole configuration, in keeping with bNumConfigurations.
    if (index != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    return buildConfig(dev, config);
}

ZDSIM_EXPORT void LIBUSB_CALL libusb_free_config_descriptor(libusb_config_descriptor* config)
{
    if (!config)
        return;
    // Valid just for pointers handed out by buildConfig, whose config is the first member of its
    // holder.
    auto* h = reinterpret_cast<ConfigHolder*>(config);
    for (libusb_endpoint_descriptor* e : std::as_const(h->endpoints))
        delete[] e;
    for (libusb_interface_descriptor* a : std::as_const(h->alts))
        delete[] a;
    delete[] h->interfaces;
    delete h;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** handle)
{
    if (!dev || !handle)
        return LIBUSB_ERROR_INVALID_PARAM;
    QMutexLocker l(&Bus::instance().mutex());
    // The gone flag is tested besides the presence: after a reset the function may be present
    // again, but under a new device object, and the old one must not open.
    if (dev->gone || !dev->side->usbPresent(dev->productId))
        return LIBUSB_ERROR_NO_DEVICE;
    // A nonzero result from the audio function is returned as it is, and no handle is made.
    if (isAudio(dev))
        if (const int r = dev->side->usbAudio().openResult())
            return r;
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
            // A separate object that is not in g_devices. The handle holds its only reference, so
            // libusb_close frees it unless the caller took another. Its pointer differs from the
            // one in device lists.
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
    // Transfers still in flight on this handle end as cancelled. A transfer
    // being completed right now keeps the handle until it is done; the
    // isochronous queues are taken under the bus lock, with which the event
    // handler marks the transfers it takes.
    QList<libusb_transfer*> orphans;
    // Each round takes the locks in their order and collects the isochronous transfers again,
    // since more may have been queued during a wait. The loop ends once no transfer of this handle
    // is being completed.
    for (;;) {
        QMutexLocker bus(&Bus::instance().mutex());
        if (handle->device && handle->device->side)
            orphans.append(handle->device->side->usbAudio().takeForHandle(handle));
        QMutexLocker l(&g_eventMutex);
        if (!g_processing.contains(handle)) {
            // Walking backwards and prepending keeps the submission order: from A, B the loop
            // prepends B, then A, and the callbacks run as A, B.
            for (int i = g_pending.size() - 1; i >= 0; --i)
                if (g_pending[i]->dev_handle == handle)
                    orphans.prepend(g_pending.takeAt(i));
            break;
        }
        // The event handler needs the bus mutex to complete a transfer, so waiting with it held
        // would block both threads for ever.
        bus.unlock();
        // Gives up g_eventMutex while asleep. An entry leaves g_processing only after its callback
        // returns, so a handle must not be closed from the callback of one of its own transfers.
        g_processedWake.wait(&g_eventMutex);
    }
    // Run with no lock held and before the handle is freed, because a callback may take the locks
    // and still read dev_handle.
    for (libusb_transfer* t : std::as_const(orphans)) {
        t->status = LIBUSB_TRANSFER_CANCELLED;
        t->actual_length = 0;
        if (t->callback)
            t->callback(t);
    }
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
    // Any configuration number is accepted; just the presence of the device decides.
    return alive(handle) && handle->device->side->isPlugged() ? 0 : LIBUSB_ERROR_NO_DEVICE;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* handle, int interface_number)
{
    if (!alive(handle))
        return LIBUSB_ERROR_NO_DEVICE;
    QMutexLocker l(&Bus::instance().mutex());
    // The flag chooses between claiming (true) and releasing (false). The claims kept by the side
    // are what the alternate setting and isochronous submission check later.
    return handle->device->side->usbClaim(interface_number, true);
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_release_interface(libusb_device_handle* handle, int interface_number)
{
    if (!alive(handle))
        return LIBUSB_ERROR_NO_DEVICE;
    QMutexLocker l(&Bus::instance().mutex());
    return handle->device->side->usbClaim(interface_number, false);
}

// A reset of the audio function makes it enumerate again, as the hardware
// does: the device object leaves the bus and a new one arrives.
ZDSIM_EXPORT int LIBUSB_CALL libusb_reset_device(libusb_device_handle* handle)
{
    if (!alive(handle) || !handle->device->side->isPlugged())
        return LIBUSB_ERROR_NO_DEVICE;
    libusb_device* dev = handle->device;
    // For the other functions a reset succeeds and changes nothing, so their handles stay usable.
    if (!isAudio(dev))
        return 0;
    QMutexLocker l(&Bus::instance().mutex());
    const auto side = dev->side;
    side->usbAudioReset();
    Bus::instance().record(TransferRecord::UsbReset, side->serial(), QByteArray(), 0);
    // From here alive() fails for every handle on this object. They can still be closed, but new
    // transfers need a handle on the new device.
    dev->gone = true;
    const auto key = qMakePair(side->serial(), dev->productId);
    // The handle may hold an object of its own from libusb_open_device_with_vid_pid. Then the
    // bus's entry is another object and stays.
    if (g_devices.value(key) == dev) {
        g_devices.remove(key);
        // Comes before the map's reference is dropped, so that the notice has its own. The
        // handle's reference keeps dev valid in this function.
        queueNotice(dev, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT);
        libusb_unref_device(dev);
    }
    // No arrival is announced when the function is absent after the reset. With the old entry
    // removed, busDevice makes a new object here.
    if (side->usbPresent(Pid::AudioFunction)) {
        bool created = false;
        libusb_device* fresh = busDevice(side, Pid::AudioFunction, &created);
        if (created)
            queueNotice(fresh, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
    }
    return 0;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_set_interface_alt_setting(libusb_device_handle* handle, int interface_number,
                                                              int alternate_setting)
{
    if (!alive(handle))
        return LIBUSB_ERROR_NO_DEVICE;
    QMutexLocker l(&Bus::instance().mutex());
    const auto& side = handle->device->side;
    if (!side->isPlugged())
        return LIBUSB_ERROR_NO_DEVICE;
    // An alternate setting can be chosen only on an interface claimed beforehand.
    if (!side->claimedInterfaces().contains(interface_number))
        return LIBUSB_ERROR_NOT_FOUND;
    // Functions other than audio offer just setting 0.
    if (!isAudio(handle->device))
        return alternate_setting == 0 ? 0 : LIBUSB_ERROR_NOT_FOUND;
    return side->usbAudio().setAltSetting(interface_number, alternate_setting);
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_get_configuration(libusb_device_handle* handle, int* config)
{
    if (!alive(handle))
        return LIBUSB_ERROR_NO_DEVICE;
    if (config)
        *config = 1;
    return 0;
}

// The virtual bus has no kernel drivers to detach.
ZDSIM_EXPORT int LIBUSB_CALL libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable)
{
    Q_UNUSED(enable);
    return alive(handle) ? 0 : LIBUSB_ERROR_NO_DEVICE;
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
    // The audio function answers indexes 1 to 3 itself. For the others 2 is the product and 3 the
    // serial, and any other index ends in a pipe error, as a stalled request does.
    if (isAudio(handle->device) && desc_index >= 1 && desc_index <= 3)
        text = handle->device->side->usbAudio().string(desc_index).toLatin1();
    else if (desc_index == 3)
        text = c->serial().toLatin1();
    else if (desc_index == 2)
        text = c->product().toLatin1();
    else
        return LIBUSB_ERROR_PIPE;
    // Keeps a byte for the terminator. A text of 12 characters in a buffer of 8 gives 7
    // characters, a zero in data[7] and the result 7; a length of 1 gives just the terminator.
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
    // The product id chooses the receiver: the controller answers for its own function, while
    // requests for the audio function or its DFU mode go to the firmware side below.
    if (c && dev->productId == c->productId()) {
        // HID class requests on the controller's own function: report id in byte 0.
        if (!c->isPlugged())
            return LIBUSB_ERROR_NO_DEVICE;
        // The high byte of wValue is the report type and is compared; the report id in the low
        // byte is not. The length must exceed 1 so that a byte follows the report id.
        if (request_type == UsbHid::ClassOut && bRequest == UsbHid::SetReport && (wValue & 0xFF00) == UsbHid::FeatureReport
            && data && wLength > 1) {
            // Drops the report id and brings the rest to kFeatureSize. With wLength 5, four data
            // bytes are copied and the remainder is zero; a longer request is cut.
            QByteArray request(reinterpret_cast<const char*>(data) + 1, qMin<int>(wLength - 1, kFeatureSize));
            request.resize(kFeatureSize, '\0');
            const int r = c->handleFeatureWrite(request);
            Bus::instance().record(TransferRecord::SetFeature, c->serial(), request, r);
            // Success reports the whole wLength, report id included, even if the payload was cut
            // or padded.
            return r < 0 ? int(LIBUSB_ERROR_PIPE) : int(wLength);
        }
        if (request_type == UsbHid::ClassIn && bRequest == UsbHid::GetReport && (wValue & 0xFF00) == UsbHid::FeatureReport
            && data) {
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
    // Only the direction bit counts: the endpoint number does not choose between interfaces.
    if (endpoint & UsbHid::kEndpointIn) {
        // Does not wait for data. An empty read is reported as a timeout at once, whatever timeout
        // was passed.
        const int r = c->handleRead(data, size_t(length));
        if (r < 0)
            return LIBUSB_ERROR_IO;
        if (r == 0)
            return LIBUSB_ERROR_TIMEOUT;
        // Written on success only, so a caller that reads it after an error must have set it
        // first, as handleEvents does.
        if (actual_length)
            *actual_length = r;
        return 0;
    }
    const QByteArray payload(reinterpret_cast<const char*>(data), length);
    const int r = c->handleWrite(payload);
    // Recorded with its result even when the controller refused the write.
    Bus::instance().record(TransferRecord::Write, c->serial(), payload, r);
    if (r < 0)
        return LIBUSB_ERROR_IO;
    if (actual_length)
        *actual_length = length;
    return 0;
}

ZDSIM_EXPORT libusb_transfer* LIBUSB_CALL libusb_alloc_transfer(int iso_packets)
{
    // The packet descriptors lie directly behind the structure, so the block grows with their
    // number: 8 packets need the structure plus 8 descriptors. A negative count is taken as 0.
    const size_t size = sizeof(libusb_transfer) + sizeof(libusb_iso_packet_descriptor) * size_t(qMax(iso_packets, 0));
    return static_cast<libusb_transfer*>(calloc(1, size));
}

ZDSIM_EXPORT void LIBUSB_CALL libusb_free_transfer(libusb_transfer* transfer)
{
    if (!transfer)
        return;
    // With this flag the buffer must come from malloc or calloc, since it is released with free.
    if ((transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER) && transfer->buffer)
        free(transfer->buffer);
    free(transfer);
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_submit_transfer(libusb_transfer* transfer)
{
    if (!transfer || !alive(transfer->dev_handle))
        return LIBUSB_ERROR_NO_DEVICE;
    QMutexLocker l(&Bus::instance().mutex());
    const auto& side = transfer->dev_handle->device->side;
    if (!side->isPlugged())
        return LIBUSB_ERROR_NO_DEVICE;
    if (transfer->type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS) {
        if (!isAudio(transfer->dev_handle->device))
            return LIBUSB_ERROR_NOT_SUPPORTED;
        // The IN endpoint belongs to interface 2, any other to interface 1. The audio function is
        // told whether that interface is claimed.
        const int interfaceNumber = transfer->endpoint == UsbAudioFunction::kInEndpoint ? 2 : 1;
        transfer->status = LIBUSB_TRANSFER_COMPLETED;
        return side->usbAudio().submit(transfer, side->claimedInterfaces().contains(interfaceNumber));
    }
    QMutexLocker e(&g_eventMutex);
    // Clears the result of an earlier use. A transfer submitted again after a cancel would
    // otherwise still read as cancelled, and handleEvents would skip its data.
    transfer->status = LIBUSB_TRANSFER_COMPLETED;
    // Nothing is sent yet: the data moves when a thread handles events, so the buffer must stay
    // valid until the callback.
    g_pending.append(transfer);
    g_eventWake.wakeAll();
    return 0;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_cancel_transfer(libusb_transfer* transfer)
{
    if (transfer && transfer->type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS) {
        QMutexLocker bus(&Bus::instance().mutex());
        // The queues of all audio functions are tried until one knows the transfer, so its handle
        // is not read.
        for (const auto& side : FirmwareSide::all())
            if (side->usbAudio().cancel(transfer))
                return 0;
        return LIBUSB_ERROR_NOT_FOUND;
    }
    QMutexLocker l(&g_eventMutex);
    // Once handleEvents has taken the transfer out of g_pending it is too late to cancel, and it
    // completes normally.
    if (!transfer || !g_pending.contains(transfer))
        return LIBUSB_ERROR_NOT_FOUND;
    // Only marks the transfer. It stays queued, and handleEvents calls its callback with this
    // status.
    transfer->status = LIBUSB_TRANSFER_CANCELLED;
    g_eventWake.wakeAll();
    return 0;
}

// Isochronous transfers of every audio function that are due (bus lock
// taken here), and the wait until the next one in milliseconds (-1: none).
static void takeIsochronous(QList<libusb_transfer*>& done, qint64* waitMs)
{
    QMutexLocker l(&Bus::instance().mutex());
    qint64 best = -1;
    for (const auto& side : FirmwareSide::all()) {
        UsbAudioFunction& audio = side->usbAudio();
        if (!side->isPlugged())
            audio.endAll(LIBUSB_TRANSFER_NO_DEVICE);
        // Marks where this side's transfers begin in the shared list. If an earlier side added 2,
        // marking starts at index 2, so those two are not entered in g_processing twice.
        const qsizetype before = done.size();
        audio.takeCompleted(done);
        {
            // Marked while the bus lock is held, so that libusb_close waits for them.
            QMutexLocker e(&g_eventMutex);
            for (qsizetype i = before; i < done.size(); ++i)
                g_processing.append(done[i]->dev_handle);
        }
        const qint64 ns = audio.nsUntilNextDue();
        if (ns >= 0 && (best < 0 || ns < best))
            best = ns;
    }
    // Rounds up to whole milliseconds: 1 ns gives 1 ms and 1500000 ns gives 2 ms. Rounding down
    // would end the wait before the transfer is due.
    if (waitMs)
        *waitMs = best < 0 ? -1 : (best + 999999) / 1000000;
}

// Delivers the context's hot-plug notices, then completes every submitted
// transfer (OUT data reaches the controller) and the isochronous transfers
// whose last microframe has passed. Waits up to 100 ms for work, or until
// the next isochronous transfer is due; a hot-plug deregistration, a
// submission and a step of a stepped clock wake it.
static int handleEvents(libusb_context* ctx, qint64 maxWaitMs)
{
    QList<libusb_transfer*> done;
    QList<libusb_transfer*> iso;
    QList<HotplugNotice> notices;
    qint64 isoWaitMs = -1;
    // Called before g_eventMutex is taken, because it locks the bus mutex first.
    takeIsochronous(iso, &isoWaitMs);
    {
        QMutexLocker l(&g_eventMutex);
        auto hasWork = [ctx] {
            // The flag catches a change made after takeIsochronous ran but before the lock was
            // taken, when no thread was waiting to be woken.
            if (!g_pending.isEmpty() || g_isoWake)
                return true;
            for (const HotplugNotice& n : std::as_const(g_notices))
                if (n.ctx == ctx)
                    return true;
            return false;
        };
        if (iso.isEmpty() && !hasWork()) {
            // With a limit of 100 ms, a transfer due in 3 ms gives a wait of 3, one due in 250 ms
            // gives 100, and no transfer due gives the full limit.
            const qint64 wait = isoWaitMs < 0 ? maxWaitMs : qBound(qint64(0), isoWaitMs, maxWaitMs);
            // Waits once and not in a loop: a wake without work for this context just leads to a
            // pass that may find nothing.
            if (wait > 0)
                g_eventWake.wait(&g_eventMutex, quint64(wait));
        }
        g_isoWake = false;
        // Takes the whole queue, whichever context the transfers belong to. Transfers submitted
        // from the callbacks below wait for the next call, so one pass always ends.
        done.swap(g_pending);
        // Done under the same lock as the swap, so libusb_close finds a handle's transfers either
        // in g_pending or in g_processing and never in neither.
        for (libusb_transfer* t : std::as_const(done))
            g_processing.append(t->dev_handle);
        // The index stays put after a removal because the next notice moves into its place.
        // Notices of other contexts are left for their own threads.
        for (int i = 0; i < g_notices.size();) {
            if (g_notices[i].ctx == ctx)
                notices.append(g_notices.takeAt(i));
            else
                ++i;
        }
    }
    // Looks again for transfers that came due during the wait. If the first look found some there
    // was no wait, and they are delivered first.
    if (iso.isEmpty())
        takeIsochronous(iso, nullptr);
    for (const HotplugNotice& n : std::as_const(notices)) {
        // The matching registrations are copied so that the callbacks run unlocked and may
        // register or deregister themselves.
        QList<HotplugRegistration> regs;
        {
            QMutexLocker l(&g_eventMutex);
            for (const HotplugRegistration& r : std::as_const(g_registrations))
                if (r.ctx == ctx && (r.events & n.event))
                    regs.append(r);
        }
        for (const HotplugRegistration& r : std::as_const(regs)) {
            if (r.productId != LIBUSB_HOTPLUG_MATCH_ANY && r.productId != n.device->productId)
                continue;
            // A return value of 1 asks for the callback to be removed, as libusb defines it.
            if (r.callback(ctx, n.device, n.event, r.userData) == 1)
                libusb_hotplug_deregister_callback(ctx, r.handle);
        }
        // Drops the reference that queueNotice took, after the last callback has used the device.
        libusb_unref_device(n.device);
    }
    for (libusb_transfer* t : std::as_const(done)) {
        // Kept aside because the callback may free or resubmit the transfer, after which it must
        // not be read.
        libusb_device_handle* const handle = t->dev_handle;
        if (t->status == LIBUSB_TRANSFER_CANCELLED) {
            t->actual_length = 0;
        } else {
            int actual = 0;
            // Runs the transfer as a synchronous one, which takes the bus mutex; g_eventMutex must
            // not be held here.
            const int r = libusb_interrupt_transfer(t->dev_handle, t->endpoint, t->buffer, t->length, &actual, 0);
            // A missing device keeps its own status, so that the caller can tell it from the other
            // failures, which become a plain error.
            t->status = r == 0 ? LIBUSB_TRANSFER_COMPLETED
                               : (r == LIBUSB_ERROR_NO_DEVICE ? LIBUSB_TRANSFER_NO_DEVICE : LIBUSB_TRANSFER_ERROR);
            t->actual_length = r == 0 ? actual : 0;
        }
        if (t->callback)
            t->callback(t);
        // The entry is removed only after the callback, so a waiting libusb_close cannot free the
        // handle while it is in use.
        QMutexLocker l(&g_eventMutex);
        g_processing.removeOne(handle);
        g_processedWake.wakeAll();
    }
    // The audio function has already dealt with the data of these transfers, so only the callback
    // and the release of the handle remain.
    for (libusb_transfer* t : std::as_const(iso)) {
        libusb_device_handle* const handle = t->dev_handle;
        if (t->callback)
            t->callback(t);
        QMutexLocker l(&g_eventMutex);
        g_processing.removeOne(handle);
        g_processedWake.wakeAll();
    }
    return 0;
}

ZDSIM_EXPORT int LIBUSB_CALL libusb_handle_events(libusb_context* ctx)
{
    return handleEvents(ctx, 100);
}

// As libusb_handle_events, waiting at most the given time (and at most 100 ms).
ZDSIM_EXPORT int LIBUSB_CALL libusb_handle_events_timeout(libusb_context* ctx, struct timeval* tv)
{
    qint64 ms = 100;
    // 2500 microseconds give 2 ms, 5 seconds are cut to 100 ms, and a zero time polls without
    // waiting. A null tv waits up to 100 ms.
    if (tv)
        ms = qBound(qint64(0), qint64(tv->tv_sec) * 1000 + tv->tv_usec / 1000, qint64(100));
    return handleEvents(ctx, ms);
}

} // extern "C"

namespace ZdSim {
void wakeLibusbEvents()
{
    QMutexLocker l(&g_eventMutex);
    // Remembered until the next pass of handleEvents, so a wake that comes while no thread is
    // waiting is not lost.
    g_isoWake = true;
    g_eventWake.wakeAll();
}

// Balance of libusb_init and libusb_exit calls, for tests.
ZDSIM_EXPORT int libusbOpenContexts()
{
    return g_contexts.load();
}

ZDSIM_EXPORT void setLibusbHotplug(bool capable, int registerResult)
{
    // Sets both values together, so a registration never sees one new and one old. Existing
    // registrations stay.
    QMutexLocker l(&g_eventMutex);
    g_hotplugCapable = capable;
    g_hotplugRegisterResult = registerResult;
}

ZDSIM_EXPORT int libusbHotplugRegistrations()
{
    QMutexLocker l(&g_eventMutex);
    // Counts the registrations of every context.
    return int(g_registrations.size());
}
} // namespace ZdSim
