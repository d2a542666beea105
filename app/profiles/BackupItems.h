#pragma once
// What a settings backup holds and the file steps that the backup and the
// rollback share. Items are matched by name, case-sensitively, among the
// entries directly inside a folder (hidden entries are not listed):
//   item folders  "icon", "knob_profiles", "dsp_icon", "dlls"  (only the files
//                 directly inside them travel; nested folders do not)
//   item files    the seven settings files below, and any file whose name
//                 contains "back_ground" (the screen background images)

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace BackupItems {

inline const QStringList& itemFolders()
{
    static const QStringList names = {QStringLiteral("icon"), QStringLiteral("knob_profiles"),
                                      QStringLiteral("dsp_icon"), QStringLiteral("dlls")};
    return names;
}

inline const QStringList& itemFiles()
{
    static const QStringList names = {
        QStringLiteral("KxHotkeyProfiles.plist"),     QStringLiteral("KxMixerProfiles.plist"),
        QStringLiteral("CommonSetting.plist"),        QStringLiteral("VANTOR_Configuration.plist"),
        QStringLiteral("SpotifyConfiguration.plist"), QStringLiteral("KxDspProfiles.plist"),
        QStringLiteral("WidgetStoreConfiguration")};
    return names;
}

inline const QString kBackgroundMarker = QStringLiteral("back_ground");

bool isItemFolder(const QString& name);
bool isItemFile(const QString& name);

// The configuration folder (source of a backup, target of a rollback) and the
// backup root (application-data folder + "/backupHistory").
QString configFolder();
QString backupRoot();
// root + "/" + the slot padded to two digits ("00" … "04").
QString slotFolder(const QString& root, int slot);

// Names of the item sub-folders and item files directly inside `folder`.
QStringList listItemFolders(const QString& folder);
QStringList listItemFiles(const QString& folder);

// Copies `from` to `to`, which must not exist yet, reading it whole: false
// (and nothing left at `to`) when the source cannot be read completely or the
// target not written.
bool copyFileChecked(const QString& from, const QString& to);

// Copies the items of `from` (item files, and the files directly inside the
// item folders) into `to`. False at the first copy that fails.
bool copyItems(const QString& from, const QString& to, const char* logTag);

// Moves a file or a folder; across file systems by copying the whole tree,
// checking it and then removing the source. False when nothing was moved
// (the source is then unchanged and nothing is left at `to`), or, rarely,
// when the whole copy is at `to` but the source could not be removed whole.
bool moveEntry(const QString& from, const QString& to);

} // namespace BackupItems
