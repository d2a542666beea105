#pragma once
// Private object of KxCore: worker threads, the command engine, the panel-frame
// queue and the caches of device state. Its operations are grouped by area; each
// area's definitions live in their own source file.

#include "KxCore.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QWaitCondition>
#include <array>
#include <initializer_list>
#include <memory>

class Thread;
class UsbHidDriverHidapi;

namespace KxSdk {

class AudioMixer;

using FeatureData = std::array<unsigned char, 64>;
using InterruptIn = std::array<unsigned char, 58>;

class ZD77CORE_EXPORT KxCorePrivate : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kSdkVersion = "v3.0.14";

    // How long a synchronous caller waits for its command before giving up.
    static constexpr int kCommandWaitLimitMs = 60000;

    // One queued command.
    struct Completion
    {
        bool done = false;
        int result = 0;
        FeatureData reply{};
    };
    struct CommandData
    {
        FeatureData data{};
        qint64 length = 64;
        quint16 preDelay = 0;
        quint16 readDelay = 0;
        quint16 postDelay = 0;
        quint8 noWait = 0;
        std::shared_ptr<Completion> completion; // set for synchronous commands
    };

    enum HandlerState : qint32 { Idle = 0, WaitBeforeSend = 1, WaitBeforeRead = 2, WaitAfter = 3 };

    KxCorePrivate();
    ~KxCorePrivate() override;

    // ==== identity and lifecycle
    int init(const QString& deviceId, void* hidHandle, bool flag);
    KxCore::DEVICE_MODEL model() const { return m_model; }
    QString deviceId() const { return m_deviceId; }
    int getFirmwareVersion(FirmwareVersion& version) const;
    void getDriverVersion(QString& version) const;
    FirmwareVersion cachedFirmwareVersion() const;

    // ==== command engine
    int commandTransaction(unsigned char* data, qint64 length, bool noWait, quint16 preDelay, quint16 postDelay) const;
    int commandTransactionAsync(unsigned char* data, qint64 length, quint16 preDelay, quint16 postDelay) const;
    void commandHandler();
    int setCommand(CommandData& command);
    int getCommand(CommandData& command);
    quint16 commandInterDelay(const CommandData& command) const;
    void nanoSecondDelay(qint64 ns) const;
    int setFeature(unsigned char* data, unsigned long length);
    int getFeature(unsigned char* data, unsigned long length);
    QString printCommand(FeatureData& data) const;
    void dumpInterruptInData(InterruptIn& data) const;
    void dumpFeatureData(FeatureData& data) const;
    static void dumpHexString(QString& out, unsigned char* data, unsigned long size);
    // Whether a render thread runs to execute queued commands.
    bool commandEngineRunning() const;

    // ==== register reads
    int getConfigure1Internal(quint8& value);
    int getMicConfigInternal(quint8& value);
    int getLineOutVolumeInternal(quint8& value);
    int getSpeakerVolumeInternal(quint8& value);
    int getKnobControlInternal(KxCore::MIXER_MIC& mixer, KxCore::MIXER_MIC_SYNC& sync);
    int getKnobControlInternal(KxCore::MIXER& mixer, bool& both);
    int getKnobValueInternal(KxCore::KNOB knob, quint16& value);
    int getKnobStepInternal(KxCore::KNOB knob, quint16& value);
    int getKnobMaxInternal(KxCore::KNOB knob, quint16& value);
    int getMixerVolumeInternal(KxCore::MIXER mixer, MixerVolume& volume);
    int getMixerMuteInternal(KxCore::MIXER mixer, MixerMute& mute);
    int getG2ChannelSettingInternal(int n);
    int getG2MicModeInternal(qint32& mode);
    int getG2MixerRoutingInternel(int rows, int columns);
    int getG2MixerVolumeInternel(int rows, int columns);
    int getG2PhoneOutSourceInternel(qint32& source);
    int getG2LineOutSourceInternel(qint32& source);
    int getG2OutputVolumeInternal(int n);
    int getPgaConfigInternal(unsigned char* out, int n);

