#pragma once
// The view-model records of the mixer, the profiles and the action catalogue,
// and the enumerations that travel with them. The profile-result parser builds
// the records from profile task replies; the device layer, the dealers, the
// panel editors, the UI facade and the DSP pages read them. Every record is a
// plain copyable value; a default-constructed one has empty texts, zeros,
// false and empty lists. The records are registered as meta types (see
// RecordMetaTypes::registerMixerRecords) so they travel in QVariant payloads
// and queued signals.
//
// The device core library has a class KxSdk::AudioMixer: a file that includes
// this header must not say `using namespace KxSdk`.

#include "records/AppEventIds.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <array>

namespace AudioMixer {

// ---------------------------------------------------------------------------
// Enumerations. All are plain int enumerations: the values are stored in
// settings, sent in event payloads and compared with ints.

// What the "Chat Mic" mix carries.
enum MicSource : int {
    MIC_SOURCE_PURE = 0,    // the microphone without effects
    MIC_SOURCE_EFFECT = 1,  // the microphone after the effect chain
};

// The microphone input.
enum MicType : int {
    MIC_TYPE_XLR = 0,
    MIC_TYPE_XLR_48V = 1,  // XLR with phantom power, shown as "+48V"
    MIC_TYPE_63MM = 2,     // the 6.3 mm input, shown as "6.3mm"
};

// A microphone effect, as the effect action, the command server and the DSP
// page number them.
enum MicCoreType : int {
    MIC_CORE_NOISE_GATE = 0,
    MIC_CORE_COMPRESSOR = 1,
    MIC_CORE_EQUALIZER = 2,
    MIC_CORE_ECHO = 3,
    MIC_CORE_REVERB = 4,
};

enum MixerMode : int {
    MIXER_MODE_SINGLE = 0,  // one mix, shown as "Master Mix"
    MIXER_MODE_DUAL = 1,    // "Creator Mix" and "Audience Mix"
};

// A page of the touch panel.
enum PageNumber : int {
    PAGE_0 = 0,
    PAGE_1 = 1,
    PAGE_2 = 2,
    PAGE_3 = 3,
    PAGE_4 = 4,
};

// The kind of profiles a profile page or menu shows.
enum PanelMode : int {
    PANEL_MODE_HOTKEY = 150,
    PANEL_MODE_MIXER = 151,
    PANEL_MODE_DSP = 152,  // also the knob-profile mode of the ZD44 editor
};

// Profile events, valued by their event ids.
enum ProfileEvent : int {
    PROFILE_WIDGET_CREATE = AppEvent::EVENT_PROFILE_WIDGET_CREATE,
    PROFILE_WIDGET_COPY = AppEvent::EVENT_PROFILE_WIDGET_COPY,
    PROFILE_WIDGET_DELETE = AppEvent::EVENT_PROFILE_WIDGET_DELETE,
    PROFILE_WIDGET_UPDATE_TITLE = AppEvent::EVENT_PROFILE_WIDGET_UPDATE_TITLE,
    PROFILE_WIDGET_SWITCH = AppEvent::EVENT_PROFILE_WIDGET_SWITCH,
    PROFILE_WIDGET_RESTORE = AppEvent::EVENT_PROFILE_WIDGET_RESTORE,
    PROFILE_MIXER_CREATE = AppEvent::EVENT_PROFILE_MIXER_CREATE,
    PROFILE_MIXER_COPY = AppEvent::EVENT_PROFILE_MIXER_COPY,
    PROFILE_MIXER_DELETE = AppEvent::EVENT_PROFILE_MIXER_DELETE,
    PROFILE_MIXER_UPDATE_TITLE = AppEvent::EVENT_PROFILE_MIXER_UPDATE_TITLE,
    PROFILE_MIXER_SWITCH = AppEvent::EVENT_PROFILE_MIXER_SWITCH,
    PROFILE_MIXER_RESTORE = AppEvent::EVENT_PROFILE_MIXER_UPDATE_CONTENT,  // the restore of the profile menu
    PROFILE_DSP_CREATE = AppEvent::EVENT_PROFILE_DSP_CREATE,
    PROFILE_DSP_COPY = AppEvent::EVENT_PROFILE_DSP_COPY,
    PROFILE_DSP_DELETE = AppEvent::EVENT_PROFILE_DSP_DELETE,
    PROFILE_DSP_UPDATE_TITLE = AppEvent::EVENT_PROFILE_DSP_UPDATE_TITLE,
    PROFILE_DSP_SWITCH = AppEvent::EVENT_PROFILE_DSP_SWITCH,
    PROFILE_DSP_RESTORE = AppEvent::EVENT_PROFILE_DSP_RESTORE,
    PROFILE_KNOB_CREATE = AppEvent::EVENT_PROFILE_KNOB_CREATE,
    PROFILE_KNOB_COPY = AppEvent::EVENT_PROFILE_KNOB_COPY,
    PROFILE_KNOB_DELETE = AppEvent::EVENT_PROFILE_KNOB_DELETE,
    PROFILE_KNOB_UPDATE_TITLE = AppEvent::EVENT_PROFILE_KNOB_UPDATE_TITLE,
    PROFILE_KNOB_SWITCH = AppEvent::EVENT_PROFILE_KNOB_SWITCH,
    PROFILE_KNOB_RESTORE = AppEvent::EVENT_PROFILE_KNOB_RESTORE,
};

// The stack pages of the information page. Only 1202 and 1205 choose a view
// there; the others are passed through as they are.
enum VantorInfoEvent : int {
    VANTOR_INFO_NONE = 1200,  // no view chosen yet
    VANTOR_INFO_1201 = 1201,
    VANTOR_INFO_CONNECT_DEVICE = 1202,
    VANTOR_INFO_1203 = 1203,
    VANTOR_INFO_1204 = 1204,
    VANTOR_INFO_NO_INTERNET = 1205,
    VANTOR_INFO_1206 = 1206,
};

// The faces of the firmware information page (the name keeps its historical
// spelling).
enum FirmwareUpgrageEvent : int {
    FIRMWARE_UPGRADE_RESTART = 1300,  // finished: switch off and on, or reconnect
    FIRMWARE_UPGRADE_FAILED = 1301,
};

// ---------------------------------------------------------------------------
// Action catalogue (category tree).

// One selectable cell layout of an action.
struct PluginHotKeyLayout
{
    int index = 0;  // position in the action's "layouts", from 0
    QString icon;
    QString title;  // not translated
    int w = 0;
    int h = 0;
};

// One action of a catalogue group.
struct PluginHotKeySub
{
    QString category;
    QString title;  // translated
    QString subtitle;
    QString menuIcon;
    QString panelIcon;
    QString tooltip;
    QString type;         // "hotkey", "knob", "widgets"
    QString displayName;  // "<group title> - <action title>"
    bool supportMultiAction = false;
    bool onlyMultiAction = false;
    int width = 0;
    int height = 0;
    QList<PluginHotKeyLayout> layouts;
    int layoutIndex = 0;  // the stored choice; may lie outside layouts
};

// One group (package) of the catalogue.
struct PluginHotKeyNode
{
    QString category;
    QString menuIcon;
    QString title;  // translated
    QString version;
    QList<PluginHotKeySub> subs;
    bool expand = false;
    bool removable = false;
};

// One knob action of the knob catalogue.
struct PluginKnobSub
{
    QString category;
    QString title;  // translated
    QString subtitle;
    QString menuIcon;
    QString panelIcon;
    QString type;
    QString displayName;
    int width = 0;
    int height = 0;
};

// One group of the knob catalogue.
struct PluginKnobNode
{
    QString category;
    QString menuIcon;
    QString title;  // translated
    QList<PluginKnobSub> subs;
    bool expand = false;
};

// ---------------------------------------------------------------------------
// Profile lists.

struct WidgetsProfiles
{
    QString id;
    QString type;
    QString title;  // translated
    int page = 0;   // the touch page stored for the profile
};

struct MixerProfiles
{
    QString id;
    QString type;
    QString title;  // translated
    int mode = 0;    // MixerMode
    int output = 0;  // 0 first mix, 1 second mix
};

struct MicDspProfiles
{
    QString id;
    QString title;  // translated
};

struct KnobProfiles
{
    QString id;
    QString title;  // translated
};

// ---------------------------------------------------------------------------
// Mixer state.

// One channel of a mix.
struct PluginAudioMixerSub
{
    QString profileId;
    int deck = 0;
    int category = 0;  // channel index within the mix
    QString type;      // "mic", "line_in", "console", "system", "game", "chat"
    QString title;     // translated
    int volume = 0;
    bool muted = false;
    bool monitor = false;
};

// One mix (deck) of a mixer profile.
struct PluginAudioMixerNode
{
    QString profileId;
    int deck = 0;
    QString title;  // not translated
    bool muted = false;
    int volume = 0;
    int micType = 0;  // the profile's values, the same in every node
    int micXlrGain = 0;
    int mic48vGain = 0;
    int mic63mmGain = 0;
    QList<PluginAudioMixerSub> knobs;
};

// The microphone data of one DSP profile, as the DSP page shows it.
struct MicDspData
{
    QString name;
    QString icon;
    int micType = 0;  // MicType
    int micXlrGain = 0;
    int mic48vGain = 0;
    int mic63mmGain = 0;
};

// One channel of the routing view: volume and mute in mix 0 and in mix 1.
struct ChannelState
{
    int mix0Volume = 0;
    bool mix0Muted = false;
    int mix1Volume = 0;
    bool mix1Muted = false;
};

// What the routing view of the mixer page shows.
struct AudioRoutingTable
{
    int mixerMode = 0;     // MixerMode
    int deckSelected = 0;  // 0 Creator Mix, 1 Audience Mix
    QString micGainText;   // the microphone preamp gain, without unit
    bool micMonitor = false;
    std::array<ChannelState, 6> channelStates{};  // in channel order 0..5
    int micEffectOn = 0;       // MicSource: 1 the chat-mic output carries the effects
    int lineOutSource = 0;     // 0 Creator Mix, 1 Audience Mix, 2 Chat Mic
    int lineOutVolume = 0;     // 0..100
    int headphonesVolume = 0;  // 0..100
};

// ---------------------------------------------------------------------------
// Microphone effect editor records. Each adjustable parameter is a triple:
// lower bound (<name>Min), upper bound (<name>Max) and value (<name>), in
// editor units; the parser fills the bounds. `enabled` is the effect's switch
// in the DSP profile `profileId`.

struct MicNoiseGate
{
    QString profileId;
    bool enabled = false;
    int openThresholdMin = 0, openThresholdMax = 0, openThreshold = 0;     // dB
    int closeThresholdMin = 0, closeThresholdMax = 0, closeThreshold = 0;  // dB
    int attackTimeMin = 0, attackTimeMax = 0, attackTime = 0;              // ms
    int holdTimeMin = 0, holdTimeMax = 0, holdTime = 0;                    // ms
    int releaseTimeMin = 0, releaseTimeMax = 0, releaseTime = 0;           // ms
};

// The editor shows the second stage and the output gain; the first stage is
// carried along without bounds.
struct MicCompressor
{
    QString profileId;
    bool enabled = false;
    double firstThreshold = 0.0;
    double firstRatio = 0.0;  // percent
    int firstAttackTime = 0;
    int firstReleaseTime = 0;
    int thresholdMin = 0, thresholdMax = 0;
    double threshold = 0.0;  // dB
    double ratioMin = 0.0, ratioMax = 0.0, ratio = 0.0;  // percent
    int attackTimeMin = 0, attackTimeMax = 0, attackTime = 0;    // ms
    int releaseTimeMin = 0, releaseTimeMax = 0, releaseTime = 0;  // ms
    int outputGainMin = 0, outputGainMax = 0, outputGain = 0;    // dB
};

struct MicEcho
{
    QString profileId;
    bool enabled = false;
    int levelMin = 0, levelMax = 0, level = 0;          // dB
    double timeMin = 0.0, timeMax = 0.0, time = 0.0;    // s
    int delayMin = 0, delayMax = 0, delay = 0;          // ms
    int dryGainMin = 0, dryGainMax = 0, dryGain = 0;    // not carried: always 0
};

// One reverb preset.
struct MicReverb
{
    QString profileId;
    bool enabled = false;
    int levelMin = 0, levelMax = 0, level = 0;                      // dB
    int timeMin = 0, timeMax = 0, time = 0;                         // s
    double roomSizeMin = 0.0, roomSizeMax = 0.0, roomSize = 0.0;    // m3 x 100
    double dampMin = 0.0, dampMax = 0.0, damp = 0.0;                // percent
    double mode = 0.0;
    double diffusionMin = 0.0, diffusionMax = 0.0, diffusion = 0.0;  // percent
    double densityMin = 0.0, densityMax = 0.0, density = 0.0;        // percent
    int wetGain = 0;
    int presetIndex = 0;  // the profile's selected preset
};

// One equaliser preset: the gain of each of the eight bands (50 Hz .. 16 kHz).
struct MicEQ
{
    QString profileId;
    bool enabled = false;
    int band0Min = 0, band0Max = 0, band0 = 0;
    int band1Min = 0, band1Max = 0, band1 = 0;
    int band2Min = 0, band2Max = 0, band2 = 0;
    int band3Min = 0, band3Max = 0, band3 = 0;
    int band4Min = 0, band4Max = 0, band4 = 0;
    int band5Min = 0, band5Max = 0, band5 = 0;
    int band6Min = 0, band6Max = 0, band6 = 0;
    int band7Min = 0, band7Max = 0, band7 = 0;
    int presetIndex = 0;  // the profile's selected preset
};

// Every editor record of one DSP profile.
struct MicCoreData
{
    MicNoiseGate noiseGate;
    MicCompressor compressor;
    MicEcho echo;
    QList<MicReverb> reverbs;    // one per preset
    QList<MicEQ> equalizers;     // one per preset
};

}  // namespace AudioMixer

