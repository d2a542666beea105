#pragma once
// The shared programs of singleton widget packages: however many widgets of
// such a package are placed, one program serves them all. The context keeps
// one entry per widget category: a fresh id (the program's first argument,
// also the id the program reports with), the instance ids it serves (its
// clients, in the order they joined) and the program's process.
//
// The program is started with an argument list [entry id, port], never
// through a shell, and receives the entry's launch token in the environment
// variable ORV_LAUNCH_TOKEN; the token is issued when the entry is made and
// withdrawn when it ends, and is never logged (the program's output is
// logged with the token blanked out). A program that exits while its
// entry still has clients is started again, at most three times per entry.
// The last client's removal ends the program (kill, then a bounded wait) and
// the entry. GUI thread only, no locks.

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// One shared program and the instances it serves.
class SingletonProcessEntity : public QObject
{
    Q_OBJECT
public:
    // How often a program that died under its clients is started again.
    static constexpr int kMaxRestarts = 3;

    explicit SingletonProcessEntity(const QString& category, QObject* parent = nullptr);
    // Ends a running program (kill, then at most the scaled 1000 ms wait).
    ~SingletonProcessEntity() override;

    QString id() const { return m_id; }
    QString category() const { return m_category; }
    QStringList clients() const { return m_clients; }
    QStringList& clientList() { return m_clients; }
    QProcess* process() const { return m_process; }
    QString programName() const { return m_programName; }
    // Starts since the first (0 until the program died under its clients).
    int restarts() const { return m_restarts; }

    void setLaunchToken(const QString& token) { m_launchToken = token; }
    QString launchToken() const { return m_launchToken; }
    // Hands out a fresh token for the entry (the earlier one is refused from
    // then on); called each time the program ends.
    void setTokenRenewer(std::function<QString()> renew) { m_renewToken = std::move(renew); }

    // Starts `program` once with [id, port]; false when a process exists.
    bool run(const QString& program, int port);
    // Kills the program and waits at most the scaled 1000 ms; true when it
    // ended within the wait. Logs "kill", the program name and the code.
    bool kill();

private:
    void start();
    void onFinished(int exitCode, QProcess::ExitStatus status);

    QString m_id;
    QString m_category;
    QStringList m_clients;
    QPointer<QProcess> m_process;
    QString m_programName;
    QString m_program;
    QStringList m_arguments;
    QString m_launchToken;
    std::function<QString()> m_renewToken;
    int m_restarts = 0;
    // Set once the entry ends its program on purpose: no restart then.
    bool m_ending = false;
};

class SingletonProcessContext : public QObject
{
    Q_OBJECT
public:
    // What the owner learns of the entries, so that the widget connections
    // accept the programs it started: a token per entry (issued when the
    // entry is made, withdrawn when it ends) and the clients an entry speaks
    // for. Unset hooks are skipped; without `issueToken` a program gets no
    // token.
    struct Hooks
    {
        std::function<QString(const QString& entryId)> issueToken;
        std::function<void(const QString& entryId)> revokeToken;
        std::function<void(const QString& entryId, const QString& client)> clientJoined;
        std::function<void(const QString& entryId, const QString& client)> clientLeft;
    };

    explicit SingletonProcessContext(QObject* parent = nullptr);
    ~SingletonProcessContext() override;

    void setHooks(Hooks hooks);

    void makeSingletonProcess(const QString& category);
    void runSingletonProcess(const QString& category, const QString& program, int port);
    void insert(const QString& client, const QString& category);
    void removeSlave(const QString& client);
    void cleanSlaves();

    bool isEmpty(const QString& category);
    int clientCountsWithCategory(const QString& category) const;
    QString findCategoryWithUuid(const QString& id) const;
    QString findCategoryWithClientUuid(const QString& client) const;
    QStringList clientsWithCategory(const QString& category) const;

    // The entry of a category; null without one. Owned by the context.
    SingletonProcessEntity* entityWithCategory(const QString& category) const;

private:
    void destroyEntity(SingletonProcessEntity* entity);

    Hooks m_hooks;
    // Entry id -> entry, owned; ordered by id.
    QMap<QString, SingletonProcessEntity*> m_entities;
};
