// The DSP profile store: file, lookups, creation, copies, updates, imports
// and exports of JSON, device icons.
#include "profiles/profileservices/DspProfileController.h"

#include "profiles/profileservices/DspProfileControllerImpl.h"
#include "profiles/profileservices/PackHelper.h"
#include "profiles/profileservices/ProfilesLog.h"
#include "profiles/profileservices/StoreFiles.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "settings/OrvPlistFormat.h"

#include "OrvRegularFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QSettings>
#include <QtCore/QTimer>

using DspProfilePrivate::DspProfileInfo;

namespace {

// Parsed by defaultProfileJson, from which loadDefault fills the profiles that create makes.
const QString kDefaultResource = QStringLiteral(":/Resources/defaultDspProfileZM55.json");
// Keys of the reply objects: "success" carries the payload, "error" a number such as 404.
const QString kSuccess = QStringLiteral("success");
const QString kError = QStringLiteral("error");
// Written as "ProfileVersion" by writeStore. loadAllProfiles only logs the stored number, so
// raising it does not by itself change how a file is read.
constexpr int kStoreVersion = 1;

// The default profile as the program's resource holds it: it cannot change
// while the program runs, so it is parsed once.
const QJsonObject& defaultProfileJson()
{
    // Initialised by the first call, with C++ guarding against two threads making that call at
    // once. The reference handed out stays good for the rest of the run.
    static const QJsonObject json = PackHelper::readJsonFile(kDefaultResource);
    return json;
}

// Without a translation for the key, Qt returns the key text itself. The result is stored in a
// profile as plain text, so a later change of language does not alter titles already given.
QString translated(const char* key)
{
    return QCoreApplication::translate("DspProfileController", key);
}

// An effect object as the settings hold it (a dictionary, or a JSON object
// written by another writer).
QJsonObject storedObject(const QVariant& value)
{
    // Both forms must be accepted, because storable writes a map while another writer may have
    // left a QJsonObject in the variant.
    if (value.metaType().id() == QMetaType::QJsonObject)
        return value.toJsonObject();
    // A missing value is an invalid variant, which gives an empty map and so an empty object. The
    // fromJson helpers turn that into zeros.
    return QJsonObject::fromVariantMap(value.toMap());
}

// Counterpart of storedObject: writeStore passes every effect object through here, so the store
// holds plain maps.
QVariant storable(const QJsonObject& object)
{
    return object.toVariantMap();
}

} // namespace

QString DspProfileController::Impl::storeRoot() const
{
    return storeFolder.isEmpty() ? OrvPaths::path(OrvPaths::Config) : storeFolder;
}

QString DspProfileController::Impl::iconFolder() const
{
    return QDir(storeRoot()).filePath(QLatin1String(kIconFolder));
}

// Must run after the profiles have their new state: remove erases the profile first and
// setProfileDeviceIcon assigns the new icon first, otherwise the old picture would still count as
// used. A picture shared by two profiles stays until neither names it.
void DspProfileController::Impl::cleanUnusedImages() const
{
    QDir folder(iconFolder());
    if (!folder.exists())
        return;
    // Files with other suffixes are never listed, so they are left alone.
    const QStringList pictures =
        folder.entryList({QStringLiteral("*.gif"), QStringLiteral("*.jpg"), QStringLiteral("*.png"),
                          QStringLiteral("*.svg"), QStringLiteral("*.jpeg")},
                         QDir::Files);
    // The folder listing gives bare names while deviceIcon holds a full path, hence the comparison
    // of endings: with the icon "/cfg/dsp_icon/a.png", the file "a.png" is kept and "b.png" is
    // deleted.
    for (const QString& name : pictures) {
        const bool used = std::any_of(profiles.begin(), profiles.end(),
                                      [&name](const auto& profile) { return profile->deviceIcon.endsWith(name); });
        if (used)
            continue;
        // A failed deletion is only logged. The file stays in the folder and is tried again by the
        // next cleaning.
        const bool removed = folder.remove(name);
        qCWarning(lcProfiles).noquote() << ">> cleanUnusedImages" << name << (removed ? "true" : "false");
    }
}

