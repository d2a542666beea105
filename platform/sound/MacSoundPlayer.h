#pragma once
// The sound player over Qt Multimedia: setFile decodes the whole file
// (".wav", ".mp3") with QAudioDecoder on its FFmpeg backend, in the
// background; play, pause, resume, stop and setVolume made while it decodes
// apply, in order, once it ends. A file that is missing, is not a WAV or MP3
// file, fails to decode or stalls (no data for kDecodeStallMs) leaves the
// player Empty: no sound, and every playback call does nothing.
//
// Playback goes through a SoundOutput (by default the program's, over
// QAudioSink). The volume belongs to the sound: 0 to 100 (values outside
// are clamped), full volume for a new file. play() on a sound that ended
// starts it from the beginning; stop() rewinds it.
//
// Setting QT_MEDIA_BACKEND=ffmpeg when it is unset is part of constructing
// the first player (the GStreamer backend cannot parse these files here).

#include "SoundOutput.h"
#include "SoundPlayer.h"

#include <functional>
#include <memory>


class MacSoundPlayer : public SoundPlayer
{
    Q_OBJECT
public:
    static constexpr int kDecodeStallMs = 5000;

    // Takes the output; none: the program's.
    explicit MacSoundPlayer(std::unique_ptr<SoundOutput> output = {});
    ~MacSoundPlayer() override;

    void getDeviceList(QMap<QString, QString>& devices) override;
    void setVolume(int volume) override;
    void pause() override;
    void play() override;
    void resume() override;
    void stop() override;
    void setFile(const QString& path) override;
    void setOutputDevice(const QString& deviceUid) override;

    // A file is being decoded.
    bool isLoading() const;
    // A decoded sound is loaded (the player is not Empty).
    bool hasSound() const;
    bool isPlaying() const;

private:
    struct Sound;
    void whenLoaded(std::function<void()> call);
    void onDecoded();
    void onDecodeFailed(const QString& why);
    void onDrained();
    void startOutput();

    std::unique_ptr<SoundOutput> m_output;
    QString m_outputUid; // null until set
    std::unique_ptr<Sound> m_sound;
};
