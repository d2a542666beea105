// USB host objects of the driver stand-in over libusb.

#include "IOUSBHost.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Stands in when a caller passes 0, which libusb would take as no time limit at all.
constexpr unsigned kDefaultControlTimeoutMs = 5000;
constexpr int kCloseWaitMs = 2000;
// The length of a high-speed USB microframe, 125 microseconds; it spaces the time stamps of
// neighbouring frame list entries.
constexpr uint64_t kMicroframeNs = 125000;
constexpr uint8_t kAudioControlSubClass = 1;

// Serves for whole transfers and for single isochronous packets, which share libusb's status
// values. Stalls, overflows and other errors fall to kIOReturnError.
IOReturn fromTransferStatus(int status)
{
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED: return kIOReturnSuccess;
    case LIBUSB_TRANSFER_CANCELLED: return kIOReturnAborted;
    case LIBUSB_TRANSFER_TIMED_OUT: return kIOReturnNotResponding;
    case LIBUSB_TRANSFER_NO_DEVICE: return kIOReturnNoDevice;
    default: return kIOReturnError;
    }
}

// The data pointer and length of a memory descriptor (null when it has none).
uint8_t* addressOf(IOMemoryDescriptor* memory, uint64_t* length)
{
    IOAddressSegment range{};
    // No descriptor and no address range look alike to callers: a null pointer with length 0.
    if (!memory || memory->GetAddressRange(&range) != kIOReturnSuccess) {
        *length = 0;
        return nullptr;
    }
    *length = range.length;
    return reinterpret_cast<uint8_t*>(uintptr_t(range.address));
}

// Sends a control request and blocks until it is answered, fails or times out. The device and both
// interface-level and device-level DeviceRequest calls share it, and the handle is fetched anew
// each time, so a closed or terminated device gives kIOReturnNotOpen.
kern_return_t controlRequest(IOUSBHostDevice* device, uint8_t type, uint8_t request, uint16_t value, uint16_t index,
                             uint16_t length, IOMemoryDescriptor* buffer, uint16_t* transferred, uint32_t timeoutMs)
{
    // Cleared first, so each failure reports 0 bytes.
    if (transferred)
        *transferred = 0;
    uint64_t room = 0;
    uint8_t* data = addressOf(buffer, &room);
    // A request without a data stage needs no buffer. With length 64, a descriptor of 32 bytes is
    // refused before libusb could run past its end.
    if (length > 0 && (!data || room < length))
        return kIOReturnBadArgument;
    libusb_device_handle* h = device->handle();
    if (!h)
        return kIOReturnNotOpen;
    const int r = libusb_control_transfer(h, type, request, value, index, data, length,
                                          timeoutMs ? timeoutMs : kDefaultControlTimeoutMs);
    if (r < 0)
        return IOReturnFromLibusb(r);
    // The count cannot exceed length, itself 16 bits wide, so the cast loses nothing.
    if (transferred)
        *transferred = uint16_t(r);
    return kIOReturnSuccess;
}

} // namespace

// Only 0 maps to success. Callers that got 0 from libusb but a null result pass LIBUSB_ERROR_OTHER
// instead, so that the failure is not reported as success. Codes without a case of their own, such
// as I/O and pipe errors, become kIOReturnError.
IOReturn IOReturnFromLibusb(int e)
{
    switch (e) {
    case LIBUSB_SUCCESS: return kIOReturnSuccess;
    case LIBUSB_ERROR_NO_DEVICE: return kIOReturnNoDevice;
    case LIBUSB_ERROR_BUSY: return kIOReturnExclusiveAccess;
    case LIBUSB_ERROR_ACCESS: return kIOReturnNotPermitted;
    case LIBUSB_ERROR_NO_MEM: return kIOReturnNoResources;
    case LIBUSB_ERROR_INVALID_PARAM: return kIOReturnBadArgument;
    case LIBUSB_ERROR_NOT_FOUND: return kIOReturnNotFound;
    case LIBUSB_ERROR_TIMEOUT: return kIOReturnTimeout;
    case LIBUSB_ERROR_NOT_SUPPORTED: return kIOReturnUnsupported;
    default: return kIOReturnError;
    }
}

