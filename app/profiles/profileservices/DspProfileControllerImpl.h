#pragma once
// Private part of the DSP profile store, shared by its source files.

#include "profiles/profileservices/DspProfileController.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class PackHelper;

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
};
