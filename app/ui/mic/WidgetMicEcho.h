#pragma once
// The echo page of the ZD77 microphone effect chain: level, time and delay as
// three vertical sliders with the form's fixed ranges, an on/off switch and a
// restore button, and a collapsed dry-gain column that is filled but never
// seen or changed. It follows the compressor editor's pattern: a record copy,
// the whole copy raised per change: 1057 on/off (once per setup as well),
// 1058 restore (answered by a new setupEcho), 1059 for every value the level,
// time or delay slider takes other than by a setup.
//
// Until the first setupEcho every control, the switch included, is disabled
// and updateEchoEnable does nothing.

#include "records/AudioMixerRecords.h"

#include "ui/mic/MicEffectColumn.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetMicEcho;

class WidgetMicEcho : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetMicEcho(QWidget* parent = nullptr);
    ~WidgetMicEcho() override;

    void setupEcho(AudioMixer::MicEcho record);
    void updateEchoEnable(bool on);
    void updateEchoUi(bool on);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

private slots:
    void on_ckbEcho_clicked(bool checked);
    void on_btnRestoreEcho_clicked();
    void on_sliderLevel_valueChanged(int value);
    void on_sliderLevel_sliderPressed();
    void on_sliderLevel_sliderReleased();
    void on_sliderTime_valueChanged(int value);
    void on_sliderTime_sliderPressed();
    void on_sliderTime_sliderReleased();
    void on_sliderDelay_valueChanged(int value);
    void on_sliderDelay_sliderPressed();
    void on_sliderDelay_sliderReleased();
    void on_sliderDryGain_valueChanged(int value);

private:
    enum Column
    {
        Level,
        Time,
        Delay,
        DryGain,
        ColumnCount
    };

    void initUi();
    void raise(int eventId);
    void changed(Column column, int value);

    Ui_WidgetMicEcho* m_ui;
    MicEffectColumn m_columns[ColumnCount];
    AudioMixer::MicEcho m_record;
    bool m_filled = false;
};
