// Microphone effect editor records: device units to editor units and back.
#include "profiles/results/ParserTaskCommand.h"

#include "settings/CommonSettingController.h"

#include <array>

using namespace AudioMixer;

namespace {

// Truncates toward zero.
int whole(double value)
{
    // The value must lie within the range of int; converting one outside it is undefined
    // behaviour.
    return static_cast<int>(value);
}

// Gives writable access by band number. The pointers refer into the record passed in, so they are
// valid only while that record exists. A const record selects the overload below, which returns
// copies.
std::array<int*, 8> bandValues(MicEQ& eq)
{
    return {&eq.band0, &eq.band1, &eq.band2, &eq.band3, &eq.band4, &eq.band5, &eq.band6, &eq.band7};
}

std::array<int, 8> bandValues(const MicEQ& eq)
{
    return {eq.band0, eq.band1, eq.band2, eq.band3, eq.band4, eq.band5, eq.band6, eq.band7};
}

} // namespace

// Pairs each value with the limits the editor shows for it. Values are not clamped to those limits
// here.
MicNoiseGate ParserTaskCommand::getNoiseGateData(QString profileId, bool enabled, KxEffect::NoiseGate gate)
{
    MicNoiseGate data;
    data.profileId = profileId;
    data.enabled = enabled;
    // A threshold of -35.7 becomes -35, since the fraction is cut off and not rounded.
    data.openThresholdMin = -70, data.openThresholdMax = 0, data.openThreshold = whole(gate.openThreshold);
    data.closeThresholdMin = -76, data.closeThresholdMax = -6, data.closeThreshold = whole(gate.closeThreshold);
    data.attackTimeMin = 0, data.attackTimeMax = 20, data.attackTime = gate.attackTime;
    data.holdTimeMin = 10, data.holdTimeMax = 200, data.holdTime = gate.holdTime;
    data.releaseTimeMin = 10, data.releaseTimeMax = 2000, data.releaseTime = gate.releaseTime;
    return data;
}

// Limits are set only for the second stage and the gain; the first stage carries values alone.
// Ratios are fractions on the device side and percentages in the record, so 0.4 becomes 40.
MicCompressor ParserTaskCommand::getCompressorData(QString profileId, bool enabled,
                                                   KxEffect::DynamicRangeCompression first,
                                                   KxEffect::DynamicRangeCompression second, int gain)
{
    MicCompressor data;
    data.profileId = profileId;
    data.enabled = enabled;
    data.firstThreshold = first.threshold;
    data.firstRatio = first.ratio * 100.0;
    data.firstAttackTime = first.attackTime;
    data.firstReleaseTime = first.releaseTime;
    data.thresholdMin = -30, data.thresholdMax = 0, data.threshold = second.threshold;
    data.ratioMin = 0.0, data.ratioMax = 100.0, data.ratio = second.ratio * 100.0;
    data.attackTimeMin = 1, data.attackTimeMax = 200, data.attackTime = second.attackTime;
    data.releaseTimeMin = 1, data.releaseTimeMax = 200, data.releaseTime = second.releaseTime;
    data.outputGainMin = 0, data.outputGainMax = 12, data.outputGain = gain;
    return data;
}

// Echo values need no scaling; the device's gain simply appears as the record's level.
MicEcho ParserTaskCommand::getEchoData(QString profileId, bool enabled, KxEffect::Echo echo)
{
    MicEcho data;
    data.profileId = profileId;
    data.enabled = enabled;
    data.levelMin = -96, data.levelMax = 0, data.level = echo.gain;
    data.timeMin = 2.0, data.timeMax = 90.0, data.time = echo.time;
    data.delayMin = 81, data.delayMax = 250, data.delay = echo.delay;
    return data;
}

// Returns one record per preset in the order given. The position in the list identifies the
// preset, because presetIndex holds the selected preset and is the same in all records.
QList<MicReverb> ParserTaskCommand::getReverbDataList(QString profileId, bool enabled, int selected,
                                                      QList<KxEffect::Reverb> presets)
{
    QList<MicReverb> list;
    for (const KxEffect::Reverb& reverb : presets) {
        MicReverb data;
        data.profileId = profileId;
        data.enabled = enabled;
        data.levelMin = -96, data.levelMax = 0, data.level = reverb.gain;
        data.timeMin = 1, data.timeMax = 23, data.time = whole(reverb.time);
        // Scaled by 100 like the percentages below, but with limits of 1200 to 2300, which are 12
        // to 23 in device units: 15.5 becomes 1550.
        data.roomSizeMin = 1200.0, data.roomSizeMax = 2300.0, data.roomSize = reverb.roomSize * 100.0;
        data.dampMin = 0.0, data.dampMax = 100.0, data.damp = reverb.damp * 100.0;
        data.mode = reverb.mode;
        data.diffusionMin = 0.0, data.diffusionMax = 100.0, data.diffusion = reverb.diffusion * 100.0;
        data.densityMin = 0.0, data.densityMax = 100.0, data.density = reverb.density * 100.0;
        data.wetGain = reverb.wetGain;
        data.presetIndex = selected;
        list.append(data);
    }
    return list;
}