// Loads nothing: the store is empty until init or loadAllProfiles has run.
DspProfileController::DspProfileController() : d(std::make_unique<Impl>(this))
{
    d->dataFolder = OrvPaths::path(OrvPaths::Data);
}

// An update arriving after close() can still set savePending, but saveAllProfiles then stops at
// mayWrite, so a closed store is not written from here either.
DspProfileController::~DspProfileController()
{
    // Nothing unsaved is lost with the store; the store writer writes it.
    if (d->savePending)
        saveAllProfiles();
}

QString DspProfileController::storeFilePath()
{
    const QString path = OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxDspProfiles.plist"));
    qCDebug(lcProfiles).noquote() << "QString DspProfileControllerPrivate::getKxMicEffectsSettingsPath()" << path;
    return path;
}

// True also when the file could not be read; the store then just holds no profiles.
bool DspProfileController::init()
{
    loadAllProfiles();
    qCDebug(lcProfiles).noquote() << "DspProfileController::init()" << d->recentId;
    return true;
}

// Replaces what is in memory by the file's content, so pointers obtained from find before the call
// are dead after it. Keys, groups and array nesting mirror writeStore; a key renamed or moved on
// one side only would read back as empty, 0 or false.
void DspProfileController::loadAllProfiles()
{
    const QString path = storeFilePath();
    auto settings = std::make_unique<OrvSettings>(path);
    // Set before the lock test, so storeRoot and iconFolder point beside the store file even when
    // the file cannot be read.
    d->storeFolder = QFileInfo(path).absolutePath();
    d->profiles.clear();
    d->recentId.clear();
    // An unreadable file must not pass for an empty one: the next save would replace the user's
    // profiles with an empty list. The flag makes this last, since mayWrite and any later load
    // test it first.
    if (d->storeFileLocked || StoreFiles::unreadablePath(path) || settings->status() == QSettings::AccessError) {
        d->storeFileLocked = true;
        qCCritical(lcProfiles).noquote() << "[DspProfileController][loadAllProfiles] the store" << path
                                         << "cannot be read; it is left as it is and not written in this run";
        return;
    }
    settings->beginGroup(QStringLiteral("AppInfo"));
    qCInfo(lcProfiles).noquote() << "DspProfileController::loadAllProfiles()"
                                 << settings->value(QStringLiteral("ProfileVersion")).toInt();
    // Taken as stored, without a check that a profile of this id exists.
    d->recentId = settings->value(QStringLiteral("RecentlyUsed")).toString();
    settings->endGroup();

    settings->beginGroup(QStringLiteral("ProfileInfo"));
    const int count = settings->beginReadArray(QStringLiteral("ArrayProfile"));
    // Profiles are appended in the order of the returned indexes. writeStore numbers them by their
    // position in the vector, so a gap in the stored numbering is gone after the next save.
    for (int p : StoreFiles::storedArrayIndexes(*settings, count)) {
        settings->setArrayIndex(p);
        auto info = std::make_unique<DspProfileInfo>();
        // These four read relative to the current group and array entry. A nested array must
        // therefore be ended before the next key of the profile is read, or the key would be
        // sought inside that array.
        const auto text = [&](const char* key) { return settings->value(QLatin1String(key)).toString(); };
        const auto integer = [&](const char* key) { return settings->value(QLatin1String(key)).toInt(); };
        const auto flag = [&](const char* key) { return settings->value(QLatin1String(key)).toBool(); };
        const auto object = [&](const char* key) { return storedObject(settings->value(QLatin1String(key))); };
        info->id = text("ProfileId");
        info->title = text("ProfileTitle");
        info->deviceName = text("DeviceName");
        info->deviceIcon = text("DeviceIcon");
        info->mic.type = integer("MicType");
        info->mic.xlrGain = integer("MicGainXlr");
        info->mic.gain48v = integer("MicGain48v");
        info->mic.gain63mm = integer("MicGain63mm");
        info->echoEnabled = flag("EchoEnabled");
        info->echo = DspProfilePrivate::echoFromJson(object("EchoJson"));
        info->reverbEnabled = flag("ReverbEnabled");
        info->reverbIndex = integer("ReverbIndex");
        const int reverbs = settings->beginReadArray(QStringLiteral("ArrayReverb"));
        // setArrayIndex now moves within "ArrayReverb"; the outer index p is in force again after
        // endArray.
        for (int i : StoreFiles::storedArrayIndexes(*settings, reverbs)) {
            settings->setArrayIndex(i);
            info->reverbPresets.append(DspProfilePrivate::reverbFromJson(object("ReverbJson")));
        }
        settings->endArray();
        info->noiseGateEnabled = flag("NoiseGateEnabled");
        info->noiseGate = DspProfilePrivate::noiseGateFromJson(object("NoiseGateJson"));
        info->drcEnabled = flag("DrcEnabled");
        info->drcGain = integer("DrcGain");
        info->drcIndex = integer("DrcIndex");
        const int stages = settings->beginReadArray(QStringLiteral("ArrayDrc"));
        for (int i : StoreFiles::storedArrayIndexes(*settings, stages)) {
            settings->setArrayIndex(i);
            info->drcStages.append(DspProfilePrivate::drcFromJson(object("DrcJson")));
        }
        settings->endArray();
        info->eqEnabled = flag("EqEnabled");
        info->eqIndex = integer("EqIndex");
        const int presets = settings->beginReadArray(QStringLiteral("ArrayEq"));
        for (int i : StoreFiles::storedArrayIndexes(*settings, presets)) {
            // Equalizer data is nested one level deeper: an entry of "ArrayEq" is a preset, which
            // holds its own array of bands.
            settings->setArrayIndex(i);
            QList<KxEffect::Equalizer> bands;
            const int bandCount = settings->beginReadArray(QStringLiteral("ArrayEqBds"));
            for (int b : StoreFiles::storedArrayIndexes(*settings, bandCount)) {
                settings->setArrayIndex(b);
                bands.append(DspProfilePrivate::bandFromJson(object("EqJson")));
            }
            settings->endArray();
            // Appended even when it has no bands, so the presets after it keep their positions and
            // eqIndex still selects the same one.
            info->eqPresets.append(bands);
        }
        settings->endArray();
        d->profiles.push_back(std::move(info));
    }
    settings->endArray();
    settings->endGroup();
}