// ---------------------------------------------------------------- descriptors

void IOUSBHostFreeDescriptor(const IOUSBDeviceDescriptor* d) { delete d; }
void IOUSBHostFreeDescriptor(const IOUSBStringDescriptor* d) { delete d; }
// The alternates and their endpoints go with it, so interface and endpoint pointers obtained from
// this configuration must not be used afterwards.
void IOUSBHostFreeDescriptor(const IOUSBConfigurationDescriptor* d) { delete d; }

// Walks the endpoints of one alternate setting: null as current gives the first, and each result
// passed back gives the next. With three endpoints the fourth call returns null.
const IOUSBEndpointDescriptor* IOUSBGetNextEndpointDescriptor(const IOUSBConfigurationDescriptor* configuration,
                                                              const IOUSBInterfaceDescriptor* interface,
                                                              const IOUSBEndpointDescriptor* current)
{
    if (!configuration || !interface)
        return nullptr;
    for (const auto& alt : configuration->alternates) {
        // Matched by address, not by content, so the interface must point into this very
        // configuration; a copy of it finds nothing.
        if (&alt.interface != interface)
            continue;
        if (alt.endpoints.empty())
            return nullptr;
        if (!current)
            return &alt.endpoints.front();
        // Stops one short of the end, so the last endpoint, like an unknown one, leads to null.
        for (size_t i = 0; i + 1 < alt.endpoints.size(); ++i)
            if (&alt.endpoints[i] == current)
                return &alt.endpoints[i + 1];
        return nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------- device

IOUSBHostDevice* IOUSBHostDevice::withLibusbDevice(libusb_device* device)
{
    if (!device)
        return nullptr;
    auto* d = new IOUSBHostDevice;
    // Holds the libusb device beyond the caller's own reference; free() gives it back. Nothing is
    // opened yet.
    d->m_device = libusb_ref_device(device);
    return d;
}

libusb_device_handle* IOUSBHostDevice::handle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Null before Open, after Close and once terminated. After terminate() new requests are
    // refused, while m_handle itself stays for Close or free() to close.
    return m_terminated ? nullptr : m_handle;
}

void IOUSBHostDevice::transferStarted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each call is paired with one transferEnded, made by completed() or by IsochIO when the
    // submission fails. Close waits for the count to reach 0.
    ++m_inFlight;
}

void IOUSBHostDevice::transferEnded()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_inFlight;
    m_idle.notify_all();
}

void IOUSBHostDevice::terminate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only marks the device; open handles and transfers in flight are left to Close and to their
    // completions.
    m_terminated = true;
}

kern_return_t IOUSBHostDevice::Open(IOService*, uint64_t, void*)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_terminated)
        return kIOReturnNoDevice;
    // Opens are not counted: a second Open succeeds without effect, and one Close ends them all.
    if (m_handle)
        return kIOReturnSuccess;
    libusb_device_handle* h = nullptr;
    const int r = libusb_open(m_device, &h);
    if (r != 0 || !h)
        return IOReturnFromLibusb(r ? r : LIBUSB_ERROR_OTHER);
    m_handle = h;
    // The audio control interface is the driver's too: the kernel's audio
    // driver lets go of it, so that the class requests addressed to it pass.
    // (The other interfaces are claimed when the driver opens them.)
    libusb_set_auto_detach_kernel_driver(h, 1);
    libusb_config_descriptor* config = nullptr;
    // Failing to read the configuration or to claim the interface does not make Open fail.
    if (libusb_get_active_config_descriptor(m_device, &config) == 0 && config) {
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface& itf = config->interface[i];
            // The class is judged by the first alternate setting, hence the check that there is
            // one.
            if (itf.num_altsetting > 0 && itf.altsetting[0].bInterfaceClass == LIBUSB_CLASS_AUDIO
                && itf.altsetting[0].bInterfaceSubClass == kAudioControlSubClass)
                libusb_claim_interface(h, itf.altsetting[0].bInterfaceNumber);
        }
        libusb_free_config_descriptor(config);
    }
    return kIOReturnSuccess;
}

