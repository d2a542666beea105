#pragma once
// Markers on the ZD77's wire for the microphone effect tests: a device-sound
// frame that lands behind every effect value the device layer holds, so that a
// test counts effect frames between two markers in the controller's own log of
// audio-core frames instead of waiting a while on its own clock.

#include "device/DeviceTaskMailbox.h"
#include "device/DeviceTaskThread.h"
#include "device/KxAudioEffectInterface.h"
#include "device/Zd77DeviceImpl.h"

#include "ZdSim.h"

#include <QtCore/QDeadlineTimer>
#include <QtTest/QTest>

#include <initializer_list>

namespace HubTest {

constexpr quint8 kCoreSystemSound = 0x98;

// Puts a device-sound frame of `sound` on the wire and returns its index among
// the controller's audio-core frames (-1 when it does not arrive within 10 s).
// The effect interface hands its pending values to the task thread at once; the
// device sound is the last step of a task-thread pass and the core's command
// queue keeps the order, so every frame of an earlier setting lies before the
// marker, and every frame of a later one after it.
inline qsizetype effectMarker(const ZdSim::ControllerPtr& controller, quint8 sound = 0x5A)
{
    auto* device = qobject_cast<Zd77DeviceImpl*>(KxDeviceInterface::getInstance(DEVICE_ZD77));
    if (!controller || !device || !device->getAudioEffectInterface())
        return -1;
    device->getAudioEffectInterface()->sentDeviceTask();
    auto markers = [&] {
        QList<qsizetype> at;
        const QList<QByteArray> frames = controller->audioCoreFrames();
        for (qsizetype i = 0; i < frames.size(); ++i)
            if (frames[i].size() > 4 && quint8(frames[i][3]) == kCoreSystemSound && quint8(frames[i][4]) == sound)
                at << i;
        return at;
    };
    const qsizetype before = markers().size();
    DeviceTaskThread::getInstance(nullptr, DEVICE_ZD77)->taskReceived(nullptr, TASK_SYSTEM_SOUND, int(sound));
    if (!QTest::qWaitFor([&] { return markers().size() > before; }, 10000))
        return -1;
    return markers().value(before, -1);
}

// Audio-core frames with one of `opcodes` between the indices `from` and `to`
// (both exclusive) of the controller's audio-core frames.
inline int coreFramesBetween(const ZdSim::ControllerPtr& controller, qsizetype from, qsizetype to,
                             std::initializer_list<quint8> opcodes)
{
    const QList<QByteArray> frames = controller->audioCoreFrames();
    int n = 0;
    for (qsizetype i = from + 1; i < to && i < frames.size(); ++i)
        for (quint8 op : opcodes)
            n += frames[i].size() > 3 && quint8(frames[i][3]) == op;
    return n;
}

} // namespace HubTest
