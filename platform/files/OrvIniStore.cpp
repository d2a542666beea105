#include "OrvIniStore.h"

#include "OrvRegularFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryFile>

#include <cstdio>
#include <mutex>

namespace OrvIniStore {

namespace {

struct PendingValue
{
    QVariant value;
    quint64 generation = 0;
};
using PendingValues = QHash<QString, PendingValue>;

std::mutex& pendingMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The values set and not written yet, by file and key; guarded by pendingMutex().
QHash<QString, PendingValues>& pending()
{
    static QHash<QString, PendingValues> values;
    return values;
}

// QSettings knows a file it has read by its size and its time in
// milliseconds, and reads it again only when one of them changed: a new
// content of the same size written within the millisecond of the one it
// replaces would be taken for it, by value() and by the next write, which
// would put the old values back. The new file at `next` gets a later
// millisecond than the file at `replaced`.
void stampLaterThan(const QString& next, const QString& replaced)
{
    const QFileInfo old(replaced);
    if (!old.exists())
        return;
    const QDateTime before = old.lastModified();
    if (QFileInfo(next).lastModified() > before)
        return;
    QFile file(next);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime))
        qWarning().noquote() << "[OrvIniStore] cannot set the time of" << next << ":" << file.errorString();
}

// Writes the file with the values handed on for it (on the writer's thread).
// The new content is written to a file of its own beside it and renamed over
// the name, so a lock file another program left is never waited for.
bool writeValues(const QString& path)
{
    PendingValues values;
    {
        std::lock_guard<std::mutex> lock(pendingMutex());
        values = pending().value(path);
    }
    if (values.isEmpty())
        return true;
    bool ok = false;
    const QString checked = OrvRegularFile::pathForSettings(path);
    if (checked.isEmpty()) {
        qWarning().noquote() << "[OrvIniStore] not a settings file, not written:" << path;
    } else if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning().noquote() << "[OrvIniStore] cannot make the folder of" << path;
    } else {
        QTemporaryFile next(path + QStringLiteral(".orv-XXXXXX"));
        next.setAutoRemove(true);
        if (next.open()) {
            next.close();
            {
                const QSettings current(checked, QSettings::IniFormat);
                QSettings written(next.fileName(), QSettings::IniFormat);
                for (const QString& key : current.allKeys())
                    written.setValue(key, current.value(key));
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    written.setValue(it.key(), it->value);
                written.sync();
                ok = written.status() == QSettings::NoError;
            }
            if (ok)
                stampLaterThan(next.fileName(), checked);
            if (ok && std::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
                ok = false;
            if (ok)
                next.setAutoRemove(false);
        }
        if (!ok)
            qWarning().noquote() << "[OrvIniStore] cannot write" << path;
    }
    std::lock_guard<std::mutex> lock(pendingMutex());
    PendingValues& left = pending()[path];
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto now = left.constFind(it.key());
        if (now != left.cend() && now->generation == it->generation)
            left.remove(it.key());
    }
    if (left.isEmpty())
        pending().remove(path);
    return ok;
}

} // namespace

QVariant value(const QString& path, const QString& key, const QVariant& defaultValue)
{
    {
        std::lock_guard<std::mutex> lock(pendingMutex());
        const auto file = pending().constFind(path);
        if (file != pending().cend()) {
            const auto it = file->constFind(key);
            if (it != file->cend())
                return it->value;
        }
    }
    const QString checked = OrvRegularFile::pathForSettings(path);
    if (checked.isEmpty() || !QFileInfo::exists(checked))
        return defaultValue;
    const QSettings settings(checked, QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

void setValue(const QString& path, const QString& key, const QVariant& value)
{
    static quint64 s_generation = 0;
    std::lock_guard<std::mutex> lock(pendingMutex());
    pending()[path].insert(key, {value, ++s_generation});
    OrvStoreWriter::replace(QStringLiteral("ini:") + path, [path] { return writeValues(path); });
}

} // namespace OrvIniStore
