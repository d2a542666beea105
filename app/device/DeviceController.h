#pragma once
// The application's one facade over the connected controller. It owns the
// core object of the current open attempt and the two model dealers, holds
// the device interface and its sub-interfaces, makes the device-open threads,
// is the first stop of every hub event (eventProcessed), and forwards the
// hub's and the dealers' device calls to the sub-interfaces. A call whose
// sub-interface the connected model lacks answers false, -1 or nothing.
//
// A plain class on the GUI thread; it holds no lock.

#include "device/IKnobController.h"
#include "device/KxAudioEffectInterface.h"
#include "device/KxDeviceDealer.h"
#include "device/Zd44KnobButton.h"
#include "device/Zd77KnobButton.h"
#include "records/AudioMixerRecords.h"
#include "records/KxDeviceType.h"

#include "KxEffect.h"
#include "KxTypes.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

struct AudioMixerData;
struct DeviceInfo;
class BackgroundSetting;
class IDeviceDealerHub;
class IDeviceDealerUi;
class KxButtonInterface;
class KxDeviceInterface;
class KxHotKeyWidgetInterface;
class KxKnobInterface;
class KxLedInterface;
class KxLedsGroupSetting;
class KxMicInterface;
class KxScreen;
class OpenDeviceThread;
class QObject;
class QThread;
namespace KxSdk {
class KxCore;
class KxDeviceManager;
} // namespace KxSdk

class DeviceController
{
public:
    // How long the device controller's end waits for an open attempt that
    // still runs (it ends within milliseconds once its core closes).
    static constexpr int kOpenAttemptEndMs = 5000;

    DeviceController();
    ~DeviceController();
    DeviceController(const DeviceController&) = delete;
    DeviceController& operator=(const DeviceController&) = delete;

    // Dealers.
    void setupDeviceDealer(IDeviceDealerHub* hub);
    void setupDeviceDealer(IDeviceDealerHub* hub, KxDeviceDealer::OwnedDealer zd77, KxDeviceDealer::OwnedDealer zd44);
    void cleanDeviceDealer();
    KxDeviceDealer* getKxDeviceDealer() const;
    KxDeviceDealer* getKxDeviceDealer(KxDeviceType type) const;
    void setMainWindow(IDeviceDealerUi* window);
    void setUiController(IDeviceDealerUi* ui);
    // A profile service that is being released: every dealer that holds it
    // lets it go (the ZD77 dealer serves the keys and cells of both models,
    // and a dealer keeps the service of the connection that handed it one).
    void releaseProfileController(const IProfileTaskRunner* profiles);
    // The maker of the ZD44 dealer's knob controllers, set before the dealers
    // are set up: the application object hands over the real one, tests an
    // in-memory fake. Without one the dealer has no knob controller.
    void setKnobControllerMaker(KnobControllerMaker maker);
    std::unique_ptr<IKnobController> makeKnobController() const;

    // Core object, device manager and open attempts.
    void setDeviceManager(KxSdk::KxDeviceManager* manager);
    KxSdk::KxDeviceManager* deviceManager() const { return m_deviceManager; }
    // A listing thread for an empty id; for a device id a thread over a fresh
    // core object, or null while the thread of an earlier attempt at a device
    // still runs (that attempt keeps its core object). The caller owns it.
    OpenDeviceThread* getOpenDeviceThread(const QString& targetId);
    // Each of these first lets go of the attempt at a device, if any: it is
    // marked abandoned (its result is then stale) and, while it still runs,
    // takes over the core object it was lent, so that the core is never
    // deleted under a running attempt; that core begins closing, so the
    // attempt ends soon (its commands are refused, its wait for the host's
    // audio devices ends). The device controller's end waits for every such
    // attempt still running, so that the process never tears down what one
    // holds (the device manager's locks among them).
    void deleteZD77Core();
    void newZD77Core();
    void closeDevice();
    // The attempt at a device the controller waits for, if any.
    OpenDeviceThread* openAttempt() const;

