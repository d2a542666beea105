/*
 * Decides from a DeviceInfo whether firmware or driver is due for an update, and reads the
 * driver's state from the list of system extensions. Dotted versions are packed into one integer
 * for comparison. Firmware must match exactly, so a newer one also counts as a mismatch, while the
 * driver only has to reach a minimum.
 */
#include "base/DeviceInfoStatic.h"

#include "OrvSystemTools.h"

#include <QStringList>
#include <QVersionNumber>

namespace {

qint64 part(const QStringList& parts, int index)
{
    // Missing or non-numeric parts count as 0.
    if (index >= parts.size())
        return 0;
    bool ok = false;
    const int value = parts.at(index).toInt(&ok, 10);
    return ok ? value : 0;
}

bool touchRule(DeviceInfo* info, bool requireN9h26)
{
    if (requireN9h26 && info->n9h26Version < 21042918)
        return false;
    int expected = -1;
    if (info->touchVid == QLatin1String("57"))
        expected = 165;
    else if (info->touchVid == QLatin1String("ca"))
        expected = 9;
    // An unknown touchVid leaves -1 and never asks for an update.
    if (expected < 0 || info->touchVersion == expected)
        return false;
    info->touchUpdate = true;
    return true;
}

} // namespace

qint64 DeviceInfoStatic::fourPartNumber(const QString& version)
{
    const QStringList p = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    return (part(p, 0) * 1000000 + part(p, 1) * 10000 + part(p, 2) * 100 + part(p, 3));
}

qint64 DeviceInfoStatic::threePartNumber(const QString& version)
{
    const QStringList p = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    return (part(p, 0) * 10000 + part(p, 1) * 100 + part(p, 2));
}

bool DeviceInfoStatic::ZD77NeedUpgradeFW(DeviceInfo* info)
{
    if (!info)
        return false;
    const bool mismatch = info->n9h26Version != 24011113 || info->mcuVersion != 24030810
                          || info->xmosVersion != 22051216 || fourPartNumber(info->firmwareVersion) != 1051054;
    // Evaluated before the return, since || would skip it on a mismatch and touchUpdate would not
    // be set.
    const bool touch = touchRule(info, true);
    return mismatch || touch;
}

bool DeviceInfoStatic::ZD44NeedUpgradeFW(DeviceInfo* info)
{
    if (!info)
        return false;
    const bool mismatch = info->n9h26Version != 22012117 || info->mcuVersion != 22021517
                          || fourPartNumber(info->firmwareVersion) != 107;
    const bool touch = touchRule(info, false);
    return mismatch || touch;
}

bool DeviceInfoStatic::ZD77NeedUpgradeDriver(DeviceInfo* info)
{
    if (!info || info->driverVersion.isEmpty())
        return true;
    const QVersionNumber os = OrvSystemTools::macOSVersion();
    // Up to and including 10.15.7 the minimum is 1.0.5 (10005), otherwise 2.0.17 (20017). An
    // undetermined system counts as new.
    const bool oldSystem = !os.isNull() && QVersionNumber::compare(os, QVersionNumber(10, 15, 7)) <= 0;
    const int minimum = oldSystem ? 10005 : 20017;
    return threePartNumber(info->driverVersion) < minimum;
}

int DeviceInfoStatic::driverMarks(const QByteArray& listing)
{
    int best = 0;
    const QList<QByteArray> lines = listing.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && !listing.endsWith('\n'))
            break; // only complete lines
        const QString line = QString::fromUtf8(lines.at(i)).simplified();
        if (line.contains(QLatin1String("com.orvane.ZD77Driver")))
            best = qMax(best, int(line.count(QLatin1Char('*'))));
    }
    return best;
}

int DeviceInfoStatic::zd77DriverStatus()
{
    const OrvSystemTools::ExtensionListing listing = OrvSystemTools::listSystemExtensions(
        QStringLiteral("com.apple.system_extension.driver_extension"), kProbeTimeoutMs);
    return driverMarks(listing.output);
}
