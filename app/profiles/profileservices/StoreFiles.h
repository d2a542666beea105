#pragma once
// File helpers shared by the profile stores.

#include "settings/OrvSettings.h"

#include <QtCore/QList>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace StoreFiles {

// True when the store file is there but cannot be read at all; a store leaves
// such a path alone for the rest of the run.
bool unreadablePath(const QString& path);

// Writes a copy of `from` to `to`, replacing `to` only once the copy is whole;
// true when `to` then holds as many bytes as `from`.
bool replaceWithCopy(const QString& from, const QString& to);
// The same on the store writer's thread (the copy is synced), then `from`
// is removed; `done` is told on the thread of `context` (not at all once it
// is gone) whether `to` holds the copy.
void moveCopyLater(const QString& from, const QString& to, const QObject* context, std::function<void(bool)> done);

// The indexes (from 0) of the entries that an array opened with
// beginReadArray really holds, in order. Its "size" key is only believed as
// far as entries are there: a file that claims two billion entries is read
// for the entries it has (a missing entry is left out, the later ones move
// up), not looped over two billion times.
QList<int> storedArrayIndexes(const OrvSettings& settings, int declaredSize);

// A new profile identifier: a random UUID, 36 lower-case characters.
QString newId();

// The whole content of a store file, put together with the calls a QSettings
// object takes for writing (groups, arrays, values; the same keys), then
// made the store's newest content in one go by commitLater(): a reader gets
// it at once, the store writer writes the file. A file that already holds
// exactly these bytes is left alone: a store saved with nothing changed
// neither rewrites the file nor touches its modification time.
class StoreContent
{
public:
    void beginGroup(const QString& name);
    void endGroup();
    void beginWriteArray(const QString& name, int size);
    void setArrayIndex(int index);
    void endArray();
    void setValue(const QString& key, const QVariant& value);

    const QSettings::SettingsMap& map() const { return m_map; }

    // Makes the content the newest of the store at `path` (property-list
    // format) and hands its write on (atomically: a failed write leaves the
    // old file); a failed write is logged as `failureLine` followed by the
    // path, and `done` (when given) told on the writer's thread. False when
    // the store is refused (nothing is handed on).
    bool commitLater(const QString& path, const QString& failureLine, OrvStoreWriter::Done done = {}) const;

private:
    OrvSettingsKeyPath m_levels;
    QSettings::SettingsMap m_map;
};

} // namespace StoreFiles
