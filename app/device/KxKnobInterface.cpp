/*
 * Translates between the core's knob and mixer calls and the knob objects of the two models.
 * Reports come in as core signals, update a knob object found by id, and leave as knobEvent or
 * knobTurned. Settings go the other way: a refusal test, a mapping to core mixers or device
 * positions, the core call, then a logged result. The mixer mode and monitor state stored by
 * earlier calls decide which mixers later channel writes reach, so setMixerMode and enableMonitor
 * affect every volume and mute write that follows. Percent volumes and buffered ZD44 values take a
 * delayed path and end in the same direct writers.
 */
#include "device/KxKnobInterface.h"

#include "base/KxDeviceTestSetting.h"
#include "device/DeviceLog.h"
#include "device/Zd44KnobSettingValueManager.h"

#include "KxCore.h"

#include <algorithm>

using KxSdk::KxCore;
using KxSdk::KxSDKLogHelper;

namespace {

// Hands the code straight back, so a core call can be wrapped in place and its result still tested
// or returned.
int logged(const char* label, int code)
{
    KxSDKLogHelper::printSDKErrorLog(QLatin1String(label), code);
    return code;
}

bool validMixer(int mixer)
{
    return mixer >= 0 && mixer <= 2;
}

bool validKnobNum(int num)
{
    return num >= 0 && num <= 3;
}

template <typename Knob, typename Match>
Knob* firstKnob(const QList<Knob*>& knobs, Match match)
{
    const auto it = std::find_if(knobs.cbegin(), knobs.cend(), match);
    return it != knobs.cend() ? *it : nullptr;
}

// Passing the core method as a member pointer lets volume (quint8) and mute (bool) writes share
// one loop; the callers name Value explicitly.
template <typename Value>
using ChannelWrite = int (KxCore::*)(const KxCore::MIXER&, const KxCore::MIXER_CHANNEL&, const Value&, const bool&);

// One channel's value to each of `mixers` in turn; the last write's result
// (the extra write to mixer 0 that may come first is not used), -1 for none.
template <typename Value>
int writeChannel(KxCore* core, const QList<int>& mixers, int channel, ChannelWrite<Value> write, const Value& value,
                 bool send, const char* label)
{
    // An empty target list is how channelTargets reports a refusal. The loop then never runs, so a
    // null core is not dereferenced and the caller gets -1.
    int code = -1;
    for (int mixer : mixers)
        code = logged(label, (core->*write)(KxCore::MIXER(mixer), KxCore::MIXER_CHANNEL(channel), value, send));
    return code;
}

// Knobs with ids 0..count-1 made by `make`, their press events to `receiver`.
template <typename Knob, typename Make>
void createKnobs(QList<Knob*>& knobs, int count, KxKnobInterface* receiver, Make make)
{
    // Ids follow creation order, so the id doubles as the knob's bit number in the core's status
    // report. A count of 0 or less creates nothing.
    for (int id = 0; id < count; ++id) {
        Knob* knob = make(id);
        QObject::connect(knob, &ClickableButton::clicked, receiver, &KxKnobInterface::onClicked);
        knobs << knob;
    }
}

} // namespace

KxKnobInterface::KxKnobInterface(KxSdk::KxCore* core, KxDeviceType type, KxDeviceInterface* owner)
    : KxBasicPart(core, owner), m_deviceType(type)
{
    // Single shot, so each start() during the wait begins the delay again and a burst of requests
    // ends in one timeout.
    m_volumeTimer.setSingleShot(true);
    if (type == DEVICE_ZD44) {
        m_pValueManager = new Zd44KnobSettingValueManager(nullptr);
        connect(m_pValueManager, &Zd44KnobSettingValueManager::notifyValueChanged, this,
                &KxKnobInterface::onZd44KnobValueWantUpdate);
    } else {
        connect(&m_volumeTimer, &QTimer::timeout, this, &KxKnobInterface::onUpdateMixerVolume);
    }
    // Without a core there are no reports to listen to; the object still works as a holder of
    // knobs, and refused() turns the device calls away.
    if (core) {
        connect(core, &KxCore::knobKey, this, &KxKnobInterface::onKnobStatusChanged);
        connect(core, &KxCore::knobValue, this, &KxKnobInterface::onKnobValueChanged);
    }
}