kern_return_t IOUSBHostDevice::Close(IOService*, uint64_t)
{
    std::vector<IOUSBHostPipe*> pipes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_handle)
            return kIOReturnNotOpen;
        pipes = m_pipes;
        // The list is copied with references because Abort and release run without this lock: the
        // last release of a pipe runs its free(), which locks the same mutex to leave the list.
        for (IOUSBHostPipe* p : pipes)
            p->retain();
    }
    for (IOUSBHostPipe* p : pipes) {
        p->Abort(0, kIOReturnAborted, nullptr);
        p->release();
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // The completions of aborted transfers come from the event thread; a
    // device that never answers is closed after a bounded wait.
    m_idle.wait_for(lock, std::chrono::milliseconds(kCloseWaitMs), [this] { return m_inFlight == 0; });
    libusb_device_handle* h = m_handle;
    // Cleared under the lock before closing, so handle() stops giving it out first.
    m_handle = nullptr;
    lock.unlock();
    libusb_close(h);
    return kIOReturnSuccess;
}

const IOUSBDeviceDescriptor* IOUSBHostDevice::CopyDeviceDescriptor()
{
    libusb_device_descriptor d{};
    // libusb keeps this descriptor in memory, so the device need not be open. The caller frees the
    // copy with IOUSBHostFreeDescriptor.
    if (libusb_get_device_descriptor(m_device, &d) != 0)
        return nullptr;
    auto* out = new IOUSBDeviceDescriptor{};
    out->bLength = d.bLength;
    out->bDescriptorType = d.bDescriptorType;
    out->bcdUSB = d.bcdUSB;
    out->bDeviceClass = d.bDeviceClass;
    out->bDeviceSubClass = d.bDeviceSubClass;
    out->bDeviceProtocol = d.bDeviceProtocol;
    out->bMaxPacketSize0 = d.bMaxPacketSize0;
    out->idVendor = d.idVendor;
    out->idProduct = d.idProduct;
    out->bcdDevice = d.bcdDevice;
    out->iManufacturer = d.iManufacturer;
    out->iProduct = d.iProduct;
    out->iSerialNumber = d.iSerialNumber;
    out->bNumConfigurations = d.bNumConfigurations;
    return out;
}

const IOUSBStringDescriptor* IOUSBHostDevice::CopyStringDescriptor(uint8_t index, uint16_t languageID)
{
    libusb_device_handle* h = handle();
    if (!h)
        return nullptr;
    uint8_t buffer[255] = {};
    // The request value carries the descriptor type in its high byte and the index in its low one:
    // string 2 is 0x0302.
    const int r = libusb_control_transfer(h, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                                          uint16_t((LIBUSB_DT_STRING << 8) | index), languageID, buffer,
                                          sizeof buffer, kDefaultControlTimeoutMs);
    // Two bytes are the header, length and type; a shorter answer holds no descriptor.
    if (r < 2 || buffer[1] != LIBUSB_DT_STRING)
        return nullptr;
    auto* out = new IOUSBStringDescriptor{};
    // A device may claim more than it sent. If it says 40 and 18 bytes arrive, the length becomes
    // 18.
    out->bLength = uint8_t(std::min<int>(buffer[0], r));
    out->bDescriptorType = buffer[1];
    memcpy(out->bString, buffer + 2, size_t(r - 2));
    return out;
}

kern_return_t IOUSBHostDevice::SetConfiguration(uint8_t value, bool)
{
    libusb_device_handle* h = handle();
    if (!h)
        return kIOReturnNotOpen;
    // Selecting the configuration already active would reset the device's
    // state (and is refused while the kernel drives an interface).
    int current = -1;
    if (libusb_get_configuration(h, &current) == 0 && current == value)
        return kIOReturnSuccess;
    return IOReturnFromLibusb(libusb_set_configuration(h, value));
}

