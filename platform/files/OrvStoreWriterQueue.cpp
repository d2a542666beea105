// The store writer's queue, its thread and the waits for it (the jobs and
// the file helpers they use are in OrvStoreWriter.cpp).
//
// What this file branches on is timing (whether the thread still runs, how
// long a waiter yields, how often a wait wakes), not what is written. A fuzz
// build compiles it without coverage (platform/files/CMakeLists.txt), with
// everything it calls of the standard library's inline code: else the fuzzer
// keeps inputs for the timing they happened to meet (the writer's thread
// goes on to its idle wait while the next input already runs), and fuzzes
// the slow ones (those that write) again and again.

#include "OrvStoreWriter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

namespace OrvStoreWriter {

namespace {

// A thread without work ends after this long.
constexpr auto kIdleEnd = std::chrono::milliseconds(3000);
// How long a waiter yields before it sleeps (see Writer::waitFor).
constexpr auto kSpinBeforeSleep = std::chrono::milliseconds(1);
// What the end of the process waits for the last jobs at most.
constexpr int kLastWritesMs = 30000;

// The WakeAfter objects alive on this thread, and whether a job handed on
// meanwhile still waits for the writer to be woken.
thread_local int t_wakesHeld = 0;
thread_local bool t_wakeOwed = false;

struct Entry
{
    quint64 seq = 0;
    QString key; // empty for run()
    Job job;
    std::vector<Done> dones;
};

class Writer
{
public:
    // Writes what is still handed on (bounded), then ends the thread; a job
    // handed on afterwards is not run.
    void end()
    {
        waitFor(kLastWritesMs);
        std::thread last;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            last = std::move(m_thread);
        }
        m_wake.notify_all();
        if (last.joinable())
            last.join();
    }

    void hand(const QString& key, Job job, Done done)
    {
        std::thread ended;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!key.isEmpty()) {
                const auto waiting = m_waiting.constFind(key);
                if (waiting != m_waiting.cend()) {
                    // Still waiting for its turn: the newer content takes its place.
                    Entry& entry = *waiting.value();
                    entry.job = std::move(job);
                    if (done)
                        entry.dones.push_back(std::move(done));
                    return;
                }
            }
            Entry entry;
            entry.seq = ++m_lastHanded;
            entry.key = key;
            entry.job = std::move(job);
            if (done)
                entry.dones.push_back(std::move(done));
            m_queue.push_back(std::move(entry));
            if (!key.isEmpty())
                m_waiting.insert(key, std::prev(m_queue.end()));
            if (!m_running && !m_stopping) {
                m_running = true;
                ended = std::move(m_thread); // one that left its loop
                m_thread = std::thread([this] { loop(); });
            }
        }
        if (t_wakesHeld > 0)
            t_wakeOwed = true;
        else
            m_wake.notify_all();
        if (ended.joinable())
            ended.join(); // it left its loop already
    }

    void wake() { m_wake.notify_all(); }

    bool waitFor(int timeoutMs)
    {
        if (onWriterThread())
            return true;
        if (std::exchange(t_wakeOwed, false))
            m_wake.notify_all();
        const auto timeout = std::chrono::milliseconds(qMax(0, timeoutMs));
        std::unique_lock<std::mutex> lock(m_mutex);
        const quint64 target = m_lastHanded;
        if (m_lastDone >= target)
            return true;
        // A write to a quick disk ends within a fraction of a millisecond:
        // for that long the waiter only yields its core, so that the end of
        // the write needs no wake-up of a sleeping thread.
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        const auto spinEnd = start + std::min<std::chrono::steady_clock::duration>(timeout, kSpinBeforeSleep);
        while (std::chrono::steady_clock::now() < spinEnd) {
            std::this_thread::yield();
            if (m_lastDoneSeen.load(std::memory_order_acquire) >= target)
                return true;
        }
        lock.lock();
        while (m_lastDone < target) {
            if (m_doneCond.wait_until(lock, start + timeout) == std::cv_status::timeout)
                return m_lastDone >= target;
        }
        return true;
    }

    bool busy()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastDone < m_lastHanded;
    }

    static thread_local bool t_onWriter;

private:
    void loop()
    {
        t_onWriter = true;
        pthread_setname_np(pthread_self(), "StoreWriter");
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_queue.empty()) {
                if (m_stopping)
                    break;
                const auto idleEnd = std::chrono::steady_clock::now() + kIdleEnd;
                while (m_queue.empty() && !m_stopping) {
                    if (m_wake.wait_until(lock, idleEnd) == std::cv_status::timeout)
                        break;
                }
                if (m_queue.empty()) {
                    m_running = false;
                    break;
                }
            }
            Entry entry = std::move(m_queue.front());
            m_queue.pop_front();
            if (!entry.key.isEmpty())
                m_waiting.remove(entry.key);
            const quint64 seq = entry.seq;
            lock.unlock();
            const bool ok = entry.job ? entry.job() : true;
            for (const Done& done : entry.dones)
                done(ok);
            entry = Entry(); // what the job held goes before the next one
            lock.lock();
            m_lastDone = qMax(m_lastDone, seq);
            m_lastDoneSeen.store(m_lastDone, std::memory_order_release);
            m_doneCond.notify_all();
        }
        m_running = false;
        m_doneCond.notify_all();
    }

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_wake;
    std::condition_variable m_doneCond;
    std::list<Entry> m_queue;
    QHash<QString, std::list<Entry>::iterator> m_waiting; // entries of a key not begun yet
    quint64 m_lastHanded = 0;
    quint64 m_lastDone = 0;
    std::atomic<quint64> m_lastDoneSeen{0}; // m_lastDone, for a waiter outside the lock
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};

thread_local bool Writer::t_onWriter = false;

// Ends the writer's thread when the process ends.
struct WriterEnd
{
    ~WriterEnd();
};

Writer& writer()
{
    // Never destroyed: a store's own end may still ask for it while the
    // process ends.
    static Writer* const instance = [] {
        auto* w = new Writer;
        // While the application object still exists: what is handed on is
        // written before the program's last steps.
        qAddPostRoutine([] { writer().waitFor(kLastWritesMs); });
        return w;
    }();
    static WriterEnd end;
    return *instance;
}

WriterEnd::~WriterEnd()
{
    writer().end();
}

} // namespace

WakeAfter::WakeAfter()
{
    ++t_wakesHeld;
}

WakeAfter::~WakeAfter()
{
    if (--t_wakesHeld == 0 && std::exchange(t_wakeOwed, false))
        writer().wake();
}

void run(Job job, Done done)
{
    writer().hand(QString(), std::move(job), std::move(done));
}

void replace(const QString& key, Job job, Done done)
{
    writer().hand(key, std::move(job), std::move(done));
}

bool waitForWrites(int timeoutMs)
{
    return writer().waitFor(timeoutMs);
}

bool busy()
{
    return writer().busy();
}

bool onWriterThread()
{
    return Writer::t_onWriter;
}

} // namespace OrvStoreWriter