namespace {

// Makes the given profiles the store's newest content; the store writer
// writes the file.
void writeStore(const QString& path, const QString& recentId,
                const std::vector<std::unique_ptr<DspProfileInfo>>& profiles)
{
    // The configuration folder has to exist before the file can be written into it.
    OrvPaths::ensure(OrvPaths::Config);
    // The whole store is gathered on the calling thread before commitLater is called. Every begin
    // call needs its matching end call, because the keys that follow are placed relative to the
    // open group or array.
    StoreFiles::StoreContent content;
    content.beginGroup(QStringLiteral("AppInfo"));
    content.setValue(QStringLiteral("ProfileVersion"), kStoreVersion);
    content.setValue(QStringLiteral("RecentlyUsed"), recentId);
    content.endGroup();

    content.beginGroup(QStringLiteral("ProfileInfo"));
    content.beginWriteArray(QStringLiteral("ArrayProfile"), int(profiles.size()));
    for (int p = 0; p < int(profiles.size()); ++p) {
        // The key names here are the file format: loadAllProfiles looks up the same texts, and
        // files already on disk hold them.
        const DspProfileInfo& info = *profiles[size_t(p)];
        content.setArrayIndex(p);
        content.setValue(QStringLiteral("ProfileId"), info.id);
        content.setValue(QStringLiteral("ProfileTitle"), info.title);
        content.setValue(QStringLiteral("DeviceName"), info.deviceName);
        content.setValue(QStringLiteral("DeviceIcon"), info.deviceIcon);
        content.setValue(QStringLiteral("MicType"), info.mic.type);
        content.setValue(QStringLiteral("MicGainXlr"), info.mic.xlrGain);
        content.setValue(QStringLiteral("MicGain48v"), info.mic.gain48v);
        content.setValue(QStringLiteral("MicGain63mm"), info.mic.gain63mm);
        content.setValue(QStringLiteral("EchoEnabled"), info.echoEnabled);
        content.setValue(QStringLiteral("EchoJson"), storable(DspProfilePrivate::echoToJson(info.echo)));
        content.setValue(QStringLiteral("ReverbEnabled"), info.reverbEnabled);
        content.setValue(QStringLiteral("ReverbIndex"), info.reverbIndex);
        content.beginWriteArray(QStringLiteral("ArrayReverb"), int(info.reverbPresets.size()));
        for (int i = 0; i < info.reverbPresets.size(); ++i) {
            content.setArrayIndex(i);
            content.setValue(QStringLiteral("ReverbJson"),
                             storable(DspProfilePrivate::reverbToJson(info.reverbPresets.at(i))));
        }
        content.endArray();
        content.setValue(QStringLiteral("NoiseGateEnabled"), info.noiseGateEnabled);
        content.setValue(QStringLiteral("NoiseGateJson"), storable(DspProfilePrivate::noiseGateToJson(info.noiseGate)));
        content.setValue(QStringLiteral("DrcEnabled"), info.drcEnabled);
        content.setValue(QStringLiteral("DrcGain"), info.drcGain);
        content.setValue(QStringLiteral("DrcIndex"), info.drcIndex);
        content.beginWriteArray(QStringLiteral("ArrayDrc"), int(info.drcStages.size()));
        for (int i = 0; i < info.drcStages.size(); ++i) {
            content.setArrayIndex(i);
            content.setValue(QStringLiteral("DrcJson"), storable(DspProfilePrivate::drcToJson(info.drcStages.at(i))));
        }
        content.endArray();
        content.setValue(QStringLiteral("EqEnabled"), info.eqEnabled);
        content.setValue(QStringLiteral("EqIndex"), info.eqIndex);
        content.beginWriteArray(QStringLiteral("ArrayEq"), int(info.eqPresets.size()));
        for (int i = 0; i < info.eqPresets.size(); ++i) {
            content.setArrayIndex(i);
            const QList<KxEffect::Equalizer>& bands = info.eqPresets.at(i);
            // Opened inside the entry of "ArrayEq" chosen just above; its endArray returns to the
            // preset level before the next i.
            content.beginWriteArray(QStringLiteral("ArrayEqBds"), int(bands.size()));
            for (int b = 0; b < bands.size(); ++b) {
                content.setArrayIndex(b);
                content.setValue(QStringLiteral("EqJson"), storable(DspProfilePrivate::bandToJson(bands.at(b))));
            }
            content.endArray();
        }
        content.endArray();
    }
    content.endArray();
    content.endGroup();
    content.commitLater(path, QStringLiteral("[DspProfileController][saveAllProfiles] could not write"));
}

} // namespace