namespace {
// Handed to callers as an integer. It holds a snapshot of interface numbers, so the libusb
// configuration can be freed as soon as it is filled.
struct InterfaceIterator
{
    std::vector<uint8_t> numbers;
    size_t next = 0;
};
} // namespace

// Lists the interfaces of the active configuration. The caller passes the result to CopyInterface
// until that returns kIOReturnNotFound, then to DestroyInterfaceIterator.
kern_return_t IOUSBHostDevice::CreateInterfaceIterator(uintptr_t* iterator)
{
    if (!iterator)
        return kIOReturnBadArgument;
    if (!handle())
        return kIOReturnNotOpen;
    libusb_config_descriptor* config = nullptr;
    const int r = libusb_get_active_config_descriptor(m_device, &config);
    if (r != 0 || !config)
        return IOReturnFromLibusb(r ? r : LIBUSB_ERROR_OTHER);
    auto* it = new InterfaceIterator;
    for (int i = 0; i < config->bNumInterfaces; ++i)
        if (config->interface[i].num_altsetting > 0)
            it->numbers.push_back(config->interface[i].altsetting[0].bInterfaceNumber);
    libusb_free_config_descriptor(config);
    *iterator = reinterpret_cast<uintptr_t>(it);
    return kIOReturnSuccess;
}

// Makes an interface object for the next number in the list. With interfaces 0, 1 and 2, three
// calls succeed and the fourth returns kIOReturnNotFound. Nothing is claimed until the interface
// is opened.
kern_return_t IOUSBHostDevice::CopyInterface(uintptr_t iterator, IOUSBHostInterface** interface)
{
    auto* it = reinterpret_cast<InterfaceIterator*>(iterator);
    if (!it || !interface)
        return kIOReturnBadArgument;
    if (it->next >= it->numbers.size())
        return kIOReturnNotFound;
    auto* made = new IOUSBHostInterface;
    // The interface keeps its device alive and releases it in its own free().
    retain();
    made->m_device = this;
    made->m_number = it->numbers[it->next++];
    *interface = made;
    return kIOReturnSuccess;
}

kern_return_t IOUSBHostDevice::DestroyInterfaceIterator(uintptr_t iterator)
{
    // Interfaces already copied stay usable, as they hold the device and their number themselves.
    // A null iterator is accepted.
    delete reinterpret_cast<InterfaceIterator*>(iterator);
    return kIOReturnSuccess;
}

kern_return_t IOUSBHostDevice::DeviceRequest(uint8_t type, uint8_t request, uint16_t value, uint16_t index,
                                             uint16_t length, IOMemoryDescriptor* buffer, uint16_t* transferred,
                                             uint32_t timeoutMs)
{
    return controlRequest(this, type, request, value, index, length, buffer, transferred, timeoutMs);
}

kern_return_t IOUSBHostDevice::CreateIOBuffer(uint64_t options, uint64_t capacity, IOBufferMemoryDescriptor** buffer)
{
    return IOBufferMemoryDescriptor::Create(options, capacity, 0, buffer);
}

kern_return_t IOUSBHostDevice::Reset()
{
    libusb_device_handle* h = handle();
    if (!h)
        return kIOReturnNotOpen;
    const int r = libusb_reset_device(h);
    // A device that enumerates again after the reset has done what was asked.
    return r == LIBUSB_ERROR_NOT_FOUND ? kIOReturnSuccess : IOReturnFromLibusb(r);
}

// Pipes and interfaces each hold a reference to the device, and a transfer in flight holds its
// pipe, so none of them is left when this runs. That is why, unlike Close, it closes the handle
// without aborting or waiting.
void IOUSBHostDevice::free()
{
    libusb_device_handle* h = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        h = m_handle;
        m_handle = nullptr;
    }
    if (h)
        libusb_close(h);
    // Given back after the handle, which belongs to this device, has been closed.
    if (m_device)
        libusb_unref_device(m_device);
    m_device = nullptr;
    IOService::free();
}

// ---------------------------------------------------------------- interface

