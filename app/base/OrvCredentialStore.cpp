/*
 * Runs keychain reads, writes and removals on one worker thread and gives each a time limit.
 * Blocking and asynchronous calls both go through startJob(); the first get their answer through a
 * shared Answer and a wait condition, the second through a relay object and a queued signal.
 * Deferred writes wait in one process-wide pending list until the store writer calls the store's
 * blocking write or removal. They have to be finished before the keychain thread stops, since a
 * stopped thread is not started again. The in-memory store keeps the base class's asynchronous
 * forms, which work on the caller's thread.
 */
#include "base/OrvCredentialStore.h"

#include "OrvClock.h"
#include "OrvStoreWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <qt6keychain/keychain.h>

#include <atomic>

namespace {

using Result = OrvCredentialStore::Result;
using Finish = std::function<void(Result, const QString& secret, const QString& error)>;

// Atomic because a store may be installed on one thread while another asks for instance(); null
// means the keychain store.
std::atomic<OrvCredentialStore*> g_override{nullptr};

const QString kTimedOut = QStringLiteral("keychain did not answer in time");

enum class Op { Read, Write, Remove };

// The one thread on which every keychain job of the process runs. Started at
// the first job; stopped when the application object goes (or at exit).
class KeychainThread
{
public:
    static KeychainThread& instance()
    {
        static KeychainThread thread;
        return thread;
    }

    // An object living on the thread, to run work there; null once stopped.
    QObject* host()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_thread && !m_stopped) {
            m_thread = new QThread;
            m_thread->setObjectName(QStringLiteral("orv-keychain"));
            m_host = new QObject;
            m_host->moveToThread(m_thread);
            QObject* host = m_host;
            // The direct connection runs this on the worker itself as it ends, so the host is
            // destroyed on the thread it lives on. The pointer is captured by value because stop()
            // has already cleared m_host by then.
            QObject::connect(m_thread, &QThread::finished, host, [host] { delete host; }, Qt::DirectConnection);
            m_thread->start();
            // The post routine runs while the application object is being destroyed. Without an
            // application object none is registered, and the destructor of the static instance
            // stops the thread instead.
            if (QCoreApplication::instance())
                qAddPostRoutine([] {
                    // Secrets handed to the store writer still reach the keychain.
                    OrvStoreWriter::waitForWrites(30000);
                    KeychainThread::instance().stop();
                });
        }
        return m_host;
    }

    // Lets a blocking call find out that it would be waiting for its own thread.
    bool isCurrent()
    {
        QMutexLocker lock(&m_mutex);
        return m_thread && QThread::currentThread() == m_thread;
    }

    // Takes the pointers out under the lock but waits without it, since work still running on the
    // thread may need the mutex for host() or isCurrent(). A second call, such as the destructor's
    // after the post routine, finds no thread and returns.
    void stop()
    {
        QThread* thread = nullptr;
        {
            QMutexLocker lock(&m_mutex);
            thread = m_thread;
            m_thread = nullptr;
            m_host = nullptr;
            m_stopped = true;
        }
        if (!thread)
            return;
        thread->quit();
        // Jobs wait for answers without blocking the thread, so it ends at
        // once; should it not, it is left to the end of the process.
        if (thread->wait(2000))
            delete thread;
    }

    ~KeychainThread() { stop(); }

private:
    KeychainThread() = default;

    QMutex m_mutex; // guards the three members below
    QThread* m_thread = nullptr;
    // Deleted by the handler of the thread's finished signal, not by stop(), which only forgets
    // it.
    QObject* m_host = nullptr;
    bool m_stopped = false;
};

