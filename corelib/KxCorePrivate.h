#pragma once
// Private object of KxCore. It owns the HID driver and the components that do
// the work, each with its own state, its own lock and, where it has one, its
// own worker thread:
//
//   engine     the command queue and its state machine (KxCommandEngine)
//   frames     the panel-frame sender and the render thread, the engine's executor
//   input      the input-report reader and the event thread
//   mixer      the ZD77's mixer and microphone settings
//   effects    the ZD77's microphone effect chain
//   knobs      the knob ranges and the LEDs
//   g2         the ZD77G2's registers and knob logic
//   device     versions, panel, power, switches and serial numbers
//   hostAudio  the host audio mixer (ZD77)
//   firmware   the firmware updater, the upgrade thread and the ISP channel
//
// A component that needs another gets it at construction. Locks never nest
// across components, with one exception: a component may queue an asynchronous
// command while it holds its own lock (the engine's lock is taken last and
// nothing is called while the engine holds it). No synchronous command is sent
// while any component lock is held.

#include "KxCore.h"
#include "KxCoreCommon.h"

#include <QtCore/QObject>
#include <atomic>
#include <chrono>
#include <memory>

class UsbHidDriverHidapi;

namespace KxSdk {

class KxCommandEngine;
class KxDeviceControl;
class KxEffectChain;
class KxFirmwareUpdater;
class KxFrameAck;
class KxFrameSender;
class KxG2Registers;
class KxHostAudio;
class KxInputReader;
class KxKnobsLeds;
class KxMixer;

class ZD77CORE_EXPORT KxCorePrivate : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kSdkVersion = "v3.0.14";

    KxCorePrivate();
    ~KxCorePrivate() override;

    // Opens the device on the handle and, by model, starts the worker threads
    // and reads the device state into the components. A second call first
    // releases what the first made.
    int init(const QString& deviceId, void* hidHandle, bool flag);
    KxCore::DEVICE_MODEL model() const { return m_model.get(); }
    // Set by init, with the open time (under the list's lock, see KxCorePrivate.cpp).
    QString deviceId() const { return m_deviceId; }
    // Stops every worker thread; the commands still waiting fail with -8.
    void stopWorkerThreads();
    // The device closes (KxCore::beginClosing): the engine drops the
    // program's own queued commands and takes only the closing ones, and an
    // init still looking for the host's audio devices stops looking. The
    // number of commands dropped. Any thread.
    int beginClosing();
    // beginClosing() of every private object of the process that runs no
    // firmware update (KxCore::beginClosingAll), or of those that opened the
    // controller `deviceId` before `leftAt` (it left the bus then: the
    // device manager's side of the leave, before the application hears of
    // it); the number of commands dropped.
    static int beginClosingAll();
    static int beginClosingOf(const QString& deviceId, std::chrono::steady_clock::time_point leftAt);
    // Whether beginClosingOf closed it (the controller left the bus).
    bool hasLeft() const { return m_left.load(); }

    KxCommandEngine& engine() { return *m_engine; }
    KxFrameSender& frames() { return *m_frames; }
    KxInputReader& input() { return *m_input; }
    KxMixer& mixer() { return *m_mixer; }
    KxEffectChain& effects() { return *m_effects; }
    KxKnobsLeds& knobs() { return *m_knobs; }
    KxG2Registers& g2() { return *m_g2; }
    KxDeviceControl& device() { return *m_device; }
    KxHostAudio& hostAudio() { return *m_hostAudio; }
    KxFirmwareUpdater& firmware() { return *m_firmware; }

    // The microphone operations go to the mixer (ZD77) or the ZD77G2's registers.
    int setMicPower(const KxCore::MIC& mic, const KxCore::MIC_POWER& power);
    int getMicPower(const KxCore::MIC& mic, KxCore::MIC_POWER& power);
    int setPreampGain(const KxCore::MIC& mic, const int& gain);
    int getPreampGain(const KxCore::MIC& mic, int& gain, int& min, int& max);

signals:
    void functionKey(quint8 key);
    void gestureEvent(quint8 event);
    void touchEvent(quint16 x, quint16 y);
    void knobKey(quint8 key);
    void knobValue(quint8 index, qint32 value);
    void upgradeProgress(quint64 current, quint64 total);
    void upgradeStatus(int error);
    void mixerLevel(int mixer, const KxSdk::MixerLevel& left, const KxSdk::MixerLevel& right, quint16 leftOut,
                    quint16 rightOut);
    void audioFormatChanged(const KxSdk::AudioFormat& format);
    void renderStatus(int error, qint64 transferTime);
    void knobPress(quint8 key, quint8 target, bool value);
    void knobRotate(quint8 key, quint8 target, qint32 value);

private:
    friend class KxCoreTestSeam;
    void startWorkerThreads();

    KxDeviceModel m_model;
    QString m_deviceId;
    std::chrono::steady_clock::time_point m_openedAt; // when init began (with m_deviceId)
    std::atomic<bool> m_left{false};
    bool m_initialised = false;
    std::unique_ptr<UsbHidDriverHidapi> m_hid;
    std::unique_ptr<KxCommandEngine> m_engine;
    std::unique_ptr<KxFrameAck> m_ack;
    std::unique_ptr<KxMixer> m_mixer;
    std::unique_ptr<KxEffectChain> m_effects;
    std::unique_ptr<KxKnobsLeds> m_knobs;
    std::unique_ptr<KxG2Registers> m_g2;
    std::unique_ptr<KxDeviceControl> m_device;
    std::unique_ptr<KxHostAudio> m_hostAudio;
    std::unique_ptr<KxInputReader> m_input;
    std::unique_ptr<KxFrameSender> m_frames;
    std::unique_ptr<KxFirmwareUpdater> m_firmware;
};

} // namespace KxSdk
