#pragma once
// Private part of the hot-key profile store, shared by the files that
// implement its operations.

#include "profiles/profileservices/HotkeyProfileController.h"
#include "profiles/profileservices/HotkeyProfileEntity.h"
#include "profiles/profileservices/PackHelper.h"
#include "profiles/profileservices/PluginInfo.h"
#include "profiles/profileservices/PluginSystemProxy.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class OrvSettings;
namespace StoreFiles {
class StoreContent;
}

class HotkeyProfileController::Impl
{
public:
    static constexpr int kStoreVersion = 103;
    // Deepest group nesting the group searches follow in stored data.
    static constexpr int kMaxGroupDepth = 32;

    using AnswerDone = std::function<void(const QJsonObject& answer)>;

    explicit Impl(HotkeyProfileController* owner) : q(owner) {}

    // Store file (HotkeyProfileStore.cpp).
    static QString storeFilePath();
    bool loadProfiles();
    bool saveProfiles();
    // A new settings object on the store file; `captureFolders` also takes
    // the profile and data folders.
    std::unique_ptr<OrvSettings> getSettings(bool captureFolders);
    void savePluginInfo(StoreFiles::StoreContent& settings, const PluginInfo& info) const;
    std::unique_ptr<PluginInfo> loadPluginInfo(const OrvSettings& settings) const;
    void migratePluginEntry(OrvSettings& settings, int fileVersion) const;
    std::unique_ptr<PluginInfo> makePluginInfo(const QJsonObject& json) const;
    static QJsonObject pluginToJson(const PluginInfo& info, bool withPayload);
    void insertProfileToList(const QString& id, std::unique_ptr<HotkeyProfileEntity> profile);

    // The proxy with its fallbacks (no proxy, or a member left empty).
    QSize legacySize(const QString& category) const;
    QString widgetPackageId(const QString& category) const;
    bool builtInCategory(const QString& category) const;
    bool multiActionPage(int page) const;
    void createInstance(const QJsonObject& request, QJsonObject& reply) const;
    void deleteInstance(const QString& id, QJsonObject& reply) const;
    void deleteAllInstances() const;

    // Shared pieces of the operations (HotkeyProfileOperations.cpp).
    HotkeyProfileEntity* findHotkeyProfile(const QString& id) const;
    // Only for a non-empty listed id; else "No such profile" in the reply.
    const HotkeyProfileEntity* findListedProfile(const QString& id, QJsonObject& reply) const;
    void removeProfile(const QString& id);
    void clearUnusedImages();
    QPair<QString, QString> findBuiltInNames(const QString& category) const;
    QJsonObject makeCreationJson(const PluginInfo& info) const;
    // What placing an existing action on the device sends (switch, refresh).
    static QJsonObject makeInstanceRequest(const PluginInfo& info);
    static QJsonObject makeSuccessJson(const PluginInfo& info);
    static std::unique_ptr<PluginInfo> makePluginInfo(const PluginInfo& source, const QString& newId);
    static QJsonObject profileContent(const HotkeyProfileEntity& profile, bool withPayload);
    static QString newId();
    void makeUniqueGroupMap(const HotkeyProfileEntity& profile);
    void doCloneGroupSearch(const HotkeyProfileEntity& profile, const QString& sourceGroupId,
                            const QString& targetGroupId, std::vector<std::unique_ptr<PluginInfo>>& out);
    // Every action inside the group at any depth, members of a nested group
    // before the nested group; the group map must be built for the profile.
    void doDeleteGroupSearch(const HotkeyProfileEntity& profile, const QString& groupId, QStringList& out);

    bool getAllProfiles(QJsonObject& reply) const;
    bool getProfileContent(const QString& id, QJsonObject& reply) const;
    bool getProfilePackages(const QString& id, QJsonObject& reply) const;
    bool createProfile(const QString& source, const QString& title, QJsonObject& reply);
    bool updateProfileTitle(const QString& id, const QString& title, QJsonObject& reply);
    bool switchProfile(const QString& id, QJsonObject& reply);
    bool deleteProfile(const QString& id, QJsonObject& reply);
    bool restoreProfile(const QString& id, QJsonObject& reply);
    void refreshUnsupported(const QString& profileId, const QString& packageId);

    // Defaults and first run (HotkeyProfileFirstRun.cpp).
    void initDefaultProfileConfiguration(KxDeviceType type);
    // True when the current profile was placed; false when the store had no
    // profile and `firstRun` ran instead.
    bool loadActiveProfile(const std::function<void()>& firstRun);
    void firstRun();
    bool makeDefaultProfile();
    // Imports the files of prepareAdditionProfiles one after another, then
    // calls `done`; nothing (and no `done`) while an archive job runs.
    void importAddionProfiles(std::function<void()> done);
    void importNextAddition(std::function<void()> done);
    // Copies of the resource archives that the list names, in list order.
    QStringList prepareAdditionProfiles(const QString& listPath = QString()) const;

