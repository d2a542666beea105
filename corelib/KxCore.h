#pragma once
// The public device object: one per opened controller. It forwards every
// operation to its private object, refuses operations the connected model does
// not have (-11), and re-emits the private object's signals.
//
// Every operation returns 0 on success or a negative code: -1 a refused
// transport call, -2 no such controller, -3 worker threads missing, -8 a feature
// report could not be written or read (or the input channel is in error), -9 a
// bad argument, -10 the HID driver could not be initialised, -11 the model lacks
// the operation, -14 no audio device, -18 a panel frame above 200000 bytes,
// -21 JPEG compression failed, -22 a panel output report could not be written.

#include "KxTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>

namespace KxSdk {

class KxCorePrivate;

class ZD77CORE_EXPORT KxCore : public QObject
{
    Q_OBJECT
public:
    enum DEVICE_MODEL : qint32 { MODEL_UNKNOWN = 0, MODEL_ZD77 = 1, MODEL_ZD77L = 2, MODEL_ZD77G2 = 3 };
    enum KNOB : qint32 { KNOB_0 = 0, KNOB_1, KNOB_2, KNOB_3, KNOB_4, KNOB_5 };
    enum MIXER : qint32 { MIXER_0 = 0, MIXER_1, MIXER_2 };
    enum MIXER_CHANNEL : qint32 { MIXER_CHANNEL_0 = 0, MIXER_CHANNEL_1, MIXER_CHANNEL_2, MIXER_CHANNEL_3,
                                  MIXER_CHANNEL_4, MIXER_CHANNEL_5 };
    enum MIXER_MIC : qint32 { MIXER_MIC_0 = 0, MIXER_MIC_1, MIXER_MIC_2 };
    enum MIXER_MIC_SYNC : qint32 { MIXER_MIC_SYNC_NONE = 0, MIXER_MIC_SYNC_BOTH = 1, MIXER_MIC_SYNC_0 = 2,
                                   MIXER_MIC_SYNC_1 = 3 };
    // ZD77G2: mixers 0-5; channels 0-8 of a mixer (0-2 the device's inputs, 3-8 USB audio channels 0-5);
    // knobs 0-5; a knob's assignment: 16 + c mixer channel c, 32 + o output o, 48 nothing.
    enum G2_MIXER : qint32 { G2_MIXER_0 = 0, G2_MIXER_1, G2_MIXER_2, G2_MIXER_3, G2_MIXER_4, G2_MIXER_5 };
    enum G2_MIXER_CHANNEL : qint32 { G2_MIXER_CHANNEL_0 = 0, G2_MIXER_CHANNEL_1, G2_MIXER_CHANNEL_2,
                                     G2_MIXER_CHANNEL_3, G2_MIXER_CHANNEL_4, G2_MIXER_CHANNEL_5,
                                     G2_MIXER_CHANNEL_6, G2_MIXER_CHANNEL_7, G2_MIXER_CHANNEL_8 };
    enum G2_KNOB : qint32 { G2_KNOB_0 = 0, G2_KNOB_1, G2_KNOB_2, G2_KNOB_3, G2_KNOB_4, G2_KNOB_5 };
    enum G2_KNOB_CONTROL : qint32 { G2_KNOB_CONTROL_CHANNEL = 0x10, G2_KNOB_CONTROL_OUTPUT = 0x20,
                                    G2_KNOB_CONTROL_NONE = 0x30 };

    KxCore();
    ~KxCore() override;

    // Model of a device id, decided from its product-id field.
    static DEVICE_MODEL modelOfDeviceId(const QString& deviceId);

    // ---- identity and lifecycle
    int init(const QString& deviceId, void* hidHandle, bool flag);
    void getSdkVersion(QString& version) const;
    void getDriverVersion(QString& version) const;
    void getDeviceModel(DEVICE_MODEL& model) const;
    QSize getPanelSize() const;
    int getFirmwareVersion(FirmwareVersion& version) const;

    // ---- raw feature reports (outside the command queue)
    int setFeature(unsigned char* data, unsigned long length);
    int getFeature(unsigned char* data, unsigned long length);

    // ---- panel frames
    int render(const Frame& frame);
    int pushFrame(Frame* frame);
    int pushFrame(const QByteArray& data, quint16 width, quint16 height, Frame::FORMAT format);
    void setFrameBufferSize(quint16 size);
    void setTransferDelay(qint64 ns);

    // ---- panel and power

    // ---- microphone

    // ---- device-control switches

    // ---- mixer and routing

    // ---- microphone effects

    // ---- knobs and LEDs

    // ---- serial numbers
    int setPrimarySerialNumber(const QString& serial);
    int getPrimarySerialNumber(QString& serial) const;
    int setSecondarySerialNumber(const QString& serial);
    int getSecondarySerialNumber(QString& serial) const;
    int saveToFlash() const;

    // ---- firmware upgrade
    int setN9h26UpgradeFile(const QString& path, bool force);
    int setNuc100UpgradeFile(const QString& path, bool force);
    int setXmosUpgradeFile(const QString& path, bool force);
    int setTouchUpgradeFile(const QString& path, bool force);
    int upgradeFirmware(const FirmwareVersion& version);
    int setProjectVersion(const FirmwareVersion& version);

    // ---- ZD77G2 settings

    // ---- audio formats
    int getAudioFormats(QList<KxSdk::AudioFormat>& formats) const;
    int getAudioFormat(KxSdk::AudioFormat& format) const;
    int setAudioFormat(const KxSdk::AudioFormat& format);


signals:
    void functionKey(quint8 key);
    void gestureEvent(quint8 event);
    void touchEvent(quint16 x, quint16 y);
    void knobKey(quint8 key);
    void knobValue(quint8 index, qint32 value);
    void upgradeProgress(quint64 current, quint64 total);
    void upgradeStatus(int error);
    void mixerLevel(int mixer, const KxSdk::MixerLevel& left, const KxSdk::MixerLevel& right, quint16 leftOut,
                    quint16 rightOut);
    void audioFormatChanged(const KxSdk::AudioFormat& format);
    void renderStatus(int error, qint64 transferTime);
    void knobPress(quint8 key, quint8 target, bool value);
    void knobRotate(quint8 key, quint8 target, qint32 value);

private:
    bool is(DEVICE_MODEL model) const { return m_model == model; }

    DEVICE_MODEL m_model = MODEL_UNKNOWN;
    KxCorePrivate* d = nullptr;
};

} // namespace KxSdk
