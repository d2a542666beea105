// Per-effect accessors of the DSP profiles and their resets to the default
// profile.
#include "profiles/dsp/EasyDspProfileHelper.h"

#include "constants/KxProfileTasks.h"

#include <QtCore/QJsonArray>

using DspProfilePrivate::DspProfileInfo;

namespace {

// Every subscript into a preset, stage or band list in this file is checked with this first. For a
// list of 3, the indexes 0 to 2 pass, while -1 and 3 are refused.
template <typename List>
bool validIndex(const List& list, int index)
{
    return index >= 0 && index < list.size();
}

} // namespace

// --- switches and indexes ----------------------------------------------------

#define ORV_DSP_FLAG(getter, setter, field)                                                                       \
    bool EasyDspProfileHelper::getter(const QString& id)                                                          \
    {                                                                                                             \
        return read(id, [](const DspProfileInfo& info) { return info.field; });                                   \
    }                                                                                                             \
    bool EasyDspProfileHelper::setter(const QString& id, bool on)                                                 \
    {                                                                                                             \
        return modify(id, [on](DspProfileInfo& info) { info.field = on; return true; });                         \
    }

// The getter starts from -1, so -1 is what the caller gets when the profile could not be read and
// the lambda did not run. The setter stores the number as given: it is not compared with the
// length of the preset lists, unlike the index arguments of the indexed records further down.
#define ORV_DSP_INDEX(getter, setter, field)                                                                      \
    int EasyDspProfileHelper::getter(const QString& id)                                                           \
    {                                                                                                             \
        int value = -1;                                                                                           \
        read(id, [&value](const DspProfileInfo& info) { value = info.field; return true; });                     \
        return value;                                                                                             \
    }                                                                                                             \
    bool EasyDspProfileHelper::setter(const QString& id, int value)                                               \
    {                                                                                                             \
        return modify(id, [value](DspProfileInfo& info) { info.field = value; return true; });                   \
    }

// Each line defines a getter and a setter, so both names must match declarations in the class. The
// last argument is pasted after "info.", which is how mic.type reaches a nested member: setMicType
// changes that one member, while setMic replaces the whole record.
ORV_DSP_FLAG(isEchoEnabled, setEchoEnabled, echoEnabled)
ORV_DSP_FLAG(isReverbEnabled, setReverbEnabled, reverbEnabled)
ORV_DSP_FLAG(isNoiseGateEnabled, setNoiseGateEnabled, noiseGateEnabled)
ORV_DSP_FLAG(isDrcEnabled, setDrcEnabled, drcEnabled)
ORV_DSP_FLAG(getEqEnabled, setEqEnabled, eqEnabled)
ORV_DSP_INDEX(getReverbIndex, setReverbIndex, reverbIndex)
ORV_DSP_INDEX(getDrcIndex, setDrcIndex, drcIndex)
ORV_DSP_INDEX(getEqIndex, setEqIndex, eqIndex)
ORV_DSP_INDEX(getMicType, setMicType, mic.type)

#undef ORV_DSP_FLAG
#undef ORV_DSP_INDEX

// --- whole records -------------------------------------------------------------

#define ORV_DSP_RECORD(getter, setter, Type, field)                                                               \
    bool EasyDspProfileHelper::getter(const QString& id, Type& out)                                               \
    {                                                                                                             \
        return read(id, [&out](const DspProfileInfo& info) { out = info.field; return true; });                  \
    }                                                                                                             \
    bool EasyDspProfileHelper::setter(const QString& id, const Type& value)                                       \
    {                                                                                                             \
        return modify(id, [&value](DspProfileInfo& info) { info.field = value; return true; });                  \
    }

ORV_DSP_RECORD(getEcho, setEcho, KxEffect::Echo, echo)
ORV_DSP_RECORD(getNoiseGate, setNoiseGate, KxEffect::NoiseGate, noiseGate)
ORV_DSP_RECORD(getMic, setMic, DspProfilePrivate::Mic, mic)

#undef ORV_DSP_RECORD

bool EasyDspProfileHelper::getDrcGain(const QString& id, int& gain)
{
    // The result comes through the parameter, which keeps the caller's value when the lambda does
    // not run. Callers have to look at the returned bool, since no number is set aside to mean
    // failure.
    return read(id, [&gain](const DspProfileInfo& info) { gain = info.drcGain; return true; });
}

bool EasyDspProfileHelper::setDrcGain(const QString& id, int gain)
{
    // No range is applied here; the gain is stored as it comes.
    return modify(id, [gain](DspProfileInfo& info) { info.drcGain = gain; return true; });
}

