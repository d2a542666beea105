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

namespace OrvIniStore {

namespace {

using Values = QHash<QString, QVariant>;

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
bool writeValues(const QString& path, const Values& values)
{
    if (values.isEmpty())
        return true;
    const QString checked = OrvRegularFile::pathForSettings(path);
    if (checked.isEmpty()) {
        qWarning().noquote() << "[OrvIniStore] not a settings file, not written:" << path;
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning().noquote() << "[OrvIniStore] cannot make the folder of" << path;
        return false;
    }
    bool ok = false;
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
                written.setValue(it.key(), it.value());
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
    return ok;
}

// The values set and not written yet, by file; never destroyed (the writer's
// last jobs may run while the process ends).
OrvStoreWriter::Pending<Values>& pending()
{
    static auto* const values = new OrvStoreWriter::Pending<Values>(QStringLiteral("ini:"), writeValues);
    return *values;
}

} // namespace

QVariant value(const QString& given, const QString& key, const QVariant& defaultValue)
{
    const QString path = OrvStoreWriter::keyOf(given);
    Values values;
    if (pending().pending(path, &values)) {
        const auto it = values.constFind(key);
        if (it != values.cend())
            return it.value();
    }
    const QString checked = OrvRegularFile::pathForSettings(path);
    if (checked.isEmpty() || !QFileInfo::exists(checked))
        return defaultValue;
    const QSettings settings(checked, QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

void setValue(const QString& path, const QString& key, const QVariant& value)
{
    pending().change(OrvStoreWriter::keyOf(path), [&](Values& values) { values.insert(key, value); });
}

} // namespace OrvIniStore
