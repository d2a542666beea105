#pragma once
// The sound control of the command server and the widget packages: one sound
// per caller id (compared exactly), played on a chosen output device and
// repeated, 5 ms after each natural end, until the caller stops it or plays
// something else. Players come from a maker (by default the sound module's,
// OrvSoundModule) and are kept per id until forceStopDevice. Without a player
// (sound playback off) the device list is empty, so a play request is refused
// with its log line.
//
// "default1", "default2" and "default3" name the built-in sounds of the
// folder "audio" in the application's resources; any other file name is a
// path. The device list is read afresh on every call: nothing is cached, so a
// device plugged in a moment ago can be used at once. Failures are log lines
// only. GUI thread only.

#include "plugins/api/ISoundController.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class SoundPlayer;

class KxSoundController : public ISoundController
{
public:
    using PlayerMaker = std::function<std::shared_ptr<SoundPlayer>()>;
    static constexpr int kRepeatDelayMs = 5;
    static constexpr int kPlayVolume = 50;

    // An empty maker takes the sound module's players (none when it is missing).
    explicit KxSoundController(PlayerMaker maker = {});
    // Stops every player, then releases them.
    ~KxSoundController() override;

    KxSoundController(const KxSoundController&) = delete;
    KxSoundController& operator=(const KxSoundController&) = delete;

    // {"total": n, "devices": [{"deviceId", "deviceName"}]} in ascending id order.
    QJsonObject getDeviceListJson() override;
    // "controlType" (integer, default 0): 0 plays, 1 stops, else logged.
    void control(const QString& id, const QJsonObject& params) override;
    void devicePlay(const QJsonObject& request) override;
    void forceStopDevice(const QString& id) override;

    // The path a file name stands for: a built-in sound's file, or the name.
    QString getFilePath(const QString& name);
    bool isDeviceValid(const QString& deviceId) const;
    // The id's player, made (named after the id) when it has none.
    std::shared_ptr<SoundPlayer> getSoundPlayer(const QString& id);

    // The folder of the built-in sounds.
    static QString builtInSoundFolder();

private:
    QJsonObject deviceList() const;
    void stopPlayer(SoundPlayer* player);
    void onFinished(SoundPlayer* player);

    PlayerMaker m_maker;
    QHash<QString, std::shared_ptr<SoundPlayer>> m_players;
    // Stops issued per player, so a repeat due after a stop is dropped.
    QHash<const SoundPlayer*, quint64> m_stops;
};
