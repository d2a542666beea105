#include "settings/CommonSettingController.h"
#include "settings/SettingsLog.h"

#include "base/KxVantorAttr.h"
#include "constants/KxConstants.h"
#include "settings/OrvSettingsAccess.h"

#include <QDate>
#include <QDebug>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcSettings, "orv.settings")

using namespace OrvSettingsAccess;

CommonSettingController* CommonSettingController::m_pInstance = nullptr;

namespace {

const QString kProperty = QStringLiteral("PROPERTY");

QString common()
{
    return CommonSettingController::commonSettingsFilePath();
}

struct SeedEntry
{
    const char* group;
    const char* key;
    QVariant (*value)();
};

// Keys seeded into a new file, in this order. A file from an earlier run that
// lacks one of them receives it on the next start as well.
const SeedEntry kSeeds[] = {
    {"PROPERTY", "created", [] { return QVariant(QDate::currentDate().toString(Qt::ISODate)); }},
    {"PROPERTY", "firstRun", [] { return QVariant(true); }},
    {"PROPERTY", "engineeringMode", [] { return QVariant(false); }},
    // The last-folder key holds a folder path; a new file starts without one
    // so the first file dialog opens in its own default folder.
    {"PROPERTY", "fileDialogDir", [] { return QVariant(QString()); }},
    {"SCREEN", "powerSaving", [] { return QVariant(1200); }},
    {"SCREEN", "brightness", [] { return QVariant(50); }},
    {"SCREEN", "gridAlpha", [] { return QVariant(50); }},
    {"SCREEN", "gridAutoHide", [] { return QVariant(false); }},
    {"SCREEN", "bgSetting", [] { return QVariant(QStringLiteral(
        R"({"backgroundMode":1,"color":"#111111","displayMode":0,"imagePath":"","powerSaving":0})")); }},
    {"LED", "button", [] { return QVariant(QStringLiteral(
        R"({"color":"#0000ff","mode":2,"peakEnable":false,"section":1,"speed":0})")); }},
    {"LED", "knob", [] { return QVariant(QStringLiteral(
        R"({"color":"#0099ff","mode":8,"peakEnable":false,"section":2,"speed":0})")); }},
    {"LED", "aura", [] { return QVariant(QStringLiteral(
        R"({"color":"#0000ff","mode":7,"peakEnable":false,"section":3,"speed":6})")); }},
    {"LED", "record", [] { return QVariant(QStringLiteral(
        R"({"color":"#ff0000","mode":3,"peakEnable":false,"section":3,"speed":6})")); }},
    {"LED", "stream", [] { return QVariant(QStringLiteral(
        R"({"color":"#0000ff","mode":3,"peakEnable":false,"section":3,"speed":6})")); }},
    {"LED", "isStreamFirst", [] { return QVariant(true); }},
    {"AUDIO", "sampleRate", [] { return QVariant(QStringLiteral(R"({"channel":2,"depth":24,"sampleRate":48000})")); }},
    {"AUDIO", "lineoutSource", [] { return QVariant(1); }},
    {"AUDIO", "micSource", [] { return QVariant(1); }},
    {"AUDIO", "micType", [] { return QVariant(0); }},
    {"AUDIO", "micGain", [] { return QVariant(15); }},
    {"STREAMLABS", "token", [] { return QVariant(QString()); }},
    {"STREAMLABS", "port", [] { return QVariant(-1); }},
};

} // namespace

CommonSettingController* CommonSettingController::getInstance()
{
    if (!m_pInstance)
        m_pInstance = new CommonSettingController();
    return m_pInstance;
}

QString CommonSettingController::settingsFolder()
{
    return KxConstants::VOICE_COMMON_SETTING_PROFILE_PATH();
}

QString CommonSettingController::commonSettingsFilePath()
{
    return KxConstants::VOICE_COMMON_SETTING_PROFILE_PATH_AND_FILE_NAME();
}

QString CommonSettingController::configurationFilePath()
{
    return settingsFolder() + QStringLiteral("VANTOR_Configuration.plist");
}

QString CommonSettingController::userLogLevelFilePath()
{
    return settingsFolder() + QStringLiteral("log_level");
}

QString CommonSettingController::spotifyFilePath()
{
    return settingsFolder() + QStringLiteral("SpotifyConfiguration.plist");
}

QString CommonSettingController::googleAnalyticsFilePath()
{
    return settingsFolder() + QStringLiteral("GoogleAnalytics.plist");
}

bool CommonSettingController::init()
{
    createCommonSettingsFile();
    return true;
}

void CommonSettingController::createCommonSettingsFile()
{
    // Opening the file reads it; an unreadable file is moved aside by the
    // reader and this object starts empty, so it is seeded like a new one.
    auto settings = open(common());
    int added = 0;
    QString currentGroup;
    for (const SeedEntry& seed : kSeeds) {
        const QString group = QLatin1String(seed.group);
        if (group != currentGroup) {
            if (!currentGroup.isEmpty())
                settings->endGroup();
            settings->beginGroup(group);
            currentGroup = group;
        }
        const QString key = QLatin1String(seed.key);
        if (!settings->contains(key)) {
            settings->setValue(key, seed.value());
            ++added;
        }
    }
    if (!currentGroup.isEmpty())
        settings->endGroup();
    settings->sync();
    if (added)
        qCInfo(lcSettings) << "[CommonSettingController][createCommonSettingsFile] seeded" << added << "keys into"
                << settings->fileName();
}

QSettings* CommonSettingController::getSettings() const
{
    return open(common()).release();
}

QSettings* CommonSettingController::getConfigurations() const
{
    return open(configurationFilePath()).release();
}

QString CommonSettingController::getVersion() const
{
    return read(configurationFilePath(), QStringLiteral("VANTOR Configuration"), QStringLiteral("Version"), QString())
        .toString();
}

void CommonSettingController::setVersion(const QString& version)
{
    write(configurationFilePath(), QStringLiteral("VANTOR Configuration"), QStringLiteral("Version"), version);
}

void CommonSettingController::getLogLevels(QString& levels)
{
    levels = read(configurationFilePath(), QStringLiteral("VANTOR Configuration"), QStringLiteral("LogLevels"),
                  QString())
                 .toString();
}

QString CommonSettingController::logFilter()
{
    QString filter;
    getLogLevels(filter);
    QString userFilter;
    getUserLogLevel(userFilter);
    return userFilter.isEmpty() ? filter : userFilter;
}

void CommonSettingController::getUserLogLevel(QString& levels)
{
    levels.clear();
    const QString path = userLogLevelFilePath();
    qCDebug(lcSettings) << "void CommonSettingController::getUserLogLevel(QString &)" << "user log level filename:" << path;
    QFile file(path);
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            levels = QString::fromUtf8(file.readAll());
            file.close();
        }
    } else {
        levels = QStringLiteral("info_warning_critical_fatal");
    }
}

int CommonSettingController::getNasMode()
{
    return read(common(), kProperty, QStringLiteral("nasMode"), 1).toInt();
}

QString CommonSettingController::getStandardPath()
{
    return QStandardPaths::standardLocations(QStandardPaths::AppConfigLocation).value(0);
}

// --- interface state, tips and preferences ---------------------------------

QString CommonSettingController::getFileDialogDir()
{
    return read(common(), kProperty, QStringLiteral("fileDialogDir"), QString()).toString();
}

void CommonSettingController::setFileDialogDir(const QString& dir)
{
    write(common(), kProperty, QStringLiteral("fileDialogDir"), dir);
}

int CommonSettingController::getWidgetsPage(QString profileId)
{
    return read(common(), kProperty, profileId, 2).toInt();
}

void CommonSettingController::setWidgetsPage(QString profileId, int page)
{
    write(common(), kProperty, profileId, page);
}

void CommonSettingController::deleteWidgetsPage(QString profileId)
{
    // remove() refuses an empty id, which would name the whole group.
    remove(common(), kProperty, profileId);
}

bool CommonSettingController::getEngineeringMode()
{
    return read(common(), kProperty, QStringLiteral("engineeringMode"), false).toBool();
}

void CommonSettingController::setEngineeringMode(bool on)
{
    write(common(), kProperty, QStringLiteral("engineeringMode"), on);
}

bool CommonSettingController::getPluginDeleteTip()
{
    return read(common(), QStringLiteral("TIP"), QStringLiteral("tip"), false).toBool();
}

void CommonSettingController::setPluginDeleteTip(bool on)
{
    write(common(), QStringLiteral("TIP"), QStringLiteral("tip"), on);
}

bool CommonSettingController::getPluginOverwriteTip()
{
    return read(common(), QStringLiteral("TIP"), QStringLiteral("overwrite"), false).toBool();
}

void CommonSettingController::setPluginOverwriteTip(bool on)
{
    write(common(), QStringLiteral("TIP"), QStringLiteral("overwrite"), on);
}

int CommonSettingController::getLanguage()
{
    return read(common(), QStringLiteral("AppConfiguration"), QStringLiteral("Language"), -1).toInt();
}

void CommonSettingController::setLanguage(int index)
{
    KxVantorAttr::getInstance()->setAppLanguageIndex(index);
    write(common(), QStringLiteral("AppConfiguration"), QStringLiteral("Language"), index);
}

bool CommonSettingController::getUserBetaRelease()
{
    return read(common(), QStringLiteral("USERBETARELEASE"), QStringLiteral("userBetaRelease"), false).toBool();
}

void CommonSettingController::setUserBetaRelease(bool on)
{
    write(common(), QStringLiteral("USERBETARELEASE"), QStringLiteral("userBetaRelease"), on);
}

int CommonSettingController::getMultiLayout(QString categoryId)
{
    return read(common(), QStringLiteral("LAYOUTS"), categoryId, 0).toInt();
}

void CommonSettingController::setMultiLayout(QString categoryId, int layout)
{
    write(common(), QStringLiteral("LAYOUTS"), categoryId, layout);
}

bool CommonSettingController::getSidebarExpand(QString categoryId)
{
    return read(common(), QStringLiteral("EXPAND"), categoryId, true).toBool();
}

void CommonSettingController::setSidebarExpand(QString categoryId, bool expanded)
{
    write(common(), QStringLiteral("EXPAND"), categoryId, expanded);
}

int CommonSettingController::getWindowHeight()
{
    return read(common(), QStringLiteral("WINDOW_H"), QStringLiteral("height"), 913).toInt();
}

void CommonSettingController::updateWindowHeight(int height)
{
    write(common(), QStringLiteral("WINDOW_H"), QStringLiteral("height"), height);
}

int CommonSettingController::getCloseWindowType()
{
    return read(common(), QStringLiteral("CLOSE_WINDOW_TYPE"), QStringLiteral("CLOSE_WINDOW_TYPE"), 0).toInt();
}

void CommonSettingController::setCloseWindowType(int type)
{
    write(common(), QStringLiteral("CLOSE_WINDOW_TYPE"), QStringLiteral("CLOSE_WINDOW_TYPE"), type);
}

namespace {

bool isListVariant(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QVariantList || id == QMetaType::QStringList;
}

} // namespace

QList<bool> CommonSettingController::getZd77GuideWatched()
{
    const QVariant stored = read(common(), QStringLiteral("ZD77_GUIDE_WATCHED"),
                                 QStringLiteral("ZD77_GUIDE_WATCHED"), QVariant());
    QList<bool> result;
    if (!isListVariant(stored))
        return result;
    for (const QVariant& item : stored.toList())
        result.append(item.toBool());
    return result;
}

void CommonSettingController::setZd77GuideWatched(QVariant value)
{
    QVariantList flags;
    if (value.metaType() == QMetaType::fromType<QList<bool>>()) {
        for (bool b : value.value<QList<bool>>())
            flags.append(b);
    } else if (isListVariant(value)) {
        for (const QVariant& item : value.toList())
            flags.append(item.toBool());
    }
    write(common(), QStringLiteral("ZD77_GUIDE_WATCHED"), QStringLiteral("ZD77_GUIDE_WATCHED"), flags);
}

QString CommonSettingController::getSkipNotifyVersion()
{
    return read(common(), QStringLiteral("NEW_VERSION_NOTIFY"), QStringLiteral("SKIP"), QStringLiteral("0")).toString();
}

void CommonSettingController::setSkipNotifyVersion(QString version)
{
    write(common(), QStringLiteral("NEW_VERSION_NOTIFY"), QStringLiteral("SKIP"), version);
}

QString CommonSettingController::getPackagePath()
{
    return read(common(), QStringLiteral("PACKAGE_IMPORT_PATH"), QStringLiteral("PACKAGE_PATH"), QString()).toString();
}

void CommonSettingController::setPackagePath(QString path)
{
    write(common(), QStringLiteral("PACKAGE_IMPORT_PATH"), QStringLiteral("PACKAGE_PATH"), path);
}

QString CommonSettingController::getReportCounter4Feedback()
{
    return getReportCounter4Feedback(QStringLiteral("ReportCounter"));
}

void CommonSettingController::setReportCounter4FeedbackCounter(const QString& counter)
{
    setReportCounter4Feedback(QStringLiteral("ReportCounter"), counter);
}

QString CommonSettingController::getReportLastTime4Feedback()
{
    return getReportCounter4Feedback(QStringLiteral("ReportLastTime"));
}

void CommonSettingController::setReportLastTime4Feedback(const QString& day)
{
    setReportCounter4Feedback(QStringLiteral("ReportLastTime"), day);
}

QString CommonSettingController::getReportCounter4Feedback(QString key)
{
    return read(common(), QStringLiteral("FEEDBACK"), key, QString()).toString();
}

void CommonSettingController::setReportCounter4Feedback(QString key, QString value)
{
    write(common(), QStringLiteral("FEEDBACK"), key, value);
}

int CommonSettingController::getCdnAccountVersion(QString account)
{
    return read(common(), QStringLiteral("CDN_ACCOUNT_VERSION"), account, 1).toInt();
}

void CommonSettingController::setCdnAccountVersion(QString account, int version)
{
    write(common(), QStringLiteral("CDN_ACCOUNT_VERSION"), account, version);
}

QString CommonSettingController::getTouchType(QString serialNumber)
{
    return read(common(), QStringLiteral("TOUCH_TYPE"), serialNumber, QStringLiteral("57")).toString();
}

void CommonSettingController::setTouchType(QString serialNumber, QString touchVid)
{
    write(common(), QStringLiteral("TOUCH_TYPE"), serialNumber, touchVid);
}

bool CommonSettingController::getAutoInstallPackageNoAsk()
{
    return read(common(), QStringLiteral("AUTO_INSTALL_PACKAGE"), QStringLiteral("AutoInstallPackageNoAsk"), false)
        .toBool();
}

void CommonSettingController::setAutoInstallPackageNoAsk(bool on)
{
    write(common(), QStringLiteral("AUTO_INSTALL_PACKAGE"), QStringLiteral("AutoInstallPackageNoAsk"), on);
}

bool CommonSettingController::getSkipAutoInstallPackageNoAsk()
{
    return read(common(), QStringLiteral("AUTO_INSTALL_PACKAGE"), QStringLiteral("SkipAutoInstallPackageNoAsk"), false)
        .toBool();
}

void CommonSettingController::setSkipAutoInstallPackageNoAsk(bool on)
{
    write(common(), QStringLiteral("AUTO_INSTALL_PACKAGE"), QStringLiteral("SkipAutoInstallPackageNoAsk"), on);
}
