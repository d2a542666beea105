/*
 * Edits one compressor record through five slider columns and a check box. setupCompressor and
 * updateCompressorEnable bring data in; user edits arrive in the slider slots and meet in
 * changed(). Each path updates m_record first and then lets raise() send the whole record. Filling
 * blocks the sliders' signals, so incoming values do not come back as edits. Until the first
 * setup, m_filled keeps the columns disabled.
 */
#include "ui/mic/WidgetMicCompressor.h"

#include "records/AppEventIds.h"
#include "ui/mic/MicUiLog.h"

#include "ui_WidgetMicCompressor.h"

using MicEffectText::general;
using MicEffectText::truncated;

WidgetMicCompressor::WidgetMicCompressor(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetMicCompressor)
{
    m_ui->setupUi(this);
    initUi();
}

WidgetMicCompressor::~WidgetMicCompressor()
{
    delete m_ui;
}

void WidgetMicCompressor::initUi()
{
    Ui_WidgetMicCompressor& u = *m_ui;
    // The values follow the field order of MicEffectColumn: title, slider, box, unit, minimum
    // label, maximum label, up, down. Several fields share a type, so a swapped pair would still
    // compile.
    m_columns[Threshold] = {u.lblThreshold,    u.sliderThreshold, u.edThreshold, u.lblThresholdDb,
                            u.lblThresholdMin, u.lblThresholdMax, u.btnThreshUp, u.btnThreshDown};
    m_columns[Ratio] = {u.lblRatio,    u.sliderRatio, u.edRatio,    u.lblRatioDb,
                        u.lblRatioMin, u.lblRatioMax, u.btnRatioUp, u.btnRatioDown};
    m_columns[AttackTime] = {u.lblAttackTime,    u.sliderAttackTime, u.edAttackTime,    u.lblAttackTimeMs,
                             u.lblAttackTimeMin, u.lblAttackTimeMax, u.btnAttackTimeUp, u.btnAttackTimeDown};
    m_columns[ReleaseTime] = {u.lblReleaseTime,    u.sliderReleaseTime, u.edReleaseTime, u.lblReleaseTimeMs,
                              u.lblReleaseTimeMin, u.lblReleaseTimeMax, u.btnReleaseUp,  u.btnReleaseDown};
    m_columns[OutputGain] = {u.lblOutputGain,    u.sliderOutputGain, u.edOutputGain,    u.lblOutputGainMs,
                             u.lblOutputGainMin, u.lblOutputGainMax, u.btnOutputGainUp, u.btnOutputGainDown};
    // Runs once per column and after the table is filled. A second connectSteps would make each
    // click move the slider by 2.
    for (const MicEffectColumn& column : m_columns) {
        column.showRange(false);
        column.connectSteps(this);
    }
    // Nothing to act on until the first setup.
    u.ckbCompressor->setEnabled(false);
    updateCompressorUi(false);
}

void WidgetMicCompressor::setupCompressor(AudioMixer::MicCompressor record)
{
    m_record = record;
    // Has to be set before updateCompressorUi, which keeps everything disabled while it is false.
    m_filled = true;
    m_ui->ckbCompressor->setEnabled(true);
    // setChecked does not emit clicked, so the check box slot stays out of this and the event is
    // raised explicitly.
    m_ui->ckbCompressor->setChecked(m_record.enabled);
    // m_record is already complete here, so receivers get the new values although the sliders are
    // filled only afterwards.
    raise(AppEvent::EVENT_COMPRESSOR_ENABLE);
    updateCompressorUi(m_record.enabled);

    const MicEffectColumn& threshold = m_columns[Threshold];
    // Range before value, or the value would be clamped to the previous range. For a threshold of
    // -18.5 in a range of -60 to 0, the slider stands at -18 while the box and the record keep
    // -18.5.
    threshold.fillRange(m_record.thresholdMin, m_record.thresholdMax);
    threshold.fillValue(truncated(m_record.threshold));
    threshold.minLabel->setText(QString::number(m_record.thresholdMin));
    threshold.maxLabel->setText(QString::number(m_record.thresholdMax));
    threshold.box->setText(general(m_record.threshold));

    // The ratio keeps the form's range and labels (0 to 100).
    const MicEffectColumn& ratio = m_columns[Ratio];
    // A ratio of 3.5 puts the slider at 3 and "3.5" in the box. One of 120 stops the slider at
    // 100, but the box still shows 120.
    ratio.fillValue(truncated(m_record.ratio));
    ratio.box->setText(general(m_record.ratio));

    // These three are whole numbers, so slider and box take the same value without truncation.
    const struct
    {
        Column column;
        int minimum, maximum, value;
    } whole[] = {
        {AttackTime, m_record.attackTimeMin, m_record.attackTimeMax, m_record.attackTime},
        {ReleaseTime, m_record.releaseTimeMin, m_record.releaseTimeMax, m_record.releaseTime},
        {OutputGain, m_record.outputGainMin, m_record.outputGainMax, m_record.outputGain},
    };
    for (const auto& w : whole) {
        const MicEffectColumn& column = m_columns[w.column];
        column.fillRange(w.minimum, w.maximum);
        column.fillValue(w.value);
        column.minLabel->setText(QString::number(w.minimum));
        column.maxLabel->setText(QString::number(w.maximum));
        column.box->setText(QString::number(w.value));
    }
}

