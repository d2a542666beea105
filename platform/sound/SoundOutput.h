#pragma once
// Where MacSoundPlayer sends its sound: the list of output devices and the
// playback of one stream on one of them. Two backings:
//  - makeQtSoundOutput(): the program's. Devices are QMediaDevices'
//    audio outputs (UID = QAudioDevice::id(), name = description()); a
//    QAudioSink plays on the output with the stored UID, or on the default
//    output when none is set or it is gone.
//  - makeHostAudioSoundOutput(): the in-memory host audio of tests. Devices
//    are the HostAudio::System devices with an output stream; a
//    HostAudio::OutputUnit driven by the host's I/O clock plays, and what it
//    played lands in the device's captured output.
// Both run on the GUI thread and raise drained() there.

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class SoundStream;

class SoundOutput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SoundOutput() override = default;

    // Adds UID -> name for every output device.
    virtual void appendDevices(QMap<QString, QString>& devices) const = 0;
    // Starts pulling the stream from its cursor on the device with that UID
    // (the default output when empty or absent). False, with one warning,
    // when there is nothing to play on; then drained() never comes.
    virtual bool start(std::shared_ptr<SoundStream> stream, const QString& deviceUid) = 0;
    // Ends playback; no drained() follows. Nothing when not started.
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

signals:
    // The stream reached its end and its last samples went out.
    void drained();
};

std::unique_ptr<SoundOutput> makeQtSoundOutput();
std::unique_ptr<SoundOutput> makeHostAudioSoundOutput();
