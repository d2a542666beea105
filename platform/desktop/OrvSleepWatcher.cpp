/*
 * Subscribes to logind's sleep notice over a named D-Bus connection of its own and turns the
 * notice's one boolean into two signals. start() opens the connection and connects the slot; the
 * destructor closes the connection by its stored name.
 */
#include "OrvSleepWatcher.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QLoggingCategory>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>

namespace {

Q_LOGGING_CATEGORY(lcSleep, "orv.platform.sleep")

QAtomicInt g_connectionCounter;

} // namespace

OrvSleepWatcher::OrvSleepWatcher(QObject* parent) : QObject(parent) {}

OrvSleepWatcher::~OrvSleepWatcher()
{
    // Empty when start() was not called, so there is no connection to close.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool OrvSleepWatcher::start()
{
    if (m_watching)
        return true;
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    // The counter gives each connection a fresh name, "orv.sleepwatcher.0", then
    // "orv.sleepwatcher.1": connectToBus() would hand back the existing connection if the name
    // were already in use.
    m_connectionName = QStringLiteral("orv.sleepwatcher.%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    QDBusConnection bus = address.isEmpty()
                              ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, m_connectionName)
                              : QDBusConnection::connectToBus(address, m_connectionName);
    if (!bus.isConnected()) {
        qCWarning(lcSleep) << "system bus not reachable; sleep and wake are not watched" << bus.lastError().message();
        return false;
    }
    m_watching = bus.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                             QLatin1String(kSignal), this, SLOT(onPrepareForSleep(bool)));
    if (!m_watching)
        qCWarning(lcSleep) << "could not subscribe to" << kSignal << bus.lastError().message();
    return m_watching;
}

bool OrvSleepWatcher::isWatching() const
{
    return m_watching;
}

void OrvSleepWatcher::onPrepareForSleep(bool sleeping)
{
    qCInfo(lcSleep) << "PrepareForSleep" << sleeping;
    if (sleeping)
        emit willSleep();
    else
        emit didWake();
}
