// The mixer dashboard's mirror of the hardware mixer: how the command
// server's mixer messages update it and how it is drawn on the face and
// reflected in the property panel.
//
// Indexes that come with a message are checked: a knob "category" of a full
// update outside 0 to 5, a volume or mute message whose knob names neither
// the part's output nor an input (3 to 8), and peak levels past the six
// inputs are left out with a warning. Nothing reads or writes past the six
// inputs of a mix.

#include "actions/dashboard/PluginMixerDashboard.h"

#include "actions/ActionsLog.h"
#include "actions/dashboard/WidgetMixerDashboardIcon.h"
#include "actions/dashboard/WidgetMixerDashboardProperty.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMutexLocker>

using OrvMixerDashboard::Knob;
using OrvMixerDashboard::Mode;

namespace {

QJsonObject paramsOf(const QJsonObject& message)
{
    return message.value(QStringLiteral("params")).toObject();
}

// Anything that is not a number, a missing key included, reads as 0 and so as basic; any nonzero
// number becomes 1, so a mode of 2 counts as advanced.
int modeOf(const QJsonValue& value)
{
    return value.toInt() != 0 ? 1 : 0;
}

// Both fields are overwritten: an object without "volume" or "muted" sets the part to 0 or to
// unmuted rather than keeping what the mirror held.
void take(MixerPart& part, const QJsonObject& from)
{
    part.volume = from.value(QStringLiteral("volume")).toInt();
    part.muted = from.value(QStringLiteral("muted")).toBool();
}

} // namespace

// Copies a full update into the mirror without drawing anything. Decks and knobs the message does
// not list keep their earlier values, but a message without "mode" puts the mirror into basic
// mode.
void PluginMixerDashboard::params2parts(const QJsonObject& params)
{
    m_mixerMode = modeOf(params.value(QStringLiteral("mode")));
    for (const QJsonValue& deckValue : params.value(QStringLiteral("decks")).toArray()) {
        const QJsonObject deck = deckValue.toObject();
        // Deck 0, or an entry with no deck number, fills the creator side; any other number fills
        // the audience side.
        const bool audience = deck.value(QStringLiteral("deck")).toInt() != 0;
        take(audience ? m_audienceOutput : m_creatorOutput, deck);
        Inputs& inputs = audience ? m_audienceInputs : m_creatorInputs;
        for (const QJsonValue& knobValue : deck.value(QStringLiteral("knobs")).toArray()) {
            const QJsonObject knob = knobValue.toObject();
            // The category is already a position from 0 to 5, unlike the knob numbers of volume
            // and mute messages, which start at 3. Category 2 fills inputs[2], which syncInputs
            // later draws on the third input knob.
            const int category = knob.value(QStringLiteral("category")).toInt();
            if (category < 0 || category >= kInputs) {
                qCWarning(lcActions) << "[Dashboard][UpdateMixerParams] no input of category" << category;
                continue;
            }
            take(inputs[size_t(category)], knob);
        }
    }
}

// Parts, mode and mix are all replaced before onSyncParts draws, so the face never mixes old and
// new values. The drawing runs with m_mixerLock held, so nothing reached from onSyncParts may take
// that lock.
void PluginMixerDashboard::onUpdateMixerParams(const QJsonObject& message)
{
    {
        QMutexLocker lock(&m_mixerLock);
        const QJsonObject params = paramsOf(message);
        params2parts(params);
        m_mixerMix = params.value(QStringLiteral("deck_selected")).toInt();
        if (m_settings.sync)
            m_settings.mix = m_mixerMix;
        onSyncParts();
    }
    // The report goes out after the lock: whoever hears it may come back
    // into the dashboard (the lock is not recursive).
    onSetSettingsEvent({});
}

// The new mode has to be stored before onSyncParts runs, because onSyncInputParts picks the inputs
// to draw by it. The settings are not reported here, as the mode is not one of them.
void PluginMixerDashboard::onMixerModeChanged(const QJsonObject& message)
{
    m_mixerMode = modeOf(paramsOf(message).value(QStringLiteral("mode")));
    m_face->setMixerMode(Mode(m_mixerMode));
    if (m_mixerMode == 1)
        m_property->setAdvancedMode();
    else
        m_property->setBasicMode();
    onSyncParts();
}

