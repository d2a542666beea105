#include "cloud/store/WidgetStoreSystem.h"

#include "constants/KxConstants.h"

#include "OrvIniStore.h"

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
    return OrvIniStore::value(settingsFile(), kGroup + QLatin1Char('/') + key, false).toBool();
}

void writeFlag(const QString& key, bool value)
{
    OrvIniStore::setValue(settingsFile(), kGroup + QLatin1Char('/') + key, value);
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
