#pragma once
// Shared by the profile-service tests: a profile controller over a recording
// plug-in system in a temporary home, hot-key store files written and read
// key by key, and tasks run through the router.
// A Setup's end waits for the store writer before its home goes (see
// ArchiveTestSupport.h).

#include "ArchiveTestSupport.h"
#include "RecordingPluginSystem.h"
#include "TestHome.h"

#include "OrvPaths.h"
#include "profiles/profileservices/HotkeyProfileController.h"
#include "profiles/profileservices/KxProfileController.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>

#include <memory>

namespace HotkeyStoreFixture {

using ArchiveTestSupport::editMap;
using ArchiveTestSupport::removeKey;
using ArchiveTestSupport::removeWrittenFile;
using ArchiveTestSupport::storedMap;
using ArchiveTestSupport::waitForStores;
using ArchiveTestSupport::writeMap;
using ArchiveTestSupport::writtenBytes;
using ArchiveTestSupport::writtenFileExists;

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

// Writes a store file key by key (as a QSettings object lays out groups and
// arrays); an invalid `version` leaves the key out.
inline void writeStoreFile(const QVariant& version, const QString& currentId, const QList<StoredProfile>& profiles)
{
    OrvPaths::ensure(OrvPaths::Config);
    QSettings::SettingsMap s;
    s.insert(QStringLiteral("App Info/RecentUsedHotkeyProfileId"), currentId);
    if (version.isValid())
        s.insert(QStringLiteral("App Info/HotkeyProfileVersion"), version);
    const QString profilesKey = QStringLiteral("ProfileGroup/ProfileArray/");
    s.insert(profilesKey + QStringLiteral("size"), int(profiles.size()));
    for (int i = 0; i < profiles.size(); ++i) {
        const QString profileKey = profilesKey + QString::number(i + 1) + QLatin1Char('/');
        s.insert(profileKey + QStringLiteral("profile_id"), profiles[i].id);
        s.insert(profileKey + QStringLiteral("title"), profiles[i].title);
        s.insert(profileKey + QStringLiteral("type"), profiles[i].type);
        s.insert(profileKey + QStringLiteral("plugins/size"), int(profiles[i].actions.size()));
        for (int j = 0; j < profiles[i].actions.size(); ++j) {
            const QString actionKey = profileKey + QStringLiteral("plugins/%1/").arg(j + 1);
            const QVariantMap& action = profiles[i].actions[j];
            for (auto it = action.cbegin(); it != action.cend(); ++it)
                s.insert(actionKey + it.key(), it.value());
        }
    }
    writeMap(storePath(), s);
}

// One key of an action entry (indexes from 0), as the file holds it now.
inline QVariant storedActionValue(int profile, int action, const QString& key)
{
    return storedMap(storePath())
        .value(QStringLiteral("ProfileGroup/ProfileArray/%1/plugins/%2/%3").arg(profile + 1).arg(action + 1).arg(key));
}

// The ids of a stored profile's actions, in file order.
inline QStringList storedActionIds(int profile)
{
    const QSettings::SettingsMap s = storedMap(storePath());
    const QString base = QStringLiteral("ProfileGroup/ProfileArray/%1/plugins/").arg(profile + 1);
    QStringList ids;
    const int count = s.value(base + QStringLiteral("size")).toInt();
    for (int i = 1; i <= count; ++i)
        ids.append(s.value(base + QStringLiteral("%1/id").arg(i)).toString());
    return ids;
}

inline QJsonObject storedPayload(int profile, int action)
{
    return QJsonDocument::fromJson(storedActionValue(profile, action, QStringLiteral("payload")).toByteArray()).object();
}

inline QVariant storedValue(const QString& key)
{
    return storedMap(storePath()).value(key);
}

inline QByteArray storeBytes()
{
    return writtenBytes(storePath());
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

// Stored groups that contain each other: g1 and g2 name each other as their
// group, and a second record under the id g1 stands on the top level.
inline QList<QVariantMap> loopedGroups()
{
    return {action(QStringLiteral("g1"), QStringLiteral("c.group")),
            action(QStringLiteral("g2"), QStringLiteral("c.group"), QStringLiteral("widget"), QStringLiteral("g1")),
            action(QStringLiteral("g1"), QStringLiteral("c.group"), QStringLiteral("widget"), QStringLiteral("g2")),
            action(QStringLiteral("m"), QStringLiteral("c.m"), QStringLiteral("widget"), QStringLiteral("g2"))};
}

// d0 on the top level, each d<i> inside d<i-1>, down to d<depth>.
inline QList<QVariantMap> groupChain(int depth)
{
    QList<QVariantMap> chain{action(QStringLiteral("d0"), QStringLiteral("c.group"))};
    for (int i = 1; i <= depth; ++i)
        chain.append(action(QStringLiteral("d%1").arg(i), QStringLiteral("c.group"), QStringLiteral("widget"),
                            QStringLiteral("d%1").arg(i - 1)));
    return chain;
}

// An empty picture in the icon folder that no profile names.
inline QString unusedPicture()
{
    OrvPaths::ensure(OrvPaths::ConfigIcons);
    const QString path = OrvPaths::filePath(OrvPaths::ConfigIcons, QStringLiteral("unused.png"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    return path;
}

// A temporary home, a recording plug-in system and an initialised controller.
struct Setup
{
    QTemporaryDir home;
    std::shared_ptr<RecordingPluginSystem> plugins = std::make_shared<RecordingPluginSystem>();
    std::unique_ptr<KxProfileController> controller;

    Setup() { useTemporaryHome(home); }
    // The controller's last saves land before the home goes.
    ~Setup()
    {
        controller.reset();
        waitForStores();
    }

    // Creates (or re-creates) the controller and loads the store file,
    // without placing the current profile (and so without a first run).
    KxProfileController& start(KxDeviceType type = DEVICE_ZD77)
    {
        controller.reset();
        controller = std::make_unique<KxProfileController>();
        controller->init(plugins, type);
        store()->loadAllProfiles();
        return *controller;
    }

    // The same as the hub starts it: loaded, and the current profile placed.
    KxProfileController& startActive(KxDeviceType type = DEVICE_ZD77)
    {
        controller.reset();
        controller = std::make_unique<KxProfileController>();
        controller->init(plugins, type);
        controller->loadActiveHotkeyProfile();
        return *controller;
    }

    HotkeyProfileController* store() const { return controller->findChild<HotkeyProfileController*>(); }

    QJsonObject run(const QString& task, const QJsonObject& param = QJsonObject())
    {
        QJsonObject result;
        controller->executeTask(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("param"), param}}, result);
        return result;
    }
};

} // namespace HotkeyStoreFixture
