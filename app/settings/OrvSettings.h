#pragma once
// A settings object on one property-list store, with the calls of QSettings
// that the program's stores make (groups, arrays, values, removal), over the
// store's newest content in memory (OrvStoreFiles) instead of the file: it
// never waits for the disk and never takes a lock file. Reads see the
// content as it was when the object was made, with this object's own changes
// on top. commit() (and the destructor, as QSettings' does) hands the changes
// on: they are applied to the store's newest content, so that changes made
// through two objects at once both stay, and the store writer writes the
// file.
//
// Keys are case-sensitive; a key is normalised as QSettings does (no leading,
// trailing or doubled "/"). An array's entries are numbered from 1 under its
// name, with a "size" entry.

#include "settings/OrvStoreFiles.h"

#include <QtCore/QList>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// The key prefix of nested groups and array entries, as QSettings forms it:
// "<group>/" for a group, "<array>/<index + 1>/" for an array's entry (the
// array's own "size" key sits under "<array>/"). Kept put together, since a
// store sets tens of values a level.
class OrvSettingsKeyPath
{
public:
    struct Level
    {
        QString name;
        bool array = false;
        int index = -1;
        int size = -1;    // a written array's size as given (below 0: none)
        int highest = -1; // the highest index a written array set
        bool written = false;
    };

    void push(Level level);
    // The last level, taken off (a default one when there is none).
    Level pop();
    bool isEmpty() const { return m_levels.isEmpty(); }
    // The last level; only while one is there.
    Level& last() { return m_levels.last(); }
    const Level& last() const { return m_levels.last(); }
    // Picks the entry of the last level when it is an array.
    void setIndex(int index);
    const QString& prefix() const { return m_prefix; }

private:
    void changed();

    QList<Level> m_levels;
    QString m_prefix;
};

class OrvSettings
{
public:
    explicit OrvSettings(const QString& path);
    ~OrvSettings();
    OrvSettings(const OrvSettings&) = delete;
    OrvSettings& operator=(const OrvSettings&) = delete;

    QString fileName() const { return m_path; }
    // NoError, FormatError (the file was not a property list and went aside)
    // or AccessError (the store is refused: nothing is read or written).
    QSettings::Status status() const { return OrvStoreFiles::statusOf(m_state); }
    OrvStoreFiles::State state() const { return m_state; }

    void beginGroup(const QString& name);
    void endGroup();
    QString group() const;

    // The array's "size" entry (0 when absent); then setArrayIndex picks an
    // entry.
    int beginReadArray(const QString& name);
    // As QSettings: with a size below 0 the "size" entry becomes the highest
    // index set plus one when the array ends.
    void beginWriteArray(const QString& name, int size = -1);
    void setArrayIndex(int index);
    void endArray();

    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);
    // Removes the key and everything under it; an empty key removes the
    // current group.
    void remove(const QString& key);
    // Removes every key of the store.
    void clear();
    bool contains(const QString& key) const;
    QStringList childKeys() const;
    QStringList childGroups() const;
    QStringList allKeys() const;

    // Hands the changes made since the last commit on (nothing when there
    // are none). False when the store is refused; the changes are then lost,
    // and a warning names the file and `what`. A write the file does not
    // take is reported the same way, later, by the writer; `done` (when
    // given) is told on the writer's thread whether it was taken.
    bool commit(const QString& what = QString(), OrvStoreWriter::Done done = {});
    bool hasChanges() const { return !m_changes.isEmpty(); }

    // QSettings' key normalisation.
    static QString normalizedKey(const QString& key);

private:
    struct Change
    {
        enum Kind { Set, Remove, Clear } kind;
        QString key;
        QVariant value;
    };

    QString fullKey(const QString& key) const;
    static void apply(QSettings::SettingsMap& map, const Change& change);

    QString m_path;
    OrvStoreFiles::State m_state = OrvStoreFiles::State::Missing;
    QSettings::SettingsMap m_map; // the content as read, with this object's changes
    QList<Change> m_changes;
    OrvSettingsKeyPath m_levels;
};
