/*
 * Collects wanted effect and volume values in pending slots and sends them on as device tasks when
 * a single-shot timer fires. Setters go through keep, or through a band item for the equaliser,
 * and sentDeviceTask empties both. Voice changer, system sounds and volume reads bypass the timer
 * and call the core at once. The paired volume read runs on its own thread and returns its result
 * by a queued call. init must succeed before the range getters give the device's bounds.
 */
#include "device/KxAudioEffectInterface.h"

#include "base/KxDeviceTestSetting.h"
#include "device/DeviceMetaTypes.h"
#include "device/DeviceTaskMailbox.h"
#include "device/Zd77KnobButton.h"

#include "KxCore.h"
#include "KxUserCommands.h"
#include "OrvClock.h"

#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <functional>
#include <utility>

// The timer is a child of this object, so Qt deletes it and it fires on this object's thread. The
// setters belong on that thread too, since a QTimer may not be started from another one.
KxAudioEffectInterface::KxAudioEffectInterface(KxSdk::KxCore* core, KxDeviceInterface* device)
    : KxBasicPart(core, device), m_sendTimer(new QTimer(this))
{
    DeviceMetaTypes::registerDeviceRecords();
    m_sendTimer->setSingleShot(true);
    m_sendTimer->setInterval(int(OrvClock::scaled(kSendDelayMs)));
    connect(m_sendTimer, &QTimer::timeout, this, &KxAudioEffectInterface::sentDeviceTask);
}

KxAudioEffectInterface::~KxAudioEffectInterface()
{
    // The reader calls the core, which goes once its parts are gone.
    joinVolumeReader();
}

// Waits before deleting, because destroying a QThread that still runs aborts the program. The
// member is emptied first, so a second call finds null and does nothing. It must not be called on
// the reader thread itself, which cannot wait for its own end.
void KxAudioEffectInterface::joinVolumeReader()
{
    if (QThread* reader = std::exchange(m_volumeReader, nullptr)) {
        reader->wait();
        delete reader;
    }
}

namespace {

// The logged text names the public getter, although the logging is done in readVolume or in the
// queued call of readOutputVolumes.
QString volumeReadTag(bool headphone)
{
    return headphone ? QStringLiteral("int KxAudioEffectInterface::getHeadphoneVolume(quint8 &)")
                     : QStringLiteral("int KxAudioEffectInterface::getLineOutVolume(quint8 &)");
}

} // namespace

bool KxAudioEffectInterface::init()
{
    if (!m_pCore)
        return false;
    KxSdk::KxCore* core = m_pCore;
    // Each read in turn; the first failure ends the initialisation.
    const std::function<int()> reads[] = {
        [&] { return core->getEchoMin(m_echoMin); },
        [&] { return core->getEchoMax(m_echoMax); },
        [&] { return core->getReverbMin(m_reverbMin); },
        [&] { return core->getReverbMax(m_reverbMax); },
        [&] { return core->getNoiseGateMin(m_gateMin); },
        [&] { return core->getNoiseGateMax(m_gateMax); },
        [&] { return core->getDRCMin(m_drc1Min, m_drc2Min, m_gainMin); },
        [&] { return core->getDRCMax(m_drc1Max, m_drc2Max, m_gainMax); },
        [&] { return core->getEQMin(m_eqMin); },
        [&] { return core->getEQMax(m_eqMax); },
    };
    // Entry i names read i, and the loop takes its bound from reads alone, so both arrays must
    // change together and keep the same order.
    static const char* const tags[] = {
        "KxAudioEffectInterface::init_getEchoMin",      "KxAudioEffectInterface::init_getEchoMax",
        "KxAudioEffectInterface::init_getReverbMin",    "KxAudioEffectInterface::init_getReverbMax",
        "KxAudioEffectInterface::init_getNoiseGateMin", "KxAudioEffectInterface::init_getNoiseGateMax",
        "KxAudioEffectInterface::init_getDRCMin",       "KxAudioEffectInterface::init_getDRCMax",
        "KxAudioEffectInterface::init_getEQMin",        "KxAudioEffectInterface::init_getEQMax",
    };
    // Each code is logged, success included, before it is tested. If getReverbMax fails (i = 3),
    // four codes are logged and the gate, compressor and equaliser bounds are not read.
    for (size_t i = 0; i < std::size(reads); ++i) {
        const int code = reads[i]();
        KxSdk::KxSDKLogHelper::printSDKErrorLog(QLatin1String(tags[i]), code);
        if (code != 0)
            return false;
    }
    return true;
}

