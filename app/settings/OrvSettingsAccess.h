#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The accessor pattern of the settings store: each call opens its own
// settings object on the file (XML property list), enters one group, reads
// with the caller's default or writes and flushes, and releases the object.
// A write that the file did not take (QSettings::status() after the flush) is
// logged with the file and the key, and reported by a false result.
namespace OrvSettingsAccess {

std::unique_ptr<QSettings> open(const QString& filePath);
QVariant read(const QString& filePath, const QString& group, const QString& key, const QVariant& defaultValue);
bool write(const QString& filePath, const QString& group, const QString& key, const QVariant& value);
bool remove(const QString& filePath, const QString& group, const QString& key);
// Flushes a settings object that several writes went into (false when the file did not take them).
bool commit(QSettings& settings, const QString& what = QString());

} // namespace OrvSettingsAccess
