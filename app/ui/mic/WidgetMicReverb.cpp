/*
 * Edits one working reverb record, m_record, taken from a list of presets. Slider moves go through
 * changed into m_record and out by raise; a new choice in the preset box reaches
 * onPresetsIndexChanged through a queued connection, so the record is swapped a moment after the
 * box has changed. m_index names the entry m_record came from, and edits are written back there
 * when the preset is left. setupReverb has to come first, as it supplies the list and sets
 * m_filled.
 */
#include "ui/mic/WidgetMicReverb.h"

#include "records/AppEventIds.h"
#include "ui/mic/MicUiLog.h"

#include "ui_WidgetMicReverb.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QDoubleValidator>
#include <QtGui/QIntValidator>
#include <QtWidgets/QListView>

using MicEffectText::general;
using MicEffectText::truncated;

namespace {

// The record and the slider hold the room size in hundredths, and the box shows it as a fraction:
// 75 becomes "0.75" and 100 becomes "1.00".
QString roomSizeText(double hundredths)
{
    return QString::number(hundredths / 100.0, 'f', 2);
}

// A line edit does not own its validator, so the old one is deleted here; a null one does no harm.
// Callers make the box the parent of the new validator, so that the last one is freed with the
// box.
void setValidator(QLineEdit* box, QValidator* validator)
{
    delete box->validator();
    box->setValidator(validator);
}

} // namespace

WidgetMicReverb::WidgetMicReverb(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetMicReverb)
{
    m_ui->setupUi(this);
    m_record.enabled = true; // like the switch as built
    initUi();
}

WidgetMicReverb::~WidgetMicReverb()
{
    delete m_ui;
}

void WidgetMicReverb::initUi()
{
    Ui_WidgetMicReverb& u = *m_ui;
    m_columns[Level] = {u.lblLevel,    u.sliderLevel, u.edLevel,    u.lblLevelDb,
                        u.lblLevelMin, u.lblLevelMax, u.btnLevelUp, u.btnLevelDown};
    m_columns[Time] = {u.lblTime,    u.sliderTime, u.edTime,    u.lblTimeDb,
                       u.lblTimeMin, u.lblTimeMax, u.btnTimeUp, u.btnTimeDown};
    m_columns[RoomSize] = {u.lblRoomSize,    u.sliderRoomSize, u.edRoomSize,    u.lblRoomSizeMs,
                           u.lblRoomSizeMin, u.lblRoomSizeMax, u.btnRoomSizeUp, u.btnRoomSizeDown};
    m_columns[Damp] = {u.lblDamp,    u.sliderDamp, u.edDamp,    u.lblDampMs,
                       u.lblDampMin, u.lblDampMax, u.btnDampUp, u.btnDampDown};
    m_columns[Diffusion] = {u.lblDeffusion,    u.sliderDeffusion, u.edDeffusion,    u.lblDeffusionMs,
                            u.lblDeffusionMin, u.lblDeffusionMax, u.btnDeffusionUp, u.btnDeffusionDown};
    // The density column has no step buttons.
    m_columns[Density] = {u.lblDensity,    u.sliderDensity, u.edDensity, u.lblDensityMs,
                          u.lblDensityMin, u.lblDensityMax, nullptr,     nullptr};
    for (int c = 0; c < ColumnCount; ++c) {
        const MicEffectColumn& column = m_columns[c];
        // changed takes the enum and not the loop counter. The lambdas capture their number by
        // value, so each slider stays tied to its own column.
        const auto which = Column(c);
        column.showRange(false);
        if (column.up)
            column.connectSteps(this);
        connect(column.slider, &QSlider::valueChanged, this, [this, which](int v) { changed(which, v); });
        connect(column.slider, &QSlider::sliderPressed, this, [this, c] { m_columns[c].showRange(true); });
        connect(column.slider, &QSlider::sliderReleased, this, [this, c] { m_columns[c].showRange(false); });
    }
    u.cbPresets->setView(new QListView(u.cbPresets));
    u.ckbReverb->setEnabled(false);
    updateReverbUi(false);
}

