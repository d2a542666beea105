/*
 * Passes microphone and audio-format requests to the core and reduces each result code to true or
 * false. Requests first go through refused, and the direct ones then return what logged makes of
 * the core's code. Gains differ: setPGAGain stores them and restarts a one-shot timer, whose
 * timeout emits both values as one device task. init must run before gains are set, since it
 * connects that timeout.
 */
#include "device/KxMicInterface.h"

#include "base/KxDeviceTestSetting.h"
#include "device/DeviceLog.h"
#include "device/DeviceTaskMailbox.h"

#include "KxCore.h"
#include "OrvClock.h"

#include <QtCore/QTimer>

KxMicInterface::KxMicInterface(KxSdk::KxCore* core, KxDeviceInterface* device)
    : KxBasicPart(core, device), m_gainTimer(new QTimer(this))
{
    m_gainTimer->setSingleShot(true);
}

KxMicInterface::~KxMicInterface() = default;

bool KxMicInterface::init()
{
    // The unique connection keeps a repeated init from emitting the gain task twice per timeout.
    connect(m_gainTimer, &QTimer::timeout, this, &KxMicInterface::onSendMicGainTask, Qt::UniqueConnection);
    return true;
}

void KxMicInterface::uninit()
{
    m_gainTimer->stop();
    m_gainMark.drop(); // nothing is sent for the held gains now
}

bool KxMicInterface::refused() const
{
    return isUpgradingFw() || !m_pCore;
}

// Only code 0 counts as success; the tag names the calling method in the log.
bool KxMicInterface::logged(int code, const char* tag)
{
    KxSdk::KxSDKLogHelper::printSDKErrorLog(QLatin1String(tag), code);
    return code == 0;
}

bool KxMicInterface::getAudioFormats(QList<KxSdk::AudioFormat>& formats) const
{
    if (refused())
        return false;
    return logged(m_pCore->getAudioFormats(formats),
                  "bool KxMicInterface::getAudioFormats(QList<KxSdk::AudioFormat> &) const");
}

bool KxMicInterface::setSampleRate(const KxSdk::AudioFormat* format)
{
    if (refused() || !format)
        return false;
    return logged(m_pCore->setAudioFormat(*format), "bool KxMicInterface::setSampleRate(const KxSdk::AudioFormat *)");
}

bool KxMicInterface::getSampleRate(KxSdk::AudioFormat* format)
{
    if (refused() || !format)
        return false;
    return logged(m_pCore->getAudioFormat(*format), "bool KxMicInterface::getSampleRate(KxSdk::AudioFormat *)");
}

bool KxMicInterface::setMicType(AudioMixer::MicType type)
{
    if (refused())
        return false;
    const auto power = type == AudioMixer::MIC_TYPE_XLR_48V ? KxSdk::KxCore::MIC_POWER_1 : KxSdk::KxCore::MIC_POWER_0;
    return logged(m_pCore->setMicPower(KxSdk::KxCore::MIC_0, power),
                  "bool KxMicInterface::setMicType(AudioMixer::MicType)");
}

// True means that the gains were accepted for sending, not that the device has them. Each call
// restarts the delay, so during a slider drag only the final pair leaves.
bool KxMicInterface::setPGAGain(int attenuation, int preamp)
{
    if (refused())
        return false;
    m_attenuationGain = attenuation;
    m_preampGain = preamp;
    m_gainMark.hold();
    m_gainTimer->start(int(OrvClock::scaled(kGainDelayMs)));
    return true;
}

bool KxMicInterface::setMixerLevelEnable(bool enable)
{
    if (refused())
        return false;
    static const char* const tag = "bool KxMicInterface::setMixerLevelEnable(bool)";
    if (logged(m_pCore->setMixerLevelEnable(enable), tag))
        return true;
    qCWarning(lcOrvDevice).noquote() << QStringLiteral("[%1] peak init failed.").arg(QLatin1String(tag));
    return false;
}

void KxMicInterface::onSendMicGainTask()
{
    // Taken before the emit and held to the end of the method, so the task goes out under the mark
    // of the request that set the gains.
    const auto mark = m_gainMark.take();
    emit deviceTask(this, TASK_MIC_GAINS, QVariantList{m_attenuationGain, m_preampGain});
}
