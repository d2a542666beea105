#pragma once
// A stand-in of the ZD77 DSP page for tests, screenshots and the benchmark:
// it hosts the real effect chain panel with its five editors, hands it the
// facade's effect calls (setupMicCoreData, the reset calls and
// updateMicCoreData) and raises its events again with itself as sender, as
// the page does. The other calls of the page are counted only.
//
// Replaced by the real page of "DSP page, microphone icon builder and picture
// helpers".

#include "ui/UiPages.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class WidgetMicAudioEffect;
class WidgetMicCompressor;
class WidgetMicEcho;
class WidgetMicEqualizer;
class WidgetMicNoiseGate;
class WidgetMicReverb;

class MicEffectsTestPage : public QWidget, public IDspPage
{
    Q_OBJECT

public:
    explicit MicEffectsTestPage(QWidget* parent = nullptr);

    WidgetMicAudioEffect* panel() const { return m_panel; }
    WidgetMicNoiseGate* noiseGate() const;
    WidgetMicCompressor* compressor() const;
    WidgetMicEqualizer* equalizer() const;
    WidgetMicEcho* echo() const;
    WidgetMicReverb* reverb() const;

    // The page calls received, by name, in order.
    QStringList calls;

    void setFolderGetter(std::function<void(QString&)> getter) override;
    void setPopupFactory(UiPopupFactory* factory) override;
    void setupMicDspProfiles(QList<AudioMixer::MicDspProfiles> list, int index) override;
    void updateDspProfile(const QString& id) override;
    void getMicTypeAndGain(QString& micType, int& gain) override;
    void setupMicDspData(AudioMixer::MicDspData data) override;
    void setupMicCoreData(AudioMixer::MicCoreData data) override;
    void updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int value) override;
    void resetNoiseGateData(AudioMixer::MicNoiseGate data) override;
    void resetCompressorData(AudioMixer::MicCompressor data) override;
    void resetEchoData(AudioMixer::MicEcho data) override;
    void resetReverbData(AudioMixer::MicReverb data) override;
    void resetEqData(AudioMixer::MicEQ data) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void eventReceived(QObject* sender, int eventId, const QVariant& data);

private:
    WidgetMicAudioEffect* m_panel;
};
