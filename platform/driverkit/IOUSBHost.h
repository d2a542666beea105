#pragma once
// USB host objects of the driver stand-in, backed by libusb: the device
// (the provider of a USB driver), its interfaces and their pipes. Every
// descriptor handed out is a copy that IOUSBHostFreeDescriptor frees.
// Isochronous completions run on the completion action's target queue.

#include "DriverKit.h"

#include <condition_variable>
#include <mutex>

struct libusb_device;
struct libusb_device_handle;

struct IOUSBDeviceDescriptor
{
    uint8_t bLength;
    uint8_t bDescriptorType;
    uint16_t bcdUSB;
    uint8_t bDeviceClass;
    uint8_t bDeviceSubClass;
    uint8_t bDeviceProtocol;
    uint8_t bMaxPacketSize0;
    uint16_t idVendor;
    uint16_t idProduct;
    uint16_t bcdDevice;
    uint8_t iManufacturer;
    uint8_t iProduct;
    uint8_t iSerialNumber;
    uint8_t bNumConfigurations;
};

struct IOUSBStringDescriptor
{
    uint8_t bLength; // what the device reported, at most the bytes received
    uint8_t bDescriptorType;
    uint8_t bString[253];
};

struct IOUSBEndpointDescriptor
{
    uint8_t bLength;
    uint8_t bDescriptorType;
    uint8_t bEndpointAddress;
    uint8_t bmAttributes;
    uint16_t wMaxPacketSize;
    uint8_t bInterval;
};

struct IOUSBInterfaceDescriptor
{
    uint8_t bLength;
    uint8_t bDescriptorType;
    uint8_t bInterfaceNumber;
    uint8_t bAlternateSetting;
    uint8_t bNumEndpoints;
    uint8_t bInterfaceClass;
    uint8_t bInterfaceSubClass;
    uint8_t bInterfaceProtocol;
    uint8_t iInterface;
};

// The active configuration: every alternate setting of every interface with
// its endpoints.
struct IOUSBConfigurationDescriptor
{
    struct Alternate
    {
        IOUSBInterfaceDescriptor interface;
        std::vector<IOUSBEndpointDescriptor> endpoints;
    };
    uint8_t bConfigurationValue = 0;
    uint8_t bNumInterfaces = 0;
    std::vector<Alternate> alternates;
};

ORV_DK_EXPORT void IOUSBHostFreeDescriptor(const IOUSBDeviceDescriptor* descriptor);
ORV_DK_EXPORT void IOUSBHostFreeDescriptor(const IOUSBStringDescriptor* descriptor);
ORV_DK_EXPORT void IOUSBHostFreeDescriptor(const IOUSBConfigurationDescriptor* descriptor);

// The endpoint after `current` (the first when null) of the interface
// descriptor's alternate setting in the configuration; null after the last.
ORV_DK_EXPORT const IOUSBEndpointDescriptor* IOUSBGetNextEndpointDescriptor(
    const IOUSBConfigurationDescriptor* configuration, const IOUSBInterfaceDescriptor* interface,
    const IOUSBEndpointDescriptor* current);

// One entry of an isochronous frame list, 24 bytes.
struct IOUSBHostIsochronousFrame
{
    IOReturn status;
    uint32_t requestCount;
    uint32_t completeCount;
    uint32_t reserved;
    uint64_t timeStamp;
};
static_assert(sizeof(IOUSBHostIsochronousFrame) == 24, "a frame-list entry is 24 bytes");

// The completion of an isochronous transfer: its status, its frame list and
// the number of entries.
using IOUSBHostIsochCompletion = OSTypedAction<IOReturn, IOUSBHostIsochronousFrame*, uint32_t>;

class IOUSBHostInterface;
class IOUSBHostPipe;

// Maps a libusb error to an IOReturn.
ORV_DK_EXPORT IOReturn IOReturnFromLibusb(int libusbError);

class ORV_DK_EXPORT IOUSBHostDevice : public IOService
{
public:
    // A device object for a libusb device (referenced while it lives).
    static IOUSBHostDevice* withLibusbDevice(libusb_device* device);
    const char* className() const override { return "IOUSBHostDevice"; }

