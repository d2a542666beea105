/*
 * Converts microphone profiles between their C++ structures and JSON, in both directions. Each
 * effect has a pair of small converters, which the store also uses singly for the effect objects
 * in its settings file; toJson and fromJson combine them into a whole profile. Writing always
 * produces every section, while reading replaces only the sections present in the JSON and leaves
 * the other effects as they were. A value missing inside a section that is present becomes zero,
 * false or an empty list. The key texts are the contract between the two directions, so a key has
 * to be changed in both, and data already saved still carries the old one.
 */
#include "profiles/profileservices/DspProfileInfo.h"

#include <QtCore/QJsonArray>

namespace DspProfilePrivate {

namespace {

// Gives 0 when the key is missing, the value is not a number, or the number is not whole: 3 gives
// 3, but 2.5 and the text "3" both give 0.
qint32 integer(const QJsonObject& json, const char* key)
{
    return json.value(QLatin1String(key)).toInt(0);
}

// Accepts whole and fractional numbers alike; a missing key or another type gives 0.0.
double number(const QJsonObject& json, const char* key)
{
    return json.value(QLatin1String(key)).toDouble(0.0);
}

} // namespace

QJsonObject echoToJson(const KxEffect::Echo& echo)
{
    return QJsonObject{{QStringLiteral("delay"), echo.delay},
                       {QStringLiteral("gain"), echo.gain},
                       {QStringLiteral("time"), echo.time},
                       {QStringLiteral("dryGain"), echo.dryGain}};
}

// The zeros for missing keys are not the default profile's values. An empty object gives an echo
// with all four fields at 0.
KxEffect::Echo echoFromJson(const QJsonObject& json)
{
    KxEffect::Echo echo;
    echo.time = number(json, "time");
    echo.delay = integer(json, "delay");
    echo.gain = integer(json, "gain");
    echo.dryGain = integer(json, "dryGain");
    return echo;
}

QJsonObject reverbToJson(const KxEffect::Reverb& reverb)
{
    return QJsonObject{{QStringLiteral("damp"), reverb.damp},
                       {QStringLiteral("density"), reverb.density},
                       {QStringLiteral("diffusion"), reverb.diffusion},
                       {QStringLiteral("gain"), reverb.gain},
                       {QStringLiteral("mode"), reverb.mode},
                       {QStringLiteral("roomSize"), reverb.roomSize},
                       {QStringLiteral("time"), reverb.time},
                       {QStringLiteral("wetGain"), reverb.wetGain}};
}

// gain and wetGain pass through integer, so a fraction there is read as 0; the other fields, mode
// included, keep their fraction up to the assignment.
KxEffect::Reverb reverbFromJson(const QJsonObject& json)
{
    KxEffect::Reverb reverb;
    reverb.time = number(json, "time");
    reverb.roomSize = number(json, "roomSize");
    reverb.damp = number(json, "damp");
    reverb.mode = number(json, "mode");
    reverb.diffusion = number(json, "diffusion");
    reverb.density = number(json, "density");
    reverb.gain = integer(json, "gain");
    reverb.wetGain = integer(json, "wetGain");
    return reverb;
}

// The key "attackDebonce" must stay spelled exactly so, since noiseGateFromJson looks for the same
// text.
QJsonObject noiseGateToJson(const KxEffect::NoiseGate& gate)
{
    return QJsonObject{{QStringLiteral("openThreshold"), gate.openThreshold},
                       {QStringLiteral("closeThreshold"), gate.closeThreshold},
                       {QStringLiteral("attackTime"), gate.attackTime},
                       {QStringLiteral("attackDebonce"), gate.attackDebonce},
                       {QStringLiteral("holdTime"), gate.holdTime},
                       {QStringLiteral("releaseTime"), gate.releaseTime},
                       {QStringLiteral("wetRatio"), gate.wetRatio}};
}

// The thresholds and wetRatio may be fractions, whereas the times and attackDebonce must be whole
// numbers or they are read as 0.
KxEffect::NoiseGate noiseGateFromJson(const QJsonObject& json)
{
    KxEffect::NoiseGate gate;
    gate.openThreshold = number(json, "openThreshold");
    gate.closeThreshold = number(json, "closeThreshold");
    gate.attackTime = integer(json, "attackTime");
    gate.attackDebonce = integer(json, "attackDebonce");
    gate.holdTime = integer(json, "holdTime");
    gate.releaseTime = integer(json, "releaseTime");
    gate.wetRatio = number(json, "wetRatio");
    return gate;
}

QJsonObject drcToJson(const KxEffect::DynamicRangeCompression& stage)
{
    return QJsonObject{{QStringLiteral("attackTime"), stage.attackTime},
                       {QStringLiteral("releaseTime"), stage.releaseTime},
                       {QStringLiteral("threshold"), stage.threshold},
                       {QStringLiteral("ratio"), stage.ratio}};
}

// One stage of the list in drcStages; threshold and ratio may be fractions, the two times must be
// whole.
KxEffect::DynamicRangeCompression drcFromJson(const QJsonObject& json)
{
    KxEffect::DynamicRangeCompression stage;
    stage.threshold = number(json, "threshold");
    stage.ratio = number(json, "ratio");
    stage.attackTime = integer(json, "attackTime");
    stage.releaseTime = integer(json, "releaseTime");
    return stage;
}

QJsonObject bandToJson(const KxEffect::Equalizer& band)
{
    return QJsonObject{{QStringLiteral("frequency"), band.frequency},
                       {QStringLiteral("gain"), band.gain},
                       {QStringLiteral("q"), band.q},
                       {QStringLiteral("type"), band.type}};
}

// Only q may be a fraction. A frequency of 62.5 would be read as 0, not rounded.
KxEffect::Equalizer bandFromJson(const QJsonObject& json)
{
    KxEffect::Equalizer band;
    band.type = integer(json, "type");
    band.frequency = integer(json, "frequency");
    band.gain = integer(json, "gain");
    band.q = number(json, "q");
    return band;
}

// The counterpart of fromJson. Empty lists are written as empty arrays rather than left out, so
// reading the result back clears the lists of the target as well.
QJsonObject toJson(const DspProfileInfo& info)
{
    QJsonArray reverbs;
    for (const KxEffect::Reverb& reverb : info.reverbPresets)
        reverbs.append(reverbToJson(reverb));
    QJsonArray stages;
    for (const KxEffect::DynamicRangeCompression& stage : info.drcStages)
        stages.append(drcToJson(stage));
    QJsonArray presets;
    // Presets become an array of arrays: two presets of ten bands give two inner arrays of ten
    // objects each, with the order kept, because eqIndex refers to a position.
    for (const QList<KxEffect::Equalizer>& preset : info.eqPresets) {
        QJsonArray bands;
        for (const KxEffect::Equalizer& band : preset)
            bands.append(bandToJson(band));
        presets.append(bands);
    }
    // "data" is an object for echo and noiseGate but an array of stages for drc, and the preset
    // lists are called "presets"; fromJson relies on this difference.
    return QJsonObject{
        {QStringLiteral("id"), info.id},
        {QStringLiteral("title"), info.title},
        {QStringLiteral("deviceName"), info.deviceName},
        {QStringLiteral("deviceIcon"), info.deviceIcon},
        {QStringLiteral("echo"),
         QJsonObject{{QStringLiteral("enabled"), info.echoEnabled}, {QStringLiteral("data"), echoToJson(info.echo)}}},
        {QStringLiteral("reverb"),
         QJsonObject{{QStringLiteral("enabled"), info.reverbEnabled},
                     {QStringLiteral("index"), info.reverbIndex},
                     {QStringLiteral("presets"), reverbs}}},
        {QStringLiteral("noiseGate"),
         QJsonObject{{QStringLiteral("enabled"), info.noiseGateEnabled},
                     {QStringLiteral("data"), noiseGateToJson(info.noiseGate)}}},
        {QStringLiteral("drc"),
         QJsonObject{{QStringLiteral("enabled"), info.drcEnabled},
                     {QStringLiteral("gain"), info.drcGain},
                     {QStringLiteral("index"), info.drcIndex},
                     {QStringLiteral("data"), stages}}},
        {QStringLiteral("equalizer"),
         QJsonObject{{QStringLiteral("enabled"), info.eqEnabled},
                     {QStringLiteral("index"), info.eqIndex},
                     {QStringLiteral("presets"), presets}}},
        {QStringLiteral("mic"),
         QJsonObject{{QStringLiteral("type"), info.mic.type},
                     {QStringLiteral("xlr"), info.mic.xlrGain},
                     {QStringLiteral("48v"), info.mic.gain48v},
                     {QStringLiteral("63mm"), info.mic.gain63mm}}},
    };
}

// Applies JSON on top of an existing profile, so the same function serves a new profile and an
// update that carries, say, only the "drc" section.
void fromJson(DspProfileInfo& info, const QJsonObject& json)
{
    // These four are taken whether present or not: a missing key empties the text. Callers that
    // must keep a particular id, such as update and copy, set it again after the call.
    info.id = json.value(QStringLiteral("id")).toString();
    info.title = json.value(QStringLiteral("title")).toString();
    info.deviceName = json.value(QStringLiteral("deviceName")).toString();
    info.deviceIcon = json.value(QStringLiteral("deviceIcon")).toString();

    const auto block = [&json](const char* key) { return json.value(QLatin1String(key)).toObject(); };
    const auto has = [&json](const char* key) { return json.contains(QLatin1String(key)); };
    // Only a JSON true counts; the number 1 or the text "true" gives false.
    const auto enabled = [](const QJsonObject& object) { return object.value(QStringLiteral("enabled")).toBool(); };

    // The test is for the section, not for its values. {"echo": {"enabled": true}} switches the
    // echo on and sets its values to 0, because the absent "data" is read as an empty object.
    if (has("echo")) {
        const QJsonObject echo = block("echo");
        info.echoEnabled = enabled(echo);
        info.echo = echoFromJson(echo.value(QStringLiteral("data")).toObject());
    }
    if (has("reverb")) {
        const QJsonObject reverb = block("reverb");
        info.reverbEnabled = enabled(reverb);
        info.reverbIndex = integer(reverb, "index");
        // The new list replaces the old one. Without clearing, three presets updated with three
        // others would become six.
        info.reverbPresets.clear();
        // The order is kept, as reverbIndex is a position in this list. The index is taken as
        // given and not compared with the list's length.
        for (const QJsonValue& preset : reverb.value(QStringLiteral("presets")).toArray())
            info.reverbPresets.append(reverbFromJson(preset.toObject()));
    }
    if (has("noiseGate")) {
        const QJsonObject gate = block("noiseGate");
        info.noiseGateEnabled = enabled(gate);
        info.noiseGate = noiseGateFromJson(gate.value(QStringLiteral("data")).toObject());
    }
    if (has("drc")) {
        const QJsonObject drc = block("drc");
        info.drcEnabled = enabled(drc);
        info.drcGain = integer(drc, "gain");
        info.drcIndex = integer(drc, "index");
        // A "drc" section without "data" therefore leaves no stages at all.
        info.drcStages.clear();
        for (const QJsonValue& stage : drc.value(QStringLiteral("data")).toArray())
            info.drcStages.append(drcFromJson(stage.toObject()));
    }
    if (has("equalizer")) {
        const QJsonObject eq = block("equalizer");
        info.eqEnabled = enabled(eq);
        info.eqIndex = integer(eq, "index");
        info.eqPresets.clear();
        for (const QJsonValue& preset : eq.value(QStringLiteral("presets")).toArray()) {
            // Begun anew for each preset. An entry that is not an array gives an empty preset
            // instead of being skipped, so later presets keep their positions.
            QList<KxEffect::Equalizer> bands;
            for (const QJsonValue& band : preset.toArray())
                bands.append(bandFromJson(band.toObject()));
            info.eqPresets.append(bands);
        }
    }
    // The section is replaced as a whole here too: {"mic": {"type": 1}} sets the three gains to 0.
    if (has("mic")) {
        const QJsonObject mic = block("mic");
        info.mic.type = integer(mic, "type");
        info.mic.xlrGain = integer(mic, "xlr");
        info.mic.gain48v = integer(mic, "48v");
        info.mic.gain63mm = integer(mic, "63mm");
    }
}

} // namespace DspProfilePrivate
