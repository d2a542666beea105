// The hot-key store file "KxHotkeyProfiles.plist": load (with the migration of
// files written by older versions), save, and the reading and JSON form of
// one action.
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "profiles/profileservices/ProfilesLog.h"
#include "profiles/profileservices/StoreFiles.h"

#include "OrvPaths.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QMutexLocker>

namespace {

// Keeps the profile list and its store file in step and wraps the proxy callbacks used on the way.
// Loading reads the "App Info" values first, because the file version found there decides how each
// action entry is migrated just before it is read. Saving builds the complete content from memory
// and hands it to commitLater. Both hold m_mutex and share two flags: m_loaded stops a save before
// the first load, and m_storeFileLocked stops saves once the file proved unreadable. The callback
// wrappers at the end tolerate a missing proxy or callback.
const QString kAppInfoGroup = QStringLiteral("App Info");
const QString kRecentKey = QStringLiteral("RecentUsedHotkeyProfileId");
const QString kDefaultKey = QStringLiteral("DefaultHotkeyProfileId");
const QString kVersionKey = QStringLiteral("HotkeyProfileVersion");
const QString kProfileGroup = QStringLiteral("ProfileGroup");
const QString kProfileArray = QStringLiteral("ProfileArray");
const QString kPluginsArray = QStringLiteral("plugins");

// The fields of one action, read the same way from a store entry and from
// JSON: `text(key)` and `number(key, value when absent)`.
template <typename Text, typename Number>
std::unique_ptr<PluginInfo> readPluginFields(Text text, Number number)
{
    auto info = std::make_unique<PluginInfo>();
    info->id = text(QStringLiteral("id"));
    info->category = text(QStringLiteral("category"));
    info->packageId = text(QStringLiteral("packageId"));
    info->packageName = text(QStringLiteral("packageName"));
    info->widgetName = text(QStringLiteral("widgetName"));
    info->type = text(QStringLiteral("type"));
    info->slot = text(QStringLiteral("slot"));
    info->groupId = text(QStringLiteral("groupId"));
    info->page = number(QStringLiteral("page"), 0);
    info->x = number(QStringLiteral("x"), 0);
    info->y = number(QStringLiteral("y"), 0);
    info->w = number(QStringLiteral("w"), 1);
    info->h = number(QStringLiteral("h"), 1);
    info->layout = number(QStringLiteral("layout"), 0);
    return info;
}

} // namespace

QString HotkeyProfileController::Impl::storeFilePath()
{
    return OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxHotkeyProfiles.plist"));
}

// Opens the store file for the caller, who owns the result. With captureFolders the config and
// data folders are remembered too; clearUnusedImages later uses the config folder.
std::unique_ptr<OrvSettings> HotkeyProfileController::Impl::getSettings(bool captureFolders)
{
    const QString path = storeFilePath();
    qCDebug(lcProfiles).noquote() << "[HotkeyProfileController][getKxProfileSettingsPath] Get kx profile settings path"
                                  << path;
    auto settings = std::make_unique<OrvSettings>(path);
    if (captureFolders) {
        m_configFolder = QFileInfo(path).absolutePath();
        m_dataFolder = OrvPaths::path(OrvPaths::Data);
    }
    return settings;
}