// Gate for both saving paths, saveInBackground and saveAllProfiles. A closed store is refused
// first, before its file is looked at.
bool DspProfileController::Impl::mayWrite(const QString& path)
{
    if (closed) {
        qCDebug(lcProfiles).noquote() << "[DspProfileController][saveAllProfiles] refused: the store" << path
                                      << "is closed";
        return false;
    }
    // Readability is tested again at each write, since the file may have become unreadable after
    // loading. One such failure sets the lock, so later saves are refused too, even if the file
    // can be read again.
    if (storeFileLocked || StoreFiles::unreadablePath(path)) {
        storeFileLocked = true;
        qCCritical(lcProfiles).noquote() << "[DspProfileController][saveAllProfiles] refused: the store" << path
                                         << "could not be read in this run and is not replaced";
        return false;
    }
    return true;
}

// Called for each content update. If scaled() left the constants unchanged, a single update at 0
// ms would be written at 1000 ms. With updates every 100 ms the timer would be restarted each time
// and never fire, and the update at 4000 ms would do the writing.
void DspProfileController::Impl::scheduleSave()
{
    // Only the first unsaved update starts this clock. Restarting it with each update would let a
    // steady stream of them postpone the write for ever.
    if (!savePending) {
        savePending = true;
        unsavedSince.start();
    }
    if (unsavedSince.elapsed() >= OrvClock::scaled(kSaveLongestMs)) {
        saveInBackground();
        return;
    }
    // Made on first use and owned by q as its QObject parent. The timeout arrives through q's
    // event loop, so the profiles are read on q's thread.
    if (!saveTimer) {
        saveTimer = new QTimer(q);
        saveTimer->setSingleShot(true);
        QObject::connect(saveTimer, &QTimer::timeout, q, [this] { saveInBackground(); });
    }
    // Starting a running timer restarts it, which is what makes it measure the quiet time since
    // the latest update.
    saveTimer->start(int(OrvClock::scaled(kSaveQuietMs)));
}