kern_return_t IOUSBHostInterface::Open(IOService*, uint64_t, void*)
{
    libusb_device_handle* h = m_device->handle();
    if (!h)
        return kIOReturnNotOpen;
    if (m_claimed)
        return kIOReturnSuccess;
    // The kernel's driver (the audio class driver on a real controller) lets go
    // of the interface while it is ours.
    libusb_set_auto_detach_kernel_driver(h, 1);
    const int r = libusb_claim_interface(h, m_number);
    if (r != 0)
        return IOReturnFromLibusb(r);
    // Set only after the claim succeeded, as CopyPipe and SelectAlternateSetting rely on it.
    m_claimed = true;
    return kIOReturnSuccess;
}

kern_return_t IOUSBHostInterface::Close(IOService*, uint64_t)
{
    // The exchange lets one caller through when several close at once, and CopyPipe is refused
    // from this moment on.
    if (!m_claimed.exchange(false))
        return kIOReturnNotOpen;
    std::vector<IOUSBHostPipe*> pipes;
    {
        std::lock_guard<std::mutex> lock(m_device->m_mutex);
        // The device lists the pipes of all its interfaces, so only those made by this one are
        // picked. They are retained and aborted after the lock for the same reason as in the
        // device's Close.
        for (IOUSBHostPipe* p : m_device->m_pipes)
            if (p->m_interface == this) {
                p->retain();
                pipes.push_back(p);
            }
    }
    for (IOUSBHostPipe* p : pipes) {
        p->Abort(0, kIOReturnAborted, nullptr);
        p->release();
    }
    // With the device closed or terminated there is no handle, and nothing to release through it.
    if (libusb_device_handle* h = m_device->handle())
        libusb_release_interface(h, m_number);
    return kIOReturnSuccess;
}

// Copies the active configuration into one flat list with an entry for each alternate setting, in
// libusb's order. Two interfaces with one and three alternates give four entries. The result no
// longer depends on libusb's memory, and the caller frees it.
const IOUSBConfigurationDescriptor* IOUSBHostInterface::CopyConfigurationDescriptor()
{
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(m_device->libusbDevice(), &config) != 0 || !config)
        return nullptr;
    auto* out = new IOUSBConfigurationDescriptor;
    out->bConfigurationValue = config->bConfigurationValue;
    out->bNumInterfaces = config->bNumInterfaces;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& itf = config->interface[i];
        for (int a = 0; a < itf.num_altsetting; ++a) {
            const libusb_interface_descriptor& alt = itf.altsetting[a];
            IOUSBConfigurationDescriptor::Alternate entry;
            // Filled by position, so the order here must match the fields of
            // IOUSBInterfaceDescriptor.
            entry.interface = {alt.bLength,           alt.bDescriptorType,    alt.bInterfaceNumber,
                               alt.bAlternateSetting, alt.bNumEndpoints,      alt.bInterfaceClass,
                               alt.bInterfaceSubClass, alt.bInterfaceProtocol, alt.iInterface};
            for (int e = 0; e < alt.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                entry.endpoints.push_back(
                    {ep.bLength, ep.bDescriptorType, ep.bEndpointAddress, ep.bmAttributes, ep.wMaxPacketSize, ep.bInterval});
            }
            out->alternates.push_back(std::move(entry));
        }
    }
    libusb_free_config_descriptor(config);
    return out;
}

// Finds the entry for this interface and the alternate setting now selected. The result points
// into the configuration and lasts no longer than it.
const IOUSBInterfaceDescriptor* IOUSBHostInterface::GetInterfaceDescriptor(
    const IOUSBConfigurationDescriptor* configuration)
{
    if (!configuration)
        return nullptr;
    for (const auto& alt : configuration->alternates)
        if (alt.interface.bInterfaceNumber == m_number && alt.interface.bAlternateSetting == m_alternate)
            return &alt.interface;
    return nullptr;
}

