/*
 * Manages the connection to one device: it keeps the two dealers, the core object, the open
 * attempts, and pointers to the device interface and its parts. A connection starts with
 * getOpenDeviceThread, which makes the core, and goes on with createDeviceInterface, which needs
 * that core. While it lasts, eventProcessed routes events to the dealers. prepare4Closing works
 * through the interface and its parts, so it has to run before removeDeviceInterface clears them;
 * closeDevice then gives up the core. releaseCore settles whether the core is deleted at once or
 * left to an open attempt that still runs.
 */
#include "device/DeviceController.h"
#include "OrvUserMark.h"

#include "base/DeviceInfo.h"
#include "device/DeviceLog.h"
#include "device/KxAudioEffectInterface.h"
#include "device/KxButtonInterface.h"
#include "device/KxDeviceInterface.h"
#include "device/KxHotKeyWidgetInterface.h"
#include "device/KxKnobInterface.h"
#include "device/KxLedInterface.h"
#include "device/KxMicInterface.h"
#include "device/KxScreen.h"
#include "device/OpenDeviceThread.h"
#include "device/Zd77DeviceImpl.h"
#include "records/AppEventIds.h"
#include "records/AudioMixerData.h"

#include "KxCore.h"
#include "KxDeviceManager.h"
#include "KxLogSafe.h"
#include "KxUserCommands.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>

namespace {

// Frees the dealer through the function that came with it, not with delete. Emptying the record
// afterwards makes a second call harmless, which the destructor relies on when cleanDeviceDealer
// has already run.
void destroy(KxDeviceDealer::OwnedDealer& owned)
{
    if (owned.dealer && owned.destroy)
        owned.destroy(owned.dealer);
    owned = {};
}

} // namespace

DeviceController::DeviceController() = default;

DeviceController::~DeviceController()
{
    endOpenAttempts();
    if (m_driverInstall) {
        // Waits without a limit of its own, unlike endOpenAttempts, so destruction lasts as long
        // as the driver installation does.
        m_driverInstall->wait();
        delete m_driverInstall;
    }
    // The ZD44 dealer first, then the ZD77 dealer. The core object is released
    // by closeDevice or deleteZD77Core.
    destroy(m_zd44Dealer);
    destroy(m_zd77Dealer);
}

// ---- Dealers -----------------------------------------------------------------

void DeviceController::setupDeviceDealer(IDeviceDealerHub* hub)
{
    setupDeviceDealer(hub, KxDeviceDealer::create(DEVICE_ZD77), KxDeviceDealer::create(DEVICE_ZD44));
}

// Takes over both dealers, which are later freed by destroy. Dealers from an earlier setup are
// destroyed first. An empty one only causes a warning, and the other methods skip it.
void DeviceController::setupDeviceDealer(IDeviceDealerHub* hub, KxDeviceDealer::OwnedDealer zd77,
                                         KxDeviceDealer::OwnedDealer zd44)
{
    qCDebug(lcOrvDevice) << "DeviceController::setupDeviceDealer ENTER";
    destroy(m_zd77Dealer);
    m_zd77Dealer = zd77;
    if (m_zd77Dealer.dealer)
        m_zd77Dealer.dealer->setup(hub, this);
    else
        qCWarning(lcOrvDevice) << "DeviceController::setupDeviceDealer: no ZD77 dealer";
    destroy(m_zd44Dealer);
    m_zd44Dealer = zd44;
    if (m_zd44Dealer.dealer)
        m_zd44Dealer.dealer->setup(hub, this);
    else
        qCWarning(lcOrvDevice) << "DeviceController::setupDeviceDealer: no ZD44 dealer";
    qCDebug(lcOrvDevice) << "DeviceController::setupDeviceDealer LEAVE";
}

void DeviceController::cleanDeviceDealer()
{
    if (m_zd77Dealer.dealer) {
        // Only the ZD77 dealer is given a main window, in setMainWindow, so only this one has it
        // taken back.
        m_zd77Dealer.dealer->setMainWindow(nullptr);
        m_zd77Dealer.dealer->clean();
        destroy(m_zd77Dealer);
    }
    if (m_zd44Dealer.dealer) {
        m_zd44Dealer.dealer->clean();
        destroy(m_zd44Dealer);
    }
}

// Takes the runner away only from a dealer that still holds this very one. If a dealer has been
// given B in the meantime, releasing A leaves B in place. A null argument changes nothing.
void DeviceController::releaseProfileController(const IProfileTaskRunner* profiles)
{
    for (KxDeviceDealer* dealer : {m_zd77Dealer.dealer, m_zd44Dealer.dealer}) {
        if (dealer && profiles && dealer->profileController() == profiles)
            dealer->setProfileController(nullptr);
    }
}

