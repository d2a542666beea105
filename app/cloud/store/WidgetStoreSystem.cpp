#include "cloud/store/WidgetStoreSystem.h"

#include "constants/KxConstants.h"

#include "OrvRegularFile.h"

#include <QtCore/QSettings>
#include <QtCore/QString>

namespace {

const QString kGroup = QStringLiteral("WIDGETSTORE");
const QString kInstallHint = QStringLiteral("installHint");
const QString kRemoveHint = QStringLiteral("removeHint");

QString settingsFile()
{
    return KxConstants::getConfigDir() + QStringLiteral("/WidgetStoreConfiguration");
}

bool readFlag(const QString& key)
{
    QSettings settings(OrvRegularFile::pathForSettings(settingsFile()), QSettings::IniFormat);
    settings.beginGroup(kGroup);
    return settings.value(key, false).toBool();
}

void writeFlag(const QString& key, bool value)
{
    QSettings settings(OrvRegularFile::pathForSettings(settingsFile()), QSettings::IniFormat);
    settings.beginGroup(kGroup);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
}

} // namespace

bool WidgetStoreSystem::notShowInstallHint() const
{
    return readFlag(kInstallHint);
}

bool WidgetStoreSystem::notShowRemoveHint() const
{
    return readFlag(kRemoveHint);
}

void WidgetStoreSystem::installHintSetting(bool notShow)
{
    writeFlag(kInstallHint, notShow);
}

void WidgetStoreSystem::removeHintSetting(bool notShow)
{
    writeFlag(kRemoveHint, notShow);
}