KxKnobInterface::~KxKnobInterface()
{
    uninit();
}

bool KxKnobInterface::init(int count)
{
    if (count > kMaxKnobs) {
        qCCritical(lcOrvDevice).noquote() << QStringLiteral("[%1] knob count is over limit.")
                                                 .arg(QLatin1String("bool KxKnobInterface::init(int)"));
        return false;
    }
    // The limit test above runs before any knob is made, so a refused count leaves no partial set
    // behind. Every model other than the ZD44 takes the ZD77 branch.
    if (m_deviceType == DEVICE_ZD44)
        initZd44Knobs(count);
    else
        initZd77Knobs(count);
    return true;
}

void KxKnobInterface::initZd77Knobs(int count)
{
    createKnobs(m_zd77Knobs, count, this,
                [](int id) { return new Zd77KnobButton(Zd77KnobButton::TYPE(id), nullptr); });
}

void KxKnobInterface::initZd44Knobs(int count)
{
    createKnobs(m_zd44Knobs, count, this, [](int id) { return new Zd44KnobButton(id, nullptr); });
}

void KxKnobInterface::uninit()
{
    qDeleteAll(m_zd77Knobs);
    m_zd77Knobs.clear();
    qDeleteAll(m_zd44Knobs);
    m_zd44Knobs.clear();
    if (m_pValueManager) {
        // deleteLater keeps the manager alive until control is back in the event loop, so uninit
        // may even be reached from a handler of its own signal. The pointer is cleared at once,
        // and onZd44KnobValueWantUpdate tests it on each pass. Only the constructor creates a
        // manager, so after uninit setZd44KnobValue2Buffer returns -1.
        m_pValueManager->deleteLater();
        m_pValueManager = nullptr;
    }
}

int KxKnobInterface::count() const
{
    switch (m_deviceType) {
    case DEVICE_ZD77: return int(m_zd77Knobs.size());
    case DEVICE_ZD44: return int(m_zd44Knobs.size());
    default: return 0;
    }
}

Zd77KnobButton* KxKnobInterface::findZd77Knob(int id) const
{
    return firstKnob(m_zd77Knobs, [id](const Zd77KnobButton* k) { return k->getId() == id; });
}

Zd77KnobButton* KxKnobInterface::findZd77Knob(Zd77KnobButton::TYPE type) const
{
    return firstKnob(m_zd77Knobs, [type](const Zd77KnobButton* k) { return k->getType() == type; });
}

Zd44KnobButton* KxKnobInterface::findZd44Knob(int id) const
{
    return firstKnob(m_zd44Knobs, [id](const Zd44KnobButton* k) { return k->getId() == id; });
}

Zd44KnobButton* KxKnobInterface::findZd44Knob(Zd44KnobButton::KNOB_NUM num) const
{
    // The number is checked before the search: with six knobs created, ids 4 and 5 are found
    // through the int overload only.
    return validKnobNum(num) ? findZd44Knob(int(num)) : nullptr;
}

ClickableButton* KxKnobInterface::knobAt(int id) const
{
    if (m_deviceType == DEVICE_ZD44)
        return findZd44Knob(id);
    return findZd77Knob(id);
}

bool KxKnobInterface::refused() const
{
    // Methods that call the core test this first, directly or through channelTargets; past the
    // test m_pCore is not null.
    return isUpgradingFw() || !m_pCore;
}

// ---------------------------------------------------------------- knob reports

void KxKnobInterface::onKnobStatusChanged(quint8 status)
{
    // Bit i is knob i. A status of 5 (binary 101) presses knobs 0 and 2 and releases the others;
    // released knobs are set on each report too, since that is how a knob learns that its press
    // has ended.
    for (int i = 0; i < count() && i < kMaxKnobs; ++i) {
        if (ClickableButton* knob = knobAt(i))
            knob->setCurrentStatus((status & (1u << i)) ? ClickableButton::STATUS_PRESSED
                                                        : ClickableButton::STATUS_RELEASED);
    }
}

