#pragma once

#include "profiles/profileservices/DspProfileInfo.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

// The store of the microphone DSP profiles. Profiles live in memory and in
// the settings file "KxDspProfiles.plist" of the configuration folder
// (rewritten whole on each change). An update of a profile's content (an
// effect editor's slider step, many a second) is written once the updates
// pause for kSaveQuietMs, and at most kSaveLongestMs after the first unsaved
// one, on the store writer's thread; every other change, and the
// store's end, writes at once (after any write still running). Device icons chosen by the user are
// copied into "dsp_icon" beside it. New profiles take the effect values of
// the default profile resource. The store never makes a profile by itself.
//
// Export and import of archives run through an archive packer and end with
// one `finished` each; the packer delivers its completions on this store's
// thread, and while one archive operation runs another is refused with a
// warning and no event.
class DspProfileController : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kArchiveSuffix = "corvalenAppDsp";
    static constexpr const char* kIconFolder = "dsp_icon";
    static constexpr int kSaveQuietMs = 1000;
    static constexpr int kSaveLongestMs = 4000;

    DspProfileController();
    ~DspProfileController() override;

    static QString storeFilePath();

    bool init();
    void loadAllProfiles();
    // Writes the store file now (on this thread), with the updates not yet
    // written; waits for a write still running first.
    void saveAllProfiles();
    // Writes an update not yet written now and closes the store: nothing
    // writes the file afterwards (the quiet timer, the destructor). For a
    // store that another one reads next; a second call does nothing.
    void close();

    bool exist(const QString& id) const;
    DspProfilePrivate::DspProfileInfo* find(const QString& id) const;
    void list(QJsonObject& reply) const;
    void getProfile(const QString& id, QJsonObject& reply) const;
    bool exportProfile(const QString& id, QJsonObject& reply) const;

    // `id` in and out: an empty one gets a new id.
    bool create(QString& id, const QJsonObject& param);
    bool copy(const QString& sourceId, QString& newId, const QJsonObject& param);
    // Looks the profile up by `id`, or by the content's "id" when `id` is
    // empty, and applies the content to it; written soon (above).
    bool update(const QString& id, const QJsonObject& content);
    bool remove(const QString& id);
    // Makes a stored profile the recent one; an unknown id is refused.
    bool switchProfile(const QString& id);
    QString getRecentUsedId() const;
    bool importProfile(QString& id, const QJsonObject& content);
    bool importProfile(QString& id, const QString& path);
    bool exportProfile(const QString& id, const QString& path) const;
    std::unique_ptr<DspProfilePrivate::DspProfileInfo> loadDefault() const;
    // Copies the image into the icon folder and makes it the profile's icon;
    // `image` comes back as the copy's file name.
    bool setProfileDeviceIcon(const QString& id, QString& image);
    void clean();

    // Puts the requested effect values back to the default profile's.
    bool resetEffect(const QString& id, const QJsonObject& request, QJsonObject& reply);
    // The profile becomes the default profile, keeping its id and title.
    bool restore(const QString& id);
    void exportZip(const QString& id, const QString& destination, QJsonObject& reply);
    void importZip(const QString& path, QJsonObject& reply);

    int profileCount() const;

signals:
    void finished(const QJsonObject& event);

public:
    class Impl;

private:
    std::unique_ptr<Impl> d;
};