kern_return_t IOUSBHostInterface::SelectAlternateSetting(uint8_t alternateSetting)
{
    libusb_device_handle* h = m_device->handle();
    if (!h)
        return kIOReturnNoDevice;
    if (!m_claimed)
        return kIOReturnNotOpen;
    const int r = libusb_set_interface_alt_setting(h, m_number, alternateSetting);
    if (r != 0)
        return IOReturnFromLibusb(r);
    // Recorded only after the device accepted it, since GetInterfaceDescriptor and CopyPipe choose
    // endpoints by this value. Pipes made earlier keep the endpoint they were made with.
    m_alternate = alternateSetting;
    return kIOReturnSuccess;
}

// Makes a pipe for an endpoint of the current alternate setting, so the setting has to be selected
// first. An audio streaming interface commonly has no endpoints in alternate 0, and the answer
// there is kIOReturnNotFound.
kern_return_t IOUSBHostInterface::CopyPipe(uint8_t address, IOUSBHostPipe** pipe)
{
    if (!pipe)
        return kIOReturnBadArgument;
    if (!m_claimed)
        return kIOReturnNotOpen;
    const IOUSBConfigurationDescriptor* config = CopyConfigurationDescriptor();
    // A null configuration passes through this lookup and the loop below as null and ends as not
    // found.
    const IOUSBInterfaceDescriptor* itf = GetInterfaceDescriptor(config);
    const IOUSBEndpointDescriptor* found = nullptr;
    for (const IOUSBEndpointDescriptor* ep = IOUSBGetNextEndpointDescriptor(config, itf, nullptr); ep;
         ep = IOUSBGetNextEndpointDescriptor(config, itf, ep))
        if (ep->bEndpointAddress == address)
            found = ep;
    if (!found) {
        IOUSBHostFreeDescriptor(config);
        return kIOReturnNotFound;
    }
    auto* made = new IOUSBHostPipe;
    // Copied by value, because the configuration it points into is freed next.
    made->m_endpoint = *found;
    IOUSBHostFreeDescriptor(config);
    retain();
    made->m_interface = this;
    m_device->retain();
    made->m_device = m_device;
    {
        std::lock_guard<std::mutex> lock(m_device->m_mutex);
        // The list holds plain pointers without references, so it does not keep a pipe alive; the
        // pipe takes itself out in free().
        m_device->m_pipes.push_back(made);
    }
    *pipe = made;
    return kIOReturnSuccess;
}

kern_return_t IOUSBHostInterface::CreateIOBuffer(uint64_t options, uint64_t capacity, IOBufferMemoryDescriptor** buffer)
{
    return IOBufferMemoryDescriptor::Create(options, capacity, 0, buffer);
}

kern_return_t IOUSBHostInterface::DeviceRequest(uint8_t type, uint8_t request, uint16_t value, uint16_t index,
                                                uint16_t length, IOMemoryDescriptor* buffer, uint16_t* transferred,
                                                uint32_t timeoutMs)
{
    return controlRequest(m_device, type, request, value, index, length, buffer, transferred, timeoutMs);
}

void IOUSBHostInterface::free()
{
    // Done while m_device is still held, since Close needs its mutex and handle. No pipe of this
    // interface can be left, as each holds a reference to it.
    if (m_claimed)
        Close(nullptr, 0);
    OSSafeReleaseNULL(m_device);
    IOService::free();
}

// ---------------------------------------------------------------- pipe

// One isochronous transfer in flight: it holds the pipe, the buffers and the
// completion until the completion has been handed on.
struct IOUSBHostPipe::Transfer
{
    libusb_transfer* transfer = nullptr;
    IOUSBHostPipe* pipe = nullptr;
    IOMemoryDescriptor* data = nullptr;
    IOMemoryDescriptor* frameList = nullptr;
    IOUSBHostIsochCompletion* completion = nullptr;
    // Points into the memory of frameList, which is why that descriptor is retained as well.
    IOUSBHostIsochronousFrame* frames = nullptr;
    uint32_t count = 0;
};

