/*
 * Gives the application one object through which its preferences are read and written, and fills
 * the common settings file at start. Most accessors pass a key description to the shared helpers
 * text, number, flag, list and set; the key carries the file, group, name and default, so the
 * accessors hold little logic of their own. Settings kept per profile, category, account or device
 * add an id that names the entry. init() adds the keys the file lacks and leaves stored values
 * alone. The log filter is the exception, as it also draws on a separate plain text file.
 */
#include "settings/CommonSettingController.h"
#include "settings/SettingsLog.h"

#include "base/KxVantorAttr.h"
#include "constants/KxConstants.h"
#include "settings/CommonSettingStore.h"

#include "OrvRegularFile.h"

#include <QDate>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// The one definition of the category that the other settings sources log to; "orv.settings" is the
// name a Qt logging rule must use to switch these messages.
Q_LOGGING_CATEGORY(lcSettings, "orv.settings")

using namespace CommonSettingStore;
namespace Keys = CommonSettingKeys;

namespace {

// A key a new common settings file is given, with its value there.
struct SeedEntry
{
    const char* group;
    const char* key;
    // A function instead of a ready value, so it runs only when the key is missing and at that
    // moment: the creation date is the day of seeding, not a constant of the table.
    QVariant (*value)();
};

// Takes group and name from the key description itself, so a seed lands exactly where the
// accessors look for it. The lambdas in the table must not capture anything, or they would not
// convert to the function pointer.
template <class T>
constexpr SeedEntry seed(const Keys::Key<T>& k, QVariant (*value)())
{
    return SeedEntry{k.group, k.key, value};
}

// Keys seeded into a new file, in this order. A file from an earlier run that
// lacks one of them receives it on the next start as well. Most take their
// key's default; the ones noted differ from it.
const SeedEntry kSeeds[] = {
    seed(Keys::Created, [] { return QVariant(QDate::currentDate().toString(Qt::ISODate)); }),
    seed(Keys::Zd77FirstRun, [] { return QVariant(Keys::Zd77FirstRun.absent); }),
    seed(Keys::EngineeringMode, [] { return QVariant(Keys::EngineeringMode.absent); }),
    // The last-folder key holds a folder path; a new file starts without one
    // so the first file dialog opens in its own default folder.
    seed(Keys::FileDialogDir, [] { return QVariant(QString()); }),
    seed(Keys::PowerSaving, [] { return QVariant(Keys::PowerSaving.absent); }),
    seed(Keys::ScreenBrightness, [] { return QVariant(50); }), // differs from the default
    seed(Keys::ScreenGridAlpha, [] { return QVariant(Keys::ScreenGridAlpha.absent); }),
    seed(Keys::ScreenGridAutoHide, [] { return QVariant(Keys::ScreenGridAutoHide.absent); }),
    seed(Keys::ScreenBgSetting, [] { return QVariant(QString::fromLatin1(Keys::ScreenBgSetting.absent.absent)); }),
    seed(Keys::LedButton, [] { return QVariant(QString::fromLatin1(Keys::LedButton.absent.absent)); }),
    seed(Keys::LedKnob, [] { // differs from the default in its colour
        return QVariant(QStringLiteral(R"({"color":"#0099ff","mode":8,"peakEnable":false,"section":2,"speed":0})"));
    }),
    seed(Keys::LedAura, [] { return QVariant(QString::fromLatin1(Keys::LedAura.absent.absent)); }),
    seed(Keys::LedRecord, [] { return QVariant(QString::fromLatin1(Keys::LedRecord.absent.absent)); }),
    seed(Keys::LedStream, [] { return QVariant(QString::fromLatin1(Keys::LedStream.absent.absent)); }),
    seed(Keys::StreamFirst, [] { return QVariant(Keys::StreamFirst.absent); }),
    seed(Keys::AudioSampleRate, [] { return QVariant(QString::fromLatin1(Keys::AudioSampleRate.absent.absent)); }),
    seed(Keys::LineoutSource, [] { return QVariant(Keys::LineoutSource.absent); }),
    seed(Keys::MicSource, [] { return QVariant(Keys::MicSource.absent); }),
    seed(Keys::MicType, [] { return QVariant(Keys::MicType.absent); }),
    seed(Keys::MicGain, [] { return QVariant(Keys::MicGain.absent); }),
    seed(Keys::StreamlabsToken, [] { return QVariant(QString()); }),
    seed(Keys::StreamlabsPort, [] { return QVariant(Keys::StreamlabsPort.absent); }),
};

} // namespace

CommonSettingController* CommonSettingController::getInstance()
{
    // Owned by the process: made at the first call, destroyed at exit.
    static CommonSettingController instance;
    // The object belongs to this function; callers must not delete it.
    return &instance;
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
    // The name is appended without a separator, so settingsFolder() has to end in one: "/a/b/"
    // gives "/a/b/VANTOR_Configuration.plist". The other file paths below are built the same way.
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

// The result is true in every case and does not tell whether the seeds were saved.
bool CommonSettingController::init()
{
    createCommonSettingsFile();
    return true;
}

// Walks kSeeds and writes the keys the file does not have yet. A seeded value is an ordinary
// stored value from then on: changing a key's default later does not alter files that already hold
// it. Secrets are seeded as empty text, which readSecret takes as nothing to move.
void CommonSettingController::createCommonSettingsFile()
{
    // Opening the file reads it; an unreadable file is moved aside by the
    // reader and this object starts empty, so it is seeded like a new one.
    auto settings = open(Keys::File::Common);
    int added = 0;
    QString currentGroup;
    for (const SeedEntry& seed : kSeeds) {
        const QString group = QLatin1String(seed.group);
        // Neighbouring seeds of one group share a single beginGroup. An empty currentGroup stands
        // for "no group open yet", so each seed needs a group name that is not empty.
        if (group != currentGroup) {
            if (!currentGroup.isEmpty())
                settings->endGroup();
            settings->beginGroup(group);
            currentGroup = group;
        }
        const QString key = QLatin1String(seed.key);
        // Tests for presence, not for content: a key the user has set, even to an empty text, is
        // left as it is.
        if (!settings->contains(key)) {
            settings->setValue(key, seed.value());
            ++added;
        }
    }
    // Closes the last group, which the loop leaves open.
    if (!currentGroup.isEmpty())
        settings->endGroup();
    // The commit runs even when nothing was added; if it fails, the message about seeded keys is
    // left out.
    if (!commit(*settings))
        return;
    if (added)
        qCInfo(lcSettings) << "[CommonSettingController][createCommonSettingsFile] seeded" << added << "keys into"
                << settings->fileName();
}

// release() hands the object to the caller, who must delete it. getConfigurations does the same
// for its file.
OrvSettings* CommonSettingController::getSettings() const
{
    return open(Keys::File::Common).release();
}

OrvSettings* CommonSettingController::getConfigurations() const
{
    return open(Keys::File::Configuration).release();
}

QString CommonSettingController::getVersion() const
{
    return text(Keys::Version);
}

void CommonSettingController::setVersion(const QString& version)
{
    set(Keys::Version, version);
}

void CommonSettingController::getLogLevels(QString& levels)
{
    levels = text(Keys::LogLevels);
}

// A user filter that is not empty wins over the LogLevels key. As getUserLogLevel supplies a text
// of its own when the user's file is absent, the key counts only when that file exists but is
// empty or cannot be read.
QString CommonSettingController::logFilter()
{
    QString filter;
    getLogLevels(filter);
    QString userFilter;
    getUserLogLevel(userFilter);
    return userFilter.isEmpty() ? filter : userFilter;
}

// Has three outcomes: the file's text, a fixed text when there is no file, and an empty text when
// the file exists but cannot be read. The argument is cleared first, so nothing the caller had in
// it survives.
void CommonSettingController::getUserLogLevel(QString& levels)
{
    levels.clear();
    const QString path = userLogLevelFilePath();
    qCDebug(lcSettings) << "void CommonSettingController::getUserLogLevel(QString &)" << "user log level filename:" << path;
    if (QFileInfo::exists(path)) {
        bool read = false;
        // Carriage returns are dropped but line feeds stay, so "a\r\nb" becomes "a\nb".
        const QByteArray text = OrvRegularFile::readAll(path, &read, 64 * 1024);
        if (read)
            levels = QString::fromUtf8(text).remove(QLatin1Char('\r'));
    } else {
        levels = QStringLiteral("info_warning_critical_fatal");
    }
}

int CommonSettingController::getNasMode()
{
    return number(Keys::NasMode);
}

QString CommonSettingController::getStandardPath()
{
    // value(0) gives an empty text when the list has no entry, where indexing would be out of
    // range.
    return QStandardPaths::standardLocations(QStandardPaths::AppConfigLocation).value(0);
}

// --- interface state, tips and preferences ---------------------------------

QString CommonSettingController::getFileDialogDir() { return text(Keys::FileDialogDir); }
void CommonSettingController::setFileDialogDir(const QString& dir) { set(Keys::FileDialogDir, dir); }

// The profile id is the entry's name inside the key's group, so each profile has its own page. The
// accessors below that take a category, account or serial number pass it in the same place.
int CommonSettingController::getWidgetsPage(QString profileId) { return number(Keys::WidgetsPage, {}, profileId); }
void CommonSettingController::setWidgetsPage(QString profileId, int page) { set(Keys::WidgetsPage, page, {}, profileId); }

void CommonSettingController::deleteWidgetsPage(QString profileId)
{
    // remove() refuses an empty id, which would name the whole group.
    remove(Keys::WidgetsPage, {}, profileId);
}

bool CommonSettingController::getEngineeringMode() { return flag(Keys::EngineeringMode); }
void CommonSettingController::setEngineeringMode(bool on) { set(Keys::EngineeringMode, on); }
bool CommonSettingController::getPluginDeleteTip() { return flag(Keys::PluginDeleteTip); }
void CommonSettingController::setPluginDeleteTip(bool on) { set(Keys::PluginDeleteTip, on); }
bool CommonSettingController::getPluginOverwriteTip() { return flag(Keys::PluginOverwriteTip); }
void CommonSettingController::setPluginOverwriteTip(bool on) { set(Keys::PluginOverwriteTip, on); }
int CommonSettingController::getLanguage() { return number(Keys::Language); }

void CommonSettingController::setLanguage(int index)
{
    // The running application is told as well as the file; storing the key alone would leave
    // KxVantorAttr with the old index.
    KxVantorAttr::getInstance()->setAppLanguageIndex(index);
    set(Keys::Language, index);
}

bool CommonSettingController::getUserBetaRelease() { return flag(Keys::UserBetaRelease); }
void CommonSettingController::setUserBetaRelease(bool on) { set(Keys::UserBetaRelease, on); }
// Layout and sidebar state are kept per category under separate keys, so changing one leaves the
// other alone.
int CommonSettingController::getMultiLayout(QString categoryId) { return number(Keys::MultiLayout, {}, categoryId); }
void CommonSettingController::setMultiLayout(QString categoryId, int layout) { set(Keys::MultiLayout, layout, {}, categoryId); }
bool CommonSettingController::getSidebarExpand(QString categoryId) { return flag(Keys::SidebarExpand, {}, categoryId); }
void CommonSettingController::setSidebarExpand(QString categoryId, bool expanded) { set(Keys::SidebarExpand, expanded, {}, categoryId); }
int CommonSettingController::getWindowHeight() { return number(Keys::WindowHeight); }
void CommonSettingController::updateWindowHeight(int height) { set(Keys::WindowHeight, height); }
int CommonSettingController::getCloseWindowType() { return number(Keys::CloseWindowType); }
void CommonSettingController::setCloseWindowType(int type) { set(Keys::CloseWindowType, type); }

namespace {

// Both list types are accepted, because a list made only of texts may arrive as a QStringList. An
// invalid variant or a single value is neither, and the callers then end with an empty list.
bool isListVariant(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QVariantList || id == QMetaType::QStringList;
}

} // namespace

QList<bool> CommonSettingController::getZd77GuideWatched()
{
    const QVariant stored = list(Keys::Zd77GuideWatched);
    QList<bool> result;
    if (!isListVariant(stored))
        return result;
    // Items may be texts, which toBool() reads by content: "false", "0" and an empty text are
    // false, other texts are true.
    for (const QVariant& item : stored.toList())
        result.append(item.toBool());
    return result;
}

// Brings the accepted forms to one list of booleans before storing it: a QStringList of "true" and
// "0" is saved as true, false. A value of any other type stores an empty list, which wipes the
// earlier one.
void CommonSettingController::setZd77GuideWatched(QVariant value)
{
    QVariantList flags;
    // Needs its own branch, because a QList<bool> has a type of its own that isListVariant does
    // not accept.
    if (value.metaType() == QMetaType::fromType<QList<bool>>()) {
        for (bool b : value.value<QList<bool>>())
            flags.append(b);
    } else if (isListVariant(value)) {
        for (const QVariant& item : value.toList())
            flags.append(item.toBool());
    }
    set(Keys::Zd77GuideWatched, flags);
}

QString CommonSettingController::getSkipNotifyVersion() { return text(Keys::SkipNotifyVersion); }
void CommonSettingController::setSkipNotifyVersion(QString version) { set(Keys::SkipNotifyVersion, version); }
QString CommonSettingController::getPackagePath() { return text(Keys::PackagePath); }
void CommonSettingController::setPackagePath(QString path) { set(Keys::PackagePath, path); }

// Counter and last time are two entries of the same Feedback group, told apart by fixed names.
// These four methods only supply the name; the pair taking a key does the reading and writing.
QString CommonSettingController::getReportCounter4Feedback()
{
    return getReportCounter4Feedback(QLatin1String(Keys::kReportCounter));
}

void CommonSettingController::setReportCounter4FeedbackCounter(const QString& counter)
{
    setReportCounter4Feedback(QLatin1String(Keys::kReportCounter), counter);
}

QString CommonSettingController::getReportLastTime4Feedback()
{
    return getReportCounter4Feedback(QLatin1String(Keys::kReportLastTime));
}

void CommonSettingController::setReportLastTime4Feedback(const QString& day)
{
    setReportCounter4Feedback(QLatin1String(Keys::kReportLastTime), day);
}

QString CommonSettingController::getReportCounter4Feedback(QString key) { return text(Keys::Feedback, {}, key); }
// The key is used as given, so passing one of the two fixed names overwrites the counter or the
// last time.
void CommonSettingController::setReportCounter4Feedback(QString key, QString value) { set(Keys::Feedback, value, {}, key); }
int CommonSettingController::getCdnAccountVersion(QString account) { return number(Keys::CdnAccountVersion, {}, account); }
// The version is stored per account name, so accounts do not overwrite each other's number.
void CommonSettingController::setCdnAccountVersion(QString account, int version) { set(Keys::CdnAccountVersion, version, {}, account); }
QString CommonSettingController::getTouchType(QString serialNumber) { return text(Keys::TouchType, {}, serialNumber); }
void CommonSettingController::setTouchType(QString serialNumber, QString touchVid) { set(Keys::TouchType, touchVid, {}, serialNumber); }
bool CommonSettingController::getAutoInstallPackageNoAsk() { return flag(Keys::AutoInstallPackageNoAsk); }
void CommonSettingController::setAutoInstallPackageNoAsk(bool on) { set(Keys::AutoInstallPackageNoAsk, on); }
// A flag separate from AutoInstallPackageNoAsk: setting one does not change the other, and
// weighing them against each other is left to the caller.
bool CommonSettingController::getSkipAutoInstallPackageNoAsk() { return flag(Keys::SkipAutoInstallPackageNoAsk); }
void CommonSettingController::setSkipAutoInstallPackageNoAsk(bool on) { set(Keys::SkipAutoInstallPackageNoAsk, on); }
