#pragma once
// The sound board's player control as the plug-in system uses it. The sound
// board work ("Widget packages (SDK v1) and partner action runtime") implements
// it in KxSoundController; tests use a recording fake.

#include <QtCore/QString>

class ISoundController
{
public:
    virtual ~ISoundController() = default;

    // Stops and drops the player the instance uses, if any.
    virtual void forceStopDevice(const QString& id) = 0;
};
