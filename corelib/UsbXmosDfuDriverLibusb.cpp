#include "UsbXmosDfuDriverLibusb.h"
#include "KxCoreCommon.h"

#include <libusb.h>

#include <QtCore/QDebug>

namespace {
constexpr unsigned char kOut = 0x21;
constexpr unsigned char kIn = 0xA1;
} // namespace

UsbXmosDfuDriverLibusb::UsbXmosDfuDriverLibusb(QObject* parent) : UsbDriverLibusb(parent) {}

UsbXmosDfuDriverLibusb::~UsbXmosDfuDriverLibusb()
{
    releaseInterface(m_dfuInterface);
}

int UsbXmosDfuDriverLibusb::queryDfuInterface(unsigned short& interfaceNumber)
{
    libusb_config_descriptor* config = nullptr;
    const int r = getActiveConfigDescriptor(&config);
    if (r < 0 || !config)
        return r < 0 ? r : -1;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& itf = config->interface[i];
        if (itf.num_altsetting < 1 || !itf.altsetting)
            continue;
        const libusb_interface_descriptor& alt = itf.altsetting[0];
        if (alt.bInterfaceClass == 0xFE && alt.bInterfaceSubClass == 0x01)
            interfaceNumber = static_cast<unsigned short>(i);
    }
    freeConfigDescriptor(config);
    return r;
}

int UsbXmosDfuDriverLibusb::init(libusb_device_handle* handle)
{
    int r = UsbDriverLibusb::init(handle);
    if (r < 0) {
        qCWarning(lcCore).noquote() << "[SDK] failed to init";
        deinit();
        return r;
    }
    r = queryDfuInterface(m_dfuInterface);
    if (r < 0) {
        qCWarning(lcCore).noquote() << "[SDK] failed to query dfu interface";
        deinit();
        return r;
    }
    qCInfo(lcCore).noquote() << QString::asprintf("[SDK] dfu interface(%d)", int(m_dfuInterface));
    if (claimInterface(m_dfuInterface) < 0)
        qCWarning(lcCore).noquote() << "[SDK] failed to claim interface";
    return r;
}

int UsbXmosDfuDriverLibusb::detach(unsigned short timeout)
{
    return controlTransferSync(kOut, 0, timeout, m_dfuInterface, nullptr, 0, 0);
}

int UsbXmosDfuDriverLibusb::download(unsigned short block, unsigned short length, unsigned char* data)
{
    return controlTransferSync(kOut, 1, block, m_dfuInterface, data, length, 0);
}

int UsbXmosDfuDriverLibusb::upload(unsigned short block, unsigned short length, unsigned char* data)
{
    return controlTransferSync(kIn, 2, block, m_dfuInterface, data, length, 0);
}

int UsbXmosDfuDriverLibusb::getStatus(unsigned char* status, unsigned int* pollTimeout, unsigned char* state,
                                      unsigned char* stringIndex)
{
    unsigned char answer[6] = {};
    const int r = controlTransferSync(kIn, 3, 0, m_dfuInterface, answer, 6, 0);
    if (r >= 0) {
        if (status)
            *status = answer[0];
        if (pollTimeout)
            *pollTimeout = unsigned(answer[1]) | (unsigned(answer[2]) << 8) | (unsigned(answer[3]) << 16);
        if (state)
            *state = answer[4];
        if (stringIndex)
            *stringIndex = answer[5];
    }
    return r;
}

int UsbXmosDfuDriverLibusb::clearStatus() { return controlTransferSync(kOut, 4, 0, m_dfuInterface, nullptr, 0, 0); }

int UsbXmosDfuDriverLibusb::getState(unsigned char* state)
{
    unsigned char answer = 0;
    const int r = controlTransferSync(kIn, 5, 0, m_dfuInterface, &answer, 1, 0);
    if (r >= 0 && state)
        *state = answer;
    return r;
}

int UsbXmosDfuDriverLibusb::abort() { return controlTransferSync(kOut, 6, 0, m_dfuInterface, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::resetDevice() { return controlTransferSync(kOut, 0xF0, 0, 0, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::revertFactory() { return controlTransferSync(kOut, 0xF1, 0, 0, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::resetIntoDfu() { return controlTransferSync(kOut, 0xF2, 0, m_dfuInterface, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::resetFromDfu() { return controlTransferSync(kOut, 0xF3, 0, m_dfuInterface, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::saveState() { return controlTransferSync(kOut, 0xF5, 0, m_dfuInterface, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::restoreState() { return controlTransferSync(kOut, 0xF6, 0, m_dfuInterface, nullptr, 0, 0); }