void WidgetMicCompressor::updateCompressorEnable(bool on)
{
    // Before the first setup there is no record worth sending, so neither the check box nor the
    // event is touched.
    if (!m_filled) {
        qCDebug(lcMicUi) << "[WidgetMicCompressor][updateCompressorEnable] not filled yet, ignored";
        return;
    }
    m_ui->ckbCompressor->setChecked(on);
    m_record.enabled = on;
    raise(AppEvent::EVENT_COMPRESSOR_ENABLE);
    updateCompressorUi(on);
}

void WidgetMicCompressor::updateCompressorUi(bool on)
{
    // The check box is left out on purpose of this switch: it has to stay usable so that the user
    // can turn the effect on again.
    on = on && m_filled;
    for (const MicEffectColumn& column : m_columns)
        column.setEnabled(on);
    m_ui->btnRestoreCompressor->setEnabled(on);
}

void WidgetMicCompressor::raise(int eventId)
{
    // Sends a copy of the complete record whichever event it is; receivers tell enable, parameter
    // change and restore apart by the id.
    emit eventDidDispatch(this, eventId, QVariant::fromValue(m_record));
}

// Stores the slider's whole number, so the first move of a fractional value drops its fraction.
// With a ratio of 3.5 and the slider at 3, one step up makes box and record 4.
void WidgetMicCompressor::changed(Column column, int value)
{
    m_columns[column].box->setText(QString::number(value));
    switch (column) {
    case Threshold: m_record.threshold = value; break;
    case Ratio: m_record.ratio = value; break;
    case AttackTime: m_record.attackTime = value; break;
    case ReleaseTime: m_record.releaseTime = value; break;
    case OutputGain: m_record.outputGain = value; break;
    case ColumnCount: return;
    }
    raise(AppEvent::EVENT_COMPRESSOR_PARAMS);
}

// clicked comes from the user and after the box has changed its own state, so no setChecked is
// needed here. The box is disabled until the first setup, which makes a test of m_filled
// unnecessary.
void WidgetMicCompressor::on_ckbCompressor_clicked(bool checked)
{
    m_record.enabled = checked;
    raise(AppEvent::EVENT_COMPRESSOR_ENABLE);
    updateCompressorUi(checked);
}

void WidgetMicCompressor::on_btnRestoreCompressor_clicked()
{
    // Changes neither record nor columns; other values show up only when a record is handed to
    // setupCompressor.
    raise(AppEvent::EVENT_COMPRESSOR_RESTORE);
}

// Drags, keys and the step buttons all arrive here, while fillValue does not.
void WidgetMicCompressor::on_sliderThreshold_valueChanged(int value)
{
    changed(Threshold, value);
}
// Only holding the handle shows the range ends; the step buttons set the value without a press, so
// the labels stay hidden.
void WidgetMicCompressor::on_sliderThreshold_sliderPressed()
{
    m_columns[Threshold].showRange(true);
}
void WidgetMicCompressor::on_sliderThreshold_sliderReleased()
{
    m_columns[Threshold].showRange(false);
}
void WidgetMicCompressor::on_sliderRatio_valueChanged(int value)
{
    changed(Ratio, value);
}
void WidgetMicCompressor::on_sliderRatio_sliderPressed()
{
    m_columns[Ratio].showRange(true);
}
void WidgetMicCompressor::on_sliderRatio_sliderReleased()
{
    m_columns[Ratio].showRange(false);
}
void WidgetMicCompressor::on_sliderAttackTime_valueChanged(int value)
{
    changed(AttackTime, value);
}
void WidgetMicCompressor::on_sliderAttackTime_sliderPressed()
{
    m_columns[AttackTime].showRange(true);
}
void WidgetMicCompressor::on_sliderAttackTime_sliderReleased()
{
    m_columns[AttackTime].showRange(false);
}
void WidgetMicCompressor::on_sliderReleaseTime_valueChanged(int value)
{
    changed(ReleaseTime, value);
}
void WidgetMicCompressor::on_sliderReleaseTime_sliderPressed()
{
    m_columns[ReleaseTime].showRange(true);
}
void WidgetMicCompressor::on_sliderReleaseTime_sliderReleased()
{
    m_columns[ReleaseTime].showRange(false);
}
void WidgetMicCompressor::on_sliderOutputGain_valueChanged(int value)
{
    changed(OutputGain, value);
}
void WidgetMicCompressor::on_sliderOutputGain_sliderPressed()
{
    m_columns[OutputGain].showRange(true);
}
// The release signal also comes when the handle was held but not moved, so the labels do not stay
// on show.
void WidgetMicCompressor::on_sliderOutputGain_sliderReleased()
{
    m_columns[OutputGain].showRange(false);
}