namespace RecordMetaTypes {

// The records above and the lists of them that travel in payloads.
void registerMixerRecords();

}  // namespace RecordMetaTypes

Q_DECLARE_METATYPE(AudioMixer::PluginHotKeyLayout)
Q_DECLARE_METATYPE(AudioMixer::PluginHotKeySub)
Q_DECLARE_METATYPE(AudioMixer::PluginHotKeyNode)
Q_DECLARE_METATYPE(AudioMixer::PluginKnobSub)
Q_DECLARE_METATYPE(AudioMixer::PluginKnobNode)
Q_DECLARE_METATYPE(AudioMixer::WidgetsProfiles)
Q_DECLARE_METATYPE(AudioMixer::MixerProfiles)
Q_DECLARE_METATYPE(AudioMixer::MicDspProfiles)
Q_DECLARE_METATYPE(AudioMixer::KnobProfiles)
Q_DECLARE_METATYPE(AudioMixer::PluginAudioMixerSub)
Q_DECLARE_METATYPE(AudioMixer::PluginAudioMixerNode)
Q_DECLARE_METATYPE(AudioMixer::MicDspData)
Q_DECLARE_METATYPE(AudioMixer::ChannelState)
Q_DECLARE_METATYPE(AudioMixer::AudioRoutingTable)
Q_DECLARE_METATYPE(AudioMixer::MicNoiseGate)
Q_DECLARE_METATYPE(AudioMixer::MicCompressor)
Q_DECLARE_METATYPE(AudioMixer::MicEcho)
Q_DECLARE_METATYPE(AudioMixer::MicReverb)
Q_DECLARE_METATYPE(AudioMixer::MicEQ)
Q_DECLARE_METATYPE(AudioMixer::MicCoreData)