// As with reverb, each record carries the selected preset's index, not its own.
QList<MicEQ> ParserTaskCommand::getEqDataList(QString profileId, bool enabled, int selected,
                                              QList<QList<KxEffect::Equalizer>> presets)
{
    QList<MicEQ> list;
    for (const QList<KxEffect::Equalizer>& bands : presets) {
        MicEQ data;
        data.profileId = profileId;
        data.enabled = enabled;
        data.presetIndex = selected;
        const std::array<int*, 8> values = bandValues(data);
        int* const mins[8] = {&data.band0Min, &data.band1Min, &data.band2Min, &data.band3Min,
                              &data.band4Min, &data.band5Min, &data.band6Min, &data.band7Min};
        int* const maxs[8] = {&data.band0Max, &data.band1Max, &data.band2Max, &data.band3Max,
                              &data.band4Max, &data.band5Max, &data.band6Max, &data.band7Max};
        // Fills all eight bands even from a shorter list: with five bands given, bands 5 to 7 are
        // set to 0. Entries past the eighth are ignored.
        for (int j = 0; j < 8; ++j) {
            *mins[j] = -9;
            *maxs[j] = 9;
            *values[j] = j < bands.size() ? bands.at(j).gain : 0;
        }
        list.append(data);
    }
    return list;
}

// Collects the four effects of one profile by reading each from settings into a local and passing
// it through the converters above. With null settings it returns a default record, whose reverb
// and equalizer lists are empty.
MicCoreData ParserTaskCommand::getMicCoreData(QString profileId, CommonSettingController* settings)
{
    MicCoreData core;
    if (!settings)
        return core;

    KxEffect::NoiseGate gate;
    settings->getNoiseGate(profileId, gate);
    core.noiseGate = getNoiseGateData(profileId, settings->getNoiseGateEnable(profileId), gate);

    KxEffect::DynamicRangeCompression first;
    KxEffect::DynamicRangeCompression second;
    int gain = 0;
    settings->getDRC(profileId, first, second, gain);
    core.compressor = getCompressorData(profileId, settings->getDRCEnable(profileId), first, second, gain);
    // Fixed first-stage values replace those just converted, so what settings returned for that
    // stage does not reach the caller. This has to follow the assignment of core.compressor, which
    // would otherwise overwrite them.
    core.compressor.firstThreshold = -96.0;
    core.compressor.firstRatio = 1.0;
    core.compressor.firstAttackTime = 1;
    core.compressor.firstReleaseTime = 1;

    KxEffect::Echo echo;
    settings->getEcho(profileId, echo);
    core.echo = getEchoData(profileId, settings->getEchoEnable(profileId), echo);

    // Stays the selected index if settings does not write one; the equalizer index below starts at
    // 0 instead.
    int reverbIndex = 1;
    settings->getReverbCurrentPresetId(profileId, reverbIndex);
    for (int preset = 0; preset < 4; ++preset) {
        KxEffect::Reverb reverb;
        settings->getReverb(profileId, preset, reverb);
        // Each call returns a list with one record, which append() joins to the end, so reverbs[2]
        // is preset 2.
        core.reverbs.append(getReverbDataList(profileId, settings->getReverbEnable(profileId), reverbIndex, {reverb}));
    }

    int eqIndex = 0;
    settings->getEQCurrentPresetId(profileId, eqIndex);
    for (int preset = 0; preset < 5; ++preset) {
        // Sized to eight up front because getEQ receives only a raw pointer, with no length, to
        // write through.
        QList<KxEffect::Equalizer> bands(8);
        settings->getEQ(profileId, preset, bands.data());
        core.equalizers.append(getEqDataList(profileId, settings->getEqEnable(profileId), eqIndex, {bands}));
    }
    return core;
}

// Writes back the five values only; the limits, the profile id and the enabled flag of the record
// are not stored here.
void ParserTaskCommand::applyNoiseGateData(const MicNoiseGate& edited, KxEffect::NoiseGate& stored)
{
    stored.openThreshold = edited.openThreshold;
    stored.closeThreshold = edited.closeThreshold;
    stored.attackTime = edited.attackTime;
    stored.holdTime = edited.holdTime;
    stored.releaseTime = edited.releaseTime;
}

// Covers the second stage and the gain only, so first-stage edits are not carried over. Dividing
// by 100.0 undoes the percentage: 40 becomes 0.4.
void ParserTaskCommand::applyCompressorData(const MicCompressor& edited, KxEffect::DynamicRangeCompression& second,
                                            int& gain)
{
    second.threshold = edited.threshold;
    second.ratio = edited.ratio / 100.0;
    second.attackTime = edited.attackTime;
    second.releaseTime = edited.releaseTime;
    gain = edited.outputGain;
}

void ParserTaskCommand::applyEchoData(const MicEcho& edited, KxEffect::Echo& stored)
{
    stored.gain = edited.level;
    stored.time = edited.time;
    stored.delay = edited.delay;
}

// Reverses the scaling of getReverbDataList, so a room size of 1550 becomes 15.5. Mode and wetGain
// are not touched, so the caller should pass a reverb that already holds the right ones.
void ParserTaskCommand::applyReverbData(const MicReverb& edited, KxEffect::Reverb& stored)
{
    stored.gain = edited.level;
    stored.time = edited.time;
    stored.roomSize = edited.roomSize / 100.0;
    stored.damp = edited.damp / 100.0;
    stored.diffusion = edited.diffusion / 100.0;
    stored.density = edited.density / 100.0;
}

void ParserTaskCommand::applyEqData(const MicEQ& edited, QList<KxEffect::Equalizer>& stored)
{
    const std::array<int, 8> values = bandValues(edited);
    // Changes only the gain of bands that already exist and does not grow the list: with five
    // stored bands, edited bands 5 to 7 are ignored, and an empty list stays empty.
    for (int j = 0; j < 8 && j < stored.size(); ++j)
        stored[j].gain = values[j];
}
