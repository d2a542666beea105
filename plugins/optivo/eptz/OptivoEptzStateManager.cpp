/*
 * Keeps the tables that link actions to cameras and presets, and derives the image timers from
 * them. An action is entered with updatePluginTables; updateTimer then creates the timers still
 * lacking, and one of the start methods sets them running. On a tick the manager collects the
 * presets that actions recall on that camera and emits them as one request for fresh pictures.
 * Timers follow the plugin-to-camera table, so they must be brought up to date after that table
 * changes.
 */
#include "OptivoEptzStateManager.h"
#include "OptivoTimer.h"

#include "OptivoEptzMessages.h"

#include "OrvClock.h"

#include <QtCore/QJsonArray>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <algorithm>

namespace {
// Slot 0 is there so that presets 1 to 6 index the list directly; getStoredImagePath never returns
// what slot 0 holds.
constexpr int kImageSlots = 7;
}

OptivoEptzStateManager::OptivoEptzStateManager(QObject* parent)
    : QObject(parent)
{
}

OptivoEptzStateManager::~OptivoEptzStateManager()
{
    stopAllTimer();
}

QJsonObject OptivoEptzStateManager::getSupportOptions(const QString& deviceId) const
{
    return m_supportOptionsTable.value(deviceId);
}

void OptivoEptzStateManager::addDeviceSupportOption(const QString& deviceId, const QJsonObject& options)
{
    m_supportOptionsTable.insert(deviceId, options);
}

void OptivoEptzStateManager::removeDeviceSupportOption(const QString& deviceId)
{
    m_supportOptionsTable.remove(deviceId);
}

bool OptivoEptzStateManager::isEnabled(const QString& deviceId) const
{
    return m_enableTable.value(deviceId, false);
}

bool OptivoEptzStateManager::getRecordingEnabled(const QString& deviceId) const
{
    return isEnabled(deviceId);
}

// Tells whether a state is on record, not what it is: after updateDeviceEnableState(id, false)
// this is true while isEnabled is false. For a camera never reported, both are false.
bool OptivoEptzStateManager::isRecordingEnabled(const QString& deviceId) const
{
    return m_enableTable.contains(deviceId);
}

void OptivoEptzStateManager::updateDeviceEnableState(const QString& deviceId, bool enabled)
{
    if (m_enableTable.contains(deviceId))
        m_enableTable[deviceId] = enabled;
    else if (!deviceId.isEmpty())
        m_enableTable.insert(deviceId, enabled);
}

// Returns -1 for a camera without a recorded mode, which keeps it apart from Manual, whose value
// is 0.
int OptivoEptzStateManager::getCurrentDeviceMode(const QString& deviceId) const
{
    return m_modeTable.value(deviceId, -1);
}

void OptivoEptzStateManager::updateDeviceCurrentMode(const QString& deviceId, int mode)
{
    m_modeTable.insert(deviceId, mode);
}

QString OptivoEptzStateManager::getStoredImagePath(const QString& deviceId, int index) const
{
    if (!Optivo::ePTZ::isPresetIndex(index))
        return QString();
    const auto it = m_imagePathTable.constFind(deviceId);
    if (it == m_imagePathTable.constEnd())
        return QString();
    return it->value(index);
}

void OptivoEptzStateManager::updateDeviceImagePath(const QString& deviceId, int index, const QString& path)
{
    // The subscript creates an empty list for a camera seen for the first time, and the size test
    // then fills it to seven empty paths. Later updates find seven entries and keep the other
    // presets' paths.
    QStringList& paths = m_imagePathTable[deviceId];
    if (paths.size() != kImageSlots) {
        paths.clear();
        for (int i = 0; i < kImageSlots; ++i)
            paths.append(QString());
    }
    // Callers pass preset indexes; anything outside the seven slots is dropped.
    if (index >= 0 && index < kImageSlots)
        paths[index] = path;
}

void OptivoEptzStateManager::updateCorrespondingDeviceTable(const QString& pluginId, const QString& deviceId)
{
    m_correspondingDeviceTable.insert(pluginId, deviceId);
}

void OptivoEptzStateManager::removePluginFromCorrespondingDeviceTable(const QString& pluginId)
{
    m_correspondingDeviceTable.remove(pluginId);
}

// Any value that is not a preset erases the action's entry. An action moved from preset 2 to mode
// 100 (AutoFraming) thus stops asking for picture 2.
void OptivoEptzStateManager::updatePresetIndexTable(const QString& pluginId, int index)
{
    if (Optivo::ePTZ::isPresetIndex(index))
        m_presetIndexTable.insert(pluginId, index);
    else
        m_presetIndexTable.remove(pluginId);
}

void OptivoEptzStateManager::removePluginFromPresetIndexTable(const QString& pluginId)
{
    m_presetIndexTable.remove(pluginId);
}

