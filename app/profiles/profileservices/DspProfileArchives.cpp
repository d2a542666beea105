// The DSP profile store: effect resets, restore to the default profile, and
// export and import of archives.
#include "profiles/profileservices/DspProfileController.h"

#include "profiles/profileservices/DspProfileControllerImpl.h"
#include "profiles/profileservices/PackHelper.h"
#include "profiles/profileservices/ProfilesLog.h"
#include "profiles/profileservices/StoreFiles.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QMetaObject>

using DspProfilePrivate::DspProfileInfo;

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kError = QStringLiteral("error");
// Name of the archive inside the packer's work folder; the name the user sees is settled in
// finishExport().
const QString kExportArchive = QStringLiteral("cv-export-dsp.zip");

// Accepts 0 up to size - 1, so an empty list accepts nothing. With four presets, 3 passes while 4
// and -1 do not.
template <typename List>
bool inside(const List& list, int index)
{
    return index >= 0 && index < list.size();
}

} // namespace

// Each key in the request is handled on its own, so one call can reset several effects, and the
// reply collects the restored values. An index out of range is logged and left out of the reply,
// but the call still returns true; false means that the id is unknown.
bool DspProfileController::resetEffect(const QString& id, const QJsonObject& request, QJsonObject& reply)
{
    DspProfileInfo* profile = find(id);
    if (!profile)
        return false;
    const auto defaults = loadDefault();
    const auto skipped = [&id](const char* key, int index) {
        qCWarning(lcProfiles).noquote() << "[DspProfileController][resetEffect] no" << key << index << "in" << id;
    };

    // The presence of the key is what counts here; its value is not read.
    if (request.contains(QStringLiteral("echo"))) {
        profile->echo = defaults->echo;
        reply.insert(QStringLiteral("echo"), DspProfilePrivate::echoToJson(profile->echo));
    }
    if (request.contains(QStringLiteral("reverb"))) {
        const int i = request.value(QStringLiteral("reverb")).toInt();
        // Both lists are checked because a stored profile may hold fewer presets than the default
        // one.
        if (inside(defaults->reverbPresets, i) && inside(profile->reverbPresets, i)) {
            profile->reverbPresets[i] = defaults->reverbPresets.at(i);
            reply.insert(QStringLiteral("reverb"), DspProfilePrivate::reverbToJson(profile->reverbPresets.at(i)));
        } else {
            skipped("reverb preset", i);
        }
    }
    if (request.contains(QStringLiteral("noiseGate"))) {
        profile->noiseGate = defaults->noiseGate;
        reply.insert(QStringLiteral("noiseGate"), DspProfilePrivate::noiseGateToJson(profile->noiseGate));
    }
    if (request.contains(QStringLiteral("drc"))) {
        const int i = request.value(QStringLiteral("drc")).toInt();
        if (inside(defaults->drcStages, i) && inside(profile->drcStages, i)) {
            profile->drcStages[i] = defaults->drcStages.at(i);
            reply.insert(QStringLiteral("drc"), DspProfilePrivate::drcToJson(profile->drcStages.at(i)));
        } else {
            skipped("compressor stage", i);
        }
    }
    if (request.contains(QStringLiteral("drcGain"))) {
        profile->drcGain = defaults->drcGain;
        reply.insert(QStringLiteral("drcGain"), profile->drcGain);
    }
    if (request.contains(QStringLiteral("equalizer"))) {
        const QJsonValue eq = request.value(QStringLiteral("equalizer"));
        // The request has two shapes. An object such as {"index": 0, "band": 7} resets one band
        // and is answered under "band"; a plain number resets a whole preset and is answered under
        // "equalizer".
        if (eq.isObject()) {
            const int p = eq.toObject().value(QStringLiteral("index")).toInt();
            const int b = eq.toObject().value(QStringLiteral("band")).toInt();
            // The order matters: at(p) may run only after p has been checked against both preset
            // lists.
            const bool known = inside(defaults->eqPresets, p) && inside(profile->eqPresets, p) &&
                               inside(defaults->eqPresets.at(p), b) && inside(profile->eqPresets.at(p), b);
            if (known) {
                profile->eqPresets[p][b] = defaults->eqPresets.at(p).at(b);
                reply.insert(QStringLiteral("band"), DspProfilePrivate::bandToJson(profile->eqPresets.at(p).at(b)));
            } else {
                qCCritical(lcProfiles).noquote() << "DspProfileController::reset invalid band" << p << b;
            }
        } else {
            const int p = eq.toInt();
            if (inside(defaults->eqPresets, p) && inside(profile->eqPresets, p)) {
                // Covers the bands both presets have. If the stored preset has two bands and the
                // default eight, two are reset and none are added.
                const int n = std::min(defaults->eqPresets.at(p).size(), profile->eqPresets.at(p).size());
                QJsonArray bands;
                for (int b = 0; b < n; ++b) {
                    profile->eqPresets[p][b] = defaults->eqPresets.at(p).at(b);
                    bands.append(DspProfilePrivate::bandToJson(profile->eqPresets.at(p).at(b)));
                }
                reply.insert(QStringLiteral("equalizer"), bands);
            } else {
                skipped("equaliser preset", p);
            }
        }
    }
    if (request.contains(QStringLiteral("mic"))) {
        // The gains are copied one by one so that the microphone type of the profile stays as it
        // is.
        profile->mic.xlrGain = defaults->mic.xlrGain;
        profile->mic.gain48v = defaults->mic.gain48v;
        profile->mic.gain63mm = defaults->mic.gain63mm;
        reply.insert(QStringLiteral("mic"), QJsonObject{{QStringLiteral("xlr"), profile->mic.xlrGain},
                                                        {QStringLiteral("48v"), profile->mic.gain48v},
                                                        {QStringLiteral("63mm"), profile->mic.gain63mm}});
    }
    // Saved once after all requested effects, not once for each of them.
    saveAllProfiles();
    return true;
}

