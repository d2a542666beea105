// The mixer profile store: records, store file, profile JSON, creation,
// copies, queries, switching, deleting and the recent profile.
#include "profiles/profileservices/MixerProfileController.h"

#include "profiles/profileservices/PackHelper.h"
#include "profiles/profileservices/ProfilesLog.h"
#include "profiles/profileservices/StoreFiles.h"

#include "OrvPaths.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QSettings>

namespace {

const QString kAppInfo = QStringLiteral("AppInfo");
const QString kRecentKey = QStringLiteral("RecentUsedMixerProfileId");
const QString kVersionKey = QStringLiteral("ProfileVersion");
const QString kProfileInfo = QStringLiteral("ProfileInfo");
const QString kProfileArray = QStringLiteral("ArrayProfile");
const QString kDeckArray = QStringLiteral("ArrayDeck");
const QString kKnobArray = QStringLiteral("ArrayKnob");
const QString kSuccess = QStringLiteral("success");
const QString kError = QStringLiteral("error");
const QString kWriteFailed = QStringLiteral("[MixerProfileController][onSaveProfiles] could not write");
const QString kDefaultResource = QStringLiteral(":/Resources/defaultMixerProfile.json");
// These two limits shape a copied profile: createProfileWithExisted takes no more decks, and no
// more knobs per deck, than this.
constexpr int kCopiedDecks = 2;
constexpr int kCopiedKnobs = 6;

// The default profile as the program's resource holds it: it cannot change
// while the program runs, so it is parsed once.
const QJsonObject& defaultProfileJson()
{
    static const QJsonObject json = PackHelper::readJsonFile(kDefaultResource);
    return json;
}

// Translated on each call, so a new profile gets the title in the language installed at that
// moment. The text is then stored with the profile and does not follow a later change of language.
QString defaultTitle()
{
    return QCoreApplication::translate("MixerProfileController", "LAB_PANEL_MIX_DEFAULT");
}

// The "title" of the parameter object's "target" when it is a non-empty text.
QString targetTitle(const QJsonObject& param)
{
    // A missing or mistyped step in the chain yields an empty object or an undefined value, so no
    // separate checks are needed. The callers take an empty return as "no title given" and pick
    // their own default.
    const QJsonValue title = param.value(QStringLiteral("target")).toObject().value(QStringLiteral("title"));
    return title.isString() ? title.toString() : QString();
}

// Fills one knob, giving each missing or mistyped value a usable default: {} becomes an unmuted
// knob with volume 50 and no title.
MixerKnobInfo knobFromJson(const QJsonObject& json)
{
    MixerKnobInfo knob;
    knob.category = json.value(QStringLiteral("category")).toInt(0);
    knob.title = json.value(QStringLiteral("title")).toString();
    knob.type = json.value(QStringLiteral("type")).toString();
    knob.volume = json.value(QStringLiteral("volume")).toInt(50);
    knob.muted = json.value(QStringLiteral("muted")).toBool(false);
    knob.monitor = json.value(QStringLiteral("monitor")).toBool(false);
    return knob;
}

// Builds one deck together with its knobs. The defaults differ from a knob's: a deck without a
// volume gets 100, not 50.
MixerDeckInfo deckFromJson(const QJsonObject& json)
{
    MixerDeckInfo deck;
    deck.deck = json.value(QStringLiteral("deck")).toInt(0);
    deck.title = json.value(QStringLiteral("title")).toString();
    deck.volume = json.value(QStringLiteral("volume")).toInt(100);
    deck.muted = json.value(QStringLiteral("muted")).toBool(false);
    // An entry that is not an object is read as an empty one and still gives a knob made of
    // defaults, so the knobs after it keep their positions.
    for (const QJsonValue& knob : json.value(QStringLiteral("knobs")).toArray())
        deck.knobs.append(knobFromJson(knob.toObject()));
    return deck;
}

} // namespace

// Nothing is read at construction; the records exist only after init.
MixerProfileController::MixerProfileController(QObject* parent) : QObject(parent) {}

