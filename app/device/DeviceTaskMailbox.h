#pragma once
// The device task thread's mailbox of latest values: for every task id the
// kept value and a pending flag, and one EqItem per equaliser band. It is plain
// data without a lock; DeviceTaskThread guards it with its mailbox mutex and a
// pass works on the copy that take() hands out.

#include "device/EqItem.h"

#include "KxEffect.h"
#include "KxLedControl.h"
#include "OrvUserMark.h"

#include <QtCore/QVariant>

#include <array>

// Task ids of the device task thread and their payloads.
enum DeviceTaskId : int {
    TASK_LED_CONTROL = 1,       // KxSdk::LedControl of group 0, 7 or 12 (others are dropped)
    TASK_BACK_LIGHT = 2,        // int, the panel back light (low byte sent)
    TASK_HEADPHONE_SOURCE = 3,  // int, a KxSdk::KxCore::MIXER
    TASK_LINE_OUT_SOURCE = 4,   // int, a KxSdk::KxCore::MIXER
    TASK_HEADPHONE_VOLUME = 5,  // int, step 0-20
    TASK_LINE_OUT_VOLUME = 6,   // int, step 0-20
    TASK_MIC_GAINS = 7,         // list: attenuation gain, preamp gain (a missing item reads 0)
    TASK_ECHO_ENABLE = 8,       // bool
    TASK_ECHO = 9,              // KxEffect::Echo
    TASK_REVERB_ENABLE = 10,    // bool
    TASK_REVERB = 11,           // KxEffect::Reverb
    TASK_NOISE_GATE_ENABLE = 12,// bool
    TASK_NOISE_GATE = 13,       // KxEffect::NoiseGate
    TASK_DRC_ENABLE = 14,       // bool
    TASK_DRC = 15,              // list: stage 1, stage 2 (DynamicRangeCompression), make-up gain (int)
    TASK_EQ_ENABLE = 16,        // bool
    TASK_EQ_BAND = 17,          // list: band number 0-7, KxEffect::Equalizer
    TASK_VOICE_CHANGER = 18,    // int, a KxSdk::KxCore::VOICE_CHANGER
    TASK_SYSTEM_SOUND = 19,     // int, its low byte
};

// The LED groups the mailbox keeps, in the order a pass sends them.
enum DeviceTaskLedEntry : int { LED_ENTRY_KNOBS = 0, LED_ENTRY_KEYS = 1, LED_ENTRY_AROUND = 2, LED_ENTRY_COUNT = 3 };

struct DeviceTaskValues
{
    static constexpr int kIdCount = 20; // ids 1-19; index 0 unused
    static constexpr int kBandCount = 8;

    DeviceTaskValues();

    std::array<bool, kIdCount> pending{};            // ids 2-16, 18, 19 (1 and 17 have their own)
    std::array<bool, LED_ENTRY_COUNT> ledPending{};
    std::array<KxSdk::LedControl, LED_ENTRY_COUNT> leds;
    int backLight = 0;
    int headphoneSource = 0;
    int lineOutSource = 0;
    int headphoneVolume = 0;
    int lineOutVolume = 0;
    int attenuationGain = 0;
    int preampGain = 0;
    bool echoOn = true;
    KxEffect::Echo echo;
    bool reverbOn = true;
    KxEffect::Reverb reverb;
    bool noiseGateOn = true;
    KxEffect::NoiseGate noiseGate;
    bool drcOn = true;
    KxEffect::DynamicRangeCompression drcStage1;
    KxEffect::DynamicRangeCompression drcStage2;
    int makeUpGain = 0;
    bool eqOn = true;
    std::array<EqItem, kBandCount> bands; // item i holds band i; its changed flag is its pending flag
    int voiceChanger = 0;
    quint8 systemSound = 0;
    // Some task of the pass was kept while its sender answered a user: the
    // pass sends under the user's mark, and the user's output is held
    // (OrvUserMark::Hold) until the pass has sent it.
    OrvUserMark::Hold user;

    bool isPending(int id) const;
};

class DeviceTaskMailbox
{
public:
    // Keeps one task's value and raises its pending flag. False when nothing
    // was kept: an unknown id, an LED group other than 0, 7 and 12, a band
    // list shorter than two items or with a band outside 0-7, a compressor
    // list shorter than three items, or a band equal to what its item holds.
    bool store(int id, const QVariant& value);

    // Whether a pending flag or a changed band waits for a pass.
    bool hasWork() const;

    // A copy of every kept value and flag; afterwards every flag is lowered.
    // Bands marked for a resend come out changed.
    DeviceTaskValues take();

    // The bands in `mask` (bit i: band i) come out changed from the next
    // take(). The mark alone does not count as work, so a device that keeps
    // refusing does not make the worker spin.
    void markBandsForResend(quint8 mask);

    // The bands that have been stored at least once (bit i: band i).
    quint8 storedBands() const;

private:
    bool keep(int id, const QVariant& value);

    DeviceTaskValues m_values;
    quint8 m_resend = 0;
    quint8 m_stored = 0;
};
