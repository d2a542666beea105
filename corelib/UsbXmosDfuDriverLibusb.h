#pragma once
// The audio processor's firmware-download client: USB DFU class requests and
// the vendor requests of the audio function's DFU protocol, over one libusb
// handle. Every request is a synchronous control transfer without time limit;
// its result is the transfer's (bytes moved or a negative libusb error).

#include "UsbDriverLibusb.h"

class ZD77CORE_EXPORT UsbXmosDfuDriverLibusb : public UsbDriverLibusb
{
    Q_OBJECT
public:
    explicit UsbXmosDfuDriverLibusb(QObject* parent = nullptr);
    ~UsbXmosDfuDriverLibusb() override;

    int init(libusb_device_handle* handle);
    int queryDfuInterface(unsigned short& interfaceNumber);
    unsigned short dfuInterface() const { return m_dfuInterface; }

    int detach(unsigned short timeout);
    int download(unsigned short block, unsigned short length, unsigned char* data);
    int upload(unsigned short block, unsigned short length, unsigned char* data);
    int getStatus(unsigned char* status, unsigned int* pollTimeout, unsigned char* state, unsigned char* stringIndex);
    int clearStatus();
    int getState(unsigned char* state);
    int abort();
    int resetDevice();
    int revertFactory();
    int resetIntoDfu();
    int resetFromDfu();
    int saveState();
    int restoreState();

private:
    unsigned short m_dfuInterface = 0;
};
