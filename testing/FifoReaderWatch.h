#pragma once
// Tells whether anything opened a fifo for reading, and lets it go on. A
// reader that opens a fifo without a writer waits in open() for good (a
// program's GUI thread with it): the watch opens the writing end as soon as
// a reader waits (an open for writing without waiting succeeds only then),
// closes it at once, so that the reader reads the end of the file and goes
// on, and notes the fifo. A test thus fails on a reader of the fifo, rather
// than waiting with it.

#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QStringList>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoReaderWatch
{
public:
    // Makes each fifo (mkfifo) and watches it; made() tells whether all were made.
    explicit FifoReaderWatch(const QStringList& fifos) : m_fifos(fifos)
    {
        for (const QString& fifo : fifos)
            m_made = ::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0 && m_made;
        m_thread = std::thread([this] { run(); });
    }
    ~FifoReaderWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoReaderWatch(const FifoReaderWatch&) = delete;
    FifoReaderWatch& operator=(const FifoReaderWatch&) = delete;

    bool made() const { return m_made; }
    // The fifos a reader opened so far.
    QStringList opened() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_opened;
    }

private:
    void run()
    {
        while (!m_stop) {
            for (const QString& fifo : m_fifos) {
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0)
                    continue; // no reader (ENXIO)
                ::close(fd);
                const QMutexLocker lock(&m_mutex);
                if (!m_opened.contains(fifo))
                    m_opened.append(fifo);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    const QStringList m_fifos;
    bool m_made = true;
    std::atomic<bool> m_stop{false};
    mutable QMutex m_mutex; // guards m_opened
    QStringList m_opened;
    std::thread m_thread;
};