// Follows the connected device: without a device interface the result is null even when both
// dealers are set up.
KxDeviceDealer* DeviceController::getKxDeviceDealer() const
{
    if (!m_deviceInterface)
        return nullptr;
    return getKxDeviceDealer(m_deviceInterface->getDeviceType());
}

KxDeviceDealer* DeviceController::getKxDeviceDealer(KxDeviceType type) const
{
    switch (type) {
    case DEVICE_ZD77: return m_zd77Dealer.dealer;
    case DEVICE_ZD44: return m_zd44Dealer.dealer;
    default: return nullptr;
    }
}

void DeviceController::setMainWindow(IDeviceDealerUi* window)
{
    if (m_zd77Dealer.dealer)
        m_zd77Dealer.dealer->setMainWindow(window);
}

void DeviceController::setUiController(IDeviceDealerUi* ui)
{
    if (m_zd77Dealer.dealer)
        m_zd77Dealer.dealer->setUiController(ui);
    if (m_zd44Dealer.dealer)
        m_zd44Dealer.dealer->setUiController(ui);
}

void DeviceController::setKnobControllerMaker(KnobControllerMaker maker)
{
    m_knobControllerMaker = std::move(maker);
}

// Gives null until a maker has been set, so the caller has to check the result.
std::unique_ptr<IKnobController> DeviceController::makeKnobController() const
{
    return m_knobControllerMaker ? m_knobControllerMaker() : nullptr;
}

// ---- Core object and open attempts --------------------------------------------

void DeviceController::setDeviceManager(KxSdk::KxDeviceManager* manager)
{
    // Has to be set before getOpenDeviceThread, which copies the pointer into the thread it makes;
    // a later change does not reach that thread.
    m_deviceManager = manager;
}

// Makes the thread but does not start it. With an empty id it gets no core and is not remembered,
// so the current core stays and endOpenAttempts knows nothing of it. With an id it gets a new core
// and becomes the current attempt.
OpenDeviceThread* DeviceController::getOpenDeviceThread(const QString& targetId)
{
    // Only a running attempt leads to a refusal. One that has finished, or was made and never
    // started, is replaced.
    if (!targetId.isEmpty() && m_openAttempt && m_openAttempt->isRunning()) {
        qCWarning(lcOrvDevice) << "DeviceController::getOpenDeviceThread: an open attempt still runs; refused"
                               << targetId;
        return nullptr;
    }
    auto* thread = new OpenDeviceThread();
    thread->setManager(m_deviceManager);
    if (targetId.isEmpty())
        return thread;
    // The previous core goes first; storing the new pointer over it would leak it.
    releaseCore();
    m_core = new KxSdk::KxCore();
    thread->set77Core(m_core);
    thread->setTargetDeviceId(targetId);
    m_openAttempt = thread;
    return thread;
}

OpenDeviceThread* DeviceController::openAttempt() const
{
    return m_openAttempt.data();
}

// Gives up the core, and is the one place that decides who deletes it. Both members are cleared
// before anything else happens to the objects, so afterwards there is neither a core nor a current
// attempt.
void DeviceController::releaseCore()
{
    KxSdk::KxCore* core = m_core;
    m_core = nullptr;
    if (OpenDeviceThread* attempt = m_openAttempt.data()) {
        m_openAttempt = nullptr;
        if (attempt->isRunning()) {
            qCWarning(lcOrvDevice) << "DeviceController: an open attempt still runs; it keeps its core object";
            // The running thread still works with the core, so deleting it here would pull it away
            // under the thread. The attempt takes it over instead, and the return below skips the
            // delete.
            attempt->abandon(core);
            if (core)
                core->beginClosing();
            // Attempts deleted elsewhere have become null in the list; dropping them keeps it from
            // growing with each abandoned attempt.
            m_abandonedAttempts.removeIf([](const QPointer<OpenDeviceThread>& a) { return a.isNull(); });
            m_abandonedAttempts.append(attempt);
            return;
        }
        // The thread no longer runs, so the core is not handed over and is deleted below; deleting
        // a null core does nothing.
        attempt->abandon(nullptr);
    }
    delete core;
}

