#pragma once
// Synchronous facade over the microphone DSP profiles. Every operation builds
// a task object, runs it through the profile controller (which answers before
// it returns) and reads the reply; nothing is cached. A reply counts as
// successful exactly when it holds "success".
//
// Without a profile controller every operation sends nothing and gives its
// neutral value (null, false, -1, an empty text or list; reply objects are
// left as they were); runMigration logs the missing controller.
//
// GUI thread only.

#include "profiles/dsp/IDspProfiles.h"
#include "profiles/profileservices/DspProfileInfo.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

class KxProfileController;

class EasyDspProfileHelper : public IDspProfiles
{
public:
    EasyDspProfileHelper() = default;
    ~EasyDspProfileHelper() override;
    EasyDspProfileHelper(const EasyDspProfileHelper&) = delete;
    EasyDspProfileHelper& operator=(const EasyDspProfileHelper&) = delete;

    // Not owned.
    void setProfileController(KxProfileController* controller);

    // {"task": name}, plus "param" when `param` is not empty.
    static QJsonObject makeTask(const QString& name, const QJsonObject& param = QJsonObject());
    static QJsonObject makeTaskWithId(const QString& name, const QString& id);

    // --- whole profiles -------------------------------------------------------
    void list(QJsonObject& reply) override;
    QString lastUsed() override;
    // Only the non-empty texts go into "param".
    void create(QJsonObject& reply, const QString& title, const QString& deviceName, const QString& deviceIcon);
    // An empty source creates a new profile with the title alone.
    void copy(QJsonObject& reply, const QString& sourceId, const QString& title);
    void switchProfile(const QString& id, QJsonObject& reply);
    void query(const QString& id, QJsonObject& reply);
    // The stored profile, owned by the caller; null when it cannot be read.
    DspProfilePrivate::DspProfileInfo* query(const QString& id);
    bool exist(const QString& id);
    // A null record sends nothing.
    void update(DspProfilePrivate::DspProfileInfo* info, QJsonObject& reply);
    // On success also deletes the profile's old microphone-effect settings
    // group, so that the migration does not bring the profile back.
    void remove(const QString& id, QJsonObject& reply);
    void restore(const QString& id, QJsonObject& reply);
    void exportProfile(const QString& id, const QString& path);
    void importProfile(const QString& path, const QString& id) override;
    void importProfile(const QJsonObject& payload, const QString& id);
    bool setDeviceIcon(const QString& id, const QString& icon);
    bool setTitle(const QString& id, const QString& title);
    bool setDeviceName(const QString& id, const QString& name);
    QString getTitle(const QString& id);
    QString getDeviceName(const QString& id);
    QString getDeviceIcon(const QString& id);

    // A profile built from the old per-mixer-profile microphone-effect
    // settings of `id` (four reverb presets, two compressor stages, five
    // equaliser presets of eight bands), owned by the caller.
    DspProfilePrivate::DspProfileInfo* convertProfileInfo(const QString& id);
    // Makes sure a profile exists and one is current.
    void switchToDefaultProfile();
    // Turns every mixer profile not yet converted into a DSP profile of the
    // same id, then switchToDefaultProfile.
    void runMigration();

    // --- switches and indexes (false or -1 when the profile cannot be read) ---
    bool isEchoEnabled(const QString& id);
    bool setEchoEnabled(const QString& id, bool on);
    bool isReverbEnabled(const QString& id);
    bool setReverbEnabled(const QString& id, bool on);
    bool isNoiseGateEnabled(const QString& id);
    bool setNoiseGateEnabled(const QString& id, bool on);
    bool isDrcEnabled(const QString& id);
    bool setDrcEnabled(const QString& id, bool on);
    bool getEqEnabled(const QString& id);
    bool setEqEnabled(const QString& id, bool on);
    int getReverbIndex(const QString& id);
    bool setReverbIndex(const QString& id, int index);
    int getDrcIndex(const QString& id);
    bool setDrcIndex(const QString& id, int index);
    int getEqIndex(const QString& id);
    bool setEqIndex(const QString& id, int index);
    int getMicType(const QString& id);
    bool setMicType(const QString& id, int type);

