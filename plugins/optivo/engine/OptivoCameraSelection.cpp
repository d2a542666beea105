#include "OptivoCameraSelection.h"

#include "OptivoTimer.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QGlobalStatic>

#include <algorithm>

namespace OrvPluginOptivo::OptivoCameraSelection {

namespace {

struct Waiting
{
    QPointer<QObject> user;
    std::function<bool()> select;
    int pauseMs = 0;
};

// The holder and the queue. A user gives its place back from its
// destructor (the camera faces' base does), so neither refers to a user
// that is gone; the pointers guard only against one that did not.
struct Selection
{
    QPointer<QObject> holder;
    int turn = 0; // counts the turns, so that an old turn's time-out is void
    QList<Waiting> queue;
};

// The selection; none once it is destroyed (at exit, or when the library is
// unloaded): a face made before the first selection (a static one, or one a
// library keeps) gives its place back from its destructor after this file's
// statics are gone, and then there is nothing to give back to.
Q_GLOBAL_STATIC(Selection, g_selection)

Selection* selection()
{
    return g_selection();
}

void dropWaiting(Selection& s, const QObject* user)
{
    s.queue.erase(
        std::remove_if(s.queue.begin(), s.queue.end(), [user](const Waiting& w) { return !w.user || w.user == user; }),
        s.queue.end());
}

void startNext()
{
    Selection* selected = selection();
    if (!selected)
        return;
    Selection& s = *selected;
    while (!s.holder && !s.queue.isEmpty()) {
        Waiting next = s.queue.takeFirst();
        if (!next.user)
            continue;
        s.holder = next.user;
        const int turn = ++s.turn;
        const auto takeAway = [turn] {
            Selection* now = selection();
            if (!now || now->turn != turn || !now->holder)
                return;
            now->holder = nullptr;
            startNext();
        };
        if (next.pauseMs > 0) {
            QObject* user = next.user;
            OptivoTimer::after(user, next.pauseMs,
                               [user, takeAway] { OptivoTimer::afterReplyWait(user, kHoldMs, takeAway); });
        } else {
            OptivoTimer::afterReplyWait(next.user, kHoldMs, takeAway);
        }
        if (!next.select() && s.turn == turn)
            s.holder = nullptr;
    }
}

} // namespace

void take(QObject* user, std::function<bool()> select, int pauseMs)
{
    Selection* selected = selection();
    if (!selected)
        return;
    Selection& s = *selected;
    dropWaiting(s, user);
    s.queue.append(Waiting{user, std::move(select), pauseMs});
    startNext();
}

namespace {

void endTurn(Selection& s)
{
    s.holder = nullptr;
    ++s.turn;
    startNext();
}

} // namespace

void give(const QObject* user)
{
    Selection* selected = selection();
    if (!selected)
        return;
    Selection& s = *selected;
    if (s.holder == user)
        endTurn(s);
    else
        dropWaiting(s, user);
}

void leave(const QObject* user)
{
    Selection* selected = selection();
    if (!selected)
        return;
    Selection& s = *selected;
    dropWaiting(s, user);
    if (s.holder == user)
        endTurn(s);
}

bool holds(const QObject* user)
{
    const Selection* s = selection();
    return user && s && s->holder == user;
}

QString reportedCamera(const QJsonObject& report)
{
    return report.value(QStringLiteral("id")).toString();
}

bool confirms(const QString& named, const QString& camera)
{
    return !camera.isEmpty() && named == camera;
}

} // namespace OrvPluginOptivo::OptivoCameraSelection
