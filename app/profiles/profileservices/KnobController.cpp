#include "profiles/profileservices/KnobController.h"

#include "KXPlugin.h"
#include "OrvPaths.h"
#include "constants/OrvKxPluginEventType.h"
#include "constants/OrvPluginCategories.h"
#include "profiles/profileservices/KnobProfileSystem.h"
#include "profiles/profileservices/KnobProfileTasks.h"
#include "profiles/profileservices/ProfilesLog.h"
#include "profiles/profileservices/StoreFiles.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

using namespace KnobProfileTasks;
namespace Ev = OrvKxPluginEventType;

namespace {

const QString kId = QStringLiteral("id");
const QString kTitle = QStringLiteral("title");
const QString kProfileId = QStringLiteral("profile_id");
const QString kCategory = QStringLiteral("category");
const QString kX = QStringLiteral("x");
const QString kPayload = QStringLiteral("payload");

QMap<QString, KnobController::KnobActionFactory>& factories()
{
    static QMap<QString, KnobController::KnobActionFactory> table;
    return table;
}

bool isKnobCategory(const QString& category)
{
    return category == OrvPluginCategories::kSystemOutput || category == OrvPluginCategories::kSystemInput;
}

} // namespace

KnobController::KnobController(QObject* parent, const QString& configDir)
    : QObject(parent), m_profiles(std::make_unique<KnobProfileSystem>(
                           configDir.isEmpty() ? OrvPaths::path(OrvPaths::Config) : configDir))
{}

KnobController::~KnobController()
{
    const QMap<QString, KXPlugin*> knobs = std::exchange(m_knobs, {});
    for (KXPlugin* action : knobs)
        destroyAction(action);
}

bool KnobController::registerKnobAction(const QString& category, KnobActionFactory factory)
{
    if (!isKnobCategory(category))
        return false;
    if (factory)
        factories().insert(category, std::move(factory));
    else
        factories().remove(category);
    return true;
}

void KnobController::init()
{
    const int status = m_profiles->init();
    if (status != KnobProfileSystem::kStatusOk)
        qCCritical(lcProfiles).noquote() << "[KnobProfile]"
                                         << "Failed to Initialize Profile System" << status;
    createKnobMaker();
    qCWarning(lcProfiles).noquote() << "TODO: KNOB widget instance from DLL.";
}

void KnobController::createKnobMaker()
{
    for (const QString& category : {OrvPluginCategories::kSystemOutput, OrvPluginCategories::kSystemInput}) {
        m_makers.insert(category, [this, category](const QString& id, const QJsonObject& param) {
            return makeKnobAction(category, id, param);
        });
    }
}

bool KnobController::makeKnobAction(const QString& category, const QString& id, const QJsonObject& param) const
{
    const KnobActionFactory factory = factories().value(category);
    KXPlugin* action = nullptr;
    bool fromLibrary = false;
    if (factory) {
        action = factory();
    } else if (m_library.serves && m_library.make && m_library.serves(category)) {
        action = m_library.make(category);
        fromLibrary = true;
    }
    if (!action) {
        qCWarning(lcProfiles).noquote() << "TODO: KnobController::createKnobInstance"
                                        << "no knob action class for" << category;
        return false;
    }
    // A second creation under one id replaces the first action; the old one
    // goes first so that it no longer reaches knobSentEvent.
    if (KXPlugin* old = m_knobs.take(id))
        destroyAction(old);
    // A library's action carries its own copy of KXPlugin's meta-object, so
    // its signal is found by signature rather than by member pointer.
    if (fromLibrary)
        connect(action, SIGNAL(eventSent(QJsonObject)), this, SLOT(knobSentEvent(QJsonObject)));
    else
        connect(action, &KXPlugin::eventSent, this, &KnobController::knobSentEvent);
    const QJsonObject settings{{kPayload, param.value(kPayload).toObject()}};
    action->init(id, settings);
    action->m_category = category;
    m_knobs.insert(id, action);
    return true;
}

void KnobController::destroyAction(KXPlugin* action) const
{
    for (QWidget* widget : {action->pluginWidget(), action->propertyWidget()}) {
        if (widget) {
            widget->hide();
            widget->setParent(nullptr);
        }
    }
    delete action;
}

QJsonObject KnobController::request(const QString& method, const QJsonObject& params, bool withParams) const
{
    QJsonObject message{{kMethod, method}};
    if (withParams)
        message.insert(kParams, params);
    QJsonObject reply;
    m_profiles->dispathTask(message, reply);
    return reply;
}

// ---------------------------------------------------------------------------
// Profiles

QJsonArray KnobController::queryKnobProfileList()
{
    const QJsonObject reply = request(kQueryProfiles, {}, false);
    if (reply.contains(kError))
        return {};
    const QJsonArray profiles = reply.value(kResult).toArray();
    qCDebug(lcProfiles).noquote() << "[KnobProfile]"
                                  << "Profile Count" << profiles.size();
    return profiles;
}