// --- indexed records -----------------------------------------------------------

bool EasyDspProfileHelper::getReverb(const QString& id, int index, KxEffect::Reverb& reverb)
{
    return read(id, [&](const DspProfileInfo& info) {
        // A refused index leaves the caller's reverb as it was.
        if (!validIndex(info.reverbPresets, index))
            return false;
        reverb = info.reverbPresets[index];
        return true;
    });
}

bool EasyDspProfileHelper::setReverb(const QString& id, int index, const KxEffect::Reverb& reverb)
{
    return modify(id, [&](DspProfileInfo& info) {
        if (!validIndex(info.reverbPresets, index))
            return false;
        // Replaces the preset in place; which preset is in use (reverbIndex) does not change. The
        // list cannot grow this way: with 3 presets, index 3 is refused rather than appended.
        info.reverbPresets[index] = reverb;
        return true;
    });
}

bool EasyDspProfileHelper::getDrc(const QString& id, int index, KxEffect::DynamicRangeCompression& stage)
{
    return read(id, [&](const DspProfileInfo& info) {
        // The index is a position in drcStages and is independent of the drcIndex stored in the
        // same profile.
        if (!validIndex(info.drcStages, index))
            return false;
        stage = info.drcStages[index];
        return true;
    });
}

bool EasyDspProfileHelper::setDrc(const QString& id, int index, const KxEffect::DynamicRangeCompression& stage)
{
    return modify(id, [&](DspProfileInfo& info) {
        // Returning false tells modify to drop the update, so a bad index does not store the
        // profile again.
        if (!validIndex(info.drcStages, index))
            return false;
        info.drcStages[index] = stage;
        return true;
    });
}

bool EasyDspProfileHelper::getEqPreset(const QString& id, int index, QList<KxEffect::Equalizer>& bands)
{
    return read(id, [&](const DspProfileInfo& info) {
        // Cleared before the index check, so a bad index hands back an empty list, whereas
        // getReverb and getDrc leave their output alone.
        bands.clear();
        if (!validIndex(info.eqPresets, index))
            return false;
        // Appending a list to a list adds its elements one by one, so bands ends up as a copy of
        // the preset.
        bands.append(info.eqPresets[index]);
        return true;
    });
}

bool EasyDspProfileHelper::setEqPreset(const QString& id, int index, const QList<KxEffect::Equalizer>& bands)
{
    return modify(id, [&](DspProfileInfo& info) {
        if (!validIndex(info.eqPresets, index))
            return false;
        // The whole band list is replaced and its length is not checked. That length then decides
        // which bands getEqualizer and setEqualizer accept: after storing 3 bands, band 3 is
        // refused.
        info.eqPresets[index] = bands;
        return true;
    });
}

bool EasyDspProfileHelper::getEqualizer(const QString& id, int index, int band, KxEffect::Equalizer& equalizer)
{
    return read(id, [&](const DspProfileInfo& info) {
        // The order matters: eqPresets[index] in the second test is evaluated only once the first
        // has shown that the preset exists.
        if (!validIndex(info.eqPresets, index) || !validIndex(info.eqPresets[index], band))
            return false;
        equalizer = info.eqPresets[index][band];
        return true;
    });
}

// A position outside the lists is refused without an update (storing the
// profile unchanged and reporting success would tell the caller its value
// was kept).
bool EasyDspProfileHelper::setEqualizer(const QString& id, int index, int band, const KxEffect::Equalizer& equalizer)
{
    return modify(id, [&](DspProfileInfo& info) {
        if (!validIndex(info.eqPresets, index) || !validIndex(info.eqPresets[index], band))
            return false;
        info.eqPresets[index][band] = equalizer;
        return true;
    });
}

// --- resets --------------------------------------------------------------------

QJsonObject EasyDspProfileHelper::reset(const QString& id, const QString& key, const QJsonValue& value)
{
    QJsonObject reply;
    // The key names the effect and the value says which part of it, for example {"id": id,
    // "reverb": 2}. The outcome of run is not passed on; the callers judge success by whether the
    // expected key is in the reply, so an empty reply counts as failure.
    run(makeTask(KxProfileTasks::kResetDspEffect, QJsonObject{{QStringLiteral("id"), id}, {key, value}}), reply);
    return reply;
}

