#pragma once
// The firmware upgrade: the image loaders of the four processors, the upgrade
// thread's run in its fixed order (audio processor over USB DFU, touch
// controller, main processor, MCU), the project-version step with the
// serial-number restore, and the progress. The upgrade thread is this
// component's; the ISP channel is its part.

#include "KxCoreCommon.h"
#include "KxIspChannel.h"

#include <QtCore/QByteArray>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

class Thread;

namespace KxSdk {

class KxCommandEngine;
class KxDeviceControl;
class KxHostAudio;
class KxInputReader;

class ZD77CORE_EXPORT KxFirmwareUpdater : public QObject, public KxUpgradeRun
{
    Q_OBJECT
public:
    static constexpr qint64 kMinTouchFileSize = 0xF400;
    static constexpr qint64 kTouchImageSize = 55296;
    static constexpr int kProjectVersionTries = 4;
    static constexpr int kXmosSettleSeconds = 10;

    KxFirmwareUpdater(const KxCommandEngine& engine, const KxDeviceModel& model, KxDeviceControl& device,
                      KxInputReader& input, KxHostAudio& hostAudio);
    ~KxFirmwareUpdater() override;

    KxIspChannel& isp() { return m_isp; }

    [[nodiscard]] int setN9h26UpgradeFile(const QString& path, bool force);
    [[nodiscard]] int setNuc100UpgradeFile(const QString& path, bool force);
    [[nodiscard]] int setXmosUpgradeFile(const QString& path, bool force);
    [[nodiscard]] int setTouchUpgradeFile(const QString& path, bool force);
    // Starts the upgrade thread; 0 also when a run is already under way.
    [[nodiscard]] int upgradeFirmware(const FirmwareVersion& version);
    [[nodiscard]] int setProjectVersion(const FirmwareVersion& version);

    // The upgrade thread.
    void requestStop();
    bool waitForStopped();
    bool isRunning() const;

    // ---- phases (on the upgrade thread during a run)
    [[nodiscard]] int startXmosUpgrade(const QByteArray& image);
    [[nodiscard]] int waitXmosReady();
    [[nodiscard]] int updateProjectVersion();

    // KxUpgradeRun
    bool upgradeStopping() const override;
    void addProgress(quint64 amount) override;

signals:
    void upgradeProgress(quint64 current, quint64 total);
    void upgradeStatus(int error);

private:
    friend class KxCoreTestSeam;

    struct Images
    {
        QByteArray n9h26;
        QByteArray nuc100;
        QByteArray xmos;
        QByteArray touch;
    };
    struct Progress
    {
        quint64 current = 0;
        quint64 total = 0;
        quint64 waitStep = 0;
        quint64 waitProgress = 0;
        quint64 waitBudget = 0;
    };

    // Reads an image file into its buffer unless the part already runs the
    // file's version (and force is off); `prepare` shapes or refuses it.
    int loadImage(QByteArray Images::*slot, const QString& path, bool force, const quint8 running[4],
                  const std::function<int(QByteArray&)>& prepare);
    static void upgradeCallback(void* self);
    [[nodiscard]] int run();
    void clearImages();
    void emitProgress(quint64 current, quint64 total);

    const KxCommandEngine& m_engine;
    const KxDeviceModel& m_model;
    KxDeviceControl& m_device;
    KxInputReader& m_input;
    KxHostAudio& m_hostAudio;
    KxIspChannel m_isp;
    Thread* m_thread = nullptr;
    // One upgradeFirmware at a time decides whether a run starts.
    QMutex m_startMutex;

    // Guards the images, the target version, the serial number kept for the
    // restore and the progress (the loaders run on the callers' threads, the
    // run on the upgrade thread).
    mutable QMutex m_mutex;
    Images m_images;
    FirmwareVersion m_targetVersion;
    QString m_serialNumber;
    Progress m_progress;
};

} // namespace KxSdk