// What was handed to the store writer is written by it, in order, whether
// the store is still there or not; the quit and the unplug wait for it.
MixerProfileController::~MixerProfileController() = default;

// Used by loading and saving alike, so both work on the same file.
QString MixerProfileController::storeFilePath()
{
    const QString path = OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxMixerProfiles.plist"));
    qCDebug(lcProfiles).noquote() << "QString KxMixerProfilesSetting::getKxMixerProfilesSettingsPath()" << path;
    return path;
}

// Turns a record into the answer format that creating, copying and querying a profile return. The
// static key objects are shared by all calls; each copy detaches at its first insert, so the
// templates themselves never change.
QJsonObject MixerProfileController::mixerProfileToJson(const MixerProfileInfo& profile)
{
    // Each object is filled in a copy of one made once with all its keys: a
    // value set on a key that is there replaces it in place, where a new key
    // is looked up, stored and the object grown one entry at a time (a
    // profile has tens of knobs, and every query of one writes them all).
    static const QJsonObject knobKeys{{QStringLiteral("category"), 0},   {QStringLiteral("title"), QString()},
                                      {QStringLiteral("type"), QString()}, {QStringLiteral("volume"), 0},
                                      {QStringLiteral("muted"), false},    {QStringLiteral("monitor"), false}};
    static const QJsonObject deckKeys{{QStringLiteral("deck"), 0},
                                      {QStringLiteral("title"), QString()},
                                      {QStringLiteral("volume"), 0},
                                      {QStringLiteral("muted"), false},
                                      {QStringLiteral("knobs"), QJsonArray()}};
    static const QJsonObject profileKeys{
        {QStringLiteral("id"), QString()},         {QStringLiteral("title"), QString()},
        {QStringLiteral("type"), QString()},       {QStringLiteral("48V"), false},
        {QStringLiteral("micGain"), 0},            {QStringLiteral("mode"), 0},
        {QStringLiteral("output"), 0},             {QStringLiteral("mic_type"), 0},
        {QStringLiteral("mic_xlr_gain"), 0},       {QStringLiteral("mic_48v_gain"), 0},
        {QStringLiteral("mic_63mm_gain"), 0},      {QStringLiteral("decks"), QJsonArray()}};
    QJsonArray decks;
    for (int d = 0; d < profile.decks.size(); ++d) {
        const MixerDeckInfo& deck = profile.decks.at(d);
        QJsonArray knobs;
        for (int k = 0; k < deck.knobs.size(); ++k) {
            const MixerKnobInfo& knob = deck.knobs.at(k);
            QJsonObject json = knobKeys;
            // The knob's position is written, not its stored category: the third knob leaves as 2
            // even if its record holds 7. Reordering the list therefore changes what callers see.
            json.insert(QStringLiteral("category"), k);
            json.insert(QStringLiteral("title"), knob.title);
            json.insert(QStringLiteral("type"), knob.type);
            json.insert(QStringLiteral("volume"), knob.volume);
            json.insert(QStringLiteral("muted"), knob.muted);
            json.insert(QStringLiteral("monitor"), knob.monitor);
            knobs.append(json);
        }
        QJsonObject json = deckKeys;
        // As with the knobs, the number given out is the position in the list and not the
        // deck.deck field, which the store file does keep.
        json.insert(QStringLiteral("deck"), d);
        json.insert(QStringLiteral("title"), deck.title);
        json.insert(QStringLiteral("volume"), deck.volume);
        json.insert(QStringLiteral("muted"), deck.muted);
        json.insert(QStringLiteral("knobs"), knobs);
        decks.append(json);
    }
    QJsonObject json = profileKeys;
    json.insert(QStringLiteral("id"), profile.id);
    json.insert(QStringLiteral("title"), profile.title);
    json.insert(QStringLiteral("type"), profile.type);
    json.insert(QStringLiteral("48V"), profile.power48v);
    json.insert(QStringLiteral("micGain"), profile.micGain);
    json.insert(QStringLiteral("mode"), profile.mode);
    json.insert(QStringLiteral("output"), profile.output);
    json.insert(QStringLiteral("mic_type"), profile.micType);
    json.insert(QStringLiteral("mic_xlr_gain"), profile.micXlrGain);
    json.insert(QStringLiteral("mic_48v_gain"), profile.mic48vGain);
    json.insert(QStringLiteral("mic_63mm_gain"), profile.mic63mmGain);
    json.insert(QStringLiteral("decks"), decks);
    return json;
}

