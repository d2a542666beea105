// The application object's handlers of the microphone events (511-516) and of
// the microphone effect events (1051-1067) of the DSP page and its effect
// editors: each change is written to the DSP profile through the DSP profile
// facade and applied to the controller through the device controller; a
// restore gives the editor the fresh values; switches and presets are
// announced to the actions.

#include "hub/HubLog.h"
#include "hub/MainController.h"
#include "hub/MainControllerImpl.h"

#include "device/DeviceController.h"
#include "profiles/dsp/EasyDspProfileHelper.h"
#include "profiles/results/ParserTaskCommand.h"
#include "records/AppEventIds.h"
#include "settings/CommonSettingController.h"
#include "ui/UiController.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QFileInfo>

namespace {

constexpr const char* kMicSignature =
    "void MainController::eventReceived_micChangeEvent(QObject *, int, const QVariant &)";
constexpr int kEqBands = 8;

enum MicIndex {
    kDspProfile = 21,
    kMicType = 32,
    kXlrGain = 33,
    kPhantomGain = 34,
    kJackGain = 35,
    kGainText = 36,
    kMicName = 48,
    kMicIcon = 49,
    kChosenFile = 50,
};

QString textAt(const QVariantList& list, int i)
{
    return i < list.size() ? list.at(i).toString() : QString();
}

int numberAt(const QVariantList& list, int i)
{
    return i < list.size() ? list.at(i).toInt() : 0;
}

template <typename T>
T recordOf(const QVariant& data)
{
    return data.value<T>();
}

// True when the event carries the editor record of its effect.
bool carriesEffectRecord(int eventId, const QVariant& data)
{
    QMetaType expected;
    if (eventId <= EVENT_NOISE_GATE_PARAMS)
        expected = QMetaType::fromType<AudioMixer::MicNoiseGate>();
    else if (eventId <= EVENT_COMPRESSOR_PARAMS)
        expected = QMetaType::fromType<AudioMixer::MicCompressor>();
    else if (eventId <= EVENT_ECHO_PARAMS)
        expected = QMetaType::fromType<AudioMixer::MicEcho>();
    else if (eventId <= EVENT_REVERB_PRESET)
        expected = QMetaType::fromType<AudioMixer::MicReverb>();
    else
        expected = QMetaType::fromType<AudioMixer::MicEQ>();
    return data.metaType() == expected;
}

// The DSP profile the editor record names (the record is of the event's effect).
QString profileOf(int eventId, const QVariant& data)
{
    if (eventId <= EVENT_NOISE_GATE_PARAMS)
        return data.value<AudioMixer::MicNoiseGate>().profileId;
    if (eventId <= EVENT_COMPRESSOR_PARAMS)
        return data.value<AudioMixer::MicCompressor>().profileId;
    if (eventId <= EVENT_ECHO_PARAMS)
        return data.value<AudioMixer::MicEcho>().profileId;
    if (eventId <= EVENT_REVERB_PRESET)
        return data.value<AudioMixer::MicReverb>().profileId;
    return data.value<AudioMixer::MicEQ>().profileId;
}

// The stored bands of an equaliser preset, each band that cannot be read at
// its default.
QList<KxEffect::Equalizer> storedBands(EasyDspProfileHelper& dsp, const QString& profile, int preset)
{
    QList<KxEffect::Equalizer> bands;
    for (int band = 0; band < kEqBands; ++band) {
        KxEffect::Equalizer eq;
        dsp.getEqualizer(profile, preset, band, eq);
        bands << eq;
    }
    return bands;
}

} // namespace

MainController::PgaGain MainController::pgaGainFor(AudioMixer::MicType input, int step)
{
    if (input == AudioMixer::MIC_TYPE_63MM)
        return {0, 2 * step};
    if (step < 32)
        return {32 - step, 0};
    return {0, 2 * step - 64};
}

