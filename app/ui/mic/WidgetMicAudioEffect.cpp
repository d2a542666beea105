/*
 * Hosts the five effect editors and passes data down and events up. Tabs and setMicCorePage both
 * lead to onMicCoreClicked, which swaps the visible editor. Effect records go straight to the
 * matching editor, and what the editors raise comes back through eventReceived. The tab ids, the
 * editor() lookup and the hide loop all rest on the same MicCoreType values.
 */
#include "ui/mic/WidgetMicAudioEffect.h"

#include "ui/mic/WidgetMicCompressor.h"
#include "ui/mic/WidgetMicEcho.h"
#include "ui/mic/WidgetMicEqualizer.h"
#include "ui/mic/WidgetMicNoiseGate.h"
#include "ui/mic/WidgetMicReverb.h"

#include "ui_WidgetMicAudioEffect.h"

#include <QtWidgets/QButtonGroup>

namespace {

// Works for any editor class with a matching eventDidDispatch signal. The container becomes the
// parent and so owns the editor, which is why the destructor does not delete it.
template <typename Editor>
Editor* makeEditor(QWidget* container, WidgetMicAudioEffect* panel)
{
    auto* editor = new Editor(container);
    QObject::connect(editor, &Editor::eventDidDispatch, panel, &WidgetMicAudioEffect::eventReceived);
    return editor;
}

// The preset index a profile's list holds in its first entry, 0 when empty.
template <typename Record>
int selectedPreset(const QList<Record>& list)
{
    return list.isEmpty() ? 0 : list.first().presetIndex;
}

} // namespace

WidgetMicAudioEffect::WidgetMicAudioEffect(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetMicAudioEffect)
{
    m_ui->setupUi(this);
    QWidget* box = m_ui->widgetAudioEffect;
    // A later sibling lies above an earlier one, so the noise gate, made first, has to be raised
    // over the other four below.
    m_noiseGate = makeEditor<WidgetMicNoiseGate>(box, this);
    m_compressor = makeEditor<WidgetMicCompressor>(box, this);
    m_equalizer = makeEditor<WidgetMicEqualizer>(box, this);
    m_echo = makeEditor<WidgetMicEcho>(box, this);
    m_reverb = makeEditor<WidgetMicReverb>(box, this);
    static_cast<QWidget*>(m_noiseGate)->raise();  // the editors hide raise() with their own
    m_noiseGate->show();
    initUi();
}

WidgetMicAudioEffect::~WidgetMicAudioEffect()
{
    delete m_ui;
}

void WidgetMicAudioEffect::initUi()
{
    m_tabs = new QButtonGroup(this);
    m_tabs->setExclusive(true);
    // The ids count up from the noise gate, so the button order here has to follow the enum's
    // order with no gaps. Otherwise a tab would open another effect's editor.
    int id = AudioMixer::MIC_CORE_NOISE_GATE;
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(m_ui->btnNoiseGate), static_cast<QAbstractButton*>(m_ui->btnCompressor),
          static_cast<QAbstractButton*>(m_ui->btnEq), static_cast<QAbstractButton*>(m_ui->btnEcho),
          static_cast<QAbstractButton*>(m_ui->btnReverb)})
        m_tabs->addButton(b, id++);
    connect(m_tabs, &QButtonGroup::idClicked, this, &WidgetMicAudioEffect::onMicCoreClicked);
}

QWidget* WidgetMicAudioEffect::editor(int id) const
{
    switch (id) {
    case AudioMixer::MIC_CORE_NOISE_GATE: return m_noiseGate;
    case AudioMixer::MIC_CORE_COMPRESSOR: return m_compressor;
    case AudioMixer::MIC_CORE_EQUALIZER: return m_equalizer;
    case AudioMixer::MIC_CORE_ECHO: return m_echo;
    case AudioMixer::MIC_CORE_REVERB: return m_reverb;
    default: return nullptr;
    }
}

void WidgetMicAudioEffect::onMicCoreClicked(int id)
{
    // Calls hide() without a null test, so editor() needs a case for each id between the noise
    // gate and the reverb.
    for (int i = AudioMixer::MIC_CORE_NOISE_GATE; i <= AudioMixer::MIC_CORE_REVERB; ++i)
        editor(i)->hide();
    // An id without an editor leaves all five hidden.
    if (QWidget* shown = editor(id)) {
        shown->raise();
        shown->show();
    }
}

void WidgetMicAudioEffect::setMicCorePage(AudioMixer::MicCoreType type)
{
    QAbstractButton* tab = m_tabs->button(type);
    if (!tab)
        return;
    // setChecked does not emit idClicked, so the page switch has to be called by hand. An unknown
    // type has already returned with tab and page unchanged.
    tab->setChecked(true);
    onMicCoreClicked(type);
}

void WidgetMicAudioEffect::eventReceived(QObject*, int eventId, const QVariant& data)
{
    emit eventDidDispatch(this, eventId, data);
}

// Filling can raise events: the compressor's setup sends its enable event, which this panel passes
// on before the call returns.
void WidgetMicAudioEffect::setupMicCoreData(AudioMixer::MicCoreData data)
{
    m_noiseGate->setupNoiseGate(data.noiseGate);
    m_compressor->setupCompressor(data.compressor);
    m_echo->setupEcho(data.echo);
    // Read in a statement of its own, before the list is moved away; inside the call the order of
    // the two arguments would not be fixed. An empty list passes preset 0.
    const int reverbPreset = selectedPreset(data.reverbs);
    m_reverb->setupReverb(std::move(data.reverbs), reverbPreset);
    const int eqPreset = selectedPreset(data.equalizers);
    m_equalizer->setupEq(std::move(data.equalizers), eqPreset);
}

void WidgetMicAudioEffect::updateMicCoreData(bool on, AudioMixer::MicCoreType type, int preset)
{
    // The preset counts only for the equalizer and the reverb, which are switched on or off before
    // the preset is applied; the other effects ignore it.
    switch (type) {
    case AudioMixer::MIC_CORE_NOISE_GATE: m_noiseGate->updateNoiseGateEnable(on); break;
    case AudioMixer::MIC_CORE_COMPRESSOR: m_compressor->updateCompressorEnable(on); break;
    case AudioMixer::MIC_CORE_EQUALIZER:
        m_equalizer->updateEqEnable(on);
        m_equalizer->updateEqPreset(preset);
        break;
    case AudioMixer::MIC_CORE_ECHO: m_echo->updateEchoEnable(on); break;
    case AudioMixer::MIC_CORE_REVERB:
        m_reverb->updateReverbEnable(on);
        m_reverb->updateReverbPreset(preset);
        break;
    }
}

void WidgetMicAudioEffect::resetNoiseGateData(AudioMixer::MicNoiseGate data)
{
    // A reset of the noise gate, compressor or echo is a full setup with the new record, including
    // the events that setup raises.
    m_noiseGate->setupNoiseGate(std::move(data));
}
void WidgetMicAudioEffect::resetCompressorData(AudioMixer::MicCompressor data)
{
    m_compressor->setupCompressor(std::move(data));
}
void WidgetMicAudioEffect::resetEchoData(AudioMixer::MicEcho data)
{
    m_echo->setupEcho(std::move(data));
}
void WidgetMicAudioEffect::resetReverbData(AudioMixer::MicReverb data)
{
    // The reverb and the equalizer are set up from a list, so a reset with a single record takes a
    // separate method.
    m_reverb->resetReverb(std::move(data));
}
void WidgetMicAudioEffect::resetEqData(AudioMixer::MicEQ data)
{
    m_equalizer->resetEq(std::move(data));
}
