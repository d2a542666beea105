// The application object's handler of the microphone DSP profile events:
// export, import of a downloaded profile file and its result (351, 353, 354)
// and create, copy, delete, rename, switch and restore (565-570). All profile
// work goes through the DSP profile facade; without it nothing happens.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "profiles/dsp/EasyDspProfileHelper.h"
#include "records/AppEventIds.h"
#include "ui/UiController.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QJsonArray>

namespace {

// Turns hub events into calls on the DSP profile facade and then brings the device and the remote
// clients up to date. The payload comes in two shapes: export, download and import events carry an
// object, the other profile events a list read by position. Facade calls that answer fill a JSON
// reply, in which the key below marks success and holds the result. Cases that change profiles
// call the facade first, then initMicDspProfiles and, where the list is to be sent again,
// rccQueryDspProfiles.
const QString kSuccess = QStringLiteral("success");

QString textAt(const QVariantList& list, int i)
{
    // A list shorter than expected gives an empty string instead of an out-of-range access. Only
    // the upper end is checked, so the index must not be negative.
    return i < list.size() ? list.at(i).toString() : QString();
}

QJsonObject objectOf(const QVariant& data)
{
    // The payload may hold a QJsonObject or a variant map. Anything that is neither ends as an
    // empty object, whose lookups give empty strings.
    if (data.metaType() == QMetaType::fromType<QJsonObject>())
        return data.toJsonObject();
    return QJsonObject::fromVariantMap(data.toMap());
}

QString newId(const QJsonObject& reply)
{
    // A reply without the success object, or without an id in it, gives an empty string.
    return reply.value(kSuccess).toObject().value(QStringLiteral("id")).toString();
}

} // namespace

void MainController::eventReceived_profileEvent_dsp(QObject*, int eventId, const QVariant& data)
{
    auto* dsp = dynamic_cast<EasyDspProfileHelper*>(dspProfiles());
    if (!dsp)
        return;
    // For the object-shaped events this list is empty, and so are title and profileId; those cases
    // do not read them.
    const QVariantList list = data.toList();
    const QString title = textAt(list, 2);
    const QString profileId = textAt(list, 21);
    auto hideSwitchWindowLater = [this] {
        if (d->observers)
            d->observers->scheduleHideProfileSwitchWindow();
    };

    switch (eventId) {
    case SETTING_EVENT_EXPORT_DSP_PROFILE: {
        const QJsonObject request = objectOf(data);
        dsp->exportProfile(request.value(QStringLiteral("id")).toString(),
                           request.value(QStringLiteral("path")).toString());
        break;
    }
    case EVENT_DSP_PROFILE_DOWNLOADED:
        if (d->observers)
            d->observers->scheduleDspImport(QVariant(objectOf(data)));
        break;
    case RESULT_IMPORT_DSP_PROFILE: {
        // Runs before the result is examined, so a failed import sets the profiles up again as
        // well.
        initMicDspProfiles();
        const QJsonObject result = objectOf(data);
        if (result.contains(kSuccess)) {
            const QJsonObject success = result.value(kSuccess).toObject();
            const QString path = success.value(QStringLiteral("path")).toString();
            qCInfo(lcHub) << "[RESULT_IMPORT_DSP_PROFILE][Imported]" << path;
            // The imported file is removed only on success; after a failure this handler leaves it
            // in place.
            if (IWidgetStoreInstaller* store = d->neighbours.widgetStore)
                store->doAudioProfileFileRemove(path);
            if (d->ui)
                d->ui->showProfileImportEndWindow(
                    true, {{QStringLiteral("type"), QStringLiteral("dsp")},
                           {QStringLiteral("profileId"), success.value(QStringLiteral("profileId")).toString()}});
            rccQueryDspProfiles();
        } else {
            qCCritical(lcHub) << "RESULT_IMPORT_DSP_PROFILE" << result.value(QStringLiteral("error")).toString();
            if (d->ui)
                d->ui->showProfileImportEndWindow(false, QJsonObject());
        }
        break;
    }
    case EVENT_PROFILE_DSP_CREATE:
    case EVENT_PROFILE_DSP_COPY: {
        QJsonObject reply;
        if (eventId == EVENT_PROFILE_DSP_CREATE)
            dsp->create(reply, title, QStringLiteral("Orvane ZM55"),
                        QStringLiteral(":/images/img_dsp_default_zm55.png"));
        else
            dsp->copy(reply, profileId, title);
        // A new profile becomes the current one only if the facade reported success. The steps
        // after this block run either way, so the switch window is also hidden after a failure.
        if (reply.contains(kSuccess)) {
            QJsonObject switched;
            dsp->switchProfile(newId(reply), switched);
        }
        initMicDspProfiles();
        hideSwitchWindowLater();
        rccQueryDspProfiles();
        break;
    }
    case EVENT_PROFILE_DSP_DELETE: {
        QJsonObject reply;
        dsp->remove(profileId, reply);
        QJsonObject remaining;
        // Listed after the removal, so that the choice below is made from what is left.
        dsp->list(remaining);
        QStringList ids;
        for (const QJsonValue& entry : remaining.value(kSuccess).toArray())
            ids << entry.toObject().value(QStringLiteral("id")).toString();
        // The last remaining profile becomes current: with ids a, b, c left, c is chosen. An empty
        // or failed list switches nothing.
        if (!ids.isEmpty()) {
            QJsonObject switched;
            dsp->switchProfile(ids.last(), switched);
        }
        initMicDspProfiles();
        rccQueryDspProfiles();
        updateGoogleAnalytics(GaEvent::MicProfileUninstall, {{GaParam::Name, title}});
        break;
    }
    case EVENT_PROFILE_DSP_UPDATE_TITLE:
        dsp->setTitle(profileId, title);
        rccQueryDspProfiles();
        break;
    case EVENT_PROFILE_DSP_SWITCH: {
        QJsonObject reply;
        dsp->switchProfile(profileId, reply);
        initMicDspProfiles();
        hideSwitchWindowLater();
        break;
    }
    case EVENT_PROFILE_DSP_RESTORE: {
        QJsonObject reply;
        dsp->restore(profileId, reply);
        initMicDspProfiles();
        break;
    }
    default: break;
    }
}
