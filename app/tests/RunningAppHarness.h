#pragma once
// The whole application over the virtual controller, started offscreen as a
// user would start it, with a private home, temporary folder and D-Bus
// session, and debug logging switched on through the "log_level" file. The
// test plays the simulator's control channel (ZDSIM_CONTROL) and reads the
// application's log.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>

#include <csignal>

class RunningAppHarness
{
public:
    enum class SetUp
    {
        Ready,
        NoDbus,
        Failed
    };

    ~RunningAppHarness()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            if (!m_bus.waitForFinished(5000))
                m_bus.kill();
        }
    }

    // The folders, the log level, a private D-Bus session and the control
    // channel's socket.
    SetUp setUp()
    {
        if (!m_root.isValid() || !QDir().mkpath(home() + QStringLiteral("/tmp"))
            || !QDir().mkpath(m_root.path() + QStringLiteral("/run")) || !QDir().mkpath(configFolder()))
            return SetUp::Failed;
        QFile::setPermissions(m_root.path() + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile level(configFolder() + QStringLiteral("/log_level"));
        if (!level.open(QIODevice::WriteOnly) || level.write("debug_info_warning_critical_fatal") < 0)
            return SetUp::Failed;
        level.close();

        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return SetUp::NoDbus;
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                             QStringLiteral("--address=unix:path=") + m_root.path() + QStringLiteral("/bus")});
        if (!m_bus.waitForStarted(5000) || !QTest::qWaitFor([this] { return m_bus.canReadLine(); }, 5000))
            return SetUp::Failed;
        m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
        if (m_busAddress.isEmpty() || !m_control.listen(m_root.path() + QStringLiteral("/control")))
            return SetUp::Failed;
        return SetUp::Ready;
    }

    QString root() const { return m_root.path(); }
    QString home() const { return m_root.path() + QStringLiteral("/home"); }
    QString configFolder() const { return home() + QStringLiteral("/.config/Orvane Vantor"); }
    QString logFolder() const { return home() + QStringLiteral("/.local/share/Orvane Vantor/Logs"); }

    // Added to the environment of every program started afterwards.
    void setEnvironment(const QString& name, const QString& value) { m_extra.insert(name, value); }

    // A program started without the channel never connects to it.
    bool start(QProcess& app, const QStringList& arguments = {}, bool withChannel = true)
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
        if (withChannel)
            env.insert(QStringLiteral("ZDSIM_CONTROL"), m_root.path() + QStringLiteral("/control"));
        env.insert(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("0.02"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.insert(m_extra);
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.setStandardOutputFile(QProcess::nullDevice());
        app.start(QStringLiteral(ORV_SIM_EXECUTABLE), arguments);
        return app.waitForStarted(10000);
    }

    // The program's simulator connects to the control channel at load time.
    bool acceptChannel()
    {
        if (!m_control.waitForNewConnection(10000))
            return false;
        delete m_channel;
        m_channel = m_control.nextPendingConnection();
        return m_channel != nullptr;
    }
    QLocalSocket* channel() const { return m_channel; }
    void dropChannel()
    {
        delete m_channel;
        m_channel = nullptr;
    }

    // The text of every log file: a second instance renumbers the files at
    // its start while the first goes on writing into its own.
    QString log() const
    {
        QString text;
        for (const QString& name : QDir(logFolder()).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
            QFile file(logFolder() + QLatin1Char('/') + name);
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    bool waitForLog(const QString& text, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return log().contains(text); }, timeoutMs);
    }

    // Sends one command and returns its answer lines ("log" answers until "end").
    QStringList command(const QString& line)
    {
        QStringList answer;
        if (!m_channel)
            return answer;
        m_channel->write(line.toUtf8() + '\n');
        m_channel->flush();
        const bool many = line.startsWith(QLatin1String("log "));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            while (m_channel->canReadLine()) {
                const QString got = QString::fromUtf8(m_channel->readLine()).trimmed();
                answer.append(got);
                if (!many || got == QLatin1String("end") || got.startsWith(QLatin1String("error")))
                    return answer;
            }
            m_channel->waitForReadyRead(50);
        }
        return answer;
    }

    // SIGTERM, then waits for the end while it reads the channel: the exit
    // report is large. What came is in exitReport().
    bool stop(QProcess& app, int* exitCode)
    {
        m_exitReport.clear();
        ::kill(pid_t(app.processId()), SIGTERM);
        QElapsedTimer timer;
        timer.start();
        while (!app.waitForFinished(20)) {
            if (timer.elapsed() > 20000)
                return false;
            drainChannel();
        }
        *exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
        return true;
    }

    // The exit report, read until its "end" (at most `timeoutMs`).
    QStringList exitReport(int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        drainChannel();
        while (m_channel && !m_exitReport.contains(QStringLiteral("end")) && timer.elapsed() < timeoutMs) {
            m_channel->waitForReadyRead(50);
            drainChannel();
        }
        return m_exitReport;
    }

private:
    void drainChannel()
    {
        if (!m_channel)
            return;
        m_channel->waitForReadyRead(0);
        while (m_channel->canReadLine())
            m_exitReport.append(QString::fromUtf8(m_channel->readLine()).trimmed());
    }

    QTemporaryDir m_root;
    QProcess m_bus;
    QString m_busAddress;
    QLocalServer m_control;
    QLocalSocket* m_channel = nullptr;
    QProcessEnvironment m_extra;
    QStringList m_exitReport;
};