    // Device interface.
    void createDeviceInterface(const QString& deviceId, const QString& modelName, QObject* receiver);
    bool initInterfaces(KxDeviceType type);
    void initMemberofKxDeviceInterface();
    bool hasDeviceInterface() const;
    void removeDeviceInterface();
    void uninitInterfaces();
    KxDeviceType getDeviceType() const;
    void resetState();
    bool isUpgrading() const;

    // Connection state.
    bool isDeviceConnected() const;
    void setDeviceDisconnected();
    bool isMultiDevicesConnected() const;
    void setMultiDevicesConnected(bool several);
    QString getCurrentDeviceId() const;
    QString getCurrentDeviceName() const;
    QString getCurrentDeviceNameGa() const;
    QVariant getDeviceDataVariantForm() const;

    bool eventProcessed(int eventId, const QVariant& data, AudioMixerData& mixerData);

    void prepare4Closing();
    // The open controller's commands are being dropped for a quit or its
    // leave (KxCore::beginClosing): every command but a closing one fails.
    bool isClosing() const;
    // The closing came from the controller's leave (KxCore::hasLeft).
    bool hasLeft() const;
    // Output still on its way to the opened controller (commands, a frame,
    // a user's output the program holds: OrvUserMark::Hold); false without
    // one.
    bool hasPendingOutput() const;
    void setStopPushFrame();

    // Reads the serial number and the versions into `info`; false when there
    // is no device interface or the controller did not answer either read
    // (it was pulled out meanwhile).
    bool getDeviceInfo(DeviceInfo* info);
    bool getFirmwareVersion(QString& version) const;
    bool getDriverVersion(QString& version) const;
    void upgradeFirmware(QObject* receiver, const QString& packagePath, bool withTouch, QString touchVendorId);

    // 0 not installed, 1 known to the system but not yet allowed, 2 ready;
    // 2 off macOS, where the kernel's USB audio driver serves the controller.
    int getDriverInstallStatus() const;
    // Installs the driver package of the application in `applicationDir` off
    // the calling thread and returns at once; its outcome shows in
    // getDriverInstallStatus. A request while an installation runs is dropped.
    void installDriver(const QString& applicationDir);
    // Waits at most `timeoutMs` for a running installation; true when none runs.
    bool waitForDriverInstall(int timeoutMs);

    // Guarded pass-throughs.
    bool hasButtonInterface() const;
    bool hasScreenInterface() const;
    bool hasKnobInterface() const;
    bool hasLedInterface() const;
    bool hasAudioEffectInterface() const;
    bool hasKxMicInterface() const;

    bool setSampleRate(const KxSdk::AudioFormat* format);
    bool getSampleRate(KxSdk::AudioFormat* format);
    bool setMicType(AudioMixer::MicType type);
    bool setPGAGain(int attenuation, int preamp);
    bool getAudioFormats(QList<KxSdk::AudioFormat>& formats) const;
    bool setMixerLevelEnable(bool enable);

    void setPowerSaving(KxScreen*& screen, int seconds);
    void pushFrameBuffer(KxScreen*& screen, const QByteArray& frame);
    void setBrightness(KxScreen*& screen, unsigned char value);
    void setBackgroundSetting(KxScreen*& screen, const BackgroundSetting& setting);
    void setGridRuleThenFindFirstScreen(KxScreen*& screen, int columns, int rows);
    // The first panel's grid rule; false (and nothing written) without a panel.
    bool getGridRule(int& columns, int& rows) const;
    void turnOffPanel();

    void setLeds(const KxLedsGroupSetting& group, bool force);
    void setKnobLeds(const KxLedsGroupSetting& group);
    void setFwUpdateLeds();
    void restoreInterfaceDefaultSetting();

    bool setEchoEnable(bool enable);
    bool setEcho(const KxEffect::Echo& echo);
    bool setReverbEnable(bool enable);
    bool setReverb(const KxEffect::Reverb& reverb);
    bool setNoiseGateEnable(bool enable);
    bool setNoiseGate(const KxEffect::NoiseGate& gate);
    bool setDRCEnable(bool enable);
    bool setDRC(const KxEffect::DynamicRangeCompression& stage1, const KxEffect::DynamicRangeCompression& stage2,
                int makeUpGain);
    bool setEQEnable(bool enable);
    bool setEQ(KxEffect::Equalizer::BAND band, const KxEffect::Equalizer& values);
    // Bands 0 to 7 from the list's entries; a shorter list sets the bands it has.
    void setAudioEffectEQ(QList<KxEffect::Equalizer> bands);

