// Export of one hot-key profile into an archive and import of an archive as a
// new profile. Both run on the packer's worker threads; every completion runs
// on the store's thread, so the profile list and the file change only there.
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "profiles/profileservices/ProfilesLog.h"
#include "profiles/profileservices/StoreFiles.h"

#include "OrvPaths.h"
#include "OrvRegularFile.h"

#include "constants/KxProfileTasks.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace {

const QString kError = QStringLiteral("error");
const QString kSuccess = QStringLiteral("success");
const QString kPath = QStringLiteral("path");
const QString kTask = QStringLiteral("task");
const QString kArchiveSuffix = QStringLiteral("corvalenAppHotkeys");
const QString kExportArchive = QStringLiteral("cv-export-tmp.zip");
const QString kImportArchive = QStringLiteral("cv-import-tmp.zip");
const QString kImageFolder = QStringLiteral("icon");
constexpr int kArchiveProfileVersion = 0;

} // namespace

void HotkeyProfileController::exportProfile(const QString& id, const QString& path)
{
    // The busy flag covers the whole job, from here until finishExport or its copy completion
    // clears it. A call made meanwhile is only logged and emits no finished signal, so callers can
    // ask isArchiveBusy first.
    if (d->m_busy) {
        qCWarning(lcProfiles).noquote() << "HotkeyProfileController: already doing something now. abort" << path;
        return;
    }
    d->m_busy = true;
    qCDebug(lcProfiles).noquote() << "HotkeyProfileController::exportProfile" << id << kExportArchive;
    d->exportProfile(id, kExportArchive, [this, path](const QJsonObject& result) { d->finishExport(path, result); });
}

bool HotkeyProfileController::isArchiveBusy() const
{
    return d->m_busy;
}

void HotkeyProfileController::importProfile(const QString& path)
{
    if (d->m_busy) {
        qCWarning(lcProfiles).noquote() << "HotkeyProfileController: already doing something now. abort" << path;
        return;
    }
    const QFileInfo chosen(path);
    if (path.isEmpty() || !chosen.exists()) {
        qCCritical(lcProfiles).noquote() << "Import Hotkey not exist" << path;
        // Reported before the busy flag is set, so a receiver may start another job from within
        // this signal.
        emit finished(QJsonObject{{kTask, KxProfileTasks::kImportHotkeyProfile}, {kError, 404}});
        return;
    }
    d->m_busy = true;
    // The suffix is the text after the last dot. "a.corvalenAppHotkeys" is copied as
    // cv-import-tmp.zip, while "old.zip" keeps its name and becomes "old.zip.zip".
    const QString copyName =
        chosen.suffix() == kArchiveSuffix ? kImportArchive : chosen.fileName() + QStringLiteral(".zip");
    d->importProfile(path, copyName, [this, path](const QJsonObject& answer) { d->finishImport(path, answer); });
}

PackHelper::Setup HotkeyProfileController::Impl::packSetup(int profileVersion) const
{
    // Before the first load the folders are those the load would take.
    const QString config = m_configFolder.isEmpty() ? OrvPaths::path(OrvPaths::Config) : m_configFolder;
    const QString data = m_dataFolder.isEmpty() ? OrvPaths::path(OrvPaths::Data) : m_dataFolder;
    return PackHelper::Setup{config, data, config, profileVersion};
}

// Hands the running packer over only if it is still the one the caller means, so a late completion
// cannot take away a newer job's packer. The caller decides how long it lives; ignoring the result
// destroys it at once.
std::unique_ptr<PackHelper> HotkeyProfileController::Impl::takePacker(const PackHelper* packer)
{
    if (m_packHelper.get() != packer)
        return nullptr;
    return std::move(m_packHelper);
}