// Nothing to release here: the timer goes with its parent and the destructor joins the reader.
void KxAudioEffectInterface::uninit() {}

// A newer value overwrites one not yet sent, so only the latest leaves. During an upgrade the slot
// stays untouched, and a value pending from before is neither replaced nor dropped.
template <typename T>
bool KxAudioEffectInterface::keep(Pending<T>& slot, const T& value)
{
    if (isUpgradingFw())
        return false;
    slot.value = value;
    slot.pending = true;
    m_sendMark.hold();
    armSendTimer();
    return true;
}

void KxAudioEffectInterface::armSendTimer()
{
    // Started by the first change only: during a drag the pending values
    // leave every kSendDelayMs, and the last one at most that long after it.
    if (!m_sendTimer->isActive())
        m_sendTimer->start(int(OrvClock::scaled(kSendDelayMs)));
}

bool KxAudioEffectInterface::setEchoEnable(const bool& enable) { return keep(m_echoOn, enable); }
bool KxAudioEffectInterface::setEcho(const KxEffect::Echo& echo) { return keep(m_echo, echo); }
bool KxAudioEffectInterface::setReverbEnable(const bool& enable) { return keep(m_reverbOn, enable); }
bool KxAudioEffectInterface::setReverb(const KxEffect::Reverb& reverb) { return keep(m_reverb, reverb); }
bool KxAudioEffectInterface::setNoiseGateEnable(const bool& enable) { return keep(m_gateOn, enable); }
bool KxAudioEffectInterface::setDRCEnable(const bool& enable) { return keep(m_drcOn, enable); }
bool KxAudioEffectInterface::setEQEnable(const bool& enable) { return keep(m_eqOn, enable); }

bool KxAudioEffectInterface::setNoiseGate(const KxEffect::NoiseGate& gate)
{
    KxEffect::NoiseGate sent = gate;
    sent.wetRatio = 1.0;
    return keep(m_gate, sent);
}

bool KxAudioEffectInterface::setDRC(const KxEffect::DynamicRangeCompression& stage1,
                                    const KxEffect::DynamicRangeCompression& stage2, const int& makeUpGain)
{
    // Both stages and the gain share one slot and leave as one task. The receiver has to read them
    // by position: 0 is stage 1, 1 is stage 2, 2 is the gain.
    return keep(m_drc, QVariantList{QVariant::fromValue(stage1), QVariant::fromValue(stage2), makeUpGain});
}

bool KxAudioEffectInterface::setEQ(const KxEffect::Equalizer::BAND& band, const KxEffect::Equalizer& values)
{
    // The range test must come before the band is used as an array index.
    if (isUpgradingFw() || band < 0 || band >= kBandCount)
        return false;
    // Each band has its own item: changes to bands 2 and 5 within one delay give two tasks, two
    // changes to band 2 give one. True means accepted, even when the values equal the last ones
    // and nothing will be sent.
    m_bands[size_t(band)].setItem(band, values);
    armSendTimer();
    return true;
}

// The percentage is stored as given and becomes a step only when it is sent.
int KxAudioEffectInterface::setHeadphoneVolume(int percent)
{
    if (!m_pCore)
        return -1;
    return keep(m_headphoneVolume, percent) ? 1 : -1;
}