void KxKnobInterface::onClicked(ClickableButton::Event event)
{
    // The event carries no id, so the knob is taken from sender(). A direct call, outside any
    // signal, has no sender and emits nothing.
    if (auto* knob = qobject_cast<ClickableButton*>(sender()))
        emit knobEvent(knob->getId(), event);
}

void KxKnobInterface::onKnobValueChanged(quint8 index, int value)
{
    qCDebug(lcOrvDevice) << "[KxKnobInterface][onKnobValueChanged]" << index << value;
    switch (m_deviceType) {
    case DEVICE_ZD77: onZd77KnobValueChanged(index, value); break;
    case DEVICE_ZD44: onZd44KnobValueChanged(index, value); break;
    default:
        qCDebug(lcOrvDevice).noquote()
            << QStringLiteral("UnknownType value changed, deviceType: %1").arg(int(m_deviceType));
        break;
    }
}

void KxKnobInterface::onZd77KnobValueChanged(int index, int value)
{
    qCDebug(lcOrvDevice) << "[KxKnobInterface][onZd77KnobValueChanged]" << index << value;
    Zd77KnobButton* knob = findZd77Knob(index);
    // setValue's result decides whether the turn is passed on; a report for an unknown index is
    // dropped.
    if (knob && knob->setValue(value))
        emit knobTurned(index, value);
}

void KxKnobInterface::onZd44KnobValueChanged(int index, int value)
{
    qCDebug(lcOrvDevice) << "[KxKnobInterface][onZd44KnobValueChanged]" << index << value;
    Zd44KnobButton* knob = findZd44Knob(index);
    if (!knob)
        return;
    // In absolute mode the device counts from 0 while the knob runs from its minimum: with a
    // minimum of -10, a report of 15 becomes position 5. setZd44KnobValue subtracts the same
    // minimum on the way out, so the two must change together. In relative mode the value is a
    // step, passed on without touching the knob's stored value.
    if (knob->mode() == Zd44KnobButton::KNOB_MODE_ABSOLUTE) {
        const int position = value + knob->minValue();
        if (knob->setValue(position))
            emit knobTurned(index, position);
    } else {
        emit knobTurned(index, value);
    }
}

// ---------------------------------------------------------------- ZD77 mixer

quint8 KxKnobInterface::percentToVolume(int percent)
{
    const float fraction = float(std::clamp(percent, 0, 100)) / 100.0f;
    const float range = float(Zd77KnobButton::maxValue() - Zd77KnobButton::minValue());
    // The cast truncates rather than rounds: over 0..20, 37 percent is 7.4 and gives 7, and 4
    // percent is 0.8 and gives 0.
    return quint8(int(float(Zd77KnobButton::minValue()) + fraction * range));
}

bool KxKnobInterface::coreMixerOf(int mix, int channel, int& mixer, bool& viaMixer0) const
{
    viaMixer0 = false;
    if (mix != 0 && mix != 1)
        return false;
    // In mode 0 the mix drops out: channel 3 of mix 0 and of mix 1 both land on mixer 1. In mode 1
    // only channel 0 is remapped. The initial mode of -1 falls to the last branch. When the mix is
    // refused above, `mixer` keeps the caller's value.
    if (m_mixerMode == 0) {
        mixer = channel == 0 ? 2 : 1;
    } else if (m_mixerMode == 1 && channel == 0) {
        mixer = mix == 1 ? 1 : 2;
        viaMixer0 = mix == 0;
    } else {
        mixer = mix;
    }
    return true;
}

QList<int> KxKnobInterface::channelTargets(int mix, int channel) const
{
    int mixer = 0;
    bool viaMixer0 = false;
    if (refused() || !coreMixerOf(mix, channel, mixer, viaMixer0))
        return {};
    // The order matters because writeChannel returns the last code: the caller sees the mapped
    // mixer's result. In mode 1 with the monitor on, mix 0 channel 0 gives 0 then 2; with it off,
    // just 2.
    if (viaMixer0 && m_monitor)
        return {0, mixer};
    return {mixer};
}

