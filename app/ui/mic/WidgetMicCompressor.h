#pragma once
// The compressor page of the ZD77 microphone effect chain: the second
// compressor stage (threshold, ratio, attack and release time) and the output
// gain as five vertical sliders, with an on/off switch and a restore button.
// It keeps a copy of the record it shows, writes each change into the copy
// and raises the whole copy on the event bus: 1054 on/off (once per setup as
// well), 1055 restore (answered by a new setupCompressor), 1056 for every
// value a slider takes other than by a setup.
//
// Until the first setupCompressor every control, the switch included, is
// disabled and updateCompressorEnable does nothing: the editor has no profile
// to act on, so it raises nothing before it has been filled.

#include "records/AudioMixerRecords.h"

#include "ui/mic/MicEffectColumn.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetMicCompressor;

class WidgetMicCompressor : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetMicCompressor(QWidget* parent = nullptr);
    ~WidgetMicCompressor() override;

    void setupCompressor(AudioMixer::MicCompressor record);
    // The compressor was switched elsewhere (an effect key action).
    void updateCompressorEnable(bool on);
    // Everything but the switch follows `on` (kept off before the first setup).
    void updateCompressorUi(bool on);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

private slots:
    void on_ckbCompressor_clicked(bool checked);
    void on_btnRestoreCompressor_clicked();
    void on_sliderThreshold_valueChanged(int value);
    void on_sliderThreshold_sliderPressed();
    void on_sliderThreshold_sliderReleased();
    void on_sliderRatio_valueChanged(int value);
    void on_sliderRatio_sliderPressed();
    void on_sliderRatio_sliderReleased();
    void on_sliderAttackTime_valueChanged(int value);
    void on_sliderAttackTime_sliderPressed();
    void on_sliderAttackTime_sliderReleased();
    void on_sliderReleaseTime_valueChanged(int value);
    void on_sliderReleaseTime_sliderPressed();
    void on_sliderReleaseTime_sliderReleased();
    void on_sliderOutputGain_valueChanged(int value);
    void on_sliderOutputGain_sliderPressed();
    void on_sliderOutputGain_sliderReleased();

private:
    enum Column
    {
        Threshold,
        Ratio,
        AttackTime,
        ReleaseTime,
        OutputGain,
        ColumnCount
    };

    void initUi();
    void raise(int eventId);
    void changed(Column column, int value);

    Ui_WidgetMicCompressor* m_ui;
    MicEffectColumn m_columns[ColumnCount];
    AudioMixer::MicCompressor m_record;
    bool m_filled = false;
};
