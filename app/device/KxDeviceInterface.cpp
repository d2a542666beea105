#include "device/KxDeviceInterface.h"

#include "base/KxDeviceTestSetting.h"
#include "device/DeviceLog.h"
#include "device/DeviceMetaTypes.h"
#include "device/DeviceTaskThread.h"
#include "device/KxHotKeyWidgetInterface.h"
#include "device/KxKnobInterface.h"
#include "device/KxLedInterface.h"
#include "device/Zd44DeviceImpl.h"
#include "device/Zd77DeviceImpl.h"
#include "records/AppEventIds.h"

#include "KxCore.h"
#include "KxUserCommands.h"

KxDeviceInterface* KxDeviceInterface::m_pInstance = nullptr;
bool KxDeviceInterface::m_upgradingFw = false;

KxDeviceInterface::KxDeviceInterface(KxDeviceType type, QObject* parent)
    : QObject(parent), m_type(type), m_vendorId(quint16(ZD77_VENDOR_ID))
{
    DeviceMetaTypes::registerDeviceRecords();
}

KxDeviceInterface::~KxDeviceInterface()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

KxDeviceInterface* KxDeviceInterface::getInstance(KxDeviceType type)
{
    if (m_pInstance && m_pInstance->m_type == type)
        return m_pInstance;
    if (m_pInstance) {
        delete m_pInstance;
        m_pInstance = nullptr;
    }
    switch (type) {
    case DEVICE_ZD77:
        m_pInstance = new Zd77DeviceImpl(nullptr);
        break;
    case DEVICE_ZD44:
        m_pInstance = new Zd44DeviceImpl(nullptr);
        break;
    default:
        qCCritical(lcOrvDevice).noquote()
            << QStringLiteral("[KxDeviceInterface::getInstance] Unknown device %1").arg(int(type));
        break;
    }
    return m_pInstance;
}

KxDeviceType KxDeviceInterface::deviceType(const QString& modelName)
{
    if (modelName.contains(QLatin1String("ZD77L")) || modelName.contains(QLatin1String("ZD44")))
        return DEVICE_ZD44;
    return DEVICE_ZD77;
}

QString KxDeviceInterface::deviceName(KxDeviceType type)
{
    return type == DEVICE_ZD77 ? QStringLiteral("ZD77") : QString();
}

bool KxDeviceInterface::isUpgradingFw()
{
    return m_upgradingFw;
}

void KxDeviceInterface::startFwUpgrade()
{
    m_upgradingFw = true;
}

void KxDeviceInterface::stopFwUpgrade()
{
    m_upgradingFw = false;
}

KxDeviceType KxDeviceInterface::getDeviceType() const
{
    return m_type;
}

void KxDeviceInterface::setType(KxDeviceType type)
{
    if (type == DEVICE_ZD77 || type == DEVICE_ZD44)
        m_type = type;
}

void KxDeviceInterface::getUniqueId(quint16& vendorId, quint16& productId, QString& id) const
{
    vendorId = m_vendorId;
    productId = m_productId;
    id = m_uniqueId;
}

KxHotKeyWidgetInterface* KxDeviceInterface::getScreenInterface() const
{
    return m_pHotKeyWidgetInterface;
}

KxKnobInterface* KxDeviceInterface::getKnobInterface() const
{
    return m_pKnobInterface;
}

KxLedInterface* KxDeviceInterface::getLedInterface() const
{
    return m_pLedInterface;
}

bool KxDeviceInterface::getSN(QString& serial)
{
    if (isUpgradingFw() || !m_pCore)
        return false;
    // The serial number the open attempt read (its worker waits for the
    // controller; this thread never does).
    const int code = m_pCore->getKnownPrimarySerialNumber(serial);
    if (code == 0)
        return true;
    const QString context = QStringLiteral("bool KxDeviceInterface::getSN(QString &)");
    qCWarning(lcOrvDevice).noquote() << QStringLiteral("[%1] get N9h26 serial number failed.").arg(context);
    KxSdk::KxSDKLogHelper::printSDKErrorLog(context, code);
    return false;
}

bool KxDeviceInterface::getDriverVersion(QString& version) const
{
    if (isUpgradingFw() || !m_pCore)
        return false;
    m_pCore->getDriverVersion(version);
    return true;
}

bool KxDeviceInterface::saveToFlash()
{
    if (isUpgradingFw() || !m_pCore)
        return false;
    const int code = m_pCore->saveToFlash();
    KxSdk::KxSDKLogHelper::printSDKErrorLog(QStringLiteral("bool KxDeviceInterface::saveToFlash()"), code);
    return code == 0;
}

bool KxDeviceInterface::createCommonParts(KxSdk::KxCore* core, KxDeviceType model, const char* context)
{
    m_pCore = core;
    if (core) {
        m_pHotKeyWidgetInterface = new KxHotKeyWidgetInterface(core, this);
        m_pKnobInterface = new KxKnobInterface(core, getDeviceType(), this);
        m_pTaskThread = DeviceTaskThread::getInstance(core, model);
    }
    if (!core || !m_pHotKeyWidgetInterface || !m_pKnobInterface || !m_pTaskThread) {
        qCCritical(lcOrvDevice).noquote() << QStringLiteral("[%1] memory allocate failed.").arg(QLatin1String(context));
        return false;
    }
    return true;
}

