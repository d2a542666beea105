#include "KxFirmwareUpdater.h"

#include "KxCommandEngine.h"
#include "KxDeviceControl.h"
#include "KxInputReader.h"
#include "KxReport.h"
#include "Thread.h"

#include "OrvRegularFile.h"

#include <cstring>

namespace KxSdk {

using namespace ZdProtocol;

namespace {

constexpr quint32 kDefaultN9h26Word = 0x20191223;
constexpr qint64 kMinTouchMainVersion = 21042918;
constexpr qint64 kProjectVersionSettleMs = 100;
constexpr qint64 kMcuRestartSettleMs = 300;
constexpr int kTouchVersionAt = 55294;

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
    bool read = false;
    out = OrvRegularFile::readAll(path, &read);
    return read ? KxResult::Ok : KxResult::BadArgument;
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
    FeatureData f = Report::make({Target::McuWrite, Group::PrimaryBlock, 0x00, Block::ProjectVersion});
    memcpy(f.data() + Block::kProjectVersionAt, version.projectVersion, 4);
    return f;
}

} // namespace

KxFirmwareUpdater::KxFirmwareUpdater(const KxCommandEngine& engine, const KxDeviceModel& model,
                                     KxDeviceControl& device, KxInputReader& input, KxHostAudio& hostAudio)
    : m_engine(engine), m_model(model), m_device(device), m_input(input), m_hostAudio(hostAudio),
      m_isp(engine, *this), m_thread(new Thread)
{
}

KxFirmwareUpdater::~KxFirmwareUpdater()
{
    m_thread->stopAndJoin();
    delete m_thread;
}

void KxFirmwareUpdater::requestStop()
{
    m_thread->stop();
}

bool KxFirmwareUpdater::waitForStopped()
{
    return m_thread->waitForStopped();
}

bool KxFirmwareUpdater::isRunning() const
{
    return m_thread->isRunning();
}

bool KxFirmwareUpdater::upgradeStopping() const
{
    return QThread::currentThread() == m_thread && m_thread->isStopping();
}

void KxFirmwareUpdater::emitProgress(quint64 current, quint64 total)
{
    emit upgradeProgress(current, total);
}

void KxFirmwareUpdater::addProgress(quint64 amount)
{
    quint64 current = 0;
    quint64 total = 0;
    {
        QMutexLocker l(&m_mutex);
        m_progress.current += amount;
        current = m_progress.current;
        total = m_progress.total;
    }
    emitProgress(current, total);
}

void KxFirmwareUpdater::clearImages()
{
    QMutexLocker l(&m_mutex);
    m_images = Images();
}

// ---------------------------------------------------------------- loaders

int KxFirmwareUpdater::loadImage(QByteArray Images::*slot, const QString& path, bool force, const quint8 running[4],
                                 const std::function<int(QByteArray&)>& prepare)
{
    // The buffer empties first: a part that is skipped or refused is not programmed.
    {
        QMutexLocker l(&m_mutex);
        (m_images.*slot).clear();
    }
    QByteArray image;
    if (const int r = readUpgradeFile(path, force, running, image); r != 0)
        return r > 0 ? KxResult::Ok : r;
    if (prepare) {
        const int r = prepare(image);
        if (r != KxResult::Ok)
            return r;
    }
    QMutexLocker l(&m_mutex);
    m_images.*slot = image;
    return KxResult::Ok;
}

