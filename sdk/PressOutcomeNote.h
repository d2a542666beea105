#pragma once
// What a press of an action's key (or a turn of its knob) does now, logged
// once each time it changes: "[<class>] <who>: <what>", for instance
// "[SpotifyNextWidget] run-next-1: a press is sent". An action learns the
// state its key acts on from a service, an engine or the linked accounts;
// a press that does nothing is explained by the line before it.

#include <QtCore/QString>

class QLoggingCategory;
class QObject;

class PressOutcomeNote
{
public:
    // Logs `what` on `category` (a debug line) when it differs from the last
    // one logged; `owner`'s class names the line, `who` the key.
    void note(const QLoggingCategory& category, const QObject* owner, const QString& who, const QString& what);
    QString last() const { return m_last; }

private:
    QString m_last;
};
