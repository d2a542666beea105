#pragma once

#include "settings/OrvSettings.h"

#include <QString>
#include <QVariant>

#include <memory>

// The accessor pattern of the settings store: each call opens its own
// settings object on the file (an XML property list), enters one group,
// reads with the caller's default or writes, and releases the object. Reads
// and writes go to the store's newest content in memory; the store writer
// writes the file (see OrvStoreFiles). A write the store refuses, or that the
// file does not take, is logged with the file and the key; the first is also
// reported by a false result.
namespace OrvSettingsAccess {

std::unique_ptr<OrvSettings> open(const QString& filePath);
QVariant read(const QString& filePath, const QString& group, const QString& key, const QVariant& defaultValue);
bool write(const QString& filePath, const QString& group, const QString& key, const QVariant& value);
bool remove(const QString& filePath, const QString& group, const QString& key);
// Hands on what several writes put into a settings object (false when the
// store refuses them).
bool commit(OrvSettings& settings, const QString& what = QString());

} // namespace OrvSettingsAccess