bool KxDeviceInterface::initCommonParts(const char* context)
{
    KxHotKeyWidgetInterface* screen = m_pHotKeyWidgetInterface;
    if (!screen->init(1)) {
        qCWarning(lcOrvDevice).noquote()
            << QStringLiteral("[%1] hotKeyWidgetInterface init failed.").arg(QLatin1String(context));
        return false;
    }
    connect(screen, &KxHotKeyWidgetInterface::triggered, this, &KxDeviceInterface::onScreenTriggered);
    connect(screen, &KxHotKeyWidgetInterface::screenKeyDown, this, &KxDeviceInterface::onScreenKeyDown);
    connect(screen, &KxHotKeyWidgetInterface::screenKeyDownCoordinate, this,
            &KxDeviceInterface::onScreenKeyDownCoordinate);
    connect(screen, &KxHotKeyWidgetInterface::screenKeyUp, this, &KxDeviceInterface::onScreenKeyUp);
    connect(screen, &KxHotKeyWidgetInterface::screenEvent, this, &KxDeviceInterface::onScreenEvent);
    connect(screen, &KxHotKeyWidgetInterface::deviceTask, m_pTaskThread, &DeviceTaskThread::taskReceived);

    KxKnobInterface* knobs = m_pKnobInterface;
    if (!knobs->init(6)) {
        qCWarning(lcOrvDevice).noquote() << QStringLiteral("[%1] knobInterface init failed.").arg(QLatin1String(context));
        return false;
    }
    connect(knobs, &KxKnobInterface::knobTurned, this, &KxDeviceInterface::onKnobTurned);
    connect(knobs, &KxKnobInterface::knobEvent, this, &KxDeviceInterface::onKnobEvent);
    return true;
}

bool KxDeviceInterface::initLedPart(const char* context)
{
    if (!m_pLedInterface->init()) {
        qCWarning(lcOrvDevice).noquote() << QStringLiteral("[%1] ledInterface init failed.").arg(QLatin1String(context));
        return false;
    }
    connect(m_pLedInterface, &KxLedInterface::deviceTask, m_pTaskThread, &DeviceTaskThread::taskReceived);
    return true;
}

void KxDeviceInterface::connectCore()
{
    const auto unique = Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection);
    connect(m_pCore, &KxSdk::KxCore::upgradeProgress, this, &KxDeviceInterface::onUpgradeProgress, unique);
    connect(m_pCore, &KxSdk::KxCore::upgradeStatus, this, &KxDeviceInterface::onUpgradeStatus, unique);
    connect(this, &KxDeviceInterface::deviceTask, m_pTaskThread, &DeviceTaskThread::taskReceived, unique);
}

void KxDeviceInterface::deleteCommonParts()
{
    delete std::exchange(m_pKnobInterface, nullptr);
    delete std::exchange(m_pHotKeyWidgetInterface, nullptr);
}

void KxDeviceInterface::uninitCommon()
{
    if (m_pCore)
        disconnect(m_pCore, nullptr, this, nullptr);
    m_pCore = nullptr;
    if (!m_pTaskThread)
        return;
    disconnect(this, nullptr, m_pTaskThread, nullptr);
    m_pTaskThread->deleteInstance();
    m_pTaskThread->deleteLater();
    m_pTaskThread = nullptr;
}

void KxDeviceInterface::raise(int eventId, const QVariant& param)
{
    emit eventDidDispatch(this, eventId, param);
}

void KxDeviceInterface::raiseInput(int eventId, const QVariant& param)
{
    // The user's hands on the controller: what the event makes the
    // controller do answers them, ahead of the program's own settings.
    const KxSdk::KxUserCommands forTheUser;
    raise(eventId, param);
}

// ---------------------------------------------------------------- event translation

void KxDeviceInterface::onScreenTriggered(int id, int column, int row)
{
    raiseInput(DEVICE_EVENT_SCREEN_TRIGGERED, QVariantList{id, column, row});
}

void KxDeviceInterface::onScreenKeyDown(int id, int column, int row)
{
    raiseInput(DEVICE_EVENT_SCREEN_KEY_DOWN, QVariantList{id, column, row});
}

void KxDeviceInterface::onScreenKeyDownCoordinate(float x, float y)
{
    raiseInput(DEVICE_EVENT_SCREEN_KEY_DOWN_COORDINATE, QVariantList{QVariant(x), QVariant(y)});
}

void KxDeviceInterface::onScreenKeyUp(int id, int column, int row)
{
    raiseInput(DEVICE_EVENT_SCREEN_KEY_UP, QVariantList{id, column, row});
}

void KxDeviceInterface::onScreenEvent(int id, Screen::EVENT event)
{
    raiseInput(DEVICE_EVENT_SCREEN_GESTURE, QVariantList{id, int(event)});
}

void KxDeviceInterface::onKnobEvent(int id, ClickableButton::Event event)
{
    if (event == ClickableButton::KEY_PRESS)
        raiseInput(DEVICE_EVENT_KNOB_CLICKED, id);
}

void KxDeviceInterface::onKnobTurned(int id, int value)
{
    raiseInput(DEVICE_EVENT_KNOB_TURNED, QVariantList{id, value});
}
