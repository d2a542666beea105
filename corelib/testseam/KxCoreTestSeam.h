#pragma once
// The test seam of the private device object and its components, for the core
// library's own tests (never on a product's include path). It arms a private
// object on an opened handle without the device reads of a full init, starts
// single worker threads, and reads or edits a component's state under that
// component's own lock.
//
// The core library's tests call the library as a worker of the program
// would, from their test thread, which is the main thread: a program that
// includes this seam lifts the test build's check that the main thread
// never waits for a command (KxWaitCheck.h).

#include "KxCommandEngine.h"
#include "KxCorePrivate.h"
#include "KxDeviceControl.h"
#include "KxEffectChain.h"
#include "KxFirmwareUpdater.h"
#include "KxFrameSender.h"
#include "KxG2Registers.h"
#include "KxHostAudio.h"
#include "KxInputReader.h"
#include "KxKnobsLeds.h"
#include "KxMixer.h"
#include "KxWaitCheck.h"
#include "UsbHidDriverHidapi.h"

#include <hidapi.h>

#include <QtCore/QList>
#include <QtCore/QMutexLocker>

namespace KxSdk {

[[maybe_unused]] static const bool kTestThreadMayWait = (KxWaitCheck::allowOnMainThread(true), true);

class KxCoreTestSeam
{
public:
    // EngineOpen without RenderThread: the engine takes commands that nothing
    // executes (the queue stands still, as behind a long pre-delay).
    enum Threads { NoThreads = 0, RenderThread = 1, EventThread = 2, EngineOpen = 4 };

    // Gives the private object the handle and the model as init does, and
    // starts the chosen threads: the render thread makes the engine run.
    static void arm(KxCorePrivate& d, hid_device* handle, KxCore::DEVICE_MODEL model, int threads)
    {
        static_cast<void>(d.m_hid->init(handle));
        d.m_model.set(model);
        if (threads & RenderThread)
            d.m_frames->start();
        if (threads & (RenderThread | EngineOpen))
            d.m_engine->open();
        if (threads & EventThread)
            d.m_input->start();
    }
    static void setModel(KxCorePrivate& d, KxCore::DEVICE_MODEL model) { d.m_model.set(model); }
    static bool eventThreadRunning(KxCorePrivate& d) { return d.m_input->isRunning(); }

    // A copy of a component's state (read-only, so that no test writes to the
    // copy by mistake), or the state edited under the component's lock.
    template <class Component>
    static const auto state(const Component& c)
    {
        return copyLocked(c.m_mutex, c.m_state);
    }
    template <class Component, class Edit>
    static void edit(Component& c, Edit fn)
    {
        editLocked(c.m_mutex, c.m_state, fn);
    }
    // The lock a component's state is guarded by.
    template <class Component>
    static QMutex& mutexOf(Component& c)
    {
        return c.m_mutex;
    }

    // ---- command engine: the commands waiting in the queue (when nothing executes it)
    static QList<KxCommandEngine::CommandData> takeQueued(KxCommandEngine& e)
    {
        QMutexLocker l(&e.m_mutex);
        QList<KxCommandEngine::CommandData> out = e.m_queue;
        e.m_queue.clear();
        return out;
    }
    static int queuedCount(KxCommandEngine& e)
    {
        QMutexLocker l(&e.m_mutex);
        return int(e.m_queue.size());
    }

    // ---- panel frames
    struct FrameStats
    {
        QList<Frame> queue;
        quint64 received = 0;
        quint64 rendered = 0;
    };
    static FrameStats frameStats(KxFrameSender& f)
    {
        QMutexLocker l(&f.m_mutex);
        return FrameStats{f.m_frameQueue, f.m_framesReceived, f.m_framesRendered};
    }
    struct AckState
    {
        bool waitForAck = true;
        bool ackArrived = false;
    };
    static AckState ack(KxCorePrivate& d)
    {
        QMutexLocker l(&d.m_ack->m_mutex);
        return AckState{d.m_ack->m_waitForAck, d.m_ack->m_ackArrived};
    }
    static void setAck(KxCorePrivate& d, AckState a)
    {
        QMutexLocker l(&d.m_ack->m_mutex);
        d.m_ack->m_waitForAck = a.waitForAck;
        d.m_ack->m_ackArrived = a.ackArrived;
    }

    // ---- input reader
    static void setInputError(KxInputReader& r, bool on)
    {
        QMutexLocker l(&r.m_mutex);
        r.m_inputErrorFlag = on;
    }

    // ---- device control
    static void setLevelReporting(KxDeviceControl& c, bool on)
    {
        QMutexLocker l(&c.m_mutex);
        c.m_levelReporting = on;
    }

    // ---- firmware updater: the prepared images and the progress
    static const auto images(KxFirmwareUpdater& u) { return copyLocked(u.m_mutex, u.m_images); }
    template <class Edit>
    static void editImages(KxFirmwareUpdater& u, Edit fn) { editLocked(u.m_mutex, u.m_images, fn); }
    static const auto progress(KxFirmwareUpdater& u) { return copyLocked(u.m_mutex, u.m_progress); }
    template <class Edit>
    static void editProgress(KxFirmwareUpdater& u, Edit fn) { editLocked(u.m_mutex, u.m_progress, fn); }

private:
    template <class T>
    static T copyLocked(QMutex& m, const T& value)
    {
        QMutexLocker l(&m);
        return value;
    }
    template <class T, class Edit>
    static void editLocked(QMutex& m, T& value, Edit fn)
    {
        QMutexLocker l(&m);
        fn(value);
    }
};

} // namespace KxSdk
