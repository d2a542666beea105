#pragma once
// The knob sub-interface of both models. It owns the knob objects, turns the
// core's knob reports into knobEvent (press state machine) and knobTurned
// (position or step), and carries the knob-related settings to the core in
// the calling thread (never through the device task thread):
//
// - ZD77: the hardware mixer (volume and mute per mix and channel, whole deck
//   nodes, monitor, mixer mode), the line-out, headphone and microphone
//   sources, and knob reporting on or off;
// - ZD44: each knob's range, step, mode, coupling and value.
//
// Results: 0 on success; -1 when refused without a device call (a firmware
// upgrade runs, no core, an argument out of range, a missing knob, a node
// without channel entries); -11 for a ZD44 operation on another model or a
// value write to a knob in relative mode; else the core's code, logged with
// the operation's signature. The stored sources, mixer mode and monitor
// follow successful calls only; they are not read back from the device.
//
// Mixes 0 and 1 reach the core's mixers through the mixer mode:
//   mode 0: channel 0 -> mixer 2, the others -> mixer 1;
//   mode 1: channel 0 of mix 1 -> mixer 1; channel 0 of mix 0 -> mixer 2
//           (and first mixer 0 while the monitor is on); the others -> the mix;
//   before a mode is set, or another mode: the mix.
//
// Two debounces keep the device's command queue short: percent volumes wait
// 100 ms after the last request, keeping one pending value per mix and
// channel; ZD44 knob values are buffered and only each knob's last value is
// written, 300 ms after the last one (Zd44KnobSettingValueManager).

#include "device/KxBasicPart.h"
#include "device/Zd44KnobButton.h"
#include "device/Zd77KnobButton.h"
#include "records/AudioMixerRecords.h"
#include "records/KxDeviceType.h"

#include "OrvUserMark.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QTimer>

class Zd44KnobSettingValueManager;

// The value of a knob turn: a position, or a step of +1 or -1.
using knobValueType = qint32;

class KxKnobInterface : public KxBasicPart
{
    Q_OBJECT
public:
    static constexpr int kMaxKnobs = 6;
    static constexpr int kVolumeDelayMs = 100;

    KxKnobInterface(KxSdk::KxCore* core, KxDeviceType type, KxDeviceInterface* owner);
    ~KxKnobInterface() override;

    // Creates `count` knobs of the model with ids 0..count-1; 7 or more are
    // refused with a critical line and nothing is created.
    bool init(int count);
    void uninit();
    int count() const;
    Zd77KnobButton* findZd77Knob(int id) const;
    Zd77KnobButton* findZd77Knob(Zd77KnobButton::TYPE type) const;
    Zd44KnobButton* findZd44Knob(int id) const;
    // Null for a number above 3.
    Zd44KnobButton* findZd44Knob(Zd44KnobButton::KNOB_NUM num) const;

    // ---- ZD77 mixer
    // One channel's volume step (0..20) of a mix; send false only updates the
    // core's cached values.
    int setMixerVolume(int mix, int channel, quint8 volume, bool send);
    // Percent volume, applied 100 ms after the last call; always 0.
    int setMixerVolume(int mix, int channel, int percent);
    // True while percent volumes wait for that deferred write.
    bool hasPendingVolumes() const { return !m_pendingVolumes.isEmpty(); }
    int setMixerMute(int mix, int channel, bool mute);
    int setMixerMute(int mix, int channel, bool mute, bool send);
    // Reads the mute flags of the channel's core mixer; a channel outside
    // 0..5 leaves `muted` as it was.
    int getMixerMute(int mix, int channel, bool& muted);
    int updateMixerMute();
    // Every channel entry's mute into the core's cache (nothing is sent).
    int setMixerMute(AudioMixer::PluginAudioMixerNode node);
    // A whole deck: channel 0 written at once, the other volumes cached and
    // sent in one update, then every mute flag in one update.
    int setMixerVolumeAndMute(AudioMixer::PluginAudioMixerNode node);
    // Mode 1 (dual mix) lets the knobs drive the deck's mixer; any other mode
    // both mixes.
    int setMixerMode(int mode, int deck);
    int enableMonitor(bool enable, int deck, bool muted);
    // The monitor of the node's channel 0, then that channel's volume to
    // mixer 0 (0 while the monitor is off or the channel muted).
    int enableMonitor(AudioMixer::PluginAudioMixerNode node, int deck);
    int enableMonitor(AudioMixer::PluginAudioMixerNode node);
    bool isMonitor() const;

