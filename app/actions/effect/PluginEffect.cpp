/*
 * Keeps one microphone effect setting in step between the saved payload, the property panel and
 * the key face. init() picks a preset or a payload and the read methods load it into the members,
 * which ownKeys() writes back. A query reply stores the reported flags and preset ids, and
 * checkStatus() compares them with the setting to decide on or off. trigger() changes that state
 * and sends it, while settingDidChange() takes over the user's choices and judges the state again.
 */
#include "actions/effect/PluginEffect.h"

#include "actions/ActionsLog.h"
#include "actions/effect/EffectWidgets.h"

#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"
#include "delegates/KxMixerPluginDelegate.h"

namespace {

// readInts() and ownKeys() share these keys, so renaming one makes a saved payload fall back to
// that key's default.
const QString kEffectType = QStringLiteral("effectType");
const QString kEqualizerPresetId = QStringLiteral("equalizerPresetId");
const QString kReverbPresetId = QStringLiteral("reverbPresetId");
const QString kTriggerType = QStringLiteral("triggerType");

} // namespace

PluginEffect::PluginEffect(QObject* parent)
    : MixerToggleAction(QStringLiteral("PluginEffect"), new WidgetIconEffect(), new WidgetPropertyEffect(), kVersion,
                        false, parent)
{
    releaseWidgetsLater();
}

WidgetPropertyEffect* PluginEffect::effectPanel() const
{
    // The cast is unchecked; it holds because the constructor hands the base a
    // WidgetPropertyEffect as the panel.
    return static_cast<WidgetPropertyEffect*>(panel());
}

// A "preset" key wins over "payload"; without either, or with an empty payload, the plain init(id)
// runs. toObject() turns a value that is no object into an empty one, so {"payload": 5} also ends
// in init(id).
bool PluginEffect::init(const QString& id, const QJsonObject& initObject)
{
    m_id = id;
    if (initObject.contains(QStringLiteral("preset")))
        return initWithPreset(initObject.value(QStringLiteral("preset")).toObject());
    if (initObject.contains(QStringLiteral("payload"))) {
        const QJsonObject payload = initObject.value(QStringLiteral("payload")).toObject();
        qCDebug(lcActions).noquote() << "virtual bool PluginEffect::init(const QString &, const QJsonObject &)"
                                     << "Init with Payload" << ActionPayload::compact(payload);
        if (!payload.isEmpty())
            return initWithPayload(payload);
    }
    return init(id);
}

void PluginEffect::fillDefaults()
{
    mutableRecord().setDefaults({QStringLiteral("Effect Off"), QStringLiteral("Mic Effect")}, {kOffIcon, kOnIcon});
    m_effectType = 0;
    m_equalizerPresetId = 0;
    m_reverbPresetId = 0;
    m_triggerType = WidgetPropertyEffect::TRIGGER_TOGGLE;
}

// Only the record comes from the preset; the effect settings stay at their defaults, so the key
// starts as noise gate with toggle.
void PluginEffect::readPreset(const QJsonObject& preset)
{
    fillDefaults();
    mutableRecord().replaceFromPreset(preset);
}

void PluginEffect::readPayload(const QJsonObject& payload)
{
    fillDefaults();
    if (payload.contains(QStringLiteral("version")))
        mutableRecord().readList(payload);
    else
        mutableRecord().readFlat(payload, QStringLiteral("offTitle"), QStringLiteral("onTitle"),
                                 QStringLiteral("offImagePath"), QStringLiteral("onImagePath"));
    readInts(payload);
}

// A missing trigger type means toggle, but one of the wrong JSON type, such as the text "2", reads
// as 0 (TRIGGER_NONE), and trigger() then does nothing.
void PluginEffect::readInts(const QJsonObject& payload)
{
    m_effectType = ActionPayload::number(payload, kEffectType, 0);
    m_equalizerPresetId = ActionPayload::number(payload, kEqualizerPresetId, 0);
    m_reverbPresetId = ActionPayload::number(payload, kReverbPresetId, 0);
    m_triggerType = ActionPayload::number(payload, kTriggerType, WidgetPropertyEffect::TRIGGER_TOGGLE);
}

