#include "profiles/profileservices/StoreFiles.h"

#include "profiles/profileservices/ProfilesLog.h"
#include "settings/OrvPlistFormat.h"

#include "OrvRegularFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSaveFile>
#include <QtCore/QSettings>
#include <QtCore/QThreadPool>
#include <QtCore/QUuid>

#include <algorithm>

namespace StoreFiles {

bool unreadablePath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    return !info.isFile() || !info.isReadable();
}

QList<int> storedArrayIndexes(const QSettings& settings, int declaredSize)
{
    QList<int> indexes;
    const QStringList groups = settings.childGroups();
    for (const QString& group : groups) {
        bool ok = false;
        const int n = group.toInt(&ok);
        if (ok && n >= 1 && n <= declaredSize && group == QString::number(n))
            indexes.append(n - 1);
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

bool replaceWithCopy(const QString& from, const QString& to)
{
    OrvRegularFile input;
    if (!input.open(from, OrvRegularFile::kMaxCopyBytes))
        return false;
    QSaveFile output(to);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    if (!input.copyTo(output)) {
        output.cancelWriting();
        return false;
    }
    return output.commit() && QFileInfo(to).size() == input.size();
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// ---- the store writer

namespace {

QThreadPool& writerPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setObjectName(QStringLiteral("StoreWriter"));
        // Writes come in bursts (a press, a slider drag): the thread ends soon
        // after the last one instead of idling for Qt's default 30 s.
        p->setExpiryTimeout(2000);
        // Whatever is still handed on when the program ends is written.
        qAddPostRoutine([] { writerPool().waitForDone(); });
        return p;
    }();
    return *pool;
}

// The contents handed on and not begun yet, by path.
QMutex& laterMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QSettings::SettingsMap>& laterContents()
{
    static QHash<QString, QSettings::SettingsMap> contents;
    return contents;
}

} // namespace

void runOnWriter(std::function<void()> job)
{
    writerPool().start(std::move(job));
}

void waitForWrites()
{
    writerPool().waitForDone();
}

// ---- StoreContent

QString StoreContent::prefix() const
{
    QString out;
    for (const Level& level : m_levels) {
        out += level.name + QLatin1Char('/');
        if (level.array && level.index >= 0)
            out += QString::number(level.index + 1) + QLatin1Char('/');
    }
    return out;
}

void StoreContent::levelsChanged()
{
    m_prefix = prefix();
}

void StoreContent::beginGroup(const QString& name)
{
    m_levels.append({name, false, -1});
    levelsChanged();
}

void StoreContent::endGroup()
{
    if (!m_levels.isEmpty())
        m_levels.removeLast();
    levelsChanged();
}

void StoreContent::beginWriteArray(const QString& name, int size)
{
    // As QSettings: the array's "size" entry, then its entries "1", "2", ...
    m_levels.append({name, true, -1});
    levelsChanged();
    m_map.insert(m_prefix + QStringLiteral("size"), size);
}

void StoreContent::setArrayIndex(int index)
{
    if (!m_levels.isEmpty() && m_levels.last().array) {
        m_levels.last().index = index;
        levelsChanged();
    }
}

void StoreContent::endArray()
{
    endGroup();
}

void StoreContent::setValue(const QString& key, const QVariant& value)
{
    m_map.insert(m_prefix + key, value);
}

void StoreContent::commitLater(const QString& path, const QString& failureLine) const
{
    bool first = false;
    {
        const QMutexLocker lock(&laterMutex());
        QHash<QString, QSettings::SettingsMap>& later = laterContents();
        first = !later.contains(path);
        later.insert(path, m_map);
    }
    if (!first)
        return;  // the job already handed on for this path writes the newest
    runOnWriter([path, failureLine] {
        StoreContent newest;
        {
            const QMutexLocker lock(&laterMutex());
            newest.m_map = laterContents().take(path);
        }
        if (!newest.commit(path))
            qCCritical(lcProfiles).noquote() << failureLine << path;
    });
}

bool StoreContent::commit(const QString& path) const
{
    bool read = false;
    const QByteArray current = OrvRegularFile::readAll(path, &read);
    if (read && current == OrvPlistFormat::serialize(m_map))
        return true;
    QSettings settings(OrvPlistFormat::settingsPath(path), OrvPlistFormat::format());
    settings.clear();
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace StoreFiles
