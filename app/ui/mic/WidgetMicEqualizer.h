#pragma once
// The equaliser page of the ZD77 microphone effect chain: an on/off switch,
// a box of five presets, a restore button and eight band columns (50 Hz to
// 16 kHz, -9 to 9 dB each). The editor keeps the preset list of the DSP
// profile and a working record of the shown preset; every event carries the
// whole working record: 1064 on/off (once per setup as well), 1065 restore
// (answered by resetEq), 1066 for every value a band slider takes other than
// by a setup, a reset or a preset switch, 1067 when another preset is chosen.
//
// Until the first setupEq every control, the switch included, is disabled and
// updateEqEnable and updateEqPreset do nothing. An index that names no entry
// of the preset list is ignored with a warning.

#include "records/AudioMixerRecords.h"

#include "ui/mic/MicEffectColumn.h"

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetMicEqualizer;

class WidgetMicEqualizer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBandCount = 8;

    explicit WidgetMicEqualizer(QWidget* parent = nullptr);
    ~WidgetMicEqualizer() override;

    void setupEq(QList<AudioMixer::MicEQ> list, int index);
    void resetEq(AudioMixer::MicEQ record);
    void updateEqEnable(bool enabled);
    void updateEqPreset(int index);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

private slots:
    void on_ckbEq_clicked(bool checked);
    void on_btnRestoreEq_clicked();
    void onPresetsIndexChanged(int index);

private:
    void initUi();
    void updateEq();
    void updateEqUi(bool enabled);
    void bandChanged(int band, int value);
    void raise(int eventId);
    bool names(int index) const { return index >= 0 && index < m_presets.size(); }

    Ui_WidgetMicEqualizer* m_ui;
    QList<AudioMixer::MicEQ> m_presets;
    AudioMixer::MicEQ m_record;
    int m_index = 0;
    MicEffectColumn m_columns[kBandCount];
    bool m_filled = false;
};
