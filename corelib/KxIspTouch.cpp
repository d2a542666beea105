// In-system programming of the panel's touch controller: messages passed
// through the controller's ISP channel (command 0x41), the boot-loader entry,
// flash erase, packet writes with status polling and the checksum check.

#include "KxCorePrivate.h"

#include "OrvClock.h"

#include <QtCore/QDebug>
#include <cstring>

namespace KxSdk {

namespace {

constexpr unsigned long kMaxFtsWrite = 61;
constexpr unsigned long kMaxFtsRead = 60;
constexpr unsigned long kPacket = 32;

// Waits of the touch controller (flash work, resets): thread sleeps.
void ftsSleep(qint64 ms)
{
    OrvClock::sleepMs(ms);
}

} // namespace

int KxCorePrivate::ispFtsWrite(unsigned char* data, unsigned long size) const
{
    if (!data || size == 0 || size > kMaxFtsWrite)
        return -9;
    FeatureData f{};
    f[0] = 0x02;
    f[1] = 0x41;
    f[2] = quint8(size);
    memcpy(f.data() + 3, data, size);
    return commandTransaction(f.data(), 64, false, 0, 0);
}

int KxCorePrivate::ispFtsRead(unsigned char* data, unsigned long size, unsigned char* out, unsigned long outSize) const
{
    if (size > kMaxFtsWrite || outSize > kMaxFtsRead || (outSize > 0 && !out))
        return -9;
    if (data && size > 0) {
        const int r = ispFtsWrite(data, size);
        if (r != 0)
            return r;
    }
    if (outSize == 0)
        return 0;
    FeatureData f{};
    f[0] = 0x82;
    f[1] = 0x41;
    f[2] = quint8(outSize);
    const int r = commandTransaction(f.data(), 64, false, 0, 0);
    if (r == 0)
        memcpy(out, f.data() + 4, outSize);
    return r;
}

int KxCorePrivate::ispFtsWriteReg(unsigned char reg, unsigned char value) const
{
    unsigned char m[] = {reg, value};
    return ispFtsWrite(m, 2);
}

int KxCorePrivate::ispFtsReadReg(unsigned char reg, unsigned char* value) const
{
    return ispFtsRead(&reg, 1, value, 1);
}

bool KxCorePrivate::ispFtsCheckFwValid()
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        unsigned char m = 0xA3;
        unsigned char id = 0;
        if (ispFtsRead(&m, 1, &id, 1) != 0)
            return false;
        if (id == 0x54)
            return true;
        ftsSleep(200);
    }
    return false;
}

int KxCorePrivate::ispFtsResetToBoot() const
{
    unsigned char first[] = {0xFC, 0xAA};
    int r = ispFtsWrite(first, 2);
    if (r != 0)
        return r;
    ftsSleep(10);
    unsigned char second[] = {0xFC, 0x55};
    r = ispFtsWrite(second, 2);
    if (r != 0)
        return r;
    ftsSleep(80);
    return 0;
}

int KxCorePrivate::ispFtsHid2Std() const
{
    unsigned char m[] = {0xEB, 0xAA, 0x09};
    int r = ispFtsWrite(m, 3);
    if (r != 0)
        return r;
    ftsSleep(10);
    unsigned char answer[3] = {};
    r = ispFtsRead(nullptr, 0, answer, 3);
    if (r != 0)
        return r;
    return (answer[0] == 0xEB && answer[1] == 0xAA && answer[2] == 0x08) ? 0 : -23;
}

int KxCorePrivate::ispFtsGetBootState(FW_STATUS& status) const
{
    int r = ispFtsHid2Std();
    if (r != 0)
        return r;
    unsigned char prefix[] = {0x55, 0xAA};
    r = ispFtsWrite(prefix, 2);
    if (r != 0)
        return r;
    ftsSleep(12);
    unsigned char request[] = {0x90, 0x00, 0x00, 0x00};
    unsigned char id[2] = {};
    r = ispFtsRead(request, 4, id, 2);
    if (r != 0)
        return r;
    if (id[0] == 0x54 && id[1] == 0x22)
        status = FW_STATUS_2;
    else if (id[0] == 0x00 && id[1] == 0x00)
        status = FW_STATUS_3;
    else if (id[0] == 0x54 && id[1] == 0x2C)
        status = FW_STATUS_BOOT_READY;
    return 0;
}

