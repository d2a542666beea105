// The mixer and DSP profile stores: their files "KxMixerProfiles.plist" and
// "KxDspProfiles.plist" (written by this or an older version, or copied from
// another machine) are read, one profile task of the command server runs, and
// the stores are read again by a new profile service: they must show the same
// profiles with the same content, and a third reading the same again, recent
// profiles included (a store's first start keeps its recent profile in memory
// only), when the second changed the files. The input is the mixer store,
// then (after lines "--8<--") the DSP store and the task object.
//
// The task runs on a whole profile service; the readings after it are the
// mixer and DSP stores' own, made and loaded as a service makes them at its
// start (the hot-key store of a service plays no part in them). An input
// without a task object starts the mixer and DSP stores alone: that is all of
// a service's start that reads them, and its readings go through the same
// stores' answers.

#include "ProfileStoreSupport.h"
#include "StoresSupport.h"
#include "TestHome.h"

#include "profiles/profileservices/DspProfileController.h"
#include "profiles/profileservices/MixerProfileController.h"

#include <QtCore/QJsonDocument>

using namespace ProfileStoreSupport;

namespace {

// Every profile of both stores with its content, and the recent ones when
// asked; `query(task, param)` answers a profile task.
template <typename Query>
QJsonArray storesSnapshot(Query query, bool withRecent)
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
        const QJsonObject list = query(store.list, QJsonObject());
        out.append(list);
        for (const QJsonValue& p : list.value(QStringLiteral("success")).toArray())
            out.append(query(store.content,
                             QJsonObject{{QStringLiteral("id"), p.toObject().value(QStringLiteral("id")).toString()}}));
        if (withRecent)
            out.append(query(store.recent, QJsonObject()));
    }
    return out;
}

QJsonArray storesSnapshot(KxProfileController& controller, bool withRecent)
{
    return storesSnapshot(
        [&controller](const QString& task, const QJsonObject& param) { return run(controller, task, param); },
        withRecent);
}

// The mixer and DSP stores as a profile service makes and loads them at its
// start, answering the queries of the snapshot as the service routes them.
struct Stores
{
    MixerProfileController mixer;
    DspProfileController dsp;

    Stores() { FuzzSupport::check(mixer.init(QJsonObject()) && dsp.init(), "the mixer and DSP stores start"); }

    QJsonObject query(const QString& task, const QJsonObject& param)
    {
        using namespace KxProfileTasks;
        const QString id = param.value(QStringLiteral("id")).toString();
        QJsonObject result{{QStringLiteral("task"), task}};
        if (task == kQueryMixerProfiles)
            mixer.queryProfileList(result);
        else if (task == kQueryMixerProfileContent && id.isEmpty())
            result.insert(QStringLiteral("error"), QStringLiteral("The profile id is empty !!"));
        else if (task == kQueryMixerProfileContent)
            mixer.queryProfileContent(id, result);
        else if (task == kQueryRecentUsedMixerProfile)
            mixer.queryRecentProfile(result);
        else if (task == kQueryDspProfiles)
            dsp.list(result);
        else if (task == kQueryDspContent)
            dsp.getProfile(id, result);
        else if (task == kQueryDspRecent)
            result.insert(QStringLiteral("success"), dsp.getRecentUsedId());
        else
            FuzzSupport::check(false, "a snapshot asks the stores only what they answer");
        return result;
    }

    QJsonArray snapshot(bool withRecent)
    {
        return storesSnapshot([this](const QString& task, const QJsonObject& param) { return query(task, param); },
                              withRecent);
    }
};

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
    writeStoreFile(name, bytes);
}

// Both store files' bytes, one after the other (a missing file is empty).
QByteArray storeFiles()
{
    OrvStoreWriter::waitForWrites(30000);
    QByteArray out;
    for (const QString& name : {QStringLiteral("KxMixerProfiles.plist"), QStringLiteral("KxDspProfiles.plist")}) {
        QFile file(OrvPaths::filePath(OrvPaths::Config, name));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        out += QByteArray::number(bytes.size()) + ':' + bytes;
    }
    return out;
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
    const StoresSupport::EndWithInput storesEnd;
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 3);
    clearFolders();
    writeFiles(hotkeyStore);
    writeFile(QStringLiteral("KxMixerProfiles.plist"), parts.at(0));
    writeFile(QStringLiteral("KxDspProfiles.plist"), parts.at(1));

    QJsonArray saved;
    const QJsonDocument task = QJsonDocument::fromJson(parts.at(2));
    if (task.isObject()) {
        auto controller = start();
        QJsonObject result;
        controller->executeTask(task.object(), result);
        saved = storesSnapshot(*controller, false);
    } else {
        // No task: the first reading is the one a service's start makes.
        Stores stores;
        saved = stores.snapshot(false);
    }
    const QByteArray before = storeFiles();
    QJsonArray second;
    {
        Stores stores;
        compare(saved, stores.snapshot(false));
        second = stores.snapshot(true);
    }
    // Files the program wrote hold what it keeps of them (a file it only
    // read is the input, read as the snapshots show).
    const QByteArray after = storeFiles();
    const QByteArray inputs = QByteArray::number(parts.at(0).size()) + ':' + parts.at(0)
                              + QByteArray::number(parts.at(1).size()) + ':' + parts.at(1);
    if (after != inputs)
        checkFilesHoldTheNewest({QStringLiteral("KxMixerProfiles.plist"), QStringLiteral("KxDspProfiles.plist")});
    // A reading is made from the files' bytes alone: when the second left
    // them as it found them, a third would read what it read.
    if (after != before) {
        Stores stores;
        compare(second, stores.snapshot(true));
    }
    return 0;
}
