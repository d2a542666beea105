#include "UsbReEnumerator.h"

#include "ToolsText.h"

#include <libusb.h>

namespace UsbReEnumerator {

void run(quint16 vendorId, quint16 productId, const std::function<void(const QString&)>& print)
{
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0) {
        print(QStringLiteral("Error getting device list!"));
        return;
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    if (count < 0) {
        print(QStringLiteral("Error getting device list!"));
        libusb_exit(context);
        return;
    }
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device* device = list[i];
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) != 0 || descriptor.idVendor != vendorId
            || descriptor.idProduct != productId)
            continue;
        libusb_device_handle* handle = nullptr;
        const int opened = libusb_open(device, &handle);
        if (opened != 0)
            handle = nullptr; // libusb hands out no handle on an error
        // The name is the product string, which only an open device gives.
        char name[128] = {};
        if (!handle || descriptor.iProduct == 0
            || libusb_get_string_descriptor_ascii(handle, descriptor.iProduct, reinterpret_cast<unsigned char*>(name),
                                                  sizeof name - 1)
                   < 0) {
            print(QStringLiteral("Error getting device name"));
            name[0] = '\0';
        }
        // The device's own text: a line feed or an escape in it stays inside the line.
        print(QStringLiteral("Device Name: ") + ToolsText::printable(QString::fromLatin1(name)));
        // Held by another program (the driver): no failure, the reset goes on.
        if (opened != 0 && opened != LIBUSB_ERROR_BUSY) {
            print(QStringLiteral("Could not open device (error: %1)").arg(opened));
            continue;
        }
        if (!handle)
            continue; // nothing to reset through
        libusb_reset_device(handle);
        libusb_close(handle);
    }
    libusb_free_device_list(list, 1);
    libusb_exit(context);
}

} // namespace UsbReEnumerator
