#pragma once
// Host audio devices as the core library, the system audio knobs and the audio
// driver's server plug-in see them.
//
// The host holds audio devices, each with streams in the input and/or output
// direction. Devices and streams are objects with 32-bit ids. Their properties
// are read and written through HostAudio::System; changes are reported to
// property listeners on the host's own notification thread. An OutputUnit binds
// to one device and moves audio through a render callback (output) or an input
// callback (input); the host's I/O clock drives the callbacks.
//
// On Linux the host is an in-memory model: tests (and stand-ins of other
// components) add devices, feed their inputs and read what was played to them.
// Every call returns 0 on success or a negative Status.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <functional>
#include <vector>

#if defined(ORVHOSTAUDIO_LIBRARY)
#  define ORVHOSTAUDIO_EXPORT Q_DECL_EXPORT
#else
#  define ORVHOSTAUDIO_EXPORT Q_DECL_IMPORT
#endif

namespace HostAudio {

using ObjectId = quint32;
constexpr ObjectId kNoObject = 0;

enum Status : int {
    Ok = 0,
    BadObject = -1001,        // no such device, stream or unit state
    BadProperty = -1002,      // the object has no such property (or not in that direction)
    Unsupported = -1003,      // a value the object does not accept
    IllegalOperation = -1004, // wrong state (unit not initialised, ...)
    InjectedFailure = -1005,  // a failure a test asked for
};

enum class Direction { Input, Output };

// Properties that can be listened to (and made to fail by tests).
enum class Property : quint32 {
    Devices = 1,           // the system's device list
    DeviceIsAlive,
    DeviceName,
    DeviceUid,
    ModelUid,
    Streams,
    NominalSampleRate,
    BufferFrameSize,
    BufferFrameSizeRange,
    PhysicalFormat,        // a stream's physical format
    AvailablePhysicalFormats,
    Mute,
    Volume,
};

enum class StringProperty { DeviceUid, ModelUid, Manufacturer };

// Format flags of a stream description.
enum FormatFlag : quint32 {
    FlagFloat = 1u << 0,
    FlagBigEndian = 1u << 1,
    FlagSignedInteger = 1u << 2,
    FlagPacked = 1u << 3,
    FlagAlignedHigh = 1u << 4,
    FlagNonInterleaved = 1u << 5,
};
constexpr quint32 kFormatLinearPcm = 0x6c70636d; // 'lpcm'

// One stream description (40 bytes, as the HAL lays it out).
struct StreamFormat
{
    double sampleRate = 0.0;
    quint32 formatId = 0;
    quint32 formatFlags = 0;
    quint32 bytesPerPacket = 0;
    quint32 framesPerPacket = 0;
    quint32 bytesPerFrame = 0;
    quint32 channelsPerFrame = 0;
    quint32 bitsPerChannel = 0;
    quint32 reserved = 0;

