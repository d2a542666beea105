// The hot-key profile store: its file "KxHotkeyProfiles.plist" (written by
// this or an older version, or copied from another machine) is read, one
// profile task of the command server with its JSON action is run, and the
// store is saved and read again: the second read must show the same profiles
// with the same actions. The input is the file, then (after a line "--8<--")
// the task object.

#include "ProfileStoreSupport.h"
#include "StoresSupport.h"
#include "TestHome.h"

#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonDocument>

using namespace ProfileStoreSupport;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    useTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const StoresSupport::EndWithInput storesEnd;
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 2);
    // A file that does not read as a store of profiles starts the store's
    // first run (the settings format's own target covers unreadable files).
    QSettings::SettingsMap map;
    if (!OrvPlistFormat::parse(parts.at(0), map) || !map.contains(QStringLiteral("ProfileGroup/ProfileArray/size")))
        return 0;
    clearFolders();
    writeStoreFile(QStringLiteral("KxHotkeyProfiles.plist"), parts.at(0));

    QJsonArray saved;
    {
        auto controller = start();
        const QJsonDocument task = QJsonDocument::fromJson(parts.at(1));
        if (task.isObject()) {
            QJsonObject result;
            controller->executeTask(task.object(), result);
        }
        saved = snapshot(*controller);
        // Destroying the controller saves the store.
    }
    checkFilesHoldTheNewest({QStringLiteral("KxHotkeyProfiles.plist")});
    auto controller = start();
    checkReadBack(saved, snapshot(*controller));
    return 0;
}
