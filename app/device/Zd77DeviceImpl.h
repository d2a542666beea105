#pragma once
// The ZD77's device object (type 1): besides what every model has (touch panel,
// knobs and LEDs), it owns the function keys (four), the microphone effects
// and the microphone, and turns their press events
// and the hardware mixer's level reports into bus events, and its firmware
// package carries the audio-processor image.

#include "device/KxDeviceInterface.h"

class KxAudioEffectInterface;
class KxButtonInterface;
class KxMicInterface;
namespace KxSdk {
struct MixerLevel;
}

class Zd77DeviceImpl : public KxDeviceInterface
{
    Q_OBJECT
public:
    explicit Zd77DeviceImpl(QObject* parent = nullptr);
    ~Zd77DeviceImpl() override;

    bool init(KxSdk::KxCore* core) override;
    void uninit() override;
    // "1.0.2.5 ( 21042918 / 01020304 / 00010009 / 1a / 57 )": project version,
    // N9H26, MCU and XMOS numbers, touch version and touch vendor.
    bool getFirmwareVersion(QString& text) const override;
    bool upgradeFirmware(const QString& packagePath, bool withTouch, QString touchVendorId) override;

    // The function keys; null before init and after uninit.
    KxButtonInterface* getButtonInterface() const;
    // The microphone effects and the microphone; null before init and after uninit.
    KxAudioEffectInterface* getAudioEffectInterface() const;
    KxMicInterface* getKxMicInterface() const;

public slots:
    void onButtonEvent(int id, ClickableButton::Event event);
    // One mixer event list: slot Deck the mixer, Levels the per-channel floor
    // mean of both sides, OutputLevel the floor mean of the two outputs.
    void onMixerLevel(int mixer, const KxSdk::MixerLevel& left, const KxSdk::MixerLevel& right, quint16 leftOut,
                      quint16 rightOut);

private:
    KxButtonInterface* m_pButtonInterface = nullptr;  // owned, from init to uninit
    KxAudioEffectInterface* m_pAudioEffectInterface = nullptr;  // owned, from init to uninit
    KxMicInterface* m_pKxMicInterface = nullptr;                // owned, from init to uninit
};