    kern_return_t Open(IOService* forClient, uint64_t options, void* arg);
    // Aborts the transfers still in flight, waits for them, closes the handle.
    kern_return_t Close(IOService* forClient, uint64_t options);
    const IOUSBDeviceDescriptor* CopyDeviceDescriptor();
    const IOUSBStringDescriptor* CopyStringDescriptor(uint8_t index, uint16_t languageID);
    kern_return_t SetConfiguration(uint8_t bConfigurationValue, bool matchInterfaces);
    kern_return_t CreateInterfaceIterator(uintptr_t* iterator);
    kern_return_t CopyInterface(uintptr_t iterator, IOUSBHostInterface** interface);
    kern_return_t DestroyInterfaceIterator(uintptr_t iterator);
    // A control request; a time-out of 0 waits at most 5 s.
    kern_return_t DeviceRequest(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue, uint16_t wIndex,
                                uint16_t wLength, IOMemoryDescriptor* dataBuffer, uint16_t* bytesTransferred,
                                uint32_t completionTimeoutMs);
    kern_return_t CreateIOBuffer(uint64_t options, uint64_t capacity, IOBufferMemoryDescriptor** buffer);
    kern_return_t Reset();

    libusb_device* libusbDevice() const { return m_device; }
    // The device left: every operation answers kIOReturnNoDevice from now on.
    void terminate();
    void free() override;

    // Used by interfaces and pipes: the open handle (null when closed or
    // gone), and the count of transfers in flight on it.
    libusb_device_handle* handle();
    void transferStarted();
    void transferEnded();

private:
    IOUSBHostDevice() = default;

    libusb_device* m_device = nullptr;
    // Guards the handle, the terminated flag and the transfer count.
    std::mutex m_mutex;
    std::condition_variable m_idle;
    libusb_device_handle* m_handle = nullptr;
    bool m_terminated = false;
    int m_inFlight = 0;
    std::vector<IOUSBHostPipe*> m_pipes; // not retained; pipes remove themselves
    friend class IOUSBHostPipe;
    friend class IOUSBHostInterface;
};

class ORV_DK_EXPORT IOUSBHostInterface : public IOService
{
public:
    const char* className() const override { return "IOUSBHostInterface"; }

    // Claims the interface (the kernel's driver detached).
    kern_return_t Open(IOService* forClient, uint64_t options, void* arg);
    kern_return_t Close(IOService* forClient, uint64_t options);
    const IOUSBConfigurationDescriptor* CopyConfigurationDescriptor();
    // The descriptor of the current alternate setting inside `configuration`.
    const IOUSBInterfaceDescriptor* GetInterfaceDescriptor(const IOUSBConfigurationDescriptor* configuration);
    kern_return_t SelectAlternateSetting(uint8_t alternateSetting);
    // The pipe of an endpoint of the current alternate setting.
    kern_return_t CopyPipe(uint8_t address, IOUSBHostPipe** pipe);
    kern_return_t CreateIOBuffer(uint64_t options, uint64_t capacity, IOBufferMemoryDescriptor** buffer);
    kern_return_t DeviceRequest(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue, uint16_t wIndex,
                                uint16_t wLength, IOMemoryDescriptor* dataBuffer, uint16_t* bytesTransferred,
                                uint32_t completionTimeoutMs);

    uint8_t interfaceNumber() const { return m_number; }
    uint8_t alternateSetting() const { return m_alternate; }
    void free() override;

private:
    friend class IOUSBHostDevice;
    IOUSBHostInterface() = default;
    IOUSBHostDevice* m_device = nullptr; // retained
    uint8_t m_number = 0;
    std::atomic<uint8_t> m_alternate{0};
    std::atomic<bool> m_claimed{false};
};

class ORV_DK_EXPORT IOUSBHostPipe : public OSObject
{
public:
    const char* className() const override { return "IOUSBHostPipe"; }

    // Submits an isochronous transfer: the data buffer, the frame list
    // (frameListCount entries of 24 bytes in `frameList`), the first frame
    // (0: as soon as possible) and the completion. A short frame list, a data
    // buffer smaller than the request counts or not open to this pipe's
    // direction, or no completion answer kIOReturnBadArgument.
    kern_return_t IsochIO(IOMemoryDescriptor* dataBuffer, IOMemoryDescriptor* frameList, uint32_t frameListCount,
                          uint64_t firstFrameNumber, OSAction* completion);
    // Ends every transfer in flight; each completes once with kIOReturnAborted.
    kern_return_t Abort(uint32_t options, IOReturn withError, IOService* forClient);

    uint8_t endpointAddress() const { return m_endpoint.bEndpointAddress; }
    int inFlight();
    void free() override;

    struct Transfer;

private:
    friend class IOUSBHostInterface;
    IOUSBHostPipe() = default;
    static void completed(Transfer* transfer);

    IOUSBHostInterface* m_interface = nullptr; // retained
    IOUSBHostDevice* m_device = nullptr;       // retained
    IOUSBEndpointDescriptor m_endpoint{};
    std::mutex m_mutex; // guards m_transfers and m_lastStamp
    std::vector<Transfer*> m_transfers;
    uint64_t m_lastStamp = 0;
};