// The mixer's mix is remembered even with sync off, so that switching sync on later has a current
// value to take. Only with sync on does it become the assigned mix, which is then drawn and
// reported.
void PluginMixerDashboard::onMixerDeckChanged(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    qCDebug(lcActions) << "[Dashboard][Update Mixer Deck][1]" << params;
    m_mixerMix = params.value(QStringLiteral("mix")).toInt();
    qCDebug(lcActions) << "[Dashboard][Update Mixer Deck][2]" << m_mixerMix;
    if (!m_settings.sync)
        return;
    m_settings.mix = m_mixerMix;
    onSyncParts();
    onSetSettingsEvent({});
}

// Peaks go straight to the face and are not kept in the mirror. Both mixes send them in advanced
// mode, but there is just one set of input knobs, so input levels are shown for the assigned mix
// alone.
void PluginMixerDashboard::onMixerPeakUpdated(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    const int part = params.value(QStringLiteral("part")).toInt();
    const int output = params.value(QStringLiteral("output")).toInt();
    bool levelsShown = false;
    if (m_mixerMode != 0) {
        m_face->setKnobPeak(part == 1 ? Knob::Creator : Knob::Audience, output);
        // Parts count from 1 where mixes count from 0: with mix 0 assigned, part 1 passes (1 == 0
        // + 1) and the levels of part 2 are dropped.
        levelsShown = part == effectiveMix() + 1;
    } else if (part == 0) {
        m_face->setKnobPeak(Knob::Master, output);
        levelsShown = true;
    }
    if (!levelsShown)
        return;
    const QJsonArray levels = params.value(QStringLiteral("levels")).toArray();
    if (levels.size() > kInputs)
        qCWarning(lcActions) << "[Dashboard][Peak] levels past the six inputs left out:" << levels.size();
    // A list shorter than six leaves the remaining knobs at their last peak.
    for (int i = 0; i < kInputs && i < levels.size(); ++i)
        m_face->setKnobPeak(m_inputKnobs.at(i), levels.at(i).toInt());
}

// Finds the mirror entry by the current mode as well as by the message, so the mode must be up to
// date first. The pointer refers to a member of this object; the caller writes through it and must
// not delete it.
MixerPart* PluginMixerDashboard::messageTarget(int part, int knob, const char* message)
{
    // Basic mode has a single mix, kept in the creator parts, so part 2 counts as audience only in
    // advanced mode.
    const bool audience = m_mixerMode != 0 && part == 2;
    if (audience && knob == int(Knob::Audience))
        return &m_audienceOutput;
    // On the creator side an output is addressed by a knob number equal to its part: part 0 with
    // knob 0 in basic mode, part 1 with knob 1 in advanced mode. This is tested before the inputs.
    if (!audience && knob == part)
        return &m_creatorOutput;
    // Mic has the value 3, so knob 5 gives input 2, the third one, while knob 9 gives 6 and is
    // refused.
    const int input = knob - int(Knob::Mic);
    if (input < 0 || input >= kInputs) {
        qCWarning(lcActions) << message << "no part or input of knob" << knob << "in part" << part;
        return nullptr;
    }
    return audience ? &m_audienceInputs[size_t(input)] : &m_creatorInputs[size_t(input)];
}

void PluginMixerDashboard::onMixerVolumeChanged(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    qCDebug(lcActions) << "Dashboard Handle Volume" << params;
    const int vol = params.value(QStringLiteral("vol")).toInt();
    MixerPart* target = messageTarget(params.value(QStringLiteral("part")).toInt(),
                                      params.value(QStringLiteral("knob")).toInt(), "[Dashboard][Volume]");
    if (!target)
        return;
    target->volume = vol;
    // The mute state follows the volume: 0 marks the part muted and any other value clears an
    // earlier mute, so a muted input that receives 30 is drawn at 30 and unmuted.
    target->muted = vol == 0;
    onSyncParts();
}

void PluginMixerDashboard::onMixerMuted(const QJsonObject& message)
{
    const QJsonObject params = paramsOf(message);
    qCDebug(lcActions) << "Handle Muted" << params;
    MixerPart* target = messageTarget(params.value(QStringLiteral("part")).toInt(),
                                      params.value(QStringLiteral("knob")).toInt(), "[Dashboard][Muted]");
    if (!target)
        return;
    // The volume stays as it is, so unmuting brings back the level the part had before.
    target->muted = params.value(QStringLiteral("muted")).toBool();
    onSyncParts();
}