int KxAudioEffectInterface::setLineOutVolume(int percent)
{
    if (!m_pCore)
        return -1;
    return keep(m_lineOutVolume, percent) ? 1 : -1;
}

int KxAudioEffectInterface::readVolume(quint8& step, bool headphone)
{
    if (isUpgradingFw() || !m_pCore)
        return -1;
    // The core writes into a copy, so a failed read cannot leave a half-valid step with the
    // caller.
    quint8 read = step;
    const int code = headphone ? m_pCore->getSpeakerVolume(read) : m_pCore->getLineOutVolume(read);
    KxSdk::KxSDKLogHelper::printSDKErrorLog(volumeReadTag(headphone), code);
    if (code == 0)
        step = read;
    return code;
}

int KxAudioEffectInterface::getHeadphoneVolume(quint8& step)
{
    return readVolume(step, true);
}

int KxAudioEffectInterface::getLineOutVolume(quint8& step)
{
    return readVolume(step, false);
}

KxAudioEffectInterface::VolumeRead
KxAudioEffectInterface::readOutputVolumes(std::function<void(const OutputVolumes&)> done)
{
    if (isUpgradingFw() || !m_pCore)
        return VolumeRead::Refused;
    // No lock guards this pointer: it is set here and cleared in the queued call, both on this
    // object's thread. Call this method from that thread only.
    if (m_volumeReader)
        return VolumeRead::Busy;
    KxSdk::KxCore* core = m_pCore;
    m_volumeReader = QThread::create([this, core, done = std::move(done)]() mutable {
        // No press waits for this thread: its reads are the program's own,
        // behind what is queued before them (the volumes the set-up writes).
        const KxSdk::KxUnhurriedReads unhurried;
        OutputVolumes read;
        read.headphoneCode = core->getSpeakerVolume(read.headphone);
        // A failure clears only its own step, and the line-out read still runs, so one volume can
        // be valid without the other.
        if (read.headphoneCode != 0)
            read.headphone = 0;
        read.lineOutCode = core->getLineOutVolume(read.lineOut);
        if (read.lineOutCode != 0)
            read.lineOut = 0;
        // The destructor joins this thread, so this object is alive here; a
        // call still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this, read, done = std::move(done)] {
                // Joining first empties m_volumeReader, so `done` may itself ask for another read
                // and get Started instead of Busy.
                joinVolumeReader();
                KxSdk::KxSDKLogHelper::printSDKErrorLog(volumeReadTag(true), read.headphoneCode);
                KxSdk::KxSDKLogHelper::printSDKErrorLog(volumeReadTag(false), read.lineOutCode);
                if (done)
                    done(read);
            },
            Qt::QueuedConnection);
    });
    // Qt takes the system thread name from the object name at start, so the name is set first.
    m_volumeReader->setObjectName(QStringLiteral("volume reader"));
    m_volumeReader->start();
    return VolumeRead::Started;
}

bool KxAudioEffectInterface::direct(int code, const char* tag)
{
    KxSdk::KxSDKLogHelper::printSDKErrorLog(QLatin1String(tag), code);
    return code == 0;
}

bool KxAudioEffectInterface::setVoiceChanger(int preset)
{
    if (isUpgradingFw() || !m_pCore)
        return false;
    // The number is cast unchecked, so the caller must pass a value of the VOICE_CHANGER
    // enumeration.
    return direct(m_pCore->setVoiceChanger(KxSdk::KxCore::VOICE_CHANGER(preset)),
                  "bool KxAudioEffectInterface::setVoiceChanger(int)");
}

bool KxAudioEffectInterface::setSystemSoundPlay(const quint8& sound)
{
    if (isUpgradingFw() || !m_pCore)
        return false;
    return direct(m_pCore->setSystemSoundPlay(sound),
                  "bool KxAudioEffectInterface::setSystemSoundPlay(const quint8 &)");
}

