// Microphone effect settings per profile: one top-level group per profile id,
// each effect record stored as one compact JSON text.
#include "settings/CommonSettingController.h"
#include "settings/SettingsLog.h"

#include "settings/CommonSettingStore.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <initializer_list>
#include <limits>

using namespace CommonSettingStore;
namespace Keys = CommonSettingKeys;

namespace {

// Gate that the profile methods below pass before they touch the store. A refused id is logged
// with the name of the calling operation, so the operation text should match the public method for
// the log line to be traceable.
bool checkId(const QString& profileId, const char* operation)
{
    if (CommonSettingController::isValidMicEffectProfileId(profileId))
        return true;
    qCWarning(lcSettings).noquote() << QStringLiteral("[CommonSettingController][%1] refused profile id").arg(QLatin1String(operation))
                         << profileId;
    return false;
}

// --- record texts ------------------------------------------------------------

QString toText(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so the stored text does not depend on the order of the
    // insert calls in the converters below.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Accepts a text only if it is a JSON object holding all the required keys. The stored default "0"
// is not an object, so an absent record fails here just like a damaged one, and the converters
// then leave the caller's struct as it was. Only the presence of keys is tested, not the type of
// their values.
bool parseRecord(const QString& text, std::initializer_list<const char*> required, QJsonObject& object)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return false;
    // The output is filled before the key check, so on a false return it may hold an incomplete
    // record; callers must drop it then.
    object = doc.object();
    for (const char* key : required)
        if (!object.contains(QLatin1String(key)))
            return false;
    return true;
}

// A missing key gives an undefined value, so it ends as 0.0 just like a value of another type: the
// string "5" reads as 0.0, not 5.0.
double dbl(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : 0.0;
}

// Reads an integer without rounding or clamping: 150 gives 150, while 3.5, 2147483648 or a string
// gives 0.
int whole(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // The range test must come before the cast, since converting a double that does not fit into
    // int is undefined behaviour.
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return 0;
    return int(d);
}

// The key names must stay the same as those echoFromJson requires. A name changed on one side
// makes the reader reject the whole record, not just that field. The same holds for the other
// converter pairs.
QString echoToJson(const KxEffect::Echo& e)
{
    QJsonObject o;
    o.insert(QStringLiteral("time"), e.time);
    o.insert(QStringLiteral("delay"), e.delay);
    o.insert(QStringLiteral("gain"), e.gain);
    return toText(o);
}

// Fields are assigned only after the whole record has passed, so e is either fully replaced or
// left untouched. The return value tells which; the getters below ignore it and rely on what the
// caller put in e.
bool echoFromJson(const QString& text, KxEffect::Echo& e)
{
    QJsonObject o;
    if (!parseRecord(text, {"time", "delay", "gain"}, o))
        return false;
    e.time = dbl(o, "time");
    e.delay = whole(o, "delay");
    e.gain = whole(o, "gain");
    return true;
}

QString reverbToJson(const KxEffect::Reverb& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("time"), r.time);
    o.insert(QStringLiteral("roomSize"), r.roomSize);
    o.insert(QStringLiteral("damp"), r.damp);
    o.insert(QStringLiteral("mode"), r.mode);
    o.insert(QStringLiteral("diffusion"), r.diffusion);
    o.insert(QStringLiteral("density"), r.density);
    o.insert(QStringLiteral("gain"), r.gain);
    o.insert(QStringLiteral("wetGain"), r.wetGain);
    return toText(o);
}

// All eight keys are required, so a record lacking just wetGain is rejected as a whole. The two
// gains go through whole(), so a stored gain of -2.5 would read as 0.
bool reverbFromJson(const QString& text, KxEffect::Reverb& r)
{
    QJsonObject o;
    if (!parseRecord(text, {"time", "roomSize", "damp", "mode", "diffusion", "density", "gain", "wetGain"}, o))
        return false;
    r.time = dbl(o, "time");
    r.roomSize = dbl(o, "roomSize");
    r.damp = dbl(o, "damp");
    r.mode = dbl(o, "mode");
    r.diffusion = dbl(o, "diffusion");
    r.density = dbl(o, "density");
    r.gain = whole(o, "gain");
    r.wetGain = whole(o, "wetGain");
    return true;
}

