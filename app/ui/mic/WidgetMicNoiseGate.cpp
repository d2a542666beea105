/*
 * Shows a noise-gate record and sends it out again whenever the user changes it. setupNoiseGate
 * stores the record, raises the enable event and then gives sliders, boxes, labels and validators
 * their ranges and values from it. Later slider moves pass through changed, which updates
 * m_record, and raise sends a copy of it. m_columns and m_validators share the index Column, and
 * initUi must fill both before a setup uses them.
 */
#include "ui/mic/WidgetMicNoiseGate.h"

#include "records/AppEventIds.h"
#include "ui/helpers/OrvHyperLinkStringHelper.h"
#include "ui/mic/MicUiLog.h"

#include "CloudServiceUrlManager.h"

#include "ui_WidgetMicNoiseGate.h"

#include <QtGui/QValidator>

namespace {

// The close threshold sits this far below the open threshold.
constexpr int kCloseBelowOpen = 6;

} // namespace

WidgetMicNoiseGate::WidgetMicNoiseGate(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetMicNoiseGate)
{
    m_ui->setupUi(this);
    // As the switch shows until the first setup.
    m_record.enabled = true;
    initUi();
}

WidgetMicNoiseGate::~WidgetMicNoiseGate()
{
    // Frees the struct of pointers; the widgets themselves are children of this widget and are
    // deleted by the QWidget destructor.
    delete m_ui;
}

void WidgetMicNoiseGate::initUi()
{
    Ui_WidgetMicNoiseGate& u = *m_ui;
    m_columns[OpenThreshold] = {u.lblOpenThreshold,    u.sliderOpenThreshold, u.edOpenThreshold, u.lblOpenThresholdDb,
                                u.lblOpenThresholdMin, u.lblOpenThresholdMax, u.btnThreshUp,     u.btnThreshDown};
    m_columns[AttackTime] = {u.lblAttackTime,    u.sliderAttackTime, u.edAttackTime, u.lblAttackTimeMs,
                             u.lblAttackTimeMin, u.lblAttackTimeMax, u.btnAttackUp,  u.btnAttackDown};
    m_columns[HoldTime] = {u.lblHoldTime,    u.sliderHoldTime, u.edHoldTime,    u.lblHoldTimeMs,
                           u.lblHoldTimeMin, u.lblHoldTimeMax, u.btnHoldTimeUp, u.btnHoldTimeDown};
    m_columns[ReleaseTime] = {u.lblReleaseTime,    u.sliderReleaseTime, u.edReleaseTime,    u.lblReleaseTimeMs,
                              u.lblReleaseTimeMin, u.lblReleaseTimeMax, u.btnReleaseTimeUp, u.btnReleaseTimeDown};
    for (int c = 0; c < ColumnCount; ++c) {
        m_columns[c].showRange(false);
        m_columns[c].connectSteps(this);
        // Created once with the box as parent, which frees it. The pointer is kept because each
        // setup changes the range of this same validator instead of making a new one.
        m_validators[c] = new QIntValidator(m_columns[c].box);
        m_columns[c].box->setValidator(m_validators[c]);
    }
    // The sentence's "%1" becomes the link to the microphone FAQ page.
    const QString link =
        OrvHyperLinkStringHelper::getHyperLinkString(CloudServiceUrlManager::getMicApoGuideUrl(), tr("LAB_FAQ"));
    // replace leaves a translation without the marker as it is, so such a text simply shows no
    // link.
    u.lblTip->setText(tr("LAB_DSP_MIC_APO_FAQ_LINK").replace(QLatin1String("%1"), link));
    u.ckbNoiseGate->setEnabled(false);
    updateNoiseGateUi(false);
}

void WidgetMicNoiseGate::setupNoiseGate(AudioMixer::MicNoiseGate record)
{
    // Has to come before raise and updateNoiseGateUi: the first sends m_record, and the second
    // keeps everything disabled while m_filled is false.
    m_record = record;
    m_filled = true;
    m_ui->ckbNoiseGate->setEnabled(true);
    // Emits toggled but not clicked, so on_ckbNoiseGate_clicked does not add a second enable
    // event.
    m_ui->ckbNoiseGate->setChecked(m_record.enabled);
    raise(AppEvent::EVENT_NOISE_GATE_ENABLE);
    updateNoiseGateUi(m_record.enabled);

    // The rows name their column, so their order is free, but a column without a row would keep
    // its old range and value.
    const struct
    {
        Column column;
        int minimum, maximum, value;
    } ranges[] = {
        {OpenThreshold, m_record.openThresholdMin, m_record.openThresholdMax, m_record.openThreshold},
        {AttackTime, m_record.attackTimeMin, m_record.attackTimeMax, m_record.attackTime},
        {HoldTime, m_record.holdTimeMin, m_record.holdTimeMax, m_record.holdTime},
        {ReleaseTime, m_record.releaseTimeMin, m_record.releaseTimeMax, m_record.releaseTime},
    };
    for (const auto& r : ranges) {
        const MicEffectColumn& column = m_columns[r.column];
        // The range goes first because a slider clamps a value to the range it has at that moment.
        // With an old range up to 100, a value of 300 would end at 100 if it were filled before
        // the new range.
        column.fillRange(r.minimum, r.maximum);
        column.fillValue(r.value);
        // The text comes from the record and not from the slider, so it shows the record's value
        // even where the slider had to clamp it.
        column.box->setText(QString::number(r.value));
        column.minLabel->setText(QString::number(r.minimum));
        // The release column's upper label keeps the form's "2K".
        if (r.column != ReleaseTime)
            column.maxLabel->setText(QString::number(r.maximum));
        m_validators[r.column]->setRange(r.minimum, r.maximum);
    }
}

