// The mixer profile store: parameter updates, mode, output and microphone
// gains, and export and import of archives.
#include "profiles/profileservices/MixerProfileController.h"

#include "profiles/profileservices/PackHelper.h"
#include "profiles/profileservices/ProfilesLog.h"
#include "profiles/profileservices/StoreFiles.h"

#include "constants/KxProfileTasks.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaObject>

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kError = QStringLiteral("error");
const QString kId = QStringLiteral("id");
const QString kDeck = QStringLiteral("deck");
const QString kCategory = QStringLiteral("category");
const QString kTitle = QStringLiteral("title");
const QString kType = QStringLiteral("type");
const QString kVolume = QStringLiteral("volume");
const QString kMuted = QStringLiteral("muted");
const QString kMonitor = QStringLiteral("monitor");
const QString kPath = QStringLiteral("path");
const QString kExportArchive = QStringLiteral("cv-export-mixer.zip");

QString noSuchProfile()
{
    return QStringLiteral("No such profile");
}

// The archive packer of the mixer store: no pictures, no folders.
PackHelper::Setup mixerSetup(int version)
{
    return PackHelper::Setup{QString(), QString(), QString(), version};
}

} // namespace

void MixerProfileController::updateProfileTitle(const QJsonObject& param, QJsonObject& result)
{
    MixerProfileInfo* profile = getProfileInfo(param.value(kId).toString());
    if (param.value(kId).toString().isEmpty() || !profile) {
        result.insert(kError, noSuchProfile());
        return;
    }
    profile->title = param.value(kTitle).toString();
    result.insert(kSuccess, QJsonObject{{kId, profile->id}, {kTitle, profile->title}});
    onSaveProfiles();
}

void MixerProfileController::updateProfileMicParam(const QJsonObject& param, QJsonObject& result)
{
    MixerProfileInfo* profile = getProfileInfo(param.value(kId).toString());
    if (param.value(kId).toString().isEmpty() || !profile) {
        result.insert(kError, noSuchProfile());
        return;
    }
    bool changed = false;
    if (param.contains(QStringLiteral("48V"))) {
        profile->power48v = param.value(QStringLiteral("48V")).toBool();
        changed = true;
    }
    if (param.contains(QStringLiteral("micGain"))) {
        profile->micGain = param.value(QStringLiteral("micGain")).toInt();
        changed = true;
    }
    if (changed)
        onSaveProfiles();
}

MixerDeckInfo* MixerProfileController::addressedDeck(const QJsonObject& param, bool knob, QJsonObject& result)
{
    if (!param.contains(kId)) {
        result.insert(kError, noSuchProfile());
        return nullptr;
    }
    const QString id = param.value(kId).toString();
    if (id.isEmpty()) {
        result.insert(kError, QStringLiteral("Invalid profile id"));
        return nullptr;
    }
    MixerProfileInfo* profile = getProfileInfo(id);
    if (!profile) {
        if (knob)
            qCCritical(lcProfiles).noquote() << "ProfileInfo is Null in updateKnobParam()" << param << id;
        else
            result.insert(kError, noSuchProfile());
        return nullptr;
    }
    if (!param.contains(kDeck)) {
        result.insert(kError, QStringLiteral("Deck is wrong"));
        return nullptr;
    }
    const int position = param.value(kDeck).toInt();
    if (position < 0 || position >= profile->decks.size()) {
        result.insert(kError, QStringLiteral("Deck is out of range"));
        return nullptr;
    }
    return &profile->decks[position];
}

void MixerProfileController::updateDeckParam(const QJsonObject& param, QJsonObject& result)
{
    MixerDeckInfo* addressed = addressedDeck(param, false, result);
    if (!addressed)
        return;
    const QString id = param.value(kId).toString();
    const int position = param.value(kDeck).toInt();
    MixerDeckInfo& deck = *addressed;
    const QString title = param.value(kTitle).toString();
    if (!title.isEmpty())
        deck.title = title;
    if (param.contains(kVolume))
        deck.volume = param.value(kVolume).toInt();
    if (param.contains(kMuted))
        deck.muted = param.value(kMuted).toBool();
    result.insert(kSuccess, QJsonObject{{kId, id}, {kDeck, position}, {kTitle, deck.title},
                                        {kVolume, deck.volume}, {kMuted, deck.muted}});
    onSaveProfiles();
}