    // ==== panel frames
    int render(const Frame& frame);
    int pushFrame(Frame* frame);
    int pushFrame(const QByteArray& data, quint16 width, quint16 height, Frame::FORMAT format);
    void setFrameBufferSize(quint16 size);
    void setTransferDelay(qint64 ns);
    int render(const Frame& frame, bool async, qint64& elapsedMs);
    void renderHandler();
    static void renderCallback(void* self);
    // Cuts a frame into output reports and writes them (the body of a burst, without lock or pacing).
    int writeFrameReports(const Frame& frame, bool async);

    // ==== input reports
    void eventHandler();
    static void eventCallback(void* self);
    bool inputError() const;
    void levelScaleAndEmit(const InterruptIn& report, KxCore::MIXER mixer);
    void convertLevelScaleAndEmit(const InterruptIn& report, KxCore::G2_MIXER mixer);
    quint16 volumeMapping(quint16 volume) const;
    quint16 levelMapping(quint16 level) const;
    void reorderByte(unsigned char* data, unsigned long size) const;
    void updateMixerVolume(quint8 mask, quint8 volume, MixerVolume& volumes, MixerMute& mutes);
    void updateMixerMute(quint8 mask, MixerMute& target, MixerMute& source);
    void notifyMixerG2KnobPress(KxCore::G2_KNOB knob);
    void notifyMixerG2KnobRotate(KxCore::G2_KNOB knob, int direction);

    // ==== panel and power, microphone, device-control switches
    int turnOffPanel();
    int turnOnPanel();
    int setBackLight(quint8 level);
    int getBackLight(quint8& level, quint8& min, quint8& max) const;
    int setPowerSaving(const bool& enable, const quint8& timeout);
    int getPowerSaving(bool& enable, quint8& timeout) const;
    int startPowerSaving() const;
    int stopPowerSaving() const;
    int showDeviceOpening() const;
    int setMicPower(const KxCore::MIC& mic, const KxCore::MIC_POWER& power);
    int getMicPower(const KxCore::MIC& mic, KxCore::MIC_POWER& power);
    int setPreampGain(const KxCore::MIC& mic, const int& gain);
    int getPreampGain(const KxCore::MIC& mic, int& gain, int& min, int& max);
    int setAttenuationPGAGain(const int& gain);
    int getAttenuationPGAGain(int& gain, int& min, int& max) const;
    int setMicTable(const KxCore::MIC_TABLE& table);
    int getMicTable(KxCore::MIC_TABLE& table) const;
    int setKnobControl(const KxCore::MIXER_MIC& mixer, const KxCore::MIC_MODE& mode);
    int getKnobControl(const KxCore::MIXER_MIC& mixer, KxCore::MIC_MODE& mode) const;
    int setMicConfigInternal(quint8 config);
    int setCheckXmosEnable(const bool& enable);
    int getCheckXmosEnable(bool& enable) const;
    int setDeviceControlInternal(quint8 value);
    int getDeviceControlInternal(quint8& value) const;
    int setPowerControlInternal(quint8 value);
    int setMCoreIspEnable(const bool& enable);
    int getMCoreIspEnable(bool& enable) const;