QString noiseGateToJson(const KxEffect::NoiseGate& g)
{
    QJsonObject o;
    o.insert(QStringLiteral("openThreshold"), g.openThreshold);
    o.insert(QStringLiteral("closeThreshold"), g.closeThreshold);
    o.insert(QStringLiteral("attackTime"), g.attackTime);
    // This spelling is part of the stored format. Changing it here and in the reader would make
    // gate records already saved fail the required-key check.
    o.insert(QStringLiteral("attackDebonce"), g.attackDebonce);
    o.insert(QStringLiteral("holdTime"), g.holdTime);
    o.insert(QStringLiteral("releaseTime"), g.releaseTime);
    o.insert(QStringLiteral("wetRatio"), g.wetRatio);
    return toText(o);
}

bool noiseGateFromJson(const QString& text, KxEffect::NoiseGate& g)
{
    QJsonObject o;
    if (!parseRecord(text, {"openThreshold", "closeThreshold", "attackTime", "attackDebonce", "holdTime",
                            "releaseTime", "wetRatio"},
                     o))
        return false;
    g.openThreshold = dbl(o, "openThreshold");
    g.closeThreshold = dbl(o, "closeThreshold");
    g.attackTime = whole(o, "attackTime");
    g.attackDebonce = whole(o, "attackDebonce");
    g.holdTime = whole(o, "holdTime");
    g.releaseTime = whole(o, "releaseTime");
    g.wetRatio = dbl(o, "wetRatio");
    return true;
}

QString drcToJson(const KxEffect::DynamicRangeCompression& d)
{
    QJsonObject o;
    o.insert(QStringLiteral("threshold"), d.threshold);
    o.insert(QStringLiteral("ratio"), d.ratio);
    o.insert(QStringLiteral("attackTime"), d.attackTime);
    o.insert(QStringLiteral("releaseTime"), d.releaseTime);
    return toText(o);
}

// Used for both compressor stages, which share one record layout and differ only in the key they
// are stored under (drc1 and drc2).
bool drcFromJson(const QString& text, KxEffect::DynamicRangeCompression& d)
{
    QJsonObject o;
    if (!parseRecord(text, {"threshold", "ratio", "attackTime", "releaseTime"}, o))
        return false;
    d.threshold = dbl(o, "threshold");
    d.ratio = dbl(o, "ratio");
    d.attackTime = whole(o, "attackTime");
    d.releaseTime = whole(o, "releaseTime");
    return true;
}

QString equalizerToJson(const KxEffect::Equalizer& e)
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), e.type);
    o.insert(QStringLiteral("frequency"), e.frequency);
    o.insert(QStringLiteral("gain"), e.gain);
    o.insert(QStringLiteral("q"), e.q);
    return toText(o);
}

// Handles a single band; the preset and band numbers are not in the record but in its key, see
// eqKey.
bool equalizerFromJson(const QString& text, KxEffect::Equalizer& e)
{
    QJsonObject o;
    if (!parseRecord(text, {"type", "frequency", "gain", "q"}, o))
        return false;
    e.type = whole(o, "type");
    e.frequency = whole(o, "frequency");
    e.gain = whole(o, "gain");
    e.q = dbl(o, "q");
    return true;
}

// --- group access ---------------------------------------------------------------

// A record's text inside the caller's open profile group ("0" when absent).
QString recordText(OrvSettings& s, const Keys::TextKey& k, const QString& key = QString())
{
    // Reads through the settings object passed in instead of opening another, so getDRC and getEQ
    // take all their parts from one open store.
    return s.value(keyOf(k, key), QString::fromLatin1(k.absent.absent)).toString();
}

// Preset 2 gives "reverb2". The number is not range checked; the built-in presets use 0 to 3.
QString reverbKey(int preset)
{
    return QString::fromLatin1(Keys::kReverbKey).arg(preset);
}

