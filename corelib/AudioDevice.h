#pragma once
// A handle on one host audio device used in one direction, with the property
// reads and writes the host audio mixers need and an optional output unit bound
// to the device; and the list of the host's devices with streams in a direction.
// Nothing is cached: every call goes to the host.

#include "KxTypes.h"

#include <HostAudio.h>

#include <QtCore/QList>
#include <QtCore/QString>

namespace KxSdk {

class ZD77CORE_EXPORT AudioDevice
{
public:
    enum DEVICE_TYPE : qint32 { TYPE_NONE = 0, TYPE_INPUT = 1, TYPE_OUTPUT = 2 };

    AudioDevice() = default;
    AudioDevice(DEVICE_TYPE type, HostAudio::ObjectId id) : m_type(type), m_id(id) {}
    // A copy is an unopened handle on the same device.
    AudioDevice(const AudioDevice& other) : m_type(other.m_type), m_id(other.m_id) {}
    AudioDevice& operator=(const AudioDevice& other);
    virtual ~AudioDevice() = default; // the unit is released only by closeDevice()

    DEVICE_TYPE getType() const { return m_type; }
    HostAudio::ObjectId getId() const { return m_id; }
    HostAudio::ObjectId getStreamId() const;
    QString getDeviceName() const;
    QString getDeviceUID() const;
    QString getModelUID() const;
    QString getUID(HostAudio::StringProperty selector) const;
    static int setRunLoop();
    int addListener(HostAudio::PropertyListener listener, void* data) const;
    int removeListener(HostAudio::PropertyListener listener, void* data) const;
    int addStreamFormatListener(HostAudio::PropertyListener listener, void* data) const;
    int removeStreamFormatListener(HostAudio::PropertyListener listener, void* data) const;
    int isAlive(int& alive) const;
    int getDeviceFrameSizeRange(int* minimum, int* maximum) const;
    quint32 getDeviceFrameSize() const;
    int setDeviceFrameSize(quint32 frames);
    double getDeviceSampleRate() const;
    int setDeviceSampleRate(double rate);
    // One of the audio server plug-in's devices: its rate is its driver's.
    // Writing the rate asks the driver for it, and the device takes every
    // rate the driver takes, whoever asked, by itself.
    bool followsDriverRate() const;
    int getFrameSizeRange(int* minimum, int* maximum) const;
    quint32 getFrameSize() const;
    int setFrameSize(quint32 frames);
    int getFormat(HostAudio::StreamFormat& format, HostAudio::Scope scope) const;
    int setFormat(const HostAudio::StreamFormat& format, HostAudio::Scope scope);
    int getStreamFormat(HostAudio::StreamFormat& format) const;
    int setStreamFormat(const HostAudio::StreamFormat& format);
    // The caller owns the array handed over (delete[]).
    int getAvailableStreamFormat(HostAudio::StreamFormat*& formats, int& count) const;
    int setMute(bool mute);
    int getMute(bool& mute) const;
    int openDevice();
    int closeDevice();
    int start();
    int stop();
    HostAudio::OutputUnit* getUnit() const { return m_unit; }
    int setRenderCallback(HostAudio::RenderCallback callback, void* context);

protected:
    HostAudio::Direction direction() const
    {
        return m_type == TYPE_INPUT ? HostAudio::Direction::Input : HostAudio::Direction::Output;
    }

    DEVICE_TYPE m_type = TYPE_NONE;
    HostAudio::ObjectId m_id = 0;
    HostAudio::OutputUnit* m_unit = nullptr;
};

class ZD77CORE_EXPORT AudioDeviceList
{
public:
    static QList<AudioDevice> getDeviceList(AudioDevice::DEVICE_TYPE type);
};

} // namespace KxSdk
