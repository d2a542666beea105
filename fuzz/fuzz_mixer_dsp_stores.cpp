// The mixer and DSP profile stores: their files "KxMixerProfiles.plist" and
// "KxDspProfiles.plist" (written by this or an older version, or copied from
// another machine) are read, one profile task of the command server runs, and
// the stores are read again by a new profile service: they must show the same
// profiles with the same content, and a third reading the same again, recent
// profiles included (a store's first start keeps its recent profile in memory
// only). The input is the mixer store, then (after lines "--8<--") the DSP
// store and the task object.

#include "ProfileStoreSupport.h"
#include "TestHome.h"

#include <QtCore/QJsonDocument>

using namespace ProfileStoreSupport;

namespace {

// Every profile of both stores with its content, and the recent ones when asked.
QJsonArray storesSnapshot(KxProfileController& controller, bool withRecent)
{
    QJsonArray out;
    const struct
    {
        const QString& list;
        const QString& content;
        const QString& recent;
    } stores[] = {
        {KxProfileTasks::kQueryMixerProfiles, KxProfileTasks::kQueryMixerProfileContent,
         KxProfileTasks::kQueryRecentUsedMixerProfile},
        {KxProfileTasks::kQueryDspProfiles, KxProfileTasks::kQueryDspContent, KxProfileTasks::kQueryDspRecent}};
    for (const auto& store : stores) {
        const QJsonObject list = run(controller, store.list);
        out.append(list);
        for (const QJsonValue& p : list.value(QStringLiteral("success")).toArray())
            out.append(run(controller, store.content,
                           {{QStringLiteral("id"), p.toObject().value(QStringLiteral("id")).toString()}}));
        if (withRecent)
            out.append(run(controller, store.recent));
    }
    return out;
}

void compare(const QJsonArray& saved, const QJsonArray& loaded)
{
    if (loaded == saved)
        return;
    fprintf(stderr, "saved:  %s\nloaded: %s\n", QJsonDocument(saved).toJson(QJsonDocument::Compact).constData(),
            QJsonDocument(loaded).toJson(QJsonDocument::Compact).constData());
    FuzzSupport::check(false, "the stores read back as they were saved");
}

// The hot-key store as a start leaves it.
QMap<QString, QByteArray> hotkeyStore;

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(OrvPaths::filePath(OrvPaths::Config, name));
    FuzzSupport::check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "a store file is written");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    useTemporaryHome();
    hotkeyStore = startedStoreFiles({QStringLiteral("KxHotkeyProfiles.plist")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 3);
    clearFolders();
    writeFiles(hotkeyStore);
    writeFile(QStringLiteral("KxMixerProfiles.plist"), parts.at(0));
    writeFile(QStringLiteral("KxDspProfiles.plist"), parts.at(1));

    QJsonArray saved;
    {
        auto controller = start();
        const QJsonDocument task = QJsonDocument::fromJson(parts.at(2));
        if (task.isObject()) {
            QJsonObject result;
            controller->executeTask(task.object(), result);
        }
        saved = storesSnapshot(*controller, false);
    }
    QJsonArray second;
    {
        auto controller = start();
        compare(saved, storesSnapshot(*controller, false));
        second = storesSnapshot(*controller, true);
    }
    auto controller = start();
    compare(second, storesSnapshot(*controller, true));
    return 0;
}
