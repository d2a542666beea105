#pragma once
// A player of one sound file at a time on a chosen output device, telling
// its owner when the sound has played to its end. The sound board's player
// action owns one; so does the widget packages' sound controller.
//
// getDeviceList adds one entry per output device (UID to name) to the
// caller's map without clearing it. finished() comes once when the current
// sound played to its end; never on stop, on a new file or on destruction.
//
// The program's players are made by the sound module (OrvSoundModule), the
// only library that links Qt Multimedia. This interface lives in a shared
// library of its own (liborvsoundmodule.so), which the program and the module
// both link: one meta-object serves both sides, so a connection made in the
// program to a player made in the module is an ordinary Qt connection.
//
// Raise kOrvSoundPlayerLevel whenever a virtual function is added, removed or
// changed: a module of another level is refused.

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#if defined(ORVSOUNDMODULE_LIBRARY)
#  define ORV_SOUND_EXPORT Q_DECL_EXPORT
#else
#  define ORV_SOUND_EXPORT Q_DECL_IMPORT
#endif

inline constexpr int kOrvSoundPlayerLevel = 1;
// The module's one exported function: `SoundPlayer* orv_sound_player(int
// level)`, a new player on the program's audio output (the caller owns it),
// null for a level it does not speak.
inline constexpr char kOrvSoundPlayerSymbol[] = "orv_sound_player";

class ORV_SOUND_EXPORT SoundPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SoundPlayer() override;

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
