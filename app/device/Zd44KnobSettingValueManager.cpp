/*
 * Gathers values per knob number and reports the newest ones through one signal; a knob the
 * receiver does not clear is reported again by the next flush.
 */
#include "device/Zd44KnobSettingValueManager.h"

Zd44KnobSettingValueManager::Zd44KnobSettingValueManager(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kFlushDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &Zd44KnobSettingValueManager::flush);
}

Zd44KnobSettingValueManager::~Zd44KnobSettingValueManager() = default;

void Zd44KnobSettingValueManager::setKnobValue(int knob, int value)
{
    m_buffer[knob].append(value);
    m_mark.hold();
    // Starting a running QTimer restarts it, and the knobs share this one: values at 0, 200 and
    // 400 ms give one flush at about 700 ms.
    m_timer.start();
}

void Zd44KnobSettingValueManager::clearKnobBuffer(int knob)
{
    m_buffer[knob].clear();
}

void Zd44KnobSettingValueManager::flush()
{
    const auto mark = m_mark.take();
    QMap<int, int> last;
    for (auto it = m_buffer.cbegin(); it != m_buffer.cend(); ++it)
        if (!it.value().isEmpty())
            last.insert(it.key(), it.value().last());
    if (!last.isEmpty())
        emit notifyValueChanged(last);
}