// Reached from the quiet timer and from scheduleSave's time limit.
void DspProfileController::Impl::saveInBackground()
{
    // Cleared before the write, so the next update opens a new period with its own clock. It stays
    // cleared when mayWrite refuses; a refused save is not tried again until another change asks
    // for one.
    savePending = false;
    // No timer exists until scheduleSave has made one.
    if (saveTimer)
        saveTimer->stop();
    const QString path = storeFilePath();
    if (!mayWrite(path))
        return;
    writeStore(path, recentId, profiles);
}

// Used by the changes that do not wait, such as create, remove and switchProfile. As the whole
// store is written, waiting updates go along with it, and stopping the timer avoids a second write
// of the same content.
void DspProfileController::saveAllProfiles()
{
    d->savePending = false;
    if (d->saveTimer)
        d->saveTimer->stop();
    const QString path = storeFilePath();
    if (!d->mayWrite(path))
        return;
    writeStore(path, d->recentId, d->profiles);
}

void DspProfileController::close()
{
    if (d->closed)
        return;
    // Has to come before closed is set, because mayWrite refuses a closed store and the waiting
    // update would be lost.
    if (d->savePending)
        saveAllProfiles();
    d->closed = true;
}

// The test for an empty id matters: find compares plainly and would match a profile stored with an
// empty id.
bool DspProfileController::exist(const QString& id) const
{
    return !id.isEmpty() && find(id);
}

// Linear search; the first match wins. The pointer is not owning. It survives additions, since the
// vector holds unique_ptrs and only those move when it grows, but not the removal of its profile,
// a reload or clean().
DspProfileInfo* DspProfileController::find(const QString& id) const
{
    for (const auto& profile : d->profiles) {
        if (profile->id == id)
            return profile.get();
    }
    return nullptr;
}

int DspProfileController::profileCount() const
{
    return int(d->profiles.size());
}

// Gives a short entry per profile without the effect values; getProfile delivers those. An empty
// store answers with an empty array, not with an error.
void DspProfileController::list(QJsonObject& reply) const
{
    QJsonArray profiles;
    for (const auto& profile : d->profiles) {
        profiles.append(QJsonObject{{QStringLiteral("id"), profile->id},
                                    {QStringLiteral("title"), profile->title},
                                    {QStringLiteral("deviceName"), profile->deviceName},
                                    {QStringLiteral("deviceIcon"), profile->deviceIcon}});
    }
    reply.insert(kSuccess, profiles);
}