void WidgetMicReverb::setupReverb(QList<AudioMixer::MicReverb> presets, int index)
{
    // The test uses the new list, since m_presets still holds the old one. A refused call, which
    // includes every call with an empty list, leaves the shown preset as it was.
    if (index < 0 || index >= presets.size()) {
        qCWarning(lcMicUi) << "[WidgetMicReverb][setupReverb] preset" << index << "is not in a list of"
                           << presets.size() << "- ignored";
        return;
    }
    m_presets = std::move(presets);
    m_index = index;
    m_record = m_presets.at(index);
    m_filled = true;

    // One queued connection, replaced by each setup.
    disconnect(m_ui->cbPresets, &QComboBox::currentIndexChanged, this, &WidgetMicReverb::onPresetsIndexChanged);
    // Done while disconnected, so that selecting the preset of the setup does not queue a call
    // that looks like a choice by the user.
    m_ui->cbPresets->setCurrentIndex(index);
    connect(m_ui->cbPresets, &QComboBox::currentIndexChanged, this, &WidgetMicReverb::onPresetsIndexChanged,
            Qt::QueuedConnection);

    m_ui->ckbReverb->setEnabled(true);
    // setChecked does not emit clicked, so the enable event is raised once, by the next line.
    m_ui->ckbReverb->setChecked(m_record.enabled);
    raise(AppEvent::EVENT_REVERB_ENABLE);
    updateReverbUi(m_record.enabled);
    updateReverb();
}

void WidgetMicReverb::resetReverb(AudioMixer::MicReverb record)
{
    // Raises no event and leaves m_presets alone; the reset values get there when another preset
    // is chosen.
    m_record = std::move(record);
    updateReverb();
}

void WidgetMicReverb::updateReverbEnable(bool on)
{
    if (!m_filled) {
        qCDebug(lcMicUi) << "[WidgetMicReverb][updateReverbEnable] not filled yet, ignored";
        return;
    }
    m_ui->ckbReverb->setChecked(on);
    m_record.enabled = on;
    raise(AppEvent::EVENT_REVERB_ENABLE);
    updateReverbUi(on);
}

void WidgetMicReverb::updateReverbPreset(int index)
{
    if (!m_filled || !names(index)) {
        qCWarning(lcMicUi) << "[WidgetMicReverb][updateReverbPreset] preset" << index << "is not in the list, ignored";
        return;
    }
    // Returns before the preset has been swapped, because the slot is queued. Until the event loop
    // has run it, m_record is still the old preset, and events raised meanwhile carry that one.
    m_ui->cbPresets->setCurrentIndex(index);
}

void WidgetMicReverb::updateReverbUi(bool on)
{
    // The switch is missing here on purpose of use: it has to stay enabled while the reverb is
    // off, or it could not be switched on again.
    on = on && m_filled;
    for (const MicEffectColumn& column : m_columns)
        column.setEnabled(on);
    m_ui->cbPresets->setEnabled(on);
    m_ui->btnRestoreReverb->setEnabled(on);
}

