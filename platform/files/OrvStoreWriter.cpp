// The store writer's file helpers and the stores' pending contents; its
// queue, thread and waits are in OrvStoreWriterQueue.cpp.

#include "OrvStoreWriter.h"

#include "OrvRegularFile.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>

#include <sys/stat.h>

namespace OrvStoreWriter {

Done runLater(const QObject* context, Done done)
{
    if (!context || !done)
        return done;
    QPointer<const QObject> guard(context);
    return [guard, done = std::move(done)](bool ok) {
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            const_cast<QObject*>(guard.data()),
            [guard, done, ok] {
                if (guard)
                    done(ok);
            },
            Qt::QueuedConnection);
    };
}

namespace {

// The contents handed to writeFile() or removeLater() and not written yet.
struct PendingFile
{
    QByteArray bytes;
    bool removed = false;
};

// Never destroyed: the writer's last jobs may run while the process ends.
Pending<PendingFile>& pendingFiles()
{
    static auto* const files = new Pending<PendingFile>(QString(), [](const QString& path, const PendingFile& file) {
        QString error;
        const bool ok = file.removed ? removeFile(path, &error) : writeWhole(path, file.bytes, &error);
        if (!ok)
            qWarning().noquote() << "[OrvStoreWriter]" << (file.removed ? "cannot remove" : "cannot write") << path << ":"
                                 << error;
        return ok;
    });
    return *files;
}

} // namespace

QString keyOf(const QString& path)
{
    return OrvRegularFile::openedPath(path);
}

void writeFile(const QString& path, QByteArray bytes, Done done)
{
    pendingFiles().change(
        keyOf(path), [&bytes](PendingFile& file) { file = PendingFile{std::move(bytes), false}; }, std::move(done));
}

void removeLater(const QString& path, Done done)
{
    pendingFiles().change(keyOf(path), [](PendingFile& file) { file = PendingFile{QByteArray(), true}; }, std::move(done));
}

QByteArray readFile(const QString& path, bool* ok, qint64 maxBytes)
{
    PendingFile file;
    if (!pendingFiles().empty() && pendingFiles().pending(keyOf(path), &file)) {
        const bool there = !file.removed && file.bytes.size() <= maxBytes;
        if (ok)
            *ok = there;
        return there ? file.bytes : QByteArray();
    }
    return OrvRegularFile::readAll(path, ok, maxBytes);
}

bool fileExists(const QString& path)
{
    PendingFile file;
    const QString key = keyOf(path);
    if (!pendingFiles().empty() && pendingFiles().pending(key, &file))
        return !file.removed;
    return QFileInfo::exists(key);
}

namespace {

// Whether the regular file at `path` holds exactly `bytes`. Only a file of
// their size can: no other is opened, let alone read.
bool holdsExactly(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat named;
    if (name.isEmpty() || ::stat(name.constData(), &named) != 0 || !S_ISREG(named.st_mode)
        || named.st_size != bytes.size())
        return false;
    OrvRegularFile file;
    if (!file.open(path, bytes.size()) || file.size() != bytes.size())
        return false;
    QByteArray current;
    return file.readAll(current) && current == bytes;
}

} // namespace

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error, bool makeFolder)
{
    if (holdsExactly(path, bytes))
        return true;
    if (makeFolder) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
            if (error)
                *error = QStringLiteral("cannot make the folder %1").arg(folder);
            return false;
        }
    }
    QSaveFile file(path);
    // Unbuffered: the content goes to the file from where it is, not copied
    // into the file's write buffer first.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool removeFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace OrvStoreWriter