int KxFirmwareUpdater::setN9h26UpgradeFile(const QString& path, bool force)
{
    return loadImage(&Images::n9h26, path, force, m_device.cachedFirmwareVersion().versionA, [&path](QByteArray& file) {
        // An empty file would program a header and padding only.
        if (file.isEmpty()) {
            qCWarning(lcCore).noquote() << "[SDK] empty N9H26 image refused";
            return int(KxResult::BadArgument);
        }
        quint32 word = kDefaultN9h26Word;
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
        const qint64 padding = ((s + 16) % kIspPageSize) ? kIspPageSize - ((s + 16) % kIspPageSize) : 0;
        if (16 + s + padding + 4 > KxIspChannel::kMaxN9h26ImageSize) {
            qCWarning(lcCore).noquote() << QStringLiteral("[SDK] N9H26 image too large: %1 bytes").arg(s);
            return int(KxResult::BadArgument);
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
        file = image;
        return int(KxResult::Ok);
    });
}

int KxFirmwareUpdater::setNuc100UpgradeFile(const QString& path, bool force)
{
    return loadImage(&Images::nuc100, path, force, m_device.cachedFirmwareVersion().versionB, [](QByteArray& file) {
        if (file.isEmpty()) {
            qCWarning(lcCore).noquote() << "[SDK] empty NUC100 image refused";
            return int(KxResult::BadArgument);
        }
        // Padded to whole 512-byte pages; an image already of whole pages stays as it is.
        const qint64 padded = ((file.size() + kMcuPageSize - 1) / kMcuPageSize) * kMcuPageSize;
        if (padded > KxIspChannel::kMaxNuc100ImageSize) {
            qCWarning(lcCore).noquote() << QStringLiteral("[SDK] NUC100 image too large: %1 bytes").arg(file.size());
            return int(KxResult::BadArgument);
        }
        file.append(QByteArray(int(padded - file.size()), char(0xFF)));
        return int(KxResult::Ok);
    });
}

int KxFirmwareUpdater::setXmosUpgradeFile(const QString& path, bool force)
{
    return loadImage(&Images::xmos, path, force, m_device.cachedFirmwareVersion().versionC, nullptr);
}

int KxFirmwareUpdater::setTouchUpgradeFile(const QString& path, bool force)
{
    {
        QMutexLocker l(&m_mutex);
        m_images.touch.clear();
    }
    bool read = false;
    const QByteArray contents = OrvRegularFile::readAll(path, &read);
    if (!read)
        return KxResult::BadArgument;

    const FirmwareVersion cached = m_device.cachedFirmwareVersion();
    bool ok = false;
    const qint64 mainVersion = versionText(cached.versionA).toLongLong(&ok);
    if (!ok || mainVersion > qint64(0xFFFFFFFF) || mainVersion < kMinTouchMainVersion) {
        qCWarning(lcCore).noquote() << "[SDK] Can not upgrade touch because N9H26 fw version less than 21042918";
        return KxResult::Unsupported;
    }
    if (contents.size() < kMinTouchFileSize) {
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] touch file too short: %1 bytes").arg(contents.size());
        return KxResult::BadArgument;
    }
    QByteArray image = contents.mid(0x1800, 0xD400 - 0x1800) + contents.mid(0xD800, 0xF400 - 0xD800);
    if (!force && quint8(image.at(kTouchVersionAt)) == cached.code[0])
        return KxResult::Ok;
    QMutexLocker l(&m_mutex);
    m_images.touch = image;
    return KxResult::Ok;
}

// ---------------------------------------------------------------- the run

int KxFirmwareUpdater::upgradeFirmware(const FirmwareVersion& version)
{
    QMutexLocker start(&m_startMutex);
    if (m_thread->isRunning()) {
        if (!m_thread->isStopping()) {
            qCInfo(lcCore).noquote() << "[SDK] Upgrade firmware is running";
            return KxResult::Ok;
        }
        // The last run has reported its status and its thread is ending: let it
        // end, then start the new run (a status handler on the upgrade thread
        // itself cannot wait for its own thread).
        if (QThread::currentThread() == m_thread || !m_thread->waitForStopped()) {
            qCWarning(lcCore).noquote() << "[SDK] Upgrade firmware is still ending, not started";
            return KxResult::Refused;
        }
    }
    {
        QMutexLocker l(&m_mutex);
        m_targetVersion = version;
    }
    m_thread->setCallback(&KxFirmwareUpdater::upgradeCallback, this);
    m_thread->start(QThread::InheritPriority);
    return KxResult::Ok;
}

void KxFirmwareUpdater::upgradeCallback(void* self)
{
    if (!self)
        return;
    auto* d = static_cast<KxFirmwareUpdater*>(self);
    const int result = d->run();
    // The run is over before anyone hears of it: a new upgradeFirmware that
    // follows the status starts a new run.
    d->m_thread->stop();
    emit d->upgradeStatus(result);
}