void MainController::eventReceived_micChangeEvent(QObject* sender, int eventId, const QVariant& data)
{
    if (sender != this || eventId < EVENT_CHANCE_MIC_TPYE || eventId > EVENT_CHANGE_MIC_DEVICE_ICON)
        return;
    auto* dsp = dynamic_cast<EasyDspProfileHelper*>(dspProfiles());
    if (!dsp)
        return;
    DeviceController* device = d->device.get();
    const bool hasMic = device && device->hasKxMicInterface();
    if (eventId <= EVENT_CHANGE_MIC_63MM_GAIN && !hasMic)
        return;

    const QVariantList list = data.toList();
    const QString profile = textAt(list, kDspProfile);
    switch (eventId) {
    case EVENT_CHANCE_MIC_TPYE: {
        const int type = numberAt(list, kMicType);
        dsp->setMicType(profile, type);
        device->setMicType(AudioMixer::MicType(type));
        qCDebug(lcHub, "[%s] EVENT_CHANCE_MIC_TPYE %d", kMicSignature, type);
        break;
    }
    case EVENT_CHANGE_MIC_XLR_GAIN:
    case EVENT_CHANGE_MIC_48V_GAIN:
    case EVENT_CHANGE_MIC_63MM_GAIN: {
        DspProfilePrivate::Mic mic;
        mic.type = numberAt(list, kMicType);
        mic.xlrGain = numberAt(list, kXlrGain);
        mic.gain48v = numberAt(list, kPhantomGain);
        mic.gain63mm = numberAt(list, kJackGain);
        dsp->setMic(profile, mic);
        d->mixer.routingTable.micGainText = textAt(list, kGainText);
        d->mixer.syncChannelStates();
        if (d->ui)
            d->ui->updateAudioRoutingData(d->mixer.routingTable);

        AudioMixer::MicType input = AudioMixer::MIC_TYPE_XLR;
        int step = mic.xlrGain;
        const char* name = "EVENT_CHANGE_MIC_XLR_GAIN";
        const char* change = "XLR Value Change";
        if (eventId == EVENT_CHANGE_MIC_48V_GAIN) {
            input = AudioMixer::MIC_TYPE_XLR_48V;
            step = mic.gain48v;
            name = "EVENT_CHANGE_MIC_48V_GAIN";
            change = "48V+ Value Change";
        } else if (eventId == EVENT_CHANGE_MIC_63MM_GAIN) {
            input = AudioMixer::MIC_TYPE_63MM;
            step = mic.gain63mm;
            name = "EVENT_CHANGE_MIC_63MM_GAIN";
            change = "6.3mm Value Change";
        }
        const PgaGain gain = pgaGainFor(input, step);
        qCDebug(lcHub, "[%s] %s %d", kMicSignature, name, step);
        qCDebug(lcHub) << change << gain.cut << gain.boost;
        device->setPGAGain(gain.cut, gain.boost);
        break;
    }
    case EVENT_CHANGE_MIC_DEVICE_NAME:
        dsp->setDeviceName(profile, textAt(list, kMicName));
        break;
    case EVENT_CHANGE_MIC_DEVICE_ICON:
        dsp->setDeviceIcon(profile, textAt(list, kMicIcon));
        // Without a chosen file there is no folder to remember.
        if (d->settings && !textAt(list, kChosenFile).isEmpty())
            d->settings->setFileDialogDir(QFileInfo(textAt(list, kChosenFile)).absolutePath());
        updateGoogleAnalytics(GaEvent::ChangeMicIcon, {});
        break;
    default: break;
    }
}