// The reverse of mixerProfileToJson, and lenient: each value that is missing or of the wrong type
// gets the default given here, and no input makes it fail. The caller owns the record, which is
// not yet in the profile list.
std::unique_ptr<MixerProfileInfo> MixerProfileController::mixerProfileFromJson(const QJsonObject& json)
{
    auto profile = std::make_unique<MixerProfileInfo>();
    // A new id is made only when the key is absent. An id that is present but empty, or not a
    // string, stays an empty text.
    profile->id =
        json.contains(QStringLiteral("id")) ? json.value(QStringLiteral("id")).toString() : StoreFiles::newId();
    profile->title = json.value(QStringLiteral("title")).toString();
    profile->type = json.value(QStringLiteral("type")).toString();
    profile->power48v = json.value(QStringLiteral("48V")).toBool(false);
    profile->micGain = json.value(QStringLiteral("micGain")).toInt(0);
    profile->mode = json.value(QStringLiteral("mode")).toInt(0);
    profile->output = json.value(QStringLiteral("output")).toInt(0);
    profile->micType = json.value(QStringLiteral("mic_type")).toInt(0);
    profile->micXlrGain = json.value(QStringLiteral("mic_xlr_gain")).toInt(45);
    profile->mic48vGain = json.value(QStringLiteral("mic_48v_gain")).toInt(20);
    profile->mic63mmGain = json.value(QStringLiteral("mic_63mm_gain")).toInt(0);
    for (const QJsonValue& deck : json.value(QStringLiteral("decks")).toArray())
        profile->decks.append(deckFromJson(deck.toObject()));
    return profile;
}

// Loads the stored profiles and makes sure there is at least one to work with, creating the
// default profile when the list comes back empty. That also happens when the store could not be
// read: the program then runs on a default profile held in memory, because the save is refused
// while the store is locked.
bool MixerProfileController::init(const QJsonObject&)
{
    onLoadProfiles();
    // A loaded store is taken as it is; no default profile is added beside the stored ones.
    if (!m_profiles.empty())
        return true;
    QJsonObject result;
    createProfileFromScratch(QJsonObject(), result);
    if (result.contains(kError))
        return false;
    m_recentId = result.value(kSuccess).toObject().value(QStringLiteral("id")).toString();
    return true;
}

// Opens the store anew on each call and gives the object to the caller, so it is closed when the
// caller's pointer goes out of scope.
std::unique_ptr<OrvSettings> MixerProfileController::getSettings() const
{
    return std::make_unique<OrvSettings>(storeFilePath());
}

