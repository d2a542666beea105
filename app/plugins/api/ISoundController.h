#pragma once
// The sound control of the widget packages and the command server: one sound
// per caller id, repeated until stopped. KxSoundController (app/plugins/sound)
// implements it; tests of its callers use a recording fake.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

class ISoundController
{
public:
    virtual ~ISoundController() = default;

    // Stops and drops the player the instance uses, if any.
    virtual void forceStopDevice(const QString& id) = 0;

    // "controlType" 0 plays "fileName" on the output device "outputDevice"
    // under id; 1 stops the playback of id at once; other values are logged.
    virtual void control(const QString& id, const QJsonObject& params) = 0;
    // Plays {"id", "fileName", "outputDevice"}: the id's sound restarts with
    // that file on that device at volume 50.
    virtual void devicePlay(const QJsonObject& request) = 0;
    // {"total": count, "devices": [{"deviceId", "deviceName"}, ...]} of the
    // sound output devices.
    virtual QJsonObject getDeviceListJson() = 0;
};