    // Archives (HotkeyProfileArchives.cpp).
    PackHelper::Setup packSetup(int profileVersion) const;
    // Packs the profile into `zipName` inside the packer's folder;
    // done({"path"}) or done({"error"}).
    void exportProfile(const QString& id, const QString& zipName, AnswerDone done);
    // Unpacks `archive` (first copied to `copyName` inside the packer's folder
    // when that is given) and adds its profile; done(answer).
    void importProfile(const QString& archive, const QString& copyName, AnswerDone done);
    bool doImportProfile(const QJsonObject& document, QJsonObject& answer);
    // Ownership of the packer, when it is still `packer`, for the caller to
    // end it.
    std::unique_ptr<PackHelper> takePacker(const PackHelper* packer);
    void finishExport(const QString& path, const QJsonObject& result);
    void finishImport(const QString& path, const QJsonObject& answer);

    // Actions of the current profile, and the settings of any profile's
    // actions (HotkeyProfileActions.cpp).
    PluginInfo* findCurrentAction(const QString& id, QJsonObject* reply) const;
    // The action with that id in whichever profile holds it, the current
    // profile first: where an action's settings are read and stored.
    PluginInfo* findHeldAction(const QString& id) const;
    bool createWidget(const QJsonObject& request, QJsonObject& reply);
    bool updateWidgetSlot(const QJsonObject& request, QJsonObject& reply);
    bool queryWidget(const QString& id, QJsonObject& reply) const;
    bool deleteWidget(const QString& id, QJsonObject& reply);
    bool getWidgetSettings(const QString& id, QJsonObject& reply) const;
    bool setWidgetSettings(const QString& id, const QJsonObject& settings);

    // Groups (HotkeyProfileGroups.cpp); the profile id is already substituted.
    bool getGroupContent(const QString& profileId, const QString& groupId, QJsonObject& reply) const;
    bool cloneGroup(const QString& profileId, const QString& source, const QString& target, QJsonObject& reply);
    bool deleteGroup(const QString& profileId, const QString& groupId, QJsonObject& reply);

    HotkeyProfileController* q;
    PluginSystemProxy* m_pluginSystemProxy = nullptr;
    QString m_defaultProfileId;
    QString m_currentProfileId;
    // Held for the whole of a load and of a save (and for nothing else).
    QMutex m_mutex;
    std::vector<std::unique_ptr<HotkeyProfileEntity>> m_profiles;
    // The ids of m_profiles, kept in step; every lookup tests membership here.
    QStringList m_profileIds;
    HotkeyProfileEntity m_dummyProfile;
    QList<PluginInfo> m_defaultWidgets;
    QList<PluginInfo> m_defaultFunctionKeys;
    // Group ids in use in one profile, rebuilt before every group search.
    QMap<QString, QString> m_groupMap;
    QString m_configFolder;
    QString m_dataFolder;
    // Set when the store file exists but cannot be read (a folder in its
    // place, no read access): nothing is written to it for the rest of the run.
    bool m_storeFileLocked = false;
    // Set by the first load: until then the memory holds nothing of the file,
    // and a save would replace the user's profiles with nothing.
    bool m_loaded = false;
    // Set by close(): the store's file is another store's from then on.
    bool m_closed = false;
    // An archive export or import, or the import of the additional profiles,
    // is running (one at a time).
    std::atomic_bool m_busy{false};
    // The packer of the running or last archive operation.
    std::unique_ptr<PackHelper> m_packHelper;
    // The packer of an export whose archive (in the packer's folder) the
    // store writer is copying to the user's path: it ends once the copy is.
    std::unique_ptr<PackHelper> m_exportPacker;
    bool m_exportCopying = false;
    // Additional profiles still to import.
    QStringList m_additionQueue;
    // Set while restoreProfile runs: the settings its new actions report
    // are stored by the save that ends the restore, not one save each, so
    // that no half-restored profile is ever stored.
    bool m_restoring = false;

private:
    // False (with a critical line) when the search reaches `groupId` again or
    // goes deeper than the cap; marks it visited otherwise.
    static bool enterGroup(const char* search, const QString& groupId, QSet<QString>& visited, int depth);
    void deleteSearch(const HotkeyProfileEntity& profile, const QString& groupId, QStringList& out,
                      QSet<QString>& visited, int depth);
    void cloneSearch(const HotkeyProfileEntity& profile, const QString& sourceGroupId, const QString& targetGroupId,
                     std::vector<std::unique_ptr<PluginInfo>>& out, QSet<QString>& visited, int depth);
};