// Runs in two background steps, preparing the content and then zipping it. `done` gets a path or
// an error; the early failures call it before this function returns, the rest later from a
// completion.
void HotkeyProfileController::Impl::exportProfile(const QString& id, const QString& zipName, AnswerDone done)
{
    if (m_packHelper && m_packHelper->busy()) {
        qCWarning(lcProfiles).noquote() << "429 Too Many Requests";
        done(QJsonObject{{kError, QStringLiteral("429 Too Many Requests")}});
        return;
    }
    const HotkeyProfileEntity* profile = findHotkeyProfile(id);
    if (!profile) {
        done(QJsonObject{{kError, QStringLiteral("404 Not Found")}});
        return;
    }
    // The archive names no built-in action; the stored profile keeps its names.
    QJsonObject content = profileContent(*profile, true);
    for (const QString& slot : {QStringLiteral("widget"), QStringLiteral("function_key")}) {
        QJsonArray actions = content.value(slot).toArray();
        for (auto it = actions.begin(); it != actions.end(); ++it) {
            // toObject returns a copy, so the changed action has to be written back into the
            // array, and the array into `content` after the loop.
            QJsonObject action = it->toObject();
            if (!builtInCategory(action.value(QStringLiteral("category")).toString()))
                continue;
            // Empty names are filled in again on import: doImportProfile looks them up by category
            // when either one is missing.
            action.insert(QStringLiteral("packageName"), QString());
            action.insert(QStringLiteral("widgetName"), QString());
            *it = action;
        }
        content.insert(slot, actions);
    }

    m_packHelper = std::make_unique<PackHelper>(PackHelper::Export);
    PackHelper* packer = m_packHelper.get();
    if (packer->workingFolder().isEmpty()) {
        // The result is dropped on purpose, which ends the unused packer and leaves m_packHelper
        // empty for the next job.
        takePacker(packer);
        done(QJsonObject{{kError, QStringLiteral("No working folder")}});
        return;
    }
    const QString archive = packer->workFilePath(zipName);
    const auto zipped = [this, packer, done](const QString& written) {
        // The archive lies in the packer's folder: the packer ends after
        // `done`, or once the archive is copied when `done` handed the copy on.
        m_exportPacker = takePacker(packer);
        done(QJsonObject{{kPath, written}});
        // finishExport sets this flag before it returns when a copy is still to be made, so the
        // check right after `done` knows whether the archive in the packer's folder is still
        // needed.
        if (!m_exportCopying)
            m_exportPacker.reset();
    };
    packer->prepareProfileExport(
        content, packSetup(kStoreVersion),
        [packer, archive, zipped](const QJsonObject&) {
            // When zipping cannot start, `zipped` is called with an empty path. Without that,
            // `done` would not run and the store would stay busy.
            if (!packer->exportZip(archive, zipped))
                zipped(QString());
        }, kImageFolder);
}

void HotkeyProfileController::Impl::finishExport(const QString& path, const QJsonObject& result)
{
    const QString archive = result.value(kPath).toString();
    const QFileInfo written(archive);
    QJsonObject report{{kTask, KxProfileTasks::kExportHotkeyProfile}};
    // An empty path or an empty file counts as a failed export, and a relative destination is
    // refused as well.
    if (!archive.isEmpty() && written.isFile() && written.size() > 0 && QDir::isAbsolutePath(path)) {
        const QString destination = path.endsWith(kArchiveSuffix) ? path : path + kArchiveSuffix;
        // Copied by the store writer; the report comes once the copy is whole.
        qCInfo(lcProfiles).noquote() << "[HotkeyProfileController][exportProfile] the archive is copied to"
                                     << destination;
        // Set before the copy is queued, because the `zipped` completion that called this function
        // reads it next to decide whether to keep the packer.
        m_exportCopying = true;
        StoreFiles::moveCopyLater(archive, destination, q, [this, report, destination](bool copied) mutable {
            m_exportCopying = false;
            // The copy has ended, whole or not, so the packer and its working folder can go before
            // the report is sent.
            m_exportPacker.reset();
            if (copied) {
                report.insert(kSuccess, QJsonObject{{kPath, destination}});
            } else {
                qCCritical(lcProfiles).noquote() << "[HotkeyProfileController][exportProfile] could not write"
                                                 << destination;
                report.insert(kError, QStringLiteral("No such file"));
            }
            // Busy stays set during the copy, so no other job can replace m_exportPacker while its
            // archive is being read. It is cleared before the signal so that a receiver may start
            // a new job.
            m_busy = false;
            emit q->finished(report);
            qCDebug(lcProfiles).noquote() << "HotkeyProfileController::exportProfile COMPLETE";
        });
        return;
    }
    // The precise cause goes to the log only; the report carries the same error text for each
    // failure that ends here.
    qCWarning(lcProfiles).noquote() << "[HotkeyProfileController][exportProfile] no archive for" << path
                                    << result.value(kError).toVariant().toString();
    report.insert(kError, QStringLiteral("No such file"));
    // Cleared before the report, so that a receiver may start the next job.
    m_busy = false;
    emit q->finished(report);
    qCDebug(lcProfiles).noquote() << "HotkeyProfileController::exportProfile COMPLETE";
}

