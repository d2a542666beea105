#pragma once

#include <QHash>
#include <QString>

// The one place where secrets (tokens, passwords, client secrets) are kept.
// The production store is the system keychain through qtkeychain; settings
// files never hold a secret. An in-memory store exists for unit tests of
// code above this layer.
class OrvCredentialStore
{
public:
    enum class Result { Ok, NotFound, Failed };

    static constexpr const char* kService = "com.orvane.corvalen.credentials";

    virtual ~OrvCredentialStore() = default;
    // `error` receives a description without the secret.
    virtual Result read(const QString& key, QString& secret, QString* error = nullptr) = 0;
    virtual Result write(const QString& key, const QString& secret, QString* error = nullptr) = 0;
    // Removing an entry that does not exist is no error.
    virtual Result remove(const QString& key, QString* error = nullptr) = 0;

    // The process-wide store: the keychain unless a test installed another.
    static OrvCredentialStore* instance();
    // Installs `store` (not owned); nullptr restores the keychain store.
    static void setInstance(OrvCredentialStore* store);
};

// Keychain entries: generic passwords under one service name; each job waits
// in a local event loop, bounded by kJobTimeoutMs.
class OrvKeychainCredentialStore : public OrvCredentialStore
{
public:
    static constexpr int kJobTimeoutMs = 30000;

    explicit OrvKeychainCredentialStore(QString service = QString::fromLatin1(kService));
    Result read(const QString& key, QString& secret, QString* error = nullptr) override;
    Result write(const QString& key, const QString& secret, QString* error = nullptr) override;
    Result remove(const QString& key, QString* error = nullptr) override;

private:
    QString m_service;
};

class OrvMemoryCredentialStore : public OrvCredentialStore
{
public:
    Result read(const QString& key, QString& secret, QString* error = nullptr) override;
    Result write(const QString& key, const QString& secret, QString* error = nullptr) override;
    Result remove(const QString& key, QString* error = nullptr) override;

    QHash<QString, QString> entries;
    bool failWrites = false;
};
