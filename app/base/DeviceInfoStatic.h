#pragma once

#include "base/DeviceInfo.h"

#include <QString>

// Version rules that tie the application to one firmware build per model and
// a minimum audio-driver version, and the probe of the driver extension.
class DeviceInfoStatic
{
public:
    static constexpr int kProbeTimeoutMs = 30000;

    // 0 not installed, 1 listed with one mark, 2 enabled and active.
    static int zd77DriverStatus();
    static bool ZD77NeedUpgradeFW(DeviceInfo* info);
    static bool ZD77NeedUpgradeDriver(DeviceInfo* info);
    static bool ZD44NeedUpgradeFW(DeviceInfo* info);

    // Dotted versions as numbers: a missing, non-numeric or out-of-range part
    // counts 0; parts beyond those used are ignored.
    static qint64 fourPartNumber(const QString& version);
    static qint64 threePartNumber(const QString& version);
    // Number of "*" marks on the listing's lines that name the driver (the
    // largest, when several do); only complete lines are read, so an
    // unfinished last line counts 0.
    static int driverMarks(const QByteArray& listing);
};
