/*
 * Finds the DFU interface in the active configuration, claims it and wraps each DFU request in one
 * control transfer. init() has to come first: it hands the handle to the base class and stores the
 * interface number that most requests then send as their index. The request methods keep no
 * protocol state, so the caller orders the blocks, polls the status and waits between polls.
 */
#include "UsbXmosDfuDriverLibusb.h"
#include "KxCoreCommon.h"

#include <libusb.h>

#include <QtCore/QDebug>

namespace {
using namespace ZdProtocol;
constexpr unsigned char kOut = Dfu::ClassOut;
constexpr unsigned char kIn = Dfu::ClassIn;
} // namespace

UsbXmosDfuDriverLibusb::UsbXmosDfuDriverLibusb(QObject* parent) : UsbDriverLibusb(parent) {}

UsbXmosDfuDriverLibusb::~UsbXmosDfuDriverLibusb()
{
    releaseInterface(m_dfuInterface);
}

// Only alternate setting 0 of each interface is examined, and the loop runs on after a match, so
// the last matching interface wins. The number reported is the position in the configuration's
// array. Without a match the argument keeps its previous value and the result is still that of the
// descriptor read.
int UsbXmosDfuDriverLibusb::queryDfuInterface(unsigned short& interfaceNumber)
{
    libusb_config_descriptor* config = nullptr;
    const int r = getActiveConfigDescriptor(&config);
    if (r < 0 || !config)
        return r < 0 ? r : int(KxSdk::KxResult::Refused);
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& itf = config->interface[i];
        if (itf.num_altsetting < 1 || !itf.altsetting)
            continue;
        const libusb_interface_descriptor& alt = itf.altsetting[0];
        if (alt.bInterfaceClass == Dfu::InterfaceClass && alt.bInterfaceSubClass == Dfu::InterfaceSubClass)
            interfaceNumber = static_cast<unsigned short>(i);
    }
    // The loop has no early return, so each descriptor obtained is freed here.
    freeConfigDescriptor(config);
    return r;
}

// A failure in either of the first two steps calls deinit() and returns that step's code. A failed
// claim is only logged, so a non-negative result does not prove that the interface is held.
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
    return controlTransferSync(kOut, Dfu::Detach, timeout, m_dfuInterface, nullptr, 0, 0);
}

int UsbXmosDfuDriverLibusb::download(unsigned short block, unsigned short length, unsigned char* data)
{
    return controlTransferSync(kOut, Dfu::Download, block, m_dfuInterface, data, length, 0);
}

int UsbXmosDfuDriverLibusb::upload(unsigned short block, unsigned short length, unsigned char* data)
{
    return controlTransferSync(kIn, Dfu::Upload, block, m_dfuInterface, data, length, 0);
}

// Any output pointer may be null, and on a failed transfer none of them is written.
int UsbXmosDfuDriverLibusb::getStatus(unsigned char* status, unsigned int* pollTimeout, unsigned char* state,
                                      unsigned char* stringIndex)
{
    unsigned char answer[Dfu::kStatusLength] = {};
    const int r = controlTransferSync(kIn, Dfu::GetStatus, 0, m_dfuInterface, answer, Dfu::kStatusLength, 0);
    if (r >= 0) {
        if (status)
            *status = answer[0];
        // The poll time is a 24-bit little-endian number of milliseconds: bytes 0x64, 0x01, 0x00
        // give 100 + 256 = 356.
        if (pollTimeout)
            *pollTimeout = unsigned(answer[1]) | (unsigned(answer[2]) << 8) | (unsigned(answer[3]) << 16);
        if (state)
            *state = answer[4];
        if (stringIndex)
            *stringIndex = answer[5];
    }
    return r;
}

int UsbXmosDfuDriverLibusb::clearStatus() { return controlTransferSync(kOut, Dfu::ClearStatus, 0, m_dfuInterface, nullptr, 0, 0); }

int UsbXmosDfuDriverLibusb::getState(unsigned char* state)
{
    unsigned char answer = 0;
    const int r = controlTransferSync(kIn, Dfu::GetState, 0, m_dfuInterface, &answer, 1, 0);
    if (r >= 0 && state)
        *state = answer;
    return r;
}

int UsbXmosDfuDriverLibusb::abort() { return controlTransferSync(kOut, Dfu::Abort, 0, m_dfuInterface, nullptr, 0, 0); }
// This request and revertFactory() send index 0 instead of the stored interface number.
int UsbXmosDfuDriverLibusb::resetDevice() { return controlTransferSync(kOut, Dfu::ResetDevice, 0, 0, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::revertFactory() { return controlTransferSync(kOut, Dfu::RevertFactory, 0, 0, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::resetIntoDfu() { return controlTransferSync(kOut, Dfu::ResetIntoDfu, 0, m_dfuInterface, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::resetFromDfu() { return controlTransferSync(kOut, Dfu::ResetFromDfu, 0, m_dfuInterface, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::saveState() { return controlTransferSync(kOut, Dfu::SaveState, 0, m_dfuInterface, nullptr, 0, 0); }
int UsbXmosDfuDriverLibusb::restoreState() { return controlTransferSync(kOut, Dfu::RestoreState, 0, m_dfuInterface, nullptr, 0, 0); }
