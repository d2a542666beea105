#pragma once
// The fixture package program (orv_package_fixture) and page as the runtime
// and facade tests use them: a package folder with a copy of the program and
// its fixture.json, what the program recorded, and the local server through
// which a test commands running fixtures.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <csignal>
#include <sys/types.h>

namespace PackageFixture {

inline bool writeJson(const QString& path, const QJsonObject& object)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(QJsonDocument(object).toJson()) > 0;
}

// Copies the fixture program to <folder>/<relativePath> with fixture.json
// beside it; `config` gets "record" (<folder>.record.jsonl unless given).
// Returns the program's path, "" on failure.
inline QString makeProgram(const QString& folder, QJsonObject config,
                           const QString& relativePath = QStringLiteral("bin/fixture"))
{
    const QString program = QDir(folder).filePath(relativePath);
    QDir().mkpath(QFileInfo(program).path());
    QFile::remove(program);
    if (!QFile::copy(QStringLiteral(PACKAGE_FIXTURE), program))
        return QString();
    if (!config.contains(QStringLiteral("record")))
        config.insert(QStringLiteral("record"), QDir::cleanPath(folder) + QStringLiteral(".record.jsonl"));
    if (!writeJson(QFileInfo(program).path() + QStringLiteral("/fixture.json"), config))
        return QString();
    return program;
}

// Copies the fixture page to <folder>/<name>.
inline QString makePage(const QString& folder, const QString& name = QStringLiteral("index.html"))
{
    const QString page = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(page).path());
    QFile::remove(page);
    return QFile::copy(QStringLiteral(PACKAGE_FIXTURE_PAGE), page) ? page : QString();
}

inline QString recordOf(const QString& folder)
{
    return QDir::cleanPath(folder) + QStringLiteral(".record.jsonl");
}

// The recorded lines, in order.
inline QList<QJsonObject> recorded(const QString& recordPath)
{
    QList<QJsonObject> lines;
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

inline QStringList recordedArguments(const QString& recordPath, int launch = 0)
{
    int seen = 0;
    for (const QJsonObject& line : recorded(recordPath)) {
        if (line.contains(QStringLiteral("args")) && seen++ == launch) {
            QStringList arguments;
            for (const QJsonValue& value : line.value(QStringLiteral("args")).toArray())
                arguments.append(value.toString());
            return arguments;
        }
    }
    return {};
}

inline QList<qint64> recordedPids(const QString& recordPath)
{
    QList<qint64> pids;
    for (const QJsonObject& line : recorded(recordPath)) {
        if (line.contains(QStringLiteral("pid")))
            pids.append(line.value(QStringLiteral("pid")).toInteger());
    }
    return pids;
}

// The "event" of every frame the program received, in order.
inline QStringList recordedEvents(const QString& recordPath)
{
    QStringList events;
    for (const QJsonObject& line : recorded(recordPath)) {
        if (line.contains(QStringLiteral("frame")))
            events.append(QJsonDocument::fromJson(line.value(QStringLiteral("frame")).toString().toUtf8())
                              .object()
                              .value(QStringLiteral("event"))
                              .toString());
    }
    return events;
}

inline bool recordedClose(const QString& recordPath)
{
    for (const QJsonObject& line : recorded(recordPath)) {
        if (line.contains(QStringLiteral("closed")))
            return true;
    }
    return false;
}

// Whether a process with the id runs (a zombie does not count).
inline bool processAlive(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
}

// The local server (abstract namespace) running fixtures connect to. Each says hello with its
// package uuid; commands queued for a uuid go out on its hello, in order.
class ControlServer : public QObject
{
public:
    ControlServer()
    {
        // A name outside the file system: a socket file in the test's
        // temporary folder could exceed the length a socket path may have.
        m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
        m_server.listen(QStringLiteral("orv-fixture-") + QUuid::createUuid().toString(QUuid::Id128));
        connect(&m_server, &QLocalServer::newConnection, this, [this]() {
            while (QLocalSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
        });
    }

    QString name() const { return m_server.fullServerName(); }

    // Sent to the fixture of `uuid` as soon as it says hello (at once when it has).
    void queue(const QString& uuid, const QJsonObject& command)
    {
        if (QLocalSocket* socket = m_sockets.value(uuid)) {
            send(socket, command);
            return;
        }
        m_queued[uuid].append(command);
    }
    bool said(const QString& uuid) const { return m_sockets.contains(uuid); }
    void clear()
    {
        m_queued.clear();
        m_sockets.clear();
    }

private:
    static void send(QLocalSocket* socket, const QJsonObject& command)
    {
        socket->write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
    }
    void onReadyRead(QLocalSocket* socket)
    {
        while (socket->canReadLine()) {
            const QJsonObject hello = QJsonDocument::fromJson(socket->readLine()).object();
            const QString uuid = hello.value(QStringLiteral("hello")).toString();
            m_sockets.insert(uuid, socket);
            for (const QJsonObject& command : m_queued.take(uuid))
                send(socket, command);
        }
    }

    QLocalServer m_server;
    QHash<QString, QLocalSocket*> m_sockets;
    QHash<QString, QList<QJsonObject>> m_queued;
};

} // namespace PackageFixture
