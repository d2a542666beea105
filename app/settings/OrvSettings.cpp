/*
 * Keeps the settings of one file in memory: the constructor loads them into a map, and reads are
 * answered from that map. A write changes the map at once and is also recorded in a list of
 * changes. commit replays that list on the map OrvStoreFiles hands it, so it passes on the edits
 * and not this object's whole copy. Open groups and arrays form a stack in OrvSettingsKeyPath,
 * whose prefix goes in front of the keys callers pass.
 */
#include "settings/OrvSettings.h"

#include "settings/SettingsLog.h"

#include <QtCore/QDebug>
#include <QtCore/QSet>

OrvSettings::OrvSettings(const QString& path) : m_path(path)
{
    OrvStoreFiles::Content content = OrvStoreFiles::read(path);
    m_map = std::move(content.map);
    m_state = content.state;
}

OrvSettings::~OrvSettings()
{
    // As a settings object: what was changed and not committed is written.
    if (hasChanges())
        commit();
}

QString OrvSettings::normalizedKey(const QString& key)
{
    // Most keys are normal already: they are handed back as they are.
    bool normal = !key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/'));
    for (qsizetype i = 1; normal && i < key.size(); ++i)
        normal = !(key.at(i) == QLatin1Char('/') && key.at(i - 1) == QLatin1Char('/'));
    if (normal)
        return key;
    QString out;
    out.reserve(key.size());
    for (const QChar c : key) {
        // A slash is dropped at the start and after another slash, so "//a///b/" becomes "a/b/",
        // and the chop below leaves "a/b".
        if (c == QLatin1Char('/') && (out.isEmpty() || out.endsWith(QLatin1Char('/'))))
            continue;
        out.append(c);
    }
    if (out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

void OrvSettingsKeyPath::push(Level level)
{
    m_levels.append(std::move(level));
    changed();
}

OrvSettingsKeyPath::Level OrvSettingsKeyPath::pop()
{
    if (m_levels.isEmpty())
        return Level();
    Level level = m_levels.takeLast();
    changed();
    return level;
}

void OrvSettingsKeyPath::setIndex(int index)
{
    if (m_levels.isEmpty() || !m_levels.last().array)
        return;
    Level& level = m_levels.last();
    level.index = index;
    // Only arrays opened for writing track this; endArray derives the size from it. qMax keeps it
    // right when indexes are set out of order.
    if (level.written)
        level.highest = qMax(level.highest, index);
    changed();
}

void OrvSettingsKeyPath::changed()
{
    // The prefix is rebuilt whenever the stack changes, so a key lookup need not walk the levels.
    // Group "a" with array "b" at index 0 gives "a/b/1/", as stored entries count from 1. A
    // negative index adds no number, and beginReadArray relies on that to find "size".
    m_prefix.clear();
    for (const Level& level : std::as_const(m_levels)) {
        m_prefix += level.name + QLatin1Char('/');
        if (level.array && level.index >= 0)
            m_prefix += QString::number(level.index + 1) + QLatin1Char('/');
    }
}

QString OrvSettings::fullKey(const QString& key) const
{
    // Normalizing the joined text also makes an empty key stand for the group itself: in group "a"
    // it yields "a/", then "a".
    return normalizedKey(m_levels.prefix() + key);
}

void OrvSettings::beginGroup(const QString& name)
{
    m_levels.push({normalizedKey(name)});
}

void OrvSettings::endGroup()
{
    // An array on top is left open; only endArray closes it, and that in turn ignores a group.
    if (!m_levels.isEmpty() && !m_levels.last().array)
        m_levels.pop();
}

QString OrvSettings::group() const
{
    QString out = m_levels.prefix();
    if (out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

int OrvSettings::beginReadArray(const QString& name)
{
    m_levels.push({normalizedKey(name), true});
    // An array without a stored size gives 0.
    return m_map.value(m_levels.prefix() + QStringLiteral("size")).toInt();
}

void OrvSettings::beginWriteArray(const QString& name, int size)
{
    OrvSettingsKeyPath::Level level{normalizedKey(name), true};
    level.size = size;
    level.written = true;
    m_levels.push(level);
    // A negative size means it is not known yet and leaves it to endArray.
    if (size >= 0)
        setValue(QStringLiteral("size"), size);
}

void OrvSettings::setArrayIndex(int index)
{
    m_levels.setIndex(index);
}

void OrvSettings::endArray()
{
    if (m_levels.isEmpty() || !m_levels.last().array)
        return;
    const OrvSettingsKeyPath::Level level = m_levels.pop();
    // The level is already popped, so the key is built relative to the enclosing one. A highest
    // index of 2 gives a size of 3.
    if (level.written && level.size < 0 && level.highest >= 0)
        setValue(level.name + QStringLiteral("/size"), level.highest + 1);
}

QVariant OrvSettings::value(const QString& key, const QVariant& defaultValue) const
{
    const QString k = fullKey(key);
    if (k.isEmpty())
        return defaultValue;
    const auto it = m_map.constFind(k);
    // The default is for an absent key only; a stored invalid variant is returned as it is.
    return it == m_map.cend() ? defaultValue : it.value();
}

// Used both for edits to this object's own map and for the replay in commit, so a change means the
// same in both places.
void OrvSettings::apply(QSettings::SettingsMap& map, const Change& change)
{
    switch (change.kind) {
    case Change::Set:
        map.insert(change.key, change.value);
        break;
    case Change::Remove: {
        // The key itself and everything under it; an empty key is the whole store.
        if (change.key.isEmpty()) {
            map.clear();
            break;
        }
        map.remove(change.key);
        const QString below = change.key + QLatin1Char('/');
        // The map is sorted, so all entries below the key form one run starting at lowerBound. For
        // "a" the entries "a/x" and "a/y/z" go, while "ab" stays because the slash is part of the
        // comparison.
        for (auto it = map.lowerBound(below); it != map.end() && it.key().startsWith(below);)
            it = map.erase(it);
        break;
    }
    case Change::Clear:
        map.clear();
        break;
    }
}

void OrvSettings::setValue(const QString& key, const QVariant& value)
{
    const QString k = fullKey(key);
    if (k.isEmpty()) {
        qCWarning(lcSettings) << "[OrvSettings][setValue] refused an empty key in" << m_path;
        return;
    }
    Change change{Change::Set, k, value};
    apply(m_map, change);
    m_changes.append(std::move(change));
}

void OrvSettings::remove(const QString& key)
{
    // Unlike in setValue, an empty key is allowed: inside a group it removes that group.
    Change change{Change::Remove, fullKey(key), QVariant()};
    apply(m_map, change);
    m_changes.append(std::move(change));
}

void OrvSettings::clear()
{
    Change change{Change::Clear, QString(), QVariant()};
    apply(m_map, change);
    m_changes.append(std::move(change));
}

bool OrvSettings::contains(const QString& key) const
{
    const QString k = fullKey(key);
    return !k.isEmpty() && m_map.contains(k);
}

QStringList OrvSettings::allKeys() const
{
    const QString start = group().isEmpty() ? QString() : group() + QLatin1Char('/');
    QStringList keys;
    // Keys are returned relative to the current group; with no group open, the empty start matches
    // every key.
    for (auto it = m_map.lowerBound(start); it != m_map.cend() && it.key().startsWith(start); ++it)
        keys.append(it.key().mid(start.size()));
    return keys;
}

QStringList OrvSettings::childKeys() const
{
    QStringList keys;
    for (const QString& key : allKeys())
        if (!key.contains(QLatin1Char('/')))
            keys.append(key);
    return keys;
}

QStringList OrvSettings::childGroups() const
{
    QStringList groups;
    QSet<QString> seen;
    for (const QString& key : allKeys()) {
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        // A key without a slash lies directly in the group and belongs to childKeys.
        if (slash <= 0)
            continue;
        const QString name = key.left(slash);
        if (!seen.contains(name)) {
            seen.insert(name);
            groups.append(name);
        }
    }
    return groups;
}

bool OrvSettings::commit(const QString& what, OrvStoreWriter::Done done)
{
    if (m_changes.isEmpty()) {
        if (done)
            OrvStoreWriter::run([] { return true; }, std::move(done));
        return true;
    }
    const QList<Change> changes = std::move(m_changes);
    // A moved-from list has no promised content, so it is emptied explicitly.
    m_changes.clear();
    // The callback gets copies of the path and the detail, so it does not depend on this object,
    // whose destructor may be what called commit.
    const QString path = m_path;
    const QString detail = what.isEmpty() ? QString() : QLatin1Char(' ') + what;
    // A write the file does not take is said with the file and what it held.
    OrvStoreWriter::Done reported = [path, detail, done = std::move(done)](bool ok) {
        if (!ok)
            qCWarning(lcSettings).noquote() << QStringLiteral("[OrvSettingsAccess][commit] settings not written (status %1): %2%3")
                                                   .arg(int(QSettings::AccessError))
                                                   .arg(path, detail);
        if (done)
            done(ok);
    };
    const bool handed = OrvStoreFiles::change(
        m_path,
        [&changes](QSettings::SettingsMap& map) {
            // The changes are replayed in the order they were made, since a removal followed by a
            // set differs from the reverse. The list is captured by reference, so this function
            // has to run before commit returns.
            for (const Change& change : changes)
                apply(map, change);
        },
        reported);
    if (!handed) {
        qCWarning(lcSettings).noquote() << QStringLiteral("[OrvSettingsAccess][commit] settings not written (status %1): %2%3")
                                               .arg(int(QSettings::AccessError))
                                               .arg(m_path, detail);
        return false;
    }
    // This says only that the changes were handed on; the outcome reported later goes to `done`.
    return true;
}
