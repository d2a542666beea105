#pragma once
// The controller's identity and its own settings outside the mixer: the
// firmware versions, the panel and its back-light, power saving, level
// reporting, the device-control switches, the serial numbers in the
// controller's two stored blocks, and the save of the register settings to flash.

#include "KxCoreCommon.h"

#include <QtCore/QMutex>
#include <QtCore/QString>

namespace KxSdk {

class KxCommandEngine;

class ZD77CORE_EXPORT KxDeviceControl
{
public:
    static constexpr quint8 kMinBackLight = 1;
    static constexpr quint8 kMaxBackLight = 100;

    KxDeviceControl(const KxCommandEngine& engine, const KxDeviceModel& model);

    // ---- firmware versions (the read refreshes the cached copy)
    [[nodiscard]] int getFirmwareVersion(FirmwareVersion& version) const;
    FirmwareVersion cachedFirmwareVersion() const;

    // ---- the identity init reads (a worker's reads: the firmware versions,
    // the primary serial number, the back light), kept for callers that must
    // not wait for the controller (the program's main thread). Each known*
    // gives the code of its read (0: read; the values are then set) and
    // sends nothing; a back light or serial number written since is known.
    void loadIdentity();
    [[nodiscard]] int knownFirmwareVersion(FirmwareVersion& version) const;
    [[nodiscard]] int knownPrimarySerialNumber(QString& serial) const;
    [[nodiscard]] int knownBackLight(quint8& level, quint8& min, quint8& max) const;

    // ---- panel and power
    [[nodiscard]] int turnOffPanel();
    [[nodiscard]] int turnOnPanel();
    [[nodiscard]] int setBackLight(quint8 level);
    [[nodiscard]] int getBackLight(quint8& level, quint8& min, quint8& max) const;
    [[nodiscard]] int setPowerSaving(const bool& enable, const quint8& timeout);
    [[nodiscard]] int getPowerSaving(bool& enable, quint8& timeout) const;
    [[nodiscard]] int startPowerSaving() const;
    [[nodiscard]] int stopPowerSaving() const;
    [[nodiscard]] int showDeviceOpening() const;
    [[nodiscard]] int setMixerLevelEnable(bool enable);

    // ---- device-control switches
    [[nodiscard]] int setCheckXmosEnable(const bool& enable);
    [[nodiscard]] int getCheckXmosEnable(bool& enable) const;
    [[nodiscard]] int setDeviceControlInternal(quint8 value);
    [[nodiscard]] int getDeviceControlInternal(quint8& value) const;
    [[nodiscard]] int setPowerControlInternal(quint8 value);
    [[nodiscard]] int setMCoreIspEnable(const bool& enable);
    [[nodiscard]] int getMCoreIspEnable(bool& enable) const;

    // ---- serial numbers and flash
    static bool isValidSerialNumber(const QString& serial);
    [[nodiscard]] int setPrimarySerialNumber(const QString& serial);
    [[nodiscard]] int getPrimarySerialNumber(QString& serial) const;
    [[nodiscard]] int setSecondarySerialNumber(const QString& serial);
    [[nodiscard]] int getSecondarySerialNumber(QString& serial) const;
    [[nodiscard]] int saveToFlash() const;

private:
    friend class KxCoreTestSeam;

    [[nodiscard]] int writeSwitch(quint8 reg, quint8 value) const;
    [[nodiscard]] int readSwitch(quint8 reg, quint8& value) const;
    [[nodiscard]] int writeSerial(quint8 block, const QString& serial) const;
    [[nodiscard]] int readSerial(quint8 block, QString& serial) const;

    const KxCommandEngine& m_engine;
    const KxDeviceModel& m_model;

    // Guards the level-reporting switch (which a power-saving change re-arms),
    // the cached firmware versions and the known identity.
    mutable QMutex m_mutex;
    bool m_levelReporting = false;
    mutable FirmwareVersion m_firmwareVersion;
    struct Identity
    {
        int firmwareCode = KxResult::TransferFailed;
        FirmwareVersion firmware;
        int serialCode = KxResult::TransferFailed;
        QString serial;
        int backLightCode = KxResult::TransferFailed;
        quint8 backLight = 0;
    };
    Identity m_identity;
};

} // namespace KxSdk