void WidgetMicNoiseGate::updateNoiseGateEnable(bool on)
{
    // An update before the first setup is dropped and not remembered; the switch then takes its
    // state from the record that setupNoiseGate brings.
    if (!m_filled) {
        qCDebug(lcMicUi) << "[WidgetMicNoiseGate][updateNoiseGateEnable] not filled yet, ignored";
        return;
    }
    m_ui->ckbNoiseGate->setChecked(on);
    m_record.enabled = on;
    raise(AppEvent::EVENT_NOISE_GATE_ENABLE);
    updateNoiseGateUi(on);
}

void WidgetMicNoiseGate::updateNoiseGateUi(bool on)
{
    // Keeps the columns and the restore button off before the first setup, even for a call with
    // true. The switch is left out so that a gate that is off can be switched on again.
    on = on && m_filled;
    for (const MicEffectColumn& column : m_columns)
        column.setEnabled(on);
    m_ui->btnRestoreNoiseGate->setEnabled(on);
}

void WidgetMicNoiseGate::raise(int eventId)
{
    emit eventDidDispatch(this, eventId, QVariant::fromValue(m_record));
}

// Reached when a slider's value changes, by hand or by the step buttons. The box is written first,
// then the matching field, and the event goes out last so that it carries the new value.
void WidgetMicNoiseGate::changed(Column column, int value)
{
    m_columns[column].box->setText(QString::number(value));
    switch (column) {
    case OpenThreshold:
        m_record.openThreshold = value;
        // An open threshold of -40 gives a close threshold of -46. A setup does not apply this
        // distance: the record's own close threshold stays until the open slider moves.
        m_record.closeThreshold = value - kCloseBelowOpen;
        break;
    case AttackTime: m_record.attackTime = value; break;
    case HoldTime: m_record.holdTime = value; break;
    case ReleaseTime: m_record.releaseTime = value; break;
    case ColumnCount: return;
    }
    raise(AppEvent::EVENT_NOISE_GATE_PARAMS);
}

void WidgetMicNoiseGate::on_ckbNoiseGate_clicked(bool checked)
{
    // The record is changed before raise, as the event sends a copy of it.
    m_record.enabled = checked;
    raise(AppEvent::EVENT_NOISE_GATE_ENABLE);
    updateNoiseGateUi(checked);
}

void WidgetMicNoiseGate::on_btnRestoreNoiseGate_clicked()
{
    raise(AppEvent::EVENT_NOISE_GATE_RESTORE);
}

// This slot and the slider slots below are connected by name in setupUi, so their names must match
// the object names in the form.
void WidgetMicNoiseGate::on_sliderOpenThreshold_valueChanged(int value)
{
    changed(OpenThreshold, value);
}
// showRange(true) lasts from the press to the release, which sets it back to the state initUi
// started with.
void WidgetMicNoiseGate::on_sliderOpenThreshold_sliderPressed()
{
    m_columns[OpenThreshold].showRange(true);
}
void WidgetMicNoiseGate::on_sliderOpenThreshold_sliderReleased()
{
    m_columns[OpenThreshold].showRange(false);
}
void WidgetMicNoiseGate::on_sliderAttackTime_valueChanged(int value)
{
    changed(AttackTime, value);
}
void WidgetMicNoiseGate::on_sliderAttackTime_sliderPressed()
{
    m_columns[AttackTime].showRange(true);
}
void WidgetMicNoiseGate::on_sliderAttackTime_sliderReleased()
{
    m_columns[AttackTime].showRange(false);
}
void WidgetMicNoiseGate::on_sliderHoldTime_valueChanged(int value)
{
    changed(HoldTime, value);
}
void WidgetMicNoiseGate::on_sliderHoldTime_sliderPressed()
{
    m_columns[HoldTime].showRange(true);
}
void WidgetMicNoiseGate::on_sliderHoldTime_sliderReleased()
{
    m_columns[HoldTime].showRange(false);
}
void WidgetMicNoiseGate::on_sliderReleaseTime_valueChanged(int value)
{
    changed(ReleaseTime, value);
}
void WidgetMicNoiseGate::on_sliderReleaseTime_sliderPressed()
{
    m_columns[ReleaseTime].showRange(true);
}
void WidgetMicNoiseGate::on_sliderReleaseTime_sliderReleased()
{
    m_columns[ReleaseTime].showRange(false);
}
