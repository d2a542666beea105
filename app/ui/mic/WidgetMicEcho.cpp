/*
 * Moves one echo record between the form's widgets and the listeners of eventDidDispatch.
 * setupEcho copies a record in and shows it; a move of the level, time or delay slider runs
 * through its slot into changed, which updates the box and m_record, and raise then sends a copy
 * of the whole record. The methods share m_record, m_columns and m_filled: initUi has to fill
 * m_columns before anything else uses them, and updateEchoUi holds the controls off until m_filled
 * is set.
 */
#include "ui/mic/WidgetMicEcho.h"

#include "records/AppEventIds.h"
#include "ui/mic/MicUiLog.h"

#include "ui_WidgetMicEcho.h"

using MicEffectText::general;
using MicEffectText::truncated;

WidgetMicEcho::WidgetMicEcho(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetMicEcho)
{
    m_ui->setupUi(this);
    initUi();
}

WidgetMicEcho::~WidgetMicEcho()
{
    // Frees the struct of pointers alone; the widgets it points to are children of this widget and
    // go with it in the QWidget destructor.
    delete m_ui;
}

void WidgetMicEcho::initUi()
{
    Ui_WidgetMicEcho& u = *m_ui;
    m_columns[Level] = {u.lblLevel,    u.sliderLevel, u.edLevel,    u.lblLevelDb,
                        u.lblLevelMin, u.lblLevelMax, u.btnLevelUp, u.btnLevelDown};
    m_columns[Time] = {u.lblTime,    u.sliderTime, u.edTime,    u.lblTimeDb,
                       u.lblTimeMin, u.lblTimeMax, u.btnTimeUp, u.btnTimeDown};
    m_columns[Delay] = {u.lblDelay,    u.sliderDelay, u.edDelay,    u.lblDelayMs,
                        u.lblDelayMin, u.lblDelayMax, u.btnDelayUp, u.btnDelayDown};
    // The dry-gain column has no step buttons and its range labels stay.
    m_columns[DryGain] = {u.lblDryGain,    u.sliderDryGain, u.edDryGain, u.lblDryGainMs,
                          u.lblDryGainMin, u.lblDryGainMax, nullptr,     nullptr};
    // DryGain is left out: its up and down pointers are null, so there are no buttons to connect.
    for (Column c : {Level, Time, Delay}) {
        m_columns[c].showRange(false);
        m_columns[c].connectSteps(this);
    }
    u.ckbEcho->setEnabled(false);
    updateEchoUi(false);
}

void WidgetMicEcho::setupEcho(AudioMixer::MicEcho record)
{
    // The record is stored before raise, so the enable event already carries the new level, time
    // and delay although the sliders are filled after it.
    m_record = record;
    m_filled = true;
    m_ui->ckbEcho->setEnabled(true);
    // setChecked emits toggled but not clicked, so on_ckbEcho_clicked does not run and the setup
    // raises the enable event once.
    m_ui->ckbEcho->setChecked(m_record.enabled);
    raise(AppEvent::EVENT_ECHO_ENABLE);
    updateEchoUi(m_record.enabled);

    // The sliders keep the form's ranges whatever the record's bounds say.
    const MicEffectColumn& level = m_columns[Level];
    level.fillValue(m_record.level);
    level.minLabel->setText(QString::number(m_record.levelMin));
    level.maxLabel->setText(QString::number(m_record.levelMax));
    level.box->setText(QString::number(m_record.level));

    const MicEffectColumn& time = m_columns[Time];
    // The slider holds whole numbers, so the time goes through truncated, while the box and labels
    // show the record's own values through general.
    time.fillValue(truncated(m_record.time));
    time.minLabel->setText(general(m_record.timeMin));
    time.maxLabel->setText(general(m_record.timeMax));
    time.box->setText(general(m_record.time));

    const MicEffectColumn& delay = m_columns[Delay];
    delay.fillValue(m_record.delay);
    delay.minLabel->setText(QString::number(m_record.delayMin));
    delay.maxLabel->setText(QString::number(m_record.delayMax));
    delay.box->setText(QString::number(m_record.delay));

    const MicEffectColumn& dry = m_columns[DryGain];
    dry.fillValue(m_record.dryGain);
    dry.minLabel->setText(QString::number(m_record.dryGainMin));
    dry.maxLabel->setText(QString::number(m_record.dryGainMax));
    dry.box->setText(QString::number(m_record.dryGain));
}

void WidgetMicEcho::updateEchoEnable(bool on)
{
    if (!m_filled) {
        qCDebug(lcMicUi) << "[WidgetMicEcho][updateEchoEnable] not filled yet, ignored";
        return;
    }
    m_ui->ckbEcho->setChecked(on);
    m_record.enabled = on;
    raise(AppEvent::EVENT_ECHO_ENABLE);
    updateEchoUi(on);
}

void WidgetMicEcho::updateEchoUi(bool on)
{
    // A call with true before the first setup still disables. The switch is left alone here: if it
    // were disabled with the rest, an echo that is off could not be switched on by hand again.
    on = on && m_filled;
    for (const MicEffectColumn& column : m_columns)
        column.setEnabled(on);
    m_ui->btnRestoreEcho->setEnabled(on);
}

void WidgetMicEcho::raise(int eventId)
{
    emit eventDidDispatch(this, eventId, QVariant::fromValue(m_record));
}

void WidgetMicEcho::changed(Column column, int value)
{
    m_columns[column].box->setText(QString::number(value));
    switch (column) {
    case Level: m_record.level = value; break;
    // The slider's whole number replaces the record's time, so a fraction it came with is gone
    // after the first move.
    case Time: m_record.time = value; break;
    case Delay: m_record.delay = value; break;
    // Leaves before raise, so a dry-gain value would reach neither the record nor the listeners.
    case DryGain:
    case ColumnCount: return;
    }
    raise(AppEvent::EVENT_ECHO_PARAMS);
}

void WidgetMicEcho::on_ckbEcho_clicked(bool checked)
{
    m_record.enabled = checked;
    raise(AppEvent::EVENT_ECHO_ENABLE);
    updateEchoUi(checked);
}

void WidgetMicEcho::on_btnRestoreEcho_clicked()
{
    raise(AppEvent::EVENT_ECHO_RESTORE);
}

// setupUi connects slots like this one by their names, so renaming the slider in the form or the
// slot here breaks the link without a compile error.
void WidgetMicEcho::on_sliderLevel_valueChanged(int value)
{
    changed(Level, value);
}
void WidgetMicEcho::on_sliderLevel_sliderPressed()
{
    m_columns[Level].showRange(true);
}
void WidgetMicEcho::on_sliderLevel_sliderReleased()
{
    m_columns[Level].showRange(false);
}
void WidgetMicEcho::on_sliderTime_valueChanged(int value)
{
    changed(Time, value);
}
void WidgetMicEcho::on_sliderTime_sliderPressed()
{
    m_columns[Time].showRange(true);
}
void WidgetMicEcho::on_sliderTime_sliderReleased()
{
    m_columns[Time].showRange(false);
}
void WidgetMicEcho::on_sliderDelay_valueChanged(int value)
{
    changed(Delay, value);
}
void WidgetMicEcho::on_sliderDelay_sliderPressed()
{
    m_columns[Delay].showRange(true);
}
void WidgetMicEcho::on_sliderDelay_sliderReleased()
{
    m_columns[Delay].showRange(false);
}

// The dry gain is shown only; its slider changes nothing.
void WidgetMicEcho::on_sliderDryGain_valueChanged(int) {}