QJsonObject PluginEffect::ownKeys() const
{
    return QJsonObject{{kEffectType, m_effectType},
                       {kEqualizerPresetId, m_equalizerPresetId},
                       {kReverbPresetId, m_reverbPresetId},
                       {kTriggerType, m_triggerType}};
}

QString PluginEffect::subject() const
{
    return KxRemoteSubjects::kSubjectMixerEffect;
}

QString PluginEffect::queryTask() const
{
    return KxRemoteCommands::kQueryMixerEffect;
}

void PluginEffect::sendQuery()
{
    delegate()->queryMixerEffect();
}

void PluginEffect::onQueryReply(const QJsonObject& reply)
{
    // The value of "success" is not looked at; only its presence.
    if (!reply.contains(QStringLiteral("success"))) {
        requeryLater();
        return;
    }
    // Flags absent from a reply count as off and absent preset ids as 0; nothing is carried over
    // from the reply before.
    m_echoEnabled = reply.value(QStringLiteral("echoEnable")).toBool(false);
    m_noiseGateEnabled = reply.value(QStringLiteral("noiseGateEnable")).toBool(false);
    m_compressorEnabled = reply.value(QStringLiteral("compressorEnable")).toBool(false);
    m_reverbEnabled = reply.value(QStringLiteral("reverbEnable")).toBool(false);
    m_equalizerEnabled = reply.value(QStringLiteral("eqEnable")).toBool(false);
    m_reportedReverbPreset = ActionPayload::number(reply, QStringLiteral("reverbPresetId"), 0);
    m_reportedEqualizerPreset = ActionPayload::number(reply, QStringLiteral("eqPresetId"), 0);
    checkStatus();
}

// Equaliser and reverb count as on only when the reported preset matches too: with reverb preset 2
// set and reverb running on preset 1, the result is off. If their own flag is off, the last branch
// runs, where no term matches these two effects, so the result is off again.
void PluginEffect::checkStatus()
{
    bool on = false;
    if (m_equalizerEnabled && m_effectType == AudioMixer::MIC_CORE_EQUALIZER)
        on = m_reportedEqualizerPreset == m_equalizerPresetId;
    else if (m_reverbEnabled && m_effectType == AudioMixer::MIC_CORE_REVERB)
        on = m_reportedReverbPreset == m_reverbPresetId;
    else
        on = (m_echoEnabled && m_effectType == AudioMixer::MIC_CORE_ECHO)
             || (m_noiseGateEnabled && m_effectType == AudioMixer::MIC_CORE_NOISE_GATE)
             || (m_compressorEnabled && m_effectType == AudioMixer::MIC_CORE_COMPRESSOR);
    showState(on);
}

void PluginEffect::trigger()
{
    const int presetId = m_effectType == AudioMixer::MIC_CORE_REVERB      ? m_reverbPresetId
                         : m_effectType == AudioMixer::MIC_CORE_EQUALIZER ? m_equalizerPresetId
                                                                          : 0;
    switch (m_triggerType) {
    case WidgetPropertyEffect::TRIGGER_TOGGLE:
        setState(!state());
        break;
    case WidgetPropertyEffect::TRIGGER_ON:
        if (state())
            return;
        setState(true);
        break;
    case WidgetPropertyEffect::TRIGGER_OFF:
        if (!state())
            return;
        setState(false);
        break;
    default:
        return;
    }
    // state() is read after the switch, so the message carries the new state: toggling from off
    // with reverb preset 2 sends (true, 4, 2). On while already on, and off while already off,
    // return earlier and send nothing.
    delegate()->updateMixerEffect(state(), m_effectType, presetId);
}

