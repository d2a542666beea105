#pragma once
// The windows of one orv_test_xclient --window process, for the tests that
// need real managed windows: started with its window specs, ready once the
// window manager manages them all, its lines collected.

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <functional>

class XClientWindows
{
public:
    explicit XClientWindows(const QStringList& specs)
    {
        QStringList args;
        for (const QString& spec : specs)
            args << QStringLiteral("--window") << spec;
        m_process.start(QStringLiteral(ORV_TEST_XCLIENT), args);
        // Starting under a loaded machine (the X server, the window manager and
        // the client all compete for the cores) can take several seconds.
        m_ready = waitForLine(QStringLiteral("ready"), 25000);
    }
    ~XClientWindows()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    bool ready() const { return m_ready; }
    qint64 pid() const { return m_process.processId(); }

    // Reads what the client printed so far.
    QStringList lines()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool waitForLine(const QString& line, int timeoutMs = 5000)
    {
        return waitFor([&] { return lines().contains(line); }, timeoutMs);
    }
    // Polls `done` (bounded) while the client's output and events come in.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

private:
    QProcess m_process;
    QString m_output;
    bool m_ready = false;
};