// ---- Drawing the mirror ------------------------------------------------------------

void PluginMixerDashboard::onSyncParts()
{
    // With sync on the mixer's mix replaces the stored one before anything is drawn. A value other
    // than 0 or 1 is stored too, but leaves the lamp and the panel's buttons as they were.
    if (m_settings.sync) {
        m_settings.mix = m_mixerMix;
        if (m_settings.mix == 1) {
            m_face->lockKnob(Knob::Audience);
            m_property->setAudienceMix();
        } else if (m_settings.mix == 0) {
            m_face->lockKnob(Knob::Creator);
            m_property->setCreatorMix();
        }
    } else {
        m_face->lockKnob(lockedKnob());
    }
    onSyncOutputParts();
    onSyncInputParts();
}

void PluginMixerDashboard::onSyncOutputParts()
{
    qCDebug(lcActions) << "Sync output parts" << m_creatorOutput.volume << m_creatorOutput.muted
                       << m_audienceOutput.volume << m_audienceOutput.muted;
    // Master and Creator are two views of the same part: the first belongs to basic mode, the
    // second to advanced mode.
    m_face->setKnobVolume(Knob::Master, m_creatorOutput.volume);
    m_face->setMuted(Knob::Master, m_creatorOutput.muted);
    m_face->setKnobVolume(Knob::Creator, m_creatorOutput.volume);
    m_face->setMuted(Knob::Creator, m_creatorOutput.muted);
    m_face->setKnobVolume(Knob::Audience, m_audienceOutput.volume);
    m_face->setMuted(Knob::Audience, m_audienceOutput.muted);
}

// Chooses whose inputs the six shared knobs show. Basic mode returns before the assigned mix is
// looked at, so an audience mix stored earlier has no influence there.
void PluginMixerDashboard::onSyncInputParts()
{
    if (m_mixerMode == 0) {
        m_face->setMixerMode(Mode::Basic);
        m_property->setBasicMode();
        onSyncMasterPart();
        return;
    }
    m_face->setMixerMode(Mode::Advanced);
    m_property->setAdvancedMode();
    qCDebug(lcActions) << "Current Locked Knob" << int(lockedKnob());
    if (effectiveMix() == 1)
        onSyncAudiencePart();
    else
        onSyncCreatorPart();
}

// Entry i of the inputs belongs to entry i of m_inputKnobs, so both must keep the same order and
// the knob list needs at least six entries.
void PluginMixerDashboard::syncInputs(const Inputs& inputs, const char* tag)
{
    for (int i = 0; i < kInputs; ++i) {
        const Knob knob = m_inputKnobs.at(i);
        const MixerPart& input = inputs[size_t(i)];
        qCDebug(lcActions) << tag << int(knob) << input.volume << input.muted;
        m_face->setKnobVolume(knob, input.volume);
        m_face->setMuted(knob, input.muted);
    }
}

void PluginMixerDashboard::onSyncMasterPart()
{
    m_face->setKnobVolume(Knob::Master, m_creatorOutput.volume);
    m_face->setMuted(Knob::Master, m_creatorOutput.muted);
    syncInputs(m_creatorInputs, "[OnSyncParts][Master]");
}

void PluginMixerDashboard::onSyncCreatorPart()
{
    // The input knobs are shared, so this check keeps a direct call from drawing creator values
    // over the audience ones. onSyncAudiencePart has the opposite check; any mix other than 1
    // counts as creator.
    if (effectiveMix() == 1)
        return;
    qCDebug(lcActions) << "[OnSyncParts][Creator]" << m_creatorOutput.volume << m_creatorOutput.muted;
    m_face->setKnobVolume(Knob::Creator, m_creatorOutput.volume);
    m_face->setMuted(Knob::Creator, m_creatorOutput.muted);
    syncInputs(m_creatorInputs, "[OnSyncParts][Creator]");
}

void PluginMixerDashboard::onSyncAudiencePart()
{
    if (effectiveMix() != 1)
        return;
    m_face->setKnobVolume(Knob::Audience, m_audienceOutput.volume);
    m_face->setMuted(Knob::Audience, m_audienceOutput.muted);
    syncInputs(m_audienceInputs, "[OnSyncParts][Audience]");
}
