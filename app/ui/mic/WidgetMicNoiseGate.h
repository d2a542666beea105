#pragma once
// The noise-gate page of the ZD77 microphone effect chain: open threshold,
// attack, hold and release time as four vertical sliders with ranges from the
// record, an on/off switch, a restore button and a help line that links to
// the microphone FAQ page. The close threshold has no control: it follows the
// open threshold 6 dB below it. Events carry the whole working record: 1051
// on/off (once per setup as well), 1052 restore (answered by a new
// setupNoiseGate), 1053 for every value a slider takes other than by a setup.
//
// Until the first setupNoiseGate every control, the switch included, is
// disabled and updateNoiseGateEnable does nothing.

#include "records/AudioMixerRecords.h"

#include "ui/mic/MicEffectColumn.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class QIntValidator;
class Ui_WidgetMicNoiseGate;

class WidgetMicNoiseGate : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetMicNoiseGate(QWidget* parent = nullptr);
    ~WidgetMicNoiseGate() override;

    void setupNoiseGate(AudioMixer::MicNoiseGate record);
    void updateNoiseGateEnable(bool on);
    void updateNoiseGateUi(bool on);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_ckbNoiseGate_clicked(bool checked);
    void on_btnRestoreNoiseGate_clicked();
    void on_sliderOpenThreshold_valueChanged(int value);
    void on_sliderOpenThreshold_sliderPressed();
    void on_sliderOpenThreshold_sliderReleased();
    void on_sliderAttackTime_valueChanged(int value);
    void on_sliderAttackTime_sliderPressed();
    void on_sliderAttackTime_sliderReleased();
    void on_sliderHoldTime_valueChanged(int value);
    void on_sliderHoldTime_sliderPressed();
    void on_sliderHoldTime_sliderReleased();
    void on_sliderReleaseTime_valueChanged(int value);
    void on_sliderReleaseTime_sliderPressed();
    void on_sliderReleaseTime_sliderReleased();

private:
    enum Column
    {
        OpenThreshold,
        AttackTime,
        HoldTime,
        ReleaseTime,
        ColumnCount
    };

    void initUi();
    void raise(int eventId);
    void changed(Column column, int value);

    Ui_WidgetMicNoiseGate* m_ui;
    MicEffectColumn m_columns[ColumnCount];
    QIntValidator* m_validators[ColumnCount] = {};
    AudioMixer::MicNoiseGate m_record;
    bool m_filled = false;
};
