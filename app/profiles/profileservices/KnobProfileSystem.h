#pragma once

#include "profiles/profileservices/PluginInfo.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// The ZD44's knob profiles: named sets of knob entries (which action sits on
// which knob position, with which payload). One profile is the default, one
// the active ("recent") profile. The store keeps everything in memory and
// mirrors it into the folder "knob_profiles" of the configuration folder: the
// list file "knobprofilelist.plist" and one "<profile id>.plist" per profile.
// After init() the memory state is authoritative; the files are rewritten from
// it and never read again.
//
// It is driven by named requests {"method", "params"} (dispathTask); the reply
// gets "result", "error" (401 no method, 402 unknown method, 404 unknown
// profile or knob, "" no knob at a position) or, for a few requests, nothing.
//
// Profile ids become file names, so an id that would not make a plain file
// name (empty, ".", "..", a path separator, or the list file's own name) is
// never stored: the loader skips it and the file operations refuse it.
class KnobProfileSystem
{
public:
    using Routine = std::function<void(const QJsonObject& request, QJsonObject& reply)>;

    static constexpr int kStatusOk = 200;
    static constexpr int kProfileVersion = 1;
    static constexpr int kErrorNoMethod = 401;
    static constexpr int kErrorUnknownMethod = 402;
    static constexpr int kErrorNotFound = 404;

    explicit KnobProfileSystem(const QString& configDir);
    ~KnobProfileSystem();

    KnobProfileSystem(const KnobProfileSystem&) = delete;
    KnobProfileSystem& operator=(const KnobProfileSystem&) = delete;

    // Loads the list file and every listed profile, or on a first start (no
    // list file, or one that did not parse) makes the default profile.
    int init();
    int makeDefaultProfile();
    int onLoadProfileContents();
    int onLoadProfileContent(const QString& profileId);
    int onSaveProfileContents();
    QStringList onSaveProfileSettings();
    int onSaveProfileContent(const QString& profileId);
    void eraseProfileContent(const QString& profileId);
    QString getProfileDefaultTitle() const;

    void dispathTask(const QJsonObject& request, QJsonObject& reply);

    // The folder of the store's files, with a trailing separator.
    QString profileFolder() const;
    QString listFilePath() const;
    QString contentFilePath(const QString& profileId) const;
    // True when the id can name a content file.
    static bool isPlainFileId(const QString& profileId);

    QString defaultProfileId() const { return m_defaultProfileId; }
    QString recentProfileId() const { return m_recentProfileId; }
    QList<QPair<QString, QString>> profileList() const { return m_profileList; }

private:
    void makeRoutines();
    QList<PluginInfo>* content(const QString& profileId);
    QList<PluginInfo>* resolvedProfile(const QJsonObject& params);
    bool listed(const QString& profileId) const;

    // Routines, one per task name.
    void queryProfiles(const QJsonObject& params, QJsonObject& reply);
    void queryDefaultProfile(const QJsonObject& params, QJsonObject& reply);
    void queryRecentProfile(const QJsonObject& params, QJsonObject& reply);
    void createProfile(const QJsonObject& params, QJsonObject& reply);
    void updateProfileTitle(const QJsonObject& params, QJsonObject& reply);
    void deleteProfile(const QJsonObject& params, QJsonObject& reply);
    void setActiveProfile(const QJsonObject& params, QJsonObject& reply);
    void duplicateProfile(const QJsonObject& params, QJsonObject& reply);
    void restoreDefaultProfile(const QJsonObject& params, QJsonObject& reply);
    void queryKnobs(const QJsonObject& params, QJsonObject& reply);
    void createKnob(const QJsonObject& params, QJsonObject& reply);
    void deleteKnob(const QJsonObject& params, QJsonObject& reply);
    void updateKnobPos(const QJsonObject& params, QJsonObject& reply);
    void queryKnobIdAt(const QJsonObject& params, QJsonObject& reply);
    void queryKnobPosX(const QJsonObject& params, QJsonObject& reply);
    void queryKnobPayload(const QJsonObject& params, QJsonObject& reply);
    void updateKnobPayload(const QJsonObject& params, QJsonObject& reply);

    // Guards the file writes of onSaveProfileContents (list and contents as
    // one step); nothing else takes it.
    QMutex m_mutex;
    QString m_configDir;
    QMap<QString, Routine> m_routines;
    QString m_defaultProfileId;
    QString m_recentProfileId;
    QList<QPair<QString, QString>> m_profileList;
    QMap<QString, QList<PluginInfo>> m_profileContents;
    // Set when the list file exists but cannot be read: nothing is written
    // over it in this run.
    bool m_readOnly = false;
};
