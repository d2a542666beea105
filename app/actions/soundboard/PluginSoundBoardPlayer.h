#pragma once
// The sound-board player ("com.orvane.mixer.soundboard.player"): a key that
// plays one audio file (".wav" or ".mp3") on a chosen output device in one of
// three play modes, at a stored volume. A reflash-frame action with payload
// "version" 2 and the keys "filePath", "playMode", "volume" and "output"; the
// legacy form has "offTitle", "offImagePath" and the same keys.
//
// While the file is missing the face shows the invalid mark, the panel its
// note, and key and trigger events do nothing; the file is checked again at
// every key event, trigger and file edit. Every player subscribes to
// "remote.subject.sound.board.stop" and stops on each push of it (a stop
// action publishes it).
//
// The sound itself comes from a SoundPlayer made by the player maker (the
// sound module's, OrvSoundModule, unless a test replaced it). Without one
// (sound playback off) the key and its panel still work: a trigger logs that
// it plays nothing, and the output list is empty.

#include "actions/frame/ReflashActionFrame.h"

#include <functional>

class SoundPlayer;
class WidgetIconSoundBoardPlayer;
class WidgetPropertySoundBoardPlayer;

enum SoundBoardPlayMode
{
    PlayStop = 1,
    PlayRestart = 2,
    LoopStop = 3,
};

// The action's own settings. Absent keys read as: "filePath" and "output"
// empty, "playMode" 0 (no mode: a trigger starts and stops nothing),
// "volume" 50.
struct SoundBoardPlayerPayload
{
    static constexpr int kVersion = 2;
    QString filePath;
    int playMode = PlayStop;
    int volume = 50;
    QString output; // output-device UID

    void read(const QJsonObject& payload);
    QJsonObject toJson() const;
};

class PluginSoundBoardPlayer : public ReflashActionFrame
{
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral(":/images/mainpage_btn_kx_soundboard_play.png");
    static inline const QString kStopSubject = QStringLiteral("remote.subject.sound.board.stop");
    static constexpr int kOutputListDelayMs = 100;

    using PlayerMaker = std::function<SoundPlayer*()>;
    // Every player made from now on takes its sound player from `maker`; an
    // empty maker restores the sound module's (none when it is missing).
    static void setPlayerMaker(PlayerMaker maker);

    explicit PluginSoundBoardPlayer(QObject* parent = nullptr);
    ~PluginSoundBoardPlayer() override;

    void eventReceived(const QJsonObject& event, QJsonObject& reply) override;
    int onAppTriggeredEvent(const QJsonObject&) override;

    const SoundBoardPlayerPayload& settings() const { return m_settings; }
    bool isPlaying() const { return m_playing; }
    bool isFileValid() const { return m_fileValid; }
    // Null when sound playback is off.
    SoundPlayer* player() const { return m_player; }

    // Marks the key invalid or valid again when the file's presence changed.
    void checkFileInValid();

public slots:
    void response(const QJsonObject& message);
    void reflashOutputList();

protected:
    void fillDefaults() override;
    void readOwnKeys(const QJsonObject& payload) override;
    QJsonObject ownKeys() const override { return m_settings.toJson(); }
    void syncOwnUI() override;
    void connectOwn() override;
    bool handlesUpdateSettings() const override { return false; }
    bool titleEditSetsActionTitle() const override { return false; }
    void assetDidChange() override { requestKeyColourSoon(); }

private:
    WidgetIconSoundBoardPlayer* playerFace() const;
    WidgetPropertySoundBoardPlayer* playerPanel() const;
    void stopPlaying();
    void onFinished();
    void onVolumeDidChange(int volume);
    void onSoundFileDidChange(const QString& path);
    void onSettingDidChange();

    SoundPlayer* m_player = nullptr; // owned, deleted later; null: sound off
    SoundBoardPlayerPayload m_settings;
    bool m_playing = false;
    bool m_fileValid = true;
};