bool EasyDspProfileHelper::resetEcho(const QString& id, KxEffect::Echo& echo)
{
    // A profile has one echo record, so there is no index to send and true just marks the effect
    // to reset. The noise gate, the DRC gain and the microphone are requested the same way.
    const QJsonObject reply = reset(id, QStringLiteral("echo"), true);
    if (!reply.contains(QLatin1String("echo")))
        return false;
    // The new values are taken from the reply, which spares the caller a getEcho after the reset.
    // Without the key, echo keeps its old contents.
    echo = DspProfilePrivate::echoFromJson(reply.value(QLatin1String("echo")).toObject());
    return true;
}

bool EasyDspProfileHelper::resetReverb(const QString& id, int index, KxEffect::Reverb& reverb)
{
    // The same key has two shapes: the request carries the index as a number, the reply carries
    // the preset as an object. The index is not checked here, as this code does not have the
    // preset list at hand.
    const QJsonObject reply = reset(id, QStringLiteral("reverb"), index);
    if (!reply.contains(QLatin1String("reverb")))
        return false;
    reverb = DspProfilePrivate::reverbFromJson(reply.value(QLatin1String("reverb")).toObject());
    return true;
}

bool EasyDspProfileHelper::resetNoiseGate(const QString& id, KxEffect::NoiseGate& gate)
{
    const QJsonObject reply = reset(id, QStringLiteral("noiseGate"), true);
    if (!reply.contains(QLatin1String("noiseGate")))
        return false;
    gate = DspProfilePrivate::noiseGateFromJson(reply.value(QLatin1String("noiseGate")).toObject());
    return true;
}

bool EasyDspProfileHelper::resetDrcGain(const QString& id, int& gain)
{
    const QJsonObject reply = reset(id, QStringLiteral("drcGain"), true);
    if (!reply.contains(QLatin1String("drcGain")))
        return false;
    // toInt falls back to 0 when the value is no number or not a whole one, so 2.5 would give 0
    // and the method would still return true.
    gain = reply.value(QLatin1String("drcGain")).toInt(0);
    return true;
}

bool EasyDspProfileHelper::resetDrc(const QString& id, int index, KxEffect::DynamicRangeCompression& stage)
{
    const QJsonObject reply = reset(id, QStringLiteral("drc"), index);
    if (!reply.contains(QLatin1String("drc")))
        return false;
    // A value that is no object becomes an empty one in toObject, so drcFromJson has to cope with
    // absent fields.
    stage = DspProfilePrivate::drcFromJson(reply.value(QLatin1String("drc")).toObject());
    return true;
}

bool EasyDspProfileHelper::resetEqPreset(const QString& id, int index, QList<KxEffect::Equalizer>& bands)
{
    const QJsonObject reply = reset(id, QStringLiteral("equalizer"), index);
    if (!reply.contains(QLatin1String("equalizer")))
        return false;
    // Cleared only once the reply has the key, so a failed reset leaves the caller's bands alone,
    // unlike getEqPreset with a bad index. A value that is no array reads as an empty one and
    // gives an empty list with true.
    bands.clear();
    const QJsonArray array = reply.value(QLatin1String("equalizer")).toArray();
    for (const QJsonValue& band : array)
        bands.append(DspProfilePrivate::bandFromJson(band.toObject()));
    return true;
}

bool EasyDspProfileHelper::resetEqualizer(const QString& id, int index, int band, KxEffect::Equalizer& equalizer)
{
    // Shares the "equalizer" key with resetEqPreset, and the type of the value tells the two
    // requests apart: 1 stands for the whole preset 1, {"index": 1, "band": 4} for a single band
    // in it.
    const QJsonObject reply =
        reset(id, QStringLiteral("equalizer"), QJsonObject{{QStringLiteral("index"), index}, {QStringLiteral("band"), band}});
    // The reply to a single-band reset uses the key "band", not the "equalizer" of the request.
    if (!reply.contains(QLatin1String("band")))
        return false;
    equalizer = DspProfilePrivate::bandFromJson(reply.value(QLatin1String("band")).toObject());
    return true;
}

bool EasyDspProfileHelper::resetMic(const QString& id, DspProfilePrivate::Mic& mic)
{
    const QJsonObject reply = reset(id, QStringLiteral("mic"), true);
    if (!reply.contains(QLatin1String("mic")))
        return false;
    // Three gains are overwritten and the rest of mic, such as its type, stays as the caller
    // passed it. A caller that wants a complete record should fill it with getMic first. A gain
    // absent from the reply becomes 0.
    const QJsonObject gains = reply.value(QLatin1String("mic")).toObject();
    mic.xlrGain = gains.value(QLatin1String("xlr")).toInt(0);
    mic.gain48v = gains.value(QLatin1String("48v")).toInt(0);
    mic.gain63mm = gains.value(QLatin1String("63mm")).toInt(0);
    return true;
}
