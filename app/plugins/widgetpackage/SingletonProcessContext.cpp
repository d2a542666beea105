/*
 * Serves each widget category with one shared program, from the making of its entry to the removal
 * of its last client. makeSingletonProcess has to come first, because runSingletonProcess and
 * insert look the entry up by category and do nothing without one. An entry keeps its QProcess
 * object after the program has ended, so a restart reuses the same id, arguments and signal
 * connections. Entries leave the map before they are deleted, and their token is withdrawn after
 * that.
 */
#include "plugins/widgetpackage/SingletonProcessContext.h"

#include "plugins/api/LaunchToken.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "OrvClock.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

namespace {

// How long the end of a program is waited for, before time scaling.
constexpr qint64 kKillWaitMs = 1000;

} // namespace

SingletonProcessEntity::SingletonProcessEntity(const QString& category, QObject* parent)
    : QObject(parent), m_id(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_category(category)
{
}

// The process is disconnected before it is killed, so the finished signal sent during the wait
// cannot reach onFinished while the entry is being destroyed.
SingletonProcessEntity::~SingletonProcessEntity()
{
    if (m_process) {
        m_ending = true;
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(int(OrvClock::scaled(kKillWaitMs)));
        }
        delete m_process.data();
    }
    qCDebug(lcWidgetPackage) << "SingletonProcessEntity" << m_category << "I,m done";
}

bool SingletonProcessEntity::run(const QString& program, int port)
{
    // Tests for the process object, not for a running program: after the program has exited or
    // been killed, a second call still returns false.
    if (m_process)
        return false;
    m_program = program;
    m_arguments = QStringList{m_id, QString::number(port)};
    m_process = new QProcess(this);
    qCDebug(lcWidgetPackage) << "Run Process" << program << m_arguments;
    connect(m_process, &QProcess::readyRead, this, [this] {
        if (!m_process)
            return;
        // The output is only logged, never with the launch token.
        QByteArray bytes = m_process->readAll();
        if (!m_launchToken.isEmpty())
            bytes.replace(m_launchToken.toUtf8(), QByteArrayLiteral("<token>"));
        qCDebug(lcWidgetPackage) << "Singleton Process" << "Process ready to read all" << bytes;
    });
    connect(m_process, &QProcess::finished, this, &SingletonProcessEntity::onFinished);
    // QProcess starts asynchronously, so the true returned below means that a start was requested,
    // not that the program is running.
    start();
    m_programName = QFileInfo(program).fileName();
    qCDebug(lcWidgetPackage) << ">> " << m_programName;
    return true;
}

// Shared by the first start and each restart. The environment is built anew here, so a restarted
// program receives the token that onFinished has just renewed.
void SingletonProcessEntity::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a token the variable is removed, so a value inherited from our own environment does
    // not reach the program.
    if (!m_launchToken.isEmpty())
        environment.insert(QString::fromLatin1(LaunchToken::kEnvironmentVariable), m_launchToken);
    else
        environment.remove(QString::fromLatin1(LaunchToken::kEnvironmentVariable));
    m_process->setProcessEnvironment(environment);
    // What the program writes to its error channel goes to ours, so that a
    // chatty program never fills a pipe nobody reads.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(m_program, m_arguments, QIODevice::ReadWrite);
}

bool SingletonProcessEntity::kill()
{
    if (!m_process)
        return true;
    // Set before the kill because waitForFinished emits finished from inside the wait; onFinished
    // then sees the flag and neither renews the token nor restarts. The flag is never reset.
    m_ending = true;
    bool finished = true;
    // A program that has already ended skips the wait and counts as finished.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        finished = m_process->waitForFinished(int(OrvClock::scaled(kKillWaitMs)));
    }
    qCDebug(lcWidgetPackage) << "kill" << m_programName << m_process->exitCode() << (finished ? "true" : "false");
    return finished;
}

// Runs when the program ends while the entry lives on. The token is renewed first, even if no
// restart follows; a restart then needs at least one client and an unused attempt.
void SingletonProcessEntity::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_ending)
        return;
    // The ended program's token goes with it; a restart gets the new one.
    if (m_renewToken)
        m_launchToken = m_renewToken();
    if (m_clients.isEmpty())
        return;
    // The count covers the whole life of the entry and is not reset by a long good run. With
    // kMaxRestarts at 3, the ends that find 0, 1 or 2 restarts lead to another start, and the
    // fourth end finds 3 and gives up.
    if (m_restarts >= kMaxRestarts) {
        qCCritical(lcWidgetPackage) << "[SingletonProcessEntity][GaveUp]" << m_category << m_programName
                                    << "ended again with" << exitCode << status << "after" << m_restarts
                                    << "restarts; it is not started again";
        return;
    }
    ++m_restarts;
    qCWarning(lcWidgetPackage) << "[SingletonProcessEntity][Restart]" << m_category << m_programName << "ended with"
                               << exitCode << status << "while serving" << m_clients.size() << "clients; start"
                               << m_restarts << "of" << kMaxRestarts;
    // Started from the event loop, not from inside the process's own signal.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the entry may have been killed or have lost its clients before the
        // event loop got here. If the entry itself was deleted, the timer drops the call, since
        // the entry is its context object.
        if (!m_ending && m_process && m_process->state() == QProcess::NotRunning && !m_clients.isEmpty())
            start();
    });
}

SingletonProcessContext::SingletonProcessContext(QObject* parent) : QObject(parent) {}