// Preset 0, band 7 gives "eq0_b7". The first arg() fills %1 and the second %2, so the order of the
// calls matters.
QString eqKey(int preset, int band)
{
    return QString::fromLatin1(Keys::kEqKey).arg(preset).arg(band);
}

// Writes into the group the caller has open and does not commit, which lets several values share
// one commit. The value is a QVariant, so the compiler does not check it against the key's type T.
template <class T>
void put(OrvSettings& s, const Keys::Key<T>& k, const QVariant& value)
{
    s.setValue(keyOf(k), value);
}

} // namespace

// A profile id becomes a top-level group name, so it must not be empty, contain a separator that
// would split it into nested groups, or equal a group the application uses itself. The comparison
// is case sensitive: "LED" is refused, "led" is accepted.
bool CommonSettingController::isValidMicEffectProfileId(const QString& profileId)
{
    if (profileId.isEmpty() || profileId.contains(QLatin1Char('/')) || profileId.contains(QLatin1Char('\\')))
        return false;
    // A new fixed group of the common file must also be added to kFixedGroups. Otherwise a profile
    // could take its name, and removeMicEffect would then delete the application's own settings.
    for (const char* fixed : Keys::kFixedGroups)
        if (profileId == QLatin1String(fixed))
            return false;
    return true;
}

namespace {
// The && stops at a refused id, so the store is not read and the result is false, the same value
// the five enable keys give when absent.
bool effectFlag(const Keys::BoolKey& k, const QString& profileId, const char* operation)
{
    return checkId(profileId, operation) && flag(k, profileId);
}

void setEffectFlag(const Keys::BoolKey& k, const QString& profileId, bool on, const char* operation)
{
    if (checkId(profileId, operation))
        set(k, on, profileId);
}
} // namespace

// The ten enable accessors differ only in key and logged name. A setter writes just its flag and
// leaves the effect's record alone, so the parameters survive switching an effect off and on.
bool CommonSettingController::getEchoEnable(QString profileId) { return effectFlag(Keys::EchoEnable, profileId, "getEchoEnable"); }
void CommonSettingController::setEchoEnable(QString profileId, bool on) { setEffectFlag(Keys::EchoEnable, profileId, on, "setEchoEnable"); }
bool CommonSettingController::getReverbEnable(QString profileId) { return effectFlag(Keys::ReverbEnable, profileId, "getReverbEnable"); }
void CommonSettingController::setReverbEnable(QString profileId, bool on) { setEffectFlag(Keys::ReverbEnable, profileId, on, "setReverbEnable"); }
bool CommonSettingController::getNoiseGateEnable(QString profileId) { return effectFlag(Keys::NoiseGateEnable, profileId, "getNoiseGateEnable"); }
void CommonSettingController::setNoiseGateEnable(QString profileId, bool on) { setEffectFlag(Keys::NoiseGateEnable, profileId, on, "setNoiseGateEnable"); }
bool CommonSettingController::getDRCEnable(QString profileId) { return effectFlag(Keys::DrcEnable, profileId, "getDRCEnable"); }
void CommonSettingController::setDRCEnable(QString profileId, bool on) { setEffectFlag(Keys::DrcEnable, profileId, on, "setDRCEnable"); }
bool CommonSettingController::getEqEnable(QString profileId) { return effectFlag(Keys::EqEnable, profileId, "getEqEnable"); }
void CommonSettingController::setEqEnable(QString profileId, bool on) { setEffectFlag(Keys::EqEnable, profileId, on, "setEqEnable"); }

// Leaves echo unchanged when the id is refused or the record is absent or malformed, so the caller
// must fill it with usable defaults first. getReverb, getNoiseGate and the single-band getEQ
// follow the same rule.
void CommonSettingController::getEcho(QString profileId, KxEffect::Echo& echo)
{
    if (checkId(profileId, "getEcho"))
        echoFromJson(text(Keys::EchoRecord, profileId), echo);
}

void CommonSettingController::setEcho(QString profileId, const KxEffect::Echo& echo)
{
    if (checkId(profileId, "setEcho"))
        set(Keys::EchoRecord, echoToJson(echo), profileId);
}

