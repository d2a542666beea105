#pragma once
// The public device object: one per opened controller. It forwards every
// operation to its private object, refuses operations the connected model does
// not have (-11), and re-emits the private object's signals.
//
// Every operation returns 0 on success or a negative code: -1 a refused
// transport call, -2 no such controller, -3 worker threads missing, -8 a feature
// report could not be written or read (or the input channel is in error), -9 a
// bad argument, -10 the HID driver could not be initialised, -11 the model lacks
// the operation, -14 no audio device, -18 a panel frame above 200000 bytes,
// -21 JPEG compression failed, -22 a panel output report could not be written.
// KxResult.h names every code.

#include "KxResult.h"
#include "KxTypes.h"
#include "KxEffect.h"
#include "KxLedControl.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>

namespace KxSdk {

class KxCorePrivate;

class ZD77CORE_EXPORT KxCore : public QObject
{
    Q_OBJECT
public:
    enum DEVICE_MODEL : qint32 { MODEL_UNKNOWN = 0, MODEL_ZD77 = 1, MODEL_ZD77L = 2, MODEL_ZD77G2 = 3 };
    enum KNOB : qint32 { KNOB_0 = 0, KNOB_1, KNOB_2, KNOB_3, KNOB_4, KNOB_5 };
    enum MIXER : qint32 { MIXER_0 = 0, MIXER_1, MIXER_2 };
    enum MIXER_CHANNEL : qint32 { MIXER_CHANNEL_0 = 0, MIXER_CHANNEL_1, MIXER_CHANNEL_2, MIXER_CHANNEL_3,
                                  MIXER_CHANNEL_4, MIXER_CHANNEL_5 };
    enum MIXER_MIC : qint32 { MIXER_MIC_0 = 0, MIXER_MIC_1, MIXER_MIC_2 };
    enum MIXER_MIC_SYNC : qint32 { MIXER_MIC_SYNC_NONE = 0, MIXER_MIC_SYNC_BOTH = 1, MIXER_MIC_SYNC_0 = 2,
                                   MIXER_MIC_SYNC_1 = 3 };

    KxCore();
    ~KxCore() override;

    // Model of a device id, decided from its product-id field.
    static DEVICE_MODEL modelOfDeviceId(const QString& deviceId);

    // ---- identity and lifecycle
    int init(const QString& deviceId, void* hidHandle, bool flag);
    void getSdkVersion(QString& version) const;
    void getDriverVersion(QString& version) const;
    void getDeviceModel(DEVICE_MODEL& model) const;
    QSize getPanelSize() const;
    int getFirmwareVersion(FirmwareVersion& version) const;
    // What init read of the controller's identity, sending nothing: for the
    // program's main thread, which never waits for the controller. The code
    // of init's read (0: read, and the value is set); a back light or
    // primary serial number written since is known.
    int getKnownFirmwareVersion(FirmwareVersion& version) const;
    int getKnownPrimarySerialNumber(QString& serial) const;
    int getKnownBackLight(quint8& level, quint8& min, quint8& max) const;

    // ---- raw feature reports (outside the command queue)
    int setFeature(unsigned char* data, unsigned long length);
    int getFeature(unsigned char* data, unsigned long length);

