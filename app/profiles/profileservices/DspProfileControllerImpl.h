#pragma once
// Private part of the DSP profile store, shared by its source files.

#include "profiles/profileservices/DspProfileController.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QString>

#include <memory>
#include <vector>

class PackHelper;
class QTimer;

class DspProfileController::Impl
{
public:
    explicit Impl(DspProfileController* owner) : q(owner) {}

    // The folder of the store file (before the first load: where it will be).
    QString storeRoot() const;
    QString iconFolder() const;
    // Deletes the pictures of the icon folder that no profile's icon names.
    void cleanUnusedImages() const;
    // True (with a warning) while an archive operation runs.
    bool archiveRunning(const QString& path) const;
    void endArchive(QJsonObject event);
    void finishExport(const QString& destination, const QString& archive);
    void finishImport(const QString& path, const QString& folder);
    // An update to write soon (see the store's header).
    void scheduleSave();
    // Writes the store as it is now on the writer thread.
    void saveInBackground();
    // False (with the message) when the store file must not be written.
    bool mayWrite(const QString& path);

    DspProfileController* q;
    std::vector<std::unique_ptr<DspProfilePrivate::DspProfileInfo>> profiles;
    QString recentId;
    QString storeFolder;
    QString dataFolder;
    std::unique_ptr<PackHelper> packer;
    bool archiveBusy = false;
    bool importRunning = false;
    QJsonObject eventBase;  // the reply given to the running archive operation
    // The file could not be read in this run: it is never written.
    bool storeFileLocked = false;
    // The writes soon (on the store writer's thread): the quiet timer and the
    // age of the oldest unsaved update.
    QTimer* saveTimer = nullptr;
    QElapsedTimer unsavedSince;
    bool savePending = false;
    // Set by close(): the store's file is another store's from then on.
    bool closed = false;
};