    // Linear PCM, signed 24-bit samples in 4 bytes, interleaved.
    static StreamFormat pcm24In32(double rate, quint32 channels);
    // Linear PCM, 32-bit float, one channel per buffer.
    static StreamFormat floatNonInterleaved(double rate, quint32 channels);
};
static_assert(sizeof(StreamFormat) == 40, "a stream description is 40 bytes");
ORVHOSTAUDIO_EXPORT bool operator==(const StreamFormat& a, const StreamFormat& b);

// Property listener: object, the properties that changed, the client data.
using PropertyListener = int (*)(ObjectId object, quint32 count, const Property* properties, void* clientData);

// ---------------------------------------------------------------- I/O buffers
struct Buffer
{
    quint32 channels = 1;
    quint32 byteSize = 0;
    void* data = nullptr;
};
struct BufferList
{
    std::vector<Buffer> buffers;
};
struct TimeStamp
{
    double sampleTime = 0.0;
    quint64 hostTime = 0;
};

// Render or input callback of an output unit.
using RenderCallback = int (*)(void* context, quint32* actionFlags, const TimeStamp* timeStamp, quint32 bus,
                               quint32 frames, BufferList* data);

// Unit scopes and elements (as the callers address them).
enum class Scope { Global, Input, Output };

// ---------------------------------------------------------------- model records
struct StreamSetup
{
    StreamFormat format;                      // current physical format (its rate is the device's)
    QList<StreamFormat> available;            // formats a write may choose, in order
};

struct DeviceSetup
{
    QString name;
    QString uid;
    QString modelUid;
    QString manufacturer;
    bool virtualTransport = false;            // published by software, not by hardware
    double sampleRate = 48000.0;
    quint32 bufferFrameSize = 512;
    quint32 bufferFrameSizeMin = 15;
    quint32 bufferFrameSizeMax = 4096;
    QList<StreamSetup> inputStreams;
    QList<StreamSetup> outputStreams;
};

// Capture devices as the capture framework reports them.
struct CaptureDeviceInfo
{
    QString uniqueId;
    QString modelId;
    QString name;
    bool hasAudio = true;
    bool hasVideo = false;
    bool virtualTransport = false;
};
enum class CaptureEvent { Connected, Disconnected };
using CaptureObserver = std::function<void(CaptureEvent, const CaptureDeviceInfo&)>;

// How a device answers a write that would change its rate (tests drive this
// to play devices that misbehave during a rate change).
enum class RateChange {
    Apply,  // changes, then notifies (every device, unless told otherwise)
    Refuse, // the write fails with Unsupported; nothing changes
    Ignore, // the write succeeds, but the device keeps its rate and notifies nobody
    Vanish, // the write succeeds, then the device is removed before it changes
};

// Feed of a device's input: the sample of `channel` at absolute frame `frame`.
using InputFeed = std::function<float(quint32 channel, quint64 frame)>;

class OutputUnit;

// The host's devices and streams.
class ORVHOSTAUDIO_EXPORT System
{
public:
    static System& instance();

    // ---- the device list and device properties
    int deviceIds(QList<ObjectId>& out) const;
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
    bool isVirtual(ObjectId device) const;

    // ---- stream properties
    int physicalFormat(ObjectId stream, StreamFormat& out) const;
    // Accepted only when the format is one the stream offers; a new rate
    // reconfigures the whole device and notifies 'PhysicalFormat' listeners of
    // each of its streams (and 'NominalSampleRate' of the device). Writing the
    // current format changes nothing and notifies nobody.
    int setPhysicalFormat(ObjectId stream, const StreamFormat& format);
    int availablePhysicalFormats(ObjectId stream, QList<StreamFormat>& out) const;
    // The device a stream belongs to; kNoObject when none.
    ObjectId deviceOfStream(ObjectId stream) const;

    // ---- listeners. Called on the host's notification thread. Removing a
    // listener waits for a call of it in progress (unless called from it).
    int addListener(ObjectId object, Property property, PropertyListener listener, void* clientData);
    int removeListener(ObjectId object, Property property, PropertyListener listener, void* clientData);
    // Notifications go to the host's own thread (the only mode here); kept so
    // callers can state it.
    int useOwnNotificationThread();
    // Waits (bounded) until every queued notification has been delivered.
    bool waitForNotifications(int timeoutMs = 5000);
    // The program's end, before main returns: the notification thread ends
    // (bounded; a listener call in progress finishes first) while the
    // listeners' statics are whole; what is posted afterwards is dropped.
    void endNotifications();

    // ---- capture-device notices (delivered on the application's main thread)
    int addCaptureObserver(CaptureEvent event, CaptureObserver observer);
    void removeCaptureObserver(int token);
    QList<CaptureDeviceInfo> captureDevices() const;
    void announceCaptureDevice(CaptureEvent event, const CaptureDeviceInfo& info);

    // ---- the audio server plug-in's devices. attachServerPlugIn loads the
    // plug-in bundle (a folder "<name>.driver") into this process, joins its
    // devices as the application's client and mirrors them among the host's
    // devices: each with a host id of its own, one stream, its volume and
    // mute; every read asks the plug-in. Their rate and format changes are
    // performed as a server performs them; output units refuse to start on
    // them (their audio takes another road). Devices the plug-in adds or
    // removes come and go with a 'Devices' notification. Ok, or Unsupported
    // with the reason in `error` (a second attach is refused too).
    int attachServerPlugIn(const QString& bundleFolder, QString* error = nullptr);
    // Removes the plug-in's devices (one 'Devices' notification) and lets go
    // of the plug-in once the calls in progress have returned.
    void detachServerPlugIn();
    bool serverPlugInAttached() const;
    // Whether the id is a device or stream of the attached plug-in.
    bool isServerPlugInObject(ObjectId object) const;

