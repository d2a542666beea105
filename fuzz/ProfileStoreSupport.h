#pragma once
// Shared by the targets of the hot-key profile store: a profile service over a
// recording plug-in system, its tasks, and a snapshot of every profile with
// its actions as the router answers for them.

#include "FuzzSupport.h"
#include "OrvStoreWriter.h"
#include "RecordingPluginSystem.h"

#include "OrvPaths.h"
#include "constants/KxProfileTasks.h"
#include "profiles/profileservices/KxProfileController.h"
#include "settings/OrvPlistFormat.h"
#include "settings/OrvStoreFiles.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>

#include <memory>

namespace ProfileStoreSupport {

inline QJsonObject run(KxProfileController& controller, const QString& task, const QJsonObject& param = {})
{
    QJsonObject result;
    controller.executeTask(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("param"), param}}, result);
    return result;
}

// Every profile with its actions, then the recently used one.
inline QJsonArray snapshot(KxProfileController& controller)
{
    QJsonArray out;
    const QJsonArray profiles =
        run(controller, KxProfileTasks::kQueryProfiles).value(QStringLiteral("success")).toArray();
    for (const QJsonValue& p : profiles) {
        out.append(p);
        out.append(run(controller, KxProfileTasks::kQueryProfileContent,
                       {{QStringLiteral("id"), p.toObject().value(QStringLiteral("id")).toString()}}));
    }
    out.append(run(controller, KxProfileTasks::kQueryRecentUsedHotkeyProfile));
    return out;
}

// Stops the run when the store read back differs from what was saved,
// showing both.
inline void checkReadBack(const QJsonArray& saved, QJsonArray loaded)
{
    // A store whose recently used profile is none of its profiles (after its
    // first run) starts on its default profile when it is read again.
    const auto recentId = [](const QJsonArray& a) {
        return a.last().toObject().value(QStringLiteral("success")).toObject().value(QStringLiteral("id")).toString();
    };
    QStringList ids;
    for (qsizetype i = 0; i + 1 < saved.size(); i += 2)
        ids.append(saved.at(i).toObject().value(QStringLiteral("id")).toString());
    if (!saved.isEmpty() && !loaded.isEmpty() && !ids.contains(recentId(saved)))
        loaded.replace(loaded.size() - 1, saved.last());
    if (saved == loaded)
        return;
    fprintf(stderr, "saved:  %s\nloaded: %s\n", QJsonDocument(saved).toJson(QJsonDocument::Compact).constData(),
            QJsonDocument(loaded).toJson(QJsonDocument::Compact).constData());
    FuzzSupport::check(false, "the store reads back as it was saved");
}

