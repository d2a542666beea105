#pragma once
// In-system programming through the controller's ISP channel: chip selection,
// the page buffers and flash of the main processor (N9H26) and the MCU
// (NUC100), the messages to the panel's touch controller, and the programming
// phases of those three chips. The firmware updater owns it and runs it on the
// upgrade thread.

#include "KxCoreCommon.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <atomic>

namespace KxSdk {

class KxCommandEngine;

// What a programming phase reports to the run it belongs to.
class ZD77CORE_EXPORT KxUpgradeRun
{
public:
    virtual ~KxUpgradeRun() = default;
    // The run was told to stop (teardown): a phase ends at its next page, packet or wait.
    virtual bool upgradeStopping() const = 0;
    virtual void addProgress(quint64 amount) = 0;
};

class ZD77CORE_EXPORT KxIspChannel
{
public:
    // Chips reached through the in-system-programming channel.
    enum ISP_CHIP : qint32 { ISP_CHIP_NONE = -1, ISP_CHIP_1 = 1, ISP_CHIP_N9H26 = 2, ISP_CHIP_NUC100 = 3,
                             ISP_CHIP_XMOS = 4, ISP_CHIP_FTS = 5 };
    // Boot id of the touch controller.
    enum FW_STATUS : qint32 { FW_STATUS_UNKNOWN = 0, FW_STATUS_2 = 2, FW_STATUS_3 = 3, FW_STATUS_BOOT_READY = 4 };

    // Largest images the programming commands can address.
    static constexpr qint64 kMaxN9h26ImageSize = qint64(255) * 65536;  // one-byte erase block count
    static constexpr qint64 kMaxNuc100ImageSize = qint64(256) * 512;   // one-byte page number
    static constexpr qint64 kMaxTouchImageSize = 0xFFFF;               // 16-bit length of the checksum step

    KxIspChannel(const KxCommandEngine& engine, KxUpgradeRun& run);

    // The chip the ISP commands address; written by the programming phases on
    // the upgrade thread (and by the audio-processor phase, which names it).
    ISP_CHIP chip() const { return ISP_CHIP(m_chip.load()); }
    void setChip(ISP_CHIP chip) { m_chip.store(chip); }

    // ---- chip-generic primitives
    [[nodiscard]] int ispSelectChip(ISP_CHIP chip);
    [[nodiscard]] int ispEraseFlash(unsigned long size) const;
    [[nodiscard]] int ispWriteBuffer(unsigned short bank, const unsigned char* data, unsigned long size) const;
    [[nodiscard]] int ispReadBuffer(unsigned short bank, unsigned char* data, unsigned long size) const;
    [[nodiscard]] int ispWriteFlash(unsigned short page) const;
    [[nodiscard]] int ispReadFlash(unsigned short page) const;
    // ---- MCU primitives
    [[nodiscard]] int ispNuc100CurrentBoot(unsigned char& boot) const;
    [[nodiscard]] int ispNuc100Boot(unsigned char mode) const;
    [[nodiscard]] int ispNuc100LDROMVersion(QString& version) const;
    [[nodiscard]] int switch2APROM();
    [[nodiscard]] int resetNuc100();
    // ---- touch-controller primitives
    [[nodiscard]] int ispFtsWrite(unsigned char* data, unsigned long size) const;
    [[nodiscard]] int ispFtsRead(unsigned char* data, unsigned long size, unsigned char* out, unsigned long outSize) const;
    [[nodiscard]] int ispFtsWriteReg(unsigned char reg, unsigned char value) const;
    [[nodiscard]] int ispFtsReadReg(unsigned char reg, unsigned char* value) const;
    bool ispFtsCheckFwValid();
    [[nodiscard]] int ispFtsResetToBoot() const;
    [[nodiscard]] int ispFtsHid2Std() const;
    [[nodiscard]] int ispFtsGetBootState(FW_STATUS& status) const;
    [[nodiscard]] int ispFtsEnterIntoBoot();
    bool ispFtsCheckState(FW_STATUS status) const;
    [[nodiscard]] int ispFtsGetVersionInTp(unsigned char& version) const;
    [[nodiscard]] int ispFtsEraseApp(unsigned int waitMs) const;
    bool ispFtsCheckFlashStatus(unsigned short expected, int tries, int intervalMs) const;
    [[nodiscard]] int ispFtsResetInBoot() const;
    [[nodiscard]] int ispFtsWriteFlash(unsigned int start, const char* image, unsigned long size, unsigned char& checksum);
    [[nodiscard]] int ispFtsEccCal(unsigned int start, unsigned int length, unsigned char& checksum);
    [[nodiscard]] int ispFtsReadFlash(unsigned int address, unsigned char* data, unsigned long size) const;
    [[nodiscard]] int ispFtsReadFlashStatus(unsigned short& status) const;

    // ---- programming phases (an empty image is skipped)
    [[nodiscard]] int startUpgrade(ISP_CHIP chip, const QByteArray& image);
    [[nodiscard]] int startFtsUpgrade(const QByteArray& image);

    unsigned char checksumCalculate(const unsigned char* data, unsigned long size) const;
    // A wait of the upgrade that lasts long enough to be scaled in tests.
    static void upgradeBusyWaitMs(qint64 ms);

private:
    [[nodiscard]] int command(FeatureData& report) const;
    [[nodiscard]] int bufferCommand(unsigned short bank, const void* data, unsigned long size, unsigned char& command) const;
    // Polls the touch controller's boot id until it reads `wanted` (30 reads).
    bool waitForTouchBoot(FW_STATUS wanted) const;

    const KxCommandEngine& m_engine;
    KxUpgradeRun& m_run;
    std::atomic<qint32> m_chip{ISP_CHIP_NONE};
};

} // namespace KxSdk
