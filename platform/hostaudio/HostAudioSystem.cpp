// The in-memory host: devices, streams, listeners on a notification thread,
// capture-device notices and the I/O clock.

#include "HostAudio.h"
#include "HostAudioServerPlugIn.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QMetaObject>
#include <QtCore/QMutex>
#include <QtCore/QRecursiveMutex>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QWaitCondition>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <type_traits>

namespace HostAudio {

namespace {
// How long the end waits for the notification thread (a listener call in
// progress) before it says so.
constexpr int kNotifierEndMs = 5000;
} // namespace

StreamFormat StreamFormat::pcm24In32(double rate, quint32 channels)
{
    StreamFormat f;
    f.sampleRate = rate;
    f.formatId = kFormatLinearPcm;
    f.formatFlags = FlagSignedInteger;
    f.bytesPerFrame = 4 * channels;
    f.bytesPerPacket = f.bytesPerFrame;
    f.framesPerPacket = 1;
    f.channelsPerFrame = channels;
    f.bitsPerChannel = 24;
    return f;
}

StreamFormat StreamFormat::floatNonInterleaved(double rate, quint32 channels)
{
    StreamFormat f;
    f.sampleRate = rate;
    f.formatId = kFormatLinearPcm;
    f.formatFlags = FlagFloat | FlagPacked | FlagNonInterleaved;
    f.bytesPerFrame = 4;
    f.bytesPerPacket = 4;
    f.framesPerPacket = 1;
    f.channelsPerFrame = channels;
    f.bitsPerChannel = 32;
    return f;
}

bool operator==(const StreamFormat& a, const StreamFormat& b)
{
    return a.sampleRate == b.sampleRate && a.formatId == b.formatId && a.formatFlags == b.formatFlags
        && a.bytesPerPacket == b.bytesPerPacket && a.framesPerPacket == b.framesPerPacket
        && a.bytesPerFrame == b.bytesPerFrame && a.channelsPerFrame == b.channelsPerFrame
        && a.bitsPerChannel == b.bitsPerChannel;
}

namespace {

struct StreamObj
{
    ObjectId id = 0;
    ObjectId device = 0;
    Direction direction = Direction::Output;
    StreamSetup setup;
};

struct DeviceObj
{
    ObjectId id = 0;
    DeviceSetup setup;
    QList<ObjectId> inputStreams;
    QList<ObjectId> outputStreams;
    bool mute[2] = {false, false};
    float volume[2] = {1.0f, 1.0f};
    InputFeed feed;
    quint64 inputFrame = 0;
    QMap<quint32, QList<float>> captured;
};

struct ListenerEntry
{
    ObjectId object;
    Property property;
    PropertyListener fn;
    void* clientData;
};

struct Notice
{
    ObjectId object = 0;
    Property property = Property::Devices;
    std::function<void()> job; // when set: run in place of listener calls
};

int dirIndex(Direction d) { return d == Direction::Input ? 0 : 1; }

bool hasStreams(const DeviceObj& dev, Direction d)
{
    return d == Direction::Input ? !dev.inputStreams.isEmpty() : !dev.outputStreams.isEmpty();
}

// Sets a field; whether its value changed.
template <class T>
bool assignChanged(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

CaptureDeviceInfo captureInfoOf(const DeviceSetup& setup)
{
    CaptureDeviceInfo info;
    info.uniqueId = setup.uid;
    info.modelId = setup.modelUid;
    info.name = setup.name;
    info.hasAudio = true;
    info.virtualTransport = setup.virtualTransport;
    return info;
}

} // namespace

struct System::Impl
{
    // model
    mutable QMutex modelMutex;
    QMap<ObjectId, DeviceObj> devices;      // ordered by id: the host's order
    QHash<ObjectId, StreamObj> streams;
    ObjectId nextId = 100;
    QSet<QPair<ObjectId, quint32>> failRead;
    QSet<QPair<ObjectId, quint32>> failWrite;
    QHash<ObjectId, QPair<RateChange, double>> rateChanges; // device -> behaviour, rate (0: any)

