// The device interface's firmware side: the version readers and their texts,
// the firmware package (unpacking and finding the part images by name) and the
// upgrade with its progress and status.

#include "device/KxDeviceInterface.h"

#include "base/KxDeviceTestSetting.h"
#include "device/DeviceLog.h"
#include "device/FolderCompressor.h"

#include "KxCore.h"

#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>

using KxSdk::KxSDKLogHelper;

namespace {

// A one-byte number in decimal with at least two digits.
QString twoDigits(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString joinedDigits(const quint8 part[4])
{
    return twoDigits(part[0]) + twoDigits(part[1]) + twoDigits(part[2]) + twoDigits(part[3]);
}

// One part's four two-digit numbers read as one decimal number; 0 when that
// does not fit a 32-bit signed integer.
int partNumber(const quint8 part[4])
{
    bool ok = false;
    const int n = joinedDigits(part).toInt(&ok);
    return ok ? n : 0;
}

QString projectText(const KxSdk::FirmwareVersion& v)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v.projectVersion[0])
        .arg(v.projectVersion[1])
        .arg(v.projectVersion[2])
        .arg(v.projectVersion[3]);
}

QString hexByte(quint8 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0'));
}

// The path without its last "."-separated section.
QString stripLastSuffix(const QString& path)
{
    QStringList sections = path.split(QLatin1Char('.'));
    if (sections.size() < 2)
        return path;
    sections.removeLast();
    return sections.join(QLatin1Char('.'));
}

// The first file at the top of `folder` whose name holds `key` (without regard
// to case), in name order without regard to case; empty when none does.
QString findPart(const QString& folder, const QString& key)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (name.contains(key, Qt::CaseInsensitive))
            return folder + QLatin1Char('/') + name;
    return QString();
}

bool isUsable(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Four "."-separated parts of decimal digits, as the package's Version file holds them.
bool isFourPartVersion(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty())
            return false;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    }
    return true;
}

struct FirmwarePackage
{
    bool unpacked = false;
    QString mixer;
    QString ctpm;
    QString mcu;
    QString touch;
    bool versionFound = false;
    QString version;
};

FirmwarePackage unpackPackage(KxDeviceType type, const QString& packagePath, const QString& touchVendorId)
{
    FirmwarePackage p;
    const QString folder = stripLastSuffix(packagePath);
    FolderCompressor compressor;
    if (!compressor.decompressFolder(packagePath, folder))
        return p;
    p.unpacked = true;
    p.mixer = findPart(folder, QStringLiteral("Mixer"));
    p.ctpm = findPart(folder, QStringLiteral("CTPM"));
    if (type == DEVICE_ZD77)
        p.mcu = findPart(folder, QStringLiteral("MCU"));
    else if (type == DEVICE_ZD44)
        p.mcu = findPart(folder, QStringLiteral("NUC100"));
    p.touch = findPart(folder, QStringLiteral("TOUCH_") + touchVendorId.toUpper());
    bool read = false;
    const QByteArray version = OrvRegularFile::readAll(findPart(folder, QStringLiteral("Version")), &read);
    if (read) {
        p.version = QString::fromUtf8(version).simplified();
        p.versionFound = true;
    }
    return p;
}

} // namespace

// ---------------------------------------------------------------- versions

bool KxDeviceInterface::readFirmwareVersion(KxSdk::FirmwareVersion& version, const char* context) const
{
    if (!m_pCore)
        return false;
    // The versions the open attempt read (its worker waits for the
    // controller; this thread never does).
    const int code = m_pCore->getKnownFirmwareVersion(version);
    if (code != 0) {
        KxSDKLogHelper::printSDKErrorLog(QLatin1String(context), code);
        return false;
    }
    return true;
}

bool KxDeviceInterface::firmwareDisplayText(QString& text, bool withXmos, const char* context) const
{
    KxSdk::FirmwareVersion v;
    if (isUpgradingFw() || !readFirmwareVersion(v, context))
        return false;
    QString parts = joinedDigits(v.versionA) + QStringLiteral(" / ") + joinedDigits(v.versionB);
    if (withXmos)
        parts += QStringLiteral(" / ") + joinedDigits(v.versionC);
    text = QStringLiteral("%1 ( %2 / %3 / %4 )")
               .arg(projectText(v), parts, hexByte(v.code[0], 2), hexByte(v.code[1], 2));
    return true;
}

