// Whole DSP profiles: tasks, the default profile, the conversion of the old
// microphone-effect settings and the migration of mixer profiles.
#include "profiles/dsp/EasyDspProfileHelper.h"

#include "constants/KxProfileTasks.h"
#include "profiles/profileservices/KxProfileController.h"
#include "profiles/profileservices/MixerProfileController.h"
#include "profiles/profileservices/ProfilesLog.h"
#include "settings/CommonSettingController.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <memory>

using DspProfilePrivate::DspProfileInfo;

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kDefaultDeviceName = QStringLiteral("Orvane ZM55");
const QString kDefaultDeviceIcon = QStringLiteral(":/images/img_dsp_default_zm55.png");

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

EasyDspProfileHelper::~EasyDspProfileHelper()
{
    m_controller = nullptr;
}

void EasyDspProfileHelper::setProfileController(KxProfileController* controller)
{
    m_controller = controller;
}

QJsonObject EasyDspProfileHelper::makeTask(const QString& name, const QJsonObject& param)
{
    QJsonObject task{{QStringLiteral("task"), name}};
    if (!param.isEmpty())
        task.insert(QStringLiteral("param"), param);
    return task;
}

QJsonObject EasyDspProfileHelper::makeTaskWithId(const QString& name, const QString& id)
{
    return makeTask(name, QJsonObject{{QStringLiteral("id"), id}});
}

bool EasyDspProfileHelper::run(const QJsonObject& task, QJsonObject& reply)
{
    if (!m_controller)
        return false;
    m_controller->executeTask(task, reply);
    return true;
}

void EasyDspProfileHelper::list(QJsonObject& reply)
{
    run(makeTask(KxProfileTasks::kQueryDspProfiles), reply);
}

QString EasyDspProfileHelper::lastUsed()
{
    QJsonObject reply;
    run(makeTask(KxProfileTasks::kQueryDspRecent), reply);
    return reply.value(kSuccess).toString();
}

void EasyDspProfileHelper::create(QJsonObject& reply, const QString& title, const QString& deviceName,
                                  const QString& deviceIcon)
{
    QJsonObject param;
    if (!title.isEmpty())
        param.insert(QStringLiteral("title"), title);
    if (!deviceName.isEmpty())
        param.insert(QStringLiteral("deviceName"), deviceName);
    if (!deviceIcon.isEmpty())
        param.insert(QStringLiteral("deviceIcon"), deviceIcon);
    run(makeTask(KxProfileTasks::kCreateDsp, param), reply);
}

void EasyDspProfileHelper::copy(QJsonObject& reply, const QString& sourceId, const QString& title)
{
    if (sourceId.isEmpty()) {
        create(reply, title, QString(), QString());
        return;
    }
    run(makeTask(KxProfileTasks::kCreateDsp,
                 QJsonObject{{QStringLiteral("source"), sourceId}, {QStringLiteral("title"), title}}),
        reply);
}

void EasyDspProfileHelper::switchProfile(const QString& id, QJsonObject& reply)
{
    run(makeTaskWithId(KxProfileTasks::kSwitchDsp, id), reply);
}

void EasyDspProfileHelper::query(const QString& id, QJsonObject& reply)
{
    run(makeTaskWithId(KxProfileTasks::kQueryDspContent, id), reply);
}

DspProfileInfo* EasyDspProfileHelper::query(const QString& id)
{
    QJsonObject reply;
    query(id, reply);
    if (!reply.contains(kSuccess))
        return nullptr;
    auto* info = new DspProfileInfo;
    DspProfilePrivate::fromJson(*info, reply.value(kSuccess).toObject());
    return info;
}

bool EasyDspProfileHelper::exist(const QString& id)
{
    DspProfileInfo* info = query(id);
    delete info;
    return info != nullptr;
}

void EasyDspProfileHelper::update(DspProfileInfo* info, QJsonObject& reply)
{
    if (!info)
        return;
    run(makeTask(KxProfileTasks::kUpdateDsp, QJsonObject{{QStringLiteral("id"), info->id},
                                                         {QStringLiteral("payload"), DspProfilePrivate::toJson(*info)}}),
        reply);
}

