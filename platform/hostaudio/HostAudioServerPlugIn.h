#pragma once
// The audio server plug-in's devices among the host's devices (see
// System::attachServerPlugIn). The plug-in bundle is loaded through the host
// core (AudioServerHost), which the plug-in keeps as its host for the rest of
// the process; this process joins the devices as the application's client
// (so it holds the rate and format right). The plug-in's device list is
// mirrored with ids from the host's own counter; every read and write of a
// mirrored device goes to the plug-in's property entry points at the call.
// The plug-in's PropertiesChanged and the configuration changes the host
// core performs become listener notices on the host's notification thread.

#include "HostAudio.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QWaitCondition>

#include <cstdint>
#include <memory>
#include <vector>

class AudioServerHost;

namespace HostAudio {

class ServerPlugInBridge : public std::enable_shared_from_this<ServerPlugInBridge>
{
public:
    // The client bundle identifier the plug-in grants the rate and format right.
    static constexpr const char* kApplicationBundleId = "com.orvane.Orvane-Corvalen";
    // The host's own buffer frame size of a mirrored device and its range.
    static constexpr quint32 kDefaultBufferFrameSize = 512;
    static constexpr quint32 kMinimumBufferFrameSize = 15;
    static constexpr quint32 kMaximumBufferFrameSize = 4096;

    explicit ServerPlugInBridge(System& system);
    ~ServerPlugInBridge();
    ServerPlugInBridge(const ServerPlugInBridge&) = delete;
    ServerPlugInBridge& operator=(const ServerPlugInBridge&) = delete;

    // Loads the bundle, adds the client and mirrors the devices there are.
    int attach(const QString& bundleFolder, QString* error);
    // Refuses new calls, waits for those in progress (bounded), removes the
    // mirrored devices with one 'Devices' notice, removes the client and
    // releases the plug-in.
    void detach();

    bool owns(ObjectId object) const;
    QList<ObjectId> deviceIds() const;

    int streamIds(ObjectId device, Direction direction, QList<ObjectId>& out) const;
    int deviceName(ObjectId device, QByteArray& utf8) const;
    int stringProperty(ObjectId device, StringProperty which, QString& out) const;
    int isAlive(ObjectId device, quint32& alive) const;
    int nominalSampleRate(ObjectId device, double& rate) const;
    int setNominalSampleRate(ObjectId device, double rate);
    int bufferFrameSize(ObjectId device, quint32& frames) const;
    int setBufferFrameSize(ObjectId device, quint32 frames);
    int bufferFrameSizeRange(ObjectId device, double& minimum, double& maximum) const;
    int mute(ObjectId device, Direction direction, bool& muted) const;
    int setMute(ObjectId device, Direction direction, bool muted);
    int volume(ObjectId device, Direction direction, float& scalar) const;
    int setVolume(ObjectId device, Direction direction, float scalar);
    int physicalFormat(ObjectId stream, StreamFormat& out) const;
    int setPhysicalFormat(ObjectId stream, const StreamFormat& format);
    int availablePhysicalFormats(ObjectId stream, QList<StreamFormat>& out) const;
    ObjectId deviceOfStream(ObjectId stream) const;

    // Mirrors the plug-in's device list now: new devices get ids (and one
    // log line each), departed ones go; one 'Devices' notice when it changed.
    void sync();

private:
    struct Mirror
    {
        ObjectId device = 0;       // host ids
        ObjectId stream = 0;
        quint32 plugDevice = 0;    // the plug-in's ids
        quint32 plugStream = 0;
        quint32 plugVolume = 0;
        quint32 plugMute = 0;
        bool input = false;
        quint32 bufferFrameSize = kDefaultBufferFrameSize;
    };

    // Counts a call into the plug-in; false once detaching.
    bool enter() const;
    void leave() const;
    class Call;

    bool mirrorOf(ObjectId device, Mirror& out) const;
    bool mirrorOfStream(ObjectId stream, Mirror& out) const;
    int get(quint32 object, quint32 selector, quint32 scope, void* data, quint32 size, quint32* outSize) const;
    int set(quint32 object, quint32 selector, const void* data, quint32 size) const;
    int getString(quint32 object, quint32 selector, QString& out, bool release) const;
    std::vector<quint32> getIds(quint32 object, quint32 selector, quint32 scope) const;
    // A direction-bound control of the device: BadProperty in the other direction.
    int control(ObjectId device, Direction direction, bool volume, quint32& plugControl) const;

    void onPropertiesChanged(quint32 object, const std::vector<quint32>& selectors);
    void onPerformed(quint32 device, int result);

    System& m_system;
    AudioServerHost* m_host = nullptr;
    qint64 m_pid = 0;

    mutable QMutex m_mutex; // guards m_mirrors
    QList<Mirror> m_mirrors; // in the plug-in's order

    QMutex m_syncMutex; // one mirroring pass at a time; also orders detach after it

    mutable QMutex m_callMutex; // guards m_open and m_calls
    mutable QWaitCondition m_callsDone;
    bool m_open = false;
    mutable int m_calls = 0;
};

} // namespace HostAudio
