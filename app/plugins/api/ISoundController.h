#pragma once
// The sound board's player control as the plug-in system uses it. The sound
// board work ("Widget packages (SDK v1) and partner action runtime") implements
// it in KxSoundController; tests use a recording fake.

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
    // {"total": count, "devices": [{"deviceId", "deviceName"}, ...]} of the
    // sound output devices.
    virtual QJsonObject getDeviceListJson() = 0;
};