void EasyDspProfileHelper::remove(const QString& id, QJsonObject& reply)
{
    if (!run(makeTaskWithId(KxProfileTasks::kRemoveDsp, id), reply))
        return;
    if (reply.contains(kSuccess)) {
        CommonSettingController* settings = CommonSettingController::getInstance();
        if (settings->isMicEffectExist(id))
            settings->removeMicEffect(id);
        return;
    }
    qCCritical(lcProfiles).noquote() << "EasyDspProfileHelper::remove" << id << compact(reply);
}

void EasyDspProfileHelper::restore(const QString& id, QJsonObject& reply)
{
    run(makeTaskWithId(KxProfileTasks::kRestoreDsp, id), reply);
}

void EasyDspProfileHelper::runLogged(const char* operation, const QJsonObject& task)
{
    QJsonObject reply;
    if (run(task, reply))
        qCDebug(lcProfiles).noquote() << operation << compact(reply);
}

void EasyDspProfileHelper::exportProfile(const QString& id, const QString& path)
{
    runLogged("EasyDspProfileHelper::exportProfile",
              makeTask(KxProfileTasks::kExportDspProfile, QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("path"), path}}));
}

void EasyDspProfileHelper::importProfile(const QString& path, const QString& id)
{
    runLogged("EasyDspProfileHelper::importProfile",
              makeTask(KxProfileTasks::kImportDspProfile, QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("path"), path}}));
}

void EasyDspProfileHelper::importProfile(const QJsonObject& payload, const QString& id)
{
    runLogged("EasyDspProfileHelper::importProfile",
              makeTask(KxProfileTasks::kImportDspProfile,
                       QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("payload"), payload}}));
}

bool EasyDspProfileHelper::setDeviceIcon(const QString& id, const QString& icon)
{
    QJsonObject reply;
    run(makeTask(KxProfileTasks::kSetDspIcon, QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("deviceIcon"), icon}}),
        reply);
    return reply.contains(kSuccess);
}

bool EasyDspProfileHelper::setTitle(const QString& id, const QString& title)
{
    return modify(id, [&](DspProfileInfo& info) {
        info.title = title;
        return true;
    });
}

bool EasyDspProfileHelper::setDeviceName(const QString& id, const QString& name)
{
    return modify(id, [&](DspProfileInfo& info) {
        info.deviceName = name;
        return true;
    });
}

QString EasyDspProfileHelper::getTitle(const QString& id)
{
    QString text;
    read(id, [&](const DspProfileInfo& info) { text = info.title; return true; });
    return text;
}

QString EasyDspProfileHelper::getDeviceName(const QString& id)
{
    QString text;
    read(id, [&](const DspProfileInfo& info) { text = info.deviceName; return true; });
    return text;
}

QString EasyDspProfileHelper::getDeviceIcon(const QString& id)
{
    QString text;
    read(id, [&](const DspProfileInfo& info) { text = info.deviceIcon; return true; });
    return text;
}

DspProfileInfo* EasyDspProfileHelper::convertProfileInfo(const QString& id)
{
    CommonSettingController* settings = CommonSettingController::getInstance();
    auto* info = new DspProfileInfo;
    info->id = id;

    info->echoEnabled = settings->getEchoEnable(id);
    settings->getEcho(id, info->echo);

    info->reverbEnabled = settings->getReverbEnable(id);
    settings->getReverbCurrentPresetId(id, info->reverbIndex);
    for (int preset = 0; preset < 4; ++preset) {
        KxEffect::Reverb reverb;
        settings->getReverb(id, preset, reverb);
        info->reverbPresets.append(reverb);
    }

    info->noiseGateEnabled = settings->getNoiseGateEnable(id);
    settings->getNoiseGate(id, info->noiseGate);

    KxEffect::DynamicRangeCompression first;
    KxEffect::DynamicRangeCompression second;
    settings->getDRC(id, first, second, info->drcGain);
    info->drcStages = {first, second};

    info->drcEnabled = settings->getDRCEnable(id);
    info->eqEnabled = settings->getEqEnable(id);
    settings->getEQCurrentPresetId(id, info->eqIndex);
    for (int preset = 0; preset < 5; ++preset) {
        QList<KxEffect::Equalizer> bands;
        for (int band = 0; band < 8; ++band) {
            KxEffect::Equalizer equalizer;
            settings->getEQ(id, preset, band, equalizer);
            bands.append(equalizer);
        }
        info->eqPresets.append(bands);
    }
    return info;
}

