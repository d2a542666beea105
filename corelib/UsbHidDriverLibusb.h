#pragma once
// HID over libusb: finds the controller's HID interface and its interrupt
// endpoints and offers report-level transfers like the hidapi transport.

#include "UsbDriverLibusb.h"

struct libusb_device;

class ZD77CORE_EXPORT UsbHidDriverLibusb : public UsbDriverLibusb
{
    Q_OBJECT
public:
    explicit UsbHidDriverLibusb(QObject* parent = nullptr);
    ~UsbHidDriverLibusb() override;

    // Takes the handle over: on success the driver keeps it (the destructor
    // closes it); on failure it has been closed.
    int init(libusb_device_handle* handle);
    int initHandle(libusb_device_handle* handle);
    int queryHidInterface(unsigned short& interfaceNumber);

    int write(unsigned char* data, long length);
    int writeAsync(unsigned char* data, long length);
    int read(unsigned char* buffer, long length);
    int setOutputReport(unsigned char* data, long length);
    int getInputReport(unsigned char* buffer, long length);
    int setFeature(unsigned char* data, long length);
    int getFeature(unsigned char* buffer, long length);

    unsigned short hidInterface() const { return m_interface; }
    unsigned char inEndpoint() const { return m_inEndpoint; }
    unsigned char outEndpoint() const { return m_outEndpoint; }
    unsigned char inPacketSize() const { return m_inPacketSize; }

private:
    unsigned short m_interface = 0;
    unsigned char m_inEndpoint = 0;
    unsigned char m_outEndpoint = 0;
    unsigned char m_inPacketSize = 0;
    unsigned char m_receive[1025] = {};
};
