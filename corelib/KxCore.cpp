/*
 * Forwards the calls of the public KxCore object to a KxCorePrivate it owns, which hands out the
 * command engine, the device control, the frame sender and the host audio. Results and error codes
 * come back unchanged. Signals travel the other way: the constructor wires those of the private
 * object to the same-named ones here, so users connect to KxCore alone. The model is the one thing
 * worked out here, from the device ID in init(), before the private object is initialised.
 */
#include "KxCore.h"

#include "KxCommandEngine.h"
#include "KxCorePrivate.h"
#include "KxDeviceControl.h"
#include "KxFrameSender.h"
#include "KxHostAudio.h"

#include <QtCore/QStringList>

namespace KxSdk {

KxCore::KxCore()
{
    d = new KxCorePrivate;
    // The string form is matched by text at run time: a signature that differs between the two
    // classes still compiles, and Qt only logs a warning and relays nothing. Argument types
    // therefore keep their KxSdk:: prefix on both sides. With the default connection type, a
    // signal emitted outside this object's thread is queued to it.
    connect(d, SIGNAL(functionKey(quint8)), this, SIGNAL(functionKey(quint8)));
    connect(d, SIGNAL(gestureEvent(quint8)), this, SIGNAL(gestureEvent(quint8)));
    connect(d, SIGNAL(touchEvent(quint16,quint16)), this, SIGNAL(touchEvent(quint16,quint16)));
    connect(d, SIGNAL(knobKey(quint8)), this, SIGNAL(knobKey(quint8)));
    connect(d, SIGNAL(knobValue(quint8,qint32)), this, SIGNAL(knobValue(quint8,qint32)));
    connect(d, SIGNAL(upgradeProgress(quint64,quint64)), this, SIGNAL(upgradeProgress(quint64,quint64)));
    connect(d, SIGNAL(upgradeStatus(int)), this, SIGNAL(upgradeStatus(int)));
    connect(d, SIGNAL(mixerLevel(int,KxSdk::MixerLevel,KxSdk::MixerLevel,quint16,quint16)), this,
            SIGNAL(mixerLevel(int,KxSdk::MixerLevel,KxSdk::MixerLevel,quint16,quint16)));
    connect(d, SIGNAL(audioFormatChanged(KxSdk::AudioFormat)), this, SIGNAL(audioFormatChanged(KxSdk::AudioFormat)));
    // Each frame's status, emitted in the render thread: a receiver in another
    // thread gets it queued, and without one no call of the GUI thread
    // follows every frame.
    connect(d, SIGNAL(renderStatus(int,qint64)), this, SIGNAL(renderStatus(int,qint64)), Qt::DirectConnection);
    connect(d, &KxCorePrivate::knobPress, this, &KxCore::knobPress);
    connect(d, &KxCorePrivate::knobRotate, this, &KxCore::knobRotate);
}

KxCore::~KxCore()
{
    // The private object gets no parent in the constructor, so it has to be deleted by hand.
    delete d;
}

KxCore::DEVICE_MODEL KxCore::modelOfDeviceId(const QString& deviceId)
{
    // "<vendor>:<product>:<serial>": only the product field decides, so that a
    // serial holding another product's digits cannot change the model.
    const QStringList parts = deviceId.split(QLatin1Char(':'));
    // Empty fields count, so an ID with an empty serial still has three parts, and a serial
    // containing colons merely adds more.
    if (parts.size() < 3)
        return MODEL_UNKNOWN;
    const QString product = parts.at(1);
    auto is = [&product](quint16 pid) {
        // Four hex digits, zero-padded and upper case: 0x0a1b would become "0A1B". The comparison
        // is case-sensitive, so an ID with lower-case hex letters matches no model.
        return product == QStringLiteral("%1").arg(pid, 4, 16, QLatin1Char('0')).toUpper();
    };
    if (is(ZdProtocol::Pid::Zd77))
        return MODEL_ZD77;
    if (is(ZdProtocol::Pid::Zd77L))
        return MODEL_ZD77L;
    if (is(ZdProtocol::Pid::Zd77G2))
        return MODEL_ZD77G2;
    return MODEL_UNKNOWN;
}

int KxCore::init(const QString& deviceId, void* hidHandle, bool flag)
{
    qCInfo(lcCore).noquote() << QStringLiteral("[SDK]") + QLatin1String(KxCorePrivate::kSdkVersion);
    // An unknown model is logged but does not stop here; d->init() still runs and its result
    // decides.
    m_model = modelOfDeviceId(deviceId);
    switch (m_model) {
    case MODEL_ZD77: qCInfo(lcCore).noquote() << "[SDK] This is ZD77"; break;
    case MODEL_ZD77L: qCInfo(lcCore).noquote() << "[SDK] This is ZD77L"; break;
    case MODEL_ZD77G2: qCInfo(lcCore).noquote() << "[SDK] This is ZD77G2"; break;
    default: qCInfo(lcCore).noquote() << "[SDK] Unknown device"; break;
    }
    return d->init(deviceId, hidHandle, flag);
}

void KxCore::getSdkVersion(QString& version) const
{
    version = QLatin1String(KxCorePrivate::kSdkVersion);
}

void KxCore::getDriverVersion(QString& version) const
{
    // For other models the caller's string is left untouched.
    if (is(MODEL_ZD77))
        d->hostAudio().getDriverVersion(version);
}

void KxCore::getDeviceModel(DEVICE_MODEL& model) const
{
    model = m_model;
}

QSize KxCore::getPanelSize() const
{
    // A constant, independent of the model and available before init().
    return QSize(800, 480);
}

int KxCore::getFirmwareVersion(FirmwareVersion& version) const
{
    return d->device().getFirmwareVersion(version);
}

int KxCore::getKnownFirmwareVersion(FirmwareVersion& version) const
{
    return d->device().knownFirmwareVersion(version);
}

int KxCore::getKnownPrimarySerialNumber(QString& serial) const
{
    return d->device().knownPrimarySerialNumber(serial);
}

int KxCore::getKnownBackLight(quint8& level, quint8& min, quint8& max) const
{
    return d->device().knownBackLight(level, min, max);
}

// These two bypass the engine's queue, so its ordering and pacing do not apply to them.
int KxCore::setFeature(unsigned char* data, unsigned long length) { return d->engine().setFeature(data, length); }
int KxCore::getFeature(unsigned char* data, unsigned long length) { return d->engine().getFeature(data, length); }

int KxCore::render(const Frame& frame) { return d->frames().render(frame); }
int KxCore::pushFrame(Frame* frame) { return d->frames().pushFrame(frame); }
int KxCore::pushFrame(const QByteArray& data, quint16 width, quint16 height, Frame::FORMAT format)
{
    return d->frames().pushFrame(data, width, height, format);
}
void KxCore::setFrameBufferSize(quint16 size) { d->frames().setFrameBufferSize(size); }
void KxCore::setTransferDelay(qint64 ns) { d->frames().setTransferDelay(ns); }

} // namespace KxSdk
