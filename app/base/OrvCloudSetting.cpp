/*
 * Answers which developer settings apply by looking for marker files in the data folder. Three
 * queries test mere existence through one helper; the fourth also reads its marker and turns the
 * word inside into a cloud type, with production as the answer for whatever it does not recognise.
 * No state is kept between calls.
 */
#include "base/OrvCloudSetting.h"
#include "base/BaseLog.h"

#include "OrvPaths.h"

#include "OrvRegularFile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

bool markerExists(const char* name, const char* foundText)
{
    const QString path = OrvPaths::filePath(OrvPaths::Data, QLatin1String(name));
    const bool exists = QFileInfo::exists(path);
    if (exists)
        qCDebug(lcBase) << foundText << path;
    return exists;
}

} // namespace

bool OrvCloudSetting::isGATestConfigExists()
{
    return markerExists("use_vantor_test_ga.config", "[OrvCloudSetting][isGABackDoorConfigExists][GA config found]");
}

bool OrvCloudSetting::isSoftwareVersionConfigExists()
{
    return markerExists("software_version.config",
                        "[OrvCloudSetting][isSoftwareVersionConfigExists][Version config found]");
}

bool OrvCloudSetting::isCloudEnvironmentConfigExists()
{
    return markerExists("use_vantor_cloud.config",
                        "[OrvCloudSetting][isCloudEnvironmentConfigExists][Cloud config found]");
}

CloudAPI::CloudType OrvCloudSetting::getCloudEnvironmentConfigType()
{
    if (!isCloudEnvironmentConfigExists())
        return CloudAPI::Official;
    OrvRegularFile file;
    QByteArray marker;
    // When the open fails, `marker` stays empty, matches neither word below and the function ends
    // at Official.
    if (file.open(OrvPaths::filePath(OrvPaths::Data, QStringLiteral("use_vantor_cloud.config"))))
        file.read(marker, 4096); // a marker holds one word
    const QString content = QString::fromUtf8(marker);
    const QString trimmed = content.trimmed();
    if (!trimmed.isEmpty())
        qCDebug(lcBase) << "[OrvCloudSetting][getCloudBackDoorConfigRecordingType][trimmedContent]" << trimmed;
    // Case and surrounding white space do not count: " test\n" is trimmed to "test", becomes
    // "TEST" and selects Test, while "testing" matches neither word and falls through to Official.
    const QString upper = trimmed.toUpper();
    if (upper == QLatin1String("TEST")) {
        qCDebug(lcBase) << "[OrvCloudSetting][getCloudBackDoorConfigRecordingType][Type Test]";
        return CloudAPI::Test;
    }
    if (upper == QLatin1String("DEV")) {
        qCDebug(lcBase) << "[OrvCloudSetting][getCloudBackDoorConfigRecordingType][Type Dev]";
        return CloudAPI::Dev;
    }
    return CloudAPI::Official;
}
