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
    int getFirmwareVersion(FirmwareVersion& version) const;
    FirmwareVersion cachedFirmwareVersion() const;

    // ---- panel and power
    int turnOffPanel();
    int turnOnPanel();
    int setBackLight(quint8 level);
    int getBackLight(quint8& level, quint8& min, quint8& max) const;
    int setPowerSaving(const bool& enable, const quint8& timeout);
    int getPowerSaving(bool& enable, quint8& timeout) const;
    int startPowerSaving() const;
    int stopPowerSaving() const;
    int showDeviceOpening() const;
    int setMixerLevelEnable(bool enable);

    // ---- device-control switches
    int setCheckXmosEnable(const bool& enable);
    int getCheckXmosEnable(bool& enable) const;
    int setDeviceControlInternal(quint8 value);
    int getDeviceControlInternal(quint8& value) const;
    int setPowerControlInternal(quint8 value);
    int setMCoreIspEnable(const bool& enable);
    int getMCoreIspEnable(bool& enable) const;

    // ---- serial numbers and flash
    static bool isValidSerialNumber(const QString& serial);
    int setPrimarySerialNumber(const QString& serial);
    int getPrimarySerialNumber(QString& serial) const;
    int setSecondarySerialNumber(const QString& serial);
    int getSecondarySerialNumber(QString& serial) const;
    int saveToFlash() const;

private:
    friend class KxCoreTestSeam;

    int writeSwitch(quint8 reg, quint8 value) const;
    int readSwitch(quint8 reg, quint8& value) const;
    int writeSerial(quint8 block, const QString& serial) const;
    int readSerial(quint8 block, QString& serial) const;

    const KxCommandEngine& m_engine;
    const KxDeviceModel& m_model;

    // Guards the level-reporting switch (which a power-saving change re-arms)
    // and the cached firmware versions.
    mutable QMutex m_mutex;
    bool m_levelReporting = false;
    mutable FirmwareVersion m_firmwareVersion;
};

} // namespace KxSdk
