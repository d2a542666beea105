#pragma once
// Input reports: the event thread reads the controller's 58-byte input reports
// and turns what changed into key, touch, gesture, knob and level signals. It
// mirrors the mixer changes the ZD77's own knobs make into the mixer's caches,
// hands the ZD77L's knob counts and the ZD77G2's knob turns and presses to the
// components that own those settings, and passes the panel's frame
// acknowledgement to the render thread. The event thread is this component's.

#include "KxCoreCommon.h"

#include <QtCore/QDateTime>
#include <QtCore/QMutex>
#include <QtCore/QObject>

class Thread;
class UsbHidDriverHidapi;

namespace KxSdk {

class KxFrameAck;
class KxG2Registers;
class KxKnobsLeds;
class KxMixer;

class ZD77CORE_EXPORT KxInputReader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kErrorPauseMs = 100;
    static constexpr int kErrorPasses = 10;
    static constexpr int kKnobRepeatMs = 100;

    KxInputReader(UsbHidDriverHidapi& hid, const KxDeviceModel& model, KxFrameAck& ack, KxMixer& mixer,
                  KxKnobsLeds& knobs, KxG2Registers& g2);
    ~KxInputReader() override;

    // The event thread.
    void start();
    void requestStop();
    bool waitForStopped();
    bool isRunning() const;
    // Stops the event thread for the firmware upgrade (bounded); true when it
    // ran before, so that resume() starts it again.
    bool pause();
    void resume();

    // One pass of the reader (event thread).
    void eventHandler();
    // The input channel is in error: frame operations are refused until it recovers.
    bool inputError() const;

    void levelScaleAndEmit(const InterruptIn& report, KxCore::MIXER mixer);
    void convertLevelScaleAndEmit(const InterruptIn& report, KxCore::G2_MIXER mixer);
    static quint16 volumeMapping(quint16 volume);
    static quint16 levelMapping(quint16 level);
    static void reorderByte(unsigned char* data, unsigned long size);
    static void dumpInterruptInData(const InterruptIn& data);

signals:
    void functionKey(quint8 key);
    void gestureEvent(quint8 event);
    void touchEvent(quint16 x, quint16 y);
    void knobKey(quint8 key);
    void knobValue(quint8 index, qint32 value);
    void mixerLevel(int mixer, const KxSdk::MixerLevel& left, const KxSdk::MixerLevel& right, quint16 leftOut,
                    quint16 rightOut);
    void knobPress(quint8 key, quint8 target, bool value);
    void knobRotate(quint8 key, quint8 target, qint32 value);

private:
    friend class KxCoreTestSeam;
    static void eventCallback(void* self);
    void knobCountChanged(int knob, quint16 raw);

    UsbHidDriverHidapi& m_hid;
    const KxDeviceModel& m_model;
    KxFrameAck& m_ack;
    KxMixer& m_mixer;
    KxKnobsLeds& m_knobs;
    KxG2Registers& m_g2;
    Thread* m_thread = nullptr;

    // Guards the input-error flag and its pass counter (read by the callers of
    // the frame operations).
    mutable QMutex m_mutex;
    bool m_inputErrorFlag = false;
    qint32 m_inputErrorCount = 0;

    // Event thread only: what the last report said.
    QDateTime m_eventTime;
    quint8 m_lastFunctionKeys = 0;
    quint16 m_lastTouchX = 0;
    quint16 m_lastTouchY = 0;
    quint8 m_lastGesture = 0;
    quint8 m_lastKnobPush = 0;
    quint8 m_lastKnobValue[6] = {0, 0, 0, 0, 0, 0};   // ZD77
};

} // namespace KxSdk
