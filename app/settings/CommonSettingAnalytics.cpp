// Analytics consent, the once-a-day event list and the track id.
#include "settings/CommonSettingController.h"
#include "settings/SettingsLog.h"

#include "OrvPaths.h"
#include "settings/OrvSettingsAccess.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

using namespace OrvSettingsAccess;

namespace {
QString common()
{
    return CommonSettingController::commonSettingsFilePath();
}
} // namespace

QString CommonSettingController::getInstalledGAFileName() const
{
    const QString path = OrvPaths::filePath(OrvPaths::Data, QStringLiteral("ga.ini"));
    qCDebug(lcSettings) << "QString CommonSettingController::getInstalledGAFileName() const"
             << "Installed GA Privacy Configuration Filename" << path;
    return path;
}

// The consent window writes one line, "true" or "false". Only a line that is
// exactly "true" (surrounding blanks aside) counts as consent; any other
// readable content counts as no consent.
int CommonSettingController::getInstallUserGa()
{
    QFile file(getInstalledGAFileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QTextStream in(&file);
    while (!in.atEnd()) {
        if (in.readLine().trimmed() == QLatin1String("true"))
            return 1;
    }
    return 0;
}

bool CommonSettingController::getUserGa()
{
    const int installed = getInstallUserGa();
    if (installed == 1 || installed == 0) {
        setUserGa(installed == 1);
        QFile::remove(getInstalledGAFileName());
    }
    return read(common(), QStringLiteral("USERGA"), QStringLiteral("userGa"), false).toBool();
}

void CommonSettingController::setUserGa(bool allowed)
{
    write(common(), QStringLiteral("USERGA"), QStringLiteral("userGa"), allowed);
}

void CommonSettingController::updateGaV4OneDayEvents(QList<QString> events)
{
    write(common(), QStringLiteral("GAV4_ONE_DAY"), QStringLiteral("GAV4_ONE_DAY"), QStringList(events));
}

QList<QString> CommonSettingController::getGaV4OneDayEvents()
{
    return read(common(), QStringLiteral("GAV4_ONE_DAY"), QStringLiteral("GAV4_ONE_DAY"), QStringList()).toStringList();
}

QString CommonSettingController::getGoogleAnalyticsTrackId() const
{
    qCDebug(lcSettings) << "QString CommonSettingController::getGoogleAnalyticsTrackId() const" << "GA setting file name"
             << googleAnalyticsFilePath();
    return read(googleAnalyticsFilePath(), QStringLiteral("GroupGoogleAnalytics"), QStringLiteral("TrackId"), QString())
        .toString();
}

void CommonSettingController::setGoogleAnalyticsTrackId(const QString& trackId)
{
    qCDebug(lcSettings) << "void CommonSettingController::setGoogleAnalyticsTrackId(const QString &)" << "GA setting file name"
             << googleAnalyticsFilePath();
    write(googleAnalyticsFilePath(), QStringLiteral("GroupGoogleAnalytics"), QStringLiteral("TrackId"), trackId);
}
