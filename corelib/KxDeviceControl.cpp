#include "KxDeviceControl.h"

#include "KxCommandEngine.h"
#include "KxReport.h"

#include <QtCore/QRegularExpression>
#include <cstring>

namespace KxSdk {

using namespace ZdProtocol;

KxDeviceControl::KxDeviceControl(const KxCommandEngine& engine, const KxDeviceModel& model)
    : m_engine(engine), m_model(model)
{
}

// ---------------------------------------------------------------- firmware versions

int KxDeviceControl::getFirmwareVersion(FirmwareVersion& version) const
{
    FeatureData reply = Report::make({Target::McuRead, Group::Version});
    int r = m_engine.sync(reply);
    if (r != KxResult::Ok)
        return r;

    const KxCore::DEVICE_MODEL model = m_model.get();
    if (model == KxCore::MODEL_ZD77) {
        // The audio core is never read back, so its own version is not known
        // here; the query still goes out.
        FeatureData query = Report::make({Target::AudioCore, 0x00, kCoreOverhead, Core::Version, kCoreOverhead + Core::Version});
        r = m_engine.sync(query);
        if (r != KxResult::Ok)
            return r;
    }
    version.audioCoreVersion = 0;

    memcpy(version.versionA, reply.data() + 2, 4);
    switch (model) {
    case KxCore::MODEL_ZD77:
        memcpy(version.versionB, reply.data() + 6, 4);
        memcpy(version.versionC, reply.data() + 10, 4);
        break;
    case KxCore::MODEL_ZD77L:
        memcpy(version.versionB, reply.data() + 6, 4);
        memset(version.versionC, 0, 4);
        break;
    case KxCore::MODEL_ZD77G2:
        memset(version.versionB, 0, 4);
        memset(version.versionC, 0, 4);
        break;
    default:
        break;
    }
    memcpy(version.projectVersion, reply.data() + 14, 4);
    version.value = reply[18];
    version.code[0] = reply[19];
    version.code[1] = reply[20];

    QMutexLocker l(&m_mutex);
    m_firmwareVersion = version;
    return KxResult::Ok;
}

FirmwareVersion KxDeviceControl::cachedFirmwareVersion() const
{
    QMutexLocker l(&m_mutex);
    return m_firmwareVersion;
}

// ---------------------------------------------------------------- the identity init reads

void KxDeviceControl::loadIdentity()
{
    Identity read;
    read.firmwareCode = getFirmwareVersion(read.firmware);
    read.serialCode = getPrimarySerialNumber(read.serial);
    quint8 min = 0, max = 0;
    read.backLightCode = getBackLight(read.backLight, min, max);
    QMutexLocker l(&m_mutex);
    m_identity = read;
}

int KxDeviceControl::knownFirmwareVersion(FirmwareVersion& version) const
{
    QMutexLocker l(&m_mutex);
    if (m_identity.firmwareCode == KxResult::Ok)
        version = m_identity.firmware;
    return m_identity.firmwareCode;
}

int KxDeviceControl::knownPrimarySerialNumber(QString& serial) const
{
    QMutexLocker l(&m_mutex);
    if (m_identity.serialCode == KxResult::Ok)
        serial = m_identity.serial;
    return m_identity.serialCode;
}

int KxDeviceControl::knownBackLight(quint8& level, quint8& min, quint8& max) const
{
    QMutexLocker l(&m_mutex);
    if (m_identity.backLightCode != KxResult::Ok)
        return m_identity.backLightCode;
    level = m_identity.backLight;
    min = kMinBackLight;
    max = kMaxBackLight;
    return KxResult::Ok;
}

// ---------------------------------------------------------------- panel

// The panel, power and level-reporting switches and the save to flash are
// queued: no caller waits for them behind the paced queue (the program's main
// thread never waits for the controller), and the queue keeps their order.

int KxDeviceControl::turnOffPanel()
{
    return m_engine.async(Report::make({Target::McuWrite, Group::Panel, kPanelOff}));
}

int KxDeviceControl::turnOnPanel()
{
    return m_engine.async(Report::make({Target::McuWrite, Group::Panel, kPanelOn}));
}

int KxDeviceControl::setBackLight(quint8 level)
{
    if (!((level >= kMinBackLight && level <= kMaxBackLight) || level == kPanelOn || level == kPanelOff))
        return KxResult::BadArgument;
    const int r = m_engine.async(Report::make({Target::McuWrite, Group::Panel, level}));
    if (r == KxResult::Ok && level >= kMinBackLight && level <= kMaxBackLight) {
        QMutexLocker l(&m_mutex);
        m_identity.backLightCode = KxResult::Ok;
        m_identity.backLight = level;
    }
    return r;
}

int KxDeviceControl::getBackLight(quint8& level, quint8& min, quint8& max) const
{
    FeatureData f = Report::make({Target::McuRead, Group::Panel, level});
    const int r = m_engine.sync(f);
    if (r != KxResult::Ok)
        return r;
    level = f[2];
    min = kMinBackLight;
    max = kMaxBackLight;
    return KxResult::Ok;
}

int KxDeviceControl::showDeviceOpening() const
{
    return m_engine.async(Report::make({Target::McuWrite, Group::OpeningScreen, 0x01}));
}

// ---------------------------------------------------------------- power saving and levels

int KxDeviceControl::setPowerSaving(const bool& enable, const quint8& timeout)
{
    FeatureData f = Report::make({Target::McuWrite, Group::PrimaryBlock, 0x00, Block::PowerSaving});
    f[Block::kPowerSavingEnableAt] = enable ? 1 : 0;
    f[Block::kPowerSavingTimeoutAt] = timeout;
    const int r = m_engine.async(f);
    if (r != KxResult::Ok)
        return r;
    bool levels = false;
    {
        QMutexLocker l(&m_mutex);
        levels = m_levelReporting;
    }
    if (levels) {
        // The device forgets level reporting when it changes its power setting:
        // re-armed right behind it. A failed re-arm is logged by the engine
        // and repeated by the next change.
        static_cast<void>(m_engine.async(Report::make({Target::McuWrite, Group::LevelReporting, 0x01})));
    }
    return r;
}

int KxDeviceControl::getPowerSaving(bool& enable, quint8& timeout) const
{
    FeatureData f = Report::make({Target::McuRead, Group::PrimaryBlock, 0x00, Block::PowerSaving});
    const int r = m_engine.sync(f);
    if (r != KxResult::Ok)
        return r;
    enable = f[Block::kPowerSavingEnableAt] == 1;
    timeout = f[Block::kPowerSavingTimeoutAt];
    return KxResult::Ok;
}

int KxDeviceControl::startPowerSaving() const
{
    return m_engine.async(Report::make({Target::McuWrite, Group::PowerSavingState, kPowerSavingSelect, 0x01}));
}

int KxDeviceControl::stopPowerSaving() const
{
    return m_engine.async(Report::make({Target::McuWrite, Group::PowerSavingState, kPowerSavingSelect, 0x00}));
}

int KxDeviceControl::setMixerLevelEnable(bool enable)
{
    {
        QMutexLocker l(&m_mutex);
        m_levelReporting = enable;
    }
    return m_engine.async(Report::make({Target::McuWrite, Group::LevelReporting, enable ? 1 : 0}));
}

// ---------------------------------------------------------------- device control

int KxDeviceControl::writeSwitch(quint8 reg, quint8 value) const
{
    return m_engine.writeRegister(Group::Registers, reg, &value, 1);
}

int KxDeviceControl::readSwitch(quint8 reg, quint8& value) const
{
    FeatureData a;
    const int r = m_engine.readRegister(Group::Registers, reg, 1, a);
    if (r == KxResult::Ok)
        value = a[kRegisterDataAt];
    return r;
}

int KxDeviceControl::setCheckXmosEnable(const bool& enable)
{
    return setDeviceControlInternal(enable ? kDeviceControlCheckXmos : 0x00);
}

int KxDeviceControl::getCheckXmosEnable(bool& enable) const
{
    quint8 v = 0;
    const int r = getDeviceControlInternal(v);
    if (r == KxResult::Ok)
        enable = (v & kDeviceControlCheckXmos) != 0;
    return r;
}

int KxDeviceControl::setDeviceControlInternal(quint8 value) { return writeSwitch(Reg::DeviceControl, value); }
int KxDeviceControl::getDeviceControlInternal(quint8& value) const { return readSwitch(Reg::DeviceControl, value); }
int KxDeviceControl::setPowerControlInternal(quint8 value) { return writeSwitch(Reg::PowerControl, value); }
int KxDeviceControl::setMCoreIspEnable(const bool& enable) { return writeSwitch(Reg::MCoreIsp, enable ? 1 : 0); }

int KxDeviceControl::getMCoreIspEnable(bool& enable) const
{
    quint8 v = 0;
    const int r = readSwitch(Reg::MCoreIsp, v);
    if (r == KxResult::Ok)
        enable = v != 0;
    return r;
}

// ---------------------------------------------------------------- serial numbers

bool KxDeviceControl::isValidSerialNumber(const QString& serial)
{
    static const QRegularExpression pattern(QStringLiteral("[A-Za-z0-9]{13}"));
    return pattern.match(serial).hasMatch();
}

int KxDeviceControl::writeSerial(quint8 block, const QString& serial) const
{
    FeatureData f = Report::make({Target::McuWrite, block, 0x00, Block::Serial});
    const QByteArray utf8 = serial.toUtf8();
    for (int i = 0; i < Block::kSerialLength && i < utf8.size() && utf8[i] != '\0'; ++i)
        f[size_t(kRegisterDataAt + i)] = quint8(utf8[i]);
    return m_engine.sync(f);
}

int KxDeviceControl::readSerial(quint8 block, QString& serial) const
{
    FeatureData f = Report::make({Target::McuRead, block, 0x00, Block::Serial});
    const int r = m_engine.sync(f);
    if (r == KxResult::Ok)
        serial = QString::fromUtf8(reinterpret_cast<const char*>(f.data() + kRegisterDataAt), Block::kSerialLength);
    return r;
}

int KxDeviceControl::setPrimarySerialNumber(const QString& serial)
{
    if (!isValidSerialNumber(serial))
        return KxResult::BadArgument;
    const int r = writeSerial(Group::PrimaryBlock, serial);
    if (r == KxResult::Ok) {
        QMutexLocker l(&m_mutex);
        m_identity.serialCode = KxResult::Ok;
        m_identity.serial = serial;
    }
    return r;
}

int KxDeviceControl::getPrimarySerialNumber(QString& serial) const
{
    return readSerial(Group::PrimaryBlock, serial);
}

int KxDeviceControl::setSecondarySerialNumber(const QString& serial)
{
    if (!m_model.is(KxCore::MODEL_ZD77))
        return KxResult::Unsupported;
    if (!isValidSerialNumber(serial))
        return KxResult::BadArgument;
    return writeSerial(Group::SecondaryBlock, serial);
}

int KxDeviceControl::getSecondarySerialNumber(QString& serial) const
{
    if (!m_model.is(KxCore::MODEL_ZD77))
        return KxResult::Unsupported;
    return readSerial(Group::SecondaryBlock, serial);
}

int KxDeviceControl::saveToFlash() const
{
    return m_engine.async(Report::make({Target::McuWrite, Group::Registers, Reg::SaveToFlash, 0x01, kSaveToFlash}));
}

} // namespace KxSdk
