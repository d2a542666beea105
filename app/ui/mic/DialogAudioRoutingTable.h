#pragma once
// The audio routing table: a read-only diagram of where the ZD77's audio goes.
// Over a picture of the routing it shows, for the single mix or for both mixes
// of the dual mix, each input's volume and mute state, the microphone gain,
// whether the chat-mic output carries the effects, the monitor state and the
// line-out and headphone volumes. Nothing on it changes anything: the gear
// buttons raise 76 (with 0, to the DSP page) and 53 (with 1, to the settings
// dialog's "Audio Output" page) on eventDidDispatch, and Close hides it. The
// ZD77 panel editor opens it through the pop-up factory's kind
// AudioRoutingTable and feeds it with updateRoutingData.

#include "records/AudioMixerRecords.h"
#include "ui/UiPopupFactory.h"

#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class QCheckBox;
class QSlider;
class Ui_DialogAudioRoutingTable;

class DialogAudioRoutingTable : public QDialog, public IAudioRoutingTable
{
    Q_OBJECT

public:
    explicit DialogAudioRoutingTable(QWidget* parent = nullptr);
    ~DialogAudioRoutingTable() override;

    // Shows the record: the page of its mix mode with the picture of its deck
    // and line-out source, the gain and effect texts, and every strip of both
    // pages. An unknown mode keeps the page and pictures, an unknown line-out
    // source keeps the picture, an unknown effect value keeps the texts.
    void updateRoutingData(AudioMixer::AudioRoutingTable table) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    Ui_DialogAudioRoutingTable* ui;
};