// Starts from empty lists, so profile pointers obtained earlier are invalid afterwards. It returns
// true even if the file cannot be read; that case shows in m_storeFileLocked and in an empty
// profile list.
bool HotkeyProfileController::Impl::loadProfiles()
{
    QMutexLocker lock(&m_mutex);
    m_profiles.clear();
    m_profileIds.clear();
    // Set before the file is examined, so after an unreadable file saveProfiles refuses because of
    // the lock and not because nothing was loaded.
    m_loaded = true;

    const QString path = storeFilePath();
    // The lock is sticky: neither loading nor saving clears it, so a file that becomes readable
    // later is still left alone. The folders are set by hand in this branch because getSettings,
    // which normally does it, is not called.
    if (m_storeFileLocked || StoreFiles::unreadablePath(path)) {
        m_storeFileLocked = true;
        m_configFolder = QFileInfo(path).absolutePath();
        m_dataFolder = OrvPaths::path(OrvPaths::Data);
        qCCritical(lcProfiles).noquote() << "[HotkeyProfileController][loadProfiles] the store" << path
                                         << "cannot be read; it is left as it is and not written in this run";
        return true;
    }

    auto settings = getSettings(true);
    // Catches an access failure that shows only once the settings object has opened the file.
    // Going on would read an empty store, and the next save would put that emptiness in place of
    // the user's profiles.
    if (settings->status() == QSettings::AccessError) {
        m_storeFileLocked = true;
        qCCritical(lcProfiles).noquote() << "[HotkeyProfileController][loadProfiles] the store" << path
                                         << "cannot be read; it is left as it is and not written in this run";
        return true;
    }

    settings->beginGroup(kAppInfoGroup);
    m_currentProfileId = settings->value(kRecentKey).toString();
    m_defaultProfileId = settings->value(kDefaultKey).toString();
    // A file without a version entry counts as version 0 and takes the fullest migration.
    const int fileVersion = settings->value(kVersionKey, 0).toInt();
    settings->endGroup();

    settings->beginGroup(kProfileGroup);
    const int profileCount = settings->beginReadArray(kProfileArray);
    // Walks the indexes returned by the helper instead of counting up to profileCount, so this
    // loop does not assume that they run without gaps.
    for (int i : StoreFiles::storedArrayIndexes(*settings, profileCount)) {
        settings->setArrayIndex(i);
        auto profile = std::make_unique<HotkeyProfileEntity>();
        profile->id = settings->value(QStringLiteral("profile_id")).toString();
        profile->title = settings->value(QStringLiteral("title")).toString();
        profile->type = settings->value(QStringLiteral("type")).toString();
        const int pluginCount = settings->beginReadArray(kPluginsArray);
        for (int j : StoreFiles::storedArrayIndexes(*settings, pluginCount)) {
            settings->setArrayIndex(j);
            // Migration must come between setArrayIndex and loadPluginInfo: it works on the entry
            // selected by the index, and the read after it has to see the changed values.
            migratePluginEntry(*settings, fileVersion);
            profile->plugins.push_back(loadPluginInfo(*settings));
        }
        settings->endArray();
        // Copied first, because the profile is moved away in the same call that needs its id.
        const QString id = profile->id;
        insertProfileToList(id, std::move(profile));
    }
    settings->endArray();
    settings->endGroup();
    // Releasing the settings object hands the migrated entries on.
    return true;
}

// Refuses with false when the store is closed, was not loaded or could not be read. The checks
// protect the file on disk: saving before a load, for example, would write an empty profile list.
bool HotkeyProfileController::Impl::saveProfiles()
{
    QMutexLocker lock(&m_mutex);
    const QString path = storeFilePath();
    if (m_closed) {
        qCDebug(lcProfiles).noquote() << "[HotkeyProfileController][saveProfiles] refused: the store" << path
                                      << "is closed";
        return false;
    }
    if (!m_loaded) {
        qCWarning(lcProfiles).noquote() << "[HotkeyProfileController][saveProfiles] refused: the store" << path
                                        << "has not been loaded yet";
        return false;
    }
    // The path is tested again even when loading went well, because the file may have become
    // unreadable since.
    if (m_storeFileLocked || StoreFiles::unreadablePath(path)) {
        m_storeFileLocked = true;
        qCCritical(lcProfiles).noquote() << "[HotkeyProfileController][saveProfiles] refused: the store" << path
                                         << "could not be read in this run and is not replaced";
        return false;
    }
    qCDebug(lcProfiles).noquote() << "[HotkeyProfileController][saveProfiles]" << path;
    OrvPaths::ensure(OrvPaths::Config);
    // Begins empty and takes nothing over from the file, so whatever is to survive a save must be
    // set below.
    StoreFiles::StoreContent content;

    content.beginGroup(kAppInfoGroup);
    content.setValue(kRecentKey, m_currentProfileId);
    content.setValue(kDefaultKey, m_defaultProfileId);
    // Writes the current version whatever the file had before; the records in memory were migrated
    // while loading, so the next load can skip the older steps.
    content.setValue(kVersionKey, kStoreVersion);
    content.endGroup();

    content.beginGroup(kProfileGroup);
    content.beginWriteArray(kProfileArray, int(m_profiles.size()));
    for (int i = 0; i < int(m_profiles.size()); ++i) {
        const HotkeyProfileEntity& profile = *m_profiles[size_t(i)];
        content.setArrayIndex(i);
        content.setValue(QStringLiteral("profile_id"), profile.id);
        content.setValue(QStringLiteral("title"), profile.title);
        content.setValue(QStringLiteral("type"), profile.type);
        content.beginWriteArray(kPluginsArray, int(profile.plugins.size()));
        for (int j = 0; j < int(profile.plugins.size()); ++j) {
            content.setArrayIndex(j);
            savePluginInfo(content, *profile.plugins[size_t(j)]);
        }
        content.endArray();
    }
    content.endArray();
    content.endGroup();
    return content.commitLater(path, QStringLiteral("[HotkeyProfileController][saveProfiles] could not write"));
}

