// The relay between placed actions and the hot-key store: events for an
// action, an action's requests for its stored settings, and the store's
// request for an action's current settings.
#include "profiles/profileservices/KxProfileControllerImpl.h"
#include "profiles/profileservices/ProfilesLog.h"

#include "plugins/api/KxInterfacePluginSystem.h"

#include "constants/KxProfileTasks.h"
#include "constants/OrvKxPluginEventType.h"

namespace {

using namespace OrvKxPluginEventType;

// Both the store's answers and the plug-ins' replies are tested for this key, so changing it
// affects the two sides at once.
const QString kSuccess = QStringLiteral("success");
const QString kSettings = QStringLiteral("settings");

// Builds the envelope that sentEvent takes: {target: id, event: {...}}. eventReceived takes
// messages of the same shape apart, so the two field names have to stay the same in both
// directions.
QJsonObject actionEvent(const QString& target, const QJsonObject& event)
{
    return QJsonObject{{kFieldTarget, target}, {kFieldEvent, event}};
}

} // namespace

// Registers the routine that carries an event from the caller to the plug-in system. The reply is
// collected in a local object first and copied to the result field by field, so other fields of
// the reply do not reach the caller.
void KxProfileController::Impl::addEventRoutine()
{
    routines[KxProfileTasks::kSentEventToPlugin] = [this](const QJsonObject& param, QJsonObject& result) {
        // The key-press path: one delivery, and a store lookup only for a
        // triggered action; no file is read or written.
        QJsonObject local;
        // Without a plug-in system local stays empty, and the answer then holds the task name plus
        // whatever the lookup below finds.
        if (pluginSystem)
            pluginSystem->sentEvent(param, local);
        // An event that is missing or not an object turns into an empty object here, so the type
        // test fails and the store is not asked.
        const QJsonObject event = param.value(kFieldEvent).toObject();
        if (event.contains(kFieldType) && event.value(kFieldType).toString() == kAppTriggeredEvent) {
            const QString target = param.value(kFieldTarget).toString();
            QJsonObject found;
            hotkey->queryWidget(target, found);
            if (found.contains(kSuccess)) {
                const QJsonObject action = found.value(kSuccess).toObject();
                // Inserting an undefined value into a QJsonObject removes the key. If the stored
                // action has no slot, a slot from the plug-in's own reply is dropped too, and the
                // loop at the end copies none.
                local.insert(QStringLiteral("slot"), action.value(QStringLiteral("slot")));
                local.insert(QStringLiteral("category"), action.value(QStringLiteral("category")));
            } else {
                qCDebug(lcProfiles).noquote() << "onSentEventToPlugin XXX" << target;
            }
        }

        result.insert(QStringLiteral("task"), KxProfileTasks::kSentEventToPlugin);
        // At most one outcome is passed on: when a reply holds both error and success, error wins.
        if (local.contains(kError))
            result.insert(kError, local.value(kError));
        else if (local.contains(kSuccess))
            result.insert(kSuccess, local.value(kSuccess));
        for (const QString& key : {QStringLiteral("slot"), QStringLiteral("category")})
            if (local.contains(key))
                result.insert(key, local.value(key));
    };
}

// Pulls the current settings out of the plug-in and stores them under the action's id. The reply
// is read directly after sentEvent returns, so this relies on the plug-in answering within the
// call.
void KxProfileController::Impl::saveWidgetSettings(const QString& id)
{
    if (!pluginSystem || !hotkey)
        return;
    QJsonObject reply;
    pluginSystem->sentEvent(actionEvent(id, QJsonObject{{kFieldType, kUpdateSettingsEvent}}), reply);
    qCDebug(lcProfiles).noquote() << "[KxProfileController][saveWidgetSettings]" << reply;
    // Both keys have to be there before anything is stored; an empty reply ends here and leaves
    // the store untouched.
    if (!reply.contains(kSuccess) || !reply.contains(kSettings))
        return;
    qCDebug(lcProfiles).noquote() << ">> [saveWidgetSettings]" << (reply.value(kSuccess).toBool() ? "true" : "false");
    // Settings that are not an object are a malformed answer: what is stored stays.
    if (!reply.value(kSettings).isObject()) {
        qCWarning(lcProfiles).noquote() << "[KxProfileController][saveWidgetSettings] settings of" << id
                                        << "are not an object; nothing stored";
        return;
    }
    hotkey->setWidgetSettings(id, reply.value(kSettings).toObject());
}

// Handles requests that come from the plug-in side: a get is answered with a new event to the same
// target, a set goes to the store. Other types fall through both branches without effect.
void KxProfileController::eventReceived(const QJsonObject& message)
{
    if (!message.contains(kFieldTarget) || !message.contains(kFieldEvent) || !d->hotkey)
        return;
    const QJsonObject event = message.value(kFieldEvent).toObject();
    const QString type = event.value(kFieldType).toString();
    const QString target = message.value(kFieldTarget).toString();

    if (type == kGetSettingsEvent) {
        qCDebug(lcProfiles).noquote() << "KxProfileController::eventReceived kGetSettingsEvent";
        QJsonObject stored;
        // When the lookup fails the function returns before sending, so the plug-in receives no
        // settings event for this request.
        if (!d->hotkey->getWidgetSettings(target, stored)) {
            qCCritical(lcProfiles).noquote() << "kGetSettingsEvent" << target;
            return;
        }
        if (!d->pluginSystem)
            return;
        // sentEvent needs an object to write its reply to; nothing reads it here.
        QJsonObject ignored;
        d->pluginSystem->sentEvent(
            actionEvent(target, QJsonObject{{kFieldType, kDidReceiveSettingsEvent},
                                            {kFieldPayload, stored.value(kSettings)}}),
            ignored);
    } else if (type == kSetSettingsEvent) {
        qCDebug(lcProfiles).noquote() << "KxProfileController::eventReceived kSetSettingsEvent";
        // A payload that is missing or not an object is a malformed request:
        // the stored settings stay as they are.
        if (!event.value(kFieldPayload).isObject()) {
            qCWarning(lcProfiles).noquote() << "[KxProfileController][eventReceived] set-settings of" << target
                                            << "without a settings object; nothing stored";
            return;
        }
        d->hotkey->setWidgetSettings(target, event.value(kFieldPayload).toObject());
    }
}