    // --- records: getters leave the output untouched when they return false ---
    bool getEcho(const QString& id, KxEffect::Echo& echo);
    bool setEcho(const QString& id, const KxEffect::Echo& echo);
    bool getNoiseGate(const QString& id, KxEffect::NoiseGate& gate);
    bool setNoiseGate(const QString& id, const KxEffect::NoiseGate& gate);
    bool getDrcGain(const QString& id, int& gain);
    bool setDrcGain(const QString& id, int gain);
    bool getMic(const QString& id, DspProfilePrivate::Mic& mic);
    bool setMic(const QString& id, const DspProfilePrivate::Mic& mic);

    // --- indexed records: positions outside the stored lists give false and
    // send no update ----------------------------------------------------------
    bool getReverb(const QString& id, int index, KxEffect::Reverb& reverb);
    bool setReverb(const QString& id, int index, const KxEffect::Reverb& reverb);
    bool getDrc(const QString& id, int index, KxEffect::DynamicRangeCompression& stage);
    bool setDrc(const QString& id, int index, const KxEffect::DynamicRangeCompression& stage);
    // Empties `bands` once the profile is read.
    bool getEqPreset(const QString& id, int index, QList<KxEffect::Equalizer>& bands);
    bool setEqPreset(const QString& id, int index, const QList<KxEffect::Equalizer>& bands);
    bool getEqualizer(const QString& id, int index, int band, KxEffect::Equalizer& equalizer);
    bool setEqualizer(const QString& id, int index, int band, const KxEffect::Equalizer& equalizer);

    // --- resets to the default profile: the store's new value goes into the
    // output; false (output untouched) when the store did not answer it -------
    bool resetEcho(const QString& id, KxEffect::Echo& echo);
    bool resetReverb(const QString& id, int index, KxEffect::Reverb& reverb);
    bool resetNoiseGate(const QString& id, KxEffect::NoiseGate& gate);
    bool resetDrcGain(const QString& id, int& gain);
    bool resetDrc(const QString& id, int index, KxEffect::DynamicRangeCompression& stage);
    bool resetEqPreset(const QString& id, int index, QList<KxEffect::Equalizer>& bands);
    bool resetEqualizer(const QString& id, int index, int band, KxEffect::Equalizer& equalizer);
    // Sets the three gains; keeps the output's type.
    bool resetMic(const QString& id, DspProfilePrivate::Mic& mic);

private:
    // Runs the task; false (and nothing sent) without a controller.
    bool run(const QJsonObject& task, QJsonObject& reply);
    // Runs the task and logs its reply at debug level after `operation`.
    void runLogged(const char* operation, const QJsonObject& task);
    template <typename Change>
    bool modify(const QString& id, Change change);
    template <typename Read>
    bool read(const QString& id, Read reader);
    QJsonObject reset(const QString& id, const QString& key, const QJsonValue& value);

    KxProfileController* m_controller = nullptr;
};

// Read-modify-write: query, change, update with a new reply, and whether that
// reply holds "success"; false without an update when the profile cannot be
// read. `change` returns false to refuse the change (no update is sent).
template <typename Change>
bool EasyDspProfileHelper::modify(const QString& id, Change change)
{
    DspProfilePrivate::DspProfileInfo* info = query(id);
    if (!info)
        return false;
    if (!change(*info)) {
        delete info;
        return false;
    }
    QJsonObject reply;
    update(info, reply);
    delete info;
    return reply.contains(QLatin1String("success"));
}

// Queries the profile and hands it to `reader`; false when it cannot be read,
// else what the reader returns.
template <typename Read>
bool EasyDspProfileHelper::read(const QString& id, Read reader)
{
    DspProfilePrivate::DspProfileInfo* info = query(id);
    if (!info)
        return false;
    const bool result = reader(static_cast<const DspProfilePrivate::DspProfileInfo&>(*info));
    delete info;
    return result;
}
