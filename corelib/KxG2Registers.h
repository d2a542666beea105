#pragma once
// The ZD77G2's settings: six mixers of nine channels and eight outputs in
// register bank 0x11, the microphone power bytes, and the host-only knob
// assignment. Register-backed settings are kept as current (what the device
// holds) and wanted (what the setters changed) halves; an update sends the
// wanted values only when they differ, and makes them current once the device
// took them. The knob presses and turns the event thread reports act on them.

#include "KxCoreCommon.h"

#include <QtCore/QMutex>

namespace KxSdk {

class KxCommandEngine;

class ZD77CORE_EXPORT KxG2Registers
{
public:
    static constexpr int kMaxPreamp = 65;
    static constexpr int kVolumeStep = 5;

    KxG2Registers(const KxCommandEngine& engine, const KxDeviceModel& model);

    // init: the bank's registers into the current halves, which then seed the
    // wanted halves (best effort, register by register).
    void loadFromDevice();

    [[nodiscard]] int setG2ChannelSetting(const KxCore::UAC_CHANNEL& channel, const KxCore::UAC_TYPE& type);
    [[nodiscard]] int updateG2ChannelSetting();
    [[nodiscard]] int getG2ChannelSetting(const KxCore::UAC_CHANNEL& channel, KxCore::UAC_TYPE& type);
    [[nodiscard]] int setG2MicMode(const KxCore::G2_MIC_MODE& mode);
    [[nodiscard]] int getG2MicMode(KxCore::G2_MIC_MODE& mode);
    [[nodiscard]] int setG2MixerRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool enable);
    [[nodiscard]] int updateG2MixerRouting();
    [[nodiscard]] int getG2MixerRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool& enable);
    bool isG2ValidRouting(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel);
    [[nodiscard]] int setG2MixerVolume(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, unsigned char volume);
    [[nodiscard]] int updateG2MixerVolume();
    [[nodiscard]] int getG2MixerVolume(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel,
                         unsigned char& volume);
    [[nodiscard]] int setG2MixerMute(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool mute);
    [[nodiscard]] int updateG2MixerMute();
    [[nodiscard]] int getG2MixerMute(const KxCore::G2_MIXER& mixer, const KxCore::G2_MIXER_CHANNEL& channel, bool& mute);
    [[nodiscard]] int setG2PhoneOutSource(const KxCore::G2_MIXER& source);
    [[nodiscard]] int getG2PhoneOutSource(KxCore::G2_MIXER& source);
    [[nodiscard]] int setG2LineOutSource(const KxCore::G2_MIXER& source);
    [[nodiscard]] int getG2LineOutSource(KxCore::G2_MIXER& source);
    [[nodiscard]] int setG2OutputVolume(const KxCore::G2_OUTPUT_VOLUME& output, unsigned char volume);
    [[nodiscard]] int updateG2OutputVolume();
    [[nodiscard]] int getG2OutputVolume(const KxCore::G2_OUTPUT_VOLUME& output, unsigned char& volume);
    [[nodiscard]] int setG2OutputMute(const KxCore::G2_OUTPUT_VOLUME& output, bool mute);
    [[nodiscard]] int updateG2OutputMute();
    [[nodiscard]] int getG2OutputMute(const KxCore::G2_OUTPUT_VOLUME& output, bool& mute);
    [[nodiscard]] int setG2KnobControl(const KxCore::G2_KNOB& knob, const KxCore::G2_KNOB_CONTROL& control);
    [[nodiscard]] int updateG2KnobControl();
    [[nodiscard]] int getG2KnobControl(const KxCore::G2_KNOB& knob, KxCore::G2_KNOB_CONTROL& control);
    [[nodiscard]] int setG2KnobGroupMainMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer);
    [[nodiscard]] int updateG2KnobGroupMainMixer();
    [[nodiscard]] int getG2KnobGroupMainMixer(const KxCore::G2_MIXER_CHANNEL& channel, KxCore::G2_MIXER& mixer);
    [[nodiscard]] int setG2KnobGroupOtherMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer,
                                 bool enable);
    [[nodiscard]] int updateG2KnobGroupOtherMixer();
    [[nodiscard]] int getG2KnobGroupOtherMixer(const KxCore::G2_MIXER_CHANNEL& channel, const KxCore::G2_MIXER& mixer,
                                 bool& enable);
    MixerVolume convertG2VolumeToMixerVolume(const KxCore::G2_MIXER& mixer);
    MixerMute convertG2MuteToMixerMute(const KxCore::G2_MIXER& mixer);

    // ---- microphones
    [[nodiscard]] int setMicPower(const KxCore::MIC& mic, const KxCore::MIC_POWER& power);
    [[nodiscard]] int getMicPower(const KxCore::MIC& mic, KxCore::MIC_POWER& power);
    [[nodiscard]] int setPreampGain(const KxCore::MIC& mic, const int& gain);
    [[nodiscard]] int getPreampGain(const KxCore::MIC& mic, int& gain, int& min, int& max);

    // ---- the knobs (event thread). A press toggles the mutes its knob is
    // assigned to; false when it reports nothing. A turn moves the volumes by
    // five steps a notch and always reports.
    bool knobPress(KxCore::G2_KNOB knob, quint8& target, bool& value);
    quint8 knobRotate(KxCore::G2_KNOB knob, int direction, qint32& value);
    // The current volume bytes of a mixer's six metered channels (zero beyond mixer 5).
    void meterBytes(KxCore::G2_MIXER mixer, quint8 bytes[6]) const;