// Before init has run, this and the other range getters return the members' initial values.
void KxAudioEffectInterface::getEchoRange(KxEffect::Echo& min, KxEffect::Echo& max) const
{
    min = m_echoMin;
    max = m_echoMax;
}

void KxAudioEffectInterface::getReverbRange(KxEffect::Reverb& min, KxEffect::Reverb& max) const
{
    min = m_reverbMin;
    max = m_reverbMax;
}

void KxAudioEffectInterface::getNoiseGateRange(KxEffect::NoiseGate& min, KxEffect::NoiseGate& max) const
{
    min = m_gateMin;
    max = m_gateMax;
}

void KxAudioEffectInterface::getEQRange(KxEffect::Equalizer& min, KxEffect::Equalizer& max) const
{
    min = m_eqMin;
    max = m_eqMax;
}

void KxAudioEffectInterface::getDRCRange(KxEffect::DynamicRangeCompression& stage1Min,
                                         KxEffect::DynamicRangeCompression& stage1Max,
                                         KxEffect::DynamicRangeCompression& stage2Min,
                                         KxEffect::DynamicRangeCompression& stage2Max, int& gainMin,
                                         int& gainMax) const
{
    stage1Min = m_drc1Min;
    stage1Max = m_drc1Max;
    stage2Min = m_drc2Min;
    stage2Max = m_drc2Max;
    gainMin = m_gainMin;
    gainMax = m_gainMax;
}

// Maps a percentage linearly onto the knob's range and drops the fraction. With a range of 0-20,
// 50 gives 10 and 33 gives 6 (from 6.6). The quint8 cast wraps instead of clamping, so the input
// has to be within 0-100.
int KxAudioEffectInterface::volumeStep(int percent)
{
    const float p = float(quint8(percent));
    const float step = p / 100.0f * float(Zd77KnobButton::maxValue() - Zd77KnobButton::minValue())
                       + float(Zd77KnobButton::minValue());
    return int(quint8(int(step)));
}

void KxAudioEffectInterface::sentDeviceTask()
{
    // Held in a local until the function returns, so it covers each emit below.
    const auto mark = m_sendMark.take();
    // Sends one slot if it is pending. A headphone drag through 40, 45 and 50 within one delay
    // emits a single task, for 50.
    auto send = [this](auto& slot, int id, auto toVariant) {
        if (!slot.pending)
            return;
        emit deviceTask(this, id, toVariant(slot.value));
        slot.pending = false;
    };
    const auto plain = [](const auto& v) { return QVariant::fromValue(v); };
    const auto step = [](int percent) { return QVariant(volumeStep(percent)); };
    // For each effect the enable task goes out before its parameters, and the equaliser switch
    // before its bands.
    send(m_echoOn, TASK_ECHO_ENABLE, plain);
    send(m_echo, TASK_ECHO, plain);
    send(m_reverbOn, TASK_REVERB_ENABLE, plain);
    send(m_reverb, TASK_REVERB, plain);
    send(m_gateOn, TASK_NOISE_GATE_ENABLE, plain);
    send(m_gate, TASK_NOISE_GATE, plain);
    send(m_drcOn, TASK_DRC_ENABLE, plain);
    send(m_drc, TASK_DRC, [](const QVariantList& l) { return QVariant(l); });
    send(m_headphoneVolume, TASK_HEADPHONE_VOLUME, step);
    send(m_lineOutVolume, TASK_LINE_OUT_VOLUME, step);
    send(m_eqOn, TASK_EQ_ENABLE, plain);
    for (EqItem& item : m_bands) {
        if (!item.isChanged())
            continue;
        // One task id serves all bands, so the band number travels with the values.
        emit deviceTask(this, TASK_EQ_BAND, QVariantList{int(item.getBand()), QVariant::fromValue(item.getEq())});
        item.setChanged(false);
    }
}
