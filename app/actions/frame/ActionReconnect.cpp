/*
 * Turns the delegate's disconnected() and response() signals into delayed reconnect attempts and
 * lost or restored calls. One attempt is pending at a time, and the wait grows until a greeting
 * resets it.
 */
#include "actions/frame/ActionReconnect.h"

#include "actions/ActionsLog.h"

#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <algorithm>

ActionReconnect::ActionReconnect(QObject* parent) : QObject(parent) {}

void ActionReconnect::watch(QObject* delegate, std::function<void()> reconnect)
{
    m_reconnect = std::move(reconnect);
    // Connected by name, since the delegate comes as a plain QObject; a second watch() of the same
    // one adds no duplicate.
    connect(delegate, SIGNAL(disconnected()), this, SLOT(onDisconnected()), Qt::UniqueConnection);
    connect(delegate, SIGNAL(response(QJsonObject)), this, SLOT(onResponse(QJsonObject)), Qt::UniqueConnection);
}

void ActionReconnect::onDisconnected()
{
    m_greeted = false;
    if (!m_down) {
        m_down = true;
        if (m_lost)
            m_lost();
    }
    if (m_pending || !m_reconnect)
        return;
    m_pending = true;
    const int delay = m_delayMs;
    // The waits run 1, 2, 4, 8, 16 and then 30 s, as 32 exceeds the cap.
    m_delayMs = std::min(m_delayMs * 2, kMaxDelayMs);
    qCDebug(lcActions) << "[ActionReconnect] connection closed, next attempt in" << delay << "ms";
    OrvClock::singleShot(delay, this, [this] {
        // Cleared first, so that a reconnect failing at once inside the call can schedule the next
        // attempt.
        m_pending = false;
        if (m_reconnect)
            m_reconnect();
    });
}

void ActionReconnect::onResponse(const QJsonObject& message)
{
    if (message.value(QStringLiteral("task")).toString() != KxRemoteCommands::kRegisterToServer)
        return;
    m_delayMs = kFirstDelayMs;
    m_greeted = true;
    if (m_down) {
        m_down = false;
        if (m_restored)
            m_restored();
    }
}
