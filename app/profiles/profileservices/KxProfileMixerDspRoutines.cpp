// Routines of the mixer and DSP profiles, and the set-up of their stores.
#include "profiles/profileservices/KxProfileControllerImpl.h"

#include "profiles/profileservices/DspProfileController.h"
#include "profiles/profileservices/MixerProfileController.h"
#include "profiles/profileservices/ProfilesLog.h"

#include "constants/KxProfileTasks.h"

namespace {

const QString kError = QStringLiteral("error");
const QString kSuccess = QStringLiteral("success");

// Returns an empty text for a missing key as well as for a value of another type, which is why the
// routines below can test isEmpty() alone to refuse a request.
QString text(const QJsonObject& param, const char* key)
{
    return param.value(QLatin1String(key)).toString();
}

// A missing key and a value that is not a whole number both give 0, so {"mode": "2"} reads as 0.
// Routines where 0 must not stand in for a missing argument ask present() first.
int integer(const QJsonObject& param, const char* key)
{
    return param.value(QLatin1String(key)).toInt();
}

// Tests for the key only: a null value or one of the wrong type still counts as present.
bool present(const QJsonObject& param, const char* key)
{
    return param.contains(QLatin1String(key));
}

} // namespace

// Creates the mixer store, then the DSP store, and stops at the first that fails. After a failed
// mixer set-up the DSP store is not created by this call, and the DSP routines, which test the
// pointer, do nothing as long as it is null.
bool KxProfileController::Impl::initStores()
{
    mixer = std::make_unique<MixerProfileController>();
    // Connected before init so that a finished signal raised during the set-up is already passed
    // on to the outer controller's own signal.
    QObject::connect(mixer.get(), &MixerProfileController::finished, q, &KxProfileController::finished);
    if (!mixer->init(QJsonObject())) {
        qCCritical(lcProfiles).noquote() << "Unable to init Mixer profile controller";
        return false;
    }
    dsp = std::make_unique<DspProfileController>();
    QObject::connect(dsp.get(), &DspProfileController::finished, q, &KxProfileController::finished);
    if (!dsp->init()) {
        qCCritical(lcProfiles).noquote() << "Unable to init Mic Effect profile controller";
        return false;
    }
    return true;
}

