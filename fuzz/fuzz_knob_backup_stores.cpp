// The knob profile store and the backup history: the list file
// "knobprofilelist.plist" and one content file (written by this or an older
// version, or copied from another machine) are read, one knob request runs,
// and a new store reads the folder again: it must show the same profiles,
// ids and knobs. Then the backup history "kxBackupHistory.json" is read, a
// backup is made, and the history must record it. The input is the list file,
// then (after lines "--8<--") the content file of profile "p1", the request
// and the history.

#include "FuzzSupport.h"
#include "OrvStoreWriter.h"
#include "StoresSupport.h"
#include "TestHome.h"

#include "OrvPaths.h"
#include "profiles/BackupKxSettings.h"
#include "profiles/profileservices/KnobProfileSystem.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

namespace {

QString configDir()
{
    return OrvPaths::path(OrvPaths::Config);
}

// Put in place as another program would: after the program's own writes,
// and by a rename (the program then sees another file).
void writeFile(const QString& path, const QByteArray& bytes)
{
    OrvStoreWriter::waitForWrites(30000);
    QDir().mkpath(QFileInfo(path).path());
    FuzzSupport::check(FuzzSupport::renameInPlace(path, bytes), "an input file is written");
}

QJsonArray snapshot(KnobProfileSystem& store)
{
    QJsonArray out{store.defaultProfileId(), store.recentProfileId()};
    for (const auto& entry : store.profileList()) {
        out.append(QJsonArray{entry.first, entry.second});
        QJsonObject reply;
        store.dispathTask({{QStringLiteral("method"), QStringLiteral("knob.query.knobs")},
                           {QStringLiteral("params"), QJsonObject{{QStringLiteral("profile_id"), entry.first}}}},
                          reply);
        out.append(reply);
    }
    return out;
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
    const StoresSupport::EndWithInput storesEnd;
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 4);
    OrvStoreWriter::waitForWrites(30000);
    for (OrvPaths::Folder f : {OrvPaths::Config, OrvPaths::Data})
        QDir(OrvPaths::path(f)).removeRecursively();
    const QString folder = configDir() + QStringLiteral("/knob_profiles/");
    writeFile(folder + QStringLiteral("knobprofilelist.plist"), parts.at(0));
    writeFile(folder + QStringLiteral("p1.plist"), parts.at(1));

    QJsonArray saved;
    {
        KnobProfileSystem store(configDir());
        store.init();
        const QJsonDocument request = QJsonDocument::fromJson(parts.at(2));
        QJsonObject reply;
        store.dispathTask(request.object(), reply);
        saved = snapshot(store);
    }
    OrvStoreWriter::waitForWrites(30000);
    {
        KnobProfileSystem store(configDir());
        store.init();
        const QJsonArray loaded = snapshot(store);
        if (loaded != saved) {
            fprintf(stderr, "saved:  %s\nloaded: %s\n", QJsonDocument(saved).toJson(QJsonDocument::Compact).constData(),
                    QJsonDocument(loaded).toJson(QJsonDocument::Compact).constData());
            FuzzSupport::check(false, "the knob store reads back as it was saved");
        }
    }

    writeFile(OrvPaths::path(OrvPaths::Data) + QStringLiteral("/backupHistory/kxBackupHistory.json"), parts.at(3));
    BackupKxSettings backup;
    backup.queryBackupHistory();
    backup.queryBackupDate(backup.queryRecentBackupSlot());
    const int slot = int(size % BackupKxSettings::kSlotCount);
    FuzzSupport::check(backup.backupInSlot(slot), "a backup is made");
    static const QRegularExpression form(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}(am|pm)$"));
    FuzzSupport::check(form.match(backup.queryBackupDate(slot)).hasMatch(), "the backup's date is recorded");
    FuzzSupport::check(backup.queryRecentBackupSlot() == slot, "the backup is the recent one");
    return 0;
}
