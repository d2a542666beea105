#pragma once
// File helpers shared by the profile stores.

#include <QtCore/QString>

namespace StoreFiles {

// True when the store file is there but cannot be read at all; a store leaves
// such a path alone for the rest of the run.
bool unreadablePath(const QString& path);

// Writes a copy of `from` to `to`, replacing `to` only once the copy is whole;
// true when `to` then holds as many bytes as `from`.
bool replaceWithCopy(const QString& from, const QString& to);

// A new profile identifier: a random UUID, 36 lower-case characters.
QString newId();

} // namespace StoreFiles
