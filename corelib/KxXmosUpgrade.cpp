// The audio processor's phase of the firmware upgrade: reset the USB audio
// function into its DFU mode and download the image block by block.

#include "KxCorePrivate.h"

#include "AudioMixer.h"
#include "OrvClock.h"
#include "Thread.h"
#include "UsbXmosDfuDriverLibusb.h"

#include <libusb.h>

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <cstring>
#include <memory>

namespace KxSdk {

namespace {
constexpr quint16 kAudioFunctionPid = 0x0310;
constexpr quint16 kDfuModePid = 0xFDF0;
constexpr int kDfuBlock = 64;

// Ends libusb's default context whichever way the phase returns.
struct DefaultContext
{
    bool ok = false;
    DefaultContext() { ok = libusb_init(nullptr) == 0; }
    ~DefaultContext()
    {
        if (ok)
            libusb_exit(nullptr);
    }
};
} // namespace

int KxCorePrivate::waitXmosReady()
{
    // Seconds are counted on the scaled clock so that tests can shrink the wait.
    const qint64 second = OrvClock::scaled(1000);
    QElapsedTimer start;
    start.start();
    qint64 previous = 0;
    for (;;) {
        OrvClock::sleepMs(100);
        if (m_upgradeThread && m_upgradeThread->isStopping() && QThread::currentThread() == m_upgradeThread)
            return -1;
        const qint64 s = start.elapsed() / second;
        if (s != previous) {
            m_waitProgress += quint64(s - previous) * m_waitStep;
            previous = s;
            if (m_waitProgress < m_waitBudget)
                emit upgradeProgress(m_waitProgress, m_progressTotal);
        }
        if (s >= 10)
            return 0;
    }
}

int KxCorePrivate::startXmosUpgrade(const QByteArray& image)
{
    if (image.isEmpty())
        return 0;
    if (m_audioMixer)
        m_audioMixer->destory();

    m_waitStep = m_progressTotal / 1200;
    m_waitProgress = 0;
    m_waitBudget = m_waitStep * 120;
    m_progressTotal += m_waitBudget;
    m_ispChip = ISP_CHIP_XMOS;

    DefaultContext context;
    const quint16 vendor = quint16(ZD77_VENDOR_ID);

    int r = waitXmosReady();
    if (r != 0)
        return r;

    libusb_device_handle* dfuHandle = nullptr;
    for (int attempt = 1; attempt <= 11 && !dfuHandle; ++attempt) {
        qInfo().noquote() << QString::asprintf("[SDK] retry to switch to DFU mode(%d)", attempt);
        if (libusb_device_handle* handle = libusb_open_device_with_vid_pid(nullptr, vendor, kAudioFunctionPid)) {
            auto driver = std::make_unique<UsbXmosDfuDriverLibusb>();
            qInfo().noquote() << QString::asprintf("[SDK] init device %04x %04x", vendor, kAudioFunctionPid);
            if (driver->init(handle) < 0) {
                qWarning().noquote() << "[SDK] failed to init device";
                // A driver that failed to initialise forgot its handle.
                libusb_close(handle);
            } else if (driver->resetIntoDfu() < 0) {
                qWarning().noquote() << "[SDK] failed to reset into dfu";
                resetNuc100();
                return -30;
            }
            driver.reset();
            r = waitXmosReady();
            if (r != 0)
                return r;
        }
        dfuHandle = libusb_open_device_with_vid_pid(nullptr, vendor, kDfuModePid);
    }
    if (!dfuHandle)
        return -2;

    if (m_waitProgress != m_waitBudget) {
        m_waitProgress = m_waitBudget;
        m_progressCurrent = m_waitBudget;
        emit upgradeProgress(m_waitBudget, m_progressTotal);
    }

    auto driver = std::make_unique<UsbXmosDfuDriverLibusb>();
    if (driver->init(dfuHandle) < 0) {
        libusb_close(dfuHandle);
        return -10;
    }

    const auto* bytes = reinterpret_cast<const unsigned char*>(image.constData());
    const qint64 total = image.size();
    unsigned char block[kDfuBlock];
    for (qint64 offset = 0, b = 0; offset < total; offset += kDfuBlock, ++b) {
        if (upgradeStopping())
            return -1;
        const qint64 n = qMin<qint64>(kDfuBlock, total - offset);
        memset(block, 0, sizeof(block));
        memcpy(block, bytes + offset, size_t(n));
        if (driver->download(quint16(b & 0xFFFF), kDfuBlock, block) < 0)
            return -12;
        if (driver->getStatus(nullptr, nullptr, nullptr, nullptr) < 0)
            return -8;
        addProgress(quint64(n));
    }
    if (driver->download(0, 0, nullptr) < 0)
        return -12;
    if (driver->getStatus(nullptr, nullptr, nullptr, nullptr) < 0)
        return -8;
    return 0;
}

} // namespace KxSdk
