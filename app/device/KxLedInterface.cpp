/*
 * Turns wanted LED settings into commands for two device models, on a base that holds the knob
 * state, the dirty flag and the sync timer. For most sections setLeds stores a wanted setting and
 * calls markDirty; a sync pass then compares wanted with applied, sends what differs and copies
 * wanted over applied. ZD77 single-key commands take a second path, a queue drained by its own
 * timer, while the ZD44 runs the sync pass from within setLeds. Closing and firmware-update
 * patterns bypass both paths and leave the remembered settings alone. A user mark travels with
 * each change until it is sent.
 */
#include "device/KxLedInterface.h"

#include "base/KxDeviceTestSetting.h"
#include "device/DeviceLog.h"
#include "device/DeviceMetaTypes.h"
#include "device/DeviceTaskMailbox.h"
#include "device/KxButton.h"
#include "device/KxButtonInterface.h"
#include "device/Zd77DeviceImpl.h"

#include "KxCore.h"
#include "OrvClock.h"

#include <QtCore/QTimer>

namespace {
const QString kZd77Label = QStringLiteral("ZD77 LED Control");
const QString kZd44Label = QStringLiteral("ZD44 LED Control");

// Node indexes 0 to 3 address one key or knob; any other value means that no single one is
// selected.
bool validKey(int index)
{
    return index >= 0 && index <= 3;
}

// Mode 1 in Qt::blue: the pattern shown while the firmware is updated.
KxSdk::LedControl fwUpdateControl(LedSetting::LED_SECTION section)
{
    KxLedsGroupSetting setting(section);
    setting.setMode(LedSetting::MODE_CONSTANT);
    setting.setColor(QColor(Qt::blue));
    return setting.getLedControl();
}
} // namespace

// The node index is not compared, so two settings that differ only in the key or knob they address
// count as equal, and a sync pass sees no change between them unless it is forced.
bool KxLedsGroupSetting::operator==(const KxLedsGroupSetting& other) const
{
    return getSection() == other.getSection() && getMode() == other.getMode() && getColor() == other.getColor()
           && getSpeed() == other.getSpeed() && getPeakEnable() == other.getPeakEnable();
}

// ---------------------------------------------------------------- base

KxLedInterface::KxLedInterface(KxSdk::KxCore* core, KxDeviceInterface* owner)
    : KxBasicPart(core, owner), m_syncTimer(new QTimer(this))
{
    DeviceMetaTypes::registerDeviceRecords();
    // Runs only while a wanted setting waits to be synchronised.
    m_syncTimer->setInterval(int(OrvClock::scaled(kSyncIntervalMs)));
    connect(m_syncTimer, SIGNAL(timeout()), this, SLOT(onSyncLedStatus()));
}

KxLedInterface::~KxLedInterface() = default;

bool KxLedInterface::init()
{
    return true;
}

void KxLedInterface::uninit() {}

void KxLedInterface::restoreDefaultSetting()
{
    // Applied and wanted are reset together so that they compare equal and leave nothing to send.
    // A sync timer still running finds m_dirty false at its next tick and stops itself.
    m_knobApplied = KxLedsGroupSetting(LedSetting::SECTION_KNOB);
    m_knobWanted = KxLedsGroupSetting(LedSetting::SECTION_KNOB);
    m_knobForce = false;
    m_dirty = false;
    restoreMoreDefaultSetting();
}

// Does nothing unless a device overrides it: the ZD77 does, the ZD44 keeps this empty version.
void KxLedInterface::setKnobLeds(const KxLedsGroupSetting&) {}

void KxLedInterface::restoreMoreDefaultSetting() {}

void KxLedInterface::onSyncLedStatus()
{
    // Taken before the sync and kept until the end of the method, so it covers whatever
    // syncLedStatusImpl emits or sends.
    const auto mark = m_dirtyMark.take();
    syncLedStatusImpl();
    // The implementation decides whether the work is done. During a firmware upgrade it returns
    // with m_dirty still set, so the timer keeps ticking and the waiting setting goes out once the
    // upgrade has ended.
    if (!m_dirty)
        m_syncTimer->stop();
}