int KxCorePrivate::ispFtsEnterIntoBoot()
{
    if (ispFtsCheckFwValid()) {
        const int r = ispFtsResetToBoot();
        if (r != 0)
            return r;
    }
    for (int attempt = 0; attempt < 30; ++attempt) {
        FW_STATUS status = FW_STATUS_UNKNOWN;
        ispFtsGetBootState(status);
        if (status == FW_STATUS_BOOT_READY)
            return 0;
        if (upgradeStopping())
            return -1;
        ftsSleep(20);
    }
    return -25;
}

bool KxCorePrivate::ispFtsCheckState(FW_STATUS wanted) const
{
    for (int attempt = 0; attempt < 30; ++attempt) {
        FW_STATUS status = FW_STATUS_UNKNOWN;
        ispFtsGetBootState(status);
        if (status == wanted)
            return true;
        if (upgradeStopping())
            return false;
        ftsSleep(20);
    }
    return false;
}

int KxCorePrivate::ispFtsGetVersionInTp(unsigned char& version) const
{
    unsigned char m = 0xA6;
    return ispFtsRead(&m, 1, &version, 1);
}

int KxCorePrivate::ispFtsEraseApp(unsigned int waitMs) const
{
    unsigned char m = 0x61;
    const int r = ispFtsWrite(&m, 1);
    if (r != 0)
        return r;
    ftsSleep(waitMs);
    return ispFtsCheckFlashStatus(0xF0AA, 50, 400) ? 0 : -24;
}

bool KxCorePrivate::ispFtsCheckFlashStatus(unsigned short expected, int tries, int intervalMs) const
{
    if (tries < 1)
        return false;
    for (int attempt = 0; attempt < tries; ++attempt) {
        unsigned short status = 0;
        if (ispFtsReadFlashStatus(status) != 0)
            return false;
        if (status == expected)
            return true;
        qWarning().noquote() << QString::asprintf("flash status fail, ok:%04x read:%04x, retries:%d", expected,
                                                  status, attempt);
        if (upgradeStopping())
            return false;
        ftsSleep(intervalMs);
    }
    return false;
}

int KxCorePrivate::ispFtsResetInBoot() const
{
    unsigned char m = 0x07;
    const int r = ispFtsWrite(&m, 1);
    if (r == 0)
        ftsSleep(80);
    return r;
}

int KxCorePrivate::ispFtsWriteFlash(unsigned int start, const char* image, unsigned long size, unsigned char& checksum)
{
    checksum = 0;
    if (!image)
        return -9;
    for (unsigned long a = start; a < size; a += kPacket) {
        if (upgradeStopping())
            return -1;
        const unsigned long n = qMin(kPacket, size - a);
        unsigned char m[6 + kPacket] = {0xBF, quint8(a >> 16), quint8(a >> 8), quint8(a), 0x00, quint8(n)};
        for (unsigned long i = 0; i < n; ++i) {
            m[6 + i] = quint8(image[a + i]);
            checksum ^= m[6 + i];
        }
        const int r = ispFtsWrite(m, n + 6);
        if (r != 0)
            return r;
        ftsSleep(10);
        if (!ispFtsCheckFlashStatus(quint16(0x1000 + a / 32), 100, 1))
            return -12;
        addProgress(n);
    }
    return 0;
}