// Waits for the abandoned attempts one after the other, each with its own limit, so two that hang
// can take twice kOpenAttemptEndMs.
void DeviceController::endOpenAttempts()
{
    // The attempt at a device still running gives up its core too.
    if (m_openAttempt && m_openAttempt->isRunning())
        releaseCore();
    for (const QPointer<OpenDeviceThread>& attempt : std::as_const(m_abandonedAttempts)) {
        if (!attempt)
            continue;
        if (!attempt->wait(QDeadlineTimer(kOpenAttemptEndMs))) {
            // Deleting a running thread would abort the process: it is left.
            qCCritical(lcOrvDevice) << "DeviceController: an open attempt did not end in" << kOpenAttemptEndMs
                                    << "ms; it is left running";
            continue;
        }
        delete attempt.data();
    }
    // An attempt left running is dropped from the list as well, so no later call waits for it
    // again.
    m_abandonedAttempts.clear();
}

void DeviceController::deleteZD77Core()
{
    releaseCore();
}

void DeviceController::newZD77Core()
{
    releaseCore();
    m_core = new KxSdk::KxCore();
}

// Does nothing without a core. The connected flag is not touched here; removeDeviceInterface and
// setDeviceDisconnected clear it.
void DeviceController::closeDevice()
{
    if (!m_core)
        return;
    // The manager needs the core, so this comes before releaseCore. While an open attempt still
    // runs with that core the manager is not called, and releaseCore leaves the core to the
    // attempt.
    if (m_deviceManager && !(m_openAttempt && m_openAttempt->isRunning()))
        m_deviceManager->closeDevice(m_core);
    releaseCore();
    m_deviceId.clear();
    m_deviceName.clear();
}

// ---- Device interface ---------------------------------------------------------

void DeviceController::createDeviceInterface(const QString& deviceId, const QString& modelName, QObject* receiver)
{
    const KxDeviceType type = KxDeviceInterface::deviceType(modelName);
    // Needs a core from getOpenDeviceThread or newZD77Core; without one initInterfaces refuses,
    // and the id and name stay as they were.
    if (!initInterfaces(type) || !m_deviceInterface)
        return;
    m_deviceId = deviceId;
    m_deviceName = modelName;
    qCInfo(lcOrvDevice) << "Create Device Interface" << KxSdk::LogSafe::deviceId(deviceId) << modelName;
    // The names are matched at run time, so a receiver without a slot eventReceived of exactly
    // this signature compiles but gets no events. The unique connection keeps a repeated call from
    // delivering each event twice.
    if (receiver)
        QObject::connect(m_deviceInterface, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), receiver,
                         SLOT(eventReceived(QObject*, int, QVariant)), Qt::UniqueConnection);
}

bool DeviceController::initInterfaces(KxDeviceType type)
{
    static const char* const kContext = "bool DeviceController::initInterfaces(KxDeviceType)";
    if (!m_core)
        return false;
    if (m_deviceInterface)
        return true;
    m_deviceInterface = KxDeviceInterface::getInstance(type);
    if (!m_deviceInterface || !m_deviceInterface->init(m_core)) {
        qCDebug(lcOrvDevice, "[%s] Device init failed.", kContext);
        return false;
    }
    m_connected = true;
    // Allows prepare4Closing to run again, as it works once per connection.
    m_closingPrepared = false;
    qCDebug(lcOrvDevice, "[%s] Device init success.", kContext);
    initMemberofKxDeviceInterface();
    return true;
}

void DeviceController::initMemberofKxDeviceInterface()
{
    if (!m_deviceInterface)
        return;
    if (m_deviceInterface->getDeviceType() == DEVICE_ZD77) {
        // The cast is unchecked and relies on DEVICE_ZD77 being reported by a Zd77DeviceImpl only.
        // For other types the buttons, audio effects and microphone are null, so code using them
        // has to test for that.
        auto* zd77 = static_cast<Zd77DeviceImpl*>(m_deviceInterface);
        m_buttons = zd77->getButtonInterface();
        m_audioEffects = zd77->getAudioEffectInterface();
        m_mic = zd77->getKxMicInterface();
    } else {
        m_buttons = nullptr;
        m_audioEffects = nullptr;
        m_mic = nullptr;
    }
    m_screen = m_deviceInterface->getScreenInterface();
    m_knobs = m_deviceInterface->getKnobInterface();
    m_leds = m_deviceInterface->getLedInterface();
}

bool DeviceController::hasDeviceInterface() const
{
    return m_deviceInterface != nullptr;
}

void DeviceController::removeDeviceInterface()
{
    // What is still queued goes nowhere: the parts' threads that the
    // teardown joins (the volume reader) get their answers at once instead
    // of after the queue ahead of them.
    if (m_core)
        m_core->beginClosing();
    if (m_deviceInterface) {
        // The null receiver and slot match every connection of this signal, so events raised
        // during uninit no longer reach a receiver.
        QObject::disconnect(m_deviceInterface, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), nullptr, nullptr);
        m_deviceInterface->uninit();
    }
    clearInterfacePointers();
    m_connected = false;
}

