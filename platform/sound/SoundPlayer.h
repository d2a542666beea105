#pragma once
// A player of one sound file at a time on a chosen output device, telling
// its owner when the sound has played to its end. The sound board's player
// action owns one; so does the widget packages' sound controller.
//
// getDeviceList adds one entry per output device (UID to name) to the
// caller's map without clearing it. finished() comes once when the current
// sound played to its end; never on stop, on a new file or on destruction.

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SoundPlayer() override = default;

    virtual void getDeviceList(QMap<QString, QString>& devices) = 0;
    virtual void setVolume(int volume) = 0;
    virtual void pause() = 0;
    virtual void play() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual void setFile(const QString& path) = 0;
    virtual void setOutputDevice(const QString& deviceUid) = 0;

signals:
    void finished();
};
