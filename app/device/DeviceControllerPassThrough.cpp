// The device controller's guarded pass-throughs: each forwards to the
// sub-interface of the connected model, or answers false, -1 or nothing when
// the model lacks it.

#include "device/DeviceController.h"

#include "device/BackgroundSetting.h"
#include "device/DeviceLog.h"
#include "device/KxAudioEffectInterface.h"
#include "device/KxHotKeyWidgetInterface.h"
#include "device/KxKnobInterface.h"
#include "device/KxLedInterface.h"
#include "device/KxMicInterface.h"
#include "device/KxScreen.h"

bool DeviceController::hasButtonInterface() const { return m_buttons != nullptr; }
// True only means that the screen calls get past their first guard; there may still be no panel at
// index 0.
bool DeviceController::hasScreenInterface() const { return m_screen != nullptr; }
bool DeviceController::hasKnobInterface() const { return m_knobs != nullptr; }
bool DeviceController::hasLedInterface() const { return m_leds != nullptr; }
bool DeviceController::hasAudioEffectInterface() const { return m_audioEffects != nullptr; }
bool DeviceController::hasKxMicInterface() const { return m_mic != nullptr; }

// ---- Microphone ---------------------------------------------------------------

bool DeviceController::setSampleRate(const KxSdk::AudioFormat* format)
{
    // False stands for both a missing microphone interface and a refusal by it. A caller that has
    // to tell them apart asks hasKxMicInterface first.
    return m_mic && m_mic->setSampleRate(format);
}

bool DeviceController::getSampleRate(KxSdk::AudioFormat* format)
{
    // Without a microphone interface the format is left as the caller passed it, so it may be read
    // only after a true answer.
    return m_mic && m_mic->getSampleRate(format);
}

bool DeviceController::setMicType(AudioMixer::MicType type)
{
    return m_mic && m_mic->setMicType(type);
}

bool DeviceController::setPGAGain(int attenuation, int preamp)
{
    return m_mic && m_mic->setPGAGain(attenuation, preamp);
}

bool DeviceController::getAudioFormats(QList<KxSdk::AudioFormat>& formats) const
{
    // The list is not cleared when the interface is missing; entries it held before the call are
    // still there after a false answer.
    return m_mic && m_mic->getAudioFormats(formats);
}

bool DeviceController::setMixerLevelEnable(bool enable)
{
    return m_mic && m_mic->setMixerLevelEnable(enable);
}

// ---- Screen -------------------------------------------------------------------

void DeviceController::setPowerSaving(KxScreen*& screen, int seconds)
{
    // The caller's pointer is refreshed as a side effect, before the panel gets the value. If the
    // lookup finds no panel, the pointer becomes null and the setting is dropped.
    if (KxScreen* first = takeFirstScreen(screen))
        first->setPowerSaving(seconds);
}

void DeviceController::pushFrameBuffer(KxScreen*& screen, const QByteArray& frame)
{
    if (KxScreen* first = takeFirstScreen(screen))
        first->pushFrameBuffer(frame);
}

void DeviceController::setBrightness(KxScreen*& screen, unsigned char value)
{
    if (KxScreen* first = takeFirstScreen(screen))
        first->setBrightness(value);
}

void DeviceController::setBackgroundSetting(KxScreen*& screen, const BackgroundSetting& setting)
{
    if (KxScreen* first = takeFirstScreen(screen))
        first->setBackgroundSetting(setting);
}

// Two kinds of null answer differ in what they leave behind. Without a screen interface `out`
// keeps its old value, which may be a panel found earlier; with the interface but no panel at
// index 0, `out` itself is set to null. Callers should therefore go by the returned pointer, as
// the setters above do, and not by `out`.
KxScreen* DeviceController::takeFirstScreen(KxScreen*& out) const
{
    if (!m_screen)
        return nullptr;
    out = m_screen->findScreen(0);
    return out;
}

void DeviceController::setGridRuleThenFindFirstScreen(KxScreen*& screen, int columns, int rows)
{
    if (!m_screen)
        return;
    // The rule goes to the screen interface, not to one panel, and is set even if no panel is
    // found afterwards. The lookup comes second, so the caller receives the panel as it stands
    // under the new rule, or null.
    m_screen->setGridRule(columns, rows);
    screen = m_screen->findScreen(0);
}

bool DeviceController::getGridRule(int& columns, int& rows) const
{
    // Uses firstScreen because there is no caller's pointer to refresh here, unlike in the setters
    // that go through takeFirstScreen.
    KxScreen* screen = firstScreen();
    if (!screen)
        return false;
    screen->getGridRule(columns, rows);
    return true;
}

void DeviceController::turnOffPanel()
{
    if (KxScreen* screen = firstScreen())
        screen->turnOffPanel();
}

// ---- LEDs ---------------------------------------------------------------------