// Unlike the record getters this one assigns its output in all cases: a refused id gives the key's
// default, 1, as an absent value does.
void CommonSettingController::getReverbCurrentPresetId(QString profileId, int& presetId)
{
    presetId = checkId(profileId, "getReverbCurrentPresetId")
                   ? number(Keys::ReverbPresetId, profileId)
                   : Keys::ReverbPresetId.absent;
}

void CommonSettingController::setReverbCurrentPresetId(QString profileId, int presetId)
{
    if (checkId(profileId, "setReverbCurrentPresetId"))
        set(Keys::ReverbPresetId, presetId, profileId);
}

// The preset asked for need not be the selected one; that number is stored separately and is not
// looked up here.
void CommonSettingController::getReverb(QString profileId, int preset, KxEffect::Reverb& reverb)
{
    if (checkId(profileId, "getReverb"))
        reverbFromJson(text(Keys::ReverbRecord, profileId, reverbKey(preset)), reverb);
}

void CommonSettingController::setReverb(QString profileId, int preset, const KxEffect::Reverb& reverb)
{
    if (checkId(profileId, "setReverb"))
        set(Keys::ReverbRecord, reverbToJson(reverb), profileId, reverbKey(preset));
}

void CommonSettingController::getNoiseGate(QString profileId, KxEffect::NoiseGate& gate)
{
    if (checkId(profileId, "getNoiseGate"))
        noiseGateFromJson(text(Keys::NoiseGateRecord, profileId), gate);
}

void CommonSettingController::setNoiseGate(QString profileId, const KxEffect::NoiseGate& gate)
{
    if (checkId(profileId, "setNoiseGate"))
        set(Keys::NoiseGateRecord, noiseGateToJson(gate), profileId);
}

// The outputs behave differently on failure: gain is set to 0 for a refused id, while first and
// second keep what the caller passed in. Each stage is parsed on its own, so one damaged record
// does not stop the other from being read.
void CommonSettingController::getDRC(QString profileId, KxEffect::DynamicRangeCompression& first,
                                     KxEffect::DynamicRangeCompression& second, int& gain)
{
    if (!checkId(profileId, "getDRC")) {
        gain = 0;
        return;
    }
    auto s = open(Keys::File::Common);
    s->beginGroup(profileId);
    drcFromJson(recordText(*s, Keys::Drc1Record), first);
    drcFromJson(recordText(*s, Keys::Drc2Record), second);
    gain = s->value(keyOf(Keys::DrcOutGain), Keys::DrcOutGain.absent).toInt();
    s->endGroup();
}

void CommonSettingController::setDRC(QString profileId, const KxEffect::DynamicRangeCompression& first,
                                     const KxEffect::DynamicRangeCompression& second, int gain)
{
    if (!checkId(profileId, "setDRC"))
        return;
    auto s = open(Keys::File::Common);
    s->beginGroup(profileId);
    // Both stages and the output gain are written in one open group and committed together, in
    // place of three separate set() calls.
    put(*s, Keys::Drc1Record, drcToJson(first));
    put(*s, Keys::Drc2Record, drcToJson(second));
    put(*s, Keys::DrcOutGain, gain);
    s->endGroup();
    commit(*s);
}

void CommonSettingController::getEQCurrentPresetId(QString profileId, int& presetId)
{
    presetId = checkId(profileId, "getEQCurrentPresetId")
                   ? number(Keys::EqPresetId, profileId)
                   : Keys::EqPresetId.absent;
}

void CommonSettingController::setEQCurrentPresetId(QString profileId, int presetId)
{
    if (checkId(profileId, "setEQCurrentPresetId"))
        set(Keys::EqPresetId, presetId, profileId);
}

