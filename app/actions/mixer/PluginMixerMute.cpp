/*
 * Turns the user's channel choice and the mixer's reports into one muted state. The choice is held
 * twice: in the fields, which are read from payloads and written by ownKeys(), and in the panel's
 * boxes, which isMute and pressedMixers read directly. syncOwnPanel copies the fields to the boxes
 * and settingDidChange copies them back, so the two must be kept in step. A press only sends a
 * request; the shown state moves when onQueryReply judges a reply.
 */
#include "actions/mixer/PluginMixerMute.h"

#include "actions/mixer/MixerMuteWidgets.h"

#include "constants/KxRemoteCommands.h"
#include "delegates/KxMixerPluginDelegate.h"

namespace {

const QString kMuteAll = QStringLiteral("muteAll");

} // namespace

PluginMixerMute::PluginMixerMute(QObject* parent)
    : MixerToggleAction(QStringLiteral("PluginMixerMute"), new WidgetIconPluginMixerMute(), new WidgetPluginMixerMute(),
                        kVersion, false, parent)
{
}

WidgetPluginMixerMute* PluginMixerMute::view() const
{
    return static_cast<WidgetPluginMixerMute*>(panel());
}

void PluginMixerMute::fillDefaults()
{
    // Entry 0 is the muted face, and its title names what the next press does: while muted the key
    // reads "Unmute".
    mutableRecord().setDefaults({QStringLiteral("Unmute"), QStringLiteral("Mute")}, {kMutedIcon, kUnmutedIcon});
    m_muteAll = true;
    m_channels.fill(true);
}

void PluginMixerMute::readFlags(const QJsonObject& object)
{
    // A flag that is present but not a boolean also reads true, so a 0 leaves its channel chosen.
    m_muteAll = object.value(kMuteAll).toBool(true);
    for (int i = 0; i < MixerMuteChannels::kCount; ++i)
        m_channels[size_t(i)] =
            object.value(QLatin1String(MixerMuteChannels::kTable[size_t(i)].key)).toBool(true);
}

void PluginMixerMute::readPreset(const QJsonObject& preset)
{
    fillDefaults();
    mutableRecord().replaceFromPreset(preset);
    readFlags(preset);
}

void PluginMixerMute::readPayload(const QJsonObject& payload)
{
    PluginPayload& record = mutableRecord();
    if (!payload.contains(QStringLiteral("version")))
        record.readFlat(payload, QStringLiteral("onTitle"), QStringLiteral("offTitle"), QStringLiteral("onImagePath"),
                        QStringLiteral("offImagePath"));
    else if (payload.value(QStringLiteral("version")).toInt(0) == kVersion)
        record.readList(payload);
    else
        record.readSwapped(payload);
    readFlags(payload);
}

QJsonObject PluginMixerMute::ownKeys() const
{
    QJsonObject keys{{kMuteAll, m_muteAll}};
    for (int i = 0; i < MixerMuteChannels::kCount; ++i)
        keys.insert(QLatin1String(MixerMuteChannels::kTable[size_t(i)].key), m_channels[size_t(i)]);
    return keys;
}

void PluginMixerMute::syncOwnPanel()
{
    view()->setMuteAllChecked(m_muteAll);
    for (int i = 0; i < MixerMuteChannels::kCount; ++i)
        view()->setChannelChecked(i, m_channels[size_t(i)]);
}

void PluginMixerMute::connectOwn()
{
    connect(view(), &ActionPropertyPanel::settingDidChange, this, &PluginMixerMute::settingDidChange,
            Qt::UniqueConnection);
}

void PluginMixerMute::settingDidChange()
{
    // The fields take the boxes' values before the settings event, so ownKeys() already gives the
    // new choice. The query follows because the same mixer report can mean another state under
    // another choice.
    m_muteAll = view()->isMuteAll();
    for (int i = 0; i < MixerMuteChannels::kCount; ++i)
        m_channels[size_t(i)] = view()->isChannelChecked(i);
    onSetSettingsEvent(QJsonObject());
    sendQuery();
}