int KxKnobInterface::setMixerVolume(int mix, int channel, quint8 volume, bool send)
{
    return writeChannel<quint8>(m_pCore, channelTargets(mix, channel), channel, &KxCore::setMixerVolume, volume, send,
                                "int KxKnobInterface::setMixerVolume(int, int, quint8, bool)");
}

int KxKnobInterface::setMixerVolume(int mix, int channel, int percent)
{
    // A repeated request overwrites its entry in place: 10, 40 and 70 percent for one channel
    // within the delay end as a single write of 70.
    auto it = std::find_if(m_pendingVolumes.begin(), m_pendingVolumes.end(),
                           [&](const PendingVolume& p) { return p.mix == mix && p.channel == channel; });
    if (it != m_pendingVolumes.end())
        it->percent = percent;
    else
        m_pendingVolumes.append({mix, channel, percent});
    // The ZD44 sends its knob values through its value manager: nothing
    // sends these, and nothing is held for them.
    if (m_deviceType != DEVICE_ZD44)
        m_volumesMark.hold();
    // One timer serves all channels, so a request for any of them postpones the whole batch. The 0
    // returned below says only that the request was stored.
    m_volumeTimer.start(kVolumeDelayMs);
    return 0;
}

void KxKnobInterface::onUpdateMixerVolume()
{
    // The list is emptied before the writes, so a request arriving meanwhile starts a new batch.
    // Mixer mapping happens here, with the mode and monitor state of this moment, not those at the
    // time of the request. `mark` stays in scope until the last write is done.
    const QList<PendingVolume> pending = std::exchange(m_pendingVolumes, {});
    const auto mark = m_volumesMark.take();
    for (const PendingVolume& p : pending)
        setMixerVolume(p.mix, p.channel, percentToVolume(p.percent), true);
}

int KxKnobInterface::setMixerMute(int mix, int channel, bool mute)
{
    return setMixerMute(mix, channel, mute, true);
}

int KxKnobInterface::setMixerMute(int mix, int channel, bool mute, bool send)
{
    return writeChannel<bool>(m_pCore, channelTargets(mix, channel), channel, &KxCore::setMixerMute, mute, send,
                              "int KxKnobInterface::setMixerMute(int, int, bool, bool)");
}

int KxKnobInterface::getMixerMute(int mix, int channel, bool& muted)
{
    int mixer = 0;
    bool viaMixer0 = false;
    // Only the mapped mixer is read; the extra mixer 0 that the setters may write plays no part
    // here.
    if (refused() || !coreMixerOf(mix, channel, mixer, viaMixer0))
        return -1;
    KxSdk::MixerMute record;
    const int code = logged("int KxKnobInterface::getMixerMute(int, int, bool &)",
                            m_pCore->getMixerMute(KxCore::MIXER(mixer), record));
    // The record holds channels 3 to 5 first: channel 0 is at index 3, channel 2 at 5, channel 3
    // at 0 and channel 5 at 2. `muted` is also left alone when the core fails, so callers should
    // give it a value beforehand.
    if (code == 0 && channel >= 0 && channel <= 5)
        muted = record.mute[(channel + 3) % 6];
    return code;
}

int KxKnobInterface::updateMixerMute()
{
    if (refused())
        return -1;
    return logged("int KxKnobInterface::updateMixerMute()", m_pCore->updateMixerMute());
}

int KxKnobInterface::setMixerMute(AudioMixer::PluginAudioMixerNode node)
{
    if (refused() || node.knobs.isEmpty())
        return -1;
    // Stops at the first failure; entries before it stay in the core's cache.
    for (const AudioMixer::PluginAudioMixerSub& entry : node.knobs) {
        const int code = setMixerMute(entry.deck, entry.category, entry.muted, false);
        if (code != 0)
            return code;
    }
    return 0;
}

