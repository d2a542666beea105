#pragma once
// The ZD77's microphone side: the USB audio formats and sample rate, the
// microphone type (phantom power), the two microphone gains and the level
// reports. Formats, type and level reports go to the core directly; the gains
// are debounced for 300 ms and leave as task 7 ([attenuation, preamp]) of the
// device task thread.
//
// While a firmware upgrade runs, or without a core, every operation is false.

#include "device/KxBasicPart.h"
#include "records/AudioMixerRecords.h"

#include "KxTypes.h"
#include "OrvUserMark.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

class QTimer;

class KxMicInterface : public KxBasicPart
{
    Q_OBJECT
public:
    static constexpr int kGainDelayMs = 300;

    KxMicInterface(KxSdk::KxCore* core, KxDeviceInterface* device);
    ~KxMicInterface() override;

    bool init();
    // Stops the gain timer; a gain change still waiting is dropped.
    void uninit();

    bool getAudioFormats(QList<KxSdk::AudioFormat>& formats) const;
    // False for a null format.
    bool setSampleRate(const KxSdk::AudioFormat* format);
    bool getSampleRate(KxSdk::AudioFormat* format);
    // Phantom power for type 1 (XLR +48V) only.
    bool setMicType(AudioMixer::MicType type);
    // Keeps both gains; they leave 300 ms after the last change.
    bool setPGAGain(int attenuation, int preamp);
    bool setMixerLevelEnable(bool enable);

signals:
    void deviceTask(QObject* sender, int id, const QVariant& value);

public slots:
    void onSendMicGainTask();

private:
    bool refused() const;
    static bool logged(int code, const char* tag);

    int m_attenuationGain = 0;
    int m_preampGain = 0;
    QTimer* m_gainTimer = nullptr;
    OrvUserMark::Held m_gainMark; // the pending gains are a user's
};
