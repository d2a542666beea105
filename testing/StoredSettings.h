#pragma once
// A property-list store of the program as it is on the disk, once the store
// writer is done with what was handed on (StoreWrites.h). The file's bytes
// are parsed here; a QSettings object of the test would not do: QSettings
// keeps what it read of a file per process and reads it again only when the
// file's size or its time in milliseconds differ, so it may miss a file the
// writer replaced within the same millisecond, and a write through it may
// put that old content back.
//
// Keys are QSettings' ("GROUP/key"). Needs the settings library (orvsettings)
// linked.

#include "StoreWrites.h"

#include "settings/OrvPlistFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace StoredSettings {

// Every key of the file and its value; empty when there is no file. `ok`
// (when given) is false when the writer did not finish or the file is not
// a property list.
inline QSettings::SettingsMap read(const QString& path, bool* ok = nullptr)
{
    if (ok)
        *ok = false;
    QSettings::SettingsMap map;
    if (!StoreWrites::done())
        return map;
    QFile file(path);
    if (!file.exists()) {
        if (ok)
            *ok = true;
        return map;
    }
    if (!file.open(QIODevice::ReadOnly))
        return map;
    const QByteArray bytes = file.readAll();
    const bool parsed = bytes.isEmpty() || OrvPlistFormat::parse(bytes, map);
    if (ok)
        *ok = parsed;
    return map;
}

// The value of `key` in the file (invalid when absent).
inline QVariant value(const QString& path, const QString& key)
{
    return read(path).value(key);
}

// Sets `key` in the file as another program would, once the writer is done:
// the file is read, changed and written whole. False when it could not be.
inline bool setValue(const QString& path, const QString& key, const QVariant& value)
{
    bool ok = false;
    QSettings::SettingsMap map = read(path, &ok);
    if (!ok)
        return false;
    map.insert(key, value);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    const QByteArray bytes = OrvPlistFormat::serialize(map);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace StoredSettings