int KxKnobInterface::setMixerVolumeAndMute(AudioMixer::PluginAudioMixerNode node)
{
    static const char* const label = "int KxKnobInterface::setMixerVolumeAndMute(AudioMixer::PluginAudioMixerNode)";
    if (refused() || node.knobs.isEmpty())
        return -1;
    for (const AudioMixer::PluginAudioMixerSub& entry : node.knobs) {
        // The last argument is the send flag, true for channel 0 alone; the other channels wait in
        // the cache for updateMixerVolume below.
        const int code =
            setMixerVolume(entry.deck, entry.category, percentToVolume(entry.volume), entry.category == 0);
        if (code != 0)
            return code;
    }
    int code = logged(label, m_pCore->updateMixerVolume(KxCore::MIXER(node.knobs.last().deck)));
    if (code != 0)
        return code;
    // The mute flags must be cached before updateMixerMute sends them. A failure in any earlier
    // step returns before this point, leaving the mutes as they were.
    code = setMixerMute(node);
    if (code == 0)
        code = m_pCore->updateMixerMute();
    return logged(label, code);
}

int KxKnobInterface::setMixerMode(int mode, int deck)
{
    if (refused())
        return -1;
    // In mode 1, deck 1 selects mixer 1 and any other deck mixer 0. Outside mode 1 the deck is
    // ignored.
    const int code = mode == 1 ? m_pCore->setKnobControl(deck == 1 ? KxCore::MIXER_1 : KxCore::MIXER_0, false)
                               : m_pCore->setKnobControl(KxCore::MIXER_0, true);
    logged("int KxKnobInterface::setMixerMode(int, int)", code);
    // coreMixerOf maps by this value, so it changes only once the core has accepted the mode;
    // after a failure, writes keep using the previous mapping.
    if (code == 0)
        m_mixerMode = mode;
    return code;
}

int KxKnobInterface::enableMonitor(bool enable, int deck, bool muted)
{
    if (refused())
        return -1;
    KxCore::MIXER_MIC mic = KxCore::MIXER_MIC_1;
    KxCore::MIXER_MIC_SYNC sync = KxCore::MIXER_MIC_SYNC_NONE;
    // `enable` and `muted` shape the core call in mode 0 only. In other modes the call depends on
    // mode and deck, and `enable` matters through m_monitor, which makes channelTargets add mixer
    // 0.
    if (m_mixerMode == 0) {
        mic = KxCore::MIXER_MIC_2;
        sync = (muted || !enable) ? KxCore::MIXER_MIC_SYNC_1 : KxCore::MIXER_MIC_SYNC_BOTH;
    } else if (m_mixerMode == 1 && deck == 0) {
        mic = KxCore::MIXER_MIC_2;
    }
    const int code = logged("KxKnobInterface::enableMonitor_setKnobControl", m_pCore->setKnobControl(mic, sync));
    if (code == 0)
        m_monitor = enable;
    return code;
}

int KxKnobInterface::enableMonitor(AudioMixer::PluginAudioMixerNode node, int deck)
{
    if (refused())
        return -1;
    const auto entry = std::find_if(node.knobs.cbegin(), node.knobs.cend(),
                                    [](const AudioMixer::PluginAudioMixerSub& s) { return s.category == 0; });
    if (entry == node.knobs.cend())
        return -1;
    enableMonitor(entry->monitor, deck, entry->muted);
    // Reads m_monitor, not the entry's wish: if the call above failed, the volume follows the
    // state still in force. With the monitor on and the channel unmuted, 50 percent writes step
    // 10; otherwise 0 is written.
    const quint8 volume = (!m_monitor || entry->muted) ? quint8(0) : percentToVolume(entry->volume);
    return logged("int KxKnobInterface::enableMonitor(AudioMixer::PluginAudioMixerNode, int)",
                  m_pCore->setMixerVolume(KxCore::MIXER_0, KxCore::MIXER_CHANNEL_0, volume, true));
}

int KxKnobInterface::enableMonitor(AudioMixer::PluginAudioMixerNode node)
{
    const auto entry = std::find_if(node.knobs.cbegin(), node.knobs.cend(),
                                    [](const AudioMixer::PluginAudioMixerSub& s) { return s.category == 0; });
    // The fallback deck 0 never reaches the core, because the overload called next repeats the
    // search and returns -1 when channel 0 is missing.
    const int deck = entry != node.knobs.cend() ? entry->deck : 0;
    return enableMonitor(node, deck);
}