    // ==== mixer and routing
    int setLineOutSource(const KxCore::MIXER& source);
    int getLineOutSource(KxCore::MIXER& source);
    int setSpeakerSource(const KxCore::MIXER& source);
    int getSpeakerSource(KxCore::MIXER& source);
    int setLineOutVolume(quint8 volume);
    int getLineOutVolume(quint8& volume);
    int setSpeakerVolume(quint8 volume);
    int getSpeakerVolume(quint8& volume);
    int setKnobControl(const KxCore::MIXER& mixer, const bool& both);
    int getKnobControl(KxCore::MIXER& mixer, bool& both);
    int setKnobControl(const KxCore::MIXER_MIC& mixer, const KxCore::MIXER_MIC_SYNC& sync);
    int getKnobControl(KxCore::MIXER_MIC& mixer, KxCore::MIXER_MIC_SYNC& sync);
    int setKnobControlInternal(const KxCore::MIXER_MIC& mixer, const KxCore::MIXER_MIC_SYNC& sync);
    int enableKnob(const bool& enable);
    int setMixerVolume(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const quint8& volume,
                       const bool& send);
    int setMixerVolumeInternal(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel,
                               const quint8& volume);
    int setMixerMicVolumeInternal(const KxCore::MIXER& mixer, const quint8& volume);
    int updateMixerVolume(const KxCore::MIXER& mixer);
    int getMixerVolume(const KxCore::MIXER& mixer, MixerVolume& volume);
    int getMixerVolumeMax(MixerVolume& volume);
    int getMixerVolumeMin(MixerVolume& volume);
    int setMixerMute(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const bool& mute,
                     const bool& send);
    int setMixerMuteInternal(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const bool& mute);
    int updateMixerMute(const KxCore::MIXER& mixer);
    int updateMixerMute();
    int getMixerMute(const KxCore::MIXER& mixer, MixerMute& mute);
    int getMixerLevel(MixerLevel& level);
    int getMixerLevelMax(MixerLevel& level);
    int getMixerLevelMin(MixerLevel& level);
    int setMixerLevelEnable(bool enable);
    int setMixerLevelEnableInternal(const bool& enable);
    // Cache helpers (take m_cacheMutex themselves).
    void updateMixerVolume(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const quint8& volume);
    void updateMixerMute(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const bool& mute);
    bool updateMixerMute(MixerMute& record, const KxCore::MIXER_CHANNEL& channel, const bool& mute) const;
    static quint8 getMixerMute(const MixerMute& record);
    // The mixes whose cache follows a change of (mixer, channel); m_cacheMutex held.
    QList<qint32> coupledMixersLocked(qint32 mixer, qint32 channel) const;

    // ==== microphone effects
    int setEchoEnable(const bool& enable);
    int setReverbEnable(const bool& enable);
    int setReverbEnable(const bool& enable, const quint8& mask);
    int setReverb() const;
    int getEchoEnable(bool& enable) const;
    int getReverbEnable(bool& enable) const;
    int setEcho(const KxEffect::Echo& echo);
    int setReverb(const KxEffect::Reverb& reverb);
    int getEcho(KxEffect::Echo& echo) const;
    int getReverb(KxEffect::Reverb& reverb) const;
    int getEchoMax(KxEffect::Echo& echo) const;
    int getEchoMin(KxEffect::Echo& echo) const;
    int getReverbMax(KxEffect::Reverb& reverb) const;
    int getReverbMin(KxEffect::Reverb& reverb) const;
    int setReverbPreset(quint8 preset) const;
    int setNoiseGateEnable(const bool& enable);
    int setNoiseGateEnable() const;
    int setNoiseGate() const;
    int setNoiseGate(const KxEffect::NoiseGate& gate);
    int getNoiseGate(KxEffect::NoiseGate& gate) const;
    int getNoiseGateEnable(bool& enable) const;
    int getNoiseGateMax(KxEffect::NoiseGate& gate) const;
    int getNoiseGateMin(KxEffect::NoiseGate& gate) const;
    int setDRCEnable(const bool& enable);
    int setDRCEnable() const;
    int setDRC() const;
    int setDRC(const KxEffect::DynamicRangeCompression& first, const KxEffect::DynamicRangeCompression& second,
               const int& gain);
    int getDRC(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second, int& gain) const;
    int getDRCMax(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                  int& gain) const;
    int getDRCMin(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                  int& gain) const;
    int getDRCEnable(bool& enable) const;
    int setEQEnable(const bool& enable);
    int getEQEnable(bool& enable) const;
    int setEQ(const KxEffect::Equalizer::BAND& band, const KxEffect::Equalizer& eq, const bool& send);
    int setEQ(const KxEffect::Equalizer::BAND& band);
    int setEQ();
    int updateAllEQ();
    int getEQ(const KxEffect::Equalizer::BAND& band, KxEffect::Equalizer& eq) const;
    int getEQMax(KxEffect::Equalizer& eq) const;
    int getEQMin(KxEffect::Equalizer& eq) const;
    int calculateFilterCoef(const KxEffect::Equalizer& eq, int& e, double& b0, double& b1, double& b2, double& a1,
                            double& a2) const;
    int setTrebleLevel(quint8 level) const;
    int setBassLevel(quint8 level) const;
    int setEQPreset(quint8 preset) const;
    int setVoiceChanger(const KxCore::VOICE_CHANGER& preset);
    int setSystemSoundPlay(const quint8& sound);
    // A coefficient in [-1, 1) as a 32-bit fraction, rounded half away from zero
    // and saturated at the ends of the range.
    static qint32 coefficientToFixed(double c);
    // Queues one audio-core frame built from its opcode and parameters.
    int sendCoreFrame(quint8 opcode, const unsigned char* params, int count) const;