// Rebuilds the whole list from the store file: the recent id first, then profiles, their decks and
// their knobs as nested arrays. The names and nesting have to match what storeContent writes,
// since a value stored under another name would silently read as its default.
void MixerProfileController::onLoadProfiles()
{
    // Cleared before the checks, so a second load does not append to the first, and a store that
    // cannot be read leaves an empty list and no recent id.
    m_profiles.clear();
    m_recentId.clear();
    const QString path = storeFilePath();
    auto settings = getSettings();
    // The lock is sticky: once it is set, later loads end here without reading, and storeContent
    // refuses to write. This keeps the list, which is empty after a failed read, from replacing
    // profiles that are still in the file.
    if (m_storeFileLocked || StoreFiles::unreadablePath(path) || settings->status() == QSettings::AccessError) {
        m_storeFileLocked = true;
        qCCritical(lcProfiles).noquote() << "[MixerProfileController][onLoadProfiles] the store" << path
                                         << "cannot be read; it is left as it is and not written in this run";
        return;
    }
    settings->beginGroup(kAppInfo);
    m_recentId = settings->value(kRecentKey).toString();
    // The group has to be closed before the next one is opened, or the second would be looked up
    // inside the first.
    settings->endGroup();

    settings->beginGroup(kProfileInfo);
    const int profiles = settings->beginReadArray(kProfileArray);
    // The loop goes over the indexes the helper returns instead of counting from 0 to the size.
    // The next save numbers the profiles from 0 without gaps, whatever indexes they were read
    // from.
    for (int p : StoreFiles::storedArrayIndexes(*settings, profiles)) {
        settings->setArrayIndex(p);
        auto profile = std::make_unique<MixerProfileInfo>();
        profile->id = settings->value(QStringLiteral("profile.id")).toString();
        profile->title = settings->value(QStringLiteral("profile.title")).toString();
        profile->type = settings->value(QStringLiteral("profile.type")).toString();
        profile->power48v = settings->value(QStringLiteral("profile.on48V"), false).toBool();
        profile->micGain = settings->value(QStringLiteral("profile.micgain"), 0).toInt();
        profile->mode = settings->value(QStringLiteral("profile.mixer_mode"), 0).toInt();
        profile->output = settings->value(QStringLiteral("profile.mixer_output"), 0).toInt();
        profile->micType = settings->value(QStringLiteral("profile.mic_type"), 0).toInt();
        profile->micXlrGain = settings->value(QStringLiteral("profile.mic_xlr_gain"), 40).toInt();
        profile->mic48vGain = settings->value(QStringLiteral("profile.mic_48v_gain"), 20).toInt();
        profile->mic63mmGain = settings->value(QStringLiteral("profile.mic_63mm_gain"), 0).toInt();
        // The deck array is opened while the profile's index is selected, so it lies beneath that
        // one profile. Opening it earlier would read the same decks for each profile.
        const int decks = settings->beginReadArray(kDeckArray);
        for (int d : StoreFiles::storedArrayIndexes(*settings, decks)) {
            settings->setArrayIndex(d);
            MixerDeckInfo deck;
            deck.deck = settings->value(QStringLiteral("deck.index"), 0).toInt();
            deck.title = settings->value(QStringLiteral("deck.title")).toString();
            // A deck stored without a level or a muted flag comes back at 0 and muted, unlike one
            // read from JSON, which starts at 100 and audible.
            deck.volume = settings->value(QStringLiteral("deck.level"), 0).toInt();
            deck.muted = settings->value(QStringLiteral("deck.muted"), true).toBool();
            const int knobs = settings->beginReadArray(kKnobArray);
            for (int k : StoreFiles::storedArrayIndexes(*settings, knobs)) {
                settings->setArrayIndex(k);
                MixerKnobInfo knob;
                knob.title = settings->value(QStringLiteral("knob.title")).toString();
                knob.type = settings->value(QStringLiteral("knob.type")).toString();
                knob.category = settings->value(QStringLiteral("knob.category"), 0).toInt();
                knob.volume = settings->value(QStringLiteral("knob.level"), 0).toInt();
                knob.muted = settings->value(QStringLiteral("knob.muted"), true).toBool();
                knob.monitor = settings->value(QStringLiteral("knob.monitor"), false).toBool();
                deck.knobs.append(knob);
            }
            // Closes the knob array before the next deck index is set: setArrayIndex works on the
            // innermost open array, so without this it would move the knob index and not the
            // deck's.
            settings->endArray();
            profile->decks.append(deck);
        }
        settings->endArray();
        // The list holds pointers, so a record keeps its address when the list grows, and what
        // getProfileInfo returned stays valid after another profile is added.
        m_profiles.push_back(std::move(profile));
    }
    settings->endArray();
    settings->endGroup();
}

