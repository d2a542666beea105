/*
 * Passes calls down to the effect panel and events back up. Each page call except
 * getMicTypeAndGain() first appends its own name to `calls`; the core data and reset calls then go
 * on to the panel, and the rest end there. Tests can therefore check both the order of calls and
 * the panel's reaction to them.
 */
#include "ui/mic/testsupport/MicEffectsTestPage.h"

#include "ui/mic/WidgetMicAudioEffect.h"

#include <QtWidgets/QHBoxLayout>

// The panel is a child of the page, which deletes it. With zero margins it fills the whole page.
MicEffectsTestPage::MicEffectsTestPage(QWidget* parent) : QWidget(parent), m_panel(new WidgetMicAudioEffect(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_panel);
    connect(m_panel, &WidgetMicAudioEffect::eventDidDispatch, this, &MicEffectsTestPage::eventReceived);
}

// The five editor getters ask the panel each time, so the page holds no editor pointers of its
// own.
WidgetMicNoiseGate* MicEffectsTestPage::noiseGate() const
{
    return m_panel->noiseGate();
}
WidgetMicCompressor* MicEffectsTestPage::compressor() const
{
    return m_panel->compressor();
}
WidgetMicEqualizer* MicEffectsTestPage::equalizer() const
{
    return m_panel->equalizer();
}
WidgetMicEcho* MicEffectsTestPage::echo() const
{
    return m_panel->echo();
}
WidgetMicReverb* MicEffectsTestPage::reverb() const
{
    return m_panel->reverb();
}

// The original sender is dropped and the page put in its place; id and data pass through
// unchanged.
void MicEffectsTestPage::eventReceived(QObject*, int eventId, const QVariant& data)
{
    emit eventDidDispatch(this, eventId, data);
}

void MicEffectsTestPage::setFolderGetter(std::function<void(QString&)>)
{
    calls << QStringLiteral("setFolderGetter");
}

void MicEffectsTestPage::setPopupFactory(UiPopupFactory*)
{
    calls << QStringLiteral("setPopupFactory");
}

void MicEffectsTestPage::setupMicDspProfiles(QList<AudioMixer::MicDspProfiles>, int)
{
    calls << QStringLiteral("setupMicDspProfiles");
}

void MicEffectsTestPage::updateDspProfile(const QString&)
{
    calls << QStringLiteral("updateDspProfile");
}

// Leaves no entry in `calls`. Both outputs are written, so a caller never reads stale values.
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
    // Recorded before the panel acts, so the name is already in `calls` when the panel raises an
    // event in response. The same order holds in the calls below.
    calls << QStringLiteral("setupMicCoreData");
    m_panel->setupMicCoreData(std::move(data));
}

void MicEffectsTestPage::updateMicCoreData(bool enable, AudioMixer::MicCoreType type, int value)
{
    calls << QStringLiteral("updateMicCoreData");
    m_panel->updateMicCoreData(enable, type, value);
}

void MicEffectsTestPage::resetNoiseGateData(AudioMixer::MicNoiseGate data)
{
    calls << QStringLiteral("resetNoiseGateData");
    m_panel->resetNoiseGateData(std::move(data));
}

void MicEffectsTestPage::resetCompressorData(AudioMixer::MicCompressor data)
{
    calls << QStringLiteral("resetCompressorData");
    m_panel->resetCompressorData(std::move(data));
}

void MicEffectsTestPage::resetEchoData(AudioMixer::MicEcho data)
{
    calls << QStringLiteral("resetEchoData");
    m_panel->resetEchoData(std::move(data));
}

void MicEffectsTestPage::resetReverbData(AudioMixer::MicReverb data)
{
    calls << QStringLiteral("resetReverbData");
    m_panel->resetReverbData(std::move(data));
}

void MicEffectsTestPage::resetEqData(AudioMixer::MicEQ data)
{
    calls << QStringLiteral("resetEqData");
    m_panel->resetEqData(std::move(data));
}
