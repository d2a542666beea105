/*
 * File helpers for stores kept as settings: path checks, array indexes, whole-file copies and a
 * map of entries written out in one go. StoreContent's begin and end calls must pair up, because
 * setValue puts the prefix of the levels open at that moment before its key.
 */
#include "profiles/profileservices/StoreFiles.h"

#include "profiles/profileservices/ProfilesLog.h"
#include "settings/OrvStoreFiles.h"

#include "OrvRegularFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QUuid>

#include <algorithm>

namespace StoreFiles {

bool unreadablePath(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link needs the second test to count as unreadable; a
    // path with nothing there does not.
    if (!info.exists() && !info.isSymLink())
        return false;
    return !info.isFile() || !info.isReadable();
}

QList<int> storedArrayIndexes(const OrvSettings& settings, int declaredSize)
{
    QList<int> indexes;
    const QStringList groups = settings.childGroups();
    for (const QString& group : groups) {
        bool ok = false;
        const int n = group.toInt(&ok);
        // Comparing the text drops spellings such as "03": with declaredSize 3, groups "1", "3",
        // "03" and "4" give 0 and 2.
        if (ok && n >= 1 && n <= declaredSize && group == QString::number(n))
            indexes.append(n - 1);
    }
    // Sorts by number, since as text "10" comes before "2".
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

bool replaceWithCopy(const QString& from, const QString& to)
{
    OrvRegularFile input;
    if (!input.open(from, OrvRegularFile::kMaxCopyBytes))
        return false;
    // QSaveFile takes the name by its letters: the one the system opens.
    const QString target = OrvRegularFile::openedPath(to);
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    if (!input.copyTo(output)) {
        output.cancelWriting();
        return false;
    }
    // Until commit the old target stays as it was; the size check then confirms the full length
    // arrived.
    return output.commit() && QFileInfo(target).size() == input.size();
}

void moveCopyLater(const QString& from, const QString& to, const QObject* context, std::function<void(bool)> done)
{
    OrvStoreWriter::run(
        [from, to] {
            const bool copied = replaceWithCopy(from, to);
            // The source goes even when the copy failed, so `done(false)` leaves nothing to retry
            // from.
            QFile::remove(from);
            return copied;
        },
        OrvStoreWriter::runLater(context, std::move(done)));
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// ---- StoreContent

void StoreContent::beginGroup(const QString& name)
{
    m_levels.push({name});
}

void StoreContent::endGroup()
{
    m_levels.pop();
}

void StoreContent::beginWriteArray(const QString& name, int size)
{
    // As QSettings: the array's "size" entry, then its entries "1", "2", ...
    m_levels.push({name, true});
    m_map.insert(m_levels.prefix() + QStringLiteral("size"), size);
}

void StoreContent::setArrayIndex(int index)
{
    m_levels.setIndex(index);
}

void StoreContent::endArray()
{
    m_levels.pop();
}

void StoreContent::setValue(const QString& key, const QVariant& value)
{
    m_map.insert(m_levels.prefix() + key, value);
}

bool StoreContent::commitLater(const QString& path, const QString& failureLine, OrvStoreWriter::Done done) const
{
    // The callback owns copies of its texts, and logs a failure even when no `done` was given.
    return OrvStoreFiles::replace(path, m_map, [path, failureLine, done = std::move(done)](bool ok) {
        if (!ok)
            qCCritical(lcProfiles).noquote() << failureLine << path;
        if (done)
            done(ok);
    });
}

} // namespace StoreFiles
