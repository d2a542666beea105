#pragma once
// The host side of the ZD77's USB audio: owns the host audio mixer that init
// creates (ZD77 only) and forwards the audio-format operations to it.

#include "KxCoreCommon.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QWaitCondition>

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
    // The device closes (a quit, the controller's leave): a create() waiting
    // between its attempts ends at once, and a later one makes none. Any
    // thread.
    void stopCreating();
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
    // Guards m_createStopped; create() waits on m_createWake between attempts.
    QMutex m_createLock;
    QWaitCondition m_createWake;
    bool m_createStopped = false;
};

} // namespace KxSdk