QJsonObject KnobController::queryRecentProfile()
{
    return request(kQueryRecentProfile, {}, false);
}

QJsonObject KnobController::queryDefaultProfile()
{
    return request(kQueryDefaultProfile, {}, false);
}

QJsonObject KnobController::createProfile(const QString& title)
{
    return request(kCreateProfile, {{kTitle, title.isEmpty() ? QString::fromLatin1(kDefaultTitle) : title}});
}

QJsonObject KnobController::deleteProfile(const QString& profileId)
{
    if (profileId.isEmpty())
        return {{kError, QStringLiteral("Profile id can not be empty !!")}};
    return request(kDeleteProfile, {{kId, profileId}});
}

QJsonObject KnobController::updateProfileTitle(const QString& profileId, const QString& title)
{
    return request(kUpdateProfileTitle, {{kTitle, title}, {kId, profileId}});
}

QJsonObject KnobController::setCurrentProfile(const QString& profileId)
{
    return request(kSetActiveProfile, {{kProfileId, profileId}});
}

QJsonObject KnobController::duplicateProfile(const QString& profileId)
{
    return request(kDuplicateProfile, {{kProfileId, profileId}});
}

QJsonObject KnobController::restoreDefaultProfile()
{
    const QString defaultId = queryDefaultProfile().value(kResult).toObject().value(kId).toString();
    unloadKnobs(defaultId);
    return request(kRestoreDefaultProfile, {}, false);
}

// ---------------------------------------------------------------------------
// Placement

QJsonArray KnobController::queryKnobList(const QString& profileId)
{
    const QJsonArray knobs = request(kQueryKnobs, {{kProfileId, profileId}}).value(kResult).toArray();
    for (const QJsonValue& value : knobs) {
        const QJsonObject knob = value.toObject();
        qCDebug(lcProfiles).noquote() << "Knob" << knob.value(kCategory).toString() << knob.value(kId).toString()
                                      << knob.value(kX).toInt();
    }
    return knobs;
}

QJsonObject KnobController::createKnob(const QString& category, int x, const QString& profileId)
{
    static const char* signature = "QJsonObject KnobController::createKnob(const QString &, int, const QString &)";
    qCDebug(lcProfiles).noquote() << signature << category << x << profileId;
    const QString id = StoreFiles::newId();
    createKnobInstance(id, category, {});
    const QJsonObject reply = request(kCreateKnob, {{kProfileId, profileId},
                                                    {kCategory, category},
                                                    {kId, id},
                                                    {kX, x},
                                                    {QStringLiteral("y"), -1},
                                                    {QStringLiteral("w"), 1},
                                                    {QStringLiteral("h"), 1},
                                                    {QStringLiteral("page"), -1}});
    const QJsonObject result = reply.value(kResult).toObject();
    qCDebug(lcProfiles).noquote() << signature << result.value(kId).toString() << result.value(kX).toInt();
    return reply;
}

QJsonObject KnobController::deleteKnob(const QString& knobId, const QString& profileId)
{
    qCDebug(lcProfiles).noquote() << "QJsonObject KnobController::deleteKnob(const QString &, const QString &)"
                                  << knobId << profileId;
    if (deleteKnobInstance(knobId) < 0)
        return {{kError, QStringLiteral("Knob Id  not found")}};
    return request(kDeleteKnob, {{kProfileId, profileId}, {kId, knobId}});
}

QJsonObject KnobController::updateKnobPos(const QString& knobId, int x, const QString& profileId)
{
    return request(kUpdateKnobPos, {{kProfileId, profileId}, {kId, knobId}, {kX, x}});
}

QString KnobController::queryKnobId(int x, const QString& profileId) const
{
    static const char* signature = "QString KnobController::queryKnobId(int, const QString &) const";
    const QJsonObject reply = request(kQueryKnobId, {{kX, x}, {kProfileId, profileId}});
    if (!reply.contains(kResult)) {
        qCDebug(lcProfiles).noquote() << signature << "error" << reply;
        return {};
    }
    const QString id = reply.value(kResult).toString();
    qCDebug(lcProfiles).noquote() << signature << "success" << id;
    return id;
}

int KnobController::queryKnobPosX(const QString& knobId, const QString& profileId)
{
    static const char* signature = "int KnobController::queryKnobPosX(const QString &, const QString &)";
    const QJsonObject reply = request(kQueryKnobPosX, {{kId, knobId}, {kProfileId, profileId}});
    if (!reply.contains(kResult)) {
        qCCritical(lcProfiles).noquote() << signature << "Invalid knob id or profile id" << knobId << profileId;
        return -1;
    }
    const int x = reply.value(kResult).toInt();
    qCDebug(lcProfiles).noquote() << signature << "success" << x;
    return x;
}

// ---------------------------------------------------------------------------
// Knob actions