bool KxKnobInterface::isMonitor() const
{
    return m_monitor;
}

// ---------------------------------------------------------------- sources

int KxKnobInterface::setLineOutSource(Zd77KnobButton::MIXER mixer)
{
    if (refused() || !validMixer(mixer))
        return -1;
    const int code = logged("int KxKnobInterface::setLineOutSource(Zd77KnobButton::MIXER)",
                            m_pCore->setLineOutSource(KxCore::MIXER(mixer)));
    if (code == 0)
        m_lineOutSource = mixer;
    return code;
}

int KxKnobInterface::getLineOutSource() const
{
    return m_lineOutSource;
}

bool KxKnobInterface::setHeadphoneSource(Zd77KnobButton::MIXER mixer)
{
    if (refused() || !validMixer(mixer))
        return true;
    const int code = logged("bool KxKnobInterface::setHeadphoneSource(Zd77KnobButton::MIXER)",
                            m_pCore->setSpeakerSource(KxCore::MIXER(mixer)));
    if (code != 0)
        return true;
    // Reached only after the core returned 0, so the stored source keeps its last accepted value
    // through refusals and failures.
    m_headphoneSource = mixer;
    return false;
}

int KxKnobInterface::getHeadphoneSource() const
{
    return m_headphoneSource;
}

int KxKnobInterface::setMicSource(AudioMixer::MicSource source)
{
    return setMicMode(Zd77KnobButton::MIXER_2, source);
}

int KxKnobInterface::setMicMode(Zd77KnobButton::MIXER mixer, AudioMixer::MicSource source)
{
    if (refused() || !validMixer(mixer) || (source != 0 && source != 1))
        return -1;
    const int code = logged("int KxKnobInterface::setMicMode(Zd77KnobButton::MIXER, AudioMixer::MicSource)",
                            m_pCore->setKnobControl(KxCore::MIXER_MIC(mixer), KxCore::MIC_MODE(source)));
    // Other mixers' modes are set on the device but not remembered, so getMicSource speaks for
    // mixer 2 alone.
    if (code == 0 && mixer == Zd77KnobButton::MIXER_2)
        m_micSource = source;
    return code;
}

int KxKnobInterface::getMicSource() const
{
    return m_micSource;
}

int KxKnobInterface::enableKnob(bool enable)
{
    if (refused())
        return -1;
    return logged("int KxKnobInterface::enableKnob(bool)", m_pCore->enableKnob(enable));
}

// ---------------------------------------------------------------- ZD44 knobs

int KxKnobInterface::setZd44KnobStepAndBound(Zd44KnobButton::KNOB_NUM num, quint16 step, int min, int max)
{
    // No refused() test, since nothing is sent: range and step can be set without a core or during
    // an upgrade. A maximum equal to the minimum is accepted.
    if (m_deviceType != DEVICE_ZD44)
        return -11;
    Zd44KnobButton* knob = findZd44Knob(num);
    if (!knob || max < min)
        return -1;
    knob->setStep(step);
    knob->setMinValue(min);
    knob->setMaxValue(max);
    return 0;
}

