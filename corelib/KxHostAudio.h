#pragma once
// The host side of the ZD77's USB audio: owns the host audio mixer that init
// creates (ZD77 only) and forwards the audio-format operations to it.

#include "KxCoreCommon.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>

namespace KxSdk {

class AudioMixer;

class ZD77CORE_EXPORT KxHostAudio : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCreateAttempts = 10;
    static constexpr qint64 kCreatePauseMs = 1000;

    KxHostAudio();
    ~KxHostAudio() override;

    // Creates the mixer for the running host and tries up to ten times, a
    // second apart, to find or make its devices; failures are logged, not
    // reported (the format operations then answer -14).
    void create(bool flag);
    // Stops the mixer's work on the devices (before the audio processor's update).
    void stop();
    // Stops and deletes the mixer.
    void release();

    void getDriverVersion(QString& version) const;
    [[nodiscard]] int getAudioFormats(QList<AudioFormat>& formats) const;
    [[nodiscard]] int getAudioFormat(AudioFormat& format) const;
    [[nodiscard]] int setAudioFormat(const AudioFormat& format);

signals:
    void audioFormatChanged(const KxSdk::AudioFormat& format);

private:
    // Guards the mixer pointer; held across each call into the mixer, so that
    // the mixer is never released while it is in use. The mixer calls nothing
    // of this object back.
    mutable QMutex m_mutex;
    AudioMixer* m_mixer = nullptr;
};

} // namespace KxSdk
