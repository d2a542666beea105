// The hot-key profile store: its file "KxHotkeyProfiles.plist" (written by
// this or an older version, or copied from another machine) is read, one
// profile task of the command server with its JSON action is run, and the
// store is saved and read again: the second read must show the same profiles
// with the same actions. The input is the file, then (after a line "--8<--")
// the task object.

#include "FuzzSupport.h"
#include "RecordingPluginSystem.h"
#include "TestHome.h"

#include "OrvPaths.h"
#include "constants/KxProfileTasks.h"
#include "profiles/profileservices/KxProfileController.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {

QJsonObject run(KxProfileController& controller, const QString& task, const QJsonObject& param = {})
{
    QJsonObject result;
    controller.executeTask(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("param"), param}}, result);
    return result;
}

// Every profile with its actions, as the router answers for them.
QJsonArray snapshot(KxProfileController& controller)
{
    QJsonArray out;
    const QJsonArray profiles = run(controller, KxProfileTasks::kQueryProfiles).value(QStringLiteral("success")).toArray();
    for (const QJsonValue& p : profiles) {
        const QString id = p.toObject().value(QStringLiteral("id")).toString();
        out.append(p);
        out.append(run(controller, KxProfileTasks::kQueryProfileContent, {{QStringLiteral("id"), id}}));
    }
    out.append(run(controller, KxProfileTasks::kQueryRecentUsedHotkeyProfile));
    return out;
}

std::unique_ptr<KxProfileController> start(const std::shared_ptr<RecordingPluginSystem>& plugins)
{
    auto controller = std::make_unique<KxProfileController>();
    controller->init(plugins, DEVICE_ZD77);
    controller->loadActiveHotkeyProfile();
    return controller;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    useTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 2);
    // A fresh configuration folder: an unreadable file from the last run was
    // moved aside there.
    const QString config = OrvPaths::path(OrvPaths::Config);
    QDir(config).removeRecursively();
    OrvPaths::ensure(OrvPaths::Config);
    {
        QFile file(OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxHotkeyProfiles.plist")));
        FuzzSupport::check(file.open(QIODevice::WriteOnly) && file.write(parts.at(0)) == parts.at(0).size(),
                           "the store file is written");
    }

    auto plugins = std::make_shared<RecordingPluginSystem>();
    QJsonArray saved;
    {
        auto controller = start(plugins);
        const QJsonDocument task = QJsonDocument::fromJson(parts.at(1));
        if (task.isObject()) {
            QJsonObject result;
            controller->executeTask(task.object(), result);
        }
        saved = snapshot(*controller);
        // Destroying the controller saves the store.
    }
    auto controller = start(std::make_shared<RecordingPluginSystem>());
    FuzzSupport::check(snapshot(*controller) == saved, "the store reads back as it was saved");
    return 0;
}
