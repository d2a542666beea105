#pragma once
// Runs build/app/ZD77Driver_sim as a program of its own for tests of the
// cross-process path: its virtual bus is driven over the control channel
// (plug, unplug), its socket is ORV_DRIVERKIT_SOCKET in a short temporary
// folder, and its time runs at ZDSIM_TIME_SCALE.

#include "ShortTempDir.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QtTest>

#include <memory>

class DriverProgramFixture
{
public:
    DriverProgramFixture()
    {
        m_dir = std::make_unique<QTemporaryDir>(OrvTest::shortTempTemplate(QStringLiteral("dk")));
        m_socketPath = m_dir->filePath(QStringLiteral("run/orvane/driverkit.sock"));
        m_controlPath = m_dir->filePath(QStringLiteral("c"));
        qputenv("ORV_DRIVERKIT_SOCKET", m_socketPath.toUtf8());
    }

    QString socketPath() const { return m_socketPath; }
    // The program's time scale (0.05 unless set before start()).
    void setTimeScale(const QString& scale) { m_timeScale = scale; }
    QString folder() const { return m_dir->path(); }
    // Keeps what the program writes to standard error (its log) for log(), in
    // place of passing it through; set before start().
    void keepLog() { m_keepLog = true; }
    // The program's log so far (kept with keepLog()).
    QByteArray log()
    {
        if (m_program && m_keepLog) {
            // What is in the pipe now, not only what the event loop read.
            while (m_program->waitForReadyRead(0)) {
            }
            m_log += m_program->readAllStandardError();
        }
        return m_log;
    }

    // Starts the program and waits for its control channel.
    bool start()
    {
        m_control = std::make_unique<QLocalServer>();
        QLocalServer::removeServer(m_controlPath);
        if (!m_control->listen(m_controlPath))
            return false;
        m_program = std::make_unique<QProcess>();
        m_program->setProcessEnvironment(environment());
        m_program->setProcessChannelMode(m_keepLog ? QProcess::ForwardedOutputChannel
                                                   : QProcess::ForwardedErrorChannel);
        if (m_keepLog)
            m_program->setReadChannel(QProcess::StandardError);
        m_program->start(QStringLiteral(ZD77DRIVER_SIM_EXECUTABLE), {});
        if (!m_program->waitForStarted(5000) || !m_control->waitForNewConnection(10000))
            return false;
        m_channel = m_control->nextPendingConnection();
        return m_channel != nullptr;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZDSIM_CONTROL"), m_controlPath);
        env.insert(QStringLiteral("ZDSIM_TIME_SCALE"), m_timeScale);
        env.insert(QStringLiteral("ORV_DRIVERKIT_SOCKET"), m_socketPath);
        return env;
    }

    QByteArray command(const QByteArray& line)
    {
        if (!m_channel)
            return {};
        m_channel->write(line + '\n');
        m_channel->flush();
        if (!QTest::qWaitFor([&] { return m_channel->canReadLine(); }, 10000))
            return {};
        return m_channel->readLine().trimmed();
    }

    QProcess* program() { return m_program.get(); }

    void kill()
    {
        if (m_program) {
            m_program->kill();
            m_program->waitForFinished(5000);
        }
        m_channel = nullptr;
        m_control.reset();
    }

    bool terminate()
    {
        if (!m_program)
            return true;
        m_program->terminate();
        const bool ended = m_program->waitForFinished(10000);
        m_channel = nullptr;
        m_control.reset();
        return ended && m_program->exitCode() == 0;
    }

    ~DriverProgramFixture()
    {
        if (m_program && m_program->state() != QProcess::NotRunning)
            kill();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_socketPath;
    QString m_controlPath;
    QString m_timeScale = QStringLiteral("0.05");
    bool m_keepLog = false;
    QByteArray m_log;
    std::unique_ptr<QLocalServer> m_control;
    QLocalSocket* m_channel = nullptr;
    std::unique_ptr<QProcess> m_program;
};