// Unlike removeDeviceInterface, this leaves the event connections, the core's queue and the
// connected flag as they are.
void DeviceController::uninitInterfaces()
{
    if (m_deviceInterface)
        m_deviceInterface->uninit();
    clearInterfacePointers();
}

// Clears the interface and its parts together, so that no part pointer outlives the interface it
// was taken from. The interface itself is not deleted.
void DeviceController::clearInterfacePointers()
{
    m_deviceInterface = nullptr;
    m_buttons = nullptr;
    m_screen = nullptr;
    m_knobs = nullptr;
    m_leds = nullptr;
    m_audioEffects = nullptr;
    m_mic = nullptr;
}

KxDeviceType DeviceController::getDeviceType() const
{
    return m_deviceInterface ? m_deviceInterface->getDeviceType() : DEVICE_NONE;
}

void DeviceController::resetState()
{
    if (m_deviceInterface)
        KxDeviceInterface::stopFwUpgrade();
}

// False without a device interface, whatever the static upgrade state says.
bool DeviceController::isUpgrading() const
{
    return m_deviceInterface && KxDeviceInterface::isUpgradingFw();
}

// ---- Connection state ---------------------------------------------------------

bool DeviceController::isDeviceConnected() const
{
    return m_connected;
}
void DeviceController::setDeviceDisconnected()
{
    m_connected = false;
}
bool DeviceController::isMultiDevicesConnected() const
{
    return m_multiDevices;
}
void DeviceController::setMultiDevicesConnected(bool several)
{
    m_multiDevices = several;
}
QString DeviceController::getCurrentDeviceId() const
{
    return m_deviceId;
}
QString DeviceController::getCurrentDeviceName() const
{
    return m_deviceName;
}

// Derived from the device type, not from the model name stored by createDeviceInterface, so the
// two can differ.
QString DeviceController::getCurrentDeviceNameGa() const
{
    return KxDeviceInterface::deviceName(getDeviceType());
}

// The map has exactly one entry, from id to name. After closeDevice has cleared both, that entry
// has an empty key and an empty value.
QVariant DeviceController::getDeviceDataVariantForm() const
{
    QMap<QString, QVariant> map;
    map.insert(m_deviceId, m_deviceName);
    return map;
}

// ---- Event routing ------------------------------------------------------------

bool DeviceController::eventProcessed(int eventId, const QVariant& data, AudioMixerData& mixerData)
{
    static const char* const kContext = "bool DeviceController::eventProcessed(int, const QVariant&, AudioMixerData&)";
    // These three events belong to the connected device, so only the dealer of its type gets them.
    // Without an interface they go on to the general routing below.
    if (m_deviceInterface
        && (eventId == DEVICE_EVENT_KNOB_CLICKED || eventId == DEVICE_EVENT_KNOB_TURNED
            || eventId == SETTING_EVENT_LED_CHANGED)) {
        const KxDeviceType type = m_deviceInterface->getDeviceType();
        KxDeviceDealer* dealer = type == DEVICE_ZD44 ? m_zd44Dealer.dealer : m_zd77Dealer.dealer;
        switch (eventId) {
        case DEVICE_EVENT_KNOB_CLICKED:
            qCDebug(lcOrvDevice, "[%s] DEVICE_EVENT_KNOB_CLICKED_%d", kContext, data.toInt());
            if (dealer)
                dealer->knobClicked(data, mixerData);
            break;
        case DEVICE_EVENT_KNOB_TURNED:
            qCDebug(lcOrvDevice, "[%s] DEVICE_EVENT_KNOB_TURNED", kContext);
            if (dealer)
                dealer->knobTurned(data, mixerData);
            break;
        default:
            if (dealer)
                dealer->ledChanged(data, mixerData);
            break;
        }
        // Counts as processed even when the dealer is missing, so the other dealer is not asked.
        return true;
    }
    // The ZD77 dealer is asked first; the ZD44 dealer sees only what that one did not process.
    if (m_zd77Dealer.dealer && m_zd77Dealer.dealer->eventProcessed(eventId, data, mixerData))
        return true;
    if (m_zd44Dealer.dealer)
        return m_zd44Dealer.dealer->eventProcessed(eventId, data, mixerData);
    return false;
}

// ---- Closing ------------------------------------------------------------------

