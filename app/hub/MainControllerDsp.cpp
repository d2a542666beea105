// The application object's microphone DSP profiles: the list and selection on
// the DSP page, the microphone data of a profile, its effect settings on the
// device and the notices to the command server's subscribers.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "device/DeviceController.h"
#include "profiles/dsp/EasyDspProfileHelper.h"
#include "profiles/results/ParserTaskCommand.h"
#include "remote/RemoteCommandController.h"
#include "ui/UiController.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QLocale>

namespace {

constexpr int kReverbPresets = 4;
constexpr int kEqPresets = 5;
constexpr int kEqBands = 8;

const QString kResult = GaParam::Result;
const QString kValue = GaParam::Value;

QString onOff(bool on)
{
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

// The shortest text that reads back as the same number.
QString shortest(double value)
{
    // For example, 0.1 gives "0.1" and 2.0 gives "2", without padding zeros or rounding noise.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The preset the device is given: the stored one at `index`, or the starting
// values when the index names none.
template <typename T>
T presetAt(const QList<T>& presets, int index)
{
    // With four presets, index 3 is the last valid one; -1 and 4 both give a default-built T
    // instead of reading outside the list.
    return index >= 0 && index < presets.size() ? presets.at(index) : T();
}

// Exactly the device's eight bands: the preset's own, then the starting
// values for any it lacks.
QList<KxEffect::Equalizer> eightBands(QList<KxEffect::Equalizer> bands)
{
    // resize both pads and cuts: six bands gain two default ones, ten lose the last two. The list
    // is taken by value, so the caller's preset is unchanged.
    bands.resize(kEqBands);
    return bands;
}

} // namespace

// Null until initMicDspProfiles has run once. The application object keeps ownership, so callers
// must not delete the result.
IDspProfiles* MainController::dspProfiles()
{
    return d->dsp.get();
}

// The facade is made once. It is bound to the profile service of the time
// and migrated then; when the profile service was rebuilt meanwhile (another
// model was connected), it is bound to the new one the same way.
void MainController::initMicDspProfiles()
{
    if (!d->dsp)
        d->dsp = std::make_unique<EasyDspProfileHelper>();
    KxProfileController* profile = d->flow.profile.data();
    // Without a profile service the facade exists but nothing is listed, shown or sent to the
    // device.
    if (!profile)
        return;
    EasyDspProfileHelper& dsp = *d->dsp;
    // Migration runs once per binding. A repeated call with the same service skips this block but
    // still reads the list and loads the last used profile again.
    if (d->dspBinding != profile) {
        // The service must be set before runMigration, which is meant to work on the newly bound
        // one.
        dsp.setProfileController(profile);
        d->dspBinding = profile;
        dsp.runMigration();
    }

    ParserTaskCommand& parser = resultParser();
    QJsonObject reply;
    dsp.list(reply);
    const QList<AudioMixer::MicDspProfiles> list = parser.parserMicDspProfiles(reply);
    const QString lastUsed = dsp.lastUsed();
    // Turns the id of the last used profile into its position in the list, which the page needs
    // for its selection.
    const int index = parser.parserRecentUsedMicDspProfile(lastUsed, list);
    if (d->ui)
        d->ui->setupMicDspProfiles(list, index);
    // Runs even without a UI, because this call also leads to the effect settings being written to
    // the device.
    initMicDspProfileContent(lastUsed);
    updateGoogleAnalytics(GaEvent::MicProfileCount,
                          {{GaParam::Count, QString::number(list.size())}});
}

// Called when the profile service is dropped: the facade must not keep it.
void MainController::unbindMicDspProfiles()
{
    if (d->dsp)
        d->dsp->setProfileController(nullptr);
    // Cleared together with the facade's pointer, so that the next initMicDspProfiles binds and
    // migrates again, even if a new service happens to be allocated at the old address.
    d->dspBinding = nullptr;
}

// Loads one profile in three steps: microphone data to the page, effects to the device and the
// page, then type and gain to analytics. Without the facade it does nothing.
void MainController::initMicDspProfileContent(const QString& id)
{
    if (!d->dsp)
        return;
    EasyDspProfileHelper& dsp = *d->dsp;
    AudioMixer::MicDspData data;
    data.name = dsp.getDeviceName(id);
    data.icon = dsp.getDeviceIcon(id);
    data.micType = dsp.getMicType(id);
    DspProfilePrivate::Mic mic;
    dsp.getMic(id, mic);
    // All three gains go to the page whatever the type; the type decides below which one is
    // reported.
    data.micXlrGain = mic.xlrGain;
    data.mic48vGain = mic.gain48v;
    data.mic63mmGain = mic.gain63mm;
    if (d->ui)
        d->ui->setupMicDspData(data);

    setupMicEffectData(id);

    // These texts are reported as they stand when the type matches no case. For a 48V microphone
    // with gain48v 30 they become "XLR +48V" and "30".
    QString typeText = QStringLiteral("XLR");
    QString gainText = QStringLiteral("45");
    switch (data.micType) {
    case AudioMixer::MIC_TYPE_XLR:
        gainText = QString::number(mic.xlrGain);
        break;
    case AudioMixer::MIC_TYPE_XLR_48V:
        typeText = QStringLiteral("XLR +48V");
        gainText = QString::number(mic.gain48v);
        break;
    case AudioMixer::MIC_TYPE_63MM:
        typeText = QStringLiteral("6.3mm");
        gainText = QString::number(mic.gain63mm);
        break;
    default: break;
    }
    updateGoogleAnalytics(GaEvent::MicType, {{kResult, typeText}});
    updateGoogleAnalytics(GaEvent::MicGain, {{kValue, gainText}});
}

// The subscribers are told last, after the device has been written and the page filled, so that a
// reader reacting to the notice meets the new settings.
void MainController::setupMicEffectData(const QString& id)
{
    const AudioMixer::MicCoreData core = getMicEffectData(id);
    if (d->ui)
        d->ui->setupMicCoreData(core);
    notifyMicEffectPlugin();
}

// Effect by effect, each read from the profile and written to the device
// before the next; what the profile lacks keeps the effect's starting values.
AudioMixer::MicCoreData MainController::getMicEffectData(const QString& id)
{
    AudioMixer::MicCoreData core;
    // Returns the starting values without touching the device. The caller still shows them and
    // sends its notice.
    if (!d->dsp) {
        qCWarning(lcHub) << "getMicEffectData: no DSP profiles yet";
        return core;
    }
    EasyDspProfileHelper& dsp = *d->dsp;
    DeviceController* device = d->device.get();
    ParserTaskCommand& parser = resultParser();

    // Noise gate.
    const bool gateOn = dsp.isNoiseGateEnabled(id);
    KxEffect::NoiseGate gate;
    dsp.getNoiseGate(id, gate);
    // The device is optional: without one, the profile is still read and converted for the page.
    // The same holds for each effect below.
    if (device) {
        device->setNoiseGateEnable(gateOn);
        device->setNoiseGate(gate);
    }
    core.noiseGate = parser.getNoiseGateData(id, gateOn, gate);
    // Analytics takes the converted values that the page shows, not the raw ones given to the
    // device.
    const AudioMixer::MicNoiseGate& g = core.noiseGate;
    updateGoogleAnalytics(GaEvent::NoiseGate, {{kResult, onOff(gateOn)}});
    updateGoogleAnalytics(GaEvent::NoiseGateGain,
                          {{kValue, QStringLiteral("Threshold(%1)_AttackTime(%2)_HoldTime(%3)_ReleaseTime(%4)")
                                        .arg(g.openThreshold)
                                        .arg(g.attackTime)
                                        .arg(g.holdTime)
                                        .arg(g.releaseTime)}});

    // Compressor.
    const bool drcOn = dsp.isDrcEnabled(id);
    KxEffect::DynamicRangeCompression first;
    KxEffect::DynamicRangeCompression second;
    int outputGain = 0;
    // The compressor has two parts, 0 and 1, which go to the device in one call with their shared
    // output gain. Analytics reports thresholds, ratio and times of the first part alone.
    dsp.getDrc(id, 0, first);
    dsp.getDrc(id, 1, second);
    dsp.getDrcGain(id, outputGain);
    if (device) {
        device->setDRCEnable(drcOn);
        device->setDRC(first, second, outputGain);
    }
    core.compressor = parser.getCompressorData(id, drcOn, first, second, outputGain);
    const AudioMixer::MicCompressor& c = core.compressor;
    updateGoogleAnalytics(GaEvent::Compressor, {{kResult, onOff(drcOn)}});
    updateGoogleAnalytics(GaEvent::CompressorGain,
                          {{kValue, QStringLiteral("Threshold(%1)_Ratio(%2)_AttackTime(%3)_ReleaseTime(%4)_Output(%5)")
                                        .arg(shortest(c.firstThreshold), shortest(c.firstRatio))
                                        .arg(c.firstAttackTime)
                                        .arg(c.firstReleaseTime)
                                        .arg(c.outputGain)}});

    // Echo.
    const bool echoOn = dsp.isEchoEnabled(id);
    KxEffect::Echo echo;
    dsp.getEcho(id, echo);
    if (device) {
        device->setEchoEnable(echoOn);
        device->setEcho(echo);
    }
    core.echo = parser.getEchoData(id, echoOn, echo);
    const AudioMixer::MicEcho& e = core.echo;
    updateGoogleAnalytics(GaEvent::Echo, {{kResult, onOff(echoOn)}});
    updateGoogleAnalytics(GaEvent::EchoGain, {{kValue, QStringLiteral("Level(%1)_Time(%2)_Delay(%3)")
                                                                    .arg(e.level)
                                                                    .arg(shortest(e.time))
                                                                    .arg(e.delay)}});

    // Reverb: one of four presets.
    const bool reverbOn = dsp.isReverbEnabled(id);
    const int reverbIndex = dsp.getReverbIndex(id);
    // Built with four default entries so that getReverb can write into each by index. All four are
    // read because the page receives every preset, while the device receives the selected one.
    QList<KxEffect::Reverb> reverbs(kReverbPresets);
    for (int n = 0; n < kReverbPresets; ++n)
        dsp.getReverb(id, n, reverbs[n]);
    // An index of 4 or more, or a negative one, gives a default Reverb; the effect is still
    // written to the device and the warning below records it.
    const KxEffect::Reverb reverb = presetAt(reverbs, reverbIndex);
    if (reverbIndex < 0 || reverbIndex >= kReverbPresets)
        qCWarning(lcHub) << "getMicEffectData: reverb preset" << reverbIndex << "of" << id
                         << "does not exist, the starting values are used";
    if (device) {
        device->setReverbEnable(reverbOn);
        device->setReverb(reverb);
    }
    core.reverbs = parser.getReverbDataList(id, reverbOn, reverbIndex, reverbs);
    // The reverb actually given to the device is converted alone, as a list of one. Picking from
    // core.reverbs by index would read outside the list when the stored index is invalid. first()
    // needs the parser to return at least one entry.
    const AudioMixer::MicReverb r = parser.getReverbDataList(id, reverbOn, reverbIndex, {reverb}).first();
    updateGoogleAnalytics(GaEvent::Reverb, {{kResult, onOff(reverbOn)}});
    updateGoogleAnalytics(GaEvent::ReverbGain,
                          {{kValue, QStringLiteral("Level(%1)_Time(%2)_RoomSize(%3)_Damp(%4)_Diffsuion(%5)")
                                        .arg(r.level)
                                        .arg(r.time)
                                        .arg(shortest(r.roomSize), shortest(r.damp), shortest(r.diffusion))}});

    // Equaliser: one of five presets of eight bands.
    const bool eqOn = dsp.getEqEnabled(id);
    const int eqIndex = dsp.getEqIndex(id);
    // Five empty lists to start with; a preset that getEqPreset leaves alone stays without bands.
    QList<QList<KxEffect::Equalizer>> eqPresets(kEqPresets);
    for (int n = 0; n < kEqPresets; ++n)
        dsp.getEqPreset(id, n, eqPresets[n]);
    // An invalid index gives an empty list here, so the check below also covers it and logs 0
    // bands.
    const QList<KxEffect::Equalizer> stored = presetAt(eqPresets, eqIndex);
    if (stored.size() < kEqBands)
        qCWarning(lcHub) << "getMicEffectData: equaliser preset" << eqIndex << "of" << id << "has" << stored.size()
                         << "bands, the starting values fill the rest";
    // A stored preset of six bands reaches the device as those six plus two default ones. More
    // than eight are cut to eight without a warning.
    const QList<KxEffect::Equalizer> bands = eightBands(stored);
    if (device) {
        device->setEQEnable(eqOn);
        device->setAudioEffectEQ(bands);
    }
    // The page's list is made from the presets as stored, without padding; the device and
    // analytics use the eight filled bands.
    core.equalizers = parser.getEqDataList(id, eqOn, eqIndex, eqPresets);
    // Converts the padded bands by themselves, so that band0 to band7 match what the device was
    // given even for a short preset or an invalid index.
    const AudioMixer::MicEQ q = parser.getEqDataList(id, eqOn, eqIndex, {bands}).first();
    updateGoogleAnalytics(GaEvent::Equalizer, {{kResult, onOff(eqOn)}});
    updateGoogleAnalytics(
        GaEvent::EqualizerGain,
        {{kValue, QStringLiteral("50Hz(%1)_100Hz(%2)_250Hz(%3)_500Hz(%4)_1kHz(%5)_4kHz(%6)_8kHz(%7)_16kHz(%8)")
                      .arg(q.band0)
                      .arg(q.band1)
                      .arg(q.band2)
                      .arg(q.band3)
                      .arg(q.band4)
                      .arg(q.band5)
                      .arg(q.band6)
                      .arg(q.band7)}});
    return core;
}

// Sends a fixed subject and task, with no profile list in the message. Nothing happens while there
// is no command server.
void MainController::rccQueryDspProfiles()
{
    if (d->commandServer)
        d->commandServer->sendSubjectMessage(
            QStringLiteral("remote.subject.switch.dsp.profile"),
            {{QStringLiteral("task"), QStringLiteral("remote.command.query.dsp.profiles")}});
}

// Says that the effects changed but carries neither the profile id nor any values. Without a
// command server the notice is dropped, not kept for later.
void MainController::notifyMicEffectPlugin()
{
    if (d->commandServer)
        d->commandServer->sendSubjectMessage(
            QStringLiteral("remote.subject.mixer.effect"),
            {{QStringLiteral("task"), QStringLiteral("remote.command.subject.message")}});
}
