/*
 * Joins one device panel to its Screen object, which holds the brightness, grid and background
 * state. Touch and gesture events run from the core into the Screen, and the Screen's own signals
 * run on to the hub once init has connected them. Power saving, panel switching and frames go
 * directly to the core, while a brightness change is stored first and leaves later as a device
 * task. Most core calls are skipped during a firmware upgrade; turning the panel on or off is not.
 */
#include "device/KxScreen.h"

#include "base/KxDeviceTestSetting.h"
#include "device/DeviceLog.h"
#include "device/DeviceTaskMailbox.h"
#include "device/KxHotKeyWidgetInterface.h"
#include "device/Screen.h"

#include "KxCore.h"

using KxSdk::KxSDKLogHelper;

KxScreen::KxScreen(KxSdk::KxCore* core, int id, KxDeviceInterface* owner) : KxBasicPart(core, owner)
{
    // Without a core the QSize is invalid, so the Screen is created with a width and height of -1,
    // and the brightness and its range start at 0.
    const QSize panel = core ? core->getPanelSize() : QSize();
    m_pScreen = new Screen(id, panel.width(), panel.height(), nullptr);
    quint8 current = 0, minimum = 0, maximum = 0;
    // The back light the open attempt read (its worker waits for the
    // controller; this thread never does).
    const int code = core ? core->getKnownBackLight(current, minimum, maximum) : -1;
    KxSDKLogHelper::printSDKErrorLog(QStringLiteral("KxScreen::KxScreen(KxCore *, int, KxDeviceInterface *)"), code);
    m_pScreen->setBrightness(current);
    m_pScreen->setBrightnessRange(minimum, maximum);
}

KxScreen::~KxScreen()
{
    // The Screen is created without a parent, so this object owns it and must delete it.
    delete m_pScreen;
}

// Meant to be called once: only the timer connection is unique, so a second call would deliver
// each touch, gesture and hub signal twice. Without a hub the Screen still receives events, but
// nothing is passed on.
void KxScreen::init(KxHotKeyWidgetInterface* hub)
{
    if (m_pCore) {
        connect(m_pCore, &KxSdk::KxCore::touchEvent, m_pScreen, &Screen::onTouchEvent);
        connect(m_pCore, &KxSdk::KxCore::gestureEvent, m_pScreen, &Screen::onGestureEvent);
    }
    m_brightnessTimer.setSingleShot(true);
    connect(&m_brightnessTimer, &QTimer::timeout, this, &KxScreen::onChangePanelBright, Qt::UniqueConnection);
    if (!hub)
        return;
    // Relays the signal unchanged, so the sender argument still names this KxScreen and not the
    // hub.
    connect(this, &KxScreen::deviceTask, hub, &KxHotKeyWidgetInterface::deviceTask);
    connect(m_pScreen, &Screen::touched, hub, &KxHotKeyWidgetInterface::onTouched);
    connect(m_pScreen, &Screen::triggered, hub, &KxHotKeyWidgetInterface::onTriggered);
    connect(m_pScreen, &Screen::screenKeyDown, hub, &KxHotKeyWidgetInterface::onScreenKeyDown);
    connect(m_pScreen, &Screen::screenKeyDownCoordinate, hub, &KxHotKeyWidgetInterface::onScreenKeyDownCoordinate);
    connect(m_pScreen, &Screen::screenKeyUp, hub, &KxHotKeyWidgetInterface::onScreenKeyUp);
    connect(m_pScreen, &Screen::gestured, hub, &KxHotKeyWidgetInterface::onGestured);
}

int KxScreen::getId() const
{
    return m_pScreen ? m_pScreen->getId() : 0;
}

Screen* KxScreen::getScreen() const
{
    return m_pScreen;
}

int KxScreen::getPowerSaving() const
{
    return m_powerSaving;
}

// Takes seconds, while the core takes whole minutes, rounded down: 600 is sent as 10 and 90 as 1.
// Zero or a negative value switches power saving off.
void KxScreen::setPowerSaving(int seconds)
{
    if (isUpgradingFw() || !m_pCore)
        return;
    const bool enable = seconds > 0;
    const int minutes = seconds / 60;
    const int code = m_pCore->setPowerSaving(enable, quint8(minutes));
    KxSDKLogHelper::printSDKErrorLog(QStringLiteral("void KxScreen::setPowerSaving(int)"), code);
    if (code != 0)
        return;
    // Stored only after the core accepted the call, and in seconds, so getPowerSaving returns 90
    // and not the 1 minute that was sent. After a failure the former value stays.
    m_powerSaving = seconds;
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("{setPowerSaving} %1 sec = %2 minute").arg(seconds).arg(minutes);
}

void KxScreen::startPowerSaving()
{
    switchPowerSaving(&KxSdk::KxCore::startPowerSaving, "startPowerSaving");
}

