/*
 * Edits one working record, m_record, taken from a list of presets. A slider move goes through
 * bandChanged into m_record and out by raise; choosing another preset goes through
 * onPresetsIndexChanged, which puts m_record back into m_presets, loads the chosen entry and shows
 * it with updateEq. m_index has to name the entry that m_record came from, since the edits are
 * written back there. setupEq comes first, as it supplies the list and sets m_filled.
 */
#include "ui/mic/WidgetMicEqualizer.h"

#include "records/AppEventIds.h"
#include "ui/mic/MicUiLog.h"

#include "ui_WidgetMicEqualizer.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QIntValidator>
#include <QtWidgets/QListView>

namespace {

// One band of the record: its lower and upper bound and its gain.
struct BandRef
{
    int& minimum;
    int& maximum;
    int& value;
};

// Maps a column index to the record's numbered fields, so that loops can treat the bands alike.
// The members refer into r: writing band(m_record, 2).value changes m_record.band2, and the result
// must not outlive r. An index outside 0 to 6 ends at band 7.
BandRef band(AudioMixer::MicEQ& r, int i)
{
    switch (i) {
    case 0: return {r.band0Min, r.band0Max, r.band0};
    case 1: return {r.band1Min, r.band1Max, r.band1};
    case 2: return {r.band2Min, r.band2Max, r.band2};
    case 3: return {r.band3Min, r.band3Max, r.band3};
    case 4: return {r.band4Min, r.band4Max, r.band4};
    case 5: return {r.band5Min, r.band5Max, r.band5};
    case 6: return {r.band6Min, r.band6Max, r.band6};
    default: return {r.band7Min, r.band7Max, r.band7};
    }
}

} // namespace

WidgetMicEqualizer::WidgetMicEqualizer(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetMicEqualizer)
{
    m_ui->setupUi(this);
    m_record.enabled = true; // like the switch as built
    initUi();
}

WidgetMicEqualizer::~WidgetMicEqualizer()
{
    delete m_ui;
}

void WidgetMicEqualizer::initUi()
{
    Ui_WidgetMicEqualizer& u = *m_ui;
    m_columns[0] = {u.lbl50Hz,    u.slider50Hz, u.ed50Hz,    u.lbl50HzDb,
                    u.lbl50HzMin, u.lbl50HzMax, u.btn50HzUp, u.btn50HzDown};
    m_columns[1] = {u.lbl100Hz,    u.slider100Hz, u.ed100Hz,    u.lbl100HzDb,
                    u.lbl100HzMin, u.lbl100HzMax, u.btn100HzUp, u.btn100HzDown};
    m_columns[2] = {u.lbl250Hz,    u.slider250Hz, u.ed250Hz,    u.lbl250HzDb,
                    u.lbl250HzMin, u.lbl250HzMax, u.btn250HzUp, u.btn250HzDown};
    m_columns[3] = {u.lbl500Hz,    u.slider500Hz, u.ed500Hz,    u.lbl500HzDb,
                    u.lbl500HzMin, u.lbl500HzMax, u.btn500HzUp, u.btn500HzDown};
    m_columns[4] = {u.lbl1kHz,    u.slider1kHz, u.ed1kHz,    u.lbl1kHzDb,
                    u.lbl1kHzMin, u.lbl1kHzMax, u.btn1kHzUp, u.btn1kHzDown};
    m_columns[5] = {u.lbl4kHz,    u.slider4kHz, u.ed4kHz,    u.lbl4kHzDb,
                    u.lbl4kHzMin, u.lbl4kHzMax, u.btn4kHzUp, u.btn4kHzDown};
    m_columns[6] = {u.lbl8kHz,    u.slider8kHz, u.ed8kHz,    u.lbl8kHzDb,
                    u.lbl8kHzMin, u.lbl8kHzMax, u.btn8kHzUp, u.btn8kHzDown};
    m_columns[7] = {u.lbl16kHz,    u.slider16kHz, u.ed16kHz,    u.lbl16kHzDb,
                    u.lbl16kHzMin, u.lbl16kHzMax, u.btn16kHzUp, u.btn16kHzDown};
    for (int i = 0; i < kBandCount; ++i) {
        const MicEffectColumn& column = m_columns[i];
        column.showRange(false);
        column.connectSteps(this);
        // The lambdas capture i by value, so each slider keeps its own band number after the loop
        // has ended.
        connect(column.slider, &QSlider::valueChanged, this, [this, i](int v) { bandChanged(i, v); });
        connect(column.slider, &QSlider::sliderPressed, this, [this, i] { m_columns[i].showRange(true); });
        connect(column.slider, &QSlider::sliderReleased, this, [this, i] { m_columns[i].showRange(false); });
    }
    u.cbPresets->setView(new QListView(u.cbPresets));
    u.ckbEq->setEnabled(false);
    updateEqUi(false);
}

