#pragma once
// A stand-in of the ZD77 DSP page for tests, screenshots and the benchmark:
// it hosts the real compressor, echo and noise-gate editors side by side,
// fills them from the facade's calls (setupMicCoreData, the reset calls and
// updateMicCoreData for their effects) and raises their events again with
// itself as sender, as the page and its effect chain panel do. The other
// calls of the page are counted only.
//
// Replaced by the real page of "DSP page, microphone icon builder and picture
// helpers" with the panel of "Equaliser and reverb editors and the effect
// chain panel".

#include "ui/UiPages.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class WidgetMicCompressor;
class WidgetMicEcho;
class WidgetMicNoiseGate;

class MicEffectsTestPage : public QWidget, public IDspPage
{
    Q_OBJECT

public:
    explicit MicEffectsTestPage(QWidget* parent = nullptr);

    WidgetMicNoiseGate* noiseGate() const { return m_noiseGate; }
    WidgetMicCompressor* compressor() const { return m_compressor; }
    WidgetMicEcho* echo() const { return m_echo; }

    // The page calls received, by name, in order.
    QStringList calls;

    void setFolderGetter(std::function<void(QString&)> getter) override;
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
    WidgetMicNoiseGate* m_noiseGate;
    WidgetMicCompressor* m_compressor;
    WidgetMicEcho* m_echo;
};
