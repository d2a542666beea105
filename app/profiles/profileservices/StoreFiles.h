#pragma once
// File helpers shared by the profile stores.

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

// The indexes (from 0) of the entries that an array opened with
// beginReadArray really holds, in order. Its "size" key is only believed as
// far as entries are there: a file that claims two billion entries is read
// for the entries it has (a missing entry is left out, the later ones move
// up), not looped over two billion times.
QList<int> storedArrayIndexes(const QSettings& settings, int declaredSize);

// A new profile identifier: a random UUID, 36 lower-case characters.
QString newId();

// The whole content of a store file, put together with the calls a QSettings
// object takes for writing (groups, arrays, values; the same keys), then
// written in one go by commit(). A file that already holds exactly these
// bytes is left alone: a store saved with nothing changed neither rewrites
// the file nor touches its modification time.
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

    // Makes the file at `path` (property-list format) hold the content and
    // nothing else. An unchanged file is not written; a changed one is
    // replaced through QSettings (atomically: a failed write leaves the old
    // file). False when the file could not be written.
    bool commit(const QString& path) const;
    // Hands the content to the store writer (below) for `path`; a failed
    // write is logged there as `failureLine` followed by the path.
    void commitLater(const QString& path, const QString& failureLine) const;

private:
    QString prefix() const;
    // Puts the key prefix of the current level together again: a setValue
    // takes the one kept (a store sets tens of values per level).
    void levelsChanged();

    struct Level
    {
        QString name;
        bool array = false;
        int index = -1;
    };
    QList<Level> m_levels;
    QString m_prefix;
    QSettings::SettingsMap m_map;
};

// The store writer: one thread of its own that writes store files, so that
// the thread of a store's owner (the main thread, which also carries the
// controller's presses) never waits for the disk. Jobs run in the order they
// were handed on. A content handed on for a path whose earlier content has
// not been begun yet replaces it: only the newest is written.
void runOnWriter(std::function<void()> job);
// Waits until everything handed to the writer is written. A store calls it
// before it reads its file or writes it on its own thread, and when it ends.
void waitForWrites();

} // namespace StoreFiles
