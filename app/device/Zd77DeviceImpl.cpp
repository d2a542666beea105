/*
 * Builds the ZD77's parts on an open core object, wires their signals to the task thread and the
 * event bus, and takes them down again. init creates the parts first and then initialises them one
 * after another, connecting each only once its own init has succeeded. A failure after the common
 * parts exist goes through uninit, which accepts parts that were never created. Once running, key
 * events and mixer reports enter through the two slots and leave as bus events, while version text
 * and firmware upgrade are handed to helpers of the base class.
 */
#include "device/Zd77DeviceImpl.h"

#include "device/DeviceLog.h"
#include "device/DeviceMetaTypes.h"
#include "device/DeviceTaskThread.h"
#include "device/KxAudioEffectInterface.h"
#include "device/KxButtonInterface.h"
#include "device/KxLedInterface.h"
#include "device/KxMicInterface.h"
#include "device/MixerEventSlot.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "KxCore.h"

namespace {
const KxDeviceInterface::UpgradePlan kUpgradePlan = {
    "virtual bool Zd77DeviceImpl::upgradeFirmware(const QString &, bool, QString)", "upgradeZD77Firmware_", true};
} // namespace

Zd77DeviceImpl::Zd77DeviceImpl(QObject* parent) : KxDeviceInterface(DEVICE_ZD77, parent) {}

Zd77DeviceImpl::~Zd77DeviceImpl()
{
    // The object is still a Zd77DeviceImpl here, so the virtual call resolves to this class's
    // uninit; in the base destructor it no longer would.
    uninit();
}

bool Zd77DeviceImpl::init(KxSdk::KxCore* core)
{
    static const char* const context = "virtual bool Zd77DeviceImpl::init(KxSdk::KxCore *)";
    // Parts left by an earlier init that was not undone would keep their
    // connections and raise every event twice.
    if (m_pButtonInterface || m_pHotKeyWidgetInterface || m_pKnobInterface || m_pLedInterface
        || m_pAudioEffectInterface || m_pKxMicInterface || m_pTaskThread)
        uninit();
    // With a null core these four pointers stay null. m_pButtonInterface is used without a check
    // further down, so init depends on createCommonParts returning false in that case.
    if (core) {
        m_pButtonInterface = new KxButtonInterface(core, this);
        m_pLedInterface = new Zd77LedInterface(core, this);
        m_pAudioEffectInterface = new KxAudioEffectInterface(core, this);
        m_pKxMicInterface = new KxMicInterface(core, this);
    }
    if (!createCommonParts(core, DEVICE_ZD77, context))
        return false;

    if (!m_pButtonInterface->init(4)) {
        qCWarning(lcOrvDevice).noquote() << QStringLiteral("[%1] buttonInterface init failed.").arg(QLatin1String(context));
        uninit();
        return false;
    }
    connect(m_pButtonInterface, &KxButtonInterface::buttonEvent, this, &Zd77DeviceImpl::onButtonEvent);
    if (!initCommonParts(context) || !initLedPart(context)) {
        uninit();
        return false;
    }
    if (!m_pAudioEffectInterface->init()) {
        qCWarning(lcOrvDevice).noquote()
            << QStringLiteral("[%1] audioEffectInterface init failed.").arg(QLatin1String(context));
        uninit();
        return false;
    }
    // m_pTaskThread is the receiver here and for the microphone below, so both connections have to
    // come after the common steps that set it up.
    connect(m_pAudioEffectInterface, &KxAudioEffectInterface::deviceTask, m_pTaskThread,
            &DeviceTaskThread::taskReceived);
    if (!m_pKxMicInterface->init()) {
        qCWarning(lcOrvDevice).noquote()
            << QStringLiteral("[%1] m_pKxMicInterface init failed.").arg(QLatin1String(context));
        uninit();
        return false;
    }
    connect(m_pKxMicInterface, &KxMicInterface::deviceTask, m_pTaskThread, &DeviceTaskThread::taskReceived);
    connectCore();
    // Neither end of this connection is one of the parts uninit deletes, so it is made unique: a
    // second init on the same core then cannot add a duplicate that would raise each level event
    // twice.
    connect(core, &KxSdk::KxCore::mixerLevel, this, &Zd77DeviceImpl::onMixerLevel,
            Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection));
    return true;
}

void Zd77DeviceImpl::uninit()
{
    // std::exchange clears the member before the old object is destroyed, so code running during
    // that destruction finds null and not a dying part. Deleting null does nothing, which lets
    // init call this after a partial setup.
    delete std::exchange(m_pKxMicInterface, nullptr);
    delete std::exchange(m_pAudioEffectInterface, nullptr);
    delete std::exchange(m_pLedInterface, nullptr);
    deleteCommonParts();
    delete std::exchange(m_pButtonInterface, nullptr);
    uninitCommon();
}

KxButtonInterface* Zd77DeviceImpl::getButtonInterface() const
{
    return m_pButtonInterface;
}

KxAudioEffectInterface* Zd77DeviceImpl::getAudioEffectInterface() const
{
    return m_pAudioEffectInterface;
}

KxMicInterface* Zd77DeviceImpl::getKxMicInterface() const
{
    return m_pKxMicInterface;
}

bool Zd77DeviceImpl::getFirmwareVersion(QString& text) const
{
    return firmwareDisplayText(text, true, "virtual bool Zd77DeviceImpl::getFirmwareVersion(QString &) const");
}

bool Zd77DeviceImpl::upgradeFirmware(const QString& packagePath, bool withTouch, QString touchVendorId)
{
    return runFirmwareUpgrade(kUpgradePlan, packagePath, withTouch, touchVendorId);
}

void Zd77DeviceImpl::onButtonEvent(int id, ClickableButton::Event event)
{
    switch (event) {
    case ClickableButton::KEY_PRESS: raiseInput(DEVICE_EVENT_BTN_KEY_PRESS, id); break;
    case ClickableButton::KEY_RELEASE: raiseInput(DEVICE_EVENT_BTN_KEY_RELEASE, id); break;
    case ClickableButton::SHORT_PRESS: raiseInput(DEVICE_EVENT_BTN_CLICKED, id); break;
    case ClickableButton::OVER_SHORT_PRESS: raiseInput(DEVICE_EVENT_BTN_OVER_SHORT_PRESS, id); break;
    // A long press raises no bus event from this slot.
    case ClickableButton::LONG_PRESS: break;
    }
}

void Zd77DeviceImpl::onMixerLevel(int mixer, const KxSdk::MixerLevel& left, const KxSdk::MixerLevel& right,
                                  quint16 leftOut, quint16 rightOut)
{
    KxSdk::MixerLevel mean;
    // The sum is taken in 32 bits because two 16-bit levels can exceed 65535: 65535 and 65534 add
    // up to 131069, and the halved result 65534 fits again. The division drops the half, so 1000
    // and 901 give 950.
    for (int c = 0; c < 6; ++c)
        mean.level[c] = quint16((quint32(left.level[c]) + right.level[c]) / 2);
    const int output = int((quint32(leftOut) + rightOut) / 2);
    raise(DEVICE_EVENT_MIXER_LEVEL, OrvSlotList::build({{MixerEventSlot::Deck, mixer},
                                                        {MixerEventSlot::Levels, QVariant::fromValue(mean)},
                                                        {MixerEventSlot::OutputLevel, output}}));
}