int KxKnobInterface::setZd44KnobValue(Zd44KnobButton::KNOB_NUM num, int value)
{
    qCDebug(lcOrvDevice) << "[KxKnobInterface][setZd44KnobValue] begin" << int(num) << value;
    // The lambda gives the many early returns a single exit, so the closing log line always has
    // the result.
    const int result = [&]() {
        if (refused())
            return -1;
        if (m_deviceType != DEVICE_ZD44)
            return -11;
        Zd44KnobButton* knob = findZd44Knob(num);
        if (!knob)
            return -1;
        if (knob->mode() == Zd44KnobButton::KNOB_MODE_RELATIVE)
            return -11;
        // Outside the range the device position would wrap around.
        if (value < knob->minValue() || value > knob->maxValue())
            return -1;
        // This method does not store the value on the knob; onZd44KnobValueChanged does that when
        // a position is reported. The comparison is therefore with the knob's stored position, and
        // an equal value also sends no new step or range.
        if (value == knob->value())
            return 0;
        const int min = knob->minValue();
        // The device gets a position and a range that both start at 0: for -10..10 and value 5 it
        // is sent 15 of 20.
        return logged("int KxKnobInterface::setZd44KnobValue(Zd44KnobButton::KNOB_NUM, qint32)",
                      m_pCore->setKnob(KxCore::KNOB(num), quint16(value - min), quint16(knob->step()),
                                       quint16(knob->maxValue() - min)));
    }();
    qCDebug(lcOrvDevice) << "[KxKnobInterface][setZd44KnobValue] end" << int(num) << value << result;
    return result;
}

int KxKnobInterface::setZd44KnobValue2Buffer(Zd44KnobButton::KNOB_NUM num, int value)
{
    qCDebug(lcOrvDevice) << "[KxKnobInterface][setZd44KnobValue2Buffer]" << int(num) << value;
    if (m_deviceType != DEVICE_ZD44 || !m_pValueManager)
        return -1;
    Zd44KnobButton* knob = findZd44Knob(num);
    if (!knob)
        return -1;
    // The mode is tested now so the caller hears of it. The range is not: an out-of-range value
    // returns 0 here and is turned down later by setZd44KnobValue.
    if (knob->mode() == Zd44KnobButton::KNOB_MODE_RELATIVE)
        return -11;
    m_pValueManager->setKnobValue(int(num), value);
    return 0;
}

void KxKnobInterface::onZd44KnobValueWantUpdate(const QMap<int, int>& values)
{
    qCDebug(lcOrvDevice) << "[KxKnobInterface][onZd44KnobValueWantUpdate] begin";
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        qCDebug(lcOrvDevice) << "[KxKnobInterface][onZd44KnobValueWantUpdate][knob, value]" << it.key()
                             << it.value();
        // The result is not used and the buffer is cleared either way, so a value refused here is
        // dropped, not retried.
        setZd44KnobValue(Zd44KnobButton::KNOB_NUM(it.key()), it.value());
        if (m_pValueManager)
            m_pValueManager->clearKnobBuffer(it.key());
    }
    qCDebug(lcOrvDevice) << "[KxKnobInterface][onZd44KnobValueWantUpdate] end";
}

int KxKnobInterface::setZd44KnobMode(Zd44KnobButton::KNOB_NUM num, Zd44KnobButton::KNOB_MODE mode)
{
    if (refused())
        return -1;
    if (m_deviceType != DEVICE_ZD44)
        return -11;
    Zd44KnobButton* knob = findZd44Knob(num);
    if (!knob)
        return -1;
    // Set before the core call and kept whatever the core returns. This stored mode decides how
    // reports are read and whether value writes are accepted.
    knob->setMode(mode);
    const auto coreMode = mode == Zd44KnobButton::KNOB_MODE_RELATIVE ? KxCore::KNOB_MODE_RELATIVE
                                                                     : KxCore::KNOB_MODE_ABSOLUTE;
    return logged("int KxKnobInterface::setZd44KnobMode(Zd44KnobButton::KNOB_NUM, Zd44KnobButton::KNOB_MODE)",
                  m_pCore->setKnobMode(KxCore::KNOB(num), coreMode));
}

int KxKnobInterface::setZd44KnobSync(Zd44KnobButton::KNOB_NUM num, Zd44KnobButton::KNOB_NUM other)
{
    if (refused())
        return -1;
    if (m_deviceType != DEVICE_ZD44)
        return -11;
    // The coupling is passed to the core only; no knob object is looked up or changed, and this
    // class keeps no record of it.
    return logged("int KxKnobInterface::setZd44KnobSync(Zd44KnobButton::KNOB_NUM, Zd44KnobButton::KNOB_NUM)",
                  m_pCore->setKnobSync(KxCore::KNOB(num), KxCore::KNOB(other)));
}