    // ==== knobs and LEDs
    int setKnobSync(KxCore::KNOB knob, KxCore::KNOB target);
    int getKnobSync(KxCore::KNOB knob, KxCore::KNOB& target);
    int setKnobMode(KxCore::KNOB knob, KxCore::KNOB_MODE mode);
    int getKnobMode(KxCore::KNOB knob, KxCore::KNOB_MODE& mode);
    int setKnob(KxCore::KNOB knob, unsigned short value, unsigned short step, unsigned short min, unsigned short max);
    int getKnob(KxCore::KNOB knob, unsigned short& value, unsigned short& step, unsigned short& min,
                unsigned short& max);
    int setKnobRangeInternal(KxCore::KNOB knob, unsigned short value, unsigned short step, unsigned short min,
                             unsigned short max);
    int setKnobInternal(KxCore::KNOB knob, unsigned short value, unsigned short step, unsigned short max);
    int setKnobNoRangeInternal(KxCore::KNOB knob);
    int setKnobMaxInternal(KxCore::KNOB knob, unsigned short value);
    int setKnobStepInternal(KxCore::KNOB knob, unsigned short value);
    int setKnobValueInternal(KxCore::KNOB knob, unsigned short value);
    int setLedControl(const LedControl& control);
    int setGroupLed(const LedControl& control, unsigned char index);
    int setSingleLed(const LedControl& control, unsigned char index);
    int setAroundLed(const LedControl& control, unsigned char first, unsigned char second);
    int setScrollLed(const LedControl& control, bool on);
    int setConfigure1Internal(const unsigned char& value);

    // ==== serial numbers
    static bool isValidSerialNumber(const QString& serial);
    int setPrimarySerialNumber(const QString& serial);
    int getPrimarySerialNumber(QString& serial) const;
    int setSecondarySerialNumber(const QString& serial);
    int getSecondarySerialNumber(QString& serial) const;
    int saveToFlash() const;

    // ==== firmware upgrade
    // Chips reached through the in-system-programming channel.
    enum ISP_CHIP : qint32 { ISP_CHIP_NONE = -1, ISP_CHIP_1 = 1, ISP_CHIP_N9H26 = 2, ISP_CHIP_NUC100 = 3,
                             ISP_CHIP_XMOS = 4, ISP_CHIP_FTS = 5 };
    // Boot id of the touch controller.
    enum FW_STATUS : qint32 { FW_STATUS_UNKNOWN = 0, FW_STATUS_2 = 2, FW_STATUS_3 = 3, FW_STATUS_BOOT_READY = 4 };

    // Largest images the programming commands can address.
    static constexpr qint64 kMaxN9h26ImageSize = qint64(255) * 65536;  // one-byte erase block count
    static constexpr qint64 kMaxNuc100ImageSize = qint64(256) * 512;   // one-byte page number
    static constexpr qint64 kFtsImageSize = 55296;
    static constexpr qint64 kMinTouchFileSize = 0xF400;

    int setN9h26UpgradeFile(const QString& path, bool force);
    int setNuc100UpgradeFile(const QString& path, bool force);
    int setXmosUpgradeFile(const QString& path, bool force);
    int setTouchUpgradeFile(const QString& path, bool force);
    int upgradeFirmware(const FirmwareVersion& version);
    static void upgradeCallback(void* self);
    int startUpgrade();
    int setProjectVersion(const FirmwareVersion& version);
    int updateProjectVersion();
    int getMCoreFirmwareVersionInternal(unsigned short& version) const;
    unsigned char checksumCalculate(const unsigned char* data, unsigned long size) const;
    // Whether the upgrade thread has been told to stop (teardown).
    bool upgradeStopping() const;

    // audio processor over USB DFU
    int startXmosUpgrade(const QByteArray& image);
    int waitXmosReady();