// Copies the archive into the packer's folder, unpacks it, lets the packer process the content and
// then builds the profile from the resulting document. With an empty `copyName` the archive is
// unpacked from where it lies.
void HotkeyProfileController::Impl::importProfile(const QString& archive, const QString& copyName, AnswerDone done)
{
    if (m_packHelper && m_packHelper->busy()) {
        qCWarning(lcProfiles).noquote() << "429 Too Many Requests";
        done(QJsonObject{{kError, QStringLiteral("429 Too Many Requests")}});
        return;
    }
    m_packHelper = std::make_unique<PackHelper>(PackHelper::Import);
    PackHelper* packer = m_packHelper.get();
    if (packer->workingFolder().isEmpty()) {
        takePacker(packer);
        done(QJsonObject{{kError, 404}});
        return;
    }
    QString source = archive;
    if (!copyName.isEmpty()) {
        // The working copy lies in the packer's folder; a failed copy shows up
        // as an archive that cannot be unpacked.
        source = packer->workFilePath(copyName);
        OrvRegularFile::copy(archive, source);
        qCDebug(lcProfiles).noquote() << "HotkeyProfileController::importProfile" << source;
    }
    const auto imported = [this, packer, done](const QJsonObject& document) {
        // Empties m_packHelper at once but keeps the packer, whose completion is still running,
        // alive until `done` has returned.
        const auto ending = takePacker(packer);
        QJsonObject answer;
        if (doImportProfile(document, answer)) {
            qCDebug(lcProfiles).noquote() << "Import the json from" << "import.json";
            answer.insert(kSuccess, true);
        }
        done(answer);
    };
    // The completions are captured by value, since they run after this function has returned and
    // its locals are gone.
    packer->importZip(source, [this, packer, done, imported](const QString& folder) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            qCCritical(lcProfiles).noquote() << "Unable to unzip" << folder;
            const auto ending = takePacker(packer);
            done(QJsonObject{{kError, 404}});
            return;
        }
        packer->postProfileImport(packSetup(kArchiveProfileVersion), imported, kImageFolder);
    });
}

// Builds a new profile from the document and adds it to the list in memory; finishImport does the
// saving. A document without a version is refused with 401, while any version other than 1 is
// logged and still imported.
bool HotkeyProfileController::Impl::doImportProfile(const QJsonObject& document, QJsonObject& answer)
{
    if (!document.contains(QStringLiteral("version"))) {
        answer.insert(kError, 401);
        return false;
    }
    const int version = document.value(QStringLiteral("version")).toInt();
    if (version != 1)
        qCCritical(lcProfiles).noquote() << "Hotkey profile version" << version;

    auto profile = std::make_unique<HotkeyProfileEntity>();
    // The profile gets a fresh id, so importing one archive twice gives two profiles.
    profile->id = newId();
    profile->title = document.value(QStringLiteral("title")).toString();
    // A missing type keeps the default that a new entity starts with.
    profile->type = document.value(QStringLiteral("type")).toString(profile->type);
    // The actions end up in one list, those under "function_key" first, and findAction later
    // searches them in that order.
    for (const QString& slot : {QStringLiteral("function_key"), QStringLiteral("widget")}) {
        for (const QJsonValue& element : document.value(slot).toArray()) {
            if (!element.isObject())
                continue;
            auto info = makePluginInfo(element.toObject());
            // One missing name is enough to replace both, so package and widget name come from the
            // same lookup.
            if (builtInCategory(info->category) && (info->packageName.isEmpty() || info->widgetName.isEmpty())) {
                const auto names = findBuiltInNames(info->category);
                info->packageName = names.first;
                info->widgetName = names.second;
            }
            profile->plugins.push_back(std::move(info));
        }
    }
    // Id and title are copied first, because the profile is moved away in the insert call and both
    // are still needed for the answer.
    const QString id = profile->id;
    const QString title = profile->title;
    insertProfileToList(id, std::move(profile));
    qCDebug(lcProfiles).noquote() << "New profile appended" << id;
    answer.insert(QStringLiteral("profile"), QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}});
    return true;
}

void HotkeyProfileController::Impl::finishImport(const QString& path, const QJsonObject& answer)
{
    qCDebug(lcProfiles).noquote() << "HotkeyProfileController::importProfile" << answer;
    QJsonObject report{{kTask, KxProfileTasks::kImportHotkeyProfile}};
    if (answer.contains(kSuccess)) {
        // The new profile is already in the list, so this save makes the import lasting. A failed
        // import added nothing and saves nothing.
        saveProfiles();
        report.insert(kSuccess, QJsonObject{{kPath, path},
                                            {QStringLiteral("profileId"),
                                             answer.value(QStringLiteral("profile")).toObject().value(QStringLiteral("id"))}});
    } else {
        // Passed on as it came: a number such as 404 or 401, or the text for too many requests, so
        // receivers have to expect both types.
        report.insert(kError, answer.value(kError));
    }
    // The working copy goes with the packer's folder.
    m_busy = false;
    emit q->finished(report);
    qCDebug(lcProfiles).noquote() << "HotkeyProfileController::importProfile COMPLETE";
}
