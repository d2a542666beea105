#include "UsbHidDriverLibusb.h"
#include "KxCoreCommon.h"

#include <libusb.h>

#include <QtCore/QByteArray>
#include <QtCore/QDebug>
#include <QtCore/QThread>
#include <cstring>

using KxSdk::KxResult;
using namespace ZdProtocol;

namespace {
constexpr unsigned int kReportTimeoutMs = 1000;
constexpr int kReopenAttempts = 9;
constexpr unsigned long kReopenPauseMs = 100;
} // namespace

UsbHidDriverLibusb::UsbHidDriverLibusb(QObject* parent) : UsbDriverLibusb(parent) {}

UsbHidDriverLibusb::~UsbHidDriverLibusb()
{
    if (m_handle)
        releaseInterface(m_interface);
}

int UsbHidDriverLibusb::initHandle(libusb_device_handle* handle)
{
    int r = UsbDriverLibusb::init(handle);
    if (r != 0) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] failed to init");
        deinit();
        return r;
    }
    r = setConfiguration(0);
    if (r != 0) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] failed to set configuration");
        deinit();
        return r;
    }
    r = queryHidInterface(m_interface);
    if (r != 0) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] failed to query hid interface");
        deinit();
        return r;
    }
    r = claimInterface(m_interface);
    if (r != 0) {
        qCWarning(lcCore).noquote() << QString::asprintf("[SDK] failed to claim interface %d", m_interface);
        deinit();
        return r;
    }
    qCInfo(lcCore).noquote() << QString::asprintf("[SDK] claim interface %d", m_interface);
    return 0;
}

int UsbHidDriverLibusb::init(libusb_device_handle* handle)
{
    // Held for the reopen attempts: closing the last handle must not free it.
    libusb_device* device = handle ? libusb_get_device(handle) : nullptr;
    if (device)
        libusb_ref_device(device);
    int r = initHandle(handle);
    for (int attempt = 0; r != 0 && attempt < kReopenAttempts; ++attempt) {
        qCInfo(lcCore).noquote() << QStringLiteral("[SDK] reopen device...");
        if (handle)
            libusb_close(handle);
        handle = nullptr;
        QThread::msleep(kReopenPauseMs);
        if (!device || libusb_open(device, &handle) < 0 || !handle) {
            // The closed handle is never used again; the next attempt opens afresh.
            qCWarning(lcCore).noquote() << QStringLiteral("[SDK] failed to reopen");
            handle = nullptr;
            r = KxResult::Refused;
            continue;
        }
        r = initHandle(handle);
    }
    if (r == 0)
        qCInfo(lcCore).noquote() << QStringLiteral("[SDK] init device success.");
    else if (handle)
        libusb_close(handle); // not kept by the driver: released here
    if (device)
        libusb_unref_device(device);
    return r;
}

int UsbHidDriverLibusb::queryHidInterface(unsigned short& interfaceNumber)
{
    libusb_config_descriptor* config = nullptr;
    const int r = getConfigDescriptor(0, &config);
    if (r != 0)
        return r;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& itf = config->interface[i];
        if (itf.num_altsetting < 1 || !itf.altsetting)
            continue;
        const libusb_interface_descriptor& alt = itf.altsetting[0];
        if (alt.bInterfaceClass == LIBUSB_CLASS_HID && alt.bInterfaceSubClass == 0)
            interfaceNumber = alt.bInterfaceNumber;
        for (int e = 0; e < alt.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[e];
            if (ep.bEndpointAddress & UsbHid::kEndpointIn) {
                m_inEndpoint = ep.bEndpointAddress;
                m_inPacketSize = static_cast<unsigned char>(ep.wMaxPacketSize & 0xFF);
            } else {
                m_outEndpoint = ep.bEndpointAddress;
            }
        }
    }
    freeConfigDescriptor(config);
    return 0;
}

int UsbHidDriverLibusb::write(unsigned char* data, long length)
{
    if (!data || length < 0 || length > INT_MAX)
        return KxResult::Refused;
    int transferred = 0;
    const int r = interruptTransferSync(m_outEndpoint, data, int(length), &transferred, 0);
    if (r < 0)
        return KxResult::Refused;
    return transferred - 1;
}

int UsbHidDriverLibusb::writeAsync(unsigned char* data, long length)
{
    if (!data || length < 0 || length > INT_MAX)
        return KxResult::Refused;
    return interruptTransfer(m_outEndpoint, data, int(length), 0) == 0 ? 0 : -1;
}

int UsbHidDriverLibusb::read(unsigned char* buffer, long length)
{
    // Without a handle the refusal (-1) would read like an I/O error: refuse here.
    if (!m_handle || !buffer || length < 0)
        return KxResult::Refused;
    int transferred = 0;
    const int r = interruptTransferSync(m_inEndpoint, m_receive, m_inPacketSize, &transferred, kReportTimeoutMs);
    if (r == LIBUSB_ERROR_TIMEOUT || r == LIBUSB_ERROR_IO)
        return 0;
    if (r < 0)
        return KxResult::Refused;
    const int n = int(qMin<long>(length, qBound(0, transferred, int(sizeof(m_receive)))));
    memcpy(buffer, m_receive, size_t(n));
    return n;
}

int UsbHidDriverLibusb::setOutputReport(unsigned char* data, long length)
{
    if (!data || length < 0 || length >= 0xFFFF)
        return KxResult::Refused;
    QByteArray report(int(length) + 1, '\0');
    memcpy(report.data() + 1, data, size_t(length));
    return controlTransferSync(UsbHid::ClassOut, UsbHid::SetReport, UsbHid::OutputReport, m_interface, reinterpret_cast<unsigned char*>(report.data()),
                               static_cast<unsigned short>(report.size()), kReportTimeoutMs);
}

int UsbHidDriverLibusb::getInputReport(unsigned char* buffer, long length)
{
    if (!buffer || length < 0 || length >= 0xFFFF)
        return KxResult::Refused;
    QByteArray report(int(length) + 1, '\0');
    report[0] = char(UsbHid::kInputReportId);
    const int r = controlTransferSync(UsbHid::ClassIn, UsbHid::GetReport, UsbHid::InputReport | UsbHid::kInputReportId, m_interface, reinterpret_cast<unsigned char*>(report.data()),
                                      static_cast<unsigned short>(report.size()), kReportTimeoutMs);
    memcpy(buffer, report.constData() + 1, size_t(length));
    return r;
}

int UsbHidDriverLibusb::setFeature(unsigned char* data, long length)
{
    if (!data || length < 0 || length > 0xFFFF)
        return KxResult::Refused;
    return controlTransferSync(UsbHid::ClassOut, UsbHid::SetReport, UsbHid::FeatureReport, m_interface, data, static_cast<unsigned short>(length),
                               kReportTimeoutMs);
}

int UsbHidDriverLibusb::getFeature(unsigned char* buffer, long length)
{
    if (!buffer || length < 0 || length > 0xFFFF)
        return KxResult::Refused;
    return controlTransferSync(UsbHid::ClassIn, UsbHid::GetReport, UsbHid::FeatureReport, m_interface, buffer, static_cast<unsigned short>(length),
                               kReportTimeoutMs);
}
