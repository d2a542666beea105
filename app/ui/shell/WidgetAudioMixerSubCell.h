#pragma once
// A channel row of the ZD77 panel editor's mixer drawer: title, source icon,
// volume slider, mute box, level bar and, for the microphone of deck 0, the
// monitor box. Events go out on eventDidDispatch with the row as sender and a
// slot list (records/OrvSlotList.h) as data: 505 muted, 508 then 506 for each
// volume change, 507 monitor. The owner calls setUiStatus before it connects
// eventDidDispatch, so what setUiStatus changes reaches nobody.

#include "records/AudioMixerRecords.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetAudioMixerSubCell;

class WidgetAudioMixerSubCell : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetAudioMixerSubCell(QWidget* parent = nullptr);
    ~WidgetAudioMixerSubCell() override;

    // Focus: the row's deck is the current deck; selected: the row is also the
    // current channel.
    void setUiStatus(AudioMixer::PluginAudioMixerSub sub, bool focus, bool selected);
    // The level bar, level per cent of the track's width; not clamped.
    void updateKnobAudioLevel(int level);
    // Silent: no event.
    void updateKnobVolume(int volume);
    void updateKnobMuted(bool muted);
    // Sets the monitor box and raises 507 once, changed or not.
    void updateMicMonitor(bool monitor);
    void setUiSelected(bool selected);
    // Source by number: 0 microphone, 1 line-in, 2 S/PDIF, any other PC.
    void setUiFocus(int source, bool focus);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_sliderVolume_valueChanged(int value);
    void on_ckbMute_clicked(bool checked);
    void on_ckbMonitor_toggled(bool checked);

private:
    Ui_WidgetAudioMixerSubCell* ui;
    QString m_profileId;
    int m_deck = 0;
    int m_category = 0;
};
