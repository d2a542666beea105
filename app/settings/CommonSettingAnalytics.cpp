// Analytics consent, the once-a-day event list and the track id.
#include "settings/CommonSettingController.h"
#include "settings/SettingsLog.h"

#include "OrvPaths.h"
#include "settings/CommonSettingStore.h"

#include "OrvRegularFile.h"

#include <QDebug>
#include <QFile>

using namespace CommonSettingStore;
namespace Keys = CommonSettingKeys;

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
    bool read = false;
    const QByteArray text = OrvRegularFile::readAll(getInstalledGAFileName(), &read, 64 * 1024);
    // -1 means there is no answer to import, which getUserGa keeps apart from a refusal (0).
    if (!read)
        return -1;
    // Trimming also removes the carriage return of a Windows line end: "true\r\n" gives 1, while
    // "True" or an empty file gives 0. One matching line is enough, wherever it stands.
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed() == "true")
            return 1;
    }
    return 0;
}

// Reading the consent can also change it: an answer waiting in the consent window's file is first
// moved into the settings, and the stored flag is returned afterwards.
bool CommonSettingController::getUserGa()
{
    const int installed = getInstallUserGa();
    if (installed == 1 || installed == 0) {
        setUserGa(installed == 1);
        // The file goes only after its answer is stored. It has to go, because a file left in
        // place would override a later setUserGa at the next read.
        QFile::remove(getInstalledGAFileName());
    }
    return flag(Keys::UserGa);
}

void CommonSettingController::setUserGa(bool allowed)
{
    set(Keys::UserGa, allowed);
}

// Replaces the stored list as a whole, so events must also contain the earlier entries that are to
// be kept.
void CommonSettingController::updateGaV4OneDayEvents(QList<QString> events)
{
    set(Keys::GaV4OneDayEvents, QStringList(events));
}

QList<QString> CommonSettingController::getGaV4OneDayEvents()
{
    return list(Keys::GaV4OneDayEvents).toStringList();
}

QString CommonSettingController::getGoogleAnalyticsTrackId() const
{
    qCDebug(lcSettings) << "QString CommonSettingController::getGoogleAnalyticsTrackId() const" << "GA setting file name"
             << googleAnalyticsFilePath();
    return text(Keys::GoogleAnalyticsTrackId);
}

void CommonSettingController::setGoogleAnalyticsTrackId(const QString& trackId)
{
    qCDebug(lcSettings) << "void CommonSettingController::setGoogleAnalyticsTrackId(const QString &)" << "GA setting file name"
             << googleAnalyticsFilePath();
    set(Keys::GoogleAnalyticsTrackId, trackId);
}

QString CommonSettingController::getAnalyticsUrl()
{
    return text(Keys::CloudAnalyticsUrl);
}

void CommonSettingController::setAnalyticsUrl(const QString& url)
{
    set(Keys::CloudAnalyticsUrl, url);
}