    int getHeadphoneVolume(unsigned char& step);
    int setHeadphoneVolume(int percent);
    int getLineOutVolume(unsigned char& step);
    int setLineOutVolume(int percent);
    // Both volume steps read off this thread (KxAudioEffectInterface::
    // readOutputVolumes); Refused without a ZD77's effect chain.
    KxAudioEffectInterface::VolumeRead
    readOutputVolumes(std::function<void(const KxAudioEffectInterface::OutputVolumes&)> done);

    bool setHeadphoneSource(Zd77KnobButton::MIXER mixer);
    int setLineOutSource(Zd77KnobButton::MIXER mixer);
    int setMicSource(AudioMixer::MicSource source);
    int setMicMode(Zd77KnobButton::MIXER mixer, AudioMixer::MicSource source);
    int setMixerMode(int mode, int deck);
    int enableKnob(bool enable);
    int setMixerVolume(int mix, int channel, int percent);
    int setMixerMute(int mix, int channel, bool mute);
    int getMixerMute(int mix, int channel, bool& muted);
    int updateMixerMute();
    int setZd44KnobStepAndBound(Zd44KnobButton::KNOB_NUM num, unsigned short step, int min, int max);
    int setZd44KnobMode(Zd44KnobButton::KNOB_NUM num, Zd44KnobButton::KNOB_MODE mode);
    int setZd44KnobValue(Zd44KnobButton::KNOB_NUM num, int value);
    int setMixerMute(const AudioMixer::PluginAudioMixerNode& node);
    int setMixerVolumeAndMute(const AudioMixer::PluginAudioMixerNode& node);
    int enableMonitor(const AudioMixer::PluginAudioMixerNode& node);
    int enableMonitor(const AudioMixer::PluginAudioMixerNode& node, int deck);
    // Couples every further distinct knob of the list to its first one; the
    // last coupling's result, or -1 for fewer than two distinct knobs.
    int setZd44KnobSync(const QList<Zd44KnobButton::KNOB_NUM>& knobs);
    int cancelZd44KnobSync(Zd44KnobButton::KNOB_NUM knob);

private:
    KxScreen* firstScreen() const;
    // Stores the first screen in `out` when the screen interface is held; the screen or null.
    KxScreen* takeFirstScreen(KxScreen*& out) const;
    void clearInterfacePointers();
    // Lets go of the attempt at a device (see closeDevice) and deletes the
    // core object unless the running attempt took it over.
    void releaseCore();
    void destroyDealers();
    // Waits, bounded, for the attempts still running (the one at a device
    // and those let go) and deletes them with the cores they took over.
    void endOpenAttempts();

    KxSdk::KxCore* m_core = nullptr; // owned
    KxSdk::KxDeviceManager* m_deviceManager = nullptr;
    KxDeviceInterface* m_deviceInterface = nullptr;
    KxButtonInterface* m_buttons = nullptr;
    KxHotKeyWidgetInterface* m_screen = nullptr;
    KxKnobInterface* m_knobs = nullptr;
    KxLedInterface* m_leds = nullptr;
    KxAudioEffectInterface* m_audioEffects = nullptr;
    KxMicInterface* m_mic = nullptr;
    bool m_connected = false;
    // prepare4Closing has run for the present device interface: its flash
    // save and closing lights are not sent a second time.
    bool m_closingPrepared = false;
    bool m_multiDevices = false;
    QString m_deviceId;
    QString m_deviceName;
    KxDeviceDealer::OwnedDealer m_zd77Dealer; // owned
    KxDeviceDealer::OwnedDealer m_zd44Dealer; // owned
    KnobControllerMaker m_knobControllerMaker;
    QPointer<OpenDeviceThread> m_openAttempt; // the running attempt at a device, if any
    QList<QPointer<OpenDeviceThread>> m_abandonedAttempts; // let go while they ran
    QThread* m_driverInstall = nullptr;       // owned; the last driver installation
};