void WidgetMicReverb::updateReverb()
{
    // A reference and not a copy, so the values shown are those of m_record itself.
    const AudioMixer::MicReverb& r = m_record;
    const MicEffectColumn& level = m_columns[Level];
    level.fillValue(r.level);
    level.box->setText(QString::number(r.level));
    setValidator(level.box, new QIntValidator(r.levelMin, r.levelMax, level.box));

    const MicEffectColumn& time = m_columns[Time];
    time.fillValue(r.time);
    time.minLabel->setText(QString::number(r.timeMin));
    time.maxLabel->setText(QString::number(r.timeMax));
    time.box->setText(QString::number(r.time));
    setValidator(time.box, new QIntValidator(r.timeMin, r.timeMax, time.box));

    const MicEffectColumn& room = m_columns[RoomSize];
    // The slider takes whole hundredths, while the box text is made from the record's own value.
    room.fillValue(truncated(r.roomSize));
    // The labels are written without decimals, so a bound of 100 hundredths reads "1".
    room.minLabel->setText(QString::number(r.roomSizeMin / 100.0, 'f', 0));
    room.maxLabel->setText(QString::number(r.roomSizeMax / 100.0, 'f', 0));
    room.box->setText(roomSizeText(r.roomSize));
    // The box holds the divided value, so its bounds are divided as well: 0 to 100 hundredths
    // become 0.00 to 1.00 with two decimals.
    setValidator(room.box, new QDoubleValidator(r.roomSizeMin / 100.0, r.roomSizeMax / 100.0, 2, room.box));

    const struct
    {
        Column column;
        double minimum, maximum, value;
    } percents[] = {{Damp, r.dampMin, r.dampMax, r.damp},
                    {Diffusion, r.diffusionMin, r.diffusionMax, r.diffusion},
                    {Density, r.densityMin, r.densityMax, r.density}};
    // These three are fractional in the record but whole on the slider and in the validator, hence
    // truncated. Their range labels are not written and keep the form's texts.
    for (const auto& p : percents) {
        const MicEffectColumn& column = m_columns[p.column];
        column.fillValue(truncated(p.value));
        column.box->setText(general(p.value));
        setValidator(column.box, new QIntValidator(truncated(p.minimum), truncated(p.maximum), column.box));
    }
}

void WidgetMicReverb::changed(Column column, int value)
{
    QLineEdit* box = m_columns[column].box;
    switch (column) {
    case Level: m_record.level = value; break;
    case Time: m_record.time = value; break;
    // The value is stored in hundredths, as the slider gives it; the division by 100 is for the
    // text alone.
    case RoomSize: m_record.roomSize = value; break;
    case Damp: m_record.damp = value; break;
    case Diffusion: m_record.diffusion = value; break;
    case Density: m_record.density = value; break;
    case ColumnCount: return;
    }
    // A slider value of 75 shows as "0.75" for the room size and as "75" for any other column.
    box->setText(column == RoomSize ? roomSizeText(value) : QString::number(value));
    raise(AppEvent::EVENT_REVERB_PARAMS);
}

void WidgetMicReverb::raise(int eventId)
{
    emit eventDidDispatch(this, eventId, QVariant::fromValue(m_record));
}

void WidgetMicReverb::on_ckbReverb_clicked(bool checked)
{
    m_record.enabled = checked;
    raise(AppEvent::EVENT_REVERB_ENABLE);
    updateReverbUi(checked);
}

void WidgetMicReverb::on_btnRestoreReverb_clicked()
{
    raise(AppEvent::EVENT_REVERB_RESTORE);
}

void WidgetMicReverb::onPresetsIndexChanged(int index)
{
    if (!names(index)) {
        qCWarning(lcMicUi) << "[WidgetMicReverb][onPresetsIndexChanged] preset" << index
                           << "is not in the list, ignored";
        // Signals are held so that putting the box back does not queue another call of this slot.
        const QSignalBlocker hold(m_ui->cbPresets);
        m_ui->cbPresets->setCurrentIndex(m_index);
        return;
    }
    // Example with four presets and preset 0 shown: the box moves to 4 and back to 0 before the
    // event loop runs, which queues both. The 4 is refused above, and the 0 then equals m_index;
    // going on would raise EVENT_REVERB_PRESET for a preset that never changed.
    if (index == m_index)
        return; // a queued change already undone
    // Keep the edits of the preset left, so that they show again on return.
    if (names(m_index))
        m_presets[m_index] = m_record;
    // m_index may move on only after the edits are saved, since it chooses the entry they are
    // written to.
    m_index = index;
    m_record = m_presets.at(index);
    m_record.presetIndex = index;
    // The controls are filled before the event goes out, so a listener finds the page already
    // showing the new preset.
    updateReverb();
    raise(AppEvent::EVENT_REVERB_PRESET);
}
