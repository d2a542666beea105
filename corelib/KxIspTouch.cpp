// In-system programming of the panel's touch controller: messages passed
// through the controller's ISP channel, the boot-loader entry, flash erase,
// packet writes with status polling and the checksum check.

#include "KxIspChannel.h"

#include "KxCommandEngine.h"
#include "OrvClock.h"

#include <cstring>

namespace KxSdk {

using namespace ZdProtocol;

namespace {

constexpr int kBootPolls = 30;
constexpr qint64 kBootPollMs = 20;
constexpr int kFirmwareIdTries = 5;
constexpr qint64 kFirmwareIdPauseMs = 200;
constexpr unsigned int kEraseWaitMs = 1350;
constexpr int kEraseStatusTries = 50;
constexpr int kEraseStatusPauseMs = 400;
constexpr int kPacketStatusTries = 100;
constexpr int kEccStatusTries = 10;
constexpr int kEccStatusPauseMs = 50;
constexpr qint64 kLeaveSettleMs = 200;

// Waits of the touch controller (flash work, resets): thread sleeps.
void ftsSleep(qint64 ms)
{
    OrvClock::sleepMs(ms);
}

} // namespace

int KxIspChannel::ispFtsWrite(unsigned char* data, unsigned long size) const
{
    if (!data || size == 0 || size > kTouchMaxWrite)
        return KxResult::BadArgument;
    FeatureData f{};
    f[0] = Target::IspWrite;
    f[1] = Isp::Touch;
    f[2] = quint8(size);
    memcpy(f.data() + 3, data, size);
    return command(f);
}

int KxIspChannel::ispFtsRead(unsigned char* data, unsigned long size, unsigned char* out, unsigned long outSize) const
{
    if (size > kTouchMaxWrite || outSize > kTouchMaxRead || (outSize > 0 && !out))
        return KxResult::BadArgument;
    if (data && size > 0) {
        const int r = ispFtsWrite(data, size);
        if (r != KxResult::Ok)
            return r;
    }
    if (outSize == 0)
        return KxResult::Ok;
    FeatureData f{};
    f[0] = Target::IspRead;
    f[1] = Isp::Touch;
    f[2] = quint8(outSize);
    const int r = command(f);
    if (r == KxResult::Ok)
        memcpy(out, f.data() + 4, outSize);
    return r;
}

int KxIspChannel::ispFtsWriteReg(unsigned char reg, unsigned char value) const
{
    unsigned char m[] = {reg, value};
    return ispFtsWrite(m, 2);
}

int KxIspChannel::ispFtsReadReg(unsigned char reg, unsigned char* value) const
{
    return ispFtsRead(&reg, 1, value, 1);
}

bool KxIspChannel::ispFtsCheckFwValid()
{
    for (int attempt = 0; attempt < kFirmwareIdTries; ++attempt) {
        unsigned char m = TouchMsg::FirmwareId;
        unsigned char id = 0;
        if (ispFtsRead(&m, 1, &id, 1) != KxResult::Ok)
            return false;
        if (id == kTouchFirmwareValid)
            return true;
        ftsSleep(kFirmwareIdPauseMs);
    }
    return false;
}

int KxIspChannel::ispFtsResetToBoot() const
{
    unsigned char first[] = {TouchMsg::Reset, kTouchResetFirst};
    int r = ispFtsWrite(first, 2);
    if (r != KxResult::Ok)
        return r;
    ftsSleep(10);
    unsigned char second[] = {TouchMsg::Reset, kTouchResetSecond};
    r = ispFtsWrite(second, 2);
    if (r != KxResult::Ok)
        return r;
    ftsSleep(80);
    return KxResult::Ok;
}

int KxIspChannel::ispFtsHid2Std() const
{
    unsigned char m[] = {TouchMsg::Hid2Std, kTouchHid2StdKey, kTouchHid2StdAsk};
    int r = ispFtsWrite(m, 3);
    if (r != KxResult::Ok)
        return r;
    ftsSleep(10);
    unsigned char answer[3] = {};
    r = ispFtsRead(nullptr, 0, answer, 3);
    if (r != KxResult::Ok)
        return r;
    return (answer[0] == TouchMsg::Hid2Std && answer[1] == kTouchHid2StdKey && answer[2] == kTouchHid2StdDone)
               ? KxResult::Ok
                                                                                         : KxResult::TouchModeFailed;
}

int KxIspChannel::ispFtsGetBootState(FW_STATUS& status) const
{
    int r = ispFtsHid2Std();
    if (r != KxResult::Ok)
        return r;
    unsigned char prefix[] = {TouchMsg::BootIdPrefix, kTouchBootIdKey};
    r = ispFtsWrite(prefix, 2);
    if (r != KxResult::Ok)
        return r;
    ftsSleep(12);
    unsigned char request[] = {TouchMsg::BootId, 0x00, 0x00, 0x00};
    unsigned char id[2] = {};
    r = ispFtsRead(request, 4, id, 2);
    if (r != KxResult::Ok)
        return r;
    if (id[0] == kTouchBootId && id[1] == kTouchBootApp)
        status = FW_STATUS_2;
    else if (id[0] == 0x00 && id[1] == 0x00)
        status = FW_STATUS_3;
    else if (id[0] == kTouchBootId && id[1] == kTouchBootReady)
        status = FW_STATUS_BOOT_READY;
    return KxResult::Ok;
}

bool KxIspChannel::waitForTouchBoot(FW_STATUS wanted) const
{
    for (int attempt = 0; attempt < kBootPolls; ++attempt) {
        FW_STATUS status = FW_STATUS_UNKNOWN;
        // A failed poll reads as no state; the next poll asks again.
        static_cast<void>(ispFtsGetBootState(status));
        if (status == wanted)
            return true;
        if (m_run.upgradeStopping())
            return false;
        ftsSleep(kBootPollMs);
    }
    return false;
}

int KxIspChannel::ispFtsEnterIntoBoot()
{
    if (ispFtsCheckFwValid()) {
        const int r = ispFtsResetToBoot();
        if (r != KxResult::Ok)
            return r;
    }
    if (waitForTouchBoot(FW_STATUS_BOOT_READY))
        return KxResult::Ok;
    return m_run.upgradeStopping() ? KxResult::Refused : KxResult::TouchBootFailed;
}

bool KxIspChannel::ispFtsCheckState(FW_STATUS wanted) const
{
    return waitForTouchBoot(wanted);
}

int KxIspChannel::ispFtsGetVersionInTp(unsigned char& version) const
{
    unsigned char m = TouchMsg::Version;
    return ispFtsRead(&m, 1, &version, 1);
}

int KxIspChannel::ispFtsEraseApp(unsigned int waitMs) const
{
    unsigned char m = TouchMsg::Erase;
    const int r = ispFtsWrite(&m, 1);
    if (r != KxResult::Ok)
        return r;
    ftsSleep(waitMs);
    return ispFtsCheckFlashStatus(kTouchEraseDone, kEraseStatusTries, kEraseStatusPauseMs) ? KxResult::Ok
                                                                                          : KxResult::TouchEraseFailed;
}

bool KxIspChannel::ispFtsCheckFlashStatus(unsigned short expected, int tries, int intervalMs) const
{
    if (tries < 1)
        return false;
    for (int attempt = 0; attempt < tries; ++attempt) {
        unsigned short status = 0;
        if (ispFtsReadFlashStatus(status) != KxResult::Ok)
            return false;
        if (status == expected)
            return true;
        qCWarning(lcCore).noquote() << QString::asprintf("flash status fail, ok:%04x read:%04x, retries:%d", expected,
                                                         status, attempt);
        if (m_run.upgradeStopping())
            return false;
        ftsSleep(intervalMs);
    }
    return false;
}

int KxIspChannel::ispFtsResetInBoot() const
{
    unsigned char m = TouchMsg::Leave;
    const int r = ispFtsWrite(&m, 1);
    if (r == KxResult::Ok)
        ftsSleep(80);
    return r;
}

int KxIspChannel::ispFtsWriteFlash(unsigned int start, const char* image, unsigned long size, unsigned char& checksum)
{
    checksum = 0;
    if (!image)
        return KxResult::BadArgument;
    for (unsigned long a = start; a < size; a += kTouchPacket) {
        if (m_run.upgradeStopping())
            return KxResult::Refused;
        const unsigned long n = qMin<unsigned long>(kTouchPacket, size - a);
        unsigned char m[6 + kTouchPacket] = {TouchMsg::Packet, quint8(a >> 16), quint8(a >> 8), quint8(a), 0x00,
                                             quint8(n)};
        for (unsigned long i = 0; i < n; ++i) {
            m[6 + i] = quint8(image[a + i]);
            checksum ^= m[6 + i];
        }
        const int r = ispFtsWrite(m, n + 6);
        if (r != KxResult::Ok)
            return r;
        ftsSleep(10);
        if (!ispFtsCheckFlashStatus(quint16(kTouchPacketDone + a / kTouchPacket), kPacketStatusTries, 1))
            return KxResult::VerifyFailed;
        m_run.addProgress(n);
    }
    return KxResult::Ok;
}

int KxIspChannel::ispFtsEccCal(unsigned int start, unsigned int length, unsigned char& checksum)
{
    unsigned char begin = TouchMsg::EccBegin;
    int r = ispFtsWrite(&begin, 1);
    if (r != KxResult::Ok)
        return r;
    unsigned char compute[] = {TouchMsg::EccCompute, quint8(start >> 16), quint8(start >> 8), quint8(start),
                               quint8(length >> 8), quint8(length)};
    r = ispFtsWrite(compute, sizeof(compute));
    if (r != KxResult::Ok)
        return r;
    ftsSleep(length / 256);
    if (!ispFtsCheckFlashStatus(kTouchEccDone, kEccStatusTries, kEccStatusPauseMs))
        return KxResult::TouchChecksumFailed;
    unsigned char fetch = TouchMsg::EccFetch;
    return ispFtsRead(&fetch, 1, &checksum, 1);
}

int KxIspChannel::ispFtsReadFlash(unsigned int address, unsigned char* data, unsigned long size) const
{
    if (!data || size == 0 || size > kTouchMaxRead)
        return KxResult::BadArgument;
    unsigned char m[] = {TouchMsg::ReadFlash, quint8(address >> 16), quint8(address >> 8), quint8(address)};
    const int r = ispFtsWrite(m, sizeof(m));
    if (r != KxResult::Ok)
        return r;
    ftsSleep(1);
    return ispFtsRead(nullptr, 0, data, size);
}

int KxIspChannel::ispFtsReadFlashStatus(unsigned short& status) const
{
    unsigned char m = TouchMsg::FlashStatus;
    unsigned char answer[2] = {};
    const int r = ispFtsRead(&m, 1, answer, 2);
    if (r == KxResult::Ok)
        status = quint16((answer[0] << 8) | answer[1]);
    return r;
}

int KxIspChannel::startFtsUpgrade(const QByteArray& image)
{
    if (image.isEmpty())
        return KxResult::Ok;
    // The checksum step carries the length in 16 bits.
    if (image.size() > kMaxTouchImageSize) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] touch image too large: %1 bytes").arg(image.size());
        return KxResult::BadArgument;
    }
    const unsigned long size = static_cast<unsigned long>(image.size());
    setChip(ISP_CHIP_FTS);

    int r = ispFtsEnterIntoBoot();
    if (r != KxResult::Ok) {
        if (r != KxResult::Refused)
            qCWarning(lcCore).noquote() << "failed to enter into boot";
        return r;
    }

    unsigned char flashMode[] = {TouchMsg::FlashMode, kTouchFlashModeArg};
    r = ispFtsWrite(flashMode, 2);
    if (r != KxResult::Ok) {
        qCWarning(lcCore).noquote() << "failed to fts write flash mode";
        return r;
    }
    unsigned char length[] = {TouchMsg::Length, quint8(size >> 16), quint8(size >> 8), quint8(size)};
    r = ispFtsWrite(length, 4);
    if (r != KxResult::Ok) {
        qCWarning(lcCore).noquote() << "failed to fts write data length";
        return r;
    }
    r = ispFtsEraseApp(kEraseWaitMs);
    if (r != KxResult::Ok)
        return (r == KxResult::TouchEraseFailed && m_run.upgradeStopping()) ? KxResult::Refused : r;

    unsigned char hostSum = 0;
    r = ispFtsWriteFlash(0, image.constData(), size, hostSum);
    if (r != KxResult::Ok) {
        qCWarning(lcCore).noquote() << "failed to fts write flash";
        return r;
    }
    unsigned char deviceSum = 0;
    r = ispFtsEccCal(0, static_cast<unsigned int>(size), deviceSum);
    if (r != KxResult::Ok) {
        qCWarning(lcCore).noquote() << "failed to calculate checksum";
        return r;
    }
    if (hostSum != deviceSum)
        return KxResult::TouchChecksumFailed;

    r = ispFtsResetInBoot();
    if (r != KxResult::Ok)
        return r;
    ftsSleep(kLeaveSettleMs);
    return KxResult::Ok;
}

} // namespace KxSdk
