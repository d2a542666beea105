#pragma once
// The package-change channel of the plug-in system: observers register a
// callback and receive small task objects, {"task": code} or
// {"task": code, "payload": value} in a QVariant, when a package change
// completes, when SDK v1 widgets are paused for a package removal, and when a
// store download progresses, changes status or is cancelled. Observers are
// called synchronously in ascending handle order. GUI thread only.

#include <QtCore/QJsonValue>
#include <QtCore/QMap>
#include <QtCore/QVariant>

#include <functional>

class PackageChangeNotifier
{
public:
    using Observer = std::function<void(QVariant)>;

    enum Task : int
    {
        ChangeCompleted = 200, // no payload
        WidgetsPaused = 201,   // payload: the paused instance ids
        Progress = 202,        // payload: the store's progress object
        Status = 203,          // payload: the store's status object
        Cancelled = 204,       // payload: the store's cancel object
    };

    // Registers an observer; handles start at 1 and are never reused.
    int monitor(Observer observer);
    // Removes one observer; an unknown handle does nothing.
    void ignore(int handle);

    // Calls every observer with {"task": task} (and "payload" when given).
    // An observer registered empty is skipped. The observers called are those
    // registered when the call starts, so an observer that registers or
    // removes observers cannot disturb the walk.
    void notify(int task, const QJsonValue& payload = QJsonValue(QJsonValue::Undefined)) const;

    // The observers by handle, for a runtime that notifies them itself.
    const QMap<int, Observer>& observers() const { return m_observers; }

private:
    int m_lastHandle = 0;
    QMap<int, Observer> m_observers;
};