QString PluginMixerMute::subject() const
{
    return KxRemoteSubjects::kSubjectMixerMute;
}

QString PluginMixerMute::queryTask() const
{
    return KxRemoteCommands::kQueryMixerMute;
}

void PluginMixerMute::sendQuery()
{
    delegate()->queryMixerMute();
}

void PluginMixerMute::onQueryReply(const QJsonObject& reply)
{
    const int mode = reply.value(QStringLiteral("mode")).toInt(0);
    const QJsonValue success = reply.value(QStringLiteral("success"));
    if (success.isUndefined() || success.isNull())
        return;
    showState(isMute(mode, success.toArray()));
}

// Each mix starts as muted and loses that when a chosen channel is reported unmuted, so a mix with
// no entry, or with no box ticked while "muteAll" is off, counts as muted.
bool PluginMixerMute::isMute(int mode, const QJsonArray& mixers) const
{
    // The order must match each half of kTable, since t indexes both: mix 1 and t 2 give 1 * 6 + 2
    // = 8, the console channel of the second mix.
    static const char* const kTypes[6] = {"mic", "line_in", "console", "system", "game", "chat"};
    const bool all = view()->isMuteAll();
    bool creatorsMuted = true;
    bool audienceMuted = true;
    for (const QJsonValue& element : mixers) {
        if (!element.isObject())
            continue;
        const QJsonObject mixer = element.toObject();
        const QJsonValue index = mixer.value(QStringLiteral("mixer"));
        if (index.isNull())
            continue;
        const int mix = index.toInt(0);
        const QJsonValue channels = mixer.value(QStringLiteral("channels"));
        if (!channels.isArray())
            continue;
        // A channel the reply leaves out stays false and so counts as not muted; types outside
        // kTypes are passed over.
        bool reported[6] = {false, false, false, false, false, false};
        for (const QJsonValue& value : channels.toArray()) {
            if (!value.isObject())
                continue;
            const QJsonObject channel = value.toObject();
            const QString type = channel.value(QStringLiteral("type")).toString();
            for (int t = 0; t < 6; ++t)
                if (type == QLatin1String(kTypes[t]))
                    reported[t] = channel.value(QStringLiteral("muted")).toBool(false);
        }
        if (mix != 0 && mix != 1)
            continue;
        bool& muted = mix == 0 ? creatorsMuted : audienceMuted;
        if (all) {
            muted = true;
            for (bool r : reported)
                muted = muted && r;
        } else {
            for (int t = 0; t < 6; ++t)
                if (view()->isChannelChecked(mix * 6 + t))
                    muted = muted && reported[t];
        }
    }
    // Only mode 1 brings in the second mix: with mix 0 muted and mix 1 not, mode 1 gives false and
    // mode 0 gives true.
    return mode == 1 ? creatorsMuted && audienceMuted : creatorsMuted;
}

QJsonArray PluginMixerMute::pressedMixers() const
{
    const bool all = view()->isMuteAll();
    QJsonArray mixers;
    for (int mix = 0; mix < 2; ++mix) {
        QJsonArray channels;
        for (int t = 0; t < 6; ++t) {
            const int i = mix * 6 + t;
            const MixerMuteChannels::Channel& channel = MixerMuteChannels::kTable[size_t(i)];
            // "muted" marks who takes part, not the wanted state, which trigger() passes
            // separately. With "muteAll" off and two boxes ticked, two of the twelve entries say
            // true whether the press mutes or unmutes.
            channels.append(QJsonObject{{QStringLiteral("type"), QLatin1String(channel.sentType)},
                                        {QStringLiteral("category"), channel.category},
                                        {QStringLiteral("muted"), all || view()->isChannelChecked(i)}});
        }
        mixers.append(QJsonObject{{QStringLiteral("mixer"), mix}, {QStringLiteral("channels"), channels}});
    }
    return mixers;
}

void PluginMixerMute::trigger()
{
    delegate()->updateMixerMute(!muteState(), pressedMixers());
}
