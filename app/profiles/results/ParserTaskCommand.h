#pragma once

#include "records/AudioMixerRecords.h"
#include "records/KxDeviceType.h"

#include "KxEffect.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

class CommonSettingController;
class QJsonArray;
class QJsonObject;

// Indices of a profile content row: a QVariantList of exactly
// OrvSlotList::kSize entries, every index not listed here left invalid.
namespace ProfileContentRow {
enum Index : int {
    Id = 0,           // QString: action instance id
    Category = 1,     // QString
    DisplayName = 2,  // QString
    Slot = 3,         // QString
    Type = 4,         // QString
    Page = 5,         // int
    Column = 6,       // int: "x"; plus 100 for a function key
    Row = 7,          // int: "y"; plus 100 for a function key
    Width = 8,        // int
    Height = 9,       // int
    Layout = 10,      // int: touch-screen rows only
    GroupId = 11,     // QString
    PackageId = 12,   // QString
    ProfileId = 21,   // QString: the profile id given to the parser
};
}  // namespace ProfileContentRow

// Turns the replies of the profile tasks into the view-model records that the
// views show. Replies are read leniently: a missing key or a value of another
// JSON type reads as an empty text, 0, false, an empty list or the default a
// rule names; nothing is reported and every operation returns a value. Titles
// pass through PluginCategoryUtility::getPluginNameByKey where noted.
//
// The object keeps one piece of state: the display names of the action
// categories ("<group> - <action>") that the two category parsers collect and
// the hot-key and knob content parsers read, so the category replies must be
// parsed on the same object first. GUI thread only.
class ParserTaskCommand : public QObject
{
    Q_OBJECT

public:
    ParserTaskCommand();

    // Action catalogue of the model from the reply {"param": <category
    // object>}: the supported "built_in" groups, then every "V2", "Partner"
    // and "PackageV2" group. Reads the EXPAND and LAYOUTS settings through
    // `settings` (their defaults when it is null). Collects display names.
    QList<AudioMixer::PluginHotKeyNode> parserPluginCategory(KxDeviceType deviceType, QJsonObject& result,
                                                              CommonSettingController* settings);
    // Knob catalogue: the ZD44's knob actions of the "built_in" groups; empty
    // for any other model. Collects display names.
    QList<AudioMixer::PluginKnobNode> parserKnobCategory(KxDeviceType type, QJsonObject& result);

    // Profile lists, one record per element of the reply's list, in order, and
    // the index of the recently used profile in such a list (0 when none
    // matches).
    QList<AudioMixer::WidgetsProfiles> parserWidgetsProfiles(QJsonObject& result, CommonSettingController* settings);
    int parserRecentUsedWidgetsProfile(QJsonObject& result, QList<AudioMixer::WidgetsProfiles> list);
    QList<AudioMixer::MixerProfiles> parserMixerProfiles(QJsonObject& result);
    int parserRecentUsedMixerProfile(QJsonObject& result, QList<AudioMixer::MixerProfiles> list);
    QList<AudioMixer::MicDspProfiles> parserMicDspProfiles(QJsonObject& result);
    int parserRecentUsedMicDspProfile(QString id, QList<AudioMixer::MicDspProfiles> list);
    QList<AudioMixer::KnobProfiles> parserKnobProfiles(QJsonArray& array);
    int parserRecentUsedKnobProfile(QJsonObject& result, QList<AudioMixer::KnobProfiles> list);

    // Content rows (see ProfileContentRow) of a hot-key profile: the
    // touch-screen actions, then the function-key actions.
    QList<QList<QVariant>> parserWidgetsProfileContent(QJsonObject& result, QString profileId);
    // One row per knob entry: id, category, display name and "x".
    QList<QList<QVariant>> parserKnobProfileContent(QJsonArray& entries);

    // The mixes of a mixer profile, each with its channels.
    QList<AudioMixer::PluginAudioMixerNode> parserMixerProfileContent(QJsonObject& result);
    int parserMixerMode(QJsonObject& result);
    int parserMixerOutput(QJsonObject& result);

    // Microphone effect editor records from device effect records: bounds
    // filled, values in editor units (thresholds and reverb time truncated
    // toward zero, ratios and reverb proportions times 100). The list
    // builders give one record per preset, each with `selected` as its
    // preset index; an equaliser band missing from a preset reads 0.
    AudioMixer::MicNoiseGate getNoiseGateData(QString profileId, bool enabled, KxEffect::NoiseGate gate);
    AudioMixer::MicCompressor getCompressorData(QString profileId, bool enabled, KxEffect::DynamicRangeCompression first,
                                                KxEffect::DynamicRangeCompression second, int gain);
    AudioMixer::MicEcho getEchoData(QString profileId, bool enabled, KxEffect::Echo echo);
    QList<AudioMixer::MicReverb> getReverbDataList(QString profileId, bool enabled, int selected,
                                                   QList<KxEffect::Reverb> presets);
    QList<AudioMixer::MicEQ> getEqDataList(QString profileId, bool enabled, int selected,
                                           QList<QList<KxEffect::Equalizer>> presets);
    // Every editor record of one profile from the settings store's
    // per-profile effect settings (their defaults where nothing is stored).
    AudioMixer::MicCoreData getMicCoreData(QString profileId, CommonSettingController* settings);

    // The inverse: an edited record applied onto the stored device record.
    // Only the values the editor carries change; everything else (the noise
    // gate's debounce and wet ratio, the echo's dry gain, the reverb's mode
    // and wet gain, the compressor's first stage, the equaliser bands' type,
    // frequency and q) keeps its stored value.
    static void applyNoiseGateData(const AudioMixer::MicNoiseGate& edited, KxEffect::NoiseGate& stored);
    // Second stage and output gain.
    static void applyCompressorData(const AudioMixer::MicCompressor& edited, KxEffect::DynamicRangeCompression& second,
                                    int& gain);
    static void applyEchoData(const AudioMixer::MicEcho& edited, KxEffect::Echo& stored);
    static void applyReverbData(const AudioMixer::MicReverb& edited, KxEffect::Reverb& stored);
    // The gains of the stored preset's first eight bands.
    static void applyEqData(const AudioMixer::MicEQ& edited, QList<KxEffect::Equalizer>& stored);

    // Category id to display name, as collected so far; never cleared.
    const QMap<QString, QString>& categoryTitles() const { return m_categoryTitles; }

private:
    QMap<QString, QString> m_categoryTitles;
};
