// The firmware upgrade: image loaders for the four processors, the upgrade
// thread's run in its fixed order, the project-version step and the progress.

#include "KxCorePrivate.h"

#include "OrvClock.h"
#include "Thread.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <cstring>

namespace KxSdk {

namespace {

QString versionText(const quint8 v[4])
{
    return QStringLiteral("%1%2%3%4")
        .arg(v[0], 2, 10, QLatin1Char('0'))
        .arg(v[1], 2, 10, QLatin1Char('0'))
        .arg(v[2], 2, 10, QLatin1Char('0'))
        .arg(v[3], 2, 10, QLatin1Char('0'));
}

// A file named after the version the part already runs is not loaded again.
bool namedAfterVersion(const QString& path, const QString& version)
{
    QString tail = path.right(12);
    tail.remove(QStringLiteral(".bin"));
    return tail == version;
}

int readWholeFile(const QString& path, QByteArray& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -9;
    out = file.readAll();
    file.close();
    return 0;
}

// Reads an upgrade image for a part that runs `running`: 0 with the file read,
// 1 when the file is named after that version and force is off (nothing to load),
// -9 when it cannot be read.
int readUpgradeFile(const QString& path, bool force, const quint8 running[4], QByteArray& file)
{
    if (!force && namedAfterVersion(path, versionText(running)))
        return 1;
    return readWholeFile(path, file);
}

void putLe32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

FeatureData projectVersionReport(const FirmwareVersion& version)
{
    FeatureData f{};
    f[0] = 0x01;
    f[1] = 0xA0;
    f[2] = 0x00;
    f[3] = 0x02;
    memcpy(f.data() + 17, version.projectVersion, 4);
    return f;
}

} // namespace

void KxCorePrivate::addProgress(quint64 amount)
{
    m_progressCurrent += amount;
    emit upgradeProgress(m_progressCurrent, m_progressTotal);
}

void KxCorePrivate::clearUpgradeImages()
{
    m_n9h26Image.clear();
    m_nuc100Image.clear();
    m_xmosImage.clear();
    m_touchImage.clear();
}

unsigned char KxCorePrivate::checksumCalculate(const unsigned char* data, unsigned long size) const
{
    unsigned char sum = 0;
    for (unsigned long i = 0; data && i < size; ++i)
        sum = quint8(sum + data[i]);
    return sum;
}

// ---------------------------------------------------------------- loaders

int KxCorePrivate::setN9h26UpgradeFile(const QString& path, bool force)
{
    m_n9h26Image.clear();
    QByteArray file;
    if (const int r = readUpgradeFile(path, force, cachedFirmwareVersion().versionA, file); r != 0)
        return r > 0 ? 0 : r;
    // An empty file would program a header and padding only.
    if (file.isEmpty()) {
        qWarning().noquote() << "[SDK] empty N9H26 image refused";
        return -9;
    }

    quint32 word = 0x20191223;
    QString tail = path.right(17);
    tail.remove(QStringLiteral(".bin"));
    if (tail.contains(QStringLiteral("CTPM_"))) {
        tail.remove(QStringLiteral("CTPM_"));
        bool ok = false;
        const quint32 parsed = tail.toUInt(&ok, 16);
        if (ok)
            word = parsed;
    }

    const qint64 s = file.size();
    const qint64 padding = ((s + 16) % 256) ? 256 - ((s + 16) % 256) : 0;
    if (16 + s + padding + 4 > kMaxN9h26ImageSize) {
        qWarning().noquote() << QStringLiteral("[SDK] N9H26 image too large: %1 bytes").arg(s);
        return -9;
    }
    QByteArray image;
    image.reserve(int(16 + s + padding + 4));
    image.append("\x20\x54\x56\x4E", 4);
    putLe32(image, word);
    putLe32(image, quint32(s));
    image.append("NVT ", 4);
    image.append(file);
    image.append(QByteArray(int(padding), char(0xFF)));
    image.append("\x5A\xA5\x5A\xA5", 4);
    m_n9h26Image = image;
    return 0;
}

int KxCorePrivate::setNuc100UpgradeFile(const QString& path, bool force)
{
    m_nuc100Image.clear();
    QByteArray file;
    if (const int r = readUpgradeFile(path, force, cachedFirmwareVersion().versionB, file); r != 0)
        return r > 0 ? 0 : r;
    if (file.isEmpty()) {
        qWarning().noquote() << "[SDK] empty NUC100 image refused";
        return -9;
    }
    // Padded to whole 512-byte pages; an image already of whole pages stays as it is.
    const qint64 padded = ((file.size() + 511) / 512) * 512;
    if (padded > kMaxNuc100ImageSize) {
        qWarning().noquote() << QStringLiteral("[SDK] NUC100 image too large: %1 bytes").arg(file.size());
        return -9;
    }
    file.append(QByteArray(int(padded - file.size()), char(0xFF)));
    m_nuc100Image = file;
    return 0;
}

int KxCorePrivate::setXmosUpgradeFile(const QString& path, bool force)
{
    m_xmosImage.clear();
    QByteArray file;
    if (const int r = readUpgradeFile(path, force, cachedFirmwareVersion().versionC, file); r != 0)
        return r > 0 ? 0 : r;
    m_xmosImage = file;
    return 0;
}

int KxCorePrivate::setTouchUpgradeFile(const QString& path, bool force)
{
    m_touchImage.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -9;

    const FirmwareVersion cached = cachedFirmwareVersion();
    bool ok = false;
    const qint64 mainVersion = versionText(cached.versionA).toLongLong(&ok);
    if (!ok || mainVersion > qint64(0xFFFFFFFF) || mainVersion < 21042918) {
        qWarning().noquote() << "[SDK] Can not upgrade touch because N9H26 fw version less than 21042918";
        file.close();
        return -11;
    }
    const QByteArray contents = file.readAll();
    file.close();
    if (contents.size() < kMinTouchFileSize) {
        qWarning().noquote() << QStringLiteral("[SDK] touch file too short: %1 bytes").arg(contents.size());
        return -9;
    }
    QByteArray image = contents.mid(0x1800, 0xD400 - 0x1800) + contents.mid(0xD800, 0xF400 - 0xD800);
    if (!force && quint8(image.at(55294)) == cached.code[0])
        return 0;
    m_touchImage = image;
    return 0;
}

// ---------------------------------------------------------------- the run

int KxCorePrivate::upgradeFirmware(const FirmwareVersion& version)
{
    static QMutex startLock;
    QMutexLocker lock(&startLock);
    if (m_upgradeThread->isRunning()) {
        qInfo().noquote() << "[SDK] Upgrade firmware is running";
        return 0;
    }
    m_targetVersion = version;
    m_upgradeThread->setCallback(&KxCorePrivate::upgradeCallback, this);
    m_upgradeThread->start(QThread::InheritPriority);
    return 0;
}

void KxCorePrivate::upgradeCallback(void* self)
{
    if (!self)
        return;
    auto* d = static_cast<KxCorePrivate*>(self);
    const int result = d->startUpgrade();
    emit d->upgradeStatus(result);
    d->m_upgradeThread->stop();
}

int KxCorePrivate::startUpgrade()
{
    FeatureData levelOff{};
    levelOff[0] = 0x01;
    levelOff[1] = 0x03;
    commandTransaction(levelOff.data(), 64, false, 0, 0);
    {
        QMutexLocker l(&m_cacheMutex);
        m_levelReporting = false;
    }

    if (m_model == KxCore::MODEL_ZD77) {
        FeatureData control{};
        const unsigned char c[] = {0x01, 0x10, 0xCC, 0x01, 0x00};
        memcpy(control.data(), c, sizeof(c));
        commandTransaction(control.data(), 64, false, 0, 0);
        getSecondarySerialNumber(m_serialNumber);
    }

    // No input report may compete with the update.
    const bool eventsWereRunning = m_eventThread && m_eventThread->isRunning();
    if (m_eventThread) {
        m_eventThread->stop();
        m_eventThread->waitForStopped();
    }

    m_progressCurrent = 0;
    m_progressTotal = quint64(m_n9h26Image.size()) + quint64(m_nuc100Image.size()) + quint64(m_xmosImage.size())
                      + quint64(m_touchImage.size());
    if (m_model == KxCore::MODEL_ZD77)
        m_progressTotal += 3;

    // A failed run leaves the controller running its old firmware (or its boot
    // loader) still attached: its input reports are read again.
    auto fail = [&](int error) {
        clearUpgradeImages();
        if (eventsWereRunning && m_eventThread)
            m_eventThread->start(QThread::HighestPriority);
        qWarning().noquote() << QStringLiteral("[SDK] upgrade failed %1").arg(error);
        return error;
    };

    int r = startXmosUpgrade(m_xmosImage);
    if (r == 0)
        r = startFtsUpgrade(m_touchImage);
    if (r == 0)
        r = startUpgrade(ISP_CHIP_N9H26, m_n9h26Image);
    if (r == 0)
        r = startUpgrade(ISP_CHIP_NUC100, m_nuc100Image);
    if (r != 0)
        return fail(r);

    if (m_model == KxCore::MODEL_ZD77) {
        r = updateProjectVersion();
        if (r != 0)
            return fail(r);
    } else {
        FeatureData f = projectVersionReport(m_targetVersion);
        r = commandTransaction(f.data(), 64, false, 0, 0);
        if (r != 0)
            return fail(r);
        upgradeBusyWaitMs(100);
    }

    if (m_ispChip == ISP_CHIP_NUC100) {
        FeatureData f{};
        f[0] = 0x02;
        f[1] = 0x14;
        f[2] = 0xC0;
        commandTransaction(f.data(), 64, false, 0, 0);
        upgradeBusyWaitMs(300);
    }
    clearUpgradeImages();
    return 0;
}

int KxCorePrivate::setProjectVersion(const FirmwareVersion& version)
{
    FeatureData f = projectVersionReport(version);
    const int r = commandTransaction(f.data(), 64, false, 0, 0);
    if (r != 0)
        return r;
    upgradeBusyWaitMs(100);
    return 0;
}

int KxCorePrivate::updateProjectVersion()
{
    // Only a valid serial number can be restored; an invalid copy (a blank
    // secondary block) is not compared against.
    const bool canRestore = isValidSerialNumber(m_serialNumber);
    int unconfirmed = 0;
    while (unconfirmed < 4) {
        FeatureData f = projectVersionReport(m_targetVersion);
        if (commandTransaction(f.data(), 64, false, 0, 0) == 0)
            upgradeBusyWaitMs(100);

        FirmwareVersion read;
        getFirmwareVersion(read);

        QString primary;
        const int serialResult = getPrimarySerialNumber(primary);
        const bool serialWrong = canRestore
                                 && ((serialResult != 0 && !m_serialNumber.isEmpty())
                                     || (serialResult == 0 && primary != m_serialNumber));
        if (serialWrong) {
            setPrimarySerialNumber(m_serialNumber);
        } else if (memcmp(read.projectVersion, m_targetVersion.projectVersion, 4) == 0) {
            break;
        }
        addProgress(1);
        ++unconfirmed;
    }
    // The step always adds exactly 3 to the progress.
    m_progressCurrent = m_progressCurrent + 3 - quint64(unconfirmed);
    emit upgradeProgress(m_progressCurrent, m_progressTotal);
    if (unconfirmed >= 4) {
        qWarning().noquote() << "[SDK] project version not confirmed";
        return -12;
    }
    return 0;
}

int KxCorePrivate::getMCoreFirmwareVersionInternal(unsigned short& version) const
{
    FeatureData f{};
    const unsigned char q[] = {0xFE, 0x00, 0x05, 0xB2, 0xB7};
    memcpy(f.data(), q, sizeof(q));
    const int r = commandTransaction(f.data(), 64, false, 0, 0);
    if (r != 0)
        return r;
    version = quint16(f[4] | (f[5] << 8));
    return 0;
}

} // namespace KxSdk
