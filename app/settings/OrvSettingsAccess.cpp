/*
 * Wraps single reads, writes and removals of one grouped key, so that callers need not hold a
 * settings object. Reading looks the full key up in the store's content directly; writing and
 * removing go through a short-lived OrvSettings, whose commit result is what the caller gets.
 * open() and commit() serve callers that gather several changes in one object.
 */
#include "settings/OrvSettingsAccess.h"
#include "settings/SettingsLog.h"

#include <QDebug>

namespace OrvSettingsAccess {

std::unique_ptr<OrvSettings> open(const QString& filePath)
{
    return std::make_unique<OrvSettings>(filePath);
}

QVariant read(const QString& filePath, const QString& group, const QString& key, const QVariant& defaultValue)
{
    // Unlike write() and remove(), an empty key is turned away here without a log line.
    if (key.isEmpty())
        return defaultValue;
    const OrvStoreFiles::Content content = OrvStoreFiles::read(filePath);
    // An empty group works too: "" and "port" give "/port", which is normalised to "port".
    const QString full = OrvSettings::normalizedKey(group + QLatin1Char('/') + key);
    const auto it = content.map.constFind(full);
    return it == content.map.cend() ? defaultValue : it.value();
}

bool commit(OrvSettings& settings, const QString& what)
{
    return settings.commit(what);
}

bool write(const QString& filePath, const QString& group, const QString& key, const QVariant& value)
{
    if (key.isEmpty()) {
        qCWarning(lcSettings) << "[OrvSettingsAccess][write] refused: empty key in group" << group;
        return false;
    }
    OrvSettings settings(filePath);
    settings.beginGroup(group);
    settings.setValue(key, value);
    settings.endGroup();
    return settings.commit(group + QLatin1Char('/') + key);
}

bool remove(const QString& filePath, const QString& group, const QString& key)
{
    // An empty key inside a group would remove the whole group.
    if (key.isEmpty()) {
        qCWarning(lcSettings) << "[OrvSettingsAccess][remove] refused: empty key in group" << group;
        return false;
    }
    OrvSettings settings(filePath);
    settings.beginGroup(group);
    settings.remove(key);
    settings.endGroup();
    return settings.commit(group + QLatin1Char('/') + key);
}

} // namespace OrvSettingsAccess
