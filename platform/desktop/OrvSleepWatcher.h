#pragma once
// System sleep and wake: logind's PrepareForSleep(bool) signal on the system
// bus (true before sleep, false after wake), taken only from the bus name
// "org.freedesktop.login1", which only logind may own there. The bus is the
// one DBUS_SYSTEM_BUS_ADDRESS names, else the system bus. Notices are
// delivered in the thread the watcher lives in (the GUI thread).

#include <QtCore/QObject>
#include <QtCore/QString>

class OrvSleepWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.login1";
    static constexpr const char* kPath = "/org/freedesktop/login1";
    static constexpr const char* kInterface = "org.freedesktop.login1.Manager";
    static constexpr const char* kSignal = "PrepareForSleep";

    explicit OrvSleepWatcher(QObject* parent = nullptr);
    ~OrvSleepWatcher() override;

    // Connects to the bus and subscribes; false (logged) when the bus cannot
    // be reached. Once started it stays subscribed until destroyed.
    bool start();
    bool isWatching() const;

signals:
    void willSleep();
    void didWake();

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    QString m_connectionName;
    bool m_watching = false;
};
