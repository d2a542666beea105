// The command engine: every command to the controller is one 64-byte feature
// report, queued here and executed one stage at a time by the render thread.

#include "KxCorePrivate.h"
#include "Thread.h"
#include "UsbHidDriverHidapi.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <cstring>

namespace KxSdk {

qint64 KxCorePrivate::monotonicMs()
{
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

bool KxCorePrivate::commandEngineRunning() const
{
    return m_renderThread && !m_renderThread->isStopping() && !m_engineStopped;
}

quint16 KxCorePrivate::commandInterDelay(const CommandData& command) const
{
    const unsigned char target = command.data[0];
    if (target == 0xFE) {
        const unsigned char opcode = command.data[3];
        return (opcode == 0x87 || opcode == 0x88 || opcode == 0xA3) ? 50 : 200;
    }
    if ((target & 0x80) && (target & 0x01))
        return command.data[1] == 0x10 ? 75 : 0;
    return 0;
}

int KxCorePrivate::commandTransaction(unsigned char* data, qint64 length, bool noWait, quint16 preDelay,
                                      quint16 postDelay) const
{
    if (!data || length < 0 || length > 64)
        return -9;

    QMutexLocker lock(&m_commandMutex);
    CommandData command;
    memcpy(command.data.data(), data, size_t(length));
    command.length = length;
    if (m_model == KxCore::MODEL_ZD77G2) {
        command.preDelay = command.readDelay = command.postDelay = 0;
    } else {
        command.preDelay = preDelay;
        command.postDelay = postDelay;
        command.readDelay = commandInterDelay(command);
    }
    command.noWait = noWait ? 1 : 0;

    if (noWait) {
        m_commandQueue.append(command);
        return 0;
    }

    // Nothing executes the queue without a render thread (unknown model, before
    // init, or during teardown): fail at once instead of waiting for ever.
    if (!commandEngineRunning()) {
        qWarning().noquote() << QStringLiteral("[SDK] no command engine running, command refused");
        return -8;
    }

    auto completion = std::make_shared<Completion>();
    command.completion = completion;
    m_commandQueue.append(command);

    ++m_waiters;
    QDeadlineTimer deadline(kCommandWaitLimitMs);
    while (!completion->done) {
        if (!m_commandDone.wait(&m_commandMutex, deadline)) {
            // Give up on this command; take it out of the queue unless it is being executed.
            for (int i = 0; i < m_commandQueue.size(); ++i) {
                if (m_commandQueue[i].completion == completion
                    && !(i == 0 && m_handlerState != Idle)) {
                    m_commandQueue.removeAt(i);
                    break;
                }
            }
            qWarning().noquote() << QStringLiteral("[SDK] command timed out");
            completion->done = true;
            completion->result = -8;
            completion->reply = command.data;
        }
    }
    if (--m_waiters == 0)
        m_waitersGone.wakeAll();
    memcpy(data, completion->reply.data(), size_t(length));
    return completion->result;
}

int KxCorePrivate::commandTransactionAsync(unsigned char* data, qint64 length, quint16 preDelay,
                                           quint16 postDelay) const
{
    return commandTransaction(data, length, true, preDelay, postDelay);
}

void KxCorePrivate::commandHandler()
{
    QMutexLocker lock(&m_commandMutex);
    const qint64 now = monotonicMs();
    const qint64 elapsed = now - m_stepTime;

    auto finish = [this]() {
        m_stepTime = monotonicMs();
        if (!m_commandQueue.isEmpty())
            m_commandQueue.removeFirst();
        if (!m_currentCommand.noWait && m_currentCommand.completion) {
            m_currentCommand.completion->done = true;
            m_currentCommand.completion->result = m_result;
            m_currentCommand.completion->reply = m_replyBuffer;
            m_commandDone.wakeAll();
        }
        m_currentCommand.completion.reset();
        m_handlerState = Idle;
    };

    auto read = [&]() {
        m_result = getCommand(m_currentCommand);
        memcpy(m_replyBuffer.data(), m_currentCommand.data.data(), size_t(m_currentCommand.length));
        if (m_result != 0) {
            finish();
            return;
        }
        if (m_currentCommand.postDelay != 0) {
            m_stepTime = monotonicMs();
            m_handlerState = WaitAfter;
            return;
        }
        finish();
    };

    auto send = [&]() {
        m_result = setCommand(m_currentCommand);
        memcpy(m_replyBuffer.data(), m_currentCommand.data.data(), size_t(m_currentCommand.length));
        if (m_result != 0) {
            finish();
            return;
        }
        if (m_currentCommand.readDelay != 0) {
            m_stepTime = monotonicMs();
            m_handlerState = WaitBeforeRead;
            return;
        }
        read();
    };

    switch (m_handlerState) {
    case Idle:
        if (m_commandQueue.isEmpty())
            return;
        m_currentCommand = m_commandQueue.first();
        m_lastCommandTime = now;
        if (m_currentCommand.preDelay != 0) {
            m_handlerState = WaitBeforeSend;
            return;
        }
        send();
        return;
    case WaitBeforeSend:
        if (elapsed < m_currentCommand.preDelay)
            return;
        send();
        return;
    case WaitBeforeRead:
        if (elapsed < m_currentCommand.readDelay)
            return;
        read();
        return;
    case WaitAfter:
        if (elapsed < m_currentCommand.postDelay)
            return;
        finish();
        return;
    default:
        m_handlerState = Idle;
        return;
    }
}

int KxCorePrivate::setCommand(CommandData& command)
{
    const QString text = printCommand(command.data);
    const qint64 now = monotonicMs();
    if (!text.contains(QLatin1String("ISP")))
        qDebug().noquote() << QStringLiteral("[SDK][1]%1 ... (%2 ms)").arg(text).arg(now - m_lastCommandTime);
    m_lastCommandTime = now;
    if (m_hid->setFeature(command.data.data(), static_cast<unsigned long>(command.length)) < 0) {
        qWarning().noquote() << QStringLiteral("[SDK] failed to set feature");
        return -8;
    }
    return 0;
}

int KxCorePrivate::getCommand(CommandData& command)
{
    const unsigned char target = command.data[0];
    if (target != 0xFE) {
        if (target & 0x02)
            nanoSecondDelay(60000);
        if (target & 0x80) {
            // A short answer is a failed read too: the buffer then holds no answer.
            const int r = m_hid->getFeature(command.data.data(), static_cast<unsigned long>(command.length));
            if (r < 0 || r != 65) {
                qWarning().noquote() << QStringLiteral("[SDK] failed to get feature");
                return -8;
            }
        }
    }
    const QString text = printCommand(command.data);
    const qint64 now = monotonicMs();
    if (!text.contains(QLatin1String("ISP")))
        qDebug().noquote() << QStringLiteral("[SDK][2]%1 ... (%2 ms)").arg(text).arg(now - m_lastCommandTime);
    m_lastCommandTime = now;
    return 0;
}

void KxCorePrivate::nanoSecondDelay(qint64 ns) const
{
    if (ns <= 0)
        return;
    QElapsedTimer t;
    t.start();
    while (t.nsecsElapsed() < ns) {
    }
}

int KxCorePrivate::setFeature(unsigned char* data, unsigned long length)
{
    return m_hid->setFeature(data, length) < 0 ? -8 : 0;
}

int KxCorePrivate::getFeature(unsigned char* data, unsigned long length)
{
    return m_hid->getFeature(data, length) < 0 ? -8 : 0;
}

QString KxCorePrivate::printCommand(FeatureData& data) const
{
    auto hex = [](unsigned char v) { return QStringLiteral("0x%1").arg(v, 2, 16, QLatin1Char('0')); };
    const unsigned char target = data[0];
    if (target == 0xFE)
        return QStringLiteral("[MCORE] ") + hex(data[3]);
    if (target & 0x01) {
        QString s = (target & 0x80) ? QStringLiteral("[MCU] r ") : QStringLiteral("[MCU] w ");
        s += hex(data[1]);
        if (data[1] == 0x10 || data[1] == 0x11)
            s += QLatin1Char(' ') + hex(data[2]);
        return s;
    }
    if (target & 0x02)
        return ((target & 0x80) ? QStringLiteral("[ISP] r ") : QStringLiteral("[ISP] w ")) + hex(data[1]);
    return QStringLiteral("unknown command");
}

void KxCorePrivate::dumpHexString(QString& out, unsigned char* data, unsigned long size)
{
    if (!data)
        return;
    for (unsigned long i = 0; i < size; ++i) {
        if (i > 0 && i % 16 == 0)
            out += QLatin1Char('\n');
        out += QStringLiteral("%1 ").arg(data[i], 2, 16, QLatin1Char('0'));
    }
}

void KxCorePrivate::dumpInterruptInData(InterruptIn& data) const
{
    QString s;
    for (unsigned char b : data)
        s += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0'));
    qDebug().noquote() << QStringLiteral("[SDK]") + s;
}

void KxCorePrivate::dumpFeatureData(FeatureData& data) const
{
    QString s;
    for (unsigned char b : data)
        s += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0'));
    qDebug().noquote() << QStringLiteral("[SDK] ") + s;
}

// ---------------------------------------------------------------- register reads

int KxCorePrivate::readRegister(quint8 bank, quint8 reg, quint8 length, FeatureData& answer) const
{
    answer.fill(0);
    answer[0] = 0x81;
    answer[1] = bank;
    answer[2] = reg;
    answer[3] = length;
    return commandTransaction(answer.data(), 64, false, 0, 0);
}

namespace {
int readByte(const KxCorePrivate* d, quint8 bank, quint8 reg, quint8& value)
{
    FeatureData a;
    const int r = d->readRegister(bank, reg, 1, a);
    if (r == 0)
        value = a[4];
    return r;
}

int readWord(const KxCorePrivate* d, quint8 reg, quint16& value)
{
    FeatureData a;
    const int r = d->readRegister(0x10, reg, 2, a);
    if (r == 0)
        value = quint16(a[4] | (a[5] << 8));
    return r;
}
} // namespace

int KxCorePrivate::getConfigure1Internal(quint8& value) { return readByte(this, 0x10, 0x1E, value); }
int KxCorePrivate::getMicConfigInternal(quint8& value) { return readByte(this, 0x10, 0x20, value); }
int KxCorePrivate::getLineOutVolumeInternal(quint8& value) { return readByte(this, 0x10, 0x3D, value); }
int KxCorePrivate::getSpeakerVolumeInternal(quint8& value) { return readByte(this, 0x10, 0x3C, value); }

int KxCorePrivate::getKnobControlInternal(KxCore::MIXER_MIC& mixer, KxCore::MIXER_MIC_SYNC& sync)
{
    quint8 v = 0;
    const int r = readByte(this, 0x10, 0x22, v);
    if (r == 0) {
        mixer = KxCore::MIXER_MIC(v & 0x0F);
        sync = KxCore::MIXER_MIC_SYNC(v >> 4);
    }
    return r;
}

int KxCorePrivate::getKnobControlInternal(KxCore::MIXER& mixer, bool& both)
{
    quint8 v = 0;
    const int r = readByte(this, 0x10, 0x21, v);
    if (r == 0) {
        mixer = KxCore::MIXER(v & 0x7F);
        both = (v & 0x80) != 0;
    }
    return r;
}

int KxCorePrivate::getKnobValueInternal(KxCore::KNOB knob, quint16& value) { return readWord(this, quint8(0x40 + 2 * knob), value); }
int KxCorePrivate::getKnobStepInternal(KxCore::KNOB knob, quint16& value) { return readWord(this, quint8(0x4E + 2 * knob), value); }
int KxCorePrivate::getKnobMaxInternal(KxCore::KNOB knob, quint16& value) { return readWord(this, quint8(0x5C + 2 * knob), value); }

int KxCorePrivate::getMixerVolumeInternal(KxCore::MIXER mixer, MixerVolume& volume)
{
    if (mixer < 0 || mixer > 2)
        return -9;
    FeatureData a;
    const int r = readRegister(0x10, quint8(0x27 + 7 * mixer), 7, a);
    if (r != 0)
        return r;
    for (int i = 0; i < 3; ++i) {
        volume.volume[i] = a[7 + i];
        volume.volume[3 + i] = a[4 + i];
    }
    return 0;
}

int KxCorePrivate::getMixerMuteInternal(KxCore::MIXER mixer, MixerMute& mute)
{
    if (mixer < 0 || mixer > 2)
        return -9;
    quint8 v = 0;
    const int r = readByte(this, 0x10, quint8(0x11 + mixer), v);
    if (r != 0)
        return r;
    // Record positions 3, 4, 5, 0, 1, 2 take bits 0..5.
    static const int pos[6] = {3, 4, 5, 0, 1, 2};
    for (int bit = 0; bit < 6; ++bit)
        mute.mute[pos[bit]] = (v >> bit) & 1;
    return 0;
}

int KxCorePrivate::getG2ChannelSettingInternal(int n)
{
    FeatureData a;
    const int r = readRegister(0x11, 0x01, 1, a);
    if (r != 0)
        return r;
    const quint32 bits = quint32(a[4]) | (quint32(a[5]) << 8) | (quint32(a[6]) << 16) | (quint32(a[7]) << 24);
    QMutexLocker l(&m_cacheMutex);
    for (int i = 0; i < n && i < 6; ++i)
        m_g2.channelSetting[0][i] = (bits >> i) & 1;
    return 0;
}

int KxCorePrivate::getG2MicModeInternal(qint32& mode)
{
    quint8 v = 0;
    const int r = readByte(this, 0x11, 0x02, v);
    if (r == 0) {
        QMutexLocker l(&m_cacheMutex);
        m_g2.micMode = v;
        mode = v;
    }
    return r;
}

int KxCorePrivate::getG2MixerRoutingInternel(int rows, int columns)
{
    FeatureData a;
    const int r = readRegister(0x11, 0x03, 9, a);
    if (r != 0)
        return r;
    QMutexLocker l(&m_cacheMutex);
    for (int row = 0; row < rows && row < 6; ++row)
        for (int c = 0; c < columns && c < 9; ++c)
            m_g2.routing[0][row][c] = (a[4 + c] >> row) & 1;
    return 0;
}

int KxCorePrivate::getG2MixerVolumeInternel(int rows, int columns)
{
    FeatureData a;
    const int r = readRegister(0x11, 0x0C, 54, a);
    if (r != 0)
        return r;
    QMutexLocker l(&m_cacheMutex);
    for (int row = 0; row < rows && row < 6; ++row)
        for (int c = 0; c < columns && c < 9; ++c) {
            const int index = 6 * c + row;
            m_g2.mixerVolume[0][row][c] = index < 54 ? a[4 + index] : 0;
        }
    return 0;
}

int KxCorePrivate::getG2PhoneOutSourceInternel(qint32& source)
{
    quint8 v = 0;
    const int r = readByte(this, 0x11, 0x42, v);
    if (r == 0) {
        QMutexLocker l(&m_cacheMutex);
        m_g2.phoneOutSource = v;
        source = v;
    }
    return r;
}

int KxCorePrivate::getG2LineOutSourceInternel(qint32& source)
{
    quint8 v = 0;
    const int r = readByte(this, 0x11, 0x43, v);
    if (r == 0) {
        QMutexLocker l(&m_cacheMutex);
        m_g2.lineOutSource = v;
        source = v;
    }
    return r;
}

int KxCorePrivate::getG2OutputVolumeInternal(int n)
{
    FeatureData a;
    const int r = readRegister(0x11, 0x44, 8, a);
    if (r != 0)
        return r;
    QMutexLocker l(&m_cacheMutex);
    for (int i = 0; i < n && i < 8; ++i)
        m_g2.outputVolume[0][i] = a[4 + i];
    return 0;
}

int KxCorePrivate::getPgaConfigInternal(unsigned char* out, int n)
{
    if (!out)
        return -9;
    FeatureData a;
    const int r = readRegister(0x11, 0x64, 4, a);
    if (r != 0)
        return r;
    for (int i = 0; i < n && i < 4; ++i)
        out[i] = a[4 + i];
    return 0;
}

} // namespace KxSdk