bool KxDeviceInterface::readPartNumber(int& version, int part, const char* context) const
{
    KxSdk::FirmwareVersion v;
    if (!readFirmwareVersion(v, context))
        return false;
    const quint8* parts[] = {v.versionA, v.versionB, v.versionC};
    version = partNumber(parts[part]);
    return true;
}

bool KxDeviceInterface::getN9H26Version(int& version) const
{
    return readPartNumber(version, 0, "bool KxDeviceInterface::getN9H26Version(int &) const");
}

bool KxDeviceInterface::getMcuVersion(int& version) const
{
    return readPartNumber(version, 1, "bool KxDeviceInterface::getMcuVersion(int &) const");
}

bool KxDeviceInterface::getXmosVersion(int& version) const
{
    return readPartNumber(version, 2, "bool KxDeviceInterface::getXmosVersion(int &) const");
}

bool KxDeviceInterface::getTouchVersion(int& version) const
{
    KxSdk::FirmwareVersion v;
    if (isUpgradingFw() || !readFirmwareVersion(v, "bool KxDeviceInterface::getTouchVersion(int &) const"))
        return false;
    version = v.code[0];
    return true;
}

bool KxDeviceInterface::getFirmwareMajorVersion(QString& text) const
{
    KxSdk::FirmwareVersion v;
    if (isUpgradingFw() || !readFirmwareVersion(v, "bool KxDeviceInterface::getFirmwareMajorVersion(QString &) const"))
        return false;
    text = projectText(v);
    return true;
}

bool KxDeviceInterface::getAllFirmwareVersion(QJsonObject& versions)
{
    KxSdk::FirmwareVersion v;
    if (isUpgradingFw() || !readFirmwareVersion(v, "bool KxDeviceInterface::getAllFirmwareVersion(QJsonObject &)"))
        return false;
    versions.insert(QStringLiteral("firewire"), projectText(v));
    versions.insert(QStringLiteral("touch"), int(v.code[0]));
    versions.insert(QStringLiteral("xmos"), partNumber(v.versionC));
    versions.insert(QStringLiteral("mcu"), partNumber(v.versionB));
    versions.insert(QStringLiteral("n9h26"), partNumber(v.versionA));
    versions.insert(QStringLiteral("touch_vid"), hexByte(v.code[1], 0));
    return true;
}

QString KxDeviceInterface::getTouchVendorId()
{
    KxSdk::FirmwareVersion v;
    if (!readFirmwareVersion(v, "QString KxDeviceInterface::getTouchVendorId()"))
        return QString();
    return hexByte(v.code[1], 0);
}

// ---------------------------------------------------------------- package and upgrade

void KxDeviceInterface::UnCompressFw(KxDeviceType type, const QString& packagePath, QString& mixerFile,
                                     QString& ctpmFile, QString& mcuFile, QString& touchFile, QString& version,
                                     QString touchVendorId)
{
    const FirmwarePackage p = unpackPackage(type, packagePath, touchVendorId);
    if (!p.unpacked)
        return;
    mixerFile = p.mixer;
    ctpmFile = p.ctpm;
    if (type == DEVICE_ZD77 || type == DEVICE_ZD44)
        mcuFile = p.mcu;
    touchFile = p.touch;
    if (p.versionFound)
        version = p.version;
}