// Submits one isochronous transfer and returns without waiting for it. Everything is checked
// before anything is allocated; after a successful submission the record and its references belong
// to completed(), which runs once the transfer has ended in whatever way. An error returned here
// means that no completion will follow.
kern_return_t IOUSBHostPipe::IsochIO(IOMemoryDescriptor* dataBuffer, IOMemoryDescriptor* frameList,
                                     uint32_t frameListCount, uint64_t firstFrameNumber, OSAction* completion)
{
    (void)firstFrameNumber; // libusb schedules as soon as possible
    auto* action = dynamic_cast<IOUSBHostIsochCompletion*>(completion);
    if (!action || !dataBuffer || !frameList || frameListCount == 0)
        return kIOReturnBadArgument;
    // The top bit of the endpoint address gives the direction: 0x81 is in, 0x01 is out. The buffer
    // must have been made for that direction.
    const bool in = (m_endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0;
    const uint64_t direction = in ? kIOMemoryDirectionIn : kIOMemoryDirectionOut;
    if ((dataBuffer->options() & direction) == 0)
        return kIOReturnBadArgument;
    uint64_t listLength = 0;
    auto* frames = reinterpret_cast<IOUSBHostIsochronousFrame*>(addressOf(frameList, &listLength));
    // Widened to 64 bits so that a large count cannot wrap the product and pass the check.
    if (!frames || listLength < uint64_t(frameListCount) * sizeof(IOUSBHostIsochronousFrame))
        return kIOReturnBadArgument;
    uint64_t dataLength = 0;
    uint8_t* data = addressOf(dataBuffer, &dataLength);
    uint64_t requested = 0;
    for (uint32_t i = 0; i < frameListCount; ++i)
        requested += frames[i].requestCount;
    // Packets lie back to back in the buffer, each starting where the requested length of the one
    // before ends, so the sum must fit. Eight entries of 192 bytes need 1536, and a buffer of 1024
    // is refused. The upper limit is there because libusb takes the length as an int.
    if (!data || requested > dataLength || requested > uint64_t(INT32_MAX))
        return kIOReturnBadArgument;
    libusb_device_handle* h = m_device->handle();
    if (!h)
        return kIOReturnNoDevice;

    libusb_transfer* t = libusb_alloc_transfer(int(frameListCount));
    if (!t)
        return kIOReturnNoResources;
    auto* record = new Transfer;
    record->transfer = t;
    record->pipe = this;
    record->data = dataBuffer;
    record->frameList = frameList;
    record->completion = action;
    record->frames = frames;
    record->count = frameListCount;
    // The final 0 means no timeout: the transfer ends when it completes, fails, is cancelled or
    // loses its device.
    libusb_fill_iso_transfer(t, h, m_endpoint.bEndpointAddress, data, int(requested), int(frameListCount),
                             [](libusb_transfer* done) { completed(static_cast<Transfer*>(done->user_data)); },
                             record, 0);
    for (uint32_t i = 0; i < frameListCount; ++i) {
        t->iso_packet_desc[i].length = frames[i].requestCount;
        // Marks the entry as pending until completed() writes its result.
        frames[i].status = kIOReturnNotReady;
        frames[i].completeCount = 0;
    }
    // The references, the list entry and the device's count all come before the submission,
    // because the completion may run on the event thread before libusb_submit_transfer returns.
    retain();
    dataBuffer->retain();
    frameList->retain();
    action->retain();
    // The action does not hold its target; a transfer in flight does, so a
    // driver that stops and goes while its transfers end (an unplug) is still
    // there when their completions are delivered.
    if (OSObject* target = action->target())
        target->retain();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_transfers.push_back(record);
    }
    m_device->transferStarted();
    const int r = libusb_submit_transfer(t);
    // libusb makes no callback for a transfer it did not accept, so each step taken above is
    // undone here.
    if (r != 0) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_transfers.erase(std::remove(m_transfers.begin(), m_transfers.end(), record), m_transfers.end());
        }
        m_device->transferEnded();
        libusb_free_transfer(t);
        if (OSObject* target = action->target())
            target->release();
        action->release();
        frameList->release();
        dataBuffer->release();
        delete record;
        release();
        return r == LIBUSB_ERROR_NO_MEM ? kIOReturnNoResources : IOReturnFromLibusb(r);
    }
    return kIOReturnSuccess;
}

