#pragma once
// The sound-board stop ("com.orvane.mixer.soundboard.stop"): a key that stops
// every sound-board player at once by publishing
// "remote.subject.sound.board.stop" on the command server, to which every
// player subscribes. A plain reflash-frame action with one title and one
// icon; its connection subscribes to nothing and listens to nothing. A
// preset is read like a versioned payload (no defaults first).

#include "actions/frame/ReflashActionFrame.h"

class PluginSoundBoardStop : public ReflashActionFrame
{
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral(":/images/mainpage_btn_kx_soundboard_stop.png");

    explicit PluginSoundBoardStop(QObject* parent = nullptr);

    bool initWithPreset(const QJsonObject& preset) override;
    int onAppTriggeredEvent(const QJsonObject&) override;

protected:
    void fillDefaults() override;
    bool handlesUpdateSettings() const override { return false; }
    void assetDidChange() override { requestKeyColourSoon(); }
};
