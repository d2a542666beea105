// In-system programming of the main processor (N9H26) and the MCU (NUC100):
// chip selection, the page buffers, flash programming and the page-by-page
// programming phase with its verification.

#include "KxIspChannel.h"

#include "KxCommandEngine.h"
#include "KxReport.h"
#include "OrvClock.h"

#include <QtCore/QElapsedTimer>
#include <cstring>

namespace KxSdk {

using namespace ZdProtocol;

namespace {
constexpr qint64 kFlashProgramNs = 5000000;
constexpr qint64 kBootSwitchMs = 300;

FeatureData ispReport(std::initializer_list<int> head)
{
    return Report::make(head);
}
} // namespace

KxIspChannel::KxIspChannel(const KxCommandEngine& engine, KxUpgradeRun& run) : m_engine(engine), m_run(run) {}

int KxIspChannel::command(FeatureData& report) const
{
    return m_engine.sync(report);
}

void KxIspChannel::upgradeBusyWaitMs(qint64 ms)
{
    const qint64 ns = OrvClock::scaled(ms) * 1000000;
    QElapsedTimer t;
    t.start();
    while (t.nsecsElapsed() < ns) {
    }
}

unsigned char KxIspChannel::checksumCalculate(const unsigned char* data, unsigned long size) const
{
    unsigned char sum = 0;
    for (unsigned long i = 0; data && i < size; ++i)
        sum = quint8(sum + data[i]);
    return sum;
}

// Checks a page-buffer transfer and picks the selected chip's command for the bank.
int KxIspChannel::bufferCommand(unsigned short bank, const void* data, unsigned long size,
                                unsigned char& command) const
{
    if (!data || size == 0 || size > kIspPageSize)
        return KxResult::BadArgument;
    switch (chip()) {
    case ISP_CHIP_1: return KxResult::Unsupported;
    case ISP_CHIP_N9H26: command = quint8(Isp::MainBuffer + (bank & 1)); return KxResult::Ok;
    case ISP_CHIP_NUC100: command = quint8(Isp::McuBuffer + (bank & 1)); return KxResult::Ok;
    default: return KxResult::Refused;
    }
}

// ---------------------------------------------------------------- chip-generic primitives

int KxIspChannel::ispSelectChip(ISP_CHIP chip)
{
    if (chip == ISP_CHIP_NONE)
        return KxResult::BadArgument;
    if (chip == ISP_CHIP_XMOS)
        return KxResult::Ok;
    if (chip == ISP_CHIP_1)
        return KxResult::Unsupported;
    FeatureData f = ispReport({Target::IspWrite, Isp::SelectChip, quint8(chip)});
    int r = command(f);
    if (r != KxResult::Ok || chip != ISP_CHIP_NUC100)
        return r;

    // The MCU is programmed by its boot loader: make sure it runs.
    unsigned char boot = 0;
    r = ispNuc100CurrentBoot(boot);
    if (r != KxResult::Ok)
        return r;
    if (boot == kMcuBootLdrom)
        return KxResult::Ok;
    r = ispNuc100Boot(kMcuBootLdrom);
    if (r != KxResult::Ok)
        return r;
    r = ispNuc100CurrentBoot(boot);
    if (r != KxResult::Ok)
        return r;
    return boot == kMcuBootLdrom ? KxResult::Ok : KxResult::BootLoaderFailed;
}

int KxIspChannel::ispEraseFlash(unsigned long size) const
{
    switch (chip()) {
    case ISP_CHIP_N9H26: {
        const unsigned long blocks = (size + kMainEraseBlock - 1) / kMainEraseBlock;
        if (blocks > 255)
            return KxResult::BadArgument;
        FeatureData f = ispReport({Target::IspWrite, Isp::MainErase, 0x00, quint8(blocks)});
        return command(f);
    }
    case ISP_CHIP_NUC100:
    case ISP_CHIP_XMOS:
        return KxResult::Ok;
    case ISP_CHIP_1:
        return KxResult::Unsupported;
    default:
        return KxResult::Refused;
    }
}

int KxIspChannel::ispWriteBuffer(unsigned short bank, const unsigned char* data, unsigned long size) const
{
    unsigned char cmd = 0;
    const int checked = bufferCommand(bank, data, size, cmd);
    if (checked != KxResult::Ok)
        return checked;
    for (unsigned long offset = 0; offset < size; offset += kIspChunk) {
        const unsigned long n = qMin<unsigned long>(kIspChunk, size - offset);
        FeatureData f = ispReport({Target::IspWrite, cmd, quint8(offset), quint8(n)});
        memcpy(f.data() + 4, data + offset, n);
        const int r = command(f);
        if (r != KxResult::Ok)
            return r;
    }
    return KxResult::Ok;
}

int KxIspChannel::ispReadBuffer(unsigned short bank, unsigned char* data, unsigned long size) const
{
    unsigned char cmd = 0;
    const int checked = bufferCommand(bank, data, size, cmd);
    if (checked != KxResult::Ok)
        return checked;
    for (unsigned long offset = 0; offset < size; offset += kIspChunk) {
        const unsigned long n = qMin<unsigned long>(kIspChunk, size - offset);
        FeatureData f = ispReport({Target::IspRead, cmd, quint8(offset), quint8(n)});
        const int r = command(f);
        if (r != KxResult::Ok)
            return r;
        memcpy(data + offset, f.data() + 4, n);
    }
    return KxResult::Ok;
}

int KxIspChannel::ispWriteFlash(unsigned short page) const
{
    switch (chip()) {
    case ISP_CHIP_N9H26: {
        FeatureData f = ispReport({Target::IspWrite, Isp::MainFlash + (page & 1), quint8(page >> 8), quint8(page & 0xFF)});
        const int r = command(f);
        KxCommandEngine::nanoSecondDelay(kFlashProgramNs);
        return r;
    }
    case ISP_CHIP_NUC100: {
        // A 512-byte MCU page is programmed from both banks once its second half is in.
        if (!(page & 1))
            return KxResult::Ok;
        FeatureData f = ispReport({Target::IspWrite, Isp::McuWriteFlash, quint8(page / 2), 0x00});
        const int r = command(f);
        KxCommandEngine::nanoSecondDelay(kFlashProgramNs);
        return r;
    }
    case ISP_CHIP_1:
        return KxResult::Unsupported;
    default:
        return KxResult::Refused;
    }
}

int KxIspChannel::ispReadFlash(unsigned short page) const
{
    switch (chip()) {
    case ISP_CHIP_N9H26: {
        FeatureData f = ispReport({Target::IspRead, Isp::MainFlash + (page & 1), quint8(page >> 8), quint8(page & 0xFF)});
        return command(f);
    }
    case ISP_CHIP_NUC100:
        return KxResult::Ok;
    case ISP_CHIP_1:
        return KxResult::Unsupported;
    default:
        return KxResult::Refused;
    }
}

// ---------------------------------------------------------------- MCU primitives

int KxIspChannel::ispNuc100CurrentBoot(unsigned char& boot) const
{
    FeatureData f = ispReport({Target::IspRead, Isp::McuCurrentBoot});
    const int r = command(f);
    if (r == KxResult::Ok)
        boot = f[4];
    return r;
}

int KxIspChannel::ispNuc100Boot(unsigned char mode) const
{
    FeatureData f = mode == 4 ? ispReport({Target::IspWrite, Isp::McuBoot, 0x00, 0x04})
                              : ispReport({Target::IspWrite, Isp::McuBoot, mode});
    const int r = command(f);
    upgradeBusyWaitMs(kBootSwitchMs);
    return r;
}

int KxIspChannel::ispNuc100LDROMVersion(QString& version) const
{
    FeatureData f = ispReport({Target::IspRead, Isp::McuLdromVersion});
    const int r = command(f);
    if (r == KxResult::Ok)
        version = QString::fromUtf8(reinterpret_cast<const char*>(f.data() + 5), 4);
    return r;
}

int KxIspChannel::switch2APROM()
{
    FeatureData f = ispReport({Target::IspWrite, Isp::McuBoot, kMcuBootAprom});
    const int r = command(f);
    upgradeBusyWaitMs(kBootSwitchMs);
    return r;
}

int KxIspChannel::resetNuc100()
{
    FeatureData f = ispReport({Target::McuWrite, Group::Registers, Reg::McuReset, 0x01, kMcuResetValue});
    return command(f);
}

// ---------------------------------------------------------------- page programming phase

int KxIspChannel::startUpgrade(ISP_CHIP chip, const QByteArray& image)
{
    if (image.isEmpty())
        return KxResult::Ok;
    // Page numbers and the erase block count have fixed widths: an image they
    // cannot address is refused before anything is sent.
    if ((chip == ISP_CHIP_N9H26 && image.size() > kMaxN9h26ImageSize)
        || (chip == ISP_CHIP_NUC100 && image.size() > kMaxNuc100ImageSize)) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] image too large for chip %1: %2 bytes").arg(chip).arg(image.size());
        return KxResult::BadArgument;
    }

    setChip(chip);
    int r = ispSelectChip(chip);
    if (r != KxResult::Ok)
        return r;
    r = ispEraseFlash(static_cast<unsigned long>(image.size()));
    if (r != KxResult::Ok)
        return r;

    const auto* bytes = reinterpret_cast<const unsigned char*>(image.constData());
    const unsigned long total = static_cast<unsigned long>(image.size());
    unsigned char readBack[kIspPageSize];
    for (unsigned long p = 0; p * kIspPageSize < total; ++p) {
        if (m_run.upgradeStopping())
            return KxResult::Refused;
        const unsigned long offset = p * kIspPageSize;
        const unsigned long n = qMin<unsigned long>(kIspPageSize, total - offset);
        const unsigned short bank = p & 1;

        r = ispWriteBuffer(bank, bytes + offset, n);
        if (r != KxResult::Ok) {
            qCWarning(lcCore).noquote() << "failed to write buffer";
            return r;
        }
        r = ispWriteFlash(static_cast<unsigned short>(p));
        if (r != KxResult::Ok) {
            qCWarning(lcCore).noquote() << "failed to write flash";
            return r;
        }
        if (chip == ISP_CHIP_N9H26) {
            r = ispReadFlash(static_cast<unsigned short>(p));
            if (r != KxResult::Ok) {
                qCWarning(lcCore).noquote() << "failed to read flash";
                return r;
            }
            r = ispReadBuffer(bank, readBack, n);
            if (r != KxResult::Ok) {
                qCWarning(lcCore).noquote() << "failed to read buffer";
                return r;
            }
            if (memcmp(readBack, bytes + offset, n) != 0)
                return KxResult::VerifyFailed;
        } else {
            quint32 sum = 0;
            for (unsigned long i = 0; i < n; ++i)
                sum += bytes[offset + i];
            FeatureData f = ispReport({Target::IspRead, Isp::McuBuffer + bank, 0x00, 0x02});
            r = command(f);
            if (r != KxResult::Ok)
                return r;
            const quint32 check = quint32(f[4]) | (quint32(f[5]) << 8);
            if (((sum + check) & 0xFFFF) != 0)
                return KxResult::VerifyFailed;
        }
        m_run.addProgress(n);
    }
    return KxResult::Ok;
}

} // namespace KxSdk