void EasyDspProfileHelper::switchToDefaultProfile()
{
    QJsonObject listReply;
    if (!run(makeTask(KxProfileTasks::kQueryDspProfiles), listReply))
        return;
    if (!listReply.contains(kSuccess)) {
        qCCritical(lcProfiles).noquote() << "Unable to get DSP profiles" << compact(listReply);
        return;
    }
    const QJsonArray profiles = listReply.value(kSuccess).toArray();
    QJsonObject chosen;
    if (profiles.isEmpty()) {
        QJsonObject created;
        create(created, QString(), kDefaultDeviceName, kDefaultDeviceIcon);
        if (!created.contains(kSuccess)) {
            qCCritical(lcProfiles) << "Unable to create DSP profile";
            return;
        }
        chosen = created.value(kSuccess).toObject();
        qCWarning(lcProfiles).noquote() << "Create a default DSP profile" << compact(chosen);
    } else {
        if (!lastUsed().isEmpty()) {
            qCWarning(lcProfiles).noquote() << "Already set default DSP profiles" << compact(listReply);
            return;
        }
        chosen = profiles.first().toObject();
        qCWarning(lcProfiles).noquote() << "Switch to default DSP profile" << compact(chosen);
    }
    QJsonObject ignored;
    run(makeTaskWithId(KxProfileTasks::kSwitchDsp, chosen.value(QStringLiteral("id")).toString()), ignored);
}

void EasyDspProfileHelper::runMigration()
{
    if (!m_controller) {
        qCCritical(lcProfiles) << "!!! no KxProfileController !!!";
        return;
    }
    QJsonObject listReply;
    run(makeTask(KxProfileTasks::kQueryMixerProfiles), listReply);
    if (!listReply.contains(kSuccess)) {
        qCCritical(lcProfiles) << "!!! No mixer profile is found";
        return;
    }
    CommonSettingController* settings = CommonSettingController::getInstance();
    const QJsonArray mixers = listReply.value(kSuccess).toArray();
    for (const QJsonValue& element : mixers) {
        const QString id = MixerProfileController::mixerProfileFromJson(element.toObject())->id;
        if (exist(id)) {
            qCWarning(lcProfiles).noquote() << "already migrated to DspProfileController" << id;
            continue;
        }
        if (!settings->isMicEffectExist(id)) {
            qCWarning(lcProfiles).noquote() << "already removed its DSP profile" << id;
            continue;
        }
        std::unique_ptr<DspProfileInfo> profile(convertProfileInfo(id));

        QJsonObject contentReply;
        run(makeTaskWithId(KxProfileTasks::kQueryMixerProfileContent, id), contentReply);
        if (contentReply.contains(kSuccess)) {
            const auto mixer = MixerProfileController::mixerProfileFromJson(contentReply.value(kSuccess).toObject());
            qCDebug(lcProfiles).noquote() << "Convert Mixer Profile data to Dsp Profile" << mixer->title;
            profile->title = mixer->title;
            profile->mic = DspProfilePrivate::Mic{mixer->micType, mixer->micXlrGain, mixer->mic48vGain, mixer->mic63mmGain};
            qCDebug(lcProfiles) << "Dsp Profile" << profile->mic.type << profile->mic.xlrGain << profile->mic.gain48v
                                << profile->mic.gain63mm;
        } else {
            profile->title = QCoreApplication::translate("EasyDspProfileHelper", "LAB_PANEL_MIX_DEFAULT");
        }
        profile->deviceName = kDefaultDeviceName;
        profile->deviceIcon = kDefaultDeviceIcon;

        const QJsonObject document = DspProfilePrivate::toJson(*profile);
        qCDebug(lcProfiles).noquote() << "DspProfilePrivate::toJson" << compact(document);
        importProfile(document, id);
    }
    switchToDefaultProfile();
}