// A running timer is not restarted, so a steady stream of changes cannot postpone the tick.
// Changes between two ticks overwrite the wanted setting: red, green, then blue within one
// interval sends blue alone.
void KxLedInterface::markDirty()
{
    m_dirty = true;
    m_dirtyMark.hold();
    if (!m_syncTimer->isActive())
        m_syncTimer->start();
}

// Checks for a core but not for a firmware upgrade. That lets setFwUpdateLeds show its pattern
// during an upgrade, and it means that callers which must stay silent then have to test
// isUpgradingFw themselves.
void KxLedInterface::sendToCore(const KxSdk::LedControl& control, const QString& label)
{
    if (!m_pCore)
        return;
    KxSdk::KxSDKLogHelper::printSDKErrorLog(label, m_pCore->setLedControl(control));
}

// ---------------------------------------------------------------- ZD77

Zd77LedInterface::Zd77LedInterface(KxSdk::KxCore* core, KxDeviceInterface* owner)
    : KxLedInterface(core, owner), m_keyTimer(new QTimer)
{
    m_keyTimer->setInterval(int(OrvClock::scaled(kKeyIntervalMs)));
    connect(m_keyTimer, &QTimer::timeout, this, &Zd77LedInterface::updateFnkeyLedTask);
}

Zd77LedInterface::~Zd77LedInterface()
{
    // The timer has no parent and is deleted later by the event loop, so it outlives this object
    // for a while. Stopping and disconnecting it first keeps a tick from reaching a destroyed
    // receiver.
    m_keyTimer->stop();
    m_keyTimer->disconnect(this);
    m_keyTimer->deleteLater();
    m_keyQueue.clear();
}

// Reports applied settings, not wanted ones. A knob or surrounding change therefore shows up here
// only after the sync pass that sent it, whereas setLeds updates the applied key setting at once.
KxLedsGroupSetting Zd77LedInterface::getLeds(LedSetting::LED_SECTION section)
{
    switch (section) {
    case LedSetting::SECTION_FN_KEY: return m_keysApplied;
    case LedSetting::SECTION_KNOB: return m_knobApplied;
    case LedSetting::SECTION_AROUND: return m_aroundApplied;
    default: return KxLedsGroupSetting(LedSetting::SECTION_NONE);
    }
}

void Zd77LedInterface::setLeds(const KxLedsGroupSetting& group, bool force)
{
    switch (group.getSection()) {
    case LedSetting::SECTION_FN_KEY: {
        m_keysWanted = group;
        m_keysForce = force;
        // A copy, because setSingleButtonLed writes the target group into the command it is given;
        // the remembered setting stays as the caller passed it.
        KxSdk::LedControl command = m_keysWanted.getLedControl();
        m_keysApplied = m_keysWanted;
        if (validKey(group.getNodeIndex()))
            setSingleButtonLed(group.getNodeIndex(), command);
        break;
    }
    case LedSetting::SECTION_KNOB:
        m_knobWanted = group;
        m_knobForce = force;
        markDirty();
        break;
    case LedSetting::SECTION_AROUND:
        m_aroundWanted = group;
        m_aroundForce = force;
        markDirty();
        break;
    default:
        break;
    }
}

void Zd77LedInterface::setSingleButtonLed(int id, KxSdk::LedControl& command)
{
    if (isUpgradingFw())
        return;
    // Keys 0 to 3 become groups 8 to 11, so key 2 is sent as group 10; any other id gives group
    // 13. The caller's command is changed in place.
    command.group = validKey(id) ? id + 8 : 13;
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("[%1] set button led (id:%2 R:%3 G:%4 B:%5) ID")
                                          .arg(QLatin1String("void Zd77LedInterface::setSingleButtonLed(const int, "
                                                             "KxSdk::LedControl &)"))
                                          .arg(id)
                                          .arg(command.red)
                                          .arg(command.green)
                                          .arg(command.blue);
    const bool user = OrvUserMark::active();
    // Only the last entry is compared, which keeps the order between keys. Key 1 twice in a row
    // leaves one entry with the newer colour, but key 1, key 2, key 1 leaves three. A merged entry
    // stays marked as a user's if either request was.
    if (!m_keyQueue.isEmpty() && m_keyQueue.last().control.group == command.group)
        m_keyQueue.last() = {command, m_keyQueue.last().user || user};
    else
        m_keyQueue.append({command, user});
    // Starting an active timer restarts its interval, so the head of the queue waits a full
    // interval after the latest request, and the rest follow one per tick.
    m_keyTimer->start(int(OrvClock::scaled(kKeyIntervalMs)));
}

