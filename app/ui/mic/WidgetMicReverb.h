#pragma once
// The reverb page of the ZD77 microphone effect chain: level, time, room
// size, damp, diffusion and density as six vertical sliders with the form's
// fixed ranges, an on/off switch, a restore button and a box of four presets.
// The editor keeps the preset list of the DSP profile and a working record of
// the shown preset; every event carries the whole working record: 1060
// on/off (once per setup as well), 1061 restore (answered by resetReverb),
// 1062 for every value a slider takes other than by a fill, 1063 after a
// switch to another preset. The preset switch runs queued, from the event
// loop, after the call that chose the preset has returned.
//
// The room size is kept in hundredths of a cubic metre and shown divided by
// 100. Every value box is read-only. Until the first setupReverb every
// control, the switch included, is disabled and updateReverbEnable and
// updateReverbPreset do nothing; an index that names no entry of the preset
// list is ignored with a warning.

#include "records/AudioMixerRecords.h"

#include "ui/mic/MicEffectColumn.h"

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetMicReverb;

class WidgetMicReverb : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetMicReverb(QWidget* parent = nullptr);
    ~WidgetMicReverb() override;

    void setupReverb(QList<AudioMixer::MicReverb> presets, int index);
    void resetReverb(AudioMixer::MicReverb record);
    void updateReverbEnable(bool on);
    void updateReverbPreset(int index);
    void updateReverbUi(bool on);
    void updateReverb();

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_ckbReverb_clicked(bool checked);
    void on_btnRestoreReverb_clicked();
    void onPresetsIndexChanged(int index);

private:
    enum Column
    {
        Level,
        Time,
        RoomSize,
        Damp,
        Diffusion,
        Density,
        ColumnCount
    };

    void initUi();
    void changed(Column column, int value);
    void raise(int eventId);
    bool names(int index) const { return index >= 0 && index < m_presets.size(); }

    Ui_WidgetMicReverb* m_ui;
    AudioMixer::MicReverb m_record;
    QList<AudioMixer::MicReverb> m_presets;
    int m_index = 0;
    MicEffectColumn m_columns[ColumnCount];
    bool m_filled = false;
};