void WidgetMicEqualizer::setupEq(QList<AudioMixer::MicEQ> list, int index)
{
    // Tests the new list itself, because names() would still look at the old m_presets. With an
    // empty list every index fails, and leaving here keeps the earlier presets and record as they
    // were.
    if (index < 0 || index >= list.size()) {
        qCWarning(lcMicUi) << "[WidgetMicEqualizer][setupEq] preset" << index << "is not in a list of" << list.size()
                           << "- ignored";
        return;
    }
    m_presets = std::move(list);
    m_index = index;
    m_record = m_presets.at(index);
    m_filled = true;

    // With the slot connected, setCurrentIndex could run onPresetsIndexChanged in the middle of
    // the setup and raise EVENT_EQ_PRESET for a choice nobody made.
    disconnect(m_ui->cbPresets, &QComboBox::currentIndexChanged, this, &WidgetMicEqualizer::onPresetsIndexChanged);
    m_ui->cbPresets->setCurrentIndex(index);
    connect(m_ui->cbPresets, &QComboBox::currentIndexChanged, this, &WidgetMicEqualizer::onPresetsIndexChanged,
            Qt::UniqueConnection);

    m_ui->ckbEq->setEnabled(true);
    // setChecked does not emit clicked, so the enable event comes from the raise below and not a
    // second time from on_ckbEq_clicked.
    m_ui->ckbEq->setChecked(m_record.enabled);
    raise(AppEvent::EVENT_EQ_ENABLE);
    updateEqUi(m_record.enabled);
    updateEq();
}

void WidgetMicEqualizer::resetEq(AudioMixer::MicEQ record)
{
    // Replaces the working record without raising an event. m_presets takes the reset values over
    // when the preset is next left.
    m_record = std::move(record);
    updateEq();
}

void WidgetMicEqualizer::updateEqEnable(bool enabled)
{
    if (!m_filled) {
        qCDebug(lcMicUi) << "[WidgetMicEqualizer][updateEqEnable] not filled yet, ignored";
        return;
    }
    m_ui->ckbEq->setChecked(enabled);
    m_record.enabled = enabled;
    raise(AppEvent::EVENT_EQ_ENABLE);
    updateEqUi(enabled);
}

void WidgetMicEqualizer::updateEqPreset(int index)
{
    if (!m_filled || !names(index)) {
        qCWarning(lcMicUi) << "[WidgetMicEqualizer][updateEqPreset] preset" << index << "is not in the list, ignored";
        return;
    }
    // The work is done by onPresetsIndexChanged, which the box calls when its index really
    // changes; naming the preset already shown raises nothing.
    m_ui->cbPresets->setCurrentIndex(index);
}

void WidgetMicEqualizer::updateEq()
{
    for (int i = 0; i < kBandCount; ++i) {
        const BandRef b = band(m_record, i);
        const MicEffectColumn& column = m_columns[i];
        column.fillValue(b.value);
        column.box->setText(QString::number(b.value));
        // The box is read-only; its validator follows the record's bounds.
        delete column.box->validator();
        // The line edit does not own its validator. Making the box the parent frees the last one,
        // and the delete above keeps earlier ones from piling up with every refresh.
        column.box->setValidator(new QIntValidator(b.minimum, b.maximum, column.box));
    }
}

void WidgetMicEqualizer::updateEqUi(bool enabled)
{
    // The switch is not among these controls, so that it stays usable while the equaliser is off.
    enabled = enabled && m_filled;
    for (const MicEffectColumn& column : m_columns)
        column.setEnabled(enabled);
    m_ui->cbPresets->setEnabled(enabled);
    m_ui->btnRestoreEq->setEnabled(enabled);
}

void WidgetMicEqualizer::bandChanged(int i, int value)
{
    m_columns[i].box->setText(QString::number(value));
    // Writes through the reference into m_record; the entry in m_presets keeps its old value until
    // the preset is left.
    band(m_record, i).value = value;
    raise(AppEvent::EVENT_EQ_BANDS);
}

void WidgetMicEqualizer::raise(int eventId)
{
    emit eventDidDispatch(this, eventId, QVariant::fromValue(m_record));
}

void WidgetMicEqualizer::on_ckbEq_clicked(bool checked)
{
    m_record.enabled = checked;
    raise(AppEvent::EVENT_EQ_ENABLE);
    updateEqUi(checked);
}

void WidgetMicEqualizer::on_btnRestoreEq_clicked()
{
    raise(AppEvent::EVENT_EQ_RESTORE);
}

void WidgetMicEqualizer::onPresetsIndexChanged(int index)
{
    if (!names(index)) {
        qCWarning(lcMicUi) << "[WidgetMicEqualizer][onPresetsIndexChanged] preset" << index
                           << "is not in the list, ignored";
        // Without the blocker, going back to m_index would enter this slot again and raise
        // EVENT_EQ_PRESET for the preset already shown. Example: with four presets and preset 1
        // shown, choosing index 4 puts the box back to 1 and raises nothing.
        const QSignalBlocker hold(m_ui->cbPresets);
        m_ui->cbPresets->setCurrentIndex(m_index);
        return;
    }
    // Keep the edits of the preset left, so that they show again on return.
    if (names(m_index))
        m_presets[m_index] = m_record;
    // The old record has to be saved before this line, while m_index still names its entry.
    m_index = index;
    m_record = m_presets.at(index);
    // Stamps the position into the record, so listeners can tell from the event which preset it
    // belongs to.
    m_record.presetIndex = index;
    updateEq();
    raise(AppEvent::EVENT_EQ_PRESET);
}
