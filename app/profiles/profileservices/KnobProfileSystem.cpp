#include "profiles/profileservices/KnobProfileSystem.h"

#include "profiles/profileservices/KnobProfileTasks.h"
#include "profiles/profileservices/ProfilesLog.h"
#include "profiles/profileservices/StoreFiles.h"
#include "settings/OrvStoreFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMutexLocker>

#include <algorithm>

using namespace KnobProfileTasks;

namespace {

const QString kFolderName = QStringLiteral("knob_profiles");
const QString kListFileName = QStringLiteral("knobprofilelist.plist");
const QString kGroupCommon = QStringLiteral("Common");
const QString kDefaultProfileKey = QStringLiteral("default_profile_id");
const QString kRecentProfileKey = QStringLiteral("recent_profile_id");
const QString kVersionKey = QStringLiteral("profile_version");
const QString kGroupProfileList = QStringLiteral("Profile ID List");
const QString kProfileArray = QStringLiteral("Profile Id");
const QString kProfileIdKey = QStringLiteral("profile_id");
const QString kTitleKey = QStringLiteral("title");
const QString kContentArray = QStringLiteral("Content");

const QString kId = QStringLiteral("id");
const QString kCategory = QStringLiteral("category");
const QString kType = QStringLiteral("type");
const QString kSlot = QStringLiteral("slot");
const QString kPage = QStringLiteral("page");
const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");
const QString kW = QStringLiteral("w");
const QString kH = QStringLiteral("h");
const QString kPayload = QStringLiteral("payload");

QString text(const QJsonObject& params, const QString& key)
{
    return params.value(key).toString();
}

int number(const QJsonObject& params, const QString& key)
{
    return params.value(key).toInt(0);
}

QJsonObject idTitle(const QString& id, const QString& title)
{
    return QJsonObject{{kId, id}, {kTitleKey, title}};
}

QJsonObject payloadFromStored(const QVariant& stored)
{
    const QByteArray bytes =
        stored.typeId() == QMetaType::QByteArray ? stored.toByteArray() : stored.toString().toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isObject() ? document.object() : QJsonObject();
}

QJsonObject knobToJson(const PluginInfo& knob)
{
    return QJsonObject{{kId, knob.id},     {kCategory, knob.category},
                       {kType, knob.type}, {kSlot, knob.slot},
                       {kPage, knob.page}, {kX, knob.x},
                       {kY, knob.y},       {kW, knob.w},
                       {kH, knob.h},       {kPayload, knob.payload}};
}

int indexOfKnob(const QList<PluginInfo>& knobs, const QString& id)
{
    for (int i = 0; i < knobs.size(); ++i) {
        if (knobs.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

KnobProfileSystem::KnobProfileSystem(const QString& configDir) : m_configDir(configDir)
{
    while (m_configDir.size() > 1 && m_configDir.endsWith(QLatin1Char('/')))
        m_configDir.chop(1);
    makeRoutines();
}

KnobProfileSystem::~KnobProfileSystem() = default;

QString KnobProfileSystem::profileFolder() const
{
    return m_configDir + QLatin1Char('/') + kFolderName + QLatin1Char('/');
}

QString KnobProfileSystem::listFilePath() const
{
    return profileFolder() + kListFileName;
}

QString KnobProfileSystem::contentFilePath(const QString& profileId) const
{
    return profileFolder() + profileId + QStringLiteral(".plist");
}

bool KnobProfileSystem::isPlainFileId(const QString& profileId)
{
    if (profileId.isEmpty() || profileId == QLatin1String(".") || profileId == QLatin1String(".."))
        return false;
    // Its content file would be the list file.
    if (profileId + QStringLiteral(".plist") == kListFileName)
        return false;
    return !profileId.contains(QLatin1Char('/')) && !profileId.contains(QLatin1Char('\\'))
           && !profileId.contains(QChar(0));
}

int KnobProfileSystem::init()
{
    const QString listPath = listFilePath();
    qCDebug(lcProfiles).noquote() << "[KnobProfile] Init with profile list folder" << listPath;
    if (StoreFiles::unreadablePath(listPath)) {
        // Something is there that cannot be read: keep it and work in memory.
        m_readOnly = true;
        qCCritical(lcProfiles).noquote() << "[KnobProfile][init] the list file" << listPath
                                         << "cannot be read; it is left alone and nothing is written in this run";
        makeDefaultProfile();
        return kStatusOk;
    }
    // The list as last handed on (the store writer may not have written it
    // yet), not the file on the disk.
    const OrvStoreFiles::Content list = OrvStoreFiles::read(listPath);
    if (list.state == OrvStoreFiles::State::Read || list.state == OrvStoreFiles::State::Refused
        || !list.map.isEmpty()) {
        onLoadProfileContents();
        return kStatusOk;
    }
    if (list.state == OrvStoreFiles::State::Unparsed) {
        // The list file did not parse: it was moved aside when read.
        qCWarning(lcProfiles).noquote() << "[KnobProfile][init] the list file did not parse and was kept aside;"
                                        << "starting with a new default profile";
    } else {
        QDir().mkpath(profileFolder());
    }
    makeDefaultProfile();
    return kStatusOk;
}

int KnobProfileSystem::makeDefaultProfile()
{
    const QString id = StoreFiles::newId();
    m_defaultProfileId = id;
    m_recentProfileId = id;
    m_profileList.append({id, QCoreApplication::translate("QObject", "LAB_DEFAULT_KNOB_PROFILE")});
    if (!m_profileContents.contains(id))
        m_profileContents.insert(id, {});
    onSaveProfileContents();
    return kStatusOk;
}

int KnobProfileSystem::onLoadProfileContents()
{
    OrvSettings settings(listFilePath());
    settings.beginGroup(kGroupCommon);
    m_defaultProfileId = settings.value(kDefaultProfileKey).toString();
    m_recentProfileId = settings.value(kRecentProfileKey).toString();
    settings.endGroup();

    m_profileContents.clear();
    m_profileList.clear();
    settings.beginGroup(kGroupProfileList);
    const int size = settings.beginReadArray(kProfileArray);
    for (int i : StoreFiles::storedArrayIndexes(settings, size)) {
        settings.setArrayIndex(i);
        const QString id = settings.value(kProfileIdKey).toString();
        const QString title = settings.value(kTitleKey).toString();
        if (!isPlainFileId(id)) {
            qCWarning(lcProfiles).noquote() << "[KnobProfile][onLoadProfileContents] skipped a profile whose id"
                                            << "cannot name a file:" << id;
            continue;
        }
        qCDebug(lcProfiles).noquote() << "[KnobProfile] Profile" << id << title;
        m_profileList.append({id, title});
    }
    settings.endArray();
    settings.endGroup();

    for (const auto& entry : std::as_const(m_profileList))
        onLoadProfileContent(entry.first);
    return kStatusOk;
}

int KnobProfileSystem::onLoadProfileContent(const QString& profileId)
{
    if (!isPlainFileId(profileId))
        return kStatusOk;
    QList<PluginInfo> knobs;
    OrvSettings settings(contentFilePath(profileId));
    const int size = settings.beginReadArray(kContentArray);
    for (int i : StoreFiles::storedArrayIndexes(settings, size)) {
        settings.setArrayIndex(i);
        PluginInfo knob;
        knob.id = settings.value(kId).toString();
        knob.category = settings.value(kCategory).toString();
        knob.type = settings.value(kType).toString();
        knob.slot = settings.value(kSlot).toString();
        knob.page = settings.value(kPage).toInt();
        knob.x = settings.value(kX).toInt();
        knob.y = settings.value(kY).toInt();
        knob.w = settings.value(kW).toInt();
        knob.h = settings.value(kH).toInt();
        knob.payload = payloadFromStored(settings.value(kPayload));
        if (knob.id.isEmpty())
            continue;
        qCDebug(lcProfiles).noquote() << "[KnobProfile] Push back" << knob.id << knob.x;
        knobs.append(knob);
    }
    settings.endArray();
    if (!m_profileContents.contains(profileId))
        m_profileContents.insert(profileId, knobs);
    return kStatusOk;
}

QStringList KnobProfileSystem::onSaveProfileSettings()
{
    QStringList ids;
    for (const auto& entry : std::as_const(m_profileList))
        ids.append(entry.first);
    if (m_readOnly)
        return ids;

    StoreFiles::StoreContent settings;
    settings.beginGroup(kGroupCommon);
    settings.setValue(kDefaultProfileKey, m_defaultProfileId);
    settings.setValue(kRecentProfileKey, m_recentProfileId);
    settings.setValue(kVersionKey, kProfileVersion);
    settings.endGroup();
    settings.beginGroup(kGroupProfileList);
    settings.beginWriteArray(kProfileArray, int(m_profileList.size()));
    for (int i = 0; i < m_profileList.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kProfileIdKey, m_profileList.at(i).first);
        settings.setValue(kTitleKey, m_profileList.at(i).second);
    }
    settings.endArray();
    settings.endGroup();
    settings.commitLater(listFilePath(), QStringLiteral("[KnobProfile][onSaveProfileSettings] could not write"));
    return ids;
}

int KnobProfileSystem::onSaveProfileContent(const QString& profileId)
{
    qCDebug(lcProfiles).noquote() << "[KnobProfile][SaveProfileContent]" << profileId;
    if (!isPlainFileId(profileId)) {
        qCWarning(lcProfiles).noquote() << "[KnobProfile][SaveProfileContent] refused: the id cannot name a file:"
                                        << profileId;
        return kStatusOk;
    }
    if (m_readOnly)
        return kStatusOk;
    StoreFiles::StoreContent settings;
    const QList<PluginInfo> knobs = m_profileContents.value(profileId);
    settings.beginWriteArray(kContentArray, int(knobs.size()));
    for (int i = 0; i < knobs.size(); ++i) {
        const PluginInfo& knob = knobs.at(i);
        settings.setArrayIndex(i);
        settings.setValue(kId, knob.id);
        settings.setValue(kCategory, knob.category);
        settings.setValue(kType, knob.type);
        settings.setValue(kSlot, knob.slot);
        settings.setValue(kPage, knob.page);
        settings.setValue(kX, knob.x);
        settings.setValue(kY, knob.y);
        settings.setValue(kW, knob.w);
        settings.setValue(kH, knob.h);
        settings.setValue(kPayload, QJsonDocument(knob.payload).toJson(QJsonDocument::Compact));
    }
    settings.endArray();
    settings.commitLater(contentFilePath(profileId), QStringLiteral("[KnobProfile][SaveProfileContent] could not write"));
    return kStatusOk;
}

int KnobProfileSystem::onSaveProfileContents()
{
    QMutexLocker locker(&m_mutex);
    const QStringList ids = onSaveProfileSettings();
    for (const QString& id : ids)
        onSaveProfileContent(id);
    return kStatusOk;
}

void KnobProfileSystem::eraseProfileContent(const QString& profileId)
{
    m_profileContents.remove(profileId);
    if (!isPlainFileId(profileId) || m_readOnly)
        return;
    const QString path = contentFilePath(profileId);
    qCDebug(lcProfiles).noquote() << "[KnobProfile]" << path;
    // In order with the writes of the file handed on before.
    OrvStoreFiles::remove(path);
}

QString KnobProfileSystem::getProfileDefaultTitle() const
{
    return QCoreApplication::translate("QObject", "LAB_DEFAULT_KNOB_PROFILE_TITLE");
}

void KnobProfileSystem::dispathTask(const QJsonObject& request, QJsonObject& reply)
{
    if (!request.contains(kMethod)) {
        reply.insert(kError, kErrorNoMethod);
        return;
    }
    const auto routine = m_routines.constFind(request.value(kMethod).toString());
    if (routine == m_routines.constEnd()) {
        reply.insert(kError, kErrorUnknownMethod);
        return;
    }
    (*routine)(request.value(kParams).toObject(), reply);
}

void KnobProfileSystem::makeRoutines()
{
    using Member = void (KnobProfileSystem::*)(const QJsonObject&, QJsonObject&);
    const QList<QPair<QString, Member>> table = {
        {kQueryProfiles, &KnobProfileSystem::queryProfiles},
        {kQueryDefaultProfile, &KnobProfileSystem::queryDefaultProfile},
        {kQueryRecentProfile, &KnobProfileSystem::queryRecentProfile},
        {kCreateProfile, &KnobProfileSystem::createProfile},
        {kUpdateProfileTitle, &KnobProfileSystem::updateProfileTitle},
        {kDeleteProfile, &KnobProfileSystem::deleteProfile},
        {kSetActiveProfile, &KnobProfileSystem::setActiveProfile},
        {kDuplicateProfile, &KnobProfileSystem::duplicateProfile},
        {kRestoreDefaultProfile, &KnobProfileSystem::restoreDefaultProfile},
        {kQueryKnobs, &KnobProfileSystem::queryKnobs},
        {kCreateKnob, &KnobProfileSystem::createKnob},
        {kDeleteKnob, &KnobProfileSystem::deleteKnob},
        {kUpdateKnobPos, &KnobProfileSystem::updateKnobPos},
        {kQueryKnobId, &KnobProfileSystem::queryKnobIdAt},
        {kQueryKnobPosX, &KnobProfileSystem::queryKnobPosX},
        {kQueryKnobPayload, &KnobProfileSystem::queryKnobPayload},
        {kUpdateKnobPayload, &KnobProfileSystem::updateKnobPayload},
    };
    for (const auto& row : table) {
        const Member member = row.second;
        m_routines.insert(row.first, [this, member](const QJsonObject& params, QJsonObject& reply) {
            (this->*member)(params, reply);
        });
    }
}

QList<PluginInfo>* KnobProfileSystem::content(const QString& profileId)
{
    const auto it = m_profileContents.find(profileId);
    return it == m_profileContents.end() ? nullptr : &it.value();
}

bool KnobProfileSystem::listed(const QString& profileId) const
{
    return std::any_of(m_profileList.cbegin(), m_profileList.cend(),
                       [&](const auto& entry) { return entry.first == profileId; });
}

// ---------------------------------------------------------------------------
// Profile routines

void KnobProfileSystem::queryProfiles(const QJsonObject&, QJsonObject& reply)
{
    QJsonArray profiles;
    for (const auto& entry : std::as_const(m_profileList))
        profiles.append(idTitle(entry.first, entry.second));
    reply.insert(kResult, profiles);
}

void KnobProfileSystem::queryDefaultProfile(const QJsonObject&, QJsonObject& reply)
{
    if (m_profileList.isEmpty()) {
        reply.insert(kError, kErrorNotFound);
        return;
    }
    const auto& first = m_profileList.first();
    qCDebug(lcProfiles).noquote() << "Query Recent Profile" << first.first << first.second;
    reply.insert(kResult, idTitle(first.first, first.second));
}

void KnobProfileSystem::queryRecentProfile(const QJsonObject&, QJsonObject& reply)
{
    for (const auto& entry : std::as_const(m_profileList)) {
        if (entry.first == m_recentProfileId) {
            qCDebug(lcProfiles).noquote() << "Query Recent Profile" << entry.first << entry.second;
            reply.insert(kResult, idTitle(entry.first, entry.second));
            return;
        }
    }
    reply.insert(kError, kErrorNotFound);
}

void KnobProfileSystem::createProfile(const QJsonObject& params, QJsonObject& reply)
{
    const QString id = StoreFiles::newId();
    const QString title = text(params, kTitleKey);
    m_profileList.append({id, title});
    m_profileContents.insert(id, {});
    onSaveProfileContents();
    reply.insert(kResult, idTitle(id, title));
}

void KnobProfileSystem::updateProfileTitle(const QJsonObject& params, QJsonObject& reply)
{
    const QString id = text(params, kId);
    const QString title = text(params, kTitleKey);
    qCDebug(lcProfiles).noquote() << "[KnobProfile] Change Title" << title << "with Id" << id;
    for (auto& entry : m_profileList) {
        qCDebug(lcProfiles).noquote() << "[KnobProfile] Iterator Title" << entry.second << "with Id" << entry.first;
        if (entry.first == id) {
            entry.second = title;
            break;
        }
    }
    onSaveProfileContents();
    reply.insert(kResult, idTitle(id, title));
}

void KnobProfileSystem::deleteProfile(const QJsonObject& params, QJsonObject& reply)
{
    const QString id = text(params, kId);
    qCDebug(lcProfiles).noquote() << "[KnobProfile] Try to delete" << id;
    bool madeDefault = false;
    if (listed(id)) {
        eraseProfileContent(id);
        m_profileList.erase(std::remove_if(m_profileList.begin(), m_profileList.end(),
                                           [&](const auto& entry) { return entry.first == id; }),
                            m_profileList.end());
        // The default and the active id always name a profile: they move to
        // the first one left, or to a new default profile.
        if (m_profileList.isEmpty()) {
            makeDefaultProfile();
            madeDefault = true;
        } else {
            if (m_defaultProfileId == id)
                m_defaultProfileId = m_profileList.first().first;
            if (m_recentProfileId == id)
                m_recentProfileId = m_profileList.first().first;
        }
    }
    if (!madeDefault)
        onSaveProfileContents();
    reply.insert(kResult, QJsonObject{{kId, id}});
}

void KnobProfileSystem::setActiveProfile(const QJsonObject& params, QJsonObject& reply)
{
    const QString id = text(params, kProfileIdKey);
    qCDebug(lcProfiles).noquote() << "before" << m_recentProfileId;
    if (!listed(id)) {
        qCWarning(lcProfiles).noquote() << "[KnobProfile][setActiveProfile] refused: no profile" << id;
        reply.insert(kError, kErrorNotFound);
        return;
    }
    m_recentProfileId = id;
    qCDebug(lcProfiles).noquote() << "after" << m_recentProfileId;
    onSaveProfileSettings();
    reply.insert(kResult, QJsonObject{{kProfileIdKey, m_recentProfileId}});
}

void KnobProfileSystem::duplicateProfile(const QJsonObject& params, QJsonObject& reply)
{
    const QList<PluginInfo>* source = content(text(params, kProfileIdKey));
    if (!source) {
        reply.insert(kError, kErrorNotFound);
        return;
    }
    const QString id = StoreFiles::newId();
    QList<PluginInfo> copies;
    for (const PluginInfo& knob : *source) {
        PluginInfo copy;
        copy.id = knob.id.isEmpty() ? StoreFiles::newId() : knob.id;
        copy.category = knob.category;
        copy.type = knob.type;
        copy.slot = knob.slot;
        copy.page = knob.page;
        copy.x = knob.x;
        copy.y = knob.y;
        copy.w = knob.w;
        copy.h = knob.h;
        copy.payload = knob.payload;
        copies.append(copy);
    }
    qCDebug(lcProfiles).noquote() << "before push back";
    m_profileList.append({id, getProfileDefaultTitle()});
    m_profileContents.insert(id, copies);
    qCDebug(lcProfiles).noquote() << "after push back";
    onSaveProfileSettings();
    onSaveProfileContent(id);
    reply.insert(kResult, QJsonObject{{kProfileIdKey, id}});
}

void KnobProfileSystem::restoreDefaultProfile(const QJsonObject&, QJsonObject& reply)
{
    QList<PluginInfo>* knobs = content(m_defaultProfileId);
    if (!knobs) {
        reply.insert(kError, kErrorNotFound);
        return;
    }
    knobs->clear();
    onSaveProfileContent(m_defaultProfileId);
    reply.insert(kResult, QJsonObject{{kProfileIdKey, m_defaultProfileId}});
}

// ---------------------------------------------------------------------------
// Knob routines

QList<PluginInfo>* KnobProfileSystem::resolvedProfile(const QJsonObject& params)
{
    if (QList<PluginInfo>* named = content(text(params, kProfileIdKey)))
        return named;
    return content(m_recentProfileId);
}

void KnobProfileSystem::queryKnobs(const QJsonObject& params, QJsonObject& reply)
{
    const QList<PluginInfo>* knobs = resolvedProfile(params);
    qCDebug(lcProfiles).noquote() << "[KnobProfile] Query Knobs by Profile Id" << text(params, kProfileIdKey);
    if (!knobs) {
        reply.insert(kError, kErrorNotFound);
        return;
    }
    QJsonArray list;
    for (const PluginInfo& knob : *knobs)
        list.append(knobToJson(knob));
    qCDebug(lcProfiles).noquote() << "[KnobProfile]" << list.size();
    reply.insert(kResult, list);
}

void KnobProfileSystem::createKnob(const QJsonObject& params, QJsonObject& reply)
{
    QList<PluginInfo>* knobs = resolvedProfile(params);
    if (!knobs) {
        reply.insert(kError, kErrorNotFound);
        return;
    }
    const QString profileId = content(text(params, kProfileIdKey)) ? text(params, kProfileIdKey) : m_recentProfileId;
    PluginInfo knob;
    knob.id = text(params, kId);
    if (knob.id.isEmpty())
        knob.id = StoreFiles::newId();
    knob.category = text(params, kCategory);
    knob.type = text(params, kType);
    knob.slot = text(params, kSlot);
    knob.page = number(params, kPage);
    knob.x = number(params, kX);
    knob.y = number(params, kY);
    knob.w = number(params, kW);
    knob.h = number(params, kH);
    knobs->append(knob);
    onSaveProfileContent(profileId);
    qCDebug(lcProfiles).noquote() << "[KnobProfile] Create Knob at:" << knob.id << knob.x;
    reply.insert(kResult, QJsonObject{{kId, knob.id}, {kX, knob.x}});
}

void KnobProfileSystem::deleteKnob(const QJsonObject& params, QJsonObject& reply)
{
    QList<PluginInfo>* knobs = resolvedProfile(params);
    if (!knobs) {
        reply.insert(kError, kErrorNotFound);
        return;
    }
    const QString profileId = text(params, kProfileIdKey);
    const QString id = text(params, kId);
    qCDebug(lcProfiles).noquote() << "[KnobProfile] Delete Knob" << profileId << id;
    const int index = indexOfKnob(*knobs, id);
    if (index >= 0) {
        knobs->removeAt(index);
        onSaveProfileContent(content(profileId) ? profileId : m_recentProfileId);
    }
    reply.insert(kResult, QJsonObject{{kProfileIdKey, profileId}, {kId, id}});
}

void KnobProfileSystem::updateKnobPos(const QJsonObject& params, QJsonObject& reply)
{
    QList<PluginInfo>* knobs = resolvedProfile(params);
    if (!knobs) {
        reply.insert(kError, kErrorNotFound);
        return;
    }
    const QString profileId = text(params, kProfileIdKey);
    const QString id = text(params, kId);
    const int x = number(params, kX);
    qCDebug(lcProfiles).noquote() << "[KnobProfile] Update Knob position:" << x;
    const int index = indexOfKnob(*knobs, id);
    if (index >= 0) {
        (*knobs)[index].x = x;
        onSaveProfileContent(content(profileId) ? profileId : m_recentProfileId);
    }
    reply.insert(kResult, QJsonObject{{kProfileIdKey, profileId}, {kId, id}, {kX, x}});
}

void KnobProfileSystem::queryKnobIdAt(const QJsonObject& params, QJsonObject& reply)
{
    QString profileId = text(params, kProfileIdKey);
    if (profileId.isEmpty())
        profileId = m_recentProfileId;
    const QList<PluginInfo>* knobs = content(profileId);
    const int x = number(params, kX);
    if (knobs) {
        for (const PluginInfo& knob : *knobs) {
            if (knob.x == x) {
                reply.insert(kResult, knob.id);
                return;
            }
        }
    }
    reply.insert(kError, QString());
}

void KnobProfileSystem::queryKnobPosX(const QJsonObject& params, QJsonObject& reply)
{
    QString profileId = text(params, kProfileIdKey);
    if (profileId.isEmpty())
        profileId = m_recentProfileId;
    const QList<PluginInfo>* knobs = content(profileId);
    const int index = knobs ? indexOfKnob(*knobs, text(params, kId)) : -1;
    if (index < 0) {
        reply.insert(kError, kErrorNotFound);
        return;
    }
    reply.insert(kResult, knobs->at(index).x);
}

void KnobProfileSystem::queryKnobPayload(const QJsonObject& params, QJsonObject& reply)
{
    const QList<PluginInfo>* knobs = content(m_recentProfileId);
    const int index = knobs ? indexOfKnob(*knobs, text(params, kId)) : -1;
    if (index >= 0)
        reply.insert(kResult, knobs->at(index).payload);
}

void KnobProfileSystem::updateKnobPayload(const QJsonObject& params, QJsonObject&)
{
    QList<PluginInfo>* knobs = content(m_recentProfileId);
    const int index = knobs ? indexOfKnob(*knobs, text(params, kId)) : -1;
    if (index < 0)
        return;
    (*knobs)[index].payload = params.value(kPayload).toObject();
    onSaveProfileContent(m_recentProfileId);
}
