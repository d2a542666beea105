#pragma once
// A deck (mix) row of the ZD77 panel editor's mixer drawer: its title and the
// headset (deck 0) or broadcast icon. Its slider, mute box and level labels
// have no width in the form, yet they hold the deck's volume and mute state
// and raise the deck events: 503 deck muted, 504 deck volume (a move to 0
// mutes first, a move off 0 unmutes first). Events go out on eventDidDispatch
// with the row as sender and a slot list (records/OrvSlotList.h) as data. The
// owner calls setUiStatus before it connects eventDidDispatch, so what
// setUiStatus changes reaches nobody.

#include "records/AudioMixerRecords.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetAudioMixerNodeCell;

class WidgetAudioMixerNodeCell : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetAudioMixerNodeCell(QWidget* parent = nullptr);
    ~WidgetAudioMixerNodeCell() override;

    // Index: the row's place in the drawer; selected: the deck is the current one.
    void setUiStatus(int nodeIndex, AudioMixer::PluginAudioMixerNode node, bool selected);
    int getNodeIndex() const { return m_nodeIndex; }
    // A deck row has no level meter.
    void updateKnobAudioLevel(int level);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_sliderVolume_valueChanged(int value);
    void on_ckbMute_clicked(bool checked);

private:
    Ui_WidgetAudioMixerNodeCell* ui;
    int m_nodeIndex = 0;
    QString m_profileId;
    int m_deck = 0;
};