    // in-system programming: chip-generic primitives
    int ispSelectChip(ISP_CHIP chip);
    int ispEraseFlash(unsigned long size) const;
    int ispWriteBuffer(unsigned short bank, const unsigned char* data, unsigned long size) const;
    int ispReadBuffer(unsigned short bank, unsigned char* data, unsigned long size) const;
    int ispWriteFlash(unsigned short page) const;
    int ispReadFlash(unsigned short page) const;
    // MCU primitives
    int ispNuc100CurrentBoot(unsigned char& boot) const;
    int ispNuc100Boot(unsigned char mode) const;
    int ispNuc100LDROMVersion(QString& version) const;
    int switch2APROM();
    int resetNuc100();
    // touch-controller primitives
    int ispFtsWrite(unsigned char* data, unsigned long size) const;
    int ispFtsRead(unsigned char* data, unsigned long size, unsigned char* out, unsigned long outSize) const;
    int ispFtsWriteReg(unsigned char reg, unsigned char value) const;
    int ispFtsReadReg(unsigned char reg, unsigned char* value) const;
    bool ispFtsCheckFwValid();
    int ispFtsResetToBoot() const;
    int ispFtsHid2Std() const;
    int ispFtsGetBootState(FW_STATUS& status) const;
    int ispFtsEnterIntoBoot();
    bool ispFtsCheckState(FW_STATUS status) const;
    int ispFtsGetVersionInTp(unsigned char& version) const;
    int ispFtsEraseApp(unsigned int waitMs) const;
    bool ispFtsCheckFlashStatus(unsigned short expected, int tries, int intervalMs) const;
    int ispFtsResetInBoot() const;
    int ispFtsWriteFlash(unsigned int start, const char* image, unsigned long size, unsigned char& checksum);
    int ispFtsEccCal(unsigned int start, unsigned int length, unsigned char& checksum);
    int ispFtsReadFlash(unsigned int address, unsigned char* data, unsigned long size) const;
    int ispFtsReadFlashStatus(unsigned short& status) const;
    // programming phases
    int startUpgrade(ISP_CHIP chip, const QByteArray& image);
    int startFtsUpgrade(const QByteArray& image);

    // ==== ZD77G2 settings
    int setG2ChannelSetting(const KxCore::UAC_CHANNEL& channel, const KxCore::UAC_TYPE& type);
    int updateG2ChannelSetting();
    int getG2ChannelSetting(const KxCore::UAC_CHANNEL& channel, KxCore::UAC_TYPE& type);
    int setG2MicMode(const KxCore::G2_MIC_MODE& mode);
    int getG2MicMode(KxCore::G2_MIC_MODE& mode);
    int setG2MixerRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool enable);
    int updateG2MixerRouting();
    int getG2MixerRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool& enable);
    bool isG2ValidRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel);
    int setG2MixerVolume(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                         unsigned char volume);
    int updateG2MixerVolume();
    int getG2MixerVolume(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                         unsigned char& volume);
    int setG2MixerMute(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool mute);
    int updateG2MixerMute();
    int getG2MixerMute(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool& mute);
    int setG2PhoneOutSource(const KxCore::G2_MIXER& source);
    int getG2PhoneOutSource(KxCore::G2_MIXER& source);
    int setG2LineOutSource(const KxCore::G2_MIXER& source);
    int getG2LineOutSource(KxCore::G2_MIXER& source);
    int setG2OutputVolume(const KxCore::G2_OUTPUT_VOLUME& output, unsigned char volume);
    int updateG2OutputVolume();
    int getG2OutputVolume(const KxCore::G2_OUTPUT_VOLUME& output, unsigned char& volume);
    int setG2OutputMute(const KxCore::G2_OUTPUT_VOLUME& output, bool mute);
    int updateG2OutputMute();
    int getG2OutputMute(const KxCore::G2_OUTPUT_VOLUME& output, bool& mute);
    int setG2KnobControl(const KxCore::G2_KNOB& knob, const KxCore::G2_KNOB_CONTROL& control);
    int updateG2KnobControl();
    int getG2KnobControl(const KxCore::G2_KNOB& knob, KxCore::G2_KNOB_CONTROL& control);
    int setG2KnobGroupMainMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer);
    int updateG2KnobGroupMainMixer();
    int getG2KnobGroupMainMixer(const KxCore::G2_MIXER_CHANNEL& channel, KxCore::G2_MIXER& mixer);
    int setG2KnobGroupOtherMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer,
                                 bool enable);
    int updateG2KnobGroupOtherMixer();
    int getG2KnobGroupOtherMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer,
                                 bool& enable);
    MixerVolume convertG2VolumeToMixerVolume(const KxCore::G2_MIXER& mixer);
    MixerMute convertG2MuteToMixerMute(const KxCore::G2_MIXER& mixer);
    // Writes one bank-0x11 register block synchronously.
    int writeG2Register(quint8 reg, const unsigned char* data, int length) const;

    // ==== audio formats
    int getAudioFormats(QList<AudioFormat>& formats) const;
    int getAudioFormat(AudioFormat& format) const;
    int setAudioFormat(const AudioFormat& format);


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