void Zd77LedInterface::updateFnkeyLedTask()
{
    // The timer stops on the first tick that finds the queue empty, one interval after the last
    // command, so a command queued in between still keeps its distance from the one before.
    if (m_keyQueue.isEmpty()) {
        m_keyTimer->stop();
        return;
    }
    const KeyLed next = m_keyQueue.takeFirst();
    // Restores the mark recorded when the command was queued, since the send happens on a timer
    // tick, outside the original request.
    const OrvUserMark::Scope mark(next.user);
    sendToCore(next.control, kZd77Label);
}

void Zd77LedInterface::markKeysForRefresh()
{
    auto* device = qobject_cast<Zd77DeviceImpl*>(m_pOwner);
    KxButtonInterface* buttons = device ? device->getButtonInterface() : nullptr;
    if (!buttons)
        return;
    // The cast yields null for a missing button or one of another type, and such an index is
    // skipped.
    for (int i = 0; i < 4; ++i)
        if (auto* key = dynamic_cast<KxButton*>(buttons->findButton(i)))
            key->setRefresh(true);
}

void Zd77LedInterface::syncLedStatusImpl()
{
    if (isUpgradingFw() || !m_dirty)
        return;
    const QLatin1String label("virtual void Zd77LedInterface::syncLedStatusImpl()");
    // Image-colour mode is sent on every dirty pass even when nothing differs, and a forced
    // setting likewise; other modes need a difference between applied and wanted.
    if (m_keysApplied != m_keysWanted || m_keysApplied.getMode() == LedSetting::MODE_IMAGE_COLOR || m_keysForce) {
        qCDebug(lcOrvDevice).noquote() << QStringLiteral("[%1] set led section setting").arg(label);
        m_keysWanted.print();
        m_keysForce = false;
        KxSdk::LedControl command = m_keysWanted.getLedControl();
        // Image colour belongs to one key and goes through the paced key queue. Any other mode
        // covers the keys as a group and leaves as a single device task, after the buttons have
        // been flagged for refresh.
        if (m_keysWanted.getMode() == LedSetting::MODE_IMAGE_COLOR) {
            m_keysApplied = m_keysWanted;
            if (validKey(m_keysWanted.getNodeIndex()))
                setSingleButtonLed(m_keysWanted.getNodeIndex(), command);
        } else {
            markKeysForRefresh();
            emit deviceTask(this, TASK_LED_CONTROL, QVariant::fromValue(command));
            m_keysApplied = m_keysWanted;
        }
    }
    // The knob and surrounding groups: the wanted setting as one task when it
    // differs from the applied one or is forced.
    auto syncGroup = [&](KxLedsGroupSetting& applied, const KxLedsGroupSetting& wanted, bool& force,
                         const char* what) {
        if (applied == wanted && !force)
            return;
        qCDebug(lcOrvDevice).noquote() << QStringLiteral("[%1] %2").arg(label, QLatin1String(what));
        wanted.print();
        // The flag is passed by reference, so clearing it here resets the member and a forced
        // resend happens once.
        force = false;
        emit deviceTask(this, TASK_LED_CONTROL, QVariant::fromValue(wanted.getLedControl()));
        applied = wanted;
    };
    syncGroup(m_knobApplied, m_knobWanted, m_knobForce, "set led knob section setting");
    syncGroup(m_aroundApplied, m_aroundWanted, m_aroundForce, "set led section around Leds setting");
    m_dirty = false;
}

// Default settings of the three sections go straight to the core without waiting for a timer.
// Applied and wanted stay unchanged, so getLeds still reports the settings from before closing.
void Zd77LedInterface::setClosingLeds()
{
    for (auto section : {LedSetting::SECTION_FN_KEY, LedSetting::SECTION_KNOB, LedSetting::SECTION_AROUND})
        sendToCore(KxLedsGroupSetting(section).getLedControl(), kZd77Label);
}