// Called by libusb for every submitted transfer that has ended, aborted ones included. It fills in
// the frame list, hands it to the completion and then gives up what IsochIO took.
void IOUSBHostPipe::completed(Transfer* record)
{
    libusb_transfer* t = record->transfer;
    IOUSBHostPipe* pipe = record->pipe;
    // Each entry gets its status, its byte count and the host time of its
    // microframe, counted back from now and rising from one transfer of the
    // pipe to the next (transfers that end together are stamped in turn).
    uint64_t first = mach_absolute_time() - uint64_t(record->count - 1) * kMicroframeNs;
    {
        std::lock_guard<std::mutex> lock(pipe->m_mutex);
        // Take 8 entries. Ending at 10,000,000, they are stamped from 9,125,000 to 10,000,000. If
        // the next transfer ends at 10,100,000, its own first stamp would be 9,225,000, which is
        // not past the last one, so it starts at 10,125,000 instead.
        if (first <= pipe->m_lastStamp)
            first = pipe->m_lastStamp + kMicroframeNs;
        pipe->m_lastStamp = first + uint64_t(record->count - 1) * kMicroframeNs;
    }
    for (uint32_t i = 0; i < record->count; ++i) {
        IOUSBHostIsochronousFrame& f = record->frames[i];
        // Packets have results of their own only if the transfer as a whole completed; otherwise
        // each entry takes the transfer's status, kIOReturnAborted after a cancellation for
        // example.
        f.status = t->status == LIBUSB_TRANSFER_COMPLETED ? fromTransferStatus(t->iso_packet_desc[i].status)
                                                          : fromTransferStatus(t->status);
        f.completeCount = t->iso_packet_desc[i].actual_length;
        f.timeStamp = first + uint64_t(i) * kMicroframeNs;
    }
    const IOReturn status = fromTransferStatus(t->status);
    {
        // Taken off the list before the transfer is freed, so Abort cannot reach a freed one.
        std::lock_guard<std::mutex> lock(pipe->m_mutex);
        pipe->m_transfers.erase(std::remove(pipe->m_transfers.begin(), pipe->m_transfers.end(), record),
                                pipe->m_transfers.end());
    }
    // Called with no lock held, so the receiver may submit the next transfer or abort the pipe
    // from here.
    record->completion->invoke(status, record->frames, record->count);
    libusb_free_transfer(t);
    if (OSObject* target = record->completion->target())
        target->release();
    record->completion->release();
    record->frameList->release();
    record->data->release();
    IOUSBHostDevice* device = pipe->m_device;
    // Releasing the pipe may drop its reference to the device, which is still needed below.
    device->retain();
    pipe->release();
    delete record;
    // Counted down only after the transfer has been freed and the pipe released, so a Close that
    // waits for 0 does not close the handle under them.
    device->transferEnded();
    device->release();
}

kern_return_t IOUSBHostPipe::Abort(uint32_t, IOReturn, IOService*)
{
    // completed() needs this lock to take a record off the list before freeing it, so each record
    // stays valid during the loop. Cancelling is only a request: the transfers end later, through
    // completed(), with kIOReturnAborted whatever status was passed here.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Transfer* record : m_transfers)
        libusb_cancel_transfer(record->transfer);
    return kIOReturnSuccess;
}

int IOUSBHostPipe::inFlight()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts the transfers whose completion has not yet been handed on.
    return int(m_transfers.size());
}

// Runs only with no transfer in flight, since each one holds a reference to the pipe.
void IOUSBHostPipe::free()
{
    if (m_device) {
        std::lock_guard<std::mutex> lock(m_device->m_mutex);
        auto& pipes = m_device->m_pipes;
        // Leaves the list before the object goes, so that a Close on the device or interface
        // cannot pick up a dead pointer.
        pipes.erase(std::remove(pipes.begin(), pipes.end(), this), pipes.end());
    }
    // The device's lock is already given up here. Releasing the interface can run its Close, which
    // takes that same mutex, and releasing the device can destroy it.
    OSSafeReleaseNULL(m_interface);
    OSSafeReleaseNULL(m_device);
}
