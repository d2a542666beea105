#include "base/OrvCredentialStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <atomic>

namespace {

std::atomic<OrvCredentialStore*> g_override{nullptr};

// Runs one job to its end (or to the time bound) and reports how it ended.
OrvCredentialStore::Result runJob(QKeychain::Job* job, QString* error)
{
    job->setAutoDelete(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(OrvKeychainCredentialStore::kJobTimeoutMs);
    job->start();
    if (!done)
        loop.exec();
    if (!done) {
        if (error)
            *error = QStringLiteral("keychain did not answer in time");
        job->deleteLater(); // may still be running; let it finish on its own
        return OrvCredentialStore::Result::Failed;
    }
    const QKeychain::Error code = job->error();
    if (error)
        *error = job->errorString();
    delete job;
    if (code == QKeychain::NoError)
        return OrvCredentialStore::Result::Ok;
    if (code == QKeychain::EntryNotFound)
        return OrvCredentialStore::Result::NotFound;
    return OrvCredentialStore::Result::Failed;
}

} // namespace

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

OrvKeychainCredentialStore::OrvKeychainCredentialStore(QString service) : m_service(std::move(service)) {}

OrvCredentialStore::Result OrvKeychainCredentialStore::read(const QString& key, QString& secret, QString* error)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    QString text;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, &text] {
        if (job->error() == QKeychain::NoError)
            text = job->textData();
    });
    const Result result = runJob(job, error);
    if (result == Result::Ok)
        secret = text;
    return result;
}

OrvCredentialStore::Result OrvKeychainCredentialStore::write(const QString& key, const QString& secret, QString* error)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    return runJob(job, error);
}

OrvCredentialStore::Result OrvKeychainCredentialStore::remove(const QString& key, QString* error)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const Result result = runJob(job, error);
    return result == Result::NotFound ? Result::Ok : result;
}

OrvCredentialStore::Result OrvMemoryCredentialStore::read(const QString& key, QString& secret, QString*)
{
    auto it = entries.constFind(key);
    if (it == entries.constEnd())
        return Result::NotFound;
    secret = it.value();
    return Result::Ok;
}

OrvCredentialStore::Result OrvMemoryCredentialStore::write(const QString& key, const QString& secret, QString* error)
{
    if (failWrites) {
        if (error)
            *error = QStringLiteral("refused");
        return Result::Failed;
    }
    entries.insert(key, secret);
    return Result::Ok;
}

OrvCredentialStore::Result OrvMemoryCredentialStore::remove(const QString& key, QString*)
{
    entries.remove(key);
    return Result::Ok;
}
