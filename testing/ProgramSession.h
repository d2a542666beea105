#pragma once
// A private session for a whole program that a test starts as a user would:
// a home with its XDG folders and temporary folder, a runtime folder and a
// D-Bus session bus of its own, all inside one temporary folder, and the
// environment that points the program at them (offscreen, no control channel
// of the virtual bus unless the test adds one).

#include "ShortTempDir.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

class ProgramSession
{
public:
    ProgramSession() = default;
    ~ProgramSession()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            if (!m_bus.waitForFinished(5000))
                m_bus.kill();
        }
    }
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Makes the folders and starts the bus. False with the reason when it
    // cannot; `missingBus` tells that dbus-daemon is not installed (a test
    // then skips).
    bool start(QString* reason, bool* missingBus)
    {
        *missingBus = false;
        if (!m_root.isValid() || !QDir().mkpath(home() + QStringLiteral("/tmp"))
            || !QDir().mkpath(m_root.path() + QStringLiteral("/run"))) {
            *reason = QStringLiteral("cannot make the session's folders");
            return false;
        }
        QFile::setPermissions(m_root.path() + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            *missingBus = true;
            *reason = QStringLiteral("dbus-daemon is not installed");
            return false;
        }
        // What the bus starts on demand (a Secret Service when a program asks
        // for one) lives in the session's folders too.
        QProcessEnvironment busEnv = environment();
        busEnv.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_bus.setProcessEnvironment(busEnv);
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                             QStringLiteral("--address=unix:path=") + m_root.path() + QStringLiteral("/bus")});
        // A bus that starts while the whole suite runs may take many seconds
        // to read its configuration and service folders.
        if (!m_bus.waitForStarted(30000) || !QTest::qWaitFor([this] { return m_bus.canReadLine(); }, 30000)) {
            *reason = QStringLiteral("the session bus did not start");
            return false;
        }
        m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
        if (m_busAddress.isEmpty()) {
            *reason = QStringLiteral("the session bus gave no address");
            return false;
        }
        return true;
    }

    QString root() const { return m_root.path(); }
    QString home() const { return m_root.path() + QStringLiteral("/home"); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("TMPDIR"), home() + QStringLiteral("/tmp"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        env.remove(QStringLiteral("ZDSIM_CONTROL"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        // The keyring of the caller's own session is not this session's.
        env.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
        env.remove(QStringLiteral("GNOME_KEYRING_PID"));
        env.remove(QStringLiteral("SSH_AUTH_SOCK"));
        return env;
    }

private:
    // The session's programs make their sockets (the keyring's among them)
    // in its runtime folder.
    QTemporaryDir m_root{OrvTest::shortTempTemplate(QStringLiteral("orv-session"))};
    QProcess m_bus;
    QString m_busAddress;
};
