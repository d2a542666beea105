#include "UsbDriverLibusb.h"
#include "KxCoreCommon.h"

#include <libusb.h>

#include <QtCore/QDebug>
#include <QtCore/QMutex>
#include <cstring>

using KxSdk::KxResult;

namespace {
QRecursiveMutex& transferLock()
{
    static QRecursiveMutex m;
    return m;
}
} // namespace

UsbDriverLibusb::UsbDriverLibusb(QObject* parent) : Thread(parent) {}

UsbDriverLibusb::~UsbDriverLibusb()
{
    qCDebug(lcCore).noquote() << QString::asprintf("[SDK] %s", "~UsbDriverLibusb");
    {
        // Transfers still in flight complete without reaching this object.
        QMutexLocker l(&transferLock());
        for (libusb_transfer* t : std::as_const(m_inFlight)) {
            t->user_data = nullptr;
            libusb_cancel_transfer(t);
        }
        m_inFlight.clear();
    }
    if (m_handle) {
        libusb_close(m_handle);
        qCDebug(lcCore).noquote() << QString::asprintf("[SDK] close handle %p", static_cast<void*>(m_handle));
        m_handle = nullptr;
    }
}

int UsbDriverLibusb::init(libusb_device_handle* handle)
{
    m_handle = handle;
    qCDebug(lcCore).noquote() << QString::asprintf("[SDK] init handle %p", static_cast<void*>(handle));
    return 0;
}

int UsbDriverLibusb::deinit()
{
    qCDebug(lcCore).noquote() << QString::asprintf("[SDK] deinit handle %p", static_cast<void*>(m_handle));
    m_handle = nullptr;
    return 0;
}

int UsbDriverLibusb::setConfiguration(int configuration)
{
    if (!m_handle)
        return KxResult::Refused;
    return libusb_set_configuration(m_handle, configuration) < 0 ? KxResult::Refused : 0;
}

int UsbDriverLibusb::claimInterface(int interfaceNumber)
{
    if (!m_handle)
        return KxResult::Refused;
    return libusb_claim_interface(m_handle, interfaceNumber) < 0 ? KxResult::Refused : 0;
}

int UsbDriverLibusb::releaseInterface(int interfaceNumber)
{
    if (!m_handle)
        return KxResult::Refused;
    return libusb_release_interface(m_handle, interfaceNumber) < 0 ? KxResult::Refused : 0;
}

int UsbDriverLibusb::getDeviceDescriptor(libusb_device_descriptor* descriptor)
{
    if (!m_handle)
        return KxResult::Refused;
    libusb_device* device = libusb_get_device(m_handle);
    if (!device)
        return KxResult::Refused;
    return libusb_get_device_descriptor(device, descriptor) < 0 ? KxResult::Refused : 0;
}

int UsbDriverLibusb::getActiveConfigDescriptor(libusb_config_descriptor** descriptor)
{
    if (!m_handle)
        return KxResult::Refused;
    libusb_device* device = libusb_get_device(m_handle);
    if (!device)
        return KxResult::Refused;
    return libusb_get_active_config_descriptor(device, descriptor) < 0 ? KxResult::Refused : 0;
}

int UsbDriverLibusb::getConfigDescriptor(unsigned char index, libusb_config_descriptor** descriptor)
{
    if (!m_handle)
        return KxResult::Refused;
    libusb_device* device = libusb_get_device(m_handle);
    if (!device)
        return KxResult::Refused;
    return libusb_get_config_descriptor(device, index, descriptor) < 0 ? KxResult::Refused : 0;
}

void UsbDriverLibusb::freeConfigDescriptor(libusb_config_descriptor* descriptor)
{
    if (descriptor)
        libusb_free_config_descriptor(descriptor);
}

int UsbDriverLibusb::controlTransferSync(unsigned char requestType, unsigned char request, unsigned short value,
                                         unsigned short index, unsigned char* data, unsigned short length,
                                         unsigned int timeout)
{
    if (!m_handle)
        return KxResult::Refused;
    return libusb_control_transfer(m_handle, requestType, request, value, index, data, length, timeout);
}

int UsbDriverLibusb::interruptTransferSync(unsigned char endpoint, unsigned char* data, int length, int* transferred,
                                           unsigned int timeout)
{
    if (!m_handle)
        return KxResult::Refused;
    return libusb_interrupt_transfer(m_handle, endpoint, data, length, transferred, timeout);
}

int UsbDriverLibusb::interruptTransfer(unsigned char endpoint, unsigned char* data, int length, unsigned int timeout)
{
    if (!m_handle || length < 0)
        return KxResult::Refused;
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    if (!transfer)
        return KxResult::Refused;
    auto* buffer = static_cast<unsigned char*>(malloc(size_t(length > 0 ? length : 1)));
    if (!buffer) {
        libusb_free_transfer(transfer);
        return KxResult::Refused;
    }
    if (!(endpoint & 0x80) && data && length > 0)
        memcpy(buffer, data, size_t(length));
    libusb_fill_interrupt_transfer(transfer, m_handle, endpoint, buffer, length, &UsbDriverLibusb::transferCallback,
                                   this, timeout);
    transfer->flags |= LIBUSB_TRANSFER_FREE_BUFFER;
    QMutexLocker l(&transferLock());
    m_inFlight.insert(transfer);
    const int r = libusb_submit_transfer(transfer);
    if (r < 0) {
        // Not submitted: the transfer (and with it the buffer) is ours to free.
        m_inFlight.remove(transfer);
        libusb_free_transfer(transfer);
        return r;
    }
    return 0;
}

void UsbDriverLibusb::transferCallback(libusb_transfer* transfer)
{
    if (!transfer)
        return;
    {
        QMutexLocker l(&transferLock());
        if (auto* driver = static_cast<UsbDriverLibusb*>(transfer->user_data)) {
            driver->m_inFlight.remove(transfer);
            emit driver->writeFinished(transfer->actual_length);
        }
    }
    libusb_free_transfer(transfer);
}
