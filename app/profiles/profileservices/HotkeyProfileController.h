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

    // Sets up the dummy profile. The default action lists of the model, from
    // which restoreProfile rebuilds a profile, come with the work "Archive
    // packer, hot-key archives, first run"; until then they are empty.
    bool init(KxDeviceType type);
    // Not owned; must outlive the store.
    void setPluginSystemProxy(PluginSystemProxy* proxy);

    // Reads every profile from the store file (migrating older files).
    bool loadAllProfiles();
    // Writes every profile to the store file.
    bool saveAllProfiles();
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

    // Actions of the current profile.
    bool updateWidgetSlot(const QJsonObject& request, QJsonObject& reply);
    void updateWidgetSlotBatch(const QJsonArray& requests);
    bool queryWidget(const QString& id, QJsonObject& reply);
    // A copy of the action's record (all defaults when the current profile has
    // no action with that id).
    std::unique_ptr<PluginInfo> queryWidget(const QString& id);
    // The current profile's own records of that category (owned by the store,
    // valid until the profile's actions change).
    QList<PluginInfo*> queryWidgetList(const QString& category) const;

    class Impl;

signals:
    // Report of an asynchronous job.
    void finished(const QJsonObject& report);

private:
    std::unique_ptr<Impl> d;
};