// Fills eight elements, so bands must point to at least that many. In contrast to the single-band
// overload, it overwrites all of them with default bands even when the id is refused or a record
// cannot be read.
void CommonSettingController::getEQ(QString profileId, int preset, KxEffect::Equalizer* bands)
{
    if (!bands)
        return;
    const bool valid = checkId(profileId, "getEQ");
    auto s = open(Keys::File::Common);
    if (valid)
        s->beginGroup(profileId);
    for (int b = 0; b < 8; ++b) {
        // Constructed anew on each pass, so a band whose record fails to parse gets the defaults
        // and not the values of the band before it.
        KxEffect::Equalizer band; // {type 0, frequency 10, gain 0, q 0.7}
        if (valid)
            equalizerFromJson(recordText(*s, Keys::EqRecord, eqKey(preset, b)), band);
        bands[b] = band;
    }
    if (valid)
        s->endGroup();
}

void CommonSettingController::setEQ(QString profileId, int preset, const KxEffect::Equalizer* bands)
{
    // The null test comes first, so a null array returns without a log entry. Otherwise eight
    // elements are read from it.
    if (!bands || !checkId(profileId, "setEQ"))
        return;
    auto s = open(Keys::File::Common);
    s->beginGroup(profileId);
    for (int b = 0; b < 8; ++b)
        s->setValue(eqKey(preset, b), equalizerToJson(bands[b]));
    s->endGroup();
    commit(*s);
}

void CommonSettingController::getEQ(QString profileId, int preset, int band, KxEffect::Equalizer& eq)
{
    if (checkId(profileId, "getEQ"))
        equalizerFromJson(text(Keys::EqRecord, profileId, eqKey(preset, band)), eq);
}

// Writes one band and leaves the preset's others as they are. The band number goes into the key as
// given; the array overloads cover 0 to 7.
void CommonSettingController::setEQ(QString profileId, int preset, int band, const KxEffect::Equalizer& eq)
{
    if (checkId(profileId, "setEQ"))
        set(Keys::EqRecord, equalizerToJson(eq), profileId, eqKey(preset, band));
}

void CommonSettingController::removeMicEffect(QString profileId)
{
    if (!checkId(profileId, "removeMicEffect"))
        return;
    auto s = open(Keys::File::Common);
    // checkId has refused an empty id by now, which matters here: the removal below is confined to
    // one group only while a named group is open.
    s->beginGroup(profileId);
    s->remove(QString()); // inside a named group: removes that group only
    s->endGroup();
    commit(*s);
}

// Merges rather than replaces: keys that exist only in the destination stay. If the source has no
// eqEnable, for example, the destination keeps its own.
void CommonSettingController::copyMicEffect(QString sourceId, QString destinationId)
{
    if (!checkId(sourceId, "copyMicEffect") || !checkId(destinationId, "copyMicEffect"))
        return;
    auto s = open(Keys::File::Common);
    // The values are gathered first because the settings object has one current group at a time;
    // the source group must be closed before the destination is opened, or the second would nest
    // inside the first.
    QMap<QString, QVariant> values;
    s->beginGroup(sourceId);
    for (const QString& key : s->allKeys())
        values.insert(key, s->value(key));
    s->endGroup();
    // An unknown or empty source ends here, so the destination is left unchanged and nothing is
    // committed.
    if (values.isEmpty())
        return;
    s->beginGroup(destinationId);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        s->setValue(it.key(), it.value());
    s->endGroup();
    commit(*s);
}

bool CommonSettingController::isMicEffectExist(QString profileId)
{
    if (!checkId(profileId, "isMicEffectExist"))
        return false;
    auto s = open(Keys::File::Common);
    // A group is listed once it holds a key, so a profile for which just one setter has run
    // already counts as existing, even if createMicEffect never ran.
    return s->childGroups().contains(profileId, Qt::CaseSensitive);
}

// --- built-in presets -----------------------------------------------------------

