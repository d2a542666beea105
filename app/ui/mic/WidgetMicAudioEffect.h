#pragma once
// The "Microphone Effects" panel of the ZD77 DSP page: a title bar, a row of
// five checkable tabs (ids as AudioMixer::MicCoreType) and the five effect
// editors stacked in one container, one shown at a time. It hands the
// editors the page's effect data and raises every editor event again,
// unchanged, with itself as sender. It keeps no effect values of its own.

#include "records/AudioMixerRecords.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class QButtonGroup;
class Ui_WidgetMicAudioEffect;
class WidgetMicCompressor;
class WidgetMicEcho;
class WidgetMicEqualizer;
class WidgetMicNoiseGate;
class WidgetMicReverb;

class WidgetMicAudioEffect : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetMicAudioEffect(QWidget* parent = nullptr);
    ~WidgetMicAudioEffect() override;

    void setupMicCoreData(AudioMixer::MicCoreData data);
    void updateMicCoreData(bool on, AudioMixer::MicCoreType type, int preset);
    void resetNoiseGateData(AudioMixer::MicNoiseGate data);
    void resetCompressorData(AudioMixer::MicCompressor data);
    void resetEchoData(AudioMixer::MicEcho data);
    void resetReverbData(AudioMixer::MicReverb data);
    void resetEqData(AudioMixer::MicEQ data);
    void setMicCorePage(AudioMixer::MicCoreType type);

    WidgetMicNoiseGate* noiseGate() const { return m_noiseGate; }
    WidgetMicCompressor* compressor() const { return m_compressor; }
    WidgetMicEqualizer* equalizer() const { return m_equalizer; }
    WidgetMicEcho* echo() const { return m_echo; }
    WidgetMicReverb* reverb() const { return m_reverb; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

public slots:
    void eventReceived(QObject* sender, int eventId, const QVariant& data);
    void onMicCoreClicked(int id);

private:
    void initUi();
    QWidget* editor(int id) const;

    Ui_WidgetMicAudioEffect* m_ui;
    QButtonGroup* m_tabs = nullptr;
    WidgetMicNoiseGate* m_noiseGate;
    WidgetMicCompressor* m_compressor;
    WidgetMicEqualizer* m_equalizer;
    WidgetMicEcho* m_echo;
    WidgetMicReverb* m_reverb;
};