// Called after each change to the list or the recent id. It gathers the complete content at once
// and hands it over for writing later, so returning from here does not mean that the file is
// written. Callers get no return value, and a refusal shows only in the log.
void MixerProfileController::onSaveProfiles()
{
    const QString path = storeFilePath();
    // Checked before any content is built: a closed store takes no further saves, though the
    // records in memory can still change.
    if (m_closed) {
        qCDebug(lcProfiles).noquote() << "[MixerProfileController][onSaveProfiles] refused: the store" << path
                                      << "is closed";
        return;
    }
    StoreFiles::StoreContent content;
    // A refused store gives no content, and then nothing is queued; half-filled content is never
    // handed over.
    if (storeContent(path, content))
        content.commitLater(path, kWriteFailed);
}

// Fills content with the full store, not with a difference, so a profile missing from the list is
// missing from the next file too. It returns false without touching content when the store must
// not be replaced. It does not write the file itself.
bool MixerProfileController::storeContent(const QString& path, StoreFiles::StoreContent& content)
{
    if (m_storeFileLocked || StoreFiles::unreadablePath(path)) {
        // Set here as well, so that a file found unreadable only at saving time blocks all later
        // saves, even if it becomes readable again.
        m_storeFileLocked = true;
        qCCritical(lcProfiles).noquote() << "[MixerProfileController][onSaveProfiles] refused: the store" << path
                                         << "could not be read in this run and is not replaced";
        return false;
    }
    OrvPaths::ensure(OrvPaths::Config);
    content.beginGroup(kAppInfo);
    // Written with each save, so deleteProfile and updateRecentProfile only have to set the member
    // before they call onSaveProfiles.
    content.setValue(kRecentKey, m_recentId);
    content.setValue(kVersionKey, kProfileVersion);
    content.endGroup();

    content.beginGroup(kProfileInfo);
    // The size goes in before the entries and has to equal the number of rounds of the loop below;
    // the nested arrays follow the same rule.
    content.beginWriteArray(kProfileArray, int(m_profiles.size()));
    for (int p = 0; p < int(m_profiles.size()); ++p) {
        const MixerProfileInfo& profile = *m_profiles[size_t(p)];
        content.setArrayIndex(p);
        // These names belong to the file format and differ in places from both the fields and the
        // JSON keys: power48v is "profile.on48V" here and "48V" in JSON. Renaming one needs the
        // same change in onLoadProfiles, and files already stored would still lose that value.
        content.setValue(QStringLiteral("profile.id"), profile.id);
        content.setValue(QStringLiteral("profile.title"), profile.title);
        content.setValue(QStringLiteral("profile.type"), profile.type);
        content.setValue(QStringLiteral("profile.on48V"), profile.power48v);
        content.setValue(QStringLiteral("profile.micgain"), profile.micGain);
        content.setValue(QStringLiteral("profile.mixer_mode"), profile.mode);
        content.setValue(QStringLiteral("profile.mixer_output"), profile.output);
        content.setValue(QStringLiteral("profile.mic_type"), profile.micType);
        content.setValue(QStringLiteral("profile.mic_xlr_gain"), profile.micXlrGain);
        content.setValue(QStringLiteral("profile.mic_48v_gain"), profile.mic48vGain);
        content.setValue(QStringLiteral("profile.mic_63mm_gain"), profile.mic63mmGain);
        content.beginWriteArray(kDeckArray, int(profile.decks.size()));
        for (int d = 0; d < profile.decks.size(); ++d) {
            const MixerDeckInfo& deck = profile.decks.at(d);
            content.setArrayIndex(d);
            // The deck's own number is kept in the file, while the JSON answer replaces it with
            // the position.
            content.setValue(QStringLiteral("deck.index"), deck.deck);
            content.setValue(QStringLiteral("deck.title"), deck.title);
            content.setValue(QStringLiteral("deck.level"), deck.volume);
            content.setValue(QStringLiteral("deck.muted"), deck.muted);
            content.beginWriteArray(kKnobArray, int(deck.knobs.size()));
            for (int k = 0; k < deck.knobs.size(); ++k) {
                const MixerKnobInfo& knob = deck.knobs.at(k);
                content.setArrayIndex(k);
                content.setValue(QStringLiteral("knob.title"), knob.title);
                content.setValue(QStringLiteral("knob.type"), knob.type);
                content.setValue(QStringLiteral("knob.category"), knob.category);
                content.setValue(QStringLiteral("knob.level"), knob.volume);
                content.setValue(QStringLiteral("knob.muted"), knob.muted);
                content.setValue(QStringLiteral("knob.monitor"), knob.monitor);
            }
            // The innermost array is closed first, so that the next setArrayIndex(d) applies to
            // the decks again.
            content.endArray();
        }
        content.endArray();
    }
    content.endArray();
    content.endGroup();
    return true;
}