void CommonSettingController::createMicEffect(QString profileId)
{
    if (!checkId(profileId, "createMicEffect"))
        return;

    // Stored as they stand under reverb0 to reverb3, without passing through reverbToJson. Each
    // text must therefore hold all eight keys reverbFromJson requires, with whole numbers for gain
    // and wetGain.
    static const char* const kReverbPresets[4] = {
        R"({"damp":1.0,"density":1.0,"diffusion":1.0,"gain":-10,"mode":0,"roomSize":12.15,"time":1.0,"wetGain":-2})",
        R"({"damp":1.0,"density":1.0,"diffusion":0.1,"gain":-20,"mode":0,"roomSize":20.0,"time":1.0,"wetGain":-2})",
        R"({"damp":0.85,"density":1.0,"diffusion":0.5,"gain":-8,"mode":0,"roomSize":20.0,"time":1.0,"wetGain":-2})",
        R"({"damp":0.6,"density":1.0,"diffusion":0.6,"gain":-6,"mode":0,"roomSize":23.0,"time":2.0,"wetGain":-2})",
    };
    // Frequency and type depend on the band alone and are shared by the five presets; only the
    // gain table has a row per preset. The column order must match in all three.
    static const int kBandFrequency[8] = {50, 100, 250, 500, 1000, 4000, 8000, 16000};
    static const int kBandType[8] = {2, 6, 6, 6, 6, 6, 6, 1};
    static const int kBandGain[5][8] = {
        {-9, 1, 0, -2, 0, -5, -3, -2},
        {5, 2, 1, 0, 0, 3, 5, 7},
        {0, 0, 0, 0, 0, 2, 5, 3},
        {0, 0, 1, 2, 2, 0, 0, 0},
        {6, 2, 1, 0, 0, 0, 0, 0},
    };

    KxEffect::Echo echo;
    echo.time = 5.0;
    echo.delay = 150;
    echo.gain = -12;

    KxEffect::NoiseGate gate;
    gate.openThreshold = -40.0;
    gate.closeThreshold = -46.0;
    gate.attackTime = 1;
    gate.attackDebonce = 0;
    gate.holdTime = 10;
    gate.releaseTime = 700;
    gate.wetRatio = 1.0;

    KxEffect::DynamicRangeCompression drc1;
    drc1.threshold = -96.0;
    drc1.ratio = 1.0;
    drc1.attackTime = 1;
    drc1.releaseTime = 1;
    KxEffect::DynamicRangeCompression drc2;
    drc2.threshold = -18.0;
    drc2.ratio = 0.75;
    drc2.attackTime = 5;
    drc2.releaseTime = 150;

    // Existing values under the keys written below are overwritten, so calling this for a profile
    // in use resets its effects. Everything goes into one group and is committed once at the end.
    auto s = open(Keys::File::Common);
    s->beginGroup(profileId);
    put(*s, Keys::EchoEnable, false);
    put(*s, Keys::EchoRecord, echoToJson(echo));
    // The enable flags read as false when absent, so the effects that start switched on need an
    // explicit true here. Echo starts off, but its record is still stored for when it is enabled.
    put(*s, Keys::ReverbEnable, true);
    for (int i = 0; i < 4; ++i)
        s->setValue(reverbKey(i), QString::fromLatin1(kReverbPresets[i]));
    put(*s, Keys::NoiseGateEnable, true);
    put(*s, Keys::ReverbPresetId, 1);
    put(*s, Keys::NoiseGateRecord, noiseGateToJson(gate));
    put(*s, Keys::DrcEnable, true);
    put(*s, Keys::Drc1Record, drcToJson(drc1));
    put(*s, Keys::Drc2Record, drcToJson(drc2));
    put(*s, Keys::DrcOutGain, 6);
    put(*s, Keys::EqEnable, true);
    // Writes 40 records. Preset 1, band 7 becomes {"frequency":16000,"gain":7,"q":0.7,"type":1}
    // under "eq1_b7". The key names must match those equalizerFromJson requires.
    for (int preset = 0; preset < 5; ++preset)
        for (int band = 0; band < 8; ++band)
            s->setValue(eqKey(preset, band),
                        QStringLiteral(R"({"frequency":%1,"gain":%2,"q":0.7,"type":%3})")
                            .arg(kBandFrequency[band])
                            .arg(kBandGain[preset][band])
                            .arg(kBandType[band]));
    put(*s, Keys::EqPresetId, 0);
    s->endGroup();
    commit(*s);
}