private:
    friend class KxCoreTestSeam;

    // [current, wanted] where the device holds a value; host-only pairs too.
    struct State
    {
        qint32 channelSetting[2][6] = {};      // UAC_TYPE per USB audio channel
        qint32 micMode = 0;
        bool routing[2][6][9] = {};            // [half][mixer][channel]
        quint8 mixerVolume[2][6][9] = {};      // bits 0-6 volume, bit 7 mute
        qint32 phoneOutSource = 0;
        qint32 lineOutSource = 0;
        quint8 outputVolume[2][8] = {};        // bits 0-6 volume, bit 7 mute
        unsigned char micPower[4] = {};        // per microphone: power bits, preamp gain
        qint32 knobControl[2][6] = {{48, 48, 48, 48, 48, 48}, {48, 48, 48, 48, 48, 48}}; // G2_KNOB_CONTROL
        qint32 knobMainMixer[2][9] = {};       // G2_MIXER per channel
        quint8 knobOtherMixers[2][9] = {};     // bit m: mixer m, per channel
    };

    // Runs `fn` on the tables under the lock, after the model (ZD77G2 only, but
    // for the AnyModel form) and `argumentsValid` have been checked.
    template <class Edit>
    int withTables(bool argumentsValid, Edit fn);
    template <class Edit>
    int withTablesAnyModel(bool argumentsValid, Edit fn);
    [[nodiscard]] int writeByte(quint8 reg, qint32 value, qint32 State::*cached);
    template <class T>
    [[nodiscard]] int readByte(const qint32 State::*cached, T& value);
    template <class At>
    [[nodiscard]] int updateField(quint8 reg, int count, quint8 field, At at);
    [[nodiscard]] int updateMixerField(quint8 field);
    [[nodiscard]] int updateOutputField(quint8 field);
    template <class T, size_t N>
    [[nodiscard]] int commitWanted(T (State::*pair)[2][N]);
    [[nodiscard]] int writeMicPower(int index, quint8 value);
    bool outputSettableLocked(qint32 output) const;
    bool validRoutingLocked(qint32 mixer, qint32 channel) const;
    // Knob steps: toggles one mixer channel's mute, or moves its volume, and updates the device.
    bool toggleMixerMute(int mixer, int channel);
    void setMixerVolumeNow(int mixer, int channel, int volume);

    const KxCommandEngine& m_engine;
    const KxDeviceModel& m_model;

    // Guards every table of State. Commands are sent with it released: a
    // setting is decided under it, written to the device without it, and made
    // current under it again.
    mutable QMutex m_mutex;
    State m_state;
};

} // namespace KxSdk