void DeviceController::setLeds(const KxLedsGroupSetting& group, bool force)
{
    // Without an LED interface the request is dropped silently and is not kept for a later
    // connection.
    if (m_leds)
        m_leds->setLeds(group, force);
}

void DeviceController::setKnobLeds(const KxLedsGroupSetting& group)
{
    if (m_leds)
        m_leds->setKnobLeds(group);
}

void DeviceController::setFwUpdateLeds()
{
    if (m_leds)
        m_leds->setFwUpdateLeds();
}

void DeviceController::restoreInterfaceDefaultSetting()
{
    // Only the LED interface is reset, in spite of the general name; this call does not touch the
    // screen, knobs or audio effects.
    if (m_leds)
        m_leds->restoreDefaultSetting();
}

// ---- Audio effects and volumes ------------------------------------------------

bool DeviceController::setEchoEnable(bool enable)
{
    return m_audioEffects && m_audioEffects->setEchoEnable(enable);
}

bool DeviceController::setEcho(const KxEffect::Echo& echo)
{
    return m_audioEffects && m_audioEffects->setEcho(echo);
}

bool DeviceController::setReverbEnable(bool enable)
{
    return m_audioEffects && m_audioEffects->setReverbEnable(enable);
}

bool DeviceController::setReverb(const KxEffect::Reverb& reverb)
{
    return m_audioEffects && m_audioEffects->setReverb(reverb);
}

bool DeviceController::setNoiseGateEnable(bool enable)
{
    return m_audioEffects && m_audioEffects->setNoiseGateEnable(enable);
}

bool DeviceController::setNoiseGate(const KxEffect::NoiseGate& gate)
{
    return m_audioEffects && m_audioEffects->setNoiseGate(gate);
}

bool DeviceController::setDRCEnable(bool enable)
{
    return m_audioEffects && m_audioEffects->setDRCEnable(enable);
}

bool DeviceController::setDRC(const KxEffect::DynamicRangeCompression& stage1,
                              const KxEffect::DynamicRangeCompression& stage2, int makeUpGain)
{
    // Both stages and the make-up gain travel in one call, so a caller changing one of them has to
    // supply the other two as well.
    return m_audioEffects && m_audioEffects->setDRC(stage1, stage2, makeUpGain);
}

bool DeviceController::setEQEnable(bool enable)
{
    return m_audioEffects && m_audioEffects->setEQEnable(enable);
}

bool DeviceController::setEQ(KxEffect::Equalizer::BAND band, const KxEffect::Equalizer& values)
{
    return m_audioEffects && m_audioEffects->setEQ(band, values);
}

void DeviceController::setAudioEffectEQ(QList<KxEffect::Equalizer> bands)
{
    // An empty list gives 0 and sends nothing. Three entries set bands 0 to 2 and make no call for
    // bands 3 to 7; of ten entries the last two are ignored.
    const qsizetype count = std::min<qsizetype>(bands.size(), 8);
    for (qsizetype i = 0; i < count; ++i) {
        if (m_audioEffects)
            m_audioEffects->setEQ(KxEffect::Equalizer::BAND(i), bands.at(i));
    }
}

int DeviceController::getHeadphoneVolume(unsigned char& step)
{
    // On the -1 of a missing interface `step` is not written, so the result has to be checked
    // before the step is used.
    return m_audioEffects ? m_audioEffects->getHeadphoneVolume(step) : -1;
}

int DeviceController::setHeadphoneVolume(int percent)
{
    return m_audioEffects ? m_audioEffects->setHeadphoneVolume(percent) : -1;
}

int DeviceController::getLineOutVolume(unsigned char& step)
{
    return m_audioEffects ? m_audioEffects->getLineOutVolume(step) : -1;
}

int DeviceController::setLineOutVolume(int percent)
{
    return m_audioEffects ? m_audioEffects->setLineOutVolume(percent) : -1;
}

KxAudioEffectInterface::VolumeRead
DeviceController::readOutputVolumes(std::function<void(const KxAudioEffectInterface::OutputVolumes&)> done)
{
    // The callback is moved into the interface. On the Refused answer given here it is dropped
    // without being called, so a caller must not wait for it after that.
    return m_audioEffects ? m_audioEffects->readOutputVolumes(std::move(done))
                          : KxAudioEffectInterface::VolumeRead::Refused;
}

// ---- Knobs and the hardware mixer ---------------------------------------------

bool DeviceController::setHeadphoneSource(Zd77KnobButton::MIXER mixer)
{
    // Answers a bool, while the line-out and microphone calls below answer an int with -1 for a
    // missing interface. The two must not be tested alike, since -1 converts to true.
    return m_knobs && m_knobs->setHeadphoneSource(mixer);
}