// Starts one keychain job on the keychain thread; `finish` is called there
// exactly once: with the job's answer, or with Failed when the bound passed
// first. A job that answers after its bound finds `finish` already used and
// only releases itself.
void startJob(Op op, const QString& service, const QString& key, const QString& secret, int timeoutMs,
              Finish finish)
{
    QObject* host = KeychainThread::instance().host();
    // With the thread stopped there is nowhere to queue the work, so `finish` runs right here on
    // the caller's thread, before startJob() returns. Callers must not hold a lock that `finish`
    // takes.
    if (!host) {
        finish(Result::Failed, QString(), QStringLiteral("keychain is shut down"));
        return;
    }
    // Shared, because `once` is copied into both the job's handler and the timer: the copies must
    // see the same flag, or a late answer would call `finish` a second time.
    auto used = std::make_shared<bool>(false); // touched on the keychain thread only
    auto once = [used, finish = std::move(finish)](Result r, const QString& s, const QString& e) {
        if (*used)
            return;
        *used = true;
        finish(r, s, e);
    };
    // Queued, so that the job is created, started and answered on the keychain thread; the lambda
    // carries its own copies of the strings, as the caller may be gone by the time it runs.
    QMetaObject::invokeMethod(
        host,
        [op, service, key, secret, timeoutMs, once, host] {
            QKeychain::Job* job = nullptr;
            switch (op) {
            case Op::Read:
                job = new QKeychain::ReadPasswordJob(service);
                break;
            case Op::Write: {
                auto* write = new QKeychain::WritePasswordJob(service);
                write->setTextData(secret);
                job = write;
                break;
            }
            case Op::Remove:
                job = new QKeychain::DeletePasswordJob(service);
                break;
            }
            // The job releases itself once it has answered, however late.
            job->setAutoDelete(true);
            job->setKey(key);
            QObject::connect(job, &QKeychain::Job::finished, job, [job, op, once] {
                const QKeychain::Error code = job->error();
                // A missing entry is kept apart from a failure, so that a removal can count it as
                // success and a reader can tell "no secret" from "no access".
                const Result result = code == QKeychain::NoError         ? Result::Ok
                                      : code == QKeychain::EntryNotFound ? Result::NotFound
                                                                         : Result::Failed;
                QString text;
                // The cast is valid only for Op::Read, where the job was created as a
                // ReadPasswordJob.
                if (op == Op::Read && result == Result::Ok)
                    text = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
                // Only Ok comes with an empty error text; NotFound carries the job's description
                // as well.
                once(result, text, result == Result::Ok ? QString() : job->errorString());
            });
            OrvClock::singleShot(timeoutMs, host, [once] { once(Result::Failed, QString(), kTimedOut); });
            job->start();
        },
        Qt::QueuedConnection);
}

// The answer of one blocking call, shared by the keychain thread and the
// caller, so that an answer after the caller left writes only here.
struct Answer
{
    QMutex mutex; // guards everything below
    QWaitCondition ready;
    bool done = false;
    Result result = Result::Failed;
    QString secret;
    QString error;
};

} // namespace

// Carries the answer of an asynchronous call from the keychain thread to the
// caller's context; the signal connection ends when the context goes.
class OrvCredentialRelay : public QObject
{
    Q_OBJECT
signals:
    void answered(int result, const QString& secret, const QString& error);
};

// What every operation of a keychain store needs: the service name put into each job and the bound
// in milliseconds.
struct OrvKeychainCredentialStore::Impl
{
    QString service;
    int timeoutMs = kJobTimeoutMs;

    // Hands the job over and sleeps until the answer or the deadline. `secretOut` is written only
    // on Ok, so after NotFound, a failure or a timeout the caller's string is unchanged.
    Result blocking(Op op, const QString& key, const QString& secretIn, QString* secretOut, QString* error) const
    {
        // Waiting here would block the very event loop that has to run the job, so the answer
        // could not come before the deadline; the call is refused at once instead.
        if (KeychainThread::instance().isCurrent()) {
            if (error)
                *error = QStringLiteral("blocking keychain call on the keychain thread");
            return Result::Failed;
        }
        auto answer = std::make_shared<Answer>();
        // Counted from the call, whereas the timer in startJob() starts only when the keychain
        // thread reaches the request. This keeps the wait bounded even when that thread is busy.
        const QDeadlineTimer deadline = OrvClock::deadline(timeoutMs);
        // Must come before the lock below: when the thread is stopped, the lambda runs at once on
        // this thread and locks the same mutex, which is not recursive.
        startJob(op, service, key, secretIn, timeoutMs, [answer](Result r, const QString& s, const QString& e) {
            QMutexLocker lock(&answer->mutex);
            answer->done = true;
            answer->result = r;
            answer->secret = s;
            answer->error = e;
            answer->ready.wakeAll();
        });
        // No event loop: nothing else of the caller's thread runs meanwhile.
        QMutexLocker lock(&answer->mutex);
        // The loop guards against wake-ups without an answer. wait() gives false at the deadline
        // but holds the mutex again, so `done` is tested once more below and an answer that came
        // at the last moment still counts.
        while (!answer->done) {
            if (!answer->ready.wait(&answer->mutex, deadline))
                break;
        }
        if (!answer->done) {
            if (error)
                *error = kTimedOut;
            return Result::Failed;
        }
        if (error)
            *error = answer->error;
        if (secretOut && answer->result == Result::Ok)
            *secretOut = answer->secret;
        return answer->result;
    }