    // ---- panel frames
    int render(const Frame& frame);
    int pushFrame(Frame* frame);
    int pushFrame(const QByteArray& data, quint16 width, quint16 height, Frame::FORMAT format);
    void setFrameBufferSize(quint16 size);
    void setTransferDelay(qint64 ns);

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
    // ---- microphone
    enum MIC : qint32 { MIC_0 = 0, MIC_1 = 1 };
    enum MIC_POWER : qint32 { MIC_POWER_0 = 0, MIC_POWER_1 = 1, MIC_POWER_2 = 2 };
    enum MIC_MODE : qint32 { MIC_MODE_0 = 0, MIC_MODE_1 = 1 };
    enum MIC_TABLE : qint32 { MIC_TABLE_0 = 0, MIC_TABLE_1 = 1 };
    int setMicPower(const MIC& mic, const MIC_POWER& power);
    int getMicPower(const MIC& mic, MIC_POWER& power);
    int setPreampGain(const MIC& mic, const int& gain);
    int getPreampGain(const MIC& mic, int& gain, int& min, int& max);
    int setAttenuationPGAGain(const int& gain);
    int getAttenuationPGAGain(int& gain, int& min, int& max) const;
    int setMicTable(const MIC_TABLE& table);
    int getMicTable(MIC_TABLE& table) const;
    // ---- device-control switches
    int setMCoreIspEnable(const bool& enable);
    int getMCoreIspEnable(bool& enable) const;
    int setCheckXmosEnable(const bool& enable);
    int getCheckXmosEnable(bool& enable) const;
    // ---- mixer and routing
    int setLineOutSource(const MIXER& source);
    int getLineOutSource(MIXER& source);
    int setLineOutVolume(quint8 volume);
    int getLineOutVolume(quint8& volume);
    int setSpeakerSource(const MIXER& source);
    int getSpeakerSource(MIXER& source);
    int setSpeakerVolume(quint8 volume);
    int getSpeakerVolume(quint8& volume);
    int setMixerVolume(const MIXER& mixer, const MIXER_CHANNEL& channel, const quint8& volume, const bool& send);
    int updateMixerVolume(const MIXER& mixer);
    int getMixerVolume(const MIXER& mixer, MixerVolume& volume);
    int getMixerVolumeMax(MixerVolume& volume);
    int getMixerVolumeMin(MixerVolume& volume);
    int setMixerMute(const MIXER& mixer, const MIXER_CHANNEL& channel, const bool& mute, const bool& send);
    int updateMixerMute(const MIXER& mixer);
    int updateMixerMute();
    int getMixerMute(const MIXER& mixer, MixerMute& mute);
    int getMixerLevel(MixerLevel& level);
    int getMixerLevelMax(MixerLevel& level);
    int getMixerLevelMin(MixerLevel& level);
    int setMixerLevelEnable(bool enable);
    int setKnobControl(const MIXER& mixer, const bool& both);
    int getKnobControl(MIXER& mixer, bool& both);
    int setKnobControl(const MIXER_MIC& mixer, const MIXER_MIC_SYNC& sync);
    int getKnobControl(MIXER_MIC& mixer, MIXER_MIC_SYNC& sync);
    int setKnobControl(const MIXER_MIC& mixer, const MIC_MODE& mode);
    int getKnobControl(const MIXER_MIC& mixer, MIC_MODE& mode);
    int enableKnob(const bool& enable);
    // ---- microphone effects
    enum VOICE_CHANGER : qint32 { VOICE_CHANGER_NONE = 0 };
    int setEchoEnable(const bool& enable);
    int getEchoEnable(bool& enable) const;
    int setEcho(const KxEffect::Echo& echo);
    int getEcho(KxEffect::Echo& echo) const;
    int getEchoMax(KxEffect::Echo& echo) const;
    int getEchoMin(KxEffect::Echo& echo) const;
    int setReverbEnable(const bool& enable);
    int getReverbEnable(bool& enable) const;
    int setReverb(const KxEffect::Reverb& reverb);
    int getReverb(KxEffect::Reverb& reverb) const;
    int getReverbMax(KxEffect::Reverb& reverb) const;
    int getReverbMin(KxEffect::Reverb& reverb) const;
    int setNoiseGateEnable(const bool& enable);
    int getNoiseGateEnable(bool& enable) const;
    int setNoiseGate(const KxEffect::NoiseGate& gate);
    int getNoiseGate(KxEffect::NoiseGate& gate) const;
    int getNoiseGateMax(KxEffect::NoiseGate& gate) const;
    int getNoiseGateMin(KxEffect::NoiseGate& gate) const;
    int setDRCEnable(const bool& enable);
    int getDRCEnable(bool& enable) const;
    int setDRC(const KxEffect::DynamicRangeCompression& first, const KxEffect::DynamicRangeCompression& second,
               const int& gain);
    int getDRC(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second, int& gain) const;
    int getDRCMax(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                  int& gain) const;
    int getDRCMin(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                  int& gain) const;
    int setEQEnable(const bool& enable);
    int getEQEnable(bool& enable) const;
    int setEQ(const KxEffect::Equalizer::BAND& band, const KxEffect::Equalizer& eq, const bool& send);
    int getEQ(const KxEffect::Equalizer::BAND& band, KxEffect::Equalizer& eq) const;
    int getEQMax(KxEffect::Equalizer& eq) const;
    int getEQMin(KxEffect::Equalizer& eq) const;
    int updateAllEQ();
    int setVoiceChanger(const VOICE_CHANGER& preset);
    int setSystemSoundPlay(const quint8& sound);
    // ---- knobs and LEDs
    enum KNOB_MODE : qint32 { KNOB_MODE_ABSOLUTE = 0, KNOB_MODE_RELATIVE = 1 };
    int setKnobSync(KNOB knob, KNOB target);
    int getKnobSync(KNOB knob, KNOB& target);
    int setKnobMode(KNOB knob, KNOB_MODE mode);
    int getKnobMode(KNOB knob, KNOB_MODE& mode);
    // value, step, maximum (the range starts at 0)
    int setKnob(KNOB knob, unsigned short value, unsigned short step, unsigned short max);
    int getKnob(KNOB knob, unsigned short& value, unsigned short& step, unsigned short& max);
    int setG2KnobLedLevel(KNOB knob, unsigned short level);
    int getG2KnobLedLevel(KNOB knob, unsigned short& level);
    int setLedControl(const LedControl& control);
    // ---- serial numbers
    int setPrimarySerialNumber(const QString& serial);
    int getPrimarySerialNumber(QString& serial) const;
    int setSecondarySerialNumber(const QString& serial);
    int getSecondarySerialNumber(QString& serial) const;
    int saveToFlash() const;
    // Whether output is still to go to the controller: a command queued or
    // on its way, or a panel frame waiting for its first burst.
    bool hasPendingOutput() const;
    // The program quits or the controller left: the program's own commands
    // that have not begun are dropped (a synchronous caller of one gets -8
    // at once) and every later command is refused unless it is queued inside
    // KxClosingCommands (KxUserCommands.h); an init still looking for the
    // host's audio devices stops looking. The number dropped. The device
    // manager does it itself for a controller that leaves the bus, before
    // its deviceLeft reaches the application.
    int beginClosing();
    bool isClosing() const;
    // Whether the closing came from the controller's leave (the device
    // manager's), not from a quit.
    bool hasLeft() const;
    // The same for every open controller of the process but one being
    // updated, from any thread (a quit signal's watcher, while the main
    // thread may be waiting for a command); the number dropped.
    static int beginClosingAll();

