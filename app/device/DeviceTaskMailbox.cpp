/*
 * Turns a stream of task values into the latest state plus flags saying what is new. A sender's
 * value goes through store() to keep(), which checks the payload, overwrites the kept value and
 * raises a flag; take() hands the worker a copy and lowers the flags. Values outlive their flags,
 * so a later pass still sees, for example, the last equaliser switch. LED groups and equaliser
 * bands carry flags of their own beside the array indexed by task id.
 */
#include "device/DeviceTaskMailbox.h"

#include "OrvUserMark.h"

#include "device/DeviceMetaTypes.h"

namespace {

// The mailbox entry of an LED group; -1 for a group it does not keep.
int ledEntryOf(qint32 group)
{
    // The entry is an array slot and also the place in the sending order: group 7 gives slot 1,
    // sent after slot 0 and before slot 2.
    switch (group) {
    case 0: return LED_ENTRY_KNOBS;
    case 7: return LED_ENTRY_KEYS;
    case 12: return LED_ENTRY_AROUND;
    default: return -1;
    }
}

} // namespace

DeviceTaskValues::DeviceTaskValues()
{
    // Nothing is kept for a group before its first control: 13 names no group.
    for (KxSdk::LedControl& led : leds)
        led.group = 13;
    for (int i = 0; i < kBandCount; ++i) {
        bands[size_t(i)].setBand(KxEffect::Equalizer::BAND(i));
        // setBand raises the flag for every band but BAND_0, so it is lowered here; otherwise a
        // new mailbox would report work before any task came.
        bands[size_t(i)].setChanged(false);
    }
}

bool DeviceTaskValues::isPending(int id) const
{
    // Ids 1 and 17 read false even when an LED or a band waits, because keep() never raises their
    // flags here.
    return id > 0 && id < kIdCount && pending[size_t(id)];
}

bool DeviceTaskMailbox::store(int id, const QVariant& value)
{
    // The first mark taken stays for the whole pass; later tasks do not replace it.
    const bool kept = keep(id, value);
    // A task kept for a user makes its pass the user's (OrvUserMark).
    if (kept && !m_values.user)
        m_values.user = OrvUserMark::Hold::ofCaller(false);
    return kept;
}

bool DeviceTaskMailbox::keep(int id, const QVariant& value)
{
    DeviceTaskValues& v = m_values;
    switch (id) {
    case TASK_LED_CONTROL: {
        // A payload of another type is no control of any kept group.
        if (value.metaType() != QMetaType::fromType<KxSdk::LedControl>())
            return false;
        const KxSdk::LedControl control = value.value<KxSdk::LedControl>();
        const int entry = ledEntryOf(control.group);
        if (entry < 0)
            return false;
        v.leds[size_t(entry)] = control;
        v.ledPending[size_t(entry)] = true;
        return true;
    }
    case TASK_BACK_LIGHT: v.backLight = value.toInt(); break;
    case TASK_HEADPHONE_SOURCE: v.headphoneSource = value.toInt(); break;
    case TASK_LINE_OUT_SOURCE: v.lineOutSource = value.toInt(); break;
    case TASK_HEADPHONE_VOLUME: v.headphoneVolume = value.toInt(); break;
    case TASK_LINE_OUT_VOLUME: v.lineOutVolume = value.toInt(); break;
    case TASK_MIC_GAINS: {
        const QVariantList gains = value.toList();
        v.attenuationGain = gains.value(0).toInt();
        v.preampGain = gains.value(1).toInt();
        break;
    }
    case TASK_ECHO_ENABLE: v.echoOn = value.toBool(); break;
    case TASK_ECHO: v.echo = value.value<KxEffect::Echo>(); break;
    case TASK_REVERB_ENABLE: v.reverbOn = value.toBool(); break;
    case TASK_REVERB: v.reverb = value.value<KxEffect::Reverb>(); break;
    case TASK_NOISE_GATE_ENABLE: v.noiseGateOn = value.toBool(); break;
    case TASK_NOISE_GATE: v.noiseGate = value.value<KxEffect::NoiseGate>(); break;
    case TASK_DRC_ENABLE: v.drcOn = value.toBool(); break;
    case TASK_DRC: {
        const QVariantList drc = value.toList();
        // Checked before anything is written, so a short list leaves the kept compressor values as
        // they were.
        if (drc.size() < 3)
            return false;
        v.drcStage1 = drc.at(0).value<KxEffect::DynamicRangeCompression>();
        v.drcStage2 = drc.at(1).value<KxEffect::DynamicRangeCompression>();
        v.makeUpGain = drc.at(2).toInt();
        break;
    }
    case TASK_EQ_ENABLE: v.eqOn = value.toBool(); break;
    case TASK_EQ_BAND: {
        const QVariantList band = value.toList();
        if (band.size() < 2)
            return false;
        bool ok = false;
        const int number = band.at(0).toInt(&ok);
        if (!ok || number < 0 || number >= DeviceTaskValues::kBandCount)
            return false;
        EqItem& item = v.bands[size_t(number)];
        // The flag is lowered for a moment so that setItem shows whether this value differs, then
        // an earlier change still waiting is put back. If band 3 goes from gain 2 to 4 and 4 comes
        // again before a pass, the second call returns false but the band stays pending.
        const bool wasChanged = item.isChanged();
        item.setChanged(false);
        item.setItem(KxEffect::Equalizer::BAND(number), band.at(1).value<KxEffect::Equalizer>());
        const bool differs = item.isChanged();
        item.setChanged(wasChanged || differs);
        // Set even when the value equals the default, so a resend covers the band: band 3 sets
        // 0x08.
        m_stored |= quint8(1u << number);
        return differs;
    }
    case TASK_VOICE_CHANGER: v.voiceChanger = value.toInt(); break;
    case TASK_SYSTEM_SOUND: v.systemSound = quint8(value.toInt() & 0xFF); break;
    default:
        return false;
    }
    v.pending[size_t(id)] = true;
    return true;
}

bool DeviceTaskMailbox::hasWork() const
{
    for (int id = 1; id < DeviceTaskValues::kIdCount; ++id)
        if (m_values.pending[size_t(id)])
            return true;
    for (bool led : m_values.ledPending)
        if (led)
            return true;
    for (const EqItem& item : m_values.bands)
        if (item.isChanged())
            return true;
    return false;
}

DeviceTaskValues DeviceTaskMailbox::take()
{
    // The copy is taken before the flags are lowered. Resend marks go into the copy alone, so the
    // mailbox itself holds no changed band afterwards.
    DeviceTaskValues copy = m_values;
    for (int i = 0; i < DeviceTaskValues::kBandCount; ++i)
        if (m_resend & (1u << i))
            copy.bands[size_t(i)].setChanged(true);
    m_resend = 0;
    m_values.pending.fill(false);
    m_values.ledPending.fill(false);
    m_values.user = OrvUserMark::Hold();
    for (EqItem& item : m_values.bands)
        item.setChanged(false);
    return copy;
}

void DeviceTaskMailbox::markBandsForResend(quint8 mask)
{
    // Marks add up until the next take() clears them.
    m_resend |= mask;
}

quint8 DeviceTaskMailbox::storedBands() const
{
    return m_stored;
}