void PluginEffect::eventReceived(const QJsonObject& event, QJsonObject&)
{
    using namespace OrvKxPluginEventType;
    if (!event.contains(kFieldEvent))
        return;
    const QString type = event.value(kFieldEvent).toObject().value(kFieldType).toString();
    if (type == kAppTriggeredEvent)
        onAppTriggeredEvent(QJsonObject());
    else if (type == kKeyUpEvent)
        onKeyUpEvent(QJsonObject());
    else if (type == kKeyDownEvent)
        onKeyDownEvent(QJsonObject());
    else if (type == kPluginWillRemoveEvent)
        setState(false); // no redraw, nothing sent
}

void PluginEffect::fillLists()
{
    // Filled once: a second initialisation keeps the items.
    if (m_listsFilled)
        return;
    m_listsFilled = true;
    WidgetPropertyEffect* p = effectPanel();
    // The item data, not the row, is stored, compared with the MicCoreType values and sent to the
    // mixer, so these numbers must stay even if the rows are reordered.
    p->addEffectItem(tr("LAB_MICEF_NOISEGATE"), 0);
    p->addEffectItem(tr("LAB_MICEF_COMPRESSOR"), 1);
    p->addEffectItem(tr("LAB_MICEF_EQUALIZER"), 2);
    p->addEffectItem(tr("LAB_MICEF_ECHO"), 3);
    p->addEffectItem(tr("LAB_MICEF_REVERB"), 4);
    p->setProfile(AudioMixer::MIC_CORE_NOISE_GATE);
    p->addEqualizerProfileItem(tr("LAB_MICEF_CUSTOM"), 0);
    p->addEqualizerProfileItem(tr("LAB_MICEF_BB"), 1);
    p->addEqualizerProfileItem(tr("LAB_MICEF_PRESENCE"), 2);
    p->addEqualizerProfileItem(tr("LAB_MICEF_MIDSBOOST"), 3);
    p->addEqualizerProfileItem(tr("LAB_MICEF_ULTRABB"), 4);
    p->addReverbProfileItem(tr("LAB_MICEF_CUSTOM"), 0);
    p->addReverbProfileItem(tr("LAB_MICEF_OUTPUT_SMALL"), 1);
    p->addReverbProfileItem(tr("LAB_MICEF_OUTPUT_MEDIUM"), 2);
    p->addReverbProfileItem(tr("LAB_MICEF_OUTPUT_LARGE"), 3);
}

void PluginEffect::syncOwnPanel()
{
    // The items must exist before the calls below can select one by its data.
    fillLists();
    WidgetPropertyEffect* p = effectPanel();
    p->setCurrentEffectItem(m_effectType);
    p->setCurrentReverbProfileItem(m_reverbPresetId);
    p->setCurrentEqualizerProfileItem(m_equalizerPresetId);
    p->setProfile(AudioMixer::MicCoreType(m_effectType));
    p->setTriggerType(WidgetPropertyEffect::TRIGGER_TYPE(m_triggerType));
}

void PluginEffect::connectOwn()
{
    // A repeated call adds no second connection, which would make one pick save twice.
    connect(effectPanel(), &WidgetPropertyEffect::settingDidChange, this, &PluginEffect::settingDidChange,
            Qt::UniqueConnection);
}

void PluginEffect::settingDidChange()
{
    WidgetPropertyEffect* p = effectPanel();
    m_effectType = p->currentEffectData().toInt();
    p->setProfile(AudioMixer::MicCoreType(m_effectType));
    // Reverb and equaliser each update just their own id, so going from reverb 2 to equaliser 1
    // keeps the reverb id at 2; an effect without presets clears both.
    if (m_effectType == AudioMixer::MIC_CORE_REVERB) {
        m_reverbPresetId = p->currentReverbProfileData().toInt();
    } else if (m_effectType == AudioMixer::MIC_CORE_EQUALIZER) {
        m_equalizerPresetId = p->currentEqualizerProfileData().toInt();
    } else {
        m_equalizerPresetId = 0;
        m_reverbPresetId = 0;
    }
    m_triggerType = p->currentTriggerType();
    // Judged from the last reply, without a new query. Saving comes after all four members are
    // set, because ownKeys() reads them.
    checkStatus();
    onSetSettingsEvent(QJsonObject());
}