    // Returns at once; `done` is called through the event loop of the context's thread, even when
    // the keychain thread is already stopped and the failure is known immediately.
    void async(Op op, const QString& key, const QString& secretIn, const QObject* context, ReadDone done) const
    {
        // Nothing is started in this case, so a write or removal does not take place either.
        if (!context || !done) {
            qWarning() << "[OrvCredentialStore] asynchronous call without a context or completion";
            return;
        }
        auto* relay = new OrvCredentialRelay;
        QObject::connect(relay, &OrvCredentialRelay::answered, context,
                         [done = std::move(done)](int r, const QString& s, const QString& e) { done(Result(r), s, e); },
                         Qt::QueuedConnection);
        QObject* host = KeychainThread::instance().host();
        // Done before startJob(), while this thread still owns the relay: an object can only be
        // pushed away from its own thread, and afterwards the keychain thread emits on it and
        // releases it. Without a host the relay stays here, where startJob() then finishes.
        if (host)
            relay->moveToThread(host->thread());
        startJob(op, service, key, secretIn, timeoutMs, [relay](Result r, const QString& s, const QString& e) {
            emit relay->answered(int(r), s, e);
            // The queued call already holds copies of the arguments, so the relay is no longer
            // needed for the delivery.
            relay->deleteLater();
        });
    }
};

namespace {

// A secret handed to writeLater() and not written yet: the store it goes to
// (an empty secret is a removal).
struct PendingSecret
{
    OrvCredentialStore* store = nullptr;
    QString secret;
};

// Never destroyed: the writer's last jobs may run while the process ends.
OrvStoreWriter::Pending<PendingSecret>& pendingSecrets()
{
    static auto* const pending = new OrvStoreWriter::Pending<PendingSecret>(
        QStringLiteral("keychain:"), [](const QString& key, const PendingSecret& p) {
            // An entry that names no store has nothing to write and counts as done.
            if (!p.store)
                return true;
            QString error;
            const OrvCredentialStore::Result result =
                p.secret.isEmpty() ? p.store->remove(key, &error) : p.store->write(key, p.secret, &error);
            if (result != OrvCredentialStore::Result::Ok)
                qWarning().noquote() << "[OrvCredentialStore] keychain" << (p.secret.isEmpty() ? "delete" : "write")
                                     << "failed for" << key << ":" << error;
            return result == OrvCredentialStore::Result::Ok;
        });
    return *pending;
}

} // namespace

// The lambda refers to the caller's `secret`, so it is valid only during the change() call; what
// stays in the list is the copy made in PendingSecret.
void OrvCredentialStore::writeLater(const QString& key, const QString& secret, std::function<void(bool)> written)
{
    pendingSecrets().change(
        key, [this, &secret](PendingSecret& p) { p = PendingSecret{this, secret}; }, std::move(written));
}

// A pending entry answers without touching the keychain. After writeLater("k", "") the result is
// NotFound even if the keychain still holds the old secret, and `secret` is left as it was.
OrvCredentialStore::Result OrvCredentialStore::readNewest(const QString& key, QString& secret, QString* error)
{
    PendingSecret p;
    if (pendingSecrets().pending(key, &p)) {
        if (p.secret.isEmpty())
            return Result::NotFound;
        secret = p.secret;
        return Result::Ok;
    }
    return read(key, secret, error);
}

// Blocks the calling thread for the whole read; only the report is queued. The read happens even
// without a context or completion, and the queued call is dropped when the context is destroyed
// first.
void OrvCredentialStore::readAsync(const QString& key, const QObject* context, ReadDone done)
{
    QString secret;
    QString error;
    const Result result = read(key, secret, &error);
    if (context && done)
        QMetaObject::invokeMethod(const_cast<QObject*>(context),
                                  [done = std::move(done), result, secret, error] { done(result, secret, error); },
                                  Qt::QueuedConnection);
}

// As with readAsync(), the write is over when this returns, and only its result arrives later.
void OrvCredentialStore::writeAsync(const QString& key, const QString& secret, const QObject* context, Done done)
{
    QString error;
    const Result result = write(key, secret, &error);
    if (context && done)
        QMetaObject::invokeMethod(const_cast<QObject*>(context),
                                  [done = std::move(done), result, error] { done(result, error); },
                                  Qt::QueuedConnection);
}

