// Facade operations of the device settings: each checks the connected model
// (-11 without device traffic) and forwards to the private object.

#include "KxCore.h"

#include "KxCorePrivate.h"
#include "KxDeviceControl.h"
#include "KxEffectChain.h"
#include "KxG2Registers.h"
#include "KxKnobsLeds.h"
#include "KxMixer.h"

namespace KxSdk {

#define ZD77_ONLY if (!is(MODEL_ZD77)) return KxResult::Unsupported
#define ZD77L_ONLY if (!is(MODEL_ZD77L)) return KxResult::Unsupported

// ---------------------------------------------------------------- panel and power
int KxCore::turnOffPanel() { return d->device().turnOffPanel(); }
int KxCore::turnOnPanel() { return d->device().turnOnPanel(); }
int KxCore::setBackLight(quint8 level) { return d->device().setBackLight(level); }
int KxCore::getBackLight(quint8& level, quint8& min, quint8& max) const { return d->device().getBackLight(level, min, max); }
int KxCore::setPowerSaving(const bool& enable, const quint8& timeout) { return d->device().setPowerSaving(enable, timeout); }
int KxCore::getPowerSaving(bool& enable, quint8& timeout) const { return d->device().getPowerSaving(enable, timeout); }
int KxCore::startPowerSaving() const { return d->device().startPowerSaving(); }
int KxCore::stopPowerSaving() const { return d->device().stopPowerSaving(); }
int KxCore::showDeviceOpening() const { return d->device().showDeviceOpening(); }

// ---------------------------------------------------------------- microphone
int KxCore::setMicPower(const MIC& mic, const MIC_POWER& power) { return d->setMicPower(mic, power); }
int KxCore::getMicPower(const MIC& mic, MIC_POWER& power) { return d->getMicPower(mic, power); }
int KxCore::setPreampGain(const MIC& mic, const int& gain) { return d->setPreampGain(mic, gain); }
int KxCore::getPreampGain(const MIC& mic, int& gain, int& min, int& max) { return d->getPreampGain(mic, gain, min, max); }
int KxCore::setAttenuationPGAGain(const int& gain) { ZD77_ONLY; return d->mixer().setAttenuationPGAGain(gain); }
int KxCore::getAttenuationPGAGain(int& gain, int& min, int& max) const { ZD77_ONLY; return d->mixer().getAttenuationPGAGain(gain, min, max); }
int KxCore::setMicTable(const MIC_TABLE& table) { ZD77_ONLY; return d->mixer().setMicTable(table); }
int KxCore::getMicTable(MIC_TABLE& table) const { ZD77_ONLY; return d->mixer().getMicTable(table); }

// ---------------------------------------------------------------- device-control switches
int KxCore::setMCoreIspEnable(const bool& enable) { ZD77_ONLY; return d->device().setMCoreIspEnable(enable); }
int KxCore::getMCoreIspEnable(bool& enable) const { ZD77_ONLY; return d->device().getMCoreIspEnable(enable); }
int KxCore::setCheckXmosEnable(const bool& enable) { ZD77_ONLY; return d->device().setCheckXmosEnable(enable); }
int KxCore::getCheckXmosEnable(bool& enable) const { ZD77_ONLY; return d->device().getCheckXmosEnable(enable); }

// ---------------------------------------------------------------- mixer and routing
int KxCore::setLineOutSource(const MIXER& source) { ZD77_ONLY; return d->mixer().setLineOutSource(source); }
int KxCore::getLineOutSource(MIXER& source) { ZD77_ONLY; return d->mixer().getLineOutSource(source); }
int KxCore::setLineOutVolume(quint8 volume) { ZD77_ONLY; return d->mixer().setLineOutVolume(volume); }
int KxCore::getLineOutVolume(quint8& volume) { ZD77_ONLY; return d->mixer().getLineOutVolume(volume); }
int KxCore::setSpeakerSource(const MIXER& source) { ZD77_ONLY; return d->mixer().setSpeakerSource(source); }
int KxCore::getSpeakerSource(MIXER& source) { ZD77_ONLY; return d->mixer().getSpeakerSource(source); }
int KxCore::setSpeakerVolume(quint8 volume) { ZD77_ONLY; return d->mixer().setSpeakerVolume(volume); }
int KxCore::getSpeakerVolume(quint8& volume) { ZD77_ONLY; return d->mixer().getSpeakerVolume(volume); }
int KxCore::setMixerVolume(const MIXER& mixer, const MIXER_CHANNEL& channel, const quint8& volume, const bool& send)
{
    ZD77_ONLY;
    return d->mixer().setMixerVolume(mixer, channel, volume, send);
}
int KxCore::updateMixerVolume(const MIXER& mixer) { ZD77_ONLY; return d->mixer().updateMixerVolume(mixer); }
int KxCore::getMixerVolume(const MIXER& mixer, MixerVolume& volume) { ZD77_ONLY; return d->mixer().getMixerVolume(mixer, volume); }
int KxCore::getMixerVolumeMax(MixerVolume& volume) { ZD77_ONLY; return d->mixer().getMixerVolumeMax(volume); }
int KxCore::getMixerVolumeMin(MixerVolume& volume) { ZD77_ONLY; return d->mixer().getMixerVolumeMin(volume); }
int KxCore::setMixerMute(const MIXER& mixer, const MIXER_CHANNEL& channel, const bool& mute, const bool& send)
{
    ZD77_ONLY;
    return d->mixer().setMixerMute(mixer, channel, mute, send);
}
int KxCore::updateMixerMute(const MIXER& mixer) { ZD77_ONLY; return d->mixer().updateMixerMute(mixer); }
int KxCore::updateMixerMute() { ZD77_ONLY; return d->mixer().updateMixerMute(); }
int KxCore::getMixerMute(const MIXER& mixer, MixerMute& mute) { ZD77_ONLY; return d->mixer().getMixerMute(mixer, mute); }
int KxCore::getMixerLevel(MixerLevel& level) { ZD77_ONLY; return d->mixer().getMixerLevel(level); }
int KxCore::getMixerLevelMax(MixerLevel& level) { ZD77_ONLY; return d->mixer().getMixerLevelMax(level); }
int KxCore::getMixerLevelMin(MixerLevel& level) { ZD77_ONLY; return d->mixer().getMixerLevelMin(level); }
int KxCore::setMixerLevelEnable(bool enable)
{
    if (is(MODEL_ZD77L))
        return KxResult::Unsupported;
    return d->device().setMixerLevelEnable(enable);
}
int KxCore::setKnobControl(const MIXER& mixer, const bool& both) { ZD77_ONLY; return d->mixer().setKnobControl(mixer, both); }
int KxCore::getKnobControl(MIXER& mixer, bool& both) { ZD77_ONLY; return d->mixer().getKnobControl(mixer, both); }
int KxCore::setKnobControl(const MIXER_MIC& mixer, const MIXER_MIC_SYNC& sync) { ZD77_ONLY; return d->mixer().setKnobControl(mixer, sync); }
int KxCore::getKnobControl(MIXER_MIC& mixer, MIXER_MIC_SYNC& sync) { ZD77_ONLY; return d->mixer().getKnobControl(mixer, sync); }
int KxCore::setKnobControl(const MIXER_MIC& mixer, const MIC_MODE& mode) { ZD77_ONLY; return d->mixer().setKnobControl(mixer, mode); }
int KxCore::getKnobControl(const MIXER_MIC& mixer, MIC_MODE& mode) { ZD77_ONLY; return d->mixer().getKnobControl(mixer, mode); }
int KxCore::enableKnob(const bool& enable) { ZD77_ONLY; return d->mixer().enableKnob(enable); }

// ---------------------------------------------------------------- microphone effects
int KxCore::setEchoEnable(const bool& enable) { ZD77_ONLY; return d->effects().setEchoEnable(enable); }
int KxCore::getEchoEnable(bool& enable) const { ZD77_ONLY; return d->effects().getEchoEnable(enable); }
int KxCore::setEcho(const KxEffect::Echo& echo) { ZD77_ONLY; return d->effects().setEcho(echo); }
int KxCore::getEcho(KxEffect::Echo& echo) const { ZD77_ONLY; return d->effects().getEcho(echo); }
int KxCore::getEchoMax(KxEffect::Echo& echo) const { ZD77_ONLY; return d->effects().getEchoMax(echo); }
int KxCore::getEchoMin(KxEffect::Echo& echo) const { ZD77_ONLY; return d->effects().getEchoMin(echo); }
int KxCore::setReverbEnable(const bool& enable) { ZD77_ONLY; return d->effects().setReverbEnable(enable); }
int KxCore::getReverbEnable(bool& enable) const { ZD77_ONLY; return d->effects().getReverbEnable(enable); }
int KxCore::setReverb(const KxEffect::Reverb& reverb) { ZD77_ONLY; return d->effects().setReverb(reverb); }
int KxCore::getReverb(KxEffect::Reverb& reverb) const { ZD77_ONLY; return d->effects().getReverb(reverb); }
int KxCore::getReverbMax(KxEffect::Reverb& reverb) const { ZD77_ONLY; return d->effects().getReverbMax(reverb); }
int KxCore::getReverbMin(KxEffect::Reverb& reverb) const { ZD77_ONLY; return d->effects().getReverbMin(reverb); }
int KxCore::setNoiseGateEnable(const bool& enable) { ZD77_ONLY; return d->effects().setNoiseGateEnable(enable); }
int KxCore::getNoiseGateEnable(bool& enable) const { ZD77_ONLY; return d->effects().getNoiseGateEnable(enable); }
int KxCore::setNoiseGate(const KxEffect::NoiseGate& gate) { ZD77_ONLY; return d->effects().setNoiseGate(gate); }
int KxCore::getNoiseGate(KxEffect::NoiseGate& gate) const { ZD77_ONLY; return d->effects().getNoiseGate(gate); }
int KxCore::getNoiseGateMax(KxEffect::NoiseGate& gate) const { ZD77_ONLY; return d->effects().getNoiseGateMax(gate); }
int KxCore::getNoiseGateMin(KxEffect::NoiseGate& gate) const { ZD77_ONLY; return d->effects().getNoiseGateMin(gate); }
int KxCore::setDRCEnable(const bool& enable) { ZD77_ONLY; return d->effects().setDRCEnable(enable); }
int KxCore::getDRCEnable(bool& enable) const { ZD77_ONLY; return d->effects().getDRCEnable(enable); }
int KxCore::setDRC(const KxEffect::DynamicRangeCompression& first, const KxEffect::DynamicRangeCompression& second,
                   const int& gain)
{
    ZD77_ONLY;
    return d->effects().setDRC(first, second, gain);
}
int KxCore::getDRC(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                   int& gain) const
{
    ZD77_ONLY;
    return d->effects().getDRC(first, second, gain);
}
int KxCore::getDRCMax(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                      int& gain) const
{
    ZD77_ONLY;
    return d->effects().getDRCMax(first, second, gain);
}
int KxCore::getDRCMin(KxEffect::DynamicRangeCompression& first, KxEffect::DynamicRangeCompression& second,
                      int& gain) const
{
    ZD77_ONLY;
    return d->effects().getDRCMin(first, second, gain);
}
int KxCore::setEQEnable(const bool& enable) { ZD77_ONLY; return d->effects().setEQEnable(enable); }
int KxCore::getEQEnable(bool& enable) const { ZD77_ONLY; return d->effects().getEQEnable(enable); }
int KxCore::setEQ(const KxEffect::Equalizer::BAND& band, const KxEffect::Equalizer& eq, const bool& send)
{
    ZD77_ONLY;
    return d->effects().setEQ(band, eq, send);
}
int KxCore::getEQ(const KxEffect::Equalizer::BAND& band, KxEffect::Equalizer& eq) const { ZD77_ONLY; return d->effects().getEQ(band, eq); }
int KxCore::getEQMax(KxEffect::Equalizer& eq) const { ZD77_ONLY; return d->effects().getEQMax(eq); }
int KxCore::getEQMin(KxEffect::Equalizer& eq) const { ZD77_ONLY; return d->effects().getEQMin(eq); }
int KxCore::updateAllEQ() { ZD77_ONLY; return d->effects().updateAllEQ(); }
int KxCore::setVoiceChanger(const VOICE_CHANGER& preset) { ZD77_ONLY; return d->effects().setVoiceChanger(preset); }
int KxCore::setSystemSoundPlay(const quint8& sound) { ZD77_ONLY; return d->effects().setSystemSoundPlay(sound); }

// ---------------------------------------------------------------- knobs and LEDs
int KxCore::setKnobSync(KNOB knob, KNOB target) { ZD77L_ONLY; return d->knobs().setKnobSync(knob, target); }
int KxCore::getKnobSync(KNOB knob, KNOB& target) { ZD77L_ONLY; return d->knobs().getKnobSync(knob, target); }
int KxCore::setKnobMode(KNOB knob, KNOB_MODE mode) { ZD77L_ONLY; return d->knobs().setKnobMode(knob, mode); }
int KxCore::getKnobMode(KNOB knob, KNOB_MODE& mode) { ZD77L_ONLY; return d->knobs().getKnobMode(knob, mode); }
int KxCore::setKnob(KNOB knob, unsigned short value, unsigned short step, unsigned short max)
{
    ZD77L_ONLY;
    return d->knobs().setKnob(knob, value, step, 0, max);
}
int KxCore::getKnob(KNOB knob, unsigned short& value, unsigned short& step, unsigned short& max)
{
    ZD77L_ONLY;
    unsigned short min = 0;
    return d->knobs().getKnob(knob, value, step, min, max);
}
int KxCore::setG2KnobLedLevel(KNOB knob, unsigned short level) { return d->knobs().setKnob(knob, level, 1, 0, 10); }
int KxCore::getG2KnobLedLevel(KNOB knob, unsigned short& level)
{
    unsigned short step = 0, min = 0, max = 0;
    return d->knobs().getKnob(knob, level, step, min, max);
}
int KxCore::setLedControl(const LedControl& control) { return d->knobs().setLedControl(control); }

// ---------------------------------------------------------------- ZD77G2 settings
int KxCore::setG2ChannelSetting(const UAC_CHANNEL& channel, const UAC_TYPE& type) { return d->g2().setG2ChannelSetting(channel, type); }
int KxCore::updateG2ChannelSetting() { return d->g2().updateG2ChannelSetting(); }
int KxCore::getG2ChannelSetting(const UAC_CHANNEL& channel, UAC_TYPE& type) { return d->g2().getG2ChannelSetting(channel, type); }
int KxCore::setG2MicMode(const G2_MIC_MODE& mode) { return d->g2().setG2MicMode(mode); }
int KxCore::getG2MicMode(G2_MIC_MODE& mode) { return d->g2().getG2MicMode(mode); }
int KxCore::setG2MixerRouting(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, bool enable) { return d->g2().setG2MixerRouting(mixer, channel, enable); }
int KxCore::updateG2MixerRouting() { return d->g2().updateG2MixerRouting(); }
int KxCore::getG2MixerRouting(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, bool& enable) { return d->g2().getG2MixerRouting(mixer, channel, enable); }
bool KxCore::isG2ValidRouting(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel) { return d->g2().isG2ValidRouting(mixer, channel); }
int KxCore::setG2MixerVolume(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, unsigned char volume) { return d->g2().setG2MixerVolume(mixer, channel, volume); }
int KxCore::updateG2MixerVolume() { return d->g2().updateG2MixerVolume(); }
int KxCore::getG2MixerVolume(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, unsigned char& volume) { return d->g2().getG2MixerVolume(mixer, channel, volume); }
int KxCore::setG2MixerMute(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, bool mute) { return d->g2().setG2MixerMute(mixer, channel, mute); }
int KxCore::updateG2MixerMute() { return d->g2().updateG2MixerMute(); }
int KxCore::getG2MixerMute(const G2_MIXER& mixer, const G2_MIXER_CHANNEL& channel, bool& mute) { return d->g2().getG2MixerMute(mixer, channel, mute); }
int KxCore::setG2PhoneOutSource(const G2_MIXER& source) { return d->g2().setG2PhoneOutSource(source); }
int KxCore::getG2PhoneOutSource(G2_MIXER& source) { return d->g2().getG2PhoneOutSource(source); }
int KxCore::setG2LineOutSource(const G2_MIXER& source) { return d->g2().setG2LineOutSource(source); }
int KxCore::getG2LineOutSource(G2_MIXER& source) { return d->g2().getG2LineOutSource(source); }
int KxCore::setG2OutputVolume(const G2_OUTPUT_VOLUME& output, unsigned char volume) { return d->g2().setG2OutputVolume(output, volume); }
int KxCore::updateG2OutputVolume() { return d->g2().updateG2OutputVolume(); }
int KxCore::getG2OutputVolume(const G2_OUTPUT_VOLUME& output, unsigned char& volume) { return d->g2().getG2OutputVolume(output, volume); }
int KxCore::setG2OutputMute(const G2_OUTPUT_VOLUME& output, bool mute) { return d->g2().setG2OutputMute(output, mute); }
int KxCore::updateG2OutputMute() { return d->g2().updateG2OutputMute(); }
int KxCore::getG2OutputMute(const G2_OUTPUT_VOLUME& output, bool& mute) { return d->g2().getG2OutputMute(output, mute); }
int KxCore::setG2KnobControl(const G2_KNOB& knob, const G2_KNOB_CONTROL& control) { return d->g2().setG2KnobControl(knob, control); }
int KxCore::updateG2KnobControl() { return d->g2().updateG2KnobControl(); }
int KxCore::getG2KnobControl(const G2_KNOB& knob, G2_KNOB_CONTROL& control) { return d->g2().getG2KnobControl(knob, control); }
int KxCore::setG2KnobGroupMainMixer(const G2_MIXER_CHANNEL& channel, const G2_MIXER& mixer) { return d->g2().setG2KnobGroupMainMixer(channel, mixer); }
int KxCore::updateG2KnobGroupMainMixer() { return d->g2().updateG2KnobGroupMainMixer(); }
int KxCore::getG2KnobGroupMainMixer(const G2_MIXER_CHANNEL& channel, G2_MIXER& mixer) { return d->g2().getG2KnobGroupMainMixer(channel, mixer); }
int KxCore::setG2KnobGroupOtherMixer(const G2_MIXER_CHANNEL& channel, const G2_MIXER& mixer, bool enable) { return d->g2().setG2KnobGroupOtherMixer(channel, mixer, enable); }
int KxCore::updateG2KnobGroupOtherMixer() { return d->g2().updateG2KnobGroupOtherMixer(); }
int KxCore::getG2KnobGroupOtherMixer(const G2_MIXER_CHANNEL& channel, const G2_MIXER& mixer, bool& enable) { return d->g2().getG2KnobGroupOtherMixer(channel, mixer, enable); }
MixerVolume KxCore::convertG2VolumeToMixerVolume(const G2_MIXER& mixer) { return d->g2().convertG2VolumeToMixerVolume(mixer); }
MixerMute KxCore::convertG2MuteToMixerMute(const G2_MIXER& mixer) { return d->g2().convertG2MuteToMixerMute(mixer); }

#undef ZD77_ONLY
#undef ZD77L_ONLY

} // namespace KxSdk