void OptivoEptzStateManager::updatePluginTables(const QString& pluginId, const QString& deviceId, int mode)
{
    updateCorrespondingDeviceTable(pluginId, deviceId);
    updatePresetIndexTable(pluginId, mode);
}

// The table entries go first because removeUnusedTimer looks for cameras still named in the
// plugin-to-camera table. In the other order, the last action's camera would still count as used
// and keep its timer.
void OptivoEptzStateManager::removeUnusedData(const QString& pluginId)
{
    removePluginFromCorrespondingDeviceTable(pluginId);
    removePluginFromPresetIndexTable(pluginId);
    removeUnusedTimer();
}

// Gives one entry per action, so a camera controlled by two actions appears twice.
QList<QString> OptivoEptzStateManager::getDevices() const
{
    return m_correspondingDeviceTable.values();
}

QList<int> OptivoEptzStateManager::getPresetIndexs(const QString& deviceId) const
{
    QList<int> kept;
    for (auto it = m_correspondingDeviceTable.constBegin(); it != m_correspondingDeviceTable.constEnd(); ++it) {
        if (it.value() != deviceId)
            continue;
        const int index = m_presetIndexTable.value(it.key(), 0);
        if (Optivo::ePTZ::isPresetIndex(index))
            kept.append(index);
    }
    // Actions may share a preset, and unique only drops neighbours, so the list is sorted first:
    // 3, 1, 3 becomes 1, 3.
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

// New timers are left stopped until a start method is called. Timers of cameras still in use are
// kept as they are, so a running one does not lose its place in the period.
void OptivoEptzStateManager::updateTimer()
{
    removeUnusedTimer();
    for (const QString& deviceId : m_correspondingDeviceTable) {
        if (m_timerTable.contains(deviceId))
            continue;
        // The timer gets no QObject parent, since the shared pointer already owns it; a parent
        // would delete it a second time.
        auto timer = std::make_shared<QTimer>();
        connect(timer.get(), &QTimer::timeout, this, &OptivoEptzStateManager::onImageTimerTimeout, Qt::UniqueConnection);
        // The object name carries the camera's id to onImageTimerTimeout, which has no other way
        // to tell whose timer fired.
        timer->setObjectName(deviceId);
        timer->setSingleShot(false);
        timer->setInterval(static_cast<int>(OrvClock::scaled(kImageTimerMs)));
        m_timerTable.insert(deviceId, std::move(timer));
    }
}

void OptivoEptzStateManager::removeUnusedTimer()
{
    // Works on a copy of the keys, because take() changes the table during the loop.
    const QStringList keys = m_timerTable.keys();
    const QList<QString> used = m_correspondingDeviceTable.values();
    for (const QString& key : keys) {
        if (used.contains(key))
            continue;
        const std::shared_ptr<QTimer> timer = m_timerTable.take(key);
        if (timer && timer->isActive())
            timer->stop();
    }
}

// Starting a timer that already runs begins its period anew, so the next tick is a full interval
// away. A camera without a timer is ignored.
void OptivoEptzStateManager::startPresetImageTimer(const QString& deviceId)
{
    const std::shared_ptr<QTimer> timer = m_timerTable.value(deviceId);
    if (timer)
        timer->start();
}

void OptivoEptzStateManager::startAllTimer()
{
    for (const auto& timer : std::as_const(m_timerTable))
        timer->start();
}

void OptivoEptzStateManager::stopAllTimer()
{
    for (const auto& timer : std::as_const(m_timerTable))
        if (timer->isActive())
            timer->stop();
}

void OptivoEptzStateManager::delayStartAllTimer(int ms)
{
    // Zero or a negative delay starts nothing, rather than starting at once.
    if (ms <= 0)
        return;
    OptivoTimer::after(this, ms, [this] { startAllTimer(); });
}

// The table keeps ownership. The pointer holds until removeUnusedTimer drops the camera or the
// manager is destroyed.
QTimer* OptivoEptzStateManager::timerOf(const QString& deviceId) const
{
    return m_timerTable.value(deviceId).get();
}

void OptivoEptzStateManager::onImageTimerTimeout()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot ends
    // here.
    auto* timer = qobject_cast<QTimer*>(sender());
    if (!timer)
        return;
    const QString deviceId = timer->objectName();
    // A disabled camera's tick is skipped but its timer runs on, so requests resume on the next
    // tick after it is enabled.
    if (deviceId.isEmpty() || !isEnabled(deviceId))
        return;
    const QList<int> indexes = getPresetIndexs(deviceId);
    if (indexes.isEmpty())
        return;
    QJsonArray list;
    for (int index : indexes)
        list.append(index);
    // With actions on presets 3, 1 and 3 of camera "cam", this sends deviceId "cam" and
    // updatePresetIndexs [1, 3].
    emit notifyImageTimerTimeout(QJsonObject{{QStringLiteral("deviceId"), deviceId},
                                             {QStringLiteral("updatePresetIndexs"), list}});
}
