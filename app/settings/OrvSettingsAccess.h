#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The accessor pattern of the settings store: each call opens its own
// settings object on the file (XML property list), enters one group, reads
// with the caller's default or writes and flushes, and releases the object.
namespace OrvSettingsAccess {

std::unique_ptr<QSettings> open(const QString& filePath);
QVariant read(const QString& filePath, const QString& group, const QString& key, const QVariant& defaultValue);
void write(const QString& filePath, const QString& group, const QString& key, const QVariant& value);
void remove(const QString& filePath, const QString& group, const QString& key);

} // namespace OrvSettingsAccess