// Registers the mixer tasks through a small wrapper, so the test for the store stands in one place
// and each lambda can take the store by reference. Argument checks are done here where they are
// needed, and the store writes the rest of the answer.
void KxProfileController::Impl::addMixerRoutines()
{
    using namespace KxProfileTasks;
    // Each routine runs only once the store is there.
    const auto add = [this](const QString& name, std::function<void(MixerProfileController&, const QJsonObject&, QJsonObject&)> run) {
        // run is captured by value: the wrapper and its parameter are gone once registration ends,
        // while the stored routine is called later, so a reference would dangle. When the store is
        // null the result is left as it came.
        routines[name] = [this, run](const QJsonObject& param, QJsonObject& result) {
            if (mixer)
                run(*mixer, param, result);
        };
    };
    // A present, non-empty "id", or an empty one that the store refuses.
    const auto profileId = [](const QJsonObject& param) { return text(param, "id"); };

    add(kQueryMixerProfiles, [](MixerProfileController& m, const QJsonObject&, QJsonObject& r) { m.queryProfileList(r); });
    add(kCreateMixerProfile, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) {
        // A non-empty "source" selects the copying path. An unknown source does not fall back to a
        // new default profile; the store answers it with an error.
        if (!text(p, "source").isEmpty()) {
            m.createProfileWithExisted(p, r);
            qCDebug(lcProfiles).noquote() << "Create Mixer Profile With Existed Content" << r;
        } else {
            m.createProfileFromScratch(p, r);
            qCDebug(lcProfiles).noquote() << "Create Mixer Profile From Scratch Content" << r;
        }
    });
    add(kQueryMixerProfileContent, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) {
        const QString id = text(p, "id");
        // Answered here so that the caller gets a message about the empty id instead of the
        // store's "No such profile: " with nothing after the colon.
        if (id.isEmpty())
            r.insert(kError, QStringLiteral("The profile id is empty !!"));
        else
            m.queryProfileContent(id, r);
    });
    add(kUpdateMixerProfileTitle, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) { m.updateProfileTitle(p, r); });
    add(kUpdateMixerProfileMicParam, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) { m.updateProfileMicParam(p, r); });
    add(kUpdateMixerProfileDeckParameters, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) { m.updateDeckParam(p, r); });
    add(kUpdateMixerProfileKnobParameters, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) { m.updateKnobParam(p, r); });
    add(kSwitchMixerProfile, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) { m.switchProfile(p, r); });
    add(kRemoveMixerProfile, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) {
        const QString id = text(p, "id");
        if (id.isEmpty())
            r.insert(kError, QStringLiteral("No such profile"));
        else
            m.deleteProfile(id, r);
    });
    // The helper lambda is captured by copy, as it is a local of the registering function and
    // would not live until the task runs.
    add(kQueryProfileMixerMode, [profileId](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) {
        m.queryProfileMixerMode(profileId(p), r);
    });
    add(kUpdateProfileMixerMode, [profileId](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) {
        // Without this test a missing mode would be read as 0 by integer() and applied as if it
        // had been asked for.
        if (!present(p, "mode"))
            r.insert(kError, QStringLiteral("Can not found the argument: mode"));
        else
            m.updateProfileMixerMode(profileId(p), integer(p, "mode"), r);
    });
    add(kQueryProfileMixerOutput, [profileId](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) {
        m.queryProfileMixerOutput(profileId(p), r);
    });
    add(kUpdateProfileMixerOutput, [profileId](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) {
        qCDebug(lcProfiles).noquote() << "[KxProfileController][onUpdateProfileMixerOutput]" << p;
        if (!present(p, "output"))
            r.insert(kError, QStringLiteral("Can not found the argument: output"));
        else
            m.updateProfileMixerOutput(profileId(p), integer(p, "output"), r);
    });
    add(kUpdateRecentUsedMixerProfile, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) {
        m.updateRecentProfile(text(p, "id"), r);
    });
    add(kUpdateMixerProfileMicTypeGain, [profileId](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) {
        // All four values are checked before the store is touched, so an incomplete request
        // changes nothing. The first missing key in this order is named: with only micType and
        // micXLRGain given, the error ends in "mic48vGain".
        for (const char* key : {"micType", "micXLRGain", "mic48vGain", "mic63mmGain"}) {
            if (!present(p, key)) {
                r.insert(kError, QStringLiteral("Can not found the argument: ") + QLatin1String(key));
                return;
            }
        }
        // Four plain integers follow the id, so a swapped pair would still compile; keep them in
        // the order type, XLR, 48 V, 6.3 mm.
        m.updateProfileMixerMicTypeGain(profileId(p), integer(p, "micType"), integer(p, "micXLRGain"),
                                        integer(p, "mic48vGain"), integer(p, "mic63mmGain"), r);
    });
    add(kQueryRecentUsedMixerProfile, [](MixerProfileController& m, const QJsonObject&, QJsonObject& r) { m.queryRecentProfile(r); });
    add(kExportMixerProfile, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) { m.exportProfile(p, r); });
    add(kImportMixerProfile, [](MixerProfileController& m, const QJsonObject& p, QJsonObject& r) { m.importProfile(p, r); });
}