// Searches from the front, so with equal ids the first record wins. The pointer is borrowed: the
// list keeps ownership, and the pointer is dead once deleteProfile has removed the record.
// Although the method is const, the record behind the pointer can be changed.
MixerProfileInfo* MixerProfileController::getProfileInfo(const QString& id) const
{
    for (const auto& profile : m_profiles) {
        if (profile->id == id)
            return profile.get();
    }
    return nullptr;
}

// Builds a profile from the bundled default, then answers, adds it and saves. The caller's title
// is used when it is not empty, else the translated default. init calls it with an empty parameter
// object and reads the new id from the answer.
void MixerProfileController::createProfileFromScratch(const QJsonObject& param, QJsonObject& result)
{
    QString title = targetTitle(param);
    if (title.isEmpty())
        title = defaultTitle();
    auto profile = mixerProfileFromJson(defaultProfileJson());
    // Replaces whatever id came from the default. That source is the same for each new profile, so
    // an id kept from it would repeat and getProfileInfo would find only the first.
    profile->id = StoreFiles::newId();
    profile->title = title;
    // The answer has to be made before the next line moves the record away, after which profile is
    // null.
    result.insert(kSuccess, mixerProfileToJson(*profile));
    m_profiles.push_back(std::move(profile));
    onSaveProfiles();
}

// Copies an existing profile under a new id. The source is looked up first and an unknown one is
// answered with an error, before anything is created or saved.
void MixerProfileController::createProfileWithExisted(const QJsonObject& param, QJsonObject& result)
{
    const QString sourceId = param.value(QStringLiteral("source")).toString();
    // An empty id counts as no source without a search, so a stored record whose id happens to be
    // empty cannot be picked by a request that leaves the source out.
    const MixerProfileInfo* source = sourceId.isEmpty() ? nullptr : getProfileInfo(sourceId);
    if (!source) {
        result.insert(kError, QStringLiteral("No such profile"));
        return;
    }
    auto copy = std::make_unique<MixerProfileInfo>();
    copy->id = StoreFiles::newId();
    const QString title = targetTitle(param);
    // Without a title the copy takes its source's, not the default one: copying "Studio" with no
    // target gives a second "Studio", which differs by its id.
    copy->title = title.isEmpty() ? source->title : title;
    copy->power48v = source->power48v;
    copy->micGain = source->micGain;
    copy->mode = source->mode;
    copy->output = source->output;
    copy->micType = source->micType;
    copy->micXlrGain = source->micXlrGain;
    copy->mic48vGain = source->mic48vGain;
    copy->mic63mmGain = source->mic63mmGain;
    // The usual shape is copied whole; a smaller source gives what it has.
    for (int d = 0; d < std::min<int>(kCopiedDecks, source->decks.size()); ++d) {
        // The deck is a copy, so cutting its knobs leaves the source whole. A source of 3 decks
        // with 8 knobs each gives 2 decks with 6; one of a single deck with 4 knobs gives that
        // deck with all 4, since mid() stops at the end of the list.
        MixerDeckInfo deck = source->decks.at(d);
        deck.knobs = deck.knobs.mid(0, kCopiedKnobs);
        copy->decks.append(deck);
    }
    result.insert(kSuccess, mixerProfileToJson(*copy));
    // From here on the list owns the copy, so the answer above had to be made first. The save
    // comes last because it writes what is in the list.
    m_profiles.push_back(std::move(copy));
    onSaveProfiles();
}