void KxScreen::stopPowerSaving()
{
    switchPowerSaving(&KxSdk::KxCore::stopPowerSaving, "stopPowerSaving");
}

// Shared body of startPowerSaving and stopPowerSaving: the member pointer selects the core call,
// and the name is used only for the log texts.
void KxScreen::switchPowerSaving(int (KxSdk::KxCore::*call)() const, const char* name)
{
    if (isUpgradingFw() || !m_pCore)
        return;
    const int code = (m_pCore->*call)();
    KxSDKLogHelper::printSDKErrorLog(QStringLiteral("void KxScreen::%1()").arg(QLatin1String(name)), code);
    if (code == 0)
        qCDebug(lcOrvDevice).noquote() << QStringLiteral("{%1}").arg(QLatin1String(name));
}

void KxScreen::setStopPushFrame()
{
    // No method here clears this flag again; from this call on, pushFrameBuffer drops every frame.
    m_stopPush = true;
}

void KxScreen::pushFrameBuffer(const QByteArray& data)
{
    if (isUpgradingFw() || m_stopPush || !m_pCore)
        return;
    // Ownership passes to the core with the call, so the frame must not be deleted or used
    // afterwards, even when the push fails.
    auto* frame = new KxSdk::Frame;
    frame->data = data;
    const int code = m_pCore->pushFrame(frame);  // takes the frame in every case
    const QString context = QStringLiteral("void KxScreen::pushFrameBuffer(const QByteArray &)");
    KxSDKLogHelper::printSDKErrorLog(context, code);
    // A negative code means that the frame was not rendered; a positive one goes to the error log
    // without this extra warning.
    if (code < 0)
        qCWarning(lcOrvDevice).noquote() << QStringLiteral("[%1] Render failed.").arg(context);
}

// True says that the core was asked, not that the opening picture appeared; an error code is only
// logged.
bool KxScreen::showDeviceOpening()
{
    if (isUpgradingFw() || !m_pCore)
        return false;
    const int code = m_pCore->showDeviceOpening();
    KxSDKLogHelper::printSDKErrorLog(QStringLiteral("bool KxScreen::showDeviceOpening()"), code);
    return true;
}

// Needs only a core and has no upgrade check, so the panel can also be switched while firmware is
// being updated.
void KxScreen::turnOnPanel()
{
    if (!m_pCore)
        return;
    KxSDKLogHelper::printSDKErrorLog(QStringLiteral("void KxScreen::turnOnPanel()"), m_pCore->turnOnPanel());
}

void KxScreen::turnOffPanel()
{
    if (!m_pCore)
        return;
    KxSDKLogHelper::printSDKErrorLog(QStringLiteral("void KxScreen::turnOffPanel()"), m_pCore->turnOffPanel());
}

quint8 KxScreen::getBrightness() const
{
    return m_pScreen ? m_pScreen->getBrightness() : quint8(0);
}

// Without a Screen both arguments keep the values they came with, so the caller should initialise
// them; getGridRule behaves the same way.
void KxScreen::getBrightnessRange(quint8& minimum, quint8& maximum) const
{
    if (m_pScreen)
        m_pScreen->getBrightnessRange(minimum, maximum);
}

// The Screen takes the value at once, so getBrightness already reflects it while the panel follows
// after the delay. Each call restarts the one-shot timer: 40, 60 and 80 in quick succession
// produce a single task with the last brightness.
void KxScreen::setBrightness(quint8 value)
{
    if (m_pScreen)
        m_pScreen->setBrightness(value);
    m_brightnessMark.hold();
    m_brightnessTimer.start(kBrightnessDelayMs);
}

void KxScreen::getGridRule(int& columns, int& rows) const
{
    if (m_pScreen)
        m_pScreen->getGridRule(columns, rows);
}

void KxScreen::setGridRule(int columns, int rows)
{
    if (m_pScreen)
        m_pScreen->setGridRule(columns, rows);
}

QImage KxScreen::getBackground(const QSize& size) const
{
    return m_pScreen ? m_pScreen->getBackground(size) : QImage();
}

void KxScreen::setBackgroundSetting(const BackgroundSetting& setting)
{
    if (m_pScreen)
        m_pScreen->setBackgroundSetting(setting);
}

void KxScreen::onChangePanelBright()
{
    // Taken before the upgrade check, so the mark does not linger when nothing is sent. A change
    // that comes due during an upgrade is not retried, although the Screen keeps its value.
    const auto mark = m_brightnessMark.take();
    if (isUpgradingFw() || !m_pScreen)
        return;
    // Read back from the Screen at the moment of sending, so the task carries the latest stored
    // brightness and no separate pending value is needed.
    const int brightness = m_pScreen->getBrightness();
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("{%1} set screen brightness: %2")
                                          .arg(QLatin1String("void KxScreen::onChangePanelBright()"))
                                          .arg(brightness);
    emit deviceTask(this, TASK_BACK_LIGHT, QVariant(brightness));
}
