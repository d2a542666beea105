#include "plugins/packagesystem/PackagePeerProcess.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWebSockets/QWebSocket>

#include <unistd.h>

namespace {

// The port of an "address:port" field of /proc/net/tcp, in hexadecimal.
int portOf(const QByteArray& field)
{
    const qsizetype colon = field.lastIndexOf(':');
    if (colon < 0)
        return -1;
    bool ok = false;
    const int port = field.mid(colon + 1).toInt(&ok, 16);
    return ok ? port : -1;
}

quint64 inodeIn(const QString& table, quint16 clientPort, quint16 serverPort)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    file.readLine(); // the heading
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
        if (fields.size() < 10)
            continue;
        if (portOf(fields.at(1)) != clientPort || portOf(fields.at(2)) != serverPort || fields.at(3) != "01")
            continue;
        bool ok = false;
        const quint64 inode = fields.at(9).toULongLong(&ok);
        if (ok && inode != 0)
            return inode;
    }
    return 0;
}

// The parent of every process, from /proc/<pid>/stat.
QHash<qint64, qint64> parents()
{
    QHash<qint64, qint64> parentOf;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        if (rest.size() >= 2)
            parentOf.insert(pid, rest.at(1).toLongLong());
    }
    return parentOf;
}

bool holds(qint64 pid, const QByteArray& target)
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList fds = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& fd : fds) {
        char link[64];
        const ssize_t length = ::readlink(QFile::encodeName(folder + QLatin1Char('/') + fd).constData(), link, sizeof link);
        if (length > 0 && QByteArray(link, length) == target)
            return true;
    }
    return false;
}

} // namespace

namespace PackagePeerProcess {

quint64 socketInode(quint16 clientPort, quint16 serverPort)
{
    if (const quint64 inode = inodeIn(QStringLiteral("/proc/net/tcp"), clientPort, serverPort))
        return inode;
    return inodeIn(QStringLiteral("/proc/net/tcp6"), clientPort, serverPort);
}

bool heldByProcessTree(qint64 pid, quint64 inode)
{
    if (pid <= 0 || inode == 0)
        return false;
    const QByteArray target = "socket:[" + QByteArray::number(inode) + ']';
    if (holds(pid, target))
        return true;
    const QHash<qint64, qint64> parentOf = parents();
    // Descendants: every process whose chain of parents reaches pid.
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        qint64 ancestor = it.value();
        for (int depth = 0; ancestor > 1 && depth < 64; ++depth) {
            if (ancestor == pid) {
                if (holds(it.key(), target))
                    return true;
                break;
            }
            ancestor = parentOf.value(ancestor, 0);
        }
    }
    return false;
}

bool connectionFrom(const QWebSocket* socket, qint64 pid)
{
    if (!socket || pid <= 0 || socket->state() != QAbstractSocket::ConnectedState)
        return false;
    return heldByProcessTree(pid, socketInode(socket->peerPort(), socket->localPort()));
}

} // namespace PackagePeerProcess