// Puts the default content into an existing profile, which keeps its id and title. An unknown id
// or a refused update returns false before anything is saved here.
bool DspProfileController::restore(const QString& id)
{
    DspProfileInfo* profile = find(id);
    if (!profile)
        return false;
    // Copied before update() applies the default document, and put back afterwards.
    const QString title = profile->title;
    if (!update(id, DspProfilePrivate::toJson(*loadDefault())))
        return false;
    profile->title = title;
    saveAllProfiles();
    d->cleanUnusedImages();
    return true;
}

// Export and import share one packer, one event base and one busy flag, so a single operation can
// run at a time. A refused caller returns at once, with its reply unchanged and no finished
// signal.
bool DspProfileController::Impl::archiveRunning(const QString& path) const
{
    if (!archiveBusy)
        return false;
    qCWarning(lcProfiles).noquote() << "[DspProfileController] an archive operation is running; refused" << path;
    return true;
}

// The work is asynchronous: the packer prepares the files, zips them, and finishExport() hands the
// archive to the store writer. The outcome arrives through finished; reply itself changes only for
// an unknown id, which is answered at once with 404.
void DspProfileController::exportZip(const QString& id, const QString& destination, QJsonObject& reply)
{
    const DspProfileInfo* profile = find(id);
    if (!profile) {
        reply.insert(kError, 404);
        emit finished(reply);
        return;
    }
    if (d->archiveRunning(destination))
        return;
    const QJsonObject content = DspProfilePrivate::toJson(*profile);
    qCDebug(lcProfiles).noquote() << "DspProfileController::exportZip" << destination << content;
    // Set before the packer is assigned, since replacing the packer during a run would destroy the
    // one still working.
    d->archiveBusy = true;
    // A copy, because the caller's reply may be gone when the answer is ready. Whatever the caller
    // had put into it comes back in the event.
    d->eventBase = reply;
    d->packer = std::make_unique<PackHelper>(PackHelper::Export);
    PackHelper* packer = d->packer.get();
    const QString archive = packer->workFilePath(kExportArchive);
    const QString storeFolder = d->storeRoot();
    packer->prepareProfileExport(
        content, PackHelper::Setup{storeFolder, d->dataFolder, storeFolder, 1},
        [this, packer, archive, destination](const QJsonObject&) {
            // An empty working folder means there is nothing to zip, so exportZip() is not tried.
            const bool started = !packer->workingFolder().isEmpty() &&
                                 packer->exportZip(archive, [this, destination](const QString& written) {
                                     d->finishExport(destination, written);
                                 });
            // A start that failed must still end the operation; otherwise archiveBusy would stay
            // set and later exports and imports would be refused.
            if (!started)
                d->finishExport(destination, QString());
        },
        QLatin1String(kIconFolder));
}