void OrvCredentialStore::removeAsync(const QString& key, const QObject* context, Done done)
{
    QString error;
    const Result result = remove(key, &error);
    if (context && done)
        QMetaObject::invokeMethod(const_cast<QObject*>(context),
                                  [done = std::move(done), result, error] { done(result, error); },
                                  Qt::QueuedConnection);
}

// The keychain store is built on the first call that finds no override, so a test that installs
// its own store beforehand never creates it.
OrvCredentialStore* OrvCredentialStore::instance()
{
    if (OrvCredentialStore* store = g_override.load())
        return store;
    static OrvKeychainCredentialStore keychain;
    return &keychain;
}

void OrvCredentialStore::setInstance(OrvCredentialStore* store)
{
    g_override.store(store);
}

OrvKeychainCredentialStore::OrvKeychainCredentialStore(QString service, int timeoutMs)
    : d(std::make_unique<Impl>())
{
    d->service = std::move(service);
    // A negative bound becomes 0, that is, no waiting: -1 would mean "forever" to a
    // QDeadlineTimer.
    d->timeoutMs = qMax(0, timeoutMs);
}

OrvKeychainCredentialStore::~OrvKeychainCredentialStore()
{
    // Writes handed on through writeLater() use this store.
    OrvStoreWriter::waitForWrites(d->timeoutMs);
}

// The wait belongs in this destructor and not in the base class's: by then `entries` and the
// overrides of write() and remove(), which the pending writes call, would be gone.
OrvMemoryCredentialStore::~OrvMemoryCredentialStore()
{
    OrvStoreWriter::waitForWrites(30000);
}

OrvCredentialStore::Result OrvKeychainCredentialStore::read(const QString& key, QString& secret, QString* error)
{
    return d->blocking(Op::Read, key, QString(), &secret, error);
}

OrvCredentialStore::Result OrvKeychainCredentialStore::write(const QString& key, const QString& secret, QString* error)
{
    return d->blocking(Op::Write, key, secret, nullptr, error);
}

OrvCredentialStore::Result OrvKeychainCredentialStore::remove(const QString& key, QString* error)
{
    const Result result = d->blocking(Op::Remove, key, QString(), nullptr, error);
    // The caller wanted the entry gone, and it is. `error` may still hold the text for the missing
    // entry, so the result decides, not the text.
    return result == Result::NotFound ? Result::Ok : result;
}

void OrvKeychainCredentialStore::readAsync(const QString& key, const QObject* context, ReadDone done)
{
    d->async(Op::Read, key, QString(), context, std::move(done));
}

void OrvKeychainCredentialStore::writeAsync(const QString& key, const QString& secret, const QObject* context,
                                            Done done)
{
    // The wrapper is never an empty function, so async() accepts a write without a completion; the
    // test for `done` has to be inside it.
    d->async(Op::Write, key, secret, context,
             [done = std::move(done)](Result r, const QString&, const QString& e) {
                 if (done)
                     done(r, e);
             });
}

void OrvKeychainCredentialStore::removeAsync(const QString& key, const QObject* context, Done done)
{
    d->async(Op::Remove, key, QString(), context,
             [done = std::move(done)](Result r, const QString&, const QString& e) {
                 if (done)
                     done(r == Result::NotFound ? Result::Ok : r, e);
             });
}

OrvCredentialStore::Result OrvMemoryCredentialStore::read(const QString& key, QString& secret, QString*)
{
    const QMutexLocker lock(&m_mutex);
    auto it = entries.constFind(key);
    if (it == entries.constEnd())
        return Result::NotFound;
    secret = it.value();
    return Result::Ok;
}

// `failWrites` refuses writes but not removals, so an empty secret handed to writeLater() still
// succeeds while it is set.
OrvCredentialStore::Result OrvMemoryCredentialStore::write(const QString& key, const QString& secret, QString* error)
{
    if (failWrites) {
        if (error)
            *error = QStringLiteral("refused");
        return Result::Failed;
    }
    const QMutexLocker lock(&m_mutex);
    entries.insert(key, secret);
    return Result::Ok;
}

// Removing an absent key changes nothing in the hash and gives Ok, as in the keychain store.
OrvCredentialStore::Result OrvMemoryCredentialStore::remove(const QString& key, QString*)
{
    const QMutexLocker lock(&m_mutex);
    entries.remove(key);
    return Result::Ok;
}

#include "OrvCredentialStore.moc"