// Handles events until `done` or the bound; false when the bound passed.
// Sleeps between events (a worker's report wakes it): polling took the core
// the worker thread needed.
template <typename Done>
bool waitFor(Done done, int ms)
{
    const QDeadlineTimer deadline(ms);
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Reads the hot-key store from its file in the configuration folder and
// places its current profile, as a start does. A store without profiles
// starts with its first run, which imports the shipped profiles in the
// background (its work folder shows in the temporary folder): that import is
// waited for, so that it cannot race what follows.
inline void loadHotkeyStore(KxProfileController& controller)
{
    bool imported = false;
    const auto connection =
        QObject::connect(&controller, &KxProfileController::finished, [&imported](const QJsonObject& report) {
            if (report.value(QStringLiteral("task")).toString() == KxProfileTasks::kImportHotkeyProfile)
                imported = true;
        });
    controller.loadActiveHotkeyProfile();
    const QDir temp(OrvPaths::path(OrvPaths::Temp));
    if (temp.exists() && !temp.isEmpty() && !waitFor([&imported] { return imported; }, 30000)) {
        fprintf(stderr, "in the temporary folder: %s\n",
                qPrintable(temp.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ')));
        FuzzSupport::check(false, "the first run ends within 30 s");
    }
    QObject::disconnect(connection);
}

// A profile service on the store files in the configuration folder, over
// `plugins` (a new recording plug-in system when none is given).
inline std::unique_ptr<KxProfileController> start(std::shared_ptr<RecordingPluginSystem> plugins = {})
{
    auto controller = std::make_unique<KxProfileController>();
    controller->init(plugins ? std::move(plugins) : std::make_shared<RecordingPluginSystem>(), DEVICE_ZD77);
    loadHotkeyStore(*controller);
    return controller;
}

// Puts a store file in place as another program would: after the program's
// own writes, and by a rename, so that the program sees another file (an
// overwrite in place within one tick of the file system's clock, of the same
// size, would look unchanged).
inline void writeStoreFile(const QString& name, const QByteArray& bytes)
{
    OrvStoreWriter::waitForWrites(30000);
    FuzzSupport::check(FuzzSupport::renameInPlace(OrvPaths::filePath(OrvPaths::Config, name), bytes),
                       "a store file is written");
}

// Writes a hot-key store with one profile, so that the hot-key store does not
// start with its first run (which imports the shipped profiles).
inline void writeHotkeyStoreWithOneProfile()
{
    const QSettings::SettingsMap store{{QStringLiteral("App Info/HotkeyProfileVersion"), 103},
                                       {QStringLiteral("App Info/RecentUsedHotkeyProfileId"), QStringLiteral("p1")},
                                       {QStringLiteral("ProfileGroup/ProfileArray/size"), 1},
                                       {QStringLiteral("ProfileGroup/ProfileArray/1/profile_id"), QStringLiteral("p1")},
                                       {QStringLiteral("ProfileGroup/ProfileArray/1/title"), QStringLiteral("One")},
                                       {QStringLiteral("ProfileGroup/ProfileArray/1/plugins/size"), 0}};
    OrvPaths::ensure(OrvPaths::Config);
    writeStoreFile(QStringLiteral("KxHotkeyProfiles.plist"), OrvPlistFormat::serialize(store));
}

// Empties the folders the store uses.
inline void clearFolders()
{
    // After the writes of the input before: none lands in the emptied folders.
    OrvStoreWriter::waitForWrites(30000);
    for (OrvPaths::Folder f : {OrvPaths::Config, OrvPaths::Data, OrvPaths::Temp})
        QDir(OrvPaths::path(f)).removeRecursively();
    OrvPaths::ensure(OrvPaths::Config);
}

// The named store files (in the configuration folder) as a profile service
// leaves them after a start and quit on a hot-key store with one profile,
// the mixer's and DSP's first start done. Written back before each input
// (writeFiles), they are read at the input's starts and not rewritten.
// A store that stays without a file is left out.
inline QMap<QString, QByteArray> startedStoreFiles(const QStringList& names)
{
    clearFolders();
    writeHotkeyStoreWithOneProfile();
    start().reset();
    OrvStoreWriter::waitForWrites(30000);
    QMap<QString, QByteArray> out;
    for (const QString& name : names) {
        // A store that a first start leaves empty has no file.
        QFile file(OrvPaths::filePath(OrvPaths::Config, name));
        if (file.open(QIODevice::ReadOnly))
            out.insert(name, file.readAll());
    }
    return out;
}

inline void writeFiles(const QMap<QString, QByteArray>& files)
{
    OrvPaths::ensure(OrvPaths::Config);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeStoreFile(it.key(), it.value());
}

// The store files on the disk hold the stores' newest contents, once the
// store writer has written them: what the program keeps in memory and reads
// back is what a next start reads from the file (compared in the writer's
// form: a file the program only read keeps the input's own spelling). The
// comparison costs a parse and two writes of the content, so it is made for
// one file in four, chosen by the file's bytes (an input found failing fails
// again when it is run once more).
inline void checkFilesHoldTheNewest(const QStringList& names)
{
    FuzzSupport::check(OrvStoreWriter::waitForWrites(30000), "the store writer ends within 30 s");
    for (const QString& name : names) {
        const QString path = OrvPaths::filePath(OrvPaths::Config, name);
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (qHash(bytes) % 4 != 0)
            continue;
        const OrvStoreFiles::Content newest = OrvStoreFiles::read(path);
        if (newest.state != OrvStoreFiles::State::Read)
            continue;
        // An empty file is an empty store, as the program reads it.
        QSettings::SettingsMap onDisk;
        FuzzSupport::check((bytes.isEmpty() || OrvPlistFormat::parse(bytes, onDisk))
                               && OrvPlistFormat::serialize(onDisk) == OrvPlistFormat::serialize(newest.map),
                           "a store's file holds its newest content");
    }
}

} // namespace ProfileStoreSupport
