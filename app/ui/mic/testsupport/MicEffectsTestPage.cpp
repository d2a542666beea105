#include "ui/mic/testsupport/MicEffectsTestPage.h"

#include "ui/mic/WidgetMicCompressor.h"
#include "ui/mic/WidgetMicEcho.h"
#include "ui/mic/WidgetMicNoiseGate.h"

#include <QtWidgets/QHBoxLayout>

MicEffectsTestPage::MicEffectsTestPage(QWidget* parent)
    : QWidget(parent), m_noiseGate(new WidgetMicNoiseGate(this)), m_compressor(new WidgetMicCompressor(this)),
      m_echo(new WidgetMicEcho(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_noiseGate);
    row->addWidget(m_compressor);
    row->addWidget(m_echo);
    connect(m_noiseGate, &WidgetMicNoiseGate::eventDidDispatch, this, &MicEffectsTestPage::eventReceived);
    connect(m_compressor, &WidgetMicCompressor::eventDidDispatch, this, &MicEffectsTestPage::eventReceived);
    connect(m_echo, &WidgetMicEcho::eventDidDispatch, this, &MicEffectsTestPage::eventReceived);
}

void MicEffectsTestPage::eventReceived(QObject*, int eventId, const QVariant& data)
{
    emit eventDidDispatch(this, eventId, data);
}

void MicEffectsTestPage::setFolderGetter(std::function<void(QString&)>)
{
    calls << QStringLiteral("setFolderGetter");
}

void MicEffectsTestPage::setupMicDspProfiles(QList<AudioMixer::MicDspProfiles>, int)
{
    calls << QStringLiteral("setupMicDspProfiles");
}

void MicEffectsTestPage::updateDspProfile(const QString&)
{
    calls << QStringLiteral("updateDspProfile");
}

void MicEffectsTestPage::getMicTypeAndGain(QString& micType, int& gain)
{
    micType.clear();
    gain = 0;
}

void MicEffectsTestPage::setupMicDspData(AudioMixer::MicDspData)
{
    calls << QStringLiteral("setupMicDspData");
}

void MicEffectsTestPage::setupMicCoreData(AudioMixer::MicCoreData data)
{
    calls << QStringLiteral("setupMicCoreData");
    m_noiseGate->setupNoiseGate(data.noiseGate);
    m_compressor->setupCompressor(data.compressor);
    m_echo->setupEcho(data.echo);
}

void MicEffectsTestPage::updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int)
{
    calls << QStringLiteral("updateMicCoreData");
    switch (type) {
    case AudioMixer::MIC_CORE_NOISE_GATE: m_noiseGate->updateNoiseGateEnable(enable); break;
    case AudioMixer::MIC_CORE_COMPRESSOR: m_compressor->updateCompressorEnable(enable); break;
    case AudioMixer::MIC_CORE_ECHO: m_echo->updateEchoEnable(enable); break;
    default: break;
    }
}

void MicEffectsTestPage::resetNoiseGateData(AudioMixer::MicNoiseGate data)
{
    calls << QStringLiteral("resetNoiseGateData");
    m_noiseGate->setupNoiseGate(data);
}

void MicEffectsTestPage::resetCompressorData(AudioMixer::MicCompressor data)
{
    calls << QStringLiteral("resetCompressorData");
    m_compressor->setupCompressor(data);
}

void MicEffectsTestPage::resetEchoData(AudioMixer::MicEcho data)
{
    calls << QStringLiteral("resetEchoData");
    m_echo->setupEcho(data);
}

void MicEffectsTestPage::resetReverbData(AudioMixer::MicReverb)
{
    calls << QStringLiteral("resetReverbData");
}

void MicEffectsTestPage::resetEqData(AudioMixer::MicEQ)
{
    calls << QStringLiteral("resetEqData");
}