    // ---- firmware upgrade
    int setN9h26UpgradeFile(const QString& path, bool force);
    int setNuc100UpgradeFile(const QString& path, bool force);
    int setXmosUpgradeFile(const QString& path, bool force);
    int setTouchUpgradeFile(const QString& path, bool force);
    int upgradeFirmware(const FirmwareVersion& version);
    int setProjectVersion(const FirmwareVersion& version);

    // ---- ZD77G2 settings
    enum UAC_CHANNEL : qint32 { UAC_CHANNEL_0 = 0, UAC_CHANNEL_1, UAC_CHANNEL_2, UAC_CHANNEL_3, UAC_CHANNEL_4,
                                UAC_CHANNEL_5 };
    enum UAC_TYPE : qint32 { UAC_TYPE_SOURCE = 0, UAC_TYPE_OUTPUT = 1 };
    enum G2_MIXER : qint32 { G2_MIXER_0 = 0, G2_MIXER_1, G2_MIXER_2, G2_MIXER_3, G2_MIXER_4, G2_MIXER_5 };
    enum G2_MIXER_CHANNEL : qint32 { G2_MIXER_CHANNEL_0 = 0, G2_MIXER_CHANNEL_1, G2_MIXER_CHANNEL_2,
                                     G2_MIXER_CHANNEL_3, G2_MIXER_CHANNEL_4, G2_MIXER_CHANNEL_5,
                                     G2_MIXER_CHANNEL_6, G2_MIXER_CHANNEL_7, G2_MIXER_CHANNEL_8 };
    enum G2_OUTPUT_VOLUME : qint32 { G2_OUTPUT_VOLUME_0 = 0, G2_OUTPUT_VOLUME_1, G2_OUTPUT_VOLUME_2,
                                     G2_OUTPUT_VOLUME_3, G2_OUTPUT_VOLUME_4, G2_OUTPUT_VOLUME_5,
                                     G2_OUTPUT_VOLUME_6, G2_OUTPUT_VOLUME_7 };
    enum G2_MIC_MODE : qint32 { G2_MIC_MODE_0 = 0 };
    enum G2_KNOB : qint32 { G2_KNOB_0 = 0, G2_KNOB_1, G2_KNOB_2, G2_KNOB_3, G2_KNOB_4, G2_KNOB_5 };
    // 16 + c: mixer channel c; 32 + o: output o; 48: nothing
    enum G2_KNOB_CONTROL : qint32 { G2_KNOB_CONTROL_CHANNEL = 16, G2_KNOB_CONTROL_OUTPUT = 32,
                                    G2_KNOB_CONTROL_NONE = 48 };
    int setG2ChannelSetting(const UAC_CHANNEL& channel, const UAC_TYPE& type);
    int updateG2ChannelSetting();
    int getG2ChannelSetting(const UAC_CHANNEL& channel, UAC_TYPE& type);
    int setG2MicMode(const G2_MIC_MODE& mode);
    int getG2MicMode(G2_MIC_MODE& mode);
    int setG2MixerRouting(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, bool enable);
    int updateG2MixerRouting();
    int getG2MixerRouting(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, bool& enable);
    bool isG2ValidRouting(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel);
    int setG2MixerVolume(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, unsigned char volume);
    int updateG2MixerVolume();
    int getG2MixerVolume(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, unsigned char& volume);
    int setG2MixerMute(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, bool mute);
    int updateG2MixerMute();
    int getG2MixerMute(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, bool& mute);
    int setG2PhoneOutSource(const G2_MIXER& source);
    int getG2PhoneOutSource(G2_MIXER& source);
    int setG2LineOutSource(const G2_MIXER& source);
    int getG2LineOutSource(G2_MIXER& source);
    int setG2OutputVolume(const G2_OUTPUT_VOLUME& output, unsigned char volume);
    int updateG2OutputVolume();
    int getG2OutputVolume(const G2_OUTPUT_VOLUME& output, unsigned char& volume);
    int setG2OutputMute(const G2_OUTPUT_VOLUME& output, bool mute);
    int updateG2OutputMute();
    int getG2OutputMute(const G2_OUTPUT_VOLUME& output, bool& mute);
    int setG2KnobControl(const G2_KNOB& knob, const G2_KNOB_CONTROL& control);
    int updateG2KnobControl();
    int getG2KnobControl(const G2_KNOB& knob, G2_KNOB_CONTROL& control);
    int setG2KnobGroupMainMixer(const G2_MIXER_CHANNEL& channel, const G2_MIXER& mixer);
    int updateG2KnobGroupMainMixer();
    int getG2KnobGroupMainMixer(const G2_MIXER_CHANNEL& channel, G2_MIXER& mixer);
    int setG2KnobGroupOtherMixer(const G2_MIXER_CHANNEL& channel, const G2_MIXER& mixer, bool enable);
    int updateG2KnobGroupOtherMixer();
    int getG2KnobGroupOtherMixer(const G2_MIXER_CHANNEL& channel, const G2_MIXER& mixer, bool& enable);
    MixerVolume convertG2VolumeToMixerVolume(const G2_MIXER& mixer);
    MixerMute convertG2MuteToMixerMute(const G2_MIXER& mixer);
    // ---- audio formats
    int getAudioFormats(QList<KxSdk::AudioFormat>& formats) const;
    int getAudioFormat(KxSdk::AudioFormat& format) const;
    int setAudioFormat(const KxSdk::AudioFormat& format);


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
    bool is(DEVICE_MODEL model) const { return m_model == model; }

    DEVICE_MODEL m_model = MODEL_UNKNOWN;
    KxCorePrivate* d = nullptr;
};

} // namespace KxSdk
