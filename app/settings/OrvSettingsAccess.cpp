#include "settings/OrvSettingsAccess.h"
#include "settings/SettingsLog.h"

#include "settings/OrvPlistFormat.h"

#include <QDebug>

namespace OrvSettingsAccess {

std::unique_ptr<QSettings> open(const QString& filePath)
{
    return std::make_unique<QSettings>(OrvPlistFormat::settingsPath(filePath), OrvPlistFormat::format());
}

QVariant read(const QString& filePath, const QString& group, const QString& key, const QVariant& defaultValue)
{
    if (key.isEmpty())
        return defaultValue;
    auto settings = open(filePath);
    settings->beginGroup(group);
    QVariant value = settings->value(key, defaultValue);
    settings->endGroup();
    return value;
}

bool commit(QSettings& settings, const QString& what)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    qCWarning(lcSettings).noquote() << QStringLiteral("[OrvSettingsAccess][commit] settings not written (status %1): %2%3")
                                           .arg(int(settings.status()))
                                           .arg(settings.fileName(), what.isEmpty() ? QString() : QLatin1Char(' ') + what);
    return false;
}

bool write(const QString& filePath, const QString& group, const QString& key, const QVariant& value)
{
    if (key.isEmpty()) {
        qCWarning(lcSettings) << "[OrvSettingsAccess][write] refused: empty key in group" << group;
        return false;
    }
    auto settings = open(filePath);
    settings->beginGroup(group);
    settings->setValue(key, value);
    settings->endGroup();
    return commit(*settings, group + QLatin1Char('/') + key);
}

bool remove(const QString& filePath, const QString& group, const QString& key)
{
    // An empty key inside a group would remove the whole group.
    if (key.isEmpty()) {
        qCWarning(lcSettings) << "[OrvSettingsAccess][remove] refused: empty key in group" << group;
        return false;
    }
    auto settings = open(filePath);
    settings->beginGroup(group);
    settings->remove(key);
    settings->endGroup();
    return commit(*settings, group + QLatin1Char('/') + key);
}

} // namespace OrvSettingsAccess