    // ---- model editing (tests and stand-ins of device publishers)
    ObjectId addDevice(const DeviceSetup& setup);
    void removeDevice(ObjectId device);
    void removeAllDevices();
    // Makes reads (or writes) of a property of an object fail until cleared.
    void injectFailure(ObjectId object, Property property, bool onRead, bool onWrite);
    // Makes the device answer writes that change its rate to `rate` (0: to any
    // new rate) with `behaviour`, until clearFailures() or the device goes.
    void setRateChange(ObjectId device, RateChange behaviour, double rate = 0);
    // Clears injected failures and rate-change behaviours.
    void clearFailures();
    void setInputFeed(ObjectId device, InputFeed feed);
    // What output units played to the device: per channel, the newest samples
    // (at most `kCaptureLimit`), as floats.
    static constexpr int kCaptureLimit = 1 << 16;
    QList<float> capturedOutput(ObjectId device, quint32 channel) const;
    void clearCapturedOutput(ObjectId device);

    // ---- I/O clock. One cycle of a device calls the input callbacks of the
    // started input units bound to it, then the render callbacks of its started
    // output units, with `frames` frames (0: the device's buffer frame size).
    void runCycle(ObjectId device, quint32 frames = 0);
    // Runs cycles of every device with a started unit on a thread of its own,
    // one per `periodMs`, until stopClock().
    void startClock(int periodMs);
    void stopClock();
    bool clockRunning() const;

    // ---- units (used by OutputUnit)
    void registerUnit(OutputUnit* unit);
    void unregisterUnit(OutputUnit* unit);
    // Fills `list` with the device's input samples for `frames` frames at the
    // device's running frame position, in `format` (float or 32-bit integer).
    int renderInput(ObjectId device, const StreamFormat& format, quint32 frames, quint64 startFrame,
                    BufferList& list) const;
    quint64 inputFramePosition(ObjectId device) const;
    // Records what an output unit played to the device this cycle.
    void playOutput(ObjectId device, const StreamFormat& format, const BufferList& list, quint32 frames);
    // Locks out I/O cycles (held by a unit while it stops or is disposed).
    void lockIo();
    void unlockIo();

private:
    friend class ServerPlugInBridge;
    // For the plug-in bridge: a new id from the host's counter; a notice for
    // listeners; a job run on the notification thread in queue order.
    ObjectId allocateId();
    void postNotice(ObjectId object, Property property);
    void postJob(std::function<void()> job);

    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    struct Impl;
    Impl* d;
};

// An output unit bound to one device. Input units (input enabled, output
// disabled) call their input callback each cycle; the callback pulls the
// device's input with render(). Output units call their render callback to get
// what is played. Element 1 is the input side, element 0 the output side.
class ORVHOSTAUDIO_EXPORT OutputUnit
{
public:
    OutputUnit();
    ~OutputUnit();
    OutputUnit(const OutputUnit&) = delete;
    OutputUnit& operator=(const OutputUnit&) = delete;

    int enableIo(Scope scope, quint32 element, bool enable);
    int setCurrentDevice(ObjectId device);
    ObjectId currentDevice() const;
    int initialize();
    int uninitialize();
    bool initialized() const;

    // Element 1 (input): Input scope is the device side, Output scope the
    // client side. Element 0 (output): Output scope is the device side, Input
    // scope the client side. Device sides are read-only.
    int streamFormat(Scope scope, quint32 element, StreamFormat& out) const;
    int setStreamFormat(Scope scope, quint32 element, const StreamFormat& format);
    int bufferFrameSize(quint32& frames) const;
    int setBufferFrameSize(quint32 frames);
    int bufferFrameSizeRange(double& minimum, double& maximum) const;

    int setRenderCallback(RenderCallback callback, void* context);
    int setInputCallback(RenderCallback callback, void* context);
    int start();
    int stop();
    bool running() const;

    // Pulls the device's input for this cycle into `list` (input units only).
    int render(quint32* actionFlags, const TimeStamp* timeStamp, quint32 bus, quint32 frames, BufferList* list);

    // Called by the host's I/O clock.
    void ioCycle(quint32 frames);
    bool isInput() const;

private:
    struct Impl;
    Impl* d;
};

} // namespace HostAudio
