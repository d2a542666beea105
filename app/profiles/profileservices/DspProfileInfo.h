#pragma once
// One microphone DSP profile: its names, the five effects of the microphone
// chain (echo, reverb presets, noise gate, compressor stages, equaliser
// presets) and the microphone input with one gain per input; and its JSON
// form, used in replies, archives and the default profile resource.

#include "KxEffect.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

namespace DspProfilePrivate {

// The microphone input in use (0 XLR, 1 XLR with +48 V, 2 the 6.3 mm jack)
// and the gain each input uses.
struct Mic
{
    qint32 type = 0;
    qint32 xlrGain = 45;
    qint32 gain48v = 20;
    qint32 gain63mm = 0;
};

struct DspProfileInfo
{
    QString id;
    QString title;
    QString deviceName;
    QString deviceIcon;  // resource path or file path
    bool echoEnabled = false;
    KxEffect::Echo echo;
    bool reverbEnabled = false;
    qint32 reverbIndex = 1;
    QList<KxEffect::Reverb> reverbPresets;
    bool noiseGateEnabled = false;
    KxEffect::NoiseGate noiseGate;
    bool drcEnabled = false;
    qint32 drcGain = 0;
    qint32 drcIndex = 1;
    QList<KxEffect::DynamicRangeCompression> drcStages;
    bool eqEnabled = false;
    qint32 eqIndex = 0;
    QList<QList<KxEffect::Equalizer>> eqPresets;
    Mic mic;
};

// The JSON form of a profile.
QJsonObject toJson(const DspProfileInfo& info);
// Applies the JSON form to `info`: the four names always (missing: empty);
// each effect block and "mic" only when present, then whole (missing inner
// keys read 0 or false; lists are emptied and refilled).
void fromJson(DspProfileInfo& info, const QJsonObject& json);

// The effect objects, with the number types of the JSON form (an integer key
// holding a fraction or a non-number reads 0).
QJsonObject echoToJson(const KxEffect::Echo& echo);
KxEffect::Echo echoFromJson(const QJsonObject& json);
QJsonObject reverbToJson(const KxEffect::Reverb& reverb);
KxEffect::Reverb reverbFromJson(const QJsonObject& json);
QJsonObject noiseGateToJson(const KxEffect::NoiseGate& gate);
KxEffect::NoiseGate noiseGateFromJson(const QJsonObject& json);
QJsonObject drcToJson(const KxEffect::DynamicRangeCompression& stage);
KxEffect::DynamicRangeCompression drcFromJson(const QJsonObject& json);
QJsonObject bandToJson(const KxEffect::Equalizer& band);
KxEffect::Equalizer bandFromJson(const QJsonObject& json);

} // namespace DspProfilePrivate