void Zd77LedInterface::setFwUpdateLeds()
{
    for (auto section : {LedSetting::SECTION_FN_KEY, LedSetting::SECTION_KNOB, LedSetting::SECTION_AROUND})
        sendToCore(fwUpdateControl(section), kZd77Label);
}

// Immediate and not remembered: m_knobApplied and m_knobWanted keep their values, and getLeds does
// not report this group.
void Zd77LedInterface::setKnobLeds(const KxLedsGroupSetting& group)
{
    sendToCore(group.getLedControl(), kZd77Label);
}

void Zd77LedInterface::restoreMoreDefaultSetting()
{
    m_keysApplied = m_keysWanted = KxLedsGroupSetting(LedSetting::SECTION_FN_KEY);
    m_aroundApplied = m_aroundWanted = KxLedsGroupSetting(LedSetting::SECTION_AROUND);
    m_keysForce = false;
    m_aroundForce = false;
}

// ---------------------------------------------------------------- ZD44

Zd44LedInterface::Zd44LedInterface(KxSdk::KxCore* core, KxDeviceInterface* owner) : KxLedInterface(core, owner) {}

KxLedsGroupSetting Zd44LedInterface::getLeds(LedSetting::LED_SECTION section)
{
    return section == LedSetting::SECTION_KNOB ? m_knobApplied : KxLedsGroupSetting(LedSetting::SECTION_NONE);
}

// Marking dirty first matters, because the sync pass returns early without it. Calling that pass
// here sends the change at once; during a firmware upgrade it stays pending and the timer started
// by markDirty retries it.
void Zd44LedInterface::setLeds(const KxLedsGroupSetting& group, bool force)
{
    if (group.getSection() != LedSetting::SECTION_KNOB)
        return;
    m_knobWanted = group;
    m_knobForce = force;
    markDirty();
    onSyncLedStatus();
}

void Zd44LedInterface::syncLedStatusImpl()
{
    if (isUpgradingFw() || !m_dirty || (m_knobApplied == m_knobWanted && !m_knobForce))
        return;
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("[%1] set led section setting")
                                          .arg(QLatin1String("virtual void Zd44LedInterface::syncLedStatusImpl()"));
    m_knobWanted.print();
    m_knobForce = false;
    setSingleKnobLed(&m_knobWanted);
    m_knobApplied = m_knobWanted;
    m_dirty = false;
}

// Sends only for a node index from 0 to 3; a null group or another index produces no command.
void Zd44LedInterface::setSingleKnobLed(KxLedsGroupSetting* group)
{
    if (!group)
        return;
    KxSdk::LedControl command = group->getLedControl();
    if (validKey(group->getNodeIndex()))
        setKnobLed2SDK(group->getNodeIndex(), command);
}

void Zd44LedInterface::setKnobLed2SDK(int id, KxSdk::LedControl& command)
{
    if (isUpgradingFw())
        return;
    // Ids 0 to 5 map to groups 1 to 6, so knob 2 is sent as group 3, and any other id gives 13.
    // Calls through setSingleKnobLed pass ids 0 to 3 and so reach groups 1 to 4.
    command.group = (id >= 0 && id <= 5) ? id + 1 : 13;
    qCDebug(lcOrvDevice).noquote() << QStringLiteral("[%1] set Knob led (id:%2 R:%3 G:%4 B:%5) ID")
                                          .arg(QLatin1String("void Zd44LedInterface::setKnobLed2SDK(const int, "
                                                             "KxSdk::LedControl &)"))
                                          .arg(id)
                                          .arg(command.red)
                                          .arg(command.green)
                                          .arg(command.blue);
    sendToCore(command, kZd44Label);
}

void Zd44LedInterface::setClosingLeds()
{
    sendToCore(KxLedsGroupSetting(LedSetting::SECTION_KNOB).getLedControl(), kZd44Label);
}

void Zd44LedInterface::setFwUpdateLeds()
{
    sendToCore(fwUpdateControl(LedSetting::SECTION_KNOB), kZd44Label);
}
