#pragma once
// File helpers shared by the profile stores.

#include <QtCore/QList>
#include <QtCore/QString>

class QSettings;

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

} // namespace StoreFiles