QJsonArray KnobController::loadKnobs(const QString& profileId)
{
    const QJsonArray knobs = queryKnobList(profileId);
    for (const QJsonValue& value : knobs) {
        const QJsonObject knob = value.toObject();
        const QJsonObject payload = knob.value(kPayload).toObject();
        qCDebug(lcProfiles).noquote() << "Load Knob Payload" << payload;
        createKnobInstance(knob.value(kId).toString(), knob.value(kCategory).toString(), {{kPayload, payload}});
    }
    return knobs;
}

QJsonObject KnobController::unloadKnobs(const QString& profileId)
{
    const QJsonArray knobs = queryKnobList(profileId);
    for (const QJsonValue& value : knobs) {
        if (deleteKnobInstance(value.toObject().value(kId).toString()) < 0)
            return {{kError, -1}};
    }
    return {{kResult, true}};
}

bool KnobController::supports(const QString& category)
{
    qCWarning(lcProfiles).noquote() << "TODO: KnobController::supports";
    return m_makers.contains(category) || (m_library.serves && m_library.serves(category));
}

bool KnobController::exists(const QString& id)
{
    qCWarning(lcProfiles).noquote() << "TODO: KnobController::exist";
    return m_knobs.contains(id);
}

QString KnobController::createKnobInstance(const QString& id, const QString& category, const QJsonObject& request) const
{
    qCDebug(lcProfiles).noquote()
        << "QString KnobController::createKnobInstance(const QString &, const QString &, const QJsonObject &) const"
        << id << category << request;
    const auto maker = m_makers.constFind(category);
    if (maker == m_makers.constEnd()) {
        if (m_library.serves && m_library.serves(category))
            return makeKnobAction(category, id, request) ? id : QString();
        qCWarning(lcProfiles).noquote() << "TODO: KnobController::createKnobInstance";
        return {};
    }
    return (*maker)(id, request) ? id : QString();
}

void KnobController::setLibraryKnobMaker(LibraryKnobMaker maker)
{
    m_library = std::move(maker);
}

int KnobController::dropLibraryKnobs(const QStringList& categories)
{
    int dropped = 0;
    for (auto it = m_knobs.begin(); it != m_knobs.end();) {
        KXPlugin* action = it.value();
        if (action && categories.contains(action->m_category)) {
            it = m_knobs.erase(it);
            destroyAction(action);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

int KnobController::deleteKnobInstance(const QString& id)
{
    KXPlugin* action = m_knobs.take(id);
    if (!action) {
        qCWarning(lcProfiles).noquote() << "TODO: KnobController::deleteKnobInstance";
        return -1;
    }
    destroyAction(action);
    return 0;
}

void KnobController::sendEventToKnob(const QJsonObject& event, QJsonObject& reply)
{
    KXPlugin* action = m_knobs.value(event.value(Ev::kFieldTarget).toString());
    if (!action)
        return;
    action->eventReceived(event, reply);
    reply.insert(QStringLiteral("success"), true);
}

void KnobController::sendEventToAllKnobs(const QJsonObject& event)
{
    // A copy of the ids: an action may delete another while it handles the event.
    const QStringList ids = m_knobs.keys();
    for (const QString& id : ids) {
        QJsonObject reply;
        if (KXPlugin* action = m_knobs.value(id))
            action->eventReceived(event, reply);
    }
}

QWidget* KnobController::queryKnobPluginWidget(const QString& knobId)
{
    if (KXPlugin* action = m_knobs.value(knobId))
        return action->pluginWidget();
    qCDebug(lcProfiles).noquote() << "No such id in knob plugin pool" << knobId;
    return nullptr;
}

QWidget* KnobController::queryKnobPropertyWidget(const QString& knobId)
{
    if (KXPlugin* action = m_knobs.value(knobId))
        return action->propertyWidget();
    qCDebug(lcProfiles).noquote() << "No such id in knob plugin pool" << knobId;
    return nullptr;
}

void KnobController::knobSentEvent(const QJsonObject& event)
{
    qCDebug(lcProfiles).noquote() << "void KnobController::knobSentEvent(const QJsonObject &)"
                                  << "received event from knob" << event;
    if (!event.contains(Ev::kFieldTarget) || !event.contains(Ev::kFieldEvent))
        return;
    const QString target = event.value(Ev::kFieldTarget).toString();
    const QJsonObject body = event.value(Ev::kFieldEvent).toObject();
    const QString type = body.value(Ev::kFieldType).toString();
    if (type == Ev::kGetSettingsEvent) {
        const QJsonObject payload = request(kQueryKnobPayload, {{kId, target}}).value(kResult).toObject();
        const QJsonObject answer{
            {Ev::kFieldTarget, target},
            {Ev::kFieldEvent, QJsonObject{{Ev::kFieldType, Ev::kDidReceiveSettingsEvent}, {kPayload, payload}}}};
        QJsonObject scratch;
        sendEventToKnob(answer, scratch);
    } else if (type == Ev::kSetSettingsEvent) {
        request(kUpdateKnobPayload, {{kId, target}, {kPayload, body.value(kPayload).toObject()}});
    }
}
