#pragma once
// Shared by the profile-service tests: a profile controller over a recording
// plug-in system in a temporary home, hot-key store files written and read
// key by key, and tasks run through the router.

#include "RecordingPluginSystem.h"
#include "TestHome.h"

#include "OrvPaths.h"
#include "profiles/profileservices/KxProfileController.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>

#include <memory>

namespace HotkeyStoreFixture {

inline QString storePath()
{
    return OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxHotkeyProfiles.plist"));
}

struct StoredProfile
{
    QString id;
    QString title;
    QString type;
    QList<QVariantMap> actions; // store keys -> values, written as given
};

// Writes a store file key by key; an invalid `version` leaves the key out.
inline void writeStoreFile(const QVariant& version, const QString& currentId, const QList<StoredProfile>& profiles)
{
    OrvPaths::ensure(OrvPaths::Config);
    QSettings s(storePath(), OrvPlistFormat::format());
    s.clear();
    s.beginGroup(QStringLiteral("App Info"));
    s.setValue(QStringLiteral("RecentUsedHotkeyProfileId"), currentId);
    if (version.isValid())
        s.setValue(QStringLiteral("HotkeyProfileVersion"), version);
    s.endGroup();
    s.beginGroup(QStringLiteral("ProfileGroup"));
    s.beginWriteArray(QStringLiteral("ProfileArray"), int(profiles.size()));
    for (int i = 0; i < profiles.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("profile_id"), profiles[i].id);
        s.setValue(QStringLiteral("title"), profiles[i].title);
        s.setValue(QStringLiteral("type"), profiles[i].type);
        s.beginWriteArray(QStringLiteral("plugins"), int(profiles[i].actions.size()));
        for (int j = 0; j < profiles[i].actions.size(); ++j) {
            s.setArrayIndex(j);
            const QVariantMap& action = profiles[i].actions[j];
            for (auto it = action.cbegin(); it != action.cend(); ++it)
                s.setValue(it.key(), it.value());
        }
        s.endArray();
    }
    s.endArray();
    s.endGroup();
    s.sync();
}

// One key of an action entry (indexes from 0), as the file holds it now.
inline QVariant storedActionValue(int profile, int action, const QString& key)
{
    QSettings s(storePath(), OrvPlistFormat::format());
    return s.value(QStringLiteral("ProfileGroup/ProfileArray/%1/plugins/%2/%3").arg(profile + 1).arg(action + 1).arg(key));
}

inline QVariant storedValue(const QString& key)
{
    QSettings s(storePath(), OrvPlistFormat::format());
    return s.value(key);
}

inline QByteArray storeBytes()
{
    QFile f(storePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A minimal action entry of the store file.
inline QVariantMap action(const QString& id, const QString& category, const QString& slot = QStringLiteral("widget"),
                          const QString& groupId = QString(), const QString& packageId = QStringLiteral("pkg"))
{
    return QVariantMap{{QStringLiteral("id"), id},
                       {QStringLiteral("category"), category},
                       {QStringLiteral("packageId"), packageId},
                       {QStringLiteral("type"), QStringLiteral("hotkey")},
                       {QStringLiteral("slot"), slot},
                       {QStringLiteral("groupId"), groupId},
                       {QStringLiteral("page"), 2},
                       {QStringLiteral("w"), 1},
                       {QStringLiteral("h"), 1}};
}

// A temporary home, a recording plug-in system and an initialised controller.
struct Setup
{
    QTemporaryDir home;
    std::shared_ptr<RecordingPluginSystem> plugins = std::make_shared<RecordingPluginSystem>();
    std::unique_ptr<KxProfileController> controller;

    Setup() { useTemporaryHome(home); }

    // Creates (or re-creates) the controller and loads the store file.
    KxProfileController& start(KxDeviceType type = DEVICE_ZD77)
    {
        controller.reset();
        controller = std::make_unique<KxProfileController>();
        controller->init(plugins, type);
        controller->loadActiveHotkeyProfile();
        return *controller;
    }

    QJsonObject run(const QString& task, const QJsonObject& param = QJsonObject())
    {
        QJsonObject result;
        controller->executeTask(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("param"), param}}, result);
        return result;
    }
};

} // namespace HotkeyStoreFixture
