#pragma once

#include "records/KxDeviceType.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QJsonArray;
class QJsonObject;
struct PluginInfo;
struct PluginSystemProxy;

// The hot-key profile store: the user's profiles of actions placed on the
// function keys, the touch cells and inside action groups, kept in memory and
// written whole to "KxHotkeyProfiles.plist" in the configuration folder after
// each change. Placing a profile on the device means asking the plug-in
// system (through the proxy) for one running instance per action.
//
// Operations that answer a caller write "success" or "error" into the given
// reply object. They run on the thread of the profile controller.
class HotkeyProfileController : public QObject
{
    Q_OBJECT

public:
    // Id of the profile that stands for "no profile on the device"; never stored.
    static constexpr const char* kDummyProfileId = "com.orvane.corvalen.dummy";

    explicit HotkeyProfileController(QObject* parent = nullptr);
    ~HotkeyProfileController() override;

    // Sets up the dummy profile and reads the model's default action lists
    // (from which restoreProfile rebuilds a profile) from the resources.
    bool init(KxDeviceType type);
    // Not owned; must outlive the store.
    void setPluginSystemProxy(PluginSystemProxy* proxy);
    PluginSystemProxy* pluginSystemProxy() const;

    // Reads every profile from the store file (migrating older files).
    bool loadAllProfiles();
    // Writes every profile to the store file.
    bool saveAllProfiles();
    // Writes every profile one last time and closes the store: no later save
    // (the settings an action of a plug-in system on its way out reports,
    // an archive job's end) writes the file. For a store that another one
    // reads next; a second call does nothing.
    void close();
    // Places the current profile on the device (falling back to the default
    // profile, then to the first one, when the current id names none). A
    // store without profiles makes and restores the default profile, saves,
    // and imports the additional profiles of the resources in the background;
    // `finished` reports the end of that import.
    bool loadActiveProfile();
    QString getCurrentProfileId() const;
    QString getDummyProfileId() const;

    // Whole profiles.
    void getAllProfiles(QJsonObject& reply);
    void getProfileContent(const QString& id, QJsonObject& reply);
    void getProfilePackages(const QString& id, QJsonObject& reply);
    bool createProfile(const QString& source, const QString& title, QJsonObject& reply);
    bool updateProfileTitle(const QString& id, const QString& title, QJsonObject& reply);
    void switchProfile(const QString& id, QJsonObject& reply);
    void deleteProfile(const QString& id, QJsonObject& reply);
    void restoreProfile(const QString& id, QJsonObject& reply);
    // Re-creates the instances of every action of `packageId` in the profile
    // (the current one when `profileId` is empty).
    void refreshUnsupported(const QString& profileId, const QString& packageId);

    // Places a new action (in "profile_id", else the current profile) and
    // creates its instance; saves when it succeeded.
    bool createWidget(const QJsonObject& request, QJsonObject& reply);

    // Actions of the current profile.
    bool updateWidgetSlot(const QJsonObject& request, QJsonObject& reply);
    // Saves once, after the last element, when at least one element moved.
    void updateWidgetSlotBatch(const QJsonArray& requests);
    bool queryWidget(const QString& id, QJsonObject& reply);
    // Removes the instance and the record; always saves and removes unused images.
    void deleteWidget(const QString& id, QJsonObject& reply);
    // "settings": the stored payload ({} when empty).
    bool getWidgetSettings(const QString& id, QJsonObject& reply);
    // Replaces the whole payload; saves when the action was found.
    bool setWidgetSettings(const QString& id, const QJsonObject& settings);
    // A copy of the action's record (all defaults when the current profile has
    // no action with that id).
    std::unique_ptr<PluginInfo> queryWidget(const QString& id);
    // The current profile's own records of that category (owned by the store,
    // valid until the profile's actions change).
    QList<PluginInfo*> queryWidgetList(const QString& category) const;

    // Groups: actions whose "groupId" names another action of the profile.
    // An empty profile id stands for the current profile.
    void getGroupContent(const QString& profileId, const QString& groupId, QJsonObject& reply);
    // Copies the whole content of `source` under new ids into `target`;
    // saves when it succeeded.
    void cloneGroup(const QString& profileId, const QString& source, const QString& target, QJsonObject& reply);
    // Removes the whole content of the group (not the group action) from the
    // current profile; always saves and removes unused images.
    void deleteGroup(const QString& profileId, const QString& groupId, QJsonObject& reply);

    // Archives. Both return at once and report later through `finished`; a
    // request while another archive job runs is dropped without a report.
    // Writes the profile to `path` (with "corvalenAppHotkeys" appended unless
    // it ends so); reports {"task", "success": {"path"}} or "error".
    void exportProfile(const QString& id, const QString& path);
    // Adds the profile of the archive at `path` under a new id; reports
    // {"task", "success": {"path", "profileId"}} or "error" (404, 401, text).
    void importProfile(const QString& path);
    // An archive job or the first run's import of the additional profiles
    // is running (a new archive request would be dropped).
    bool isArchiveBusy() const;

    class Impl;

signals:
    // Report of an asynchronous job, raised on the store's thread.
    void finished(const QJsonObject& report);

private:
    std::unique_ptr<Impl> d;
};