void MixerProfileController::updateKnobParam(const QJsonObject& param, QJsonObject& result)
{
    MixerDeckInfo* addressed = addressedDeck(param, true, result);
    if (!addressed)
        return;
    const QString id = param.value(kId).toString();
    const int deckPosition = param.value(kDeck).toInt();
    MixerDeckInfo& deck = *addressed;
    const int position = param.value(kCategory).toInt();
    if (position < 0 || position >= deck.knobs.size()) {
        result.insert(kError, QStringLiteral("Category is out of range"));
        return;
    }
    MixerKnobInfo& knob = deck.knobs[position];
    qCDebug(lcProfiles).noquote() << "[MixerProfileController::updateKnobParams]" << id << deckPosition << position
                                  << knob.title << knob.type << knob.volume << knob.muted << knob.monitor;
    if (param.contains(kTitle))
        knob.title = param.value(kTitle).toString();
    if (param.contains(kType))
        knob.type = param.value(kType).toString();
    if (param.contains(kVolume))
        knob.volume = param.value(kVolume).toInt();
    if (param.contains(kMuted))
        knob.muted = param.value(kMuted).toBool();
    if (param.contains(kMonitor))
        knob.monitor = param.value(kMonitor).toBool();
    result.insert(kSuccess, QJsonObject{{kId, id}, {kDeck, deckPosition}, {kCategory, position},
                                        {kTitle, knob.title}, {kType, knob.type}, {kVolume, knob.volume},
                                        {kMuted, knob.muted}, {kMonitor, knob.monitor}});
    onSaveProfiles();
}

bool MixerProfileController::emptyIdRefused(const QString& id, QJsonObject& result)
{
    if (!id.isEmpty())
        return false;
    result.insert(kError, QStringLiteral("Invalid or empty profile id"));
    return true;
}

MixerProfileInfo* MixerProfileController::profileOrRefusal(const QString& id, const char* operation,
                                                           QJsonObject& result) const
{
    MixerProfileInfo* profile = getProfileInfo(id);
    if (!profile) {
        qCCritical(lcProfiles).noquote() << QStringLiteral("MixerProfileController::%1 no profile").arg(QLatin1String(operation))
                                         << id;
        result.insert(kError, noSuchProfile());
    }
    return profile;
}

void MixerProfileController::queryProfileMixerMode(const QString& id, QJsonObject& result) const
{
    if (emptyIdRefused(id, result))
        return;
    if (const MixerProfileInfo* profile = profileOrRefusal(id, "queryProfileMixerMode", result))
        result.insert(kSuccess, QJsonObject{{QStringLiteral("mode"), profile->mode}});
}

void MixerProfileController::updateProfileMixerMode(const QString& id, int mode, QJsonObject& result)
{
    if (emptyIdRefused(id, result))
        return;
    if (mode != 0 && mode != 1) {
        result.insert(kError, QStringLiteral("Mode is invalid, it should be 0 or 1"));
        return;
    }
    MixerProfileInfo* profile = profileOrRefusal(id, "updateProfileMixerMode", result);
    if (!profile)
        return;
    profile->mode = mode;
    onSaveProfiles();
    result.insert(kSuccess, QJsonObject{{QStringLiteral("mode"), mode}});
}

void MixerProfileController::queryProfileMixerOutput(const QString& id, QJsonObject& result) const
{
    if (emptyIdRefused(id, result))
        return;
    if (const MixerProfileInfo* profile = profileOrRefusal(id, "queryProfileMixerOutput", result))
        result.insert(kSuccess, QJsonObject{{QStringLiteral("output"), profile->output}});
}

void MixerProfileController::updateProfileMixerOutput(const QString& id, int output, QJsonObject& result)
{
    qCDebug(lcProfiles).noquote() << "[MixerProfileController][update profile mixer output]" << id << output;
    if (emptyIdRefused(id, result))
        return;
    if (output != 0 && output != 1) {
        result.insert(kError, QStringLiteral("Output is invalid"));
        return;
    }
    MixerProfileInfo* profile = profileOrRefusal(id, "updateProfileMixerOutput", result);
    if (!profile)
        return;
    profile->output = output;
    onSaveProfiles();
    result.insert(kSuccess, QJsonObject{{QStringLiteral("output"), output}});
}

void MixerProfileController::updateProfileMixerMicTypeGain(const QString& id, int micType, int micXlrGain,
                                                           int mic48vGain, int mic63mmGain, QJsonObject& result)
{
    qCDebug(lcProfiles).noquote() << "[MixerProfileController][update mic type gain]" << id << micType << micXlrGain
                                  << mic48vGain << mic63mmGain;
    if (emptyIdRefused(id, result))
        return;
    MixerProfileInfo* profile = profileOrRefusal(id, "updateProfileMixerMicTypeGain", result);
    if (!profile)
        return;
    profile->micType = micType;
    profile->micXlrGain = micXlrGain;
    profile->mic48vGain = mic48vGain;
    profile->mic63mmGain = mic63mmGain;
    onSaveProfiles();
    result.insert(kSuccess, QJsonObject{{QStringLiteral("micType"), micType},
                                        {QStringLiteral("micXLRGain"), micXlrGain},
                                        {QStringLiteral("mic48vGain"), mic48vGain},
                                        {QStringLiteral("mic63mmGain"), mic63mmGain}});
}

