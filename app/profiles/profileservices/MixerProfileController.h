#pragma once

#include "profiles/profileservices/MixerProfileInfo.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <vector>

class PackHelper;
class OrvSettings;
namespace StoreFiles {
class StoreContent;
}

// The store of the ZD77's hardware-mixer profiles. It keeps every profile in
// memory and in the settings file "KxMixerProfiles.plist" of the
// configuration folder (rewritten whole on each change, by the store writer:
// the caller's thread never waits for the disk, see OrvStoreFiles.h), makes new profiles
// from the default profile resource, and answers the mixer-profile tasks:
// each operation writes {"success": value} or {"error": value} into the
// caller's result object. Export and import run through an archive packer
// and report once through `finished`; the packer delivers its completions on
// this store's thread, and while one archive operation runs a second one is
// refused (warning, no report). The store only keeps values; the callers
// apply them to the device.
class MixerProfileController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kProfileVersion = 100;
    static constexpr const char* kArchiveSuffix = "corvalenAppMixer";

    explicit MixerProfileController(QObject* parent = nullptr);
    ~MixerProfileController() override;

    // The store file's path in the configuration folder.
    static QString storeFilePath();
    // The JSON form of a profile (positions as "deck" and "category").
    static QJsonObject mixerProfileToJson(const MixerProfileInfo& profile);
    // A new record from the JSON form; "id" is taken only when present.
    static std::unique_ptr<MixerProfileInfo> mixerProfileFromJson(const QJsonObject& json);

    // Loads the file; on a first start creates the default profile and makes
    // it recent (in memory). The argument is not read.
    bool init(const QJsonObject& options = {});
    void onLoadProfiles();
    // Makes the profiles the store's newest content and hands the file's
    // write to the store writer; a later change written first replaces it.
    void onSaveProfiles();
    // Closes the store (each change is handed on as it is made): nothing
    // writes the file afterwards. For a store that another one reads next.
    void close() { m_closed = true; }
    std::unique_ptr<OrvSettings> getSettings() const;
    MixerProfileInfo* getProfileInfo(const QString& id) const;

    void createProfileFromScratch(const QJsonObject& param, QJsonObject& result);
    void createProfileWithExisted(const QJsonObject& param, QJsonObject& result);
    void queryProfileList(QJsonObject& result) const;
    void queryProfileContent(const QString& id, QJsonObject& result) const;
    void switchProfile(const QJsonObject& param, QJsonObject& result) const;
    void deleteProfile(const QString& id, QJsonObject& result);
    void queryRecentProfile(QJsonObject& result) const;
    void updateRecentProfile(const QString& id, QJsonObject& result);

    void updateProfileTitle(const QJsonObject& param, QJsonObject& result);
    void updateProfileMicParam(const QJsonObject& param, QJsonObject& result);
    void updateDeckParam(const QJsonObject& param, QJsonObject& result);
    void updateKnobParam(const QJsonObject& param, QJsonObject& result);
    void queryProfileMixerMode(const QString& id, QJsonObject& result) const;
    void updateProfileMixerMode(const QString& id, int mode, QJsonObject& result);
    void queryProfileMixerOutput(const QString& id, QJsonObject& result) const;
    void updateProfileMixerOutput(const QString& id, int output, QJsonObject& result);
    void updateProfileMixerMicTypeGain(const QString& id, int micType, int micXlrGain, int mic48vGain,
                                       int mic63mmGain, QJsonObject& result);

    void exportProfile(const QJsonObject& param, QJsonObject& result);
    void importProfile(const QJsonObject& param, QJsonObject& result);
    bool doImportProfile(const QJsonObject& profile, QString& newId);

    QString recentProfileId() const { return m_recentId; }
    int profileCount() const { return int(m_profiles.size()); }

signals:
    // The reply of an export or import, once per operation.
    void finished(const QJsonObject& event);

private:
    // Replies of the mode, output and microphone gain operations: an empty
    // id, and an id that no profile has (with its critical line).
    static bool emptyIdRefused(const QString& id, QJsonObject& result);
    MixerProfileInfo* profileOrRefusal(const QString& id, const char* operation, QJsonObject& result) const;
    // The deck a deck or knob update names, or none with the refusal written
    // (an unknown profile of a knob update is only logged).
    MixerDeckInfo* addressedDeck(const QJsonObject& param, bool knob, QJsonObject& result);
    // True (with a warning) when an archive operation is still running.
    bool archiveRunning(const QString& path) const;
    void finishExport(const QString& path, const QString& archive);
    void finishImport(const QString& path, const QString& folder);
    void endArchive(const QJsonObject& reply);
    // The store's content; false (with the refusal) when the file must not
    // be written.
    bool storeContent(const QString& path, StoreFiles::StoreContent& content);

    QString m_recentId;
    std::vector<std::unique_ptr<MixerProfileInfo>> m_profiles;
    std::unique_ptr<PackHelper> m_packer;
    bool m_archiveBusy = false;
    QString m_archiveTask;  // task name carried by the running operation's report
    // The file could not be read in this run: it is never written.
    bool m_storeFileLocked = false;
    // Set by close(): the store's file is another store's from then on.
    bool m_closed = false;
};
