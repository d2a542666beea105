#pragma once
// One opened libusb device handle with the configuration, interface,
// descriptor and transfer calls the library needs. Every call returns -1 when
// no handle is set. The destructor closes the handle.

#include "Thread.h"

#include <QtCore/QSet>

struct libusb_device_handle;
struct libusb_device_descriptor;
struct libusb_config_descriptor;
struct libusb_transfer;

class ZD77CORE_EXPORT UsbDriverLibusb : public Thread
{
    Q_OBJECT
public:
    explicit UsbDriverLibusb(QObject* parent = nullptr);
    ~UsbDriverLibusb() override;

    int init(libusb_device_handle* handle);
    int deinit();
    libusb_device_handle* handle() const { return m_handle; }

    int setConfiguration(int configuration);
    int claimInterface(int interfaceNumber);
    int releaseInterface(int interfaceNumber);
    int getDeviceDescriptor(libusb_device_descriptor* descriptor);
    int getActiveConfigDescriptor(libusb_config_descriptor** descriptor);
    int getConfigDescriptor(unsigned char index, libusb_config_descriptor** descriptor);
    void freeConfigDescriptor(libusb_config_descriptor* descriptor);
    int controlTransferSync(unsigned char requestType, unsigned char request, unsigned short value,
                            unsigned short index, unsigned char* data, unsigned short length, unsigned int timeout);
    int interruptTransferSync(unsigned char endpoint, unsigned char* data, int length, int* transferred,
                              unsigned int timeout);
    int interruptTransfer(unsigned char endpoint, unsigned char* data, int length, unsigned int timeout);
    static void transferCallback(libusb_transfer* transfer);

signals:
    void writeFinished(int actualLength);

protected:
    libusb_device_handle* m_handle = nullptr;

private:
    // Asynchronous transfers submitted and not yet completed; guarded by a
    // process-wide lock that the completion callback also takes, so that a
    // driver destroyed first is never signalled.
    QSet<libusb_transfer*> m_inFlight;
};
