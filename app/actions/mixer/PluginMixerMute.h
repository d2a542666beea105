#pragma once
// The mixer mute action ("com.orvane.orvaneMixer.muteAudioChannel"): mutes or
// unmutes a chosen set of the mixer's twelve channels with one press, and
// shows whether the chosen channels are muted now. Its lists run [muted, not
// muted]. A press asks for every chosen channel to take the opposite of the
// shown state and changes nothing locally: the face follows the server's
// push on "remote.subject.mixer.mute" and the query after it. A reply without
// "success" (no device) changes nothing and is not asked again.
//
// The payload adds "muteAll" and the twelve channel flags (MixerMuteChannels)
// to the frame's keys; each flag reads true when absent.

#include "actions/mixer/MixerToggleAction.h"

#include <QtCore/QJsonArray>

#include <array>

class WidgetPluginMixerMute;

class PluginMixerMute : public MixerToggleAction
{
    Q_OBJECT
public:
    static constexpr int kVersion = 2;
    static inline const QString kMutedIcon = QStringLiteral(":/images/mainpage_btn_kx_mute_on.png");
    static inline const QString kUnmutedIcon = QStringLiteral(":/images/mainpage_btn_kx_mute_off.gif");

    explicit PluginMixerMute(QObject* parent = nullptr);

    bool muteState() const { return state(); }
    bool muteAll() const { return m_muteAll; }
    const std::array<bool, 12>& channels() const { return m_channels; }

    // Whether every chosen channel of the mixes in use is reported muted;
    // the choice is read from the property view as it is now.
    bool isMute(int mode, const QJsonArray& mixers) const;
    // The "mixers" array of a press: all twelve channels, "muted" true for
    // those taking part.
    QJsonArray pressedMixers() const;

protected:
    void fillDefaults() override;
    void readPreset(const QJsonObject& preset) override;
    void readPayload(const QJsonObject& payload) override;
    QString subject() const override;
    QString queryTask() const override;
    void sendQuery() override;
    void onQueryReply(const QJsonObject& reply) override;
    void trigger() override;
    int entryOf(bool muted) const override { return muted ? 0 : 1; }
    QJsonObject ownKeys() const override;
    void syncOwnPanel() override;
    void connectOwn() override;

private:
    WidgetPluginMixerMute* view() const;
    void readFlags(const QJsonObject& object);
    void settingDidChange();

    bool m_muteAll = false;
    std::array<bool, 12> m_channels{};
};