int DeviceController::setLineOutSource(Zd77KnobButton::MIXER mixer)
{
    return m_knobs ? m_knobs->setLineOutSource(mixer) : -1;
}

int DeviceController::setMicSource(AudioMixer::MicSource source)
{
    return m_knobs ? m_knobs->setMicSource(source) : -1;
}

int DeviceController::setMicMode(Zd77KnobButton::MIXER mixer, AudioMixer::MicSource source)
{
    return m_knobs ? m_knobs->setMicMode(mixer, source) : -1;
}

int DeviceController::setMixerMode(int mode, int deck)
{
    return m_knobs ? m_knobs->setMixerMode(mode, deck) : -1;
}

int DeviceController::enableKnob(bool enable)
{
    return m_knobs ? m_knobs->enableKnob(enable) : -1;
}

int DeviceController::setMixerVolume(int mix, int channel, int percent)
{
    // The numbers are passed on as given; no range is checked at this level.
    return m_knobs ? m_knobs->setMixerVolume(mix, channel, percent) : -1;
}

int DeviceController::setMixerMute(int mix, int channel, bool mute)
{
    return m_knobs ? m_knobs->setMixerMute(mix, channel, mute) : -1;
}

int DeviceController::getMixerMute(int mix, int channel, bool& muted)
{
    // `muted` keeps the caller's value when there is no knob interface, so it means nothing next
    // to that -1.
    return m_knobs ? m_knobs->getMixerMute(mix, channel, muted) : -1;
}

int DeviceController::updateMixerMute()
{
    return m_knobs ? m_knobs->updateMixerMute() : -1;
}

int DeviceController::setZd44KnobStepAndBound(Zd44KnobButton::KNOB_NUM num, unsigned short step, int min, int max)
{
    return m_knobs ? m_knobs->setZd44KnobStepAndBound(num, step, min, max) : -1;
}

int DeviceController::setZd44KnobMode(Zd44KnobButton::KNOB_NUM num, Zd44KnobButton::KNOB_MODE mode)
{
    return m_knobs ? m_knobs->setZd44KnobMode(num, mode) : -1;
}

int DeviceController::setZd44KnobValue(Zd44KnobButton::KNOB_NUM num, int value)
{
    return m_knobs ? m_knobs->setZd44KnobValue2Buffer(num, value) : -1;
}

int DeviceController::setMixerMute(const AudioMixer::PluginAudioMixerNode& node)
{
    // Overload for a plug-in mixer node, passed on whole; the one above takes separate mix and
    // channel numbers.
    return m_knobs ? m_knobs->setMixerMute(node) : -1;
}

int DeviceController::setMixerVolumeAndMute(const AudioMixer::PluginAudioMixerNode& node)
{
    return m_knobs ? m_knobs->setMixerVolumeAndMute(node) : -1;
}

int DeviceController::enableMonitor(const AudioMixer::PluginAudioMixerNode& node)
{
    return m_knobs ? m_knobs->enableMonitor(node) : -1;
}

int DeviceController::enableMonitor(const AudioMixer::PluginAudioMixerNode& node, int deck)
{
    return m_knobs ? m_knobs->enableMonitor(node, deck) : -1;
}

int DeviceController::setZd44KnobSync(const QList<Zd44KnobButton::KNOB_NUM>& knobs)
{
    // Cheap early exit; a list such as {A, A} passes it and is caught by the second size test
    // below.
    if (!m_knobs || knobs.size() < 2)
        return -1;
    // Keeps the first occurrence of each knob in list order, because the first one becomes the
    // target. Duplicates must go: a knob paired with itself is the call that cancelZd44KnobSync
    // uses to undo a coupling.
    QList<Zd44KnobButton::KNOB_NUM> distinct;
    for (Zd44KnobButton::KNOB_NUM k : knobs)
        if (!distinct.contains(k))
            distinct << k;
    if (distinct.size() < 2)
        return -1;
    const Zd44KnobButton::KNOB_NUM target = distinct.first();
    int result = -1;
    // Starts at 1 to leave out the target. For {A, A, B, C} the distinct list is {A, B, C}, and
    // the calls made are (B, A) and then (C, A).
    for (qsizetype i = 1; i < distinct.size(); ++i) {
        qCDebug(lcOrvDevice) << "sync from to" << int(distinct.at(i)) << int(target);
        // Each pass overwrites the result, so only the answer for C is returned in that example; a
        // failure for B shows up nowhere in it.
        result = m_knobs->setZd44KnobSync(distinct.at(i), target);
    }
    return result;
}

int DeviceController::cancelZd44KnobSync(Zd44KnobButton::KNOB_NUM knob)
{
    // Naming the knob as its own target ends its coupling; setZd44KnobSync above cannot send such
    // a pair, as its list holds distinct knobs.
    return m_knobs ? m_knobs->setZd44KnobSync(knob, knob) : -1;
}
