#pragma once
// One opened HID handle of the controller with report-level transfers.
// Returns hidapi's results; -1 for a refused call or a failed transfer.

#include "KxTypes.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>

struct hid_device_;

class ZD77CORE_EXPORT UsbHidDriverHidapi : public QObject
{
    Q_OBJECT
public:
    explicit UsbHidDriverHidapi(QObject* parent = nullptr);
    ~UsbHidDriverHidapi() override;

    int init(hid_device_* handle);
    int write(unsigned char* data, unsigned long length);
    int writeAsync(unsigned char* data, unsigned long length);
    // How long read() waits for a report before it returns 0.
    static constexpr int kReadWaitMs = 50;

    // One report (at most `length` bytes of it), waiting at most kReadWaitMs;
    // 0 when none came. Called by one thread at a time.
    int read(unsigned char* buffer, unsigned long length);
    int setOutputReport(unsigned char* data, unsigned long length);
    int getInputReport(unsigned char* buffer, unsigned long length);
    int setFeature(unsigned char* data, unsigned long length);
    int getFeature(unsigned char* buffer, unsigned long length);

private:
    QMutex m_transferLock;
    hid_device_* m_handle = nullptr;
    unsigned char m_transfer[1025] = {};
    unsigned char m_readBuffer[1024] = {};
    unsigned char m_feature[65] = {};
};