    int setLineOutSource(Zd77KnobButton::MIXER mixer);
    int getLineOutSource() const;
    // Inverted result: FALSE ON SUCCESS, true when the call was refused or the
    // core failed. Callers test for failure with `if (setHeadphoneSource(m))`.
    bool setHeadphoneSource(Zd77KnobButton::MIXER mixer);
    int getHeadphoneSource() const;
    int setMicSource(AudioMixer::MicSource source);
    // The microphone mode of one mixer's microphone input; only mixer 2
    // updates the stored microphone source.
    int setMicMode(Zd77KnobButton::MIXER mixer, AudioMixer::MicSource source);
    int getMicSource() const;
    int enableKnob(bool enable);

    // ---- ZD44 knobs
    // Stored on the knob only; the next value write carries them.
    int setZd44KnobStepAndBound(Zd44KnobButton::KNOB_NUM num, quint16 step, int min, int max);
    // Writes the knob's value (within its minimum..maximum) with its step and
    // range; nothing is sent when the knob already holds it.
    int setZd44KnobValue(Zd44KnobButton::KNOB_NUM num, int value);
    // Buffers the value; the last one is written 300 ms after the last call.
    int setZd44KnobValue2Buffer(Zd44KnobButton::KNOB_NUM num, int value);
    int setZd44KnobMode(Zd44KnobButton::KNOB_NUM num, Zd44KnobButton::KNOB_MODE mode);
    int setZd44KnobSync(Zd44KnobButton::KNOB_NUM num, Zd44KnobButton::KNOB_NUM other);

    // The device volume step (0..20) of a percent; percents outside 0..100
    // count as their nearest bound.
    static quint8 percentToVolume(int percent);

signals:
    void knobEvent(int knobId, ClickableButton::Event event);
    void knobTurned(int knobId, knobValueType value);

public slots:
    void onKnobStatusChanged(quint8 status);
    void onKnobValueChanged(quint8 index, int value);
    void onClicked(ClickableButton::Event event);
    void onUpdateMixerVolume();
    void onZd44KnobValueWantUpdate(const QMap<int, int>& values);

private:
    struct PendingVolume
    {
        int mix = 0;
        int channel = 0;
        int percent = 0;
    };

    bool refused() const;
    // The core mixer of a mix and channel (see the top of this file); false
    // for a mix other than 0 and 1. `viaMixer0`: the setters write mixer 0
    // first while the monitor is on.
    bool coreMixerOf(int mix, int channel, int& mixer, bool& viaMixer0) const;
    // The core mixers a channel write of the setters goes to, in order: the
    // mapped one, preceded by mixer 0 while the monitor couples it; none
    // when refused.
    QList<int> channelTargets(int mix, int channel) const;

    void onZd77KnobValueChanged(int index, int value);
    void onZd44KnobValueChanged(int index, int value);
    void initZd77Knobs(int count);
    void initZd44Knobs(int count);
    ClickableButton* knobAt(int id) const;

    QList<Zd77KnobButton*> m_zd77Knobs;                     // owned
    QList<Zd44KnobButton*> m_zd44Knobs;                     // owned
    Zd44KnobSettingValueManager* m_pValueManager = nullptr;  // owned, ZD44 only
    qint32 m_lineOutSource = -1;
    qint32 m_headphoneSource = -1;
    qint32 m_micSource = -1;
    qint32 m_mixerMode = -1;
    bool m_monitor = false;
    QTimer m_volumeTimer;
    OrvUserMark::Held m_volumesMark; // the pending volumes are a user's
    QList<PendingVolume> m_pendingVolumes;  // one per mix and channel, in the order first asked
    KxDeviceType m_deviceType;
};