// Registers the DSP tasks in the same wrapped manner as the mixer ones. The store's functions
// often return a bool, which the lambdas turn into an answer; refusals written here are numbers,
// where the mixer's are texts.
void KxProfileController::Impl::addDspRoutines()
{
    using namespace KxProfileTasks;
    const auto add = [this](const QString& name, std::function<void(DspProfileController&, const QJsonObject&, QJsonObject&)> run) {
        routines[name] = [this, run](const QJsonObject& param, QJsonObject& result) {
            if (dsp)
                run(*dsp, param, result);
        };
    };

    add(kQueryDspProfiles, [](DspProfileController& s, const QJsonObject&, QJsonObject& r) { s.list(r); });
    add(kQueryDspContent, [](DspProfileController& s, const QJsonObject& p, QJsonObject& r) { s.getProfile(text(p, "id"), r); });
    // The recent id stands directly under "success", not inside an object as in the mixer's
    // answer.
    add(kQueryDspRecent, [](DspProfileController& s, const QJsonObject&, QJsonObject& r) { r.insert(kSuccess, s.getRecentUsedId()); });
    // Switches first and then answers with the content of the profile, so a successful caller
    // needs no second query. An empty id and a refused switch get different numbers, 404 and 403.
    add(kSwitchDsp, [](DspProfileController& s, const QJsonObject& p, QJsonObject& r) {
        const QString id = text(p, "id");
        if (id.isEmpty()) {
            r.insert(kError, 404);
            return;
        }
        if (!s.switchProfile(id)) {
            r.insert(kError, 403);
            return;
        }
        s.getProfile(id, r);
    });
    add(kCreateDsp, [](DspProfileController& s, const QJsonObject& p, QJsonObject& r) {
        const QString source = text(p, "source");
        QString id;
        // id starts out empty and is handed to create or copy; the value it has after that call is
        // what getProfile looks up for the answer. Both calls also receive the full parameter
        // object.
        const bool made = source.isEmpty() ? s.create(id, p) : s.copy(source, id, p);
        if (!made) {
            r.insert(kError, 403);
            return;
        }
        s.getProfile(id, r);
    });
    add(kUpdateDsp, [](DspProfileController& s, const QJsonObject& p, QJsonObject& r) {
        if (!present(p, "payload")) {
            r.insert(kError, 400);
            return;
        }
        const QJsonObject payload = p.value(QStringLiteral("payload")).toObject();
        QString id = text(p, "id");
        // The id beside the payload has priority, and the one inside is a fallback: {"id": "a",
        // "payload": {"id": "b"}} updates "a", while the same request without the outer id updates
        // "b".
        if (id.isEmpty())
            id = text(payload, "id");
        if (s.update(id, payload))
            r.insert(kSuccess, 200);
        else
            r.insert(kError, 404);
    });
    add(kRemoveDsp, [](DspProfileController& s, const QJsonObject& p, QJsonObject& r) {
        if (s.remove(text(p, "id")))
            r.insert(kSuccess, 200);
        else
            r.insert(kError, 404);
    });
    add(kRestoreDsp, [](DspProfileController& s, const QJsonObject& p, QJsonObject& r) {
        if (s.restore(text(p, "id")))
            r.insert(kSuccess, 200);
        else
            r.insert(kError, 404);
    });
    add(kResetDspEffect, [](DspProfileController& s, const QJsonObject& p, QJsonObject& r) {
        s.resetEffect(text(p, "id"), p, r);
    });
    add(kSetDspIcon, [](DspProfileController& s, const QJsonObject& p, QJsonObject& r) {
        // Kept in a variable that is not const because it is read again after the call: the answer
        // reports the text as the store left it.
        QString icon = text(p, "deviceIcon");
        if (s.setProfileDeviceIcon(text(p, "id"), icon))
            r.insert(kSuccess, icon);
        else
            r.insert(kError, 404);
    });
    add(kExportDspProfile, [](DspProfileController& s, const QJsonObject& p, QJsonObject& r) {
        // Only the absence of the key is refused here; an empty path still goes on to exportZip.
        if (!present(p, "path")) {
            r.insert(kError, 401);
            return;
        }
        s.exportZip(text(p, "id"), text(p, "path"), r);
    });
    add(kImportDspProfile, [](DspProfileController& s, const QJsonObject& p, QJsonObject& r) {
        QString id = text(p, "id");
        // The payload is tried first and ends the routine, so a request that holds both a payload
        // and a path never reaches the archive import. With neither key the result stays
        // untouched.
        if (present(p, "payload")) {
            if (s.importProfile(id, p.value(QStringLiteral("payload")).toObject()))
                r.insert(kSuccess, id);
            else
                r.insert(kError, 404);
            return;
        }
        if (present(p, "path")) {
            qCDebug(lcProfiles).noquote() << "import profile" << text(p, "path");
            s.importZip(text(p, "path"), r);
        }
    });
}