void DeviceController::prepare4Closing()
{
    // Once per connection: quitting prepares the device and then closes it,
    // and the controller's flash is not written twice for one close.
    if (m_closingPrepared)
        return;
    // Stays false without an interface, so a call made before a device is there does not use up
    // the one preparation.
    m_closingPrepared = m_deviceInterface != nullptr;
    // The program's own settings still queued (a connection's paced batch)
    // are dropped and no more are taken: the closing commands go next,
    // behind the user's commands still queued, and nothing of the program's
    // follows them. An update's commands keep running until the close stops
    // it.
    if (m_core && !KxDeviceInterface::isUpgradingFw())
        m_core->beginClosing();
    // Lives until the end of the method, so all the commands below are given while it exists. It
    // needs its name: an unnamed temporary would be gone at the end of this line.
    const KxSdk::KxClosingCommands closing;
    if (m_screen && m_screen->count() > 0) {
        if (KxScreen* screen = m_screen->findScreen(0)) {
            // Frames are stopped first, so that none is pushed after the opening picture.
            screen->setStopPushFrame();
            screen->showDeviceOpening();
            screen->startPowerSaving();
        }
    }
    if (m_deviceInterface)
        m_deviceInterface->saveToFlash();
    if (m_leds)
        m_leds->setClosingLeds();
}

// Speaks for the current core only: once releaseCore has given it up the answer is false, even if
// an abandoned attempt still has it.
bool DeviceController::isClosing() const
{
    return m_core && m_core->isClosing();
}

bool DeviceController::hasLeft() const
{
    return m_core && m_core->hasLeft();
}

// Also true while OrvUserMark counts a hold, even if the core has nothing pending. Without a core
// the holds are not asked and the answer is false.
bool DeviceController::hasPendingOutput() const
{
    return m_core && (m_core->hasPendingOutput() || OrvUserMark::holds() > 0);
}

void DeviceController::setStopPushFrame()
{
    if (KxScreen* screen = firstScreen())
        screen->setStopPushFrame();
}

// Null both without a screen interface and when screen 0 is not found, so the caller has to check.
KxScreen* DeviceController::firstScreen() const
{
    return m_screen ? m_screen->findScreen(0) : nullptr;
}

// ---- Device information and firmware ------------------------------------------

bool DeviceController::getDeviceInfo(DeviceInfo* info)
{
    if (!m_deviceInterface || !info)
        return false;
    QString serial;
    // A failed read does not end the method: the remaining fields are still filled in. The result
    // is true only if the serial number and the firmware versions were both read; a missing driver
    // version does not change it.
    const bool serialRead = m_deviceInterface->getSN(serial);
    info->serialNumber = serial;
    QString driver;
    m_deviceInterface->getDriverVersion(driver);
    info->driverVersion = driver;
    QJsonObject versions;
    const bool versionsRead = m_deviceInterface->getAllFirmwareVersion(versions);
    // The key has to be spelled as it is here. A member missing from the object gives an empty
    // string, or 0 for the numeric versions.
    info->firmwareVersion = versions.value(QLatin1String("firewire")).toString();
    info->n9h26Version = versions.value(QLatin1String("n9h26")).toInt();
    info->mcuVersion = versions.value(QLatin1String("mcu")).toInt();
    info->xmosVersion = versions.value(QLatin1String("xmos")).toInt();
    info->touchVersion = versions.value(QLatin1String("touch")).toInt();
    info->touchVid = versions.value(QLatin1String("touch_vid")).toString();
    return serialRead && versionsRead;
}

bool DeviceController::getFirmwareVersion(QString& version) const
{
    // Refused during an upgrade, with the caller's text left unchanged. getDriverVersion has no
    // such condition.
    if (!m_deviceInterface || KxDeviceInterface::isUpgradingFw())
        return false;
    return m_deviceInterface->getFirmwareVersion(version);
}

bool DeviceController::getDriverVersion(QString& version) const
{
    return m_deviceInterface && m_deviceInterface->getDriverVersion(version);
}

void DeviceController::upgradeFirmware(QObject* receiver, const QString& packagePath, bool withTouch,
                                       QString touchVendorId)
{
    if (!m_deviceInterface)
        return;
    // The receiver is optional. It is connected before the upgrade starts, so the first progress
    // reports are not missed, and the unique connections keep a second upgrade from reporting each
    // step twice.
    if (receiver) {
        QObject::connect(m_deviceInterface, SIGNAL(upgradeProgress(int)), receiver, SLOT(onProgressChanged(int)),
                         Qt::UniqueConnection);
        QObject::connect(m_deviceInterface, SIGNAL(upgradeFailed(int)), receiver, SLOT(onUpgradeFailed(int)),
                         Qt::UniqueConnection);
    }
    m_deviceInterface->upgradeFirmware(packagePath, withTouch, touchVendorId);
}