// Destroys the entries here rather than leaving them to QObject's child cleanup, which runs after
// m_hooks is gone and would withdraw no tokens.
SingletonProcessContext::~SingletonProcessContext()
{
    const QList<SingletonProcessEntity*> entities = m_entities.values();
    m_entities.clear();
    for (SingletonProcessEntity* entity : entities)
        destroyEntity(entity);
}

// Belongs before the first makeSingletonProcess: an entry made without issueToken gets neither a
// token nor a renewer later.
void SingletonProcessContext::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
}

SingletonProcessEntity* SingletonProcessContext::entityWithCategory(const QString& category) const
{
    for (SingletonProcessEntity* entity : m_entities)
        if (entity->category() == category)
            return entity;
    return nullptr;
}

// Makes the entry only; no program runs until runSingletonProcess. The check for an existing entry
// is what keeps categories unique in a map that is keyed by id.
void SingletonProcessContext::makeSingletonProcess(const QString& category)
{
    if (entityWithCategory(category))
        return;
    qCDebug(lcWidgetPackage) << Q_FUNC_INFO << category;
    auto* entity = new SingletonProcessEntity(category, this);
    // The token is set before run can be called, so the first start already carries it. The
    // renewer reads m_hooks at the time of the call and so follows a later setHooks.
    if (m_hooks.issueToken) {
        entity->setLaunchToken(m_hooks.issueToken(entity->id()));
        entity->setTokenRenewer(
            [this, id = entity->id()] { return m_hooks.issueToken ? m_hooks.issueToken(id) : QString(); });
    }
    m_entities.insert(entity->id(), entity);
}

void SingletonProcessContext::runSingletonProcess(const QString& category, const QString& program, int port)
{
    qCDebug(lcWidgetPackage) << Q_FUNC_INFO << "Try to run singleton process" << category << program << port;
    SingletonProcessEntity* entity = entityWithCategory(category);
    if (!entity)
        return;
    // The result is ignored: for a second widget of the category run returns false and the program
    // already started goes on serving.
    entity->run(program, port);
}

void SingletonProcessContext::insert(const QString& client, const QString& category)
{
    SingletonProcessEntity* entity = entityWithCategory(category);
    if (!entity)
        return;
    qCDebug(lcWidgetPackage) << "cccccccccclientCollection" << entity->clients();
    if (entity->clients().contains(client))
        return;
    qCDebug(lcWidgetPackage) << "Singleton Process" << "Insert client" << client;
    // clients() returns a copy, so the change has to go through clientList(). The duplicate check
    // above also keeps clientJoined to one call per client.
    entity->clientList().append(client);
    if (m_hooks.clientJoined)
        m_hooks.clientJoined(entity->id(), client);
}

// Finds the entry by the client alone. clientLeft is called while the entry still exists, and only
// an empty entry is ended.
void SingletonProcessContext::removeSlave(const QString& client)
{
    SingletonProcessEntity* entity = nullptr;
    for (SingletonProcessEntity* candidate : std::as_const(m_entities)) {
        if (candidate->clients().contains(client)) {
            entity = candidate;
            break;
        }
    }
    if (!entity)
        return;
    entity->clientList().removeAll(client);
    if (m_hooks.clientLeft)
        m_hooks.clientLeft(entity->id(), client);
    if (!entity->clients().isEmpty())
        return;
    entity->kill();
    const int removed = int(m_entities.remove(entity->id()));
    destroyEntity(entity);
    qCDebug(lcWidgetPackage) << Q_FUNC_INFO << "Remain singleton entity count:" << removed << m_entities.size();
}

// Ends all entries whatever clients they have. clientLeft is not called for these clients; the
// owner hears only revokeToken, once per entry.
void SingletonProcessContext::cleanSlaves()
{
    qCDebug(lcWidgetPackage) << "[SingletonProcessContext][cleanSlaves]" << m_entities.size();
    const QList<SingletonProcessEntity*> entities = m_entities.values();
    m_entities.clear();
    for (SingletonProcessEntity* entity : entities) {
        entity->clientList().clear();
        destroyEntity(entity);
    }
}

// Expects an entry already taken out of m_entities. The id is copied first because the entry is
// gone when the hook needs it, and the token is withdrawn only after the destructor has dealt with
// the program.
void SingletonProcessContext::destroyEntity(SingletonProcessEntity* entity)
{
    const QString id = entity->id();
    delete entity;
    if (m_hooks.revokeToken)
        m_hooks.revokeToken(id);
}

// An unknown category counts as empty, the same as an entry that nobody has joined yet.
bool SingletonProcessContext::isEmpty(const QString& category)
{
    const SingletonProcessEntity* entity = entityWithCategory(category);
    return !entity || entity->clients().isEmpty();
}

int SingletonProcessContext::clientCountsWithCategory(const QString& category) const
{
    const SingletonProcessEntity* entity = entityWithCategory(category);
    return entity ? int(entity->clients().size()) : 0;
}

QString SingletonProcessContext::findCategoryWithUuid(const QString& id) const
{
    const SingletonProcessEntity* entity = m_entities.value(id);
    return entity ? entity->category() : QString();
}

QString SingletonProcessContext::findCategoryWithClientUuid(const QString& client) const
{
    for (const SingletonProcessEntity* entity : m_entities)
        if (entity->clients().contains(client))
            return entity->category();
    return QString();
}

QStringList SingletonProcessContext::clientsWithCategory(const QString& category) const
{
    const SingletonProcessEntity* entity = entityWithCategory(category);
    return entity ? entity->clients() : QStringList();
}
