// The audio processor's phase of the firmware upgrade: reset the USB audio
// function into its DFU mode and download the image block by block.

#include "KxFirmwareUpdater.h"

#include "KxHostAudio.h"
#include "OrvClock.h"
#include "UsbXmosDfuDriverLibusb.h"

#include <libusb.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <cstring>
#include <memory>

namespace KxSdk {

using namespace ZdProtocol;

namespace {
constexpr int kSwitchAttempts = 11;
constexpr qint64 kWaitPollMs = 100;
constexpr quint64 kWaitStepDivisor = 1200;
constexpr quint64 kWaitBudgetSteps = 120;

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

int KxFirmwareUpdater::waitXmosReady()
{
    // Seconds are counted on the scaled clock so that tests can shrink the wait.
    const qint64 second = OrvClock::scaled(1000);
    QElapsedTimer start;
    start.start();
    qint64 previous = 0;
    for (;;) {
        OrvClock::sleepMs(kWaitPollMs);
        if (upgradeStopping())
            return KxResult::Refused;
        const qint64 s = start.elapsed() / second;
        if (s != previous) {
            bool report = false;
            quint64 progress = 0;
            quint64 total = 0;
            {
                QMutexLocker l(&m_mutex);
                m_progress.waitProgress += quint64(s - previous) * m_progress.waitStep;
                report = m_progress.waitProgress < m_progress.waitBudget;
                progress = m_progress.waitProgress;
                total = m_progress.total;
            }
            previous = s;
            if (report)
                emitProgress(progress, total);
        }
        if (s >= kXmosSettleSeconds)
            return KxResult::Ok;
    }
}

int KxFirmwareUpdater::startXmosUpgrade(const QByteArray& image)
{
    if (image.isEmpty())
        return KxResult::Ok;
    m_hostAudio.stop();

    {
        QMutexLocker l(&m_mutex);
        m_progress.waitStep = m_progress.total / kWaitStepDivisor;
        m_progress.waitProgress = 0;
        m_progress.waitBudget = m_progress.waitStep * kWaitBudgetSteps;
        m_progress.total += m_progress.waitBudget;
    }
    m_isp.setChip(KxIspChannel::ISP_CHIP_XMOS);

    DefaultContext context;
    const quint16 vendor = quint16(ZD77_VENDOR_ID);

    int r = waitXmosReady();
    if (r != KxResult::Ok)
        return r;

    libusb_device_handle* dfuHandle = nullptr;
    for (int attempt = 1; attempt <= kSwitchAttempts && !dfuHandle; ++attempt) {
        qCInfo(lcCore).noquote() << QString::asprintf("[SDK] retry to switch to DFU mode(%d)", attempt);
        if (libusb_device_handle* handle = libusb_open_device_with_vid_pid(nullptr, vendor, Pid::AudioFunction)) {
            auto driver = std::make_unique<UsbXmosDfuDriverLibusb>();
            qCInfo(lcCore).noquote() << QString::asprintf("[SDK] init device %04x %04x", vendor, Pid::AudioFunction);
            if (driver->init(handle) < 0) {
                qCWarning(lcCore).noquote() << "[SDK] failed to init device";
                // A driver that failed to initialise forgot its handle.
                libusb_close(handle);
            } else if (driver->resetIntoDfu() < 0) {
                qCWarning(lcCore).noquote() << "[SDK] failed to reset into dfu";
                // The MCU reset brings the audio function back; the phase fails either way.
                static_cast<void>(m_isp.resetNuc100());
                return KxResult::DfuResetFailed;
            }
            driver.reset();
            r = waitXmosReady();
            if (r != KxResult::Ok)
                return r;
        }
        dfuHandle = libusb_open_device_with_vid_pid(nullptr, vendor, Pid::AudioDfu);
    }
    if (!dfuHandle)
        return KxResult::NoDevice;

    quint64 budget = 0;
    quint64 total = 0;
    bool report = false;
    {
        QMutexLocker l(&m_mutex);
        if (m_progress.waitProgress != m_progress.waitBudget) {
            m_progress.waitProgress = m_progress.waitBudget;
            m_progress.current = m_progress.waitBudget;
            report = true;
        }
        budget = m_progress.waitBudget;
        total = m_progress.total;
    }
    if (report)
        emitProgress(budget, total);

    auto driver = std::make_unique<UsbXmosDfuDriverLibusb>();
    if (driver->init(dfuHandle) < 0) {
        libusb_close(dfuHandle);
        return KxResult::DriverInitFailed;
    }

    const auto* bytes = reinterpret_cast<const unsigned char*>(image.constData());
    const qint64 size = image.size();
    unsigned char block[Dfu::kBlock];
    for (qint64 offset = 0, b = 0; offset < size; offset += Dfu::kBlock, ++b) {
        if (upgradeStopping())
            return KxResult::Refused;
        const qint64 n = qMin<qint64>(Dfu::kBlock, size - offset);
        memset(block, 0, sizeof(block));
        memcpy(block, bytes + offset, size_t(n));
        if (driver->download(quint16(b & 0xFFFF), Dfu::kBlock, block) < 0)
            return KxResult::VerifyFailed;
        if (driver->getStatus(nullptr, nullptr, nullptr, nullptr) < 0)
            return KxResult::TransferFailed;
        addProgress(quint64(n));
    }
    if (driver->download(0, 0, nullptr) < 0)
        return KxResult::VerifyFailed;
    if (driver->getStatus(nullptr, nullptr, nullptr, nullptr) < 0)
        return KxResult::TransferFailed;
    return KxResult::Ok;
}

} // namespace KxSdk