void DspProfileController::getProfile(const QString& id, QJsonObject& reply) const
{
    if (const DspProfileInfo* profile = find(id))
        reply.insert(kSuccess, DspProfilePrivate::toJson(*profile));
    else
        reply.insert(kError, 404);
}

// The two failures differ for the caller: an empty id leaves the reply untouched, an unknown id
// puts 404 into it.
bool DspProfileController::exportProfile(const QString& id, QJsonObject& reply) const
{
    if (id.isEmpty())
        return false;
    const DspProfileInfo* profile = find(id);
    if (!profile) {
        reply.insert(kError, 404);
        return false;
    }
    reply.insert(kSuccess, DspProfilePrivate::toJson(*profile));
    return true;
}

// Builds a new object on each call, so a caller may change it freely. It carries the resource's
// own id and texts until the caller replaces them, as create does.
std::unique_ptr<DspProfileInfo> DspProfileController::loadDefault() const
{
    auto info = std::make_unique<DspProfileInfo>();
    DspProfilePrivate::fromJson(*info, defaultProfileJson());
    return info;
}

bool DspProfileController::create(QString& id, const QJsonObject& param)
{
    // An empty or non-string value counts as not given: {"title": ""} gets the default title. copy
    // differs, as it only tests whether the key is there and would keep the empty title.
    const auto given = [&param](const char* key, const QString& fallback) {
        const QString value = param.value(QLatin1String(key)).toString();
        return value.isEmpty() ? fallback : value;
    };
    auto info = loadDefault();
    // The new id also goes back to the caller through the reference.
    if (id.isEmpty())
        id = StoreFiles::newId();
    info->id = id;
    info->title = given("title", translated("LAB_PANEL_MIX_DEFAULT"));
    info->deviceName = given("deviceName", translated("LAB_DSP_MIC_DEFAULT_NAME"));
    info->deviceIcon = given("deviceIcon", QStringLiteral(":/images/img_dsp_default_mic.svg"));
    d->profiles.push_back(std::move(info));
    saveAllProfiles();
    return true;
}

bool DspProfileController::copy(const QString& sourceId, QString& newId, const QJsonObject& param)
{
    const DspProfileInfo* source = sourceId.isEmpty() ? nullptr : find(sourceId);
    if (!source)
        return false;
    auto info = std::make_unique<DspProfileInfo>();
    // Copies by way of JSON, so a field is copied only if both toJson and fromJson handle it. The
    // copy names the same icon file as its source; cleanUnusedImages keeps that file while either
    // profile names it.
    DspProfilePrivate::fromJson(*info, DspProfilePrivate::toJson(*source));
    if (newId.isEmpty())
        newId = StoreFiles::newId();
    info->id = newId;
    info->title = param.contains(QStringLiteral("title")) ? param.value(QStringLiteral("title")).toString()
                                                          : translated("LAB_PANEL_MIX_DEFAULT");
    d->profiles.push_back(std::move(info));
    saveAllProfiles();
    return true;
}

bool DspProfileController::update(const QString& id, const QJsonObject& content)
{
    // The argument wins over the content's "id". key is a copy, so it remains valid while fromJson
    // overwrites the profile's own id.
    const QString key = id.isEmpty() ? content.value(QStringLiteral("id")).toString() : id;
    DspProfileInfo* profile = key.isEmpty() ? nullptr : find(key);
    if (!profile)
        return false;
    DspProfilePrivate::fromJson(*profile, content);
    // fromJson has just taken the id from the content, which may be another one or missing;
    // without this line the profile could no longer be found under its key.
    profile->id = key;
    d->scheduleSave();
    return true;
}