int KxFirmwareUpdater::run()
{
    // Level reports would compete with the update. The setting of the reports
    // does not decide the run: a failed write is logged by the engine.
    static_cast<void>(m_device.setMixerLevelEnable(false));

    const bool zd77 = m_model.is(KxCore::MODEL_ZD77);
    if (zd77) {
        // As above; the serial number read here is restored after the update
        // only when it is a valid one.
        static_cast<void>(m_device.setDeviceControlInternal(0x00));
        QString serial;
        static_cast<void>(m_device.getSecondarySerialNumber(serial));
        QMutexLocker l(&m_mutex);
        m_serialNumber = serial;
    }

    // No input report may compete with the update.
    const bool eventsWereRunning = m_input.pause();

    Images images;
    {
        QMutexLocker l(&m_mutex);
        images = m_images;
        m_progress.current = 0;
        m_progress.total = quint64(images.n9h26.size()) + quint64(images.nuc100.size()) + quint64(images.xmos.size())
                           + quint64(images.touch.size());
        if (zd77)
            m_progress.total += 3;
    }

    // A failed run leaves the controller running its old firmware (or its boot
    // loader) still attached: its input reports are read again.
    auto fail = [&](int error) {
        clearImages();
        if (eventsWereRunning)
            m_input.resume();
        qCWarning(lcCore).noquote() << QStringLiteral("[SDK] upgrade failed %1").arg(error);
        return error;
    };

    int r = startXmosUpgrade(images.xmos);
    if (r == KxResult::Ok)
        r = m_isp.startFtsUpgrade(images.touch);
    if (r == KxResult::Ok)
        r = m_isp.startUpgrade(KxIspChannel::ISP_CHIP_N9H26, images.n9h26);
    if (r == KxResult::Ok)
        r = m_isp.startUpgrade(KxIspChannel::ISP_CHIP_NUC100, images.nuc100);
    if (r != KxResult::Ok)
        return fail(r);

    if (zd77) {
        r = updateProjectVersion();
        if (r != KxResult::Ok)
            return fail(r);
    } else {
        FirmwareVersion target;
        {
            QMutexLocker l(&m_mutex);
            target = m_targetVersion;
        }
        FeatureData f = projectVersionReport(target);
        r = m_engine.sync(f);
        if (r != KxResult::Ok)
            return fail(r);
        KxIspChannel::upgradeBusyWaitMs(kProjectVersionSettleMs);
    }

    if (m_isp.chip() == KxIspChannel::ISP_CHIP_NUC100) {
        // The MCU was programmed and its image verified: a restart that fails
        // leaves it in its boot loader, which the next start of the controller
        // leaves; the run's result stands.
        FeatureData f = Report::make({Target::IspWrite, Isp::McuBoot, kMcuBootAprom});
        static_cast<void>(m_engine.sync(f));
        KxIspChannel::upgradeBusyWaitMs(kMcuRestartSettleMs);
    }
    clearImages();
    return KxResult::Ok;
}

int KxFirmwareUpdater::setProjectVersion(const FirmwareVersion& version)
{
    FeatureData f = projectVersionReport(version);
    const int r = m_engine.sync(f);
    if (r != KxResult::Ok)
        return r;
    KxIspChannel::upgradeBusyWaitMs(kProjectVersionSettleMs);
    return KxResult::Ok;
}

int KxFirmwareUpdater::updateProjectVersion()
{
    FirmwareVersion target;
    QString saved;
    {
        QMutexLocker l(&m_mutex);
        target = m_targetVersion;
        saved = m_serialNumber;
    }
    // Only a valid serial number can be restored; an invalid copy (a blank
    // secondary block) is not compared against.
    const bool canRestore = KxDeviceControl::isValidSerialNumber(saved);
    int unconfirmed = 0;
    while (unconfirmed < kProjectVersionTries) {
        FeatureData f = projectVersionReport(target);
        if (m_engine.sync(f) == KxResult::Ok)
            KxIspChannel::upgradeBusyWaitMs(kProjectVersionSettleMs);

        // A failed read leaves the record unconfirmed: the loop tries again.
        FirmwareVersion read;
        static_cast<void>(m_device.getFirmwareVersion(read));

        QString primary;
        const int serialResult = m_device.getPrimarySerialNumber(primary);
        const bool serialWrong = canRestore
                                 && ((serialResult != KxResult::Ok && !saved.isEmpty())
                                     || (serialResult == KxResult::Ok && primary != saved));
        if (serialWrong) {
            // Checked by the next pass's read.
            static_cast<void>(m_device.setPrimarySerialNumber(saved));
        } else if (memcmp(read.projectVersion, target.projectVersion, 4) == 0) {
            break;
        }
        addProgress(1);
        ++unconfirmed;
    }
    // The step always adds exactly 3 to the progress.
    quint64 current = 0;
    quint64 total = 0;
    {
        QMutexLocker l(&m_mutex);
        m_progress.current = m_progress.current + 3 - quint64(unconfirmed);
        current = m_progress.current;
        total = m_progress.total;
    }
    emitProgress(current, total);
    if (unconfirmed >= kProjectVersionTries) {
        qCWarning(lcCore).noquote() << "[SDK] project version not confirmed";
        return KxResult::VerifyFailed;
    }
    return KxResult::Ok;
}

} // namespace KxSdk
