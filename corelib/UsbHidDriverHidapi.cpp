#include "UsbHidDriverHidapi.h"
#include "KxResult.h"

#include <hidapi.h>

#include <QtCore/QThread>
#include <cstring>
#include <vector>

using KxSdk::KxResult;

UsbHidDriverHidapi::UsbHidDriverHidapi(QObject* parent) : QObject(parent) {}

UsbHidDriverHidapi::~UsbHidDriverHidapi()
{
    if (m_handle)
        hid_close(m_handle);
}

int UsbHidDriverHidapi::init(hid_device_* handle)
{
    // A driver given a new handle closes the one it owned (the owner stops every
    // transfer first).
    if (m_handle && m_handle != handle)
        hid_close(m_handle);
    m_handle = handle;
    if (m_handle)
        hid_set_nonblocking(m_handle, 1);
    return 0;
}

int UsbHidDriverHidapi::write(unsigned char* data, unsigned long length)
{
    if (length > 1024 || !data || !m_handle)
        return KxResult::Refused;
    QMutexLocker lock(&m_transferLock);
    m_transfer[0] = 0;
    memcpy(m_transfer + 1, data, length);
    return hid_write(m_handle, m_transfer, length + 1);
}

int UsbHidDriverHidapi::writeAsync(unsigned char* data, unsigned long length)
{
    return write(data, length);
}

int UsbHidDriverHidapi::read(unsigned char* buffer, unsigned long length)
{
    if (length > 1024 || !buffer || !m_handle)
        return KxResult::Refused;
    // Waits in the system for the next report, so that an idle reader does
    // not poll; its own buffer, so that writes go on meanwhile. One reader.
    const int n = hid_read_timeout(m_handle, m_readBuffer, sizeof(m_readBuffer), kReadWaitMs);
    if (n > 0) {
        const unsigned long copy = qMin<unsigned long>(static_cast<unsigned long>(n), length);
        memcpy(buffer, m_readBuffer, copy);
        return int(copy);
    }
    return n;
}

int UsbHidDriverHidapi::setOutputReport(unsigned char* data, unsigned long length)
{
    // The report length travels in 16 bits: longer data is refused.
    if (!data || !m_handle || length + 1 > 0xFFFF)
        return KxResult::Refused;
    std::vector<unsigned char> report(length + 1, 0);
    memcpy(report.data() + 1, data, length);
    return hid_write(m_handle, report.data(), report.size());
}

int UsbHidDriverHidapi::getInputReport(unsigned char* buffer, unsigned long length)
{
    if (!buffer || !m_handle || length + 1 > 0xFFFF)
        return KxResult::Refused;
    std::vector<unsigned char> report(length + 1, 0);
    report[0] = 0x1E;
    const int r = hid_get_input_report(m_handle, report.data(), report.size());
    if (r > 0)
        memcpy(buffer, report.data() + 1, length);
    return r;
}

int UsbHidDriverHidapi::setFeature(unsigned char* data, unsigned long length)
{
    if (length > 64 || !data || !m_handle)
        return KxResult::Refused;
    m_feature[0] = 0;
    memcpy(m_feature + 1, data, length);
    return hid_send_feature_report(m_handle, m_feature, sizeof(m_feature));
}

int UsbHidDriverHidapi::getFeature(unsigned char* buffer, unsigned long length)
{
    if (length > 64 || !buffer || !m_handle)
        return KxResult::Refused;
    m_feature[0] = 0;
    const int r = hid_get_feature_report(m_handle, m_feature, sizeof(m_feature));
    if (r != int(sizeof(m_feature)))
        return r;
    memcpy(buffer, m_feature + 1, length);
    return r;
}