// Gives a short entry for each profile, without decks or gains; queryProfileContent returns the
// full record. An empty list is answered as an error and not as an empty array, so callers have to
// handle that case apart.
void MixerProfileController::queryProfileList(QJsonObject& result) const
{
    if (m_profiles.empty()) {
        result.insert(kError, QStringLiteral("Profile list is empty"));
        return;
    }
    QJsonArray list;
    for (const auto& profile : m_profiles) {
        list.append(QJsonObject{{QStringLiteral("id"), profile->id},
                                {QStringLiteral("type"), profile->type},
                                {QStringLiteral("title"), profile->title}});
    }
    result.insert(kSuccess, list);
}

// Only reads: the answer is built from the record in memory, so it includes changes that may not
// have been written to the file yet.
void MixerProfileController::queryProfileContent(const QString& id, QJsonObject& result) const
{
    if (const MixerProfileInfo* profile = getProfileInfo(id))
        result.insert(kSuccess, mixerProfileToJson(*profile));
    else
        result.insert(kError, QStringLiteral("No such profile: %1").arg(id));
}

// Confirms that the profile exists and returns its id. It is const and leaves the recent id alone;
// recording the choice takes a separate call to updateRecentProfile.
void MixerProfileController::switchProfile(const QJsonObject& param, QJsonObject& result) const
{
    const QString id = param.value(QStringLiteral("id")).toString();
    if (id.isEmpty()) {
        qCCritical(lcProfiles).noquote() << "MixerProfileController::switchProfile no profile";
        result.insert(kError, QStringLiteral("No such profile"));
        return;
    }
    if (!getProfileInfo(id)) {
        result.insert(kError, QStringLiteral("No such profile"));
        return;
    }
    result.insert(kSuccess, QJsonObject{{QStringLiteral("id"), id}});
}

// Removes a profile, moves the recent id on if needed, and saves. id is a reference that is read
// again after the removal, so a caller must not pass the record's own id field or m_recentId: the
// first is destroyed and the second may be overwritten before the answer is built.
void MixerProfileController::deleteProfile(const QString& id, QJsonObject& result)
{
    // Searches by itself instead of using getProfileInfo because erase needs an iterator and not a
    // pointer to the record.
    const auto it =
        std::find_if(m_profiles.begin(), m_profiles.end(), [&id](const auto& profile) { return profile->id == id; });
    if (it == m_profiles.end()) {
        qCCritical(lcProfiles).noquote() << "MixerProfileController::deleteProfile no profile" << id;
        result.insert(kError, QStringLiteral("Invalid profile id"));
        return;
    }
    // The removal comes before the recent id is chosen, so the front of the list is a profile that
    // remains. With A, B, C stored and A recent, deleting A makes B recent; deleting C instead
    // leaves A. Deleting the last profile empties the recent id.
    m_profiles.erase(it);
    // The recent id keeps naming a stored profile.
    if (m_recentId == id)
        m_recentId = m_profiles.empty() ? QString() : m_profiles.front()->id;
    result.insert(kSuccess, QJsonObject{{QStringLiteral("id"), id}});
    onSaveProfiles();
}

// An empty recent id means that there is none, the state deleteProfile leaves when it removes the
// last profile.
void MixerProfileController::queryRecentProfile(QJsonObject& result) const
{
    if (m_recentId.isEmpty())
        result.insert(kError, QStringLiteral("Profile is not existed"));
    else
        result.insert(kSuccess, QJsonObject{{QStringLiteral("id"), m_recentId}});
}

// Records which profile was used last and saves it. The id is checked against the list first, so
// an unknown one leaves both the member and the file as they were.
void MixerProfileController::updateRecentProfile(const QString& id, QJsonObject& result)
{
    if (!getProfileInfo(id)) {
        qCCritical(lcProfiles).noquote() << "MixerProfileController::updateRecentProfile no profile" << id;
        result.insert(kError, QStringLiteral("No such profile"));
        return;
    }
    m_recentId = id;
    result.insert(kSuccess, QJsonObject{{QStringLiteral("id"), id}});
    onSaveProfiles();
}
