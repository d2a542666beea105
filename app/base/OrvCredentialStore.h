#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

class QObject;

// The one place where secrets (tokens, passwords, client secrets) are kept.
// The production store is the system keychain through qtkeychain; settings
// files never hold a secret. An in-memory store exists for unit tests of
// code above this layer.
//
// Two ways in: the asynchronous operations (readAsync, writeAsync,
// removeAsync) report through a callback on the caller's thread and are what
// user-interface code uses; the blocking ones return the answer at once and
// are kept for the places that cannot go on without it. Both are bounded.
class OrvCredentialStore
{
public:
    enum class Result { Ok, NotFound, Failed };

    static constexpr const char* kService = "com.orvane.corvalen.credentials";

    // Completion of an asynchronous operation: the result, the secret (reads
    // only) and an error description without the secret.
    using ReadDone = std::function<void(Result result, const QString& secret, const QString& error)>;
    using Done = std::function<void(Result result, const QString& error)>;

    virtual ~OrvCredentialStore() = default;
    // `error` receives a description without the secret.
    virtual Result read(const QString& key, QString& secret, QString* error = nullptr) = 0;
    virtual Result write(const QString& key, const QString& secret, QString* error = nullptr) = 0;
    // Removing an entry that does not exist is no error.
    virtual Result remove(const QString& key, QString* error = nullptr) = 0;

    // `done` runs once, later, on the thread of `context`, and not at all
    // when `context` is destroyed first. The default forms run the blocking
    // operation and deliver its answer queued.
    virtual void readAsync(const QString& key, const QObject* context, ReadDone done);
    virtual void writeAsync(const QString& key, const QString& secret, const QObject* context, Done done);
    virtual void removeAsync(const QString& key, const QObject* context, Done done);

    // Hands the write of `secret` under `key` (an empty secret removes the
    // entry) to the store writer, in order with the program's other stores,
    // so that the caller never waits for the keychain; readNewest() of the
    // key gives the new secret at once. A write that fails is logged, without
    // the secret.
    // `written` (when given) is told on the writer's thread whether the
    // keychain took it. The store must outlive the writes handed to it: the
    // stores of this file wait for them when they are destroyed.
    void writeLater(const QString& key, const QString& secret, std::function<void(bool)> written = {});
    // The secret last handed to writeLater() for `key` while it is not yet
    // written (NotFound for a removal), else what read() gives.
    Result readNewest(const QString& key, QString& secret, QString* error = nullptr);

    // The process-wide store: the keychain unless a test installed another.
    static OrvCredentialStore* instance();
    // Installs `store` (not owned); nullptr restores the keychain store.
    static void setInstance(OrvCredentialStore* store);
};

// Keychain entries: generic passwords under one service name.
//
// Every keychain job runs on one worker thread of the process (the keychain
// library keeps one job queue, which must stay on one thread). A blocking
// call waits for its answer on a condition, without an event loop, and at
// most the store's bound; an answer that comes later goes into state that
// the job itself holds and changes nothing the caller can see. An
// asynchronous call is bounded the same way and then reports Failed.
class OrvKeychainCredentialStore : public OrvCredentialStore
{
public:
    static constexpr int kJobTimeoutMs = 30000; // scaled by OrvClock

    explicit OrvKeychainCredentialStore(QString service = QString::fromLatin1(kService),
                                        int timeoutMs = kJobTimeoutMs);
    ~OrvKeychainCredentialStore() override;

    Result read(const QString& key, QString& secret, QString* error = nullptr) override;
    Result write(const QString& key, const QString& secret, QString* error = nullptr) override;
    Result remove(const QString& key, QString* error = nullptr) override;

    void readAsync(const QString& key, const QObject* context, ReadDone done) override;
    void writeAsync(const QString& key, const QString& secret, const QObject* context, Done done) override;
    void removeAsync(const QString& key, const QObject* context, Done done) override;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Its operations may run on two threads at once (the caller's reads, the
// store writer's writes); `entries` itself is for a test to look at or set
// while no write handed on is still to run.
class OrvMemoryCredentialStore : public OrvCredentialStore
{
public:
    ~OrvMemoryCredentialStore() override;

    Result read(const QString& key, QString& secret, QString* error = nullptr) override;
    Result write(const QString& key, const QString& secret, QString* error = nullptr) override;
    Result remove(const QString& key, QString* error = nullptr) override;

    QHash<QString, QString> entries;
    bool failWrites = false;

private:
    QMutex m_mutex; // guards `entries` in the operations above
};