void DspProfileController::Impl::finishExport(const QString& destination, const QString& archive)
{
    QJsonObject event = eventBase;
    const QFileInfo written(archive);
    // An empty path, a missing file and a file of zero bytes all count as a failed export and end
    // in error 500.
    if (!archive.isEmpty() && written.isFile() && written.size() > 0) {
        const QString suffix = QLatin1String(kArchiveSuffix);
        // The suffix is added only when missing, so a destination that already ends with it is
        // used as it is. The comparison is case-sensitive.
        const QString target = destination.endsWith(suffix) ? destination : destination + suffix;
        // Copied by the store writer; the answer comes once the copy is whole.
        StoreFiles::moveCopyLater(archive, target, q, [this, event, target](bool copied) mutable {
            if (copied) {
                event.insert(kSuccess, target);
            } else {
                qCCritical(lcProfiles).noquote() << "[DspProfileController][exportZip] could not write" << target;
                event.insert(kError, 500);
            }
            endArchive(event);
        });
        // The copy callback ends the operation, so falling through would send a second answer.
        return;
    }
    event.insert(kError, 500);
    endArchive(event);
}

void DspProfileController::importZip(const QString& path, QJsonObject& reply)
{
    if (d->archiveRunning(path))
        return;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // The error goes into a copy, so the caller's reply stays unchanged, unlike the 404 in
        // exportZip().
        QJsonObject event = reply;
        event.insert(kError, 404);
        emit finished(event);
        return;
    }
    d->archiveBusy = true;
    d->importRunning = true;
    d->eventBase = reply;
    qCDebug(lcProfiles).noquote() << "DspProfileController::importZip" << path;
    d->packer = std::make_unique<PackHelper>(PackHelper::Import);
    d->packer->importZip(path, [this, path](const QString& folder) { d->finishImport(path, folder); });
}

// Second half of an import: an empty or missing folder means that unpacking failed and gives 404.
// Otherwise the packer reads the profile and importProfile() adds it to the store; a refusal there
// gives 400.
void DspProfileController::Impl::finishImport(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        qCCritical(lcProfiles).noquote() << "Unable to unzip" << folder;
        QJsonObject event = eventBase;
        event.insert(kError, 404);
        endArchive(event);
        return;
    }
    const QString storeFolder = storeRoot();
    packer->postProfileImport(
        PackHelper::Setup{storeFolder, dataFolder, storeFolder, 0},
        [this, path](const QJsonObject& profile) {
            QString id;
            QJsonObject event = eventBase;
            // importProfile() fills in id, which the success event returns together with the path
            // so that the receiver can tell which import it belongs to.
            if (q->importProfile(id, profile))
                event.insert(kSuccess, QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("profileId"), id}});
            else
                event.insert(kError, 400);
            endArchive(event);
        },
        QLatin1String(kIconFolder));
}

// Both operations end here, whether they succeeded or not. The flags are cleared before finished
// is emitted, so a directly connected slot no longer finds an archive operation running.
void DspProfileController::Impl::endArchive(QJsonObject event)
{
    archiveBusy = false;
    importRunning = false;
    // The packer that called us is released once its completion has returned.
    QMetaObject::invokeMethod(
        q,
        [this, done = packer.get()] {
            // The call is queued, so a new operation may have begun by now. Comparing the pointer
            // keeps a newer packer alive, and busy() covers a new one that was allocated at the
            // same address.
            if (packer.get() == done && done && !done->busy())
                packer.reset();
        },
        Qt::QueuedConnection);
    emit q->finished(event);
}