// Brings one entry up to date in the open settings object. Version 0 gets its size and packageId
// recomputed from the category, a later version below kStoreVersion only the packageId, and a
// current file only a packageId that is empty. An entry of a version 0 file with a legacy size of
// 2 x 1 thus ends with w 2 and h 1, whatever it held.
void HotkeyProfileController::Impl::migratePluginEntry(OrvSettings& settings, int fileVersion) const
{
    // Only a value that changes is set: the settings object writes the file
    // back when it is released if anything was set.
    const auto update = [&settings](const QString& key, const QVariant& value) {
        if (!settings.contains(key) || settings.value(key) != value)
            settings.setValue(key, value);
    };
    const auto packageStep = [&] {
        update(QStringLiteral("packageId"), widgetPackageId(settings.value(QStringLiteral("category")).toString()));
    };
    if (fileVersion <= 0) {
        const QSize size = legacySize(settings.value(QStringLiteral("category")).toString());
        update(QStringLiteral("w"), size.width());
        update(QStringLiteral("h"), size.height());
        packageStep();
    } else if (fileVersion < kStoreVersion) {
        packageStep();
    } else if (settings.value(QStringLiteral("packageId")).toString().isEmpty()) {
        packageStep();
    }
}

// Writes keys relative to the array entry selected by the caller. Preset is not stored, nor is
// multiActionMode, which loadPluginInfo derives again from the page.
void HotkeyProfileController::Impl::savePluginInfo(StoreFiles::StoreContent& settings, const PluginInfo& info) const
{
    settings.setValue(QStringLiteral("id"), info.id);
    settings.setValue(QStringLiteral("category"), info.category);
    settings.setValue(QStringLiteral("packageId"), info.packageId);
    settings.setValue(QStringLiteral("packageName"), info.packageName);
    settings.setValue(QStringLiteral("widgetName"), info.widgetName);
    settings.setValue(QStringLiteral("type"), info.type);
    settings.setValue(QStringLiteral("slot"), info.slot);
    settings.setValue(QStringLiteral("groupId"), info.groupId);
    settings.setValue(QStringLiteral("page"), info.page);
    settings.setValue(QStringLiteral("x"), info.x);
    settings.setValue(QStringLiteral("y"), info.y);
    settings.setValue(QStringLiteral("w"), info.w);
    settings.setValue(QStringLiteral("h"), info.h);
    settings.setValue(QStringLiteral("layout"), info.layout);
    // The nested object is flattened to compact JSON text, which loadPluginInfo parses back.
    settings.setValue(QStringLiteral("payload"), QJsonDocument(info.payload).toJson(QJsonDocument::Compact));
}

