// In-system programming of the main processor (N9H26) and the MCU (NUC100)
// through the controller's ISP channel: chip selection, the page buffer, flash
// programming and the page-by-page programming phase with its verification.

#include "KxCorePrivate.h"

#include "OrvClock.h"
#include "Thread.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <cstring>

namespace KxSdk {

namespace {

constexpr unsigned long kChunk = 60;
constexpr unsigned long kPageSize = 256;

int ispCommand(const KxCorePrivate* d, FeatureData& f)
{
    return d->commandTransaction(f.data(), 64, false, 0, 0);
}

FeatureData ispReport(std::initializer_list<unsigned char> head)
{
    FeatureData f{};
    int i = 0;
    for (unsigned char b : head)
        f[i++] = b;
    return f;
}

// Checks a page-buffer transfer and picks the selected chip's command for the bank.
int ispBufferCommand(const KxCorePrivate* d, unsigned short bank, const void* data, unsigned long size,
                     unsigned char& command)
{
    if (!data || size == 0 || size > kPageSize)
        return -9;
    switch (d->m_ispChip) {
    case KxCorePrivate::ISP_CHIP_1: return -11;
    case KxCorePrivate::ISP_CHIP_N9H26: command = quint8(0x21 + (bank & 1)); return 0;
    case KxCorePrivate::ISP_CHIP_NUC100: command = quint8(0x11 + (bank & 1)); return 0;
    default: return -1;
    }
}

} // namespace

bool KxCorePrivate::upgradeStopping() const
{
    return m_upgradeThread && QThread::currentThread() == m_upgradeThread && m_upgradeThread->isStopping();
}

void KxCorePrivate::upgradeBusyWaitMs(qint64 ms) const
{
    const qint64 ns = OrvClock::scaled(ms) * 1000000;
    QElapsedTimer t;
    t.start();
    while (t.nsecsElapsed() < ns) {
    }
}

// ---------------------------------------------------------------- chip-generic primitives

int KxCorePrivate::ispSelectChip(ISP_CHIP chip)
{
    if (chip == ISP_CHIP_NONE)
        return -9;
    if (chip == ISP_CHIP_XMOS)
        return 0;
    if (chip == ISP_CHIP_1)
        return -11;
    FeatureData f = ispReport({0x02, 0x01, quint8(chip)});
    int r = ispCommand(this, f);
    if (r != 0 || chip != ISP_CHIP_NUC100)
        return r;

    // The MCU is programmed by its boot loader: make sure it runs.
    unsigned char boot = 0;
    r = ispNuc100CurrentBoot(boot);
    if (r != 0)
        return r;
    if (boot == 0x40)
        return 0;
    r = ispNuc100Boot(0x40);
    if (r != 0)
        return r;
    r = ispNuc100CurrentBoot(boot);
    if (r != 0)
        return r;
    return boot == 0x40 ? 0 : -20;
}

int KxCorePrivate::ispEraseFlash(unsigned long size) const
{
    switch (m_ispChip) {
    case ISP_CHIP_N9H26: {
        const unsigned long blocks = (size + 65535) / 65536;
        if (blocks > 255)
            return -9;
        FeatureData f = ispReport({0x02, 0x20, 0x00, quint8(blocks)});
        return ispCommand(this, f);
    }
    case ISP_CHIP_NUC100:
    case ISP_CHIP_XMOS:
        return 0;
    case ISP_CHIP_1:
        return -11;
    default:
        return -1;
    }
}

int KxCorePrivate::ispWriteBuffer(unsigned short bank, const unsigned char* data, unsigned long size) const
{
    unsigned char command = 0;
    const int checked = ispBufferCommand(this, bank, data, size, command);
    if (checked != 0)
        return checked;
    for (unsigned long offset = 0; offset < size; offset += kChunk) {
        const unsigned long n = qMin(kChunk, size - offset);
        FeatureData f = ispReport({0x02, command, quint8(offset), quint8(n)});
        memcpy(f.data() + 4, data + offset, n);
        const int r = ispCommand(this, f);
        if (r != 0)
            return r;
    }
    return 0;
}

int KxCorePrivate::ispReadBuffer(unsigned short bank, unsigned char* data, unsigned long size) const
{
    unsigned char command = 0;
    const int checked = ispBufferCommand(this, bank, data, size, command);
    if (checked != 0)
        return checked;
    for (unsigned long offset = 0; offset < size; offset += kChunk) {
        const unsigned long n = qMin(kChunk, size - offset);
        FeatureData f = ispReport({0x82, command, quint8(offset), quint8(n)});
        const int r = ispCommand(this, f);
        if (r != 0)
            return r;
        memcpy(data + offset, f.data() + 4, n);
    }
    return 0;
}

int KxCorePrivate::ispWriteFlash(unsigned short page) const
{
    switch (m_ispChip) {
    case ISP_CHIP_N9H26: {
        FeatureData f = ispReport({0x02, quint8((page & 1) ? 0x24 : 0x23), quint8(page >> 8), quint8(page & 0xFF)});
        const int r = ispCommand(this, f);
        nanoSecondDelay(5000000);
        return r;
    }
    case ISP_CHIP_NUC100: {
        // A 512-byte MCU page is programmed from both banks once its second half is in.
        if (!(page & 1))
            return 0;
        FeatureData f = ispReport({0x02, 0x13, quint8(page / 2), 0x00});
        const int r = ispCommand(this, f);
        nanoSecondDelay(5000000);
        return r;
    }
    case ISP_CHIP_1:
        return -11;
    default:
        return -1;
    }
}

int KxCorePrivate::ispReadFlash(unsigned short page) const
{
    switch (m_ispChip) {
    case ISP_CHIP_N9H26: {
        FeatureData f = ispReport({0x82, quint8(0x23 + (page & 1)), quint8(page >> 8), quint8(page & 0xFF)});
        return ispCommand(this, f);
    }
    case ISP_CHIP_NUC100:
        return 0;
    case ISP_CHIP_1:
        return -11;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------- MCU primitives

int KxCorePrivate::ispNuc100CurrentBoot(unsigned char& boot) const
{
    FeatureData f = ispReport({0x82, 0x1B});
    const int r = ispCommand(this, f);
    if (r == 0)
        boot = f[4];
    return r;
}

int KxCorePrivate::ispNuc100Boot(unsigned char mode) const
{
    FeatureData f = mode == 4 ? ispReport({0x02, 0x14, 0x00, 0x04}) : ispReport({0x02, 0x14, mode});
    const int r = ispCommand(this, f);
    upgradeBusyWaitMs(300);
    return r;
}

int KxCorePrivate::ispNuc100LDROMVersion(QString& version) const
{
    FeatureData f = ispReport({0x82, 0x1A});
    const int r = ispCommand(this, f);
    if (r == 0)
        version = QString::fromUtf8(reinterpret_cast<const char*>(f.data() + 5), 4);
    return r;
}

int KxCorePrivate::switch2APROM()
{
    FeatureData f = ispReport({0x02, 0x14, 0xC0});
    const int r = ispCommand(this, f);
    upgradeBusyWaitMs(300);
    return r;
}

int KxCorePrivate::resetNuc100()
{
    FeatureData f = ispReport({0x01, 0x10, 0xCF, 0x01, 0x40});
    return ispCommand(this, f);
}

// ---------------------------------------------------------------- page programming phase

int KxCorePrivate::startUpgrade(ISP_CHIP chip, const QByteArray& image)
{
    if (image.isEmpty())
        return 0;
    // Page numbers and the erase block count have fixed widths: an image they
    // cannot address is refused before anything is sent.
    if ((chip == ISP_CHIP_N9H26 && image.size() > kMaxN9h26ImageSize)
        || (chip == ISP_CHIP_NUC100 && image.size() > kMaxNuc100ImageSize)) {
        qWarning().noquote() << QStringLiteral("[SDK] image too large for chip %1: %2 bytes").arg(chip).arg(image.size());
        return -9;
    }

    m_ispChip = chip;
    int r = ispSelectChip(chip);
    if (r != 0)
        return r;
    r = ispEraseFlash(static_cast<unsigned long>(image.size()));
    if (r != 0)
        return r;

    const auto* bytes = reinterpret_cast<const unsigned char*>(image.constData());
    const unsigned long total = static_cast<unsigned long>(image.size());
    unsigned char readBack[kPageSize];
    for (unsigned long p = 0; p * kPageSize < total; ++p) {
        if (upgradeStopping())
            return -1;
        const unsigned long offset = p * kPageSize;
        const unsigned long n = qMin(kPageSize, total - offset);
        const unsigned short bank = p & 1;

        r = ispWriteBuffer(bank, bytes + offset, n);
        if (r != 0) {
            qWarning().noquote() << "failed to write buffer";
            return r;
        }
        r = ispWriteFlash(static_cast<unsigned short>(p));
        if (r != 0) {
            qWarning().noquote() << "failed to write flash";
            return r;
        }
        if (chip == ISP_CHIP_N9H26) {
            r = ispReadFlash(static_cast<unsigned short>(p));
            if (r != 0) {
                qWarning().noquote() << "failed to read flash";
                return r;
            }
            r = ispReadBuffer(bank, readBack, n);
            if (r != 0) {
                qWarning().noquote() << "failed to read buffer";
                return r;
            }
            if (memcmp(readBack, bytes + offset, n) != 0)
                return -12;
        } else {
            quint32 sum = 0;
            for (unsigned long i = 0; i < n; ++i)
                sum += bytes[offset + i];
            FeatureData f = ispReport({0x82, quint8(0x11 + bank), 0x00, 0x02});
            r = ispCommand(this, f);
            if (r != 0)
                return r;
            const quint32 check = quint32(f[4]) | (quint32(f[5]) << 8);
            if (((sum + check) & 0xFFFF) != 0)
                return -12;
        }
        addProgress(n);
    }
    return 0;
}

} // namespace KxSdk
