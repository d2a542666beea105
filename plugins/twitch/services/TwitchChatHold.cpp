#include "TwitchChatHold.h"

#include "OrvClock.h"

#include <QtCore/QTimer>

TwitchChatHold::TwitchChatHold(QObject* parent) : QObject(parent) {}

TwitchChatHold::~TwitchChatHold() = default;

bool TwitchChatHold::hold(const QString& userName, const Line& line)
{
    Held& held = m_held[userName];
    if (held.lines.size() >= kMostHeld)
        return false;
    if (!held.staleTimer) {
        held.staleTimer = new QTimer(this);
        held.staleTimer->setSingleShot(true);
        connect(held.staleTimer, &QTimer::timeout, this, [this, userName] { emit stale(userName); });
        held.staleTimer->start(int(OrvClock::scaled(kStaleMs)));
    }
    held.lines.append(line);
    return true;
}

QList<TwitchChatHold::Line> TwitchChatHold::take(const QString& userName)
{
    auto it = m_held.find(userName);
    if (it == m_held.end())
        return {};
    QList<Line> lines = std::move(it->second.lines);
    // Deleted later: take() may run from the timer's own timeout.
    it->second.staleTimer->stop();
    it->second.staleTimer->deleteLater();
    m_held.erase(it);
    return lines;
}

QStringList TwitchChatHold::userNames() const
{
    QStringList names;
    for (const auto& [name, held] : m_held)
        names.append(name);
    return names;
}

int TwitchChatHold::count(const QString& userName) const
{
    const auto it = m_held.find(userName);
    return it == m_held.end() ? 0 : int(it->second.lines.size());
}