std::unique_ptr<PluginInfo> HotkeyProfileController::Impl::loadPluginInfo(const OrvSettings& settings) const
{
    auto info = readPluginFields([&](const QString& key) { return settings.value(key).toString(); },
                                 [&](const QString& key, int absent) { return settings.value(key, absent).toInt(); });
    const QJsonDocument payload = QJsonDocument::fromJson(settings.value(QStringLiteral("payload")).toByteArray());
    // Missing, broken or non-object payload data becomes an empty object, so one bad entry does
    // not stop the load.
    info->payload = payload.isObject() ? payload.object() : QJsonObject();
    if (m_pluginSystemProxy)
        info->multiActionMode = multiActionPage(info->page);
    return info;
}

// Reads an action from a request. Numbers must be whole JSON numbers: a text such as "2" reads as
// 0 here, while the same text in the store is converted to 2.
std::unique_ptr<PluginInfo> HotkeyProfileController::Impl::makePluginInfo(const QJsonObject& json) const
{
    // A JSON action without a size reads 0 x 0 (a stored one reads 1 x 1).
    auto info = readPluginFields([&](const QString& key) { return json.value(key).toString(); },
                                 [&](const QString& key, int) { return json.value(key).toInt(); });
    info->payload = json.value(QStringLiteral("payload")).toObject();
    if (m_pluginSystemProxy)
        info->multiActionMode = multiActionPage(info->page);
    return info;
}

QJsonObject HotkeyProfileController::Impl::pluginToJson(const PluginInfo& info, bool withPayload)
{
    QJsonObject json = makeSuccessJson(info);
    if (withPayload)
        json.insert(QStringLiteral("payload"), info.payload);
    return json;
}

// Takes ownership and appends to both lists, keeping them in the same order. The id passed must
// equal the profile's own, since findHotkeyProfile checks both. Duplicates are not rejected.
void HotkeyProfileController::Impl::insertProfileToList(const QString& id, std::unique_ptr<HotkeyProfileEntity> profile)
{
    m_profileIds.append(id);
    m_profiles.push_back(std::move(profile));
}

// Size for entries of version 0 files; 1 x 1 without a callback, the same as the default for a
// stored entry that has no size.
QSize HotkeyProfileController::Impl::legacySize(const QString& category) const
{
    if (m_pluginSystemProxy && m_pluginSystemProxy->lookupLegacyPluginSize)
        return m_pluginSystemProxy->lookupLegacyPluginSize(category);
    return QSize(1, 1);
}

QString HotkeyProfileController::Impl::widgetPackageId(const QString& category) const
{
    if (m_pluginSystemProxy && m_pluginSystemProxy->getWidgetPackageId)
        return m_pluginSystemProxy->getWidgetPackageId(category);
    return QString();
}

// False without a callback, so callers then skip the name lookup and leave the record's names
// alone.
bool HotkeyProfileController::Impl::builtInCategory(const QString& category) const
{
    return m_pluginSystemProxy && m_pluginSystemProxy->isBuiltInPackage
           && m_pluginSystemProxy->isBuiltInPackage(category);
}

bool HotkeyProfileController::Impl::multiActionPage(int page) const
{
    return m_pluginSystemProxy && m_pluginSystemProxy->isMultiActionWidgetParam
           && m_pluginSystemProxy->isMultiActionWidgetParam(page);
}

// Without a callback the reply stays exactly as the caller passed it, and nothing is logged;
// deleteInstance behaves the same way.
void HotkeyProfileController::Impl::createInstance(const QJsonObject& request, QJsonObject& reply) const
{
    if (m_pluginSystemProxy && m_pluginSystemProxy->createPluginInstance)
        m_pluginSystemProxy->createPluginInstance(request, reply);
}

void HotkeyProfileController::Impl::deleteInstance(const QString& id, QJsonObject& reply) const
{
    if (m_pluginSystemProxy && m_pluginSystemProxy->deletePluginInstance)
        m_pluginSystemProxy->deletePluginInstance(id, reply);
}

void HotkeyProfileController::Impl::deleteAllInstances() const
{
    if (m_pluginSystemProxy && m_pluginSystemProxy->deleteAllPlugins)
        m_pluginSystemProxy->deleteAllPlugins();
}