bool KxDeviceInterface::runFirmwareUpgrade(const UpgradePlan& plan, const QString& packagePath, bool withTouch,
                                           const QString& touchVendorId)
{
    if (isUpgradingFw())
        return false;
    const QString context = QLatin1String(plan.context);
    QString vendor = getTouchVendorId();
    if (vendor == QLatin1String("0"))
        vendor = touchVendorId;
    const FirmwarePackage p = unpackPackage(m_type, packagePath, vendor);
    const QString version = p.versionFound ? p.version : QStringLiteral("0.0.0.0");
    emit upgradeFwVersion(version, packagePath);
    if (!m_pCore)
        return false;

    // The update starts only with every image the model needs and a version
    // the device can store; otherwise nothing reaches the device.
    QStringList problems;
    if (!p.unpacked)
        problems << QStringLiteral("the package cannot be unpacked");
    if (!p.versionFound || !isFourPartVersion(version))
        problems << QStringLiteral("no version of four decimal parts");
    struct Load
    {
        QString path;
        int (KxSdk::KxCore::*loader)(const QString&, bool);
        const char* logText;
        const char* loadName;
        const char* part;
    };
    QList<Load> loads = {{p.ctpm, &KxSdk::KxCore::setN9h26UpgradeFile, "[%1] set N9h26 upgrade file(%2)",
                          "setN9h26UpgradeFile", "CTPM"},
                         {p.mcu, &KxSdk::KxCore::setNuc100UpgradeFile, "[%1] set Ncu100 upgrade file(%2)",
                          "setNuc100UpgradeFile", plan.withXmos ? "MCU" : "NUC100"}};
    if (plan.withXmos)
        loads.append({p.mixer, &KxSdk::KxCore::setXmosUpgradeFile, "[%1] set Xmos upgrade file(%2)",
                      "setXmosUpgradeFile", "Mixer"});
    if (withTouch)
        loads.append({p.touch, &KxSdk::KxCore::setTouchUpgradeFile, "[%1] set Touch upgrade file(%2)",
                      "setTouchUpgradeFile", "TOUCH_"});
    for (const Load& load : loads)
        if (p.unpacked && !isUsable(load.path))
            problems << QStringLiteral("no %1 image").arg(QLatin1String(load.part));
    for (const Load& load : loads) {
        if (!problems.isEmpty())
            break;
        qCDebug(lcOrvDevice).noquote() << QString(QLatin1String(load.logText)).arg(context, load.path);
        const int code = (m_pCore.data()->*load.loader)(load.path, false);
        KxSDKLogHelper::printSDKErrorLog(QLatin1String(plan.loadPrefix) + QLatin1String(load.loadName), code);
        if (code != 0)
            problems << QStringLiteral("the %1 image was refused (%2)").arg(QLatin1String(load.part)).arg(code);
    }
    if (!problems.isEmpty()) {
        qCWarning(lcOrvDevice).noquote()
            << QStringLiteral("[%1] Fw package refused: %2").arg(context, problems.join(QStringLiteral(", ")));
        emit upgradeFailed(-9);
        return false;
    }

    if (plan.withXmos)
        KxSDKLogHelper::printSDKErrorLog(context, m_pCore->setMixerLevelEnable(false));

    KxSdk::FirmwareVersion target;
    const QStringList parts = version.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int n = parts.at(i).toInt(&ok);
        target.projectVersion[i] = quint8((ok ? n : 0) & 0xFF);
    }
    startFwUpgrade();
    const int code = m_pCore->upgradeFirmware(target);
    if (code != 0) {
        qCDebug(lcOrvDevice).noquote() << QStringLiteral("[%1] Fw upgrade failed").arg(context);
        KxSDKLogHelper::printSDKErrorLog(QLatin1String(plan.loadPrefix) + QLatin1String("upgradeFirmware"), code);
        stopFwUpgrade();
        return false;
    }
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("[%1] Fw upgrading...").arg(context);
    return true;
}

void KxDeviceInterface::onUpgradeProgress(quint64 current, quint64 total)
{
    if (total == 0)
        return;
    emit upgradeProgress(int((static_cast<unsigned __int128>(current) * 100u) / total));
}

void KxDeviceInterface::onUpgradeStatus(int errorCode)
{
    stopFwUpgrade();
    if (errorCode == 0)
        return;
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("[void KxDeviceInterface::onUpgradeStatus(int)] Fw upgrade "
                                                     "failed(ERROR_CODE: %1)")
                                          .arg(errorCode);
    emit upgradeFailed(errorCode);
}