    // listeners and the notification thread
    QMutex listenerMutex;
    QList<ListenerEntry> listeners;
    QRecursiveMutex dispatchMutex;          // held while a listener runs
    std::atomic<Qt::HANDLE> dispatchThread{nullptr};
    QMutex queueMutex;
    QWaitCondition queueCond;
    QWaitCondition idleCond;
    std::deque<Notice> queue;
    bool dispatching = false;
    bool quitting = false;
    QThread* notifier = nullptr;

    // the server plug-in's devices
    mutable QMutex bridgeMutex; // guards bridge
    std::shared_ptr<ServerPlugInBridge> bridge;

    // The bridge when it holds the object.
    std::shared_ptr<ServerPlugInBridge> bridgeFor(ObjectId object) const
    {
        std::shared_ptr<ServerPlugInBridge> b;
        {
            QMutexLocker l(&bridgeMutex);
            b = bridge;
        }
        return b && b->owns(object) ? b : nullptr;
    }

    // capture observers
    QMutex captureMutex;
    QMap<int, QPair<CaptureEvent, CaptureObserver>> captureObservers;
    int nextToken = 1;

    // units and the clock
    QMutex unitsMutex;
    QList<OutputUnit*> units;
    QRecursiveMutex ioMutex;
    QThread* clock = nullptr;
    std::atomic<bool> clockStop{false};

    bool fails(const QSet<QPair<ObjectId, quint32>>& set, ObjectId o, Property p) const
    {
        return set.contains(qMakePair(o, quint32(p)));
    }

    // Reads a property of a device or a stream under the model lock: BadObject when
    // the object is gone, BadProperty when `side` names a direction the device has
    // no streams in, InjectedFailure when a test armed one for the property.
    template <class Map, class Read>
    int readObject(const Map& map, ObjectId id, Property property, Read&& read,
                   const Direction* side = nullptr) const
    {
        QMutexLocker l(&modelMutex);
        auto it = map.constFind(id);
        if (it == map.constEnd())
            return BadObject;
        if constexpr (std::is_same_v<typename Map::mapped_type, DeviceObj>) {
            if (side && !hasStreams(*it, *side))
                return BadProperty;
        }
        if (fails(failRead, id, property))
            return InjectedFailure;
        read(*it);
        return Ok;
    }

    // Changes a device property under the model lock, with the checks of
    // readObject, and notifies the property's listeners when it changed.
    // `write(device, changed)` returns Ok or an error that left the device as it was.
    template <class Write>
    int writeDevice(ObjectId device, Property property, Write&& write, const Direction* side = nullptr)
    {
        {
            QMutexLocker l(&modelMutex);
            auto it = devices.find(device);
            if (it == devices.end())
                return BadObject;
            if (side && !hasStreams(*it, *side))
                return BadProperty;
            if (fails(failWrite, device, property))
                return InjectedFailure;
            bool changed = false;
            const int r = write(*it, changed);
            if (r != Ok || !changed)
                return r;
        }
        post(device, property);
        return Ok;
    }

    void post(ObjectId object, Property property)
    {
        QMutexLocker l(&queueMutex);
        if (quitting)
            return; // the notification thread has ended
        queue.push_back({object, property, {}});
        queueCond.wakeAll();
    }

    void postJob(std::function<void()> job)
    {
        QMutexLocker l(&queueMutex);
        if (quitting)
            return; // the notification thread has ended
        queue.push_back({0, Property::Devices, std::move(job)});
        queueCond.wakeAll();
    }