// With profiles A, B and C and B as the recent one, removing B makes A recent. Removing the last
// profile leaves the recent id empty. An unknown id changes nothing and writes nothing.
bool DspProfileController::remove(const QString& id)
{
    const auto it =
        std::find_if(d->profiles.begin(), d->profiles.end(), [&id](const auto& profile) { return profile->id == id; });
    if (it == d->profiles.end())
        return false;
    d->profiles.erase(it);
    // The recent id keeps naming a stored profile.
    if (d->recentId == id)
        d->recentId = d->profiles.empty() ? QString() : d->profiles.front()->id;
    saveAllProfiles();
    d->cleanUnusedImages();
    return true;
}

// Only records the choice and saves it.
bool DspProfileController::switchProfile(const QString& id)
{
    if (!exist(id)) {
        qCWarning(lcProfiles).noquote() << "[DspProfileController][switchProfile] refused: no profile" << id;
        return false;
    }
    d->recentId = id;
    saveAllProfiles();
    return true;
}

QString DspProfileController::getRecentUsedId() const
{
    return d->recentId;
}

bool DspProfileController::importProfile(QString& id, const QJsonObject& content)
{
    if (content.isEmpty()) {
        qCCritical(lcProfiles).noquote() << "DspProfileController::importProfile EMPTY profile";
        return false;
    }
    // The content is not checked for known keys: what it lacks becomes empty text or stays as a
    // new DspProfileInfo has it.
    auto info = std::make_unique<DspProfileInfo>();
    DspProfilePrivate::fromJson(*info, content);
    if (id.isEmpty()) {
        id = StoreFiles::newId();
        qCDebug(lcProfiles).noquote() << "DspProfileController::importProfile" << id;
    }
    // The content's own "id" is never used. Importing the same content twice with an empty id
    // therefore gives two profiles with different ids.
    info->id = id;
    // Tested before the new profile joins the list, so a refusal leaves the store as it was.
    if (find(id)) {
        qCWarning(lcProfiles).noquote() << "DspProfileController::importProfile duplicated" << id;
        return false;
    }
    d->profiles.push_back(std::move(info));
    saveAllProfiles();
    return true;
}

// Checks the path and leaves the rest to the other overload, which also refuses a file that yields
// an empty object.
bool DspProfileController::importProfile(QString& id, const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qCDebug(lcProfiles).noquote() << ">> importProfile invalid" << path;
        return false;
    }
    return importProfile(id, PackHelper::readJsonFile(path));
}

// Taken from memory, so updates still waiting to be saved are included.
bool DspProfileController::exportProfile(const QString& id, const QString& path) const
{
    const DspProfileInfo* profile = id.isEmpty() ? nullptr : find(id);
    if (!profile)
        return false;
    return PackHelper::writeJsonFile(path, DspProfilePrivate::toJson(*profile));
}

bool DspProfileController::setProfileDeviceIcon(const QString& id, QString& image)
{
    DspProfileInfo* profile = find(id);
    if (!profile || !QFileInfo(image).isFile())
        return false;
    const QString folder = d->iconFolder();
    QDir().mkpath(folder);
    // Named after the local time to the second. The format ends with the dot because suffix()
    // returns only the part after the last dot, "png" for "my.mic.png".
    const QString name =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss.")) + QFileInfo(image).suffix();
    const QString destination = QDir(folder).filePath(name);
    if (!OrvRegularFile::copy(image, destination)) {
        qCCritical(lcProfiles).noquote() << "Unable to set device icon" << id << image << destination;
        return false;
    }
    qCDebug(lcProfiles).noquote() << "set device icon" << destination;
    // Changed only once the copy exists, so a failed copy leaves the old icon in place. The
    // profile keeps the full path, while the caller gets the bare file name.
    profile->deviceIcon = destination;
    image = name;
    saveAllProfiles();
    // Deletes the replaced picture, now that no profile may name it any more.
    d->cleanUnusedImages();
    return true;
}

// Empties the memory only: the file and the recent id stay, and nothing is saved. Pointers from
// find are dead afterwards, and a save made next would write an empty list.
void DspProfileController::clean()
{
    d->profiles.clear();
}
