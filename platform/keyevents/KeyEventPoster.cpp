/*
 * Hands each key event to a single process-wide backend, picked under a mutex: the installed one
 * if there is one, else an XTest backend made on demand and kept. A recorder installs itself there
 * and stores events with their times instead.
 */
#include "KeyEventPoster.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>

namespace {

// Guards g_backend and g_default.
QMutex g_mutex;
KeyEventPoster::Backend* g_backend = nullptr;      // installed, not owned
std::unique_ptr<XTestKeyEventBackend> g_default;   // made at the first event without an installed one

} // namespace

bool KeyEventPoster::post(const Event& event)
{
    Backend* backend = nullptr;
    {
        QMutexLocker lock(&g_mutex);
        if (!g_backend && !g_default)
            g_default = std::make_unique<XTestKeyEventBackend>();
        backend = g_backend ? g_backend : g_default.get();
    }
    // Called with the mutex released, so a backend may call setBackend from its post; setBackend
    // in turn does not wait for a post under way.
    return backend->post(event);
}

void KeyEventPoster::setBackend(Backend* backend)
{
    QMutexLocker lock(&g_mutex);
    g_backend = backend;
}

QString KeyEventPoster::describe(const Event& event)
{
    return QStringLiteral("vk %1 %2 flags 0x%3 tap %4 source %5")
        .arg(event.vkCode)
        .arg(event.down ? QStringLiteral("down") : QStringLiteral("up"))
        .arg(event.flags, 0, 16)
        .arg(event.tap)
        .arg(event.sourceState);
}

struct KeyEventRecorder::Clock
{
    QElapsedTimer timer;
};

KeyEventRecorder::KeyEventRecorder()
    : m_clock(std::make_unique<Clock>())
{
    // Started before the install, since events can arrive from then on and read the clock.
    m_clock->timer.start();
    KeyEventPoster::setBackend(this);
}

KeyEventRecorder::~KeyEventRecorder()
{
    // Null, not the backend installed before: recorders do not nest.
    KeyEventPoster::setBackend(nullptr);
}

bool KeyEventRecorder::post(const KeyEventPoster::Event& event)
{
    m_posted.append({event, m_clock->timer.nsecsElapsed()});
    return true;
}

QList<KeyEventPoster::Event> KeyEventRecorder::events() const
{
    QList<KeyEventPoster::Event> out;
    for (const Posted& p : m_posted)
        out.append(p.event);
    return out;
}