void MainController::eventReceived_audioEffectChangeEvent(QObject* sender, int eventId, const QVariant& data)
{
    if (sender != this || eventId < EVENT_NOISE_GATE_ENABLE || eventId > EVENT_EQ_PRESET)
        return;
    auto* dsp = dynamic_cast<EasyDspProfileHelper*>(dspProfiles());
    DeviceController* device = d->device.get();
    if (!dsp || !device || !device->hasAudioEffectInterface())
        return;
    // Another payload would reach the controller as a record of zeros.
    if (!carriesEffectRecord(eventId, data)) {
        qCWarning(lcHub) << "effect event without its editor record dropped" << eventId << data.typeName();
        return;
    }
    // An editor that was never filled names no profile: nothing to store or apply.
    if (profileOf(eventId, data).isEmpty()) {
        qCWarning(lcHub) << "effect event with an empty profile id dropped" << eventId;
        return;
    }
    ParserTaskCommand& views = resultParser();
    UiController* ui = d->ui;

    switch (eventId) {
    case EVENT_NOISE_GATE_ENABLE: {
        const auto view = recordOf<AudioMixer::MicNoiseGate>(data);
        dsp->setNoiseGateEnabled(view.profileId, view.enabled);
        device->setNoiseGateEnable(view.enabled);
        notifyMicEffectPlugin();
        break;
    }
    case EVENT_NOISE_GATE_RESTORE: {
        const auto view = recordOf<AudioMixer::MicNoiseGate>(data);
        KxEffect::NoiseGate gate;
        dsp->resetNoiseGate(view.profileId, gate);
        device->setNoiseGate(gate);
        if (ui)
            ui->resetNoiseGateData(views.getNoiseGateData(view.profileId, true, gate));
        break;
    }
    case EVENT_NOISE_GATE_PARAMS: {
        const auto view = recordOf<AudioMixer::MicNoiseGate>(data);
        KxEffect::NoiseGate gate;
        gate.attackDebonce = 0;
        gate.wetRatio = 0.0;
        ParserTaskCommand::applyNoiseGateData(view, gate);
        device->setNoiseGate(gate);
        dsp->setNoiseGate(view.profileId, gate);
        break;
    }
    case EVENT_COMPRESSOR_ENABLE: {
        const auto view = recordOf<AudioMixer::MicCompressor>(data);
        dsp->setDrcEnabled(view.profileId, view.enabled);
        device->setDRCEnable(view.enabled);
        notifyMicEffectPlugin();
        break;
    }
    case EVENT_COMPRESSOR_RESTORE: {
        const auto view = recordOf<AudioMixer::MicCompressor>(data);
        KxEffect::DynamicRangeCompression stage0;
        KxEffect::DynamicRangeCompression stage1;
        int gain = 0;
        dsp->resetDrc(view.profileId, 0, stage0);
        dsp->resetDrc(view.profileId, 1, stage1);
        dsp->resetDrcGain(view.profileId, gain);
        device->setDRC(stage0, stage1, gain);
        if (ui)
            ui->resetCompressorData(views.getCompressorData(view.profileId, true, stage0, stage1, gain));
        break;
    }
    case EVENT_COMPRESSOR_PARAMS: {
        const auto view = recordOf<AudioMixer::MicCompressor>(data);
        KxEffect::DynamicRangeCompression stage0;
        dsp->getDrc(view.profileId, 0, stage0);
        KxEffect::DynamicRangeCompression stage1;
        int gain = 0;
        ParserTaskCommand::applyCompressorData(view, stage1, gain);
        dsp->setDrcGain(view.profileId, gain);
        dsp->setDrc(view.profileId, 1, stage1);
        device->setDRC(stage0, stage1, gain);
        break;
    }
    case EVENT_ECHO_ENABLE: {
        const auto view = recordOf<AudioMixer::MicEcho>(data);
        dsp->setEchoEnabled(view.profileId, view.enabled);
        device->setEchoEnable(view.enabled);
        notifyMicEffectPlugin();
        break;
    }
    case EVENT_ECHO_RESTORE: {
        const auto view = recordOf<AudioMixer::MicEcho>(data);
        KxEffect::Echo echo;
        dsp->resetEcho(view.profileId, echo);
        device->setEcho(echo);
        // The dry gain is not the device's to reset: the editor's values go back.
        AudioMixer::MicEcho reset = views.getEchoData(view.profileId, true, echo);
        reset.dryGainMin = view.dryGainMin;
        reset.dryGainMax = view.dryGainMax;
        reset.dryGain = view.dryGain;
        if (ui)
            ui->resetEchoData(reset);
        break;
    }
    case EVENT_ECHO_PARAMS: {
        const auto view = recordOf<AudioMixer::MicEcho>(data);
        KxEffect::Echo echo;
        echo.dryGain = 0;
        ParserTaskCommand::applyEchoData(view, echo);
        dsp->setEcho(view.profileId, echo);
        device->setEcho(echo);
        break;
    }
    case EVENT_REVERB_ENABLE: {
        const auto view = recordOf<AudioMixer::MicReverb>(data);
        dsp->setReverbEnabled(view.profileId, view.enabled);
        device->setReverbEnable(view.enabled);
        notifyMicEffectPlugin();
        break;
    }
    case EVENT_REVERB_RESTORE: {
        const auto view = recordOf<AudioMixer::MicReverb>(data);
        KxEffect::Reverb reverb;
        dsp->resetReverb(view.profileId, view.presetIndex, reverb);
        device->setReverb(reverb);
        const QList<AudioMixer::MicReverb> list =
            views.getReverbDataList(view.profileId, true, view.presetIndex, {reverb});
        if (ui && !list.isEmpty())
            ui->resetReverbData(list.first());
        break;
    }
    case EVENT_REVERB_PARAMS:
    case EVENT_REVERB_PRESET: {
        const auto view = recordOf<AudioMixer::MicReverb>(data);
        KxEffect::Reverb reverb;
        reverb.mode = 0.0;
        reverb.wetGain = -2;
        ParserTaskCommand::applyReverbData(view, reverb);
        dsp->setReverb(view.profileId, view.presetIndex, reverb);
        dsp->setReverbIndex(view.profileId, view.presetIndex);
        device->setReverb(reverb);
        if (eventId == EVENT_REVERB_PRESET)
            notifyMicEffectPlugin();
        break;
    }
    case EVENT_EQ_ENABLE: {
        const auto view = recordOf<AudioMixer::MicEQ>(data);
        dsp->setEqEnabled(view.profileId, view.enabled);
        device->setEQEnable(view.enabled);
        notifyMicEffectPlugin();
        break;
    }
    case EVENT_EQ_RESTORE: {
        const auto view = recordOf<AudioMixer::MicEQ>(data);
        QList<KxEffect::Equalizer> bands;
        dsp->resetEqPreset(view.profileId, view.presetIndex, bands);
        device->setAudioEffectEQ(bands);
        const QList<AudioMixer::MicEQ> list = views.getEqDataList(view.profileId, true, view.presetIndex, {bands});
        if (ui && !list.isEmpty())
            ui->resetEqData(list.first());
        break;
    }
    case EVENT_EQ_BANDS:
    case EVENT_EQ_PRESET: {
        const auto view = recordOf<AudioMixer::MicEQ>(data);
        QList<KxEffect::Equalizer> bands = storedBands(*dsp, view.profileId, view.presetIndex);
        ParserTaskCommand::applyEqData(view, bands);
        dsp->setEqPreset(view.profileId, view.presetIndex, bands);
        device->setAudioEffectEQ(bands);
        if (eventId == EVENT_EQ_PRESET) {
            dsp->setEqIndex(view.profileId, view.presetIndex);
            notifyMicEffectPlugin();
        }
        break;
    }
    default: break;
    }
}
