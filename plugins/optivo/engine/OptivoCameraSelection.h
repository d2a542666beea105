#pragma once
// The webcam engine has one current camera, and some requests act on it
// without naming one ("setEnableFilters", the face effect switches). A camera
// face that selects its camera ("setCurrentDevice") takes the selection here
// first and gives it back once what it does with that camera has been
// answered; the selections of other faces wait their turn, in the order
// asked. So no other face selects another camera between one face's
// selection and its switch, however the replies and the presses interleave.
// A selection not given back within kHoldMs (OrvClock, at least
// OptivoTimer::kMinReplyWaitMs) is taken away, so that a silent engine does
// not lock every camera key. Every sender of the plug-in whose requests act
// on the engine's current camera takes it: the camera key and knob faces,
// the image knob action (on its own link) and the ePTZ client (on the
// engine's ePTZ endpoint); the engine has one current camera for all its
// links. GUI thread only.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>

class QJsonObject;
class QObject;

namespace OrvPluginOptivo::OptivoCameraSelection {

constexpr qint64 kHoldMs = 2000;

// Queues `user` and runs `select` once it holds the selection (at once when
// the selection is free). `select` sends the user's "setCurrentDevice" and
// returns whether it went out; when it did not, the selection goes on to
// the next user. A user asks once at a time: asking again replaces its
// earlier wish; the holder asking again waits for its own turn to end.
// `pauseMs` is real time the user waits between its selection and the
// requests that act on the camera (the ePTZ switch's fixed pause): the
// holding bound starts after it.
void take(QObject* user, std::function<bool()> select, int pauseMs = 0);
// Ends `user`'s turn when it holds the selection: the next wish in the
// queue runs, its own later wish (asked while it held) among them, so a
// press taken while the holder's last switch was still unanswered keeps its
// place. A user that does not hold the selection leaves the queue. Nothing
// when `user` is neither holding nor waiting.
void give(const QObject* user);
// Gives the selection back and leaves the queue: for a user that goes away.
void leave(const QObject* user);
bool holds(const QObject* user);

// The camera an engine report names as its current one: the "id" of the
// answer to "getCurrentDevice" or of a "selectDeviceChange" event; empty
// when it names none (the switch event of the engine's own window may
// carry no id).
QString reportedCamera(const QJsonObject& report);
// Whether a report naming `named` shows `camera` as the engine's current
// one: only a report that names it does. Every sender that acts on the
// current camera judges the engine's reports by this.
bool confirms(const QString& named, const QString& camera);

} // namespace OrvPluginOptivo::OptivoCameraSelection