int KxCorePrivate::ispFtsEccCal(unsigned int start, unsigned int length, unsigned char& checksum)
{
    unsigned char begin = 0x64;
    int r = ispFtsWrite(&begin, 1);
    if (r != 0)
        return r;
    unsigned char compute[] = {0x65, quint8(start >> 16), quint8(start >> 8), quint8(start), quint8(length >> 8),
                               quint8(length)};
    r = ispFtsWrite(compute, sizeof(compute));
    if (r != 0)
        return r;
    ftsSleep(length / 256);
    if (!ispFtsCheckFlashStatus(0xF055, 10, 50))
        return -26;
    unsigned char fetch = 0x66;
    return ispFtsRead(&fetch, 1, &checksum, 1);
}

int KxCorePrivate::ispFtsReadFlash(unsigned int address, unsigned char* data, unsigned long size) const
{
    if (!data || size == 0 || size > kMaxFtsRead)
        return -9;
    unsigned char m[] = {0x03, quint8(address >> 16), quint8(address >> 8), quint8(address)};
    const int r = ispFtsWrite(m, sizeof(m));
    if (r != 0)
        return r;
    ftsSleep(1);
    return ispFtsRead(nullptr, 0, data, size);
}

int KxCorePrivate::ispFtsReadFlashStatus(unsigned short& status) const
{
    unsigned char m = 0x6A;
    unsigned char answer[2] = {};
    const int r = ispFtsRead(&m, 1, answer, 2);
    if (r == 0)
        status = quint16((answer[0] << 8) | answer[1]);
    return r;
}

int KxCorePrivate::startFtsUpgrade(const QByteArray& image)
{
    if (image.isEmpty())
        return 0;
    // The checksum step carries the length in 16 bits.
    if (image.size() > 0xFFFF) {
        qWarning().noquote() << QStringLiteral("[SDK] touch image too large: %1 bytes").arg(image.size());
        return -9;
    }
    const unsigned long size = static_cast<unsigned long>(image.size());
    m_ispChip = ISP_CHIP_FTS;

    if (ispFtsCheckFwValid()) {
        const int r = ispFtsResetToBoot();
        if (r != 0) {
            qWarning().noquote() << "failed to enter into boot";
            return r;
        }
    }
    bool ready = false;
    for (int attempt = 0; attempt < 30 && !ready; ++attempt) {
        FW_STATUS status = FW_STATUS_UNKNOWN;
        ispFtsGetBootState(status);
        if (status == FW_STATUS_BOOT_READY) {
            ready = true;
            break;
        }
        if (upgradeStopping())
            return -1;
        ftsSleep(20);
    }
    if (!ready) {
        qWarning().noquote() << "failed to enter into boot";
        return -25;
    }

    unsigned char flashMode[] = {0x09, 0x0B};
    int r = ispFtsWrite(flashMode, 2);
    if (r != 0) {
        qWarning().noquote() << "failed to fts write flash mode";
        return r;
    }
    unsigned char length[] = {0xB0, quint8(size >> 16), quint8(size >> 8), quint8(size)};
    r = ispFtsWrite(length, 4);
    if (r != 0) {
        qWarning().noquote() << "failed to fts write data length";
        return r;
    }
    unsigned char erase = 0x61;
    r = ispFtsWrite(&erase, 1);
    if (r != 0)
        return r;
    ftsSleep(1350);
    if (!ispFtsCheckFlashStatus(0xF0AA, 50, 400))
        return upgradeStopping() ? -1 : -24;

    unsigned char hostSum = 0;
    r = ispFtsWriteFlash(0, image.constData(), size, hostSum);
    if (r != 0) {
        qWarning().noquote() << "failed to fts write flash";
        return r;
    }
    unsigned char deviceSum = 0;
    r = ispFtsEccCal(0, static_cast<unsigned int>(size), deviceSum);
    if (r != 0) {
        qWarning().noquote() << "failed to calculate checksum";
        return r;
    }
    if (hostSum != deviceSum)
        return -26;

    unsigned char leave = 0x07;
    r = ispFtsWrite(&leave, 1);
    if (r != 0)
        return r;
    ftsSleep(80);
    ftsSleep(200);
    return 0;
}

} // namespace KxSdk
