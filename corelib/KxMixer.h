#pragma once
// The ZD77's hardware mixer and microphone input: three mixes of six channels,
// the line and headphone outputs, the knob assignment, the level meters, the
// microphone configuration byte and gains. The caches hold what the device was
// last told or read; the event thread mirrors the ZD77's own knob turns and
// pushes into them.

#include "KxCoreCommon.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>

namespace KxSdk {

class KxCommandEngine;

class ZD77CORE_EXPORT KxMixer
{
public:
    static constexpr int kMaxPreamp = 119;
    static constexpr int kMaxAttenuation = 8;
    static constexpr quint8 kMaxVolume = 20;
    static constexpr quint16 kMaxLevel = 100;

    explicit KxMixer(const KxCommandEngine& engine);

    // init: the mixer registers into the caches (best effort: a failed read
    // keeps a byte as it was and stores an all-zero record for a mix).
    void loadFromDevice();

    // ---- sources and output volumes
    [[nodiscard]] int setLineOutSource(const KxCore::MIXER& source);
    [[nodiscard]] int getLineOutSource(KxCore::MIXER& source);
    [[nodiscard]] int setSpeakerSource(const KxCore::MIXER& source);
    [[nodiscard]] int getSpeakerSource(KxCore::MIXER& source);
    [[nodiscard]] int setLineOutVolume(quint8 volume);
    [[nodiscard]] int getLineOutVolume(quint8& volume);
    [[nodiscard]] int setSpeakerVolume(quint8 volume);
    [[nodiscard]] int getSpeakerVolume(quint8& volume);

    // ---- knob assignment
    [[nodiscard]] int setKnobControl(const KxCore::MIXER& mixer, const bool& both);
    [[nodiscard]] int getKnobControl(KxCore::MIXER& mixer, bool& both);
    [[nodiscard]] int setKnobControl(const KxCore::MIXER_MIC& mixer, const KxCore::MIXER_MIC_SYNC& sync);
    [[nodiscard]] int getKnobControl(KxCore::MIXER_MIC& mixer, KxCore::MIXER_MIC_SYNC& sync);
    [[nodiscard]] int setKnobControl(const KxCore::MIXER_MIC& mixer, const KxCore::MIC_MODE& mode);
    [[nodiscard]] int getKnobControl(const KxCore::MIXER_MIC& mixer, KxCore::MIC_MODE& mode) const;
    [[nodiscard]] int enableKnob(const bool& enable);

    // ---- volumes and mutes
    [[nodiscard]] int setMixerVolume(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const quint8& volume,
                       const bool& send);
    [[nodiscard]] int setMixerMicVolumeInternal(const KxCore::MIXER& mixer, const quint8& volume);
    [[nodiscard]] int updateMixerVolume(const KxCore::MIXER& mixer);
    [[nodiscard]] int getMixerVolume(const KxCore::MIXER& mixer, MixerVolume& volume);
    [[nodiscard]] int getMixerVolumeMax(MixerVolume& volume);
    [[nodiscard]] int getMixerVolumeMin(MixerVolume& volume);
    [[nodiscard]] int setMixerMute(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const bool& mute,
                     const bool& send);
    [[nodiscard]] int updateMixerMute(const KxCore::MIXER& mixer);
    [[nodiscard]] int updateMixerMute();
    [[nodiscard]] int getMixerMute(const KxCore::MIXER& mixer, MixerMute& mute);

    // ---- level meters
    [[nodiscard]] int getMixerLevel(MixerLevel& level);
    [[nodiscard]] int getMixerLevelMax(MixerLevel& level);
    [[nodiscard]] int getMixerLevelMin(MixerLevel& level);

    // ---- microphone
    [[nodiscard]] int setMicPower(const KxCore::MIC& mic, const KxCore::MIC_POWER& power);
    [[nodiscard]] int getMicPower(const KxCore::MIC& mic, KxCore::MIC_POWER& power);
    [[nodiscard]] int setPreampGain(const KxCore::MIC& mic, const int& gain);
    [[nodiscard]] int getPreampGain(const KxCore::MIC& mic, int& gain, int& min, int& max);
    [[nodiscard]] int setAttenuationPGAGain(const int& gain);
    [[nodiscard]] int getAttenuationPGAGain(int& gain, int& min, int& max) const;
    [[nodiscard]] int setMicTable(const KxCore::MIC_TABLE& table);
    [[nodiscard]] int getMicTable(KxCore::MIC_TABLE& table) const;

    // ---- the event thread's mirror of the device's own knobs (bit j of the
    // mask is channel j)
    void mirrorKnobPush(quint8 mask);
    void mirrorKnobValue(quint8 mask, quint8 value);
    // What the level meters of a mix scale with (mix 0's microphone follows mix 2).
    void meterRecords(KxCore::MIXER mixer, MixerVolume& volume, MixerMute& mute) const;

    // A mute record as the register's six bits (bit c = channel c).
    static quint8 muteBits(const MixerMute& record);

private:
    friend class KxCoreTestSeam;

    struct State
    {
        QMap<qint32, MixerVolume> volume;   // by mix
        QMap<qint32, MixerMute> mute;       // by mix
        qint32 lineOutSource = 1;
        qint32 speakerSource = 0;
        quint8 micConfig = 0;
        quint8 knobMicMixer = 0;            // MIXER_MIC
        quint8 knobMicSync = 0;             // MIXER_MIC_SYNC
        quint8 knobMixer = 0;               // MIXER
        bool knobBothMixers = true;
        quint8 speakerVolume = 0;
        quint8 lineOutVolume = 0;
        quint8 preampGain = 0;
        quint8 attenuationGain = 0;
    };

    [[nodiscard]] int writeSource(quint8 reg, const KxCore::MIXER& source, qint32 State::*cached);
    [[nodiscard]] int writeOutputVolume(quint8 reg, quint8 volume, quint8 State::*cached);
    [[nodiscard]] int readOutputVolume(quint8 reg, quint8 State::*cached, quint8& volume);
    [[nodiscard]] int setMixerVolumeInternal(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const quint8& volume);
    [[nodiscard]] int setMixerMuteInternal(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const bool& mute);
    [[nodiscard]] int setMicConfigInternal(quint8 config);
    [[nodiscard]] int setMicConfigBit(quint8 bit, bool on);
    // Device reads of the registers the caches start from.
    [[nodiscard]] int readByte(quint8 reg, quint8& value) const;
    [[nodiscard]] int getMixerVolumeInternal(KxCore::MIXER mixer, MixerVolume& volume) const;
    [[nodiscard]] int getMixerMuteInternal(KxCore::MIXER mixer, MixerMute& mute) const;
    // Cache updates of the mixes coupled to (mixer, channel).
    void cacheVolume(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const quint8& volume);
    void cacheMute(const KxCore::MIXER& mixer, const KxCore::MIXER_CHANNEL& channel, const bool& mute);
    template <class Apply, class Synced>
    void forKnobMixesLocked(quint8 mask, Apply apply, Synced synced);
    // The mixes whose cache follows a change of (mixer, channel); m_mutex held.
    QList<qint32> coupledMixersLocked(qint32 mixer, qint32 channel) const;

    const KxCommandEngine& m_engine;

    // Guards every cached setting of this component (the event thread writes
    // them too). Asynchronous commands may be queued while it is held, so that
    // the queue keeps the order of the cache changes; no synchronous command is
    // ever sent while it is held.
    mutable QMutex m_mutex;
    State m_state;
};

} // namespace KxSdk