public:
    // Sends one MCU register read of `length` bytes and gives back the answer.
    int readRegister(quint8 bank, quint8 reg, quint8 length, FeatureData& answer) const;
    void stopWorkerThreads();
    static qint64 monotonicMs();

    // ---------------------------------------------------------------- state
    // identity
    KxCore::DEVICE_MODEL m_model = KxCore::MODEL_UNKNOWN;
    QString m_deviceId;
    UsbHidDriverHidapi* m_hid = nullptr;

    // input reports
    Thread* m_eventThread = nullptr;
    quint8 m_eventMarker = 0;
    QDateTime m_eventTime;
    bool m_inputErrorFlag = false;
    qint32 m_inputErrorCount = 0;
    qint32 m_eventWord = 0;
    mutable QMutex m_inputMutex;
    quint8 m_lastFunctionKeys = 0;
    quint16 m_lastTouchX = 0;
    quint16 m_lastTouchY = 0;
    quint8 m_lastGesture = 0;
    quint8 m_lastKnobPush = 0;
    quint8 m_lastKnobValue[6] = {0, 0, 0, 0, 0, 0};   // ZD77

    // panel frames
    qint64 m_transferDelayNs = 0;
    Thread* m_renderThread = nullptr;

    // mixer and routing caches (guarded by m_cacheMutex)
    mutable QMutex m_cacheMutex;
    QMap<qint32, MixerVolume> m_mixerVolume;
    QMap<qint32, MixerMute> m_mixerMute;
    qint32 m_lineOutSource = 1;
    qint32 m_speakerSource = 0;
    quint8 m_configure1 = 0;
    quint8 m_micConfig = 0;
    quint8 m_knobMicMixer = 0;   // MIXER_MIC
    quint8 m_knobMicSync = 0;    // MIXER_MIC_SYNC
    quint8 m_knobMixer = 0;      // MIXER
    bool m_knobBothMixers = true;
    quint8 m_speakerVolume = 0;
    quint8 m_lineOutVolume = 0;
    bool m_levelReporting = false;

    // host audio
    AudioMixer* m_audioMixer = nullptr;

    // firmware upgrade
    qint32 m_ispChip = -1;
    Thread* m_upgradeThread = nullptr;
    mutable QMutex m_versionMutex;
    mutable FirmwareVersion m_firmwareVersion;
    QString m_serialNumber;

    // knobs (ZD77L), keyed by KNOB
    QMap<qint32, qint32> m_knobMode;
    QMap<qint32, quint16> m_knobValue;
    QMap<qint32, quint16> m_knobStep;
    QMap<qint32, quint16> m_knobMin;
    QMap<qint32, quint16> m_knobMax;
    QMap<qint32, qint32> m_knobSync;

    // frame acknowledgement
    QWaitCondition m_ackCondition;
    bool m_waitForAck = true;
    bool m_ackArrived = false;   // an acknowledgement came since the current burst began
    QMutex m_ackMutex;

    // frame queue and statistics
    QMutex m_frameMutex;
    quint16 m_frameCapacity = 1;
    QList<Frame> m_frameQueue;
    Frame m_currentFrame;
    qint32 m_triesLeft = 4;
    qint64 m_maxRenderMs = 0;
    quint64 m_framesReceived = 0;
    quint64 m_framesRendered = 0;
    QDateTime m_statsStart;

    // command engine (times are monotonic milliseconds)
    mutable qint64 m_lastCommandTime = 0;
    mutable QWaitCondition m_commandDone;
    mutable QMutex m_commandMutex;
    mutable QList<CommandData> m_commandQueue;
    qint32 m_handlerState = Idle;
    CommandData m_currentCommand;
    qint32 m_result = 0;
    FeatureData m_replyBuffer{};
    qint64 m_stepTime = 0;
    bool m_engineStopped = false;
    mutable int m_waiters = 0;
    mutable QWaitCondition m_waitersGone;

    // ZD77G2 variant: current and wanted halves where the device holds a value
    struct G2State
    {
        qint32 channelSetting[2][6] = {};      // [current, wanted] UAC_TYPE per USB audio channel
        qint32 micMode = 0;
        bool routing[2][6][9] = {};            // [half][mixer][channel]
        quint8 mixerVolume[2][6][9] = {};      // bits 0-6 volume, bit 7 mute
        qint32 phoneOutSource = 0;
        qint32 lineOutSource = 0;
        quint8 outputVolume[2][8] = {};        // bits 0-6 volume, bit 7 mute
        unsigned char micPower[4] = {};
        // host-only pairs [current, wanted]
        qint32 knobControl[2][6] = {{48, 48, 48, 48, 48, 48}, {48, 48, 48, 48, 48, 48}}; // G2_KNOB_CONTROL
        qint32 knobMainMixer[2][9] = {};       // G2_MIXER per channel
        quint8 knobOtherMixers[2][9] = {};     // bit m: mixer m, per channel
    } m_g2;

    // ---- effect caches
    // (guarded by m_cacheMutex, like every cache of device settings)
    KxEffect::NoiseGate m_noiseGate{-96.0, -96.0, 0, 0, 0, 0, 0.0};
    bool m_noiseGateEnable = false;
    KxEffect::DynamicRangeCompression m_drcFirst{-20.5, 1.6, 10, 100};
    KxEffect::DynamicRangeCompression m_drcSecond{-6.5, 0.3, 50, 1000};
    qint32 m_drcGain = 0;
    bool m_drcEnable = false;
    KxEffect::Echo m_echo{45.0, 272, -12, -6};
    KxEffect::Reverb m_reverb{11.3, 23.13, 0.5, 0.5, 0.5, 0.0, 0, 0};
    quint8 m_echoReverbEnable = 0;  // bit 0 reverb, bit 1 echo
    quint8 m_echoReverbConst = 1;
    QMap<qint32, KxEffect::Equalizer> m_eq = [] {
        QMap<qint32, KxEffect::Equalizer> bands;
        for (qint32 b = 0; b < 8; ++b)
            bands.insert(b, KxEffect::Equalizer{0, 10, 0, 0.7});
        return bands;
    }();
    quint8 m_eqEnable = 0;
    // microphone gains (ZD77)
    quint8 m_preampGain = 0;
    quint8 m_attenuationGain = 0;

    // ---- LED state
    // last raw 16-bit count the device reported per knob (shared with the input reader)
    QMap<qint32, quint16> m_knobLastCount = [] {
        QMap<qint32, quint16> counts;
        for (qint32 k = 0; k < 6; ++k)
            counts.insert(k, 0);
        return counts;
    }();

    // ---- upgrade working values
    QByteArray m_n9h26Image;
    QByteArray m_nuc100Image;
    QByteArray m_xmosImage;
    QByteArray m_touchImage;
    FirmwareVersion m_targetVersion;
    quint64 m_progressCurrent = 0;
    quint64 m_progressTotal = 0;
    quint64 m_waitStep = 0;
    quint64 m_waitProgress = 0;
    quint64 m_waitBudget = 0;
    void addProgress(quint64 amount);
    void clearUpgradeImages();
    // A wait of the upgrade that lasts long enough to be scaled in tests.
    void upgradeBusyWaitMs(qint64 ms) const;

    // ---- host audio state

};

} // namespace KxSdk