    void notifierLoop()
    {
        for (;;) {
            Notice n;
            {
                QMutexLocker l(&queueMutex);
                while (queue.empty() && !quitting)
                    queueCond.wait(&queueMutex);
                if (quitting)
                    return;
                n = queue.front();
                queue.pop_front();
                dispatching = true;
            }
            if (n.job) {
                n.job();
            } else {
                QMutexLocker d(&dispatchMutex);
                dispatchThread = QThread::currentThreadId();
                QList<ListenerEntry> targets;
                {
                    QMutexLocker l(&listenerMutex);
                    for (const ListenerEntry& e : listeners)
                        if (e.object == n.object && e.property == n.property)
                            targets << e;
                }
                for (const ListenerEntry& e : targets) {
                    // A listener removed by an earlier one of this round is skipped.
                    bool still = false;
                    {
                        QMutexLocker l(&listenerMutex);
                        for (const ListenerEntry& x : listeners)
                            if (x.object == e.object && x.property == e.property && x.fn == e.fn
                                && x.clientData == e.clientData)
                                still = true;
                    }
                    if (still)
                        e.fn(n.object, 1, &n.property, e.clientData);
                }
                dispatchThread = nullptr;
            }
            QMutexLocker l(&queueMutex);
            dispatching = false;
            if (queue.empty())
                idleCond.wakeAll();
        }
    }
};

System& System::instance()
{
    static System s;
    return s;
}

System::System() : d(new Impl)
{
    d->notifier = QThread::create([this] { d->notifierLoop(); });
    d->notifier->setObjectName(QStringLiteral("HostAudioNotifications"));
    d->notifier->start();
}

System::~System()
{
    stopClock();
    endNotifications();
    // A thread still running past the bound keeps its object (deleting it
    // would abort the process).
    if (d->notifier->isFinished())
        delete d->notifier;
    delete d;
}

void System::endNotifications()
{
    {
        QMutexLocker l(&d->queueMutex);
        d->quitting = true;
        d->queue.clear();
        d->queueCond.wakeAll();
        d->idleCond.wakeAll();
    }
    if (!d->notifier->wait(QDeadlineTimer(kNotifierEndMs)))
        qWarning().noquote() << "[HostAudio] the notification thread still runs after" << kNotifierEndMs << "ms";
}

// ---------------------------------------------------------------- device list

int System::deviceIds(QList<ObjectId>& out) const
{
    QList<ObjectId> ids;
    {
        QMutexLocker l(&d->modelMutex);
        if (d->fails(d->failRead, 1, Property::Devices))
            return InjectedFailure;
        ids = d->devices.keys();
    }
    std::shared_ptr<ServerPlugInBridge> b;
    {
        QMutexLocker l(&d->bridgeMutex);
        b = d->bridge;
    }
    if (b) {
        // In id order, as the model's own.
        ids << b->deviceIds();
        std::sort(ids.begin(), ids.end());
    }
    out = ids;
    return Ok;
}

int System::streamIds(ObjectId device, Direction direction, QList<ObjectId>& out) const
{
    if (auto b = d->bridgeFor(device))
        return b->streamIds(device, direction, out);
    return d->readObject(d->devices, device, Property::Streams, [&](const DeviceObj& dev) {
        out = direction == Direction::Input ? dev.inputStreams : dev.outputStreams;
    });
}

int System::deviceName(ObjectId device, QByteArray& utf8) const
{
    if (auto b = d->bridgeFor(device))
        return b->deviceName(device, utf8);
    return d->readObject(d->devices, device, Property::DeviceName,
                         [&](const DeviceObj& dev) { utf8 = dev.setup.name.toUtf8(); });
}

int System::stringProperty(ObjectId device, StringProperty which, QString& out) const
{
    if (auto b = d->bridgeFor(device))
        return b->stringProperty(device, which, out);
    QMutexLocker l(&d->modelMutex);
    auto it = d->devices.constFind(device);
    if (it == d->devices.constEnd())
        return BadObject;
    switch (which) {
    case StringProperty::DeviceUid:
        if (d->fails(d->failRead, device, Property::DeviceUid))
            return InjectedFailure;
        out = it->setup.uid;
        return Ok;
    case StringProperty::ModelUid:
        if (d->fails(d->failRead, device, Property::ModelUid))
            return InjectedFailure;
        out = it->setup.modelUid;
        return Ok;
    case StringProperty::Manufacturer:
        out = it->setup.manufacturer;
        return Ok;
    }
    return BadProperty;
}

int System::isAlive(ObjectId device, quint32& alive) const
{
    if (auto b = d->bridgeFor(device))
        return b->isAlive(device, alive);
    QMutexLocker l(&d->modelMutex);
    if (!d->devices.contains(device))
        return BadObject;
    alive = 1;
    return Ok;
}

int System::nominalSampleRate(ObjectId device, double& rate) const
{
    if (auto b = d->bridgeFor(device))
        return b->nominalSampleRate(device, rate);
    return d->readObject(d->devices, device, Property::NominalSampleRate,
                         [&](const DeviceObj& dev) { rate = dev.setup.sampleRate; });
}

int System::setNominalSampleRate(ObjectId device, double rate)
{
    if (auto b = d->bridgeFor(device))
        return b->setNominalSampleRate(device, rate);
    QList<ObjectId> changed;
    bool vanish = false;
    const int r = d->writeDevice(device, Property::NominalSampleRate, [&](DeviceObj& dev, bool& any) -> int {
        if (dev.setup.sampleRate != rate) {
            const auto how = d->rateChanges.value(device, qMakePair(RateChange::Apply, 0.0));
            if (how.first != RateChange::Apply && (how.second == 0.0 || how.second == rate)) {
                if (how.first == RateChange::Refuse)
                    return Unsupported;
                vanish = how.first == RateChange::Vanish;
                return Ok; // accepted, and nothing changes
            }
        }
        // The rate must be one that every stream of the device offers.
        for (ObjectId s : dev.inputStreams + dev.outputStreams) {
            const StreamObj& so = d->streams[s];
            bool offered = so.setup.available.isEmpty();
            for (const StreamFormat& f : so.setup.available)
                offered = offered || f.sampleRate == rate;
            if (!offered)
                return Unsupported;
        }
        if (!assignChanged(dev.setup.sampleRate, rate))
            return Ok;
        for (ObjectId s : dev.inputStreams + dev.outputStreams) {
            d->streams[s].setup.format.sampleRate = rate;
            changed << s;
        }
        any = true;
        return Ok;
    });
    if (r != Ok)
        return r;
    if (vanish)
        removeDevice(device);
    for (ObjectId s : changed)
        d->post(s, Property::PhysicalFormat);
    return Ok;
}

int System::bufferFrameSize(ObjectId device, quint32& frames) const
{
    if (auto b = d->bridgeFor(device))
        return b->bufferFrameSize(device, frames);
    return d->readObject(d->devices, device, Property::BufferFrameSize,
                         [&](const DeviceObj& dev) { frames = dev.setup.bufferFrameSize; });
}

int System::setBufferFrameSize(ObjectId device, quint32 frames)
{
    if (auto b = d->bridgeFor(device))
        return b->setBufferFrameSize(device, frames);
    return d->writeDevice(device, Property::BufferFrameSize, [&](DeviceObj& dev, bool& changed) -> int {
        if (frames < dev.setup.bufferFrameSizeMin || frames > dev.setup.bufferFrameSizeMax)
            return Unsupported;
        changed = assignChanged(dev.setup.bufferFrameSize, frames);
        return Ok;
    });
}

int System::bufferFrameSizeRange(ObjectId device, double& minimum, double& maximum) const
{
    if (auto b = d->bridgeFor(device))
        return b->bufferFrameSizeRange(device, minimum, maximum);
    return d->readObject(d->devices, device, Property::BufferFrameSizeRange, [&](const DeviceObj& dev) {
        minimum = dev.setup.bufferFrameSizeMin;
        maximum = dev.setup.bufferFrameSizeMax;
    });
}

int System::mute(ObjectId device, Direction direction, bool& muted) const
{
    if (auto b = d->bridgeFor(device))
        return b->mute(device, direction, muted);
    return d->readObject(d->devices, device, Property::Mute,
                         [&](const DeviceObj& dev) { muted = dev.mute[dirIndex(direction)]; }, &direction);
}

int System::setMute(ObjectId device, Direction direction, bool muted)
{
    if (auto b = d->bridgeFor(device))
        return b->setMute(device, direction, muted);
    return d->writeDevice(device, Property::Mute, [&](DeviceObj& dev, bool& changed) -> int {
        changed = assignChanged(dev.mute[dirIndex(direction)], muted);
        return Ok;
    }, &direction);
}

int System::volume(ObjectId device, Direction direction, float& scalar) const
{
    if (auto b = d->bridgeFor(device))
        return b->volume(device, direction, scalar);
    return d->readObject(d->devices, device, Property::Volume,
                         [&](const DeviceObj& dev) { scalar = dev.volume[dirIndex(direction)]; }, &direction);
}

int System::setVolume(ObjectId device, Direction direction, float scalar)
{
    if (auto b = d->bridgeFor(device))
        return b->setVolume(device, direction, scalar);
    return d->writeDevice(device, Property::Volume, [&](DeviceObj& dev, bool& changed) -> int {
        if (!(scalar >= 0.0f && scalar <= 1.0f))
            return Unsupported;
        changed = assignChanged(dev.volume[dirIndex(direction)], scalar);
        return Ok;
    }, &direction);
}

bool System::isVirtual(ObjectId device) const
{
    // The plug-in's devices are published by software.
    if (d->bridgeFor(device))
        return true;
    QMutexLocker l(&d->modelMutex);
    auto it = d->devices.constFind(device);
    return it != d->devices.constEnd() && it->setup.virtualTransport;
}

// ---------------------------------------------------------------- streams

int System::physicalFormat(ObjectId stream, StreamFormat& out) const
{
    if (auto b = d->bridgeFor(stream))
        return b->physicalFormat(stream, out);
    return d->readObject(d->streams, stream, Property::PhysicalFormat,
                         [&](const StreamObj& so) { out = so.setup.format; });
}

int System::setPhysicalFormat(ObjectId stream, const StreamFormat& format)
{
    if (auto b = d->bridgeFor(stream))
        return b->setPhysicalFormat(stream, format);
    ObjectId device = 0;
    {
        QMutexLocker l(&d->modelMutex);
        auto it = d->streams.constFind(stream);
        if (it == d->streams.constEnd())
            return BadObject;
        if (d->fails(d->failWrite, stream, Property::PhysicalFormat))
            return InjectedFailure;
        bool offered = false;
        for (const StreamFormat& f : it->setup.available)
            offered = offered || f == format;
        if (!offered)
            return Unsupported;
        if (it->setup.format == format)
            return Ok;
        device = it->device;
        if (format.sampleRate == d->devices[device].setup.sampleRate) {
            // Same rate, another layout: only this stream changes.
            d->streams[stream].setup.format = format;
        }
    }
    if (device) {
        double current = 0;
        nominalSampleRate(device, current);
        if (current != format.sampleRate)
            return setNominalSampleRate(device, format.sampleRate);
        d->post(stream, Property::PhysicalFormat);
    }
    return Ok;
}

int System::availablePhysicalFormats(ObjectId stream, QList<StreamFormat>& out) const
{
    if (auto b = d->bridgeFor(stream))
        return b->availablePhysicalFormats(stream, out);
    return d->readObject(d->streams, stream, Property::AvailablePhysicalFormats,
                         [&](const StreamObj& so) { out = so.setup.available; });
}

ObjectId System::deviceOfStream(ObjectId stream) const
{
    if (auto b = d->bridgeFor(stream))
        return b->deviceOfStream(stream);
    QMutexLocker l(&d->modelMutex);
    auto it = d->streams.constFind(stream);
    return it == d->streams.constEnd() ? kNoObject : it->device;
}

// ---------------------------------------------------------------- listeners

int System::addListener(ObjectId object, Property property, PropertyListener listener, void* clientData)
{
    if (!listener)
        return Unsupported;
    {
        QMutexLocker m(&d->modelMutex);
        if (!d->devices.contains(object) && !d->streams.contains(object) && object != 1 && !d->bridgeFor(object))
            return BadObject;
    }
    QMutexLocker l(&d->listenerMutex);
    d->listeners << ListenerEntry{object, property, listener, clientData};
    return Ok;
}

int System::removeListener(ObjectId object, Property property, PropertyListener listener, void* clientData)
{
    // Wait for a call in progress, unless this is that call's own thread.
    const bool fromListener = d->dispatchThread.load() == QThread::currentThreadId();
    QMutexLocker dispatch(fromListener ? nullptr : &d->dispatchMutex);
    QMutexLocker l(&d->listenerMutex);
    for (int i = 0; i < d->listeners.size(); ++i) {
        const ListenerEntry& e = d->listeners.at(i);
        if (e.object == object && e.property == property && e.fn == listener && e.clientData == clientData) {
            d->listeners.removeAt(i);
            return Ok;
        }
    }
    return BadObject;
}

int System::useOwnNotificationThread()
{
    return Ok;
}

bool System::waitForNotifications(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker l(&d->queueMutex);
    while (!d->queue.empty() || d->dispatching) {
        if (!d->idleCond.wait(&d->queueMutex, deadline))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- the server plug-in

int System::attachServerPlugIn(const QString& bundleFolder, QString* error)
{
    {
        QMutexLocker l(&d->bridgeMutex);
        if (d->bridge) {
            if (error)
                *error = QStringLiteral("a server plug-in is attached already");
            return Unsupported;
        }
    }
    auto bridge = std::make_shared<ServerPlugInBridge>(*this);
    {
        // Published before it mirrors, so that its first devices are found.
        QMutexLocker l(&d->bridgeMutex);
        d->bridge = bridge;
    }
    const int r = bridge->attach(bundleFolder, error);
    if (r != Ok) {
        QMutexLocker l(&d->bridgeMutex);
        d->bridge.reset();
    }
    return r;
}

void System::detachServerPlugIn()
{
    std::shared_ptr<ServerPlugInBridge> bridge;
    {
        QMutexLocker l(&d->bridgeMutex);
        bridge = d->bridge;
    }
    if (!bridge)
        return;
    bridge->detach();
    QMutexLocker l(&d->bridgeMutex);
    if (d->bridge == bridge)
        d->bridge.reset();
}

bool System::serverPlugInAttached() const
{
    QMutexLocker l(&d->bridgeMutex);
    return d->bridge != nullptr;
}

bool System::isServerPlugInObject(ObjectId object) const
{
    return d->bridgeFor(object) != nullptr;
}

ObjectId System::allocateId()
{
    QMutexLocker l(&d->modelMutex);
    return d->nextId++;
}

void System::postNotice(ObjectId object, Property property)
{
    d->post(object, property);
}

void System::postJob(std::function<void()> job)
{
    d->postJob(std::move(job));
}

// ---------------------------------------------------------------- capture devices

int System::addCaptureObserver(CaptureEvent event, CaptureObserver observer)
{
    QMutexLocker l(&d->captureMutex);
    const int token = d->nextToken++;
    d->captureObservers.insert(token, qMakePair(event, std::move(observer)));
    return token;
}

void System::removeCaptureObserver(int token)
{
    QMutexLocker l(&d->captureMutex);
    d->captureObservers.remove(token);
}

QList<CaptureDeviceInfo> System::captureDevices() const
{
    QMutexLocker l(&d->modelMutex);
    QList<CaptureDeviceInfo> out;
    for (const DeviceObj& dev : d->devices)
        if (!dev.inputStreams.isEmpty())
            out << captureInfoOf(dev.setup);
    return out;
}

void System::announceCaptureDevice(CaptureEvent event, const CaptureDeviceInfo& info)
{
    QList<int> tokens;
    {
        QMutexLocker l(&d->captureMutex);
        for (auto it = d->captureObservers.cbegin(); it != d->captureObservers.cend(); ++it)
            if (it->first == event)
                tokens << it.key();
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || tokens.isEmpty())
        return;
    Impl* impl = d;
    for (int token : tokens) {
        // Looked up again on the main thread: an observer removed meanwhile is not called.
        QMetaObject::invokeMethod(app, [impl, token, event, info] {
            CaptureObserver fn;
            {
                QMutexLocker l(&impl->captureMutex);
                auto it = impl->captureObservers.constFind(token);
                if (it == impl->captureObservers.cend())
                    return;
                fn = it->second;
            }
            if (fn)
                fn(event, info);
        }, Qt::QueuedConnection);
    }
}

// ---------------------------------------------------------------- model editing

ObjectId System::addDevice(const DeviceSetup& setup)
{
    ObjectId id = 0;
    {
        QMutexLocker l(&d->modelMutex);
        DeviceObj dev;
        dev.id = id = d->nextId++;
        dev.setup = setup;
        auto addStreams = [&](const QList<StreamSetup>& setups, Direction dir, QList<ObjectId>& ids) {
            for (StreamSetup s : setups) {
                StreamObj so;
                so.id = d->nextId++;
                so.device = id;
                so.direction = dir;
                s.format.sampleRate = setup.sampleRate;
                so.setup = s;
                d->streams.insert(so.id, so);
                ids << so.id;
            }
        };
        addStreams(setup.inputStreams, Direction::Input, dev.inputStreams);
        addStreams(setup.outputStreams, Direction::Output, dev.outputStreams);
        d->devices.insert(id, dev);
    }
    d->post(1, Property::Devices);
    if (!setup.inputStreams.isEmpty())
        announceCaptureDevice(CaptureEvent::Connected, captureInfoOf(setup));
    return id;
}

void System::removeDevice(ObjectId device)
{
    DeviceSetup setup;
    bool hadInput = false;
    {
        QMutexLocker l(&d->modelMutex);
        auto it = d->devices.find(device);
        if (it == d->devices.end())
            return;
        setup = it->setup;
        hadInput = !it->inputStreams.isEmpty();
        for (ObjectId s : it->inputStreams + it->outputStreams)
            d->streams.remove(s);
        d->devices.erase(it);
        d->rateChanges.remove(device);
    }
    d->post(device, Property::DeviceIsAlive);
    d->post(1, Property::Devices);
    if (hadInput)
        announceCaptureDevice(CaptureEvent::Disconnected, captureInfoOf(setup));
}

void System::removeAllDevices()
{
    QList<ObjectId> ids;
    deviceIds(ids);
    for (ObjectId id : ids)
        removeDevice(id);
}

void System::injectFailure(ObjectId object, Property property, bool onRead, bool onWrite)
{
    QMutexLocker l(&d->modelMutex);
    const auto key = qMakePair(object, quint32(property));
    if (onRead)
        d->failRead.insert(key);
    else
        d->failRead.remove(key);
    if (onWrite)
        d->failWrite.insert(key);
    else
        d->failWrite.remove(key);
}

void System::setRateChange(ObjectId device, RateChange behaviour, double rate)
{
    QMutexLocker l(&d->modelMutex);
    if (!d->devices.contains(device))
        return;
    if (behaviour == RateChange::Apply)
        d->rateChanges.remove(device);
    else
        d->rateChanges.insert(device, qMakePair(behaviour, rate));
}

void System::clearFailures()
{
    QMutexLocker l(&d->modelMutex);
    d->failRead.clear();
    d->failWrite.clear();
    d->rateChanges.clear();
}

void System::setInputFeed(ObjectId device, InputFeed feed)
{
    QMutexLocker l(&d->modelMutex);
    auto it = d->devices.find(device);
    if (it != d->devices.end())
        it->feed = std::move(feed);
}

QList<float> System::capturedOutput(ObjectId device, quint32 channel) const
{
    QMutexLocker l(&d->modelMutex);
    auto it = d->devices.constFind(device);
    if (it == d->devices.constEnd())
        return {};
    return it->captured.value(channel);
}

void System::clearCapturedOutput(ObjectId device)
{
    QMutexLocker l(&d->modelMutex);
    auto it = d->devices.find(device);
    if (it != d->devices.end())
        it->captured.clear();
}

// ---------------------------------------------------------------- I/O

namespace {

float sampleAt(const StreamFormat& f, const unsigned char* p)
{
    if (f.formatFlags & FlagFloat) {
        float v;
        memcpy(&v, p, 4);
        return v;
    }
    qint32 v;
    memcpy(&v, p, 4);
    return float(double(v) / 2147483648.0);
}

void putSample(const StreamFormat& f, unsigned char* p, float v)
{
    if (f.formatFlags & FlagFloat) {
        memcpy(p, &v, 4);
        return;
    }
    const double c = std::clamp(double(v), -1.0, 1.0 - 1.0 / 2147483648.0);
    const qint32 i = qint32(std::lround(c * 2147483648.0));
    memcpy(p, &i, 4);
}

} // namespace

int System::renderInput(ObjectId device, const StreamFormat& format, quint32 frames, quint64 startFrame,
                        BufferList& list) const
{
    QMutexLocker l(&d->modelMutex);
    auto it = d->devices.constFind(device);
    if (it == d->devices.constEnd())
        return BadObject;
    const InputFeed feed = it->feed;
    const bool nonInterleaved = format.formatFlags & FlagNonInterleaved;
    const quint32 sampleBytes = nonInterleaved ? format.bytesPerFrame
                                               : (format.channelsPerFrame ? format.bytesPerFrame / format.channelsPerFrame : 0);
    if (sampleBytes != 4)
        return Unsupported;
    for (quint32 b = 0; b < list.buffers.size(); ++b) {
        Buffer& buf = list.buffers[b];
        if (!buf.data)
            continue;
        auto* out = static_cast<unsigned char*>(buf.data);
        const quint32 perFrame = nonInterleaved ? 1 : format.channelsPerFrame;
        const quint32 n = std::min<quint32>(frames, buf.byteSize / (4 * std::max<quint32>(perFrame, 1)));
        for (quint32 f = 0; f < n; ++f)
            for (quint32 c = 0; c < perFrame; ++c) {
                const quint32 channel = nonInterleaved ? b : c;
                putSample(format, out + (f * perFrame + c) * 4, feed ? feed(channel, startFrame + f) : 0.0f);
            }
    }
    return Ok;
}

void System::registerUnit(OutputUnit* unit)
{
    QMutexLocker l(&d->unitsMutex);
    if (!d->units.contains(unit))
        d->units << unit;
}

void System::unregisterUnit(OutputUnit* unit)
{
    QMutexLocker l(&d->unitsMutex);
    d->units.removeAll(unit);
}

void System::lockIo() { d->ioMutex.lock(); }
void System::unlockIo() { d->ioMutex.unlock(); }

void System::runCycle(ObjectId device, quint32 frames)
{
    QMutexLocker io(&d->ioMutex);
    if (frames == 0 && bufferFrameSize(device, frames) != Ok)
        return;
    QList<OutputUnit*> inputs, outputs;
    {
        QMutexLocker l(&d->unitsMutex);
        for (OutputUnit* u : d->units) {
            if (!u->running() || u->currentDevice() != device)
                continue;
            (u->isInput() ? inputs : outputs) << u;
        }
    }
    for (OutputUnit* u : inputs)
        u->ioCycle(frames);
    for (OutputUnit* u : outputs)
        u->ioCycle(frames);
    QMutexLocker l(&d->modelMutex);
    auto it = d->devices.find(device);
    if (it != d->devices.end())
        it->inputFrame += frames;
}

void System::startClock(int periodMs)
{
    if (d->clock)
        return;
    d->clockStop = false;
    d->clock = QThread::create([this, periodMs] {
        while (!d->clockStop.load()) {
            QSet<ObjectId> active;
            {
                QMutexLocker l(&d->unitsMutex);
                for (OutputUnit* u : d->units)
                    if (u->running())
                        active.insert(u->currentDevice());
            }
            for (ObjectId dev : active)
                runCycle(dev, 0);
            QThread::msleep(static_cast<unsigned long>(std::max(periodMs, 1)));
        }
    });
    d->clock->setObjectName(QStringLiteral("HostAudioClock"));
    d->clock->start(QThread::TimeCriticalPriority);
}

void System::stopClock()
{
    if (!d->clock)
        return;
    d->clockStop = true;
    d->clock->wait(5000);
    delete d->clock;
    d->clock = nullptr;
}

bool System::clockRunning() const
{
    return d->clock != nullptr;
}

void System::playOutput(ObjectId device, const StreamFormat& format, const BufferList& list, quint32 frames)
{
    QMutexLocker l(&d->modelMutex);
    auto it = d->devices.find(device);
    if (it == d->devices.end())
        return;
    const bool nonInterleaved = format.formatFlags & FlagNonInterleaved;
    const quint32 perFrame = nonInterleaved ? 1 : std::max<quint32>(format.channelsPerFrame, 1);
    for (quint32 b = 0; b < list.buffers.size(); ++b) {
        const Buffer& buf = list.buffers[b];
        if (!buf.data)
            continue;
        const auto* in = static_cast<const unsigned char*>(buf.data);
        const quint32 n = std::min<quint32>(frames, buf.byteSize / (4 * perFrame));
        for (quint32 c = 0; c < perFrame; ++c) {
            QList<float>& out = it->captured[nonInterleaved ? b : c];
            for (quint32 f = 0; f < n; ++f)
                out << sampleAt(format, in + (f * perFrame + c) * 4);
            if (out.size() > kCaptureLimit)
                out.remove(0, out.size() - kCaptureLimit);
        }
    }
}

} // namespace HostAudio

namespace HostAudio {

quint64 System::inputFramePosition(ObjectId device) const
{
    QMutexLocker l(&d->modelMutex);
    auto it = d->devices.constFind(device);
    return it == d->devices.constEnd() ? 0 : it->inputFrame;
}

} // namespace HostAudio