bool MixerProfileController::archiveRunning(const QString& path) const
{
    if (!m_archiveBusy)
        return false;
    qCWarning(lcProfiles).noquote() << "[MixerProfileController] an archive operation is running; refused" << path;
    return true;
}

void MixerProfileController::exportProfile(const QJsonObject& param, QJsonObject& result)
{
    const QString id = param.value(kId).toString();
    const QString path = param.value(kPath).toString();
    const MixerProfileInfo* profile = getProfileInfo(id);
    if (!profile) {
        result.insert(kError, noSuchProfile());
        emit finished(result);
        return;
    }
    if (archiveRunning(path))
        return;
    m_archiveBusy = true;
    m_archiveTask = KxProfileTasks::kExportMixerProfile;
    m_packer = std::make_unique<PackHelper>(PackHelper::Export);
    PackHelper* packer = m_packer.get();
    const QString archive = packer->workFilePath(kExportArchive);
    packer->prepareProfileExport(
        mixerProfileToJson(*profile), mixerSetup(kProfileVersion),
        [this, packer, archive, path](const QJsonObject&) {
            const bool started = !packer->workingFolder().isEmpty() &&
                                 packer->exportZip(archive, [this, path](const QString& written) {
                                     finishExport(path, written);
                                 });
            if (!started)
                finishExport(path, QString());
        },
        QString());
}

void MixerProfileController::finishExport(const QString& path, const QString& archive)
{
    const QFileInfo written(archive);
    if (!archive.isEmpty() && written.isFile() && written.size() > 0) {
        const QString suffix = QLatin1String(kArchiveSuffix);
        const QString destination = path.endsWith(suffix) ? path : path + suffix;
        // Copied by the store writer; the answer comes once the copy is whole.
        StoreFiles::moveCopyLater(archive, destination, this, [this, destination](bool copied) {
            QJsonObject reply;
            if (copied) {
                reply.insert(kSuccess, destination);
            } else {
                qCCritical(lcProfiles).noquote() << "[MixerProfileController][exportProfile] could not write"
                                                 << destination;
                reply.insert(kError, 500);
            }
            endArchive(reply);
        });
        return;
    }
    endArchive(QJsonObject{{kError, 500}});
}

void MixerProfileController::importProfile(const QJsonObject& param, QJsonObject& result)
{
    const QString path = param.value(kPath).toString();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        result.insert(kError, 404);
        emit finished(result);
        return;
    }
    if (archiveRunning(path))
        return;
    m_archiveBusy = true;
    m_archiveTask = KxProfileTasks::kImportMixerProfile;
    m_packer = std::make_unique<PackHelper>(PackHelper::Import);
    if (!m_packer->importZip(path, [this, path](const QString& folder) { finishImport(path, folder); }))
        qCWarning(lcProfiles).noquote() << "[MixerProfileController][importProfile] nothing to unpack" << path;
}

void MixerProfileController::finishImport(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        qCCritical(lcProfiles).noquote() << "Unable to unzip" << folder;
        endArchive(QJsonObject{{kError, 404}});
        return;
    }
    m_packer->postProfileImport(
        mixerSetup(0),
        [this, path](const QJsonObject& profile) {
            QString newId;
            if (doImportProfile(profile, newId))
                endArchive(QJsonObject{{kSuccess, QJsonObject{{kPath, path}, {QStringLiteral("profileId"), newId}}}});
            else
                endArchive(QJsonObject{{kError, 400}});
        },
        QString());
}

bool MixerProfileController::doImportProfile(const QJsonObject& profile, QString& newId)
{
    if (profile.isEmpty()) {
        qCCritical(lcProfiles).noquote() << "MixerProfileController::doImportProfile EMPTY data";
        return false;
    }
    auto imported = mixerProfileFromJson(profile);
    imported->id = StoreFiles::newId();
    newId = imported->id;
    m_profiles.push_back(std::move(imported));
    onSaveProfiles();
    return true;
}

void MixerProfileController::endArchive(const QJsonObject& reply)
{
    m_archiveBusy = false;
    QJsonObject report = reply;
    report.insert(QStringLiteral("task"), m_archiveTask);
    // The packer that called us is released once its completion has returned.
    QMetaObject::invokeMethod(
        this,
        [this, packer = m_packer.get()] {
            if (m_packer.get() == packer && packer && !packer->busy())
                m_packer.reset();
        },
        Qt::QueuedConnection);
    emit finished(report);
}
